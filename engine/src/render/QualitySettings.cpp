/*
 * Reads and changes the picture settings held in the Engine's one quality state, and turns render
 * scale choices into text and back. The setters clamp what they are given before storing it; the
 * brightness setting becomes an exponent that is applied to display values.
 */
#include "engine/QualitySettings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/Engine.hpp"

namespace engine {

std::optional<RenderScaleChoice> RenderScaleChoice::Parse(std::string_view text) {
  if (text == "auto") return Auto();
  float scale = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  // The number must fill the whole text, so "0.5x" is refused. The range tests are negated so that
  // NaN, which fails every comparison, is refused too.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(scale >= kMin) ||
      !(scale <= kMax))
    return std::nullopt;
  return Fixed(scale);
}

std::string RenderScaleChoice::ToText() const {
  if (automatic) return "auto";
  char text[16];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(fixed));
  return text;
}

bool QualitySettings::shadows() { return Engine::Get().quality().shadows; }
void QualitySettings::SetShadows(bool on) { Engine::Get().quality().shadows = on; }

RenderScaleChoice QualitySettings::renderScale() { return Engine::Get().quality().renderScale; }

void QualitySettings::SetRenderScale(RenderScaleChoice choice) {
  QualityState& quality = Engine::Get().quality();
  choice.fixed = std::clamp(choice.fixed, RenderScaleChoice::kMin, RenderScaleChoice::kMax);
  quality.renderScale = choice;
  const RenderScaleChoice effective = quality.EffectiveRenderScale();
  // An automatic choice leaves the scale now in use alone; only a fixed one replaces it at once.
  if (!effective.automatic) quality.sceneRenderScale = effective.fixed;
}

float QualitySettings::sceneRenderScale() { return Engine::Get().quality().sceneRenderScale; }

float QualitySettings::brightness() { return Engine::Get().quality().brightness; }

void QualitySettings::SetBrightness(float brightness) {
  // NaN would turn every pixel black: it reads as the picture as made.
  Engine::Get().quality().brightness =
      std::isfinite(brightness) ? std::clamp(brightness, kMinBrightness, kMaxBrightness) : 1.0f;
}

float QualitySettings::BrightnessPower() {
  const float b =
      std::isfinite(brightness()) ? std::clamp(brightness(), kMinBrightness, kMaxBrightness) : 1.0f;
  // Exponents below 1 brighten. A b of 1.25 gives 0.8, while 0.5 gives 1 / 0.75, about 1.33. Both
  // formulas meet at 1.
  return b >= 1.0f ? 1.0f / b : 1.0f / (0.5f + 0.5f * b);
}

float QualitySettings::ApplyBrightness(float displayValue) {
  const float v = std::clamp(displayValue, 0.0f, 1.0f);
  const float p = BrightnessPower();
  return p == 1.0f ? v : std::pow(v, p);
}

}  // namespace engine
