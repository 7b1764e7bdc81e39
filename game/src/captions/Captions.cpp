#include "game/Captions.hpp"

#include <algorithm>

#include "engine/Application.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "game/ComfortSettings.hpp"

namespace game {

namespace {

// Characters, not bytes: Russian letters take two bytes each in UTF-8. A
// CJK character or Hangul syllable (from U+3000, a lead byte of 0xE3 or
// more) is a full em wide, and counts as 1.3 of the average.
float CodePoints(const std::string& text) {
  float count = 0.0f;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) count += byte >= 0xE3 ? 1.3f : 1.0f;
  }
  return count;
}

// About how wide a line of the interface's face is: its characters average a
// little over half the font size. The backing is sized by it, so it errs wide.
constexpr float kAverageAdvance = 0.56f;

}  // namespace

void Captions::Show(const std::string& english) { Show(english, 0); }

void Captions::Show(const std::string& english, std::uint64_t source) {
  if (!on_ || english.empty()) return;
  const float lifetime = std::max(seconds, 0.0f);
  // Showing again moves a line to the bottom, as the latest, with its time
  // anew; and what a source said before is no longer so.
  std::erase_if(lines_,
                [&](const Line& l) { return l.text == english || (source != 0 && l.source == source); });
  lines_.push_back({english, lifetime, source});
  const std::size_t most = static_cast<std::size_t>(std::max(maxLines, 1));
  if (lines_.size() > most) lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(most));
}

std::vector<std::string> Captions::lines() const {
  std::vector<std::string> texts;
  for (const Line& line : lines_) texts.push_back(line.text);
  return texts;
}

void Captions::Start() {
  on_ = ComfortSettings::IsOn(Comfort::Captions);
  listener_ = ComfortSettings::AddListener([this](Comfort setting, float value) {
    if (setting != Comfort::Captions) return;
    on_ = value >= 0.5f;
    if (!on_) Clear();
  });
}

void Captions::OnDestroy() {
  ComfortSettings::RemoveListener(listener_);
  listener_ = 0;
}

void Captions::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  for (Line& line : lines_) line.left -= dt;
  std::erase_if(lines_, [](const Line& l) { return l.left <= 0.0f; });
}

void Captions::Draw(const engine::Rect& rect, std::vector<engine::UiDrawCommand>& out) const {
  const engine::Localization& localization = engine::Localization::Current();
  // A script drawn larger (Devanagari, CJK) takes taller lines too.
  float scale = engine::UiScale() * localization.textScale();
  // Never smaller than the smallest readable type: everything of a line grows with it.
  const float smallest = minimumHeight * static_cast<float>(engine::Screen::height());
  if (fontSize > 0.0f && fontSize * scale < smallest) scale = smallest / fontSize;
  const float height = lineHeight * scale;
  const float size = fontSize * scale;
  // The newest line sits on the rectangle's bottom edge, older ones above it.
  float bottom = rect.y + rect.height;
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    const std::string text = localization.Translate(it->text);
    const float width =
        std::min(rect.width, CodePoints(text) * size * kAverageAdvance + 2.0f * padding * scale);
    const engine::Rect line{rect.x + (rect.width - width) * 0.5f, bottom - height, width, height};
    engine::UiDrawCommand back;
    back.rect = line;
    back.color = backingColor;
    back.widget = this;
    out.push_back(back);
    engine::UiDrawCommand label;
    label.kind = engine::UiDrawCommand::Kind::Text;
    label.rect = line;
    label.color = textColor;
    label.text = text;
    label.fontSize = size;
    label.widget = this;
    out.push_back(std::move(label));
    bottom -= height + 4.0f * scale;
  }
}

ENGINE_REGISTER_COMPONENT(Captions) {
  type.Inherits<engine::Widget>()
      .Field("seconds", &Captions::seconds)
      .Field("maxLines", &Captions::maxLines)
      .Field("fontSize", &Captions::fontSize)
      .Field("lineHeight", &Captions::lineHeight)
      .Field("padding", &Captions::padding)
      .Field("minimumHeight", &Captions::minimumHeight)
      .Field("textColor", &Captions::textColor)
      .Field("backingColor", &Captions::backingColor)
      .Method("Show", &Captions::Show)
      .Method("Clear", &Captions::Clear);
}

}  // namespace game
