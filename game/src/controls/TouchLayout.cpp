// Touch layouts of the menus: on a touch device, where the authored layout's
// controls would be smaller than a fingertip on this screen (9 mm, whatever
// its pixels), the menus are laid out again in millimetres. A desktop keeps
// every menu as authored; so does a touch screen large enough for it.
//
// TouchMenuGrid: a list of buttons (the main menu, the pause list). Each
// button grows about its middle until it is `minMillimetres` tall; they then
// stand in two columns (an odd first one alone on the top row, as wide as
// it is), under the title, which shrinks if the grid needs its room.
//
// TouchSettingsLayout: the Settings panel as a phone's settings screen. The
// tabs and Back on the top row, Reset and the pager on the bottom row, and
// between them the open page's rows, each a band across the screen `rowMm`
// tall: the label on the left, the control on the right. The whole band is
// a check box's target, and a slider's band over its bar drags it (the bar
// carries a handle); letters are at least `letterMm` tall (capitals). Rows
// that do not fit go to further pages of the same tab, turned with the
// pager ("<", "1 / 2", ">"). The language page's buttons are laid out three
// to a row. Rows another component hid (a desktop-only row) stay hidden.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "game/DeviceRows.hpp"
#include "game/LanguageChoice.hpp"
#include "game/TouchDevice.hpp"

namespace game {
namespace {

// Millimetres on this screen in reference pixels (what widgets are laid out in).
float Reference(float millimetres) { return engine::Screen::Millimetres(millimetres) / engine::UiScale(); }

// The screen in reference pixels.
engine::Vector2 ScreenReference() {
  const float scale = engine::UiScale();
  return {static_cast<float>(engine::Screen::width()) / scale,
          static_cast<float>(engine::Screen::height()) / scale};
}

// The reference size of the rectangle the children of `object` lay out in:
// the nearest widget above (a panel laid out on the 16:9 reference), else
// the screen. Panels here are centred and unscaled.
engine::Vector2 ParentReference(engine::GameObject& object) {
  for (engine::Transform* t = &object.transform(); t != nullptr; t = t->parent())
    if (auto* widget = t->gameObject().GetComponent<engine::Widget>();
        widget != nullptr && !t->gameObject().GetComponent<engine::Canvas>())
      return widget->size;
  return ScreenReference();
}

// A widget's authored geometry, kept to go back to (a screen large enough).
struct Authored {
  engine::Vector2 anchor, pivot, position, size, hitBefore, hitAfter;
  float scale = 1.0f;
};

Authored Keep(const engine::Widget& w) {
  return {w.anchor, w.pivot, w.position, w.size, w.hitBefore, w.hitAfter, w.transform().localScale().x};
}

void Restore(engine::Widget& w, const Authored& a) {
  w.anchor = a.anchor;
  w.pivot = a.pivot;
  w.position = a.position;
  w.size = a.size;
  w.hitBefore = a.hitBefore;
  w.hitAfter = a.hitAfter;
  w.transform().SetLocalScale({a.scale, a.scale, a.scale});
}

// Places `w` with its middle at `centre` (reference pixels from its parent's
// middle), `size` reference pixels on screen, its texts (and everything it
// draws inside) `zoom` times their authored size.
void Place(engine::Widget& w, engine::Vector2 centre, engine::Vector2 size, float zoom) {
  w.anchor = w.pivot = {0.5f, 0.5f};
  w.position = centre;
  w.size = size / zoom;
  w.transform().SetLocalScale({zoom, zoom, zoom});
}

}  // namespace

class TouchMenuGrid final : public engine::Component {
 public:
  float minMillimetres = 9.0f;
  float letterMm = 2.5f;            // the least capital letter of a caption
  engine::Widget* title = nullptr;  // kept above the grid
  float margin = 24.0f;             // reference pixels off the edges

  void OnCreate() override {
    mobile_ = TouchDevice();
    for (engine::GameObject* child : gameObject().ChildObjects())
      if (auto* button = child->GetComponent<engine::Button>()) authored_[child->id()] = Keep(*button);
    if (title) titleAuthored_ = Keep(*title);
    // Laid out at creation too: a list opened by a tap (the pause list) is
    // drawn in that frame, before its first Update.
    Apply();
  }
  void Start() override { Apply(); }
  // Before the canvases lay out (their LateFrame): a turned screen shows in the same frame.
  void Update() override { Apply(); }

 private:
  void Apply() {
    if (!mobile_) return;
    std::vector<engine::Button*> buttons;
    for (engine::GameObject* child : gameObject().ChildObjects())
      if (auto* button = child->GetComponent<engine::Button>(); button && authored_.count(child->id()))
        if (child->activeSelf()) buttons.push_back(button);
    if (buttons.empty()) return;
    const Authored& first = authored_.at(buttons.front()->gameObject().id());
    const float grow = Reference(minMillimetres) / std::max(first.size.y, 1.0f);
    if (grow <= 1.0f) {
      for (engine::GameObject* child : gameObject().ChildObjects())
        if (auto* button = child->GetComponent<engine::Button>(); button && authored_.count(child->id()))
          Restore(*button, authored_.at(child->id()));
      if (title) Restore(*title, titleAuthored_);
      return;
    }
    const engine::Vector2 area = ParentReference(gameObject());
    const float height = first.size.y * grow;
    const float gap = height * 0.2f;
    const int count = static_cast<int>(buttons.size());
    const int columns = count > 2 ? 2 : 1;
    const bool alone = columns == 2 && count % 2 == 1;  // the first on a row of its own
    const int rows = (count + (alone ? 1 : 0) + columns - 1) / columns;
    // As wide as grown, if two fit side by side; else narrower.
    const float width = std::min(first.size.x * grow, (area.x - 2 * margin - gap * (columns - 1)) / columns);
    const float gridHeight = rows * height + (rows - 1) * gap;
    const float bottom = area.y / 2 - margin;
    float top = -area.y / 2 + margin;
    if (title) {
      // The title keeps its place if the grid fits under it, else shrinks to the room left, at the top.
      const float titleHeight = titleAuthored_.size.y * titleAuthored_.scale;
      const float room = area.y - 2 * margin - gridHeight - gap;
      const float authoredTop = (titleAuthored_.anchor.y - 0.5f) * area.y + titleAuthored_.position.y -
                                titleAuthored_.pivot.y * titleHeight;
      // Never under the least letter size, though.
      const float letters = Reference(letterMm) / (kCapHeight * std::max(TitleFont(), 1.0f));
      const float zoom = std::max(std::clamp(room / titleHeight, 0.1f, 1.0f), letters / titleAuthored_.scale);
      // Where it was written, else as high as the grid under it needs.
      const float titleTop =
          std::max(std::min(authoredTop, bottom - gridHeight - gap - titleHeight * zoom), top);
      Restore(*title, titleAuthored_);
      Place(*title, {titleAuthored_.position.x, titleTop + titleHeight * zoom / 2},
            titleAuthored_.size * titleAuthored_.scale * zoom, titleAuthored_.scale * zoom);
      top = titleTop + titleHeight * zoom + gap;
    }
    // The grid where the list was authored, kept between the title and the bottom edge.
    float authoredMiddle = 0.0f;
    for (engine::Button* b : buttons) authoredMiddle += authored_.at(b->gameObject().id()).position.y;
    authoredMiddle /= static_cast<float>(count);
    const float firstRow =
        std::clamp(authoredMiddle - gridHeight / 2, top, std::max(top, bottom - gridHeight));
    for (int i = 0; i < count; ++i) {
      const int slot = i + (alone && i > 0 ? 1 : 0);
      const int row = slot / columns, column = slot % columns;
      float x = 0.0f;
      if (columns == 2 && !(alone && i == 0)) x = (column == 0 ? -1.0f : 1.0f) * (width + gap) / 2;
      const float y = firstRow + row * (height + gap) + height / 2;
      engine::Button& b = *buttons[static_cast<std::size_t>(i)];
      const Authored& a = authored_.at(b.gameObject().id());
      const float letters = Reference(letterMm) / (kCapHeight * std::max(b.fontSize, 1.0f));
      Place(b, {x, y}, {width, height}, std::max(a.scale * grow, letters));
    }
  }

  float TitleFont() const {
    if (auto* text = dynamic_cast<engine::Text*>(title)) return text->fontSize * titleAuthored_.scale;
    if (auto* button = dynamic_cast<engine::Button*>(title)) return button->fontSize * titleAuthored_.scale;
    return 0.0f;
  }

  bool mobile_ = false;
  std::map<std::uint64_t, Authored> authored_;
  Authored titleAuthored_;
};

ENGINE_REGISTER_COMPONENT(TouchMenuGrid) {
  type.Field("minMillimetres", &TouchMenuGrid::minMillimetres)
      .Field("letterMm", &TouchMenuGrid::letterMm)
      .Field("title", &TouchMenuGrid::title)
      .Field("margin", &TouchMenuGrid::margin);
}

class TouchSettingsLayout final : public engine::Component {
 public:
  float rowMm = 9.0f;     // a control row's height: a fingertip
  float letterMm = 2.5f;  // the least capital letter
  engine::GameObject* title = nullptr;
  std::vector<engine::Button*> tabs;
  engine::Button* backButton = nullptr;
  engine::Button* resetButton = nullptr;
  std::vector<engine::GameObject*> pages;  // the tabs' pages, in order
  engine::Button* previousButton = nullptr;
  engine::Button* nextButton = nullptr;
  engine::Text* pageLabel = nullptr;
  engine::Color rowColor{1.0f, 1.0f, 1.0f, 0.07f};       // the band behind a row
  engine::Color handleColor{0.85f, 0.78f, 0.55f, 1.0f};  // a slider's handle

  void OnCreate() override {
    mobile_ = TouchDevice();
    if (!mobile_) return;
    // The pager turns the open tab's rows.
    if (previousButton) previousButton->AddListener([this] { Turn(-1); });
    if (nextButton) nextButton->AddListener([this] { Turn(1); });
    // Laid out at creation too, every page: the panel and a tab's page are
    // opened by a tap and drawn in that frame, before the next Update.
    Apply();
  }
  void Start() override { Apply(); }
  void Update() override { Apply(); }

  // The open tab's page of rows shown (0 the first) and how many it has.
  int shownPage() const { return shown_; }
  int pageCount() const { return pageCount_; }

 private:
  struct Row {
    std::vector<engine::GameObject*> objects;
    float y = 0.0f;       // authored
    float height = 0.0f;  // on this screen, reference pixels
    bool control = false;
  };

  void Turn(int by) { turn_ += by; }

  engine::GameObject* OpenPage() const {
    for (engine::GameObject* page : pages)
      if (page && page->activeSelf()) return page;
    return nullptr;
  }

  // A text's zoom for capitals of at least letterMm (never smaller than authored).
  float TextZoom(float fontSize) const {
    return std::max(1.0f, Reference(letterMm) / (kCapHeight * std::max(fontSize, 1.0f)));
  }

  void Apply() {
    if (!mobile_) return;
    // The whole screen: a panel laid out on the 16:9 reference (the pause
    // panel) is centred, and its rows may reach past it on a wider screen.
    const engine::Vector2 area = ScreenReference();
    const float h = std::max(Reference(rowMm), 80.0f);
    const float m = h * 0.12f, gap = h * 0.1f;
    const float left = -area.x / 2 + m, right = area.x / 2 - m, width = right - left;
    if (title) title->SetActive(false);  // the tabs name the screen

    // Top row: the tabs across.
    const float topY = -area.y / 2 + m + h / 2;
    const float tabWidth = (width - gap * static_cast<float>(std::max<std::size_t>(tabs.size(), 1) - 1)) /
                           static_cast<float>(std::max<std::size_t>(tabs.size(), 1));
    float x = left;
    for (engine::Button* tab : tabs) {
      if (!tab) continue;
      const float zoom = std::min(TextZoom(tab->fontSize), std::max(1.0f, h / 76.0f));
      Place(*tab, {x + tabWidth / 2, topY}, {tabWidth, h}, zoom);
      x += tabWidth + gap;
    }
    // Bottom row: Reset on the left, the pager in the middle, Back on the right.
    const float bottomY = area.y / 2 - m - h / 2;
    if (resetButton)
      Place(*resetButton, {left + width * 0.19f, bottomY}, {width * 0.38f, h}, ZoomFor(*resetButton, h));
    if (backButton)
      Place(*backButton, {right - width * 0.11f, bottomY}, {width * 0.22f, h}, ZoomFor(*backButton, h));

    // The rows between, of every page (the open one at its page of rows,
    // the others at their first, as they open).
    engine::GameObject* open = OpenPage();
    if (open != openPage_) {
      openPage_ = open;
      shown_ = 0;
      turn_ = 0;
    }
    const float contentTop = topY + h / 2 + gap, contentBottom = bottomY - h / 2 - gap;
    int openCount = 1, openShown = 0;
    for (engine::GameObject* page : pages) {
      if (!page) continue;
      const bool isOpen = page == open;
      int shown = isOpen ? shown_ + turn_ : 0;
      const int count = LayPage(*page, shown, h, gap, left, width, contentTop, contentBottom);
      if (isOpen) {
        openCount = count;
        openShown = shown;
      }
    }
    pageCount_ = openCount;
    shown_ = openShown;
    turn_ = 0;
    // The pager, only when there is more than one page.
    const bool paging = pageCount_ > 1;
    const float pagerX = left + width * 0.585f;
    if (previousButton) {
      previousButton->gameObject().SetActive(paging);
      previousButton->interactable = shown_ > 0;
      Place(*previousButton, {pagerX - width * 0.12f, bottomY}, {h * 1.3f, h}, ZoomFor(*previousButton, h));
    }
    if (nextButton) {
      nextButton->gameObject().SetActive(paging);
      nextButton->interactable = shown_ + 1 < pageCount_;
      Place(*nextButton, {pagerX + width * 0.12f, bottomY}, {h * 1.3f, h}, ZoomFor(*nextButton, h));
    }
    if (pageLabel) {
      pageLabel->gameObject().SetActive(paging);
      pageLabel->text = std::to_string(shown_ + 1) + " / " + std::to_string(pageCount_);
      Place(*pageLabel, {pagerX, bottomY}, {width * 0.12f, h}, TextZoom(pageLabel->fontSize));
    }
  }

  // Lays out `page`'s rows showing its page of rows `shown` (clamped into
  // range, and returned so); returns how many pages of rows it has.
  int LayPage(engine::GameObject& page, int& shown, float h, float gap, float left, float width,
              float contentTop, float contentBottom) {
    std::vector<Row> rows = Rows(page, h, width);
    // Pages of rows, each filled while the next fits.
    std::vector<int> pageOf(rows.size(), 0);
    int pagesNeeded = 1;
    float used = 0.0f;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const float need = rows[i].height + (used > 0.0f ? gap : 0.0f);
      if (used > 0.0f && used + need > contentBottom - contentTop) {
        ++pagesNeeded;
        used = 0.0f;
      }
      used += rows[i].height + (used > 0.0f ? gap : 0.0f);
      pageOf[i] = pagesNeeded - 1;
    }
    shown = std::clamp(shown, 0, pagesNeeded - 1);
    float y = contentTop;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bool on = pageOf[i] == shown;
      for (engine::GameObject* object : rows[i].objects) Show(*object, on);
      if (!on) continue;
      LayRow(rows[i], y, h, left, width);
      y += rows[i].height + gap;
    }
    return pagesNeeded;
  }

  // A button's caption at the least letter size, no taller than its row.
  float ZoomFor(const engine::Button& b, float h) const {
    return std::min(TextZoom(b.fontSize), std::max(1.0f, h / (b.fontSize * 1.6f)));
  }

  // Shows or hides a row's object for the pager, leaving alone what another
  // component hid.
  void Show(engine::GameObject& object, bool shown) {
    const bool mine = hidden_.count(object.id()) > 0;
    if (!shown && object.activeSelf()) {
      object.SetActive(false);
      hidden_.insert({object.id(), true});
    } else if (shown && mine) {
      hidden_.erase(object.id());
      if (Fits(object)) object.SetActive(true);
    }
  }

  // A row of the page for this device: shown, or hidden by the pager only.
  bool Listed(const engine::GameObject& object) const {
    return Fits(object) && (object.activeSelf() || hidden_.count(object.id()) > 0);
  }
  static bool Fits(const engine::GameObject& object) {
    if (engine::Transform* page = object.transform().parent())
      if (auto* rows = page->gameObject().GetComponent<DeviceRows>(); rows && !rows->Fits(object))
        return false;
    return true;
  }

  // The page's rows: its children side by side (the same authored height)
  // make one; a list of languages, three buttons a row.
  std::vector<Row> Rows(engine::GameObject& page, float h, float width) {
    std::vector<Row> rows;
    for (engine::GameObject* child : page.ChildObjects()) {
      if (!Listed(*child)) continue;
      // The language list: its buttons, three to a row.
      if (auto* list = FindList(*child)) {
        LayLanguages(*child, *list, rows, h, width);
        continue;
      }
      auto* widget = child->GetComponent<engine::Widget>();
      if (!widget) continue;
      if (!authored_.count(child->id())) authored_[child->id()] = Keep(*widget);
      const float y = authored_.at(child->id()).position.y;
      auto same = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
        return !r.objects.empty() && !r.objects.front()->GetComponent<LanguageList>() &&
               std::abs(r.y - y) < 1.0f;
      });
      if (same == rows.end()) {
        rows.push_back(Row{{}, y, 0.0f, false});
        same = rows.end() - 1;
      }
      same->objects.push_back(child);
    }
    for (Row& row : rows) {
      if (row.height > 0.0f) continue;  // the languages', measured already
      for (engine::GameObject* object : row.objects) {
        auto* w = object->GetComponent<engine::Widget>();
        if (w->interactable && w->raycastTarget && !dynamic_cast<engine::Text*>(w) &&
            !dynamic_cast<engine::Image*>(w))
          row.control = true;
      }
      if (row.control) {
        row.height = h;
      } else {
        // A picture or a note under a control: its own height, its letters grown.
        float tallest = 0.0f;
        for (engine::GameObject* object : row.objects) {
          const Authored& a = authored_.at(object->id());
          float zoom = 1.5f;
          if (auto* text = object->GetComponent<engine::Text>()) zoom = TextZoom(text->fontSize);
          tallest = std::max(tallest, a.size.y * zoom);
        }
        row.height = tallest;
      }
    }
    return rows;
  }

  static LanguageList* FindList(engine::GameObject& object) {
    if (auto* list = object.GetComponent<LanguageList>()) return list;
    for (engine::GameObject* child : object.ChildObjects())
      if (auto* list = child->GetComponent<LanguageList>()) return list;
    return nullptr;
  }

  // The language buttons as rows of three; the list's widgets cover the
  // content so each button is placed from the list's top left.
  void LayLanguages(engine::GameObject& holder, LanguageList& list, std::vector<Row>& rows, float h,
                    float width) {
    (void)holder;
    (void)width;
    std::vector<engine::GameObject*> buttons;
    for (engine::GameObject* child : list.gameObject().ChildObjects())
      if (child->GetComponent<engine::Button>()) buttons.push_back(child);
    for (std::size_t i = 0; i < buttons.size(); i += kLanguageColumns) {
      Row row{{}, 0.0f, h, true};
      for (std::size_t j = i; j < std::min(buttons.size(), i + kLanguageColumns); ++j)
        row.objects.push_back(buttons[j]);
      languageRows_.insert({row.objects.front()->id(), true});
      rows.push_back(std::move(row));
    }
    listHolder_ = &holder;
    list_ = &list;
  }

  void LayRow(const Row& row, float top, float h, float left, float width) {
    const float middle = top + row.height / 2;
    if (!row.objects.empty() && languageRows_.count(row.objects.front()->id())) {
      LayLanguageRow(row, middle, h, left, width);
      return;
    }
    const float controlLeft = left + width * 0.5f;
    const float controlWidth = width * 0.5f;
    for (engine::GameObject* object : row.objects) {
      auto* w = object->GetComponent<engine::Widget>();
      const Authored& a = authored_.at(object->id());
      Restore(*w, a);
      if (auto* text = dynamic_cast<engine::Text*>(w)) {
        const float zoom = TextZoom(text->fontSize);
        if (row.control) {
          // The label: the row's band, its words from the left.
          text->backgroundColor = rowColor;
          // Its words in the left half, the control's in the right.
          text->padding = h * 0.15f;
          text->paddingRight = width * 0.5f;
          Place(*text, {left + width / 2, middle}, {width, h}, zoom);
          text->alignment = engine::TextAnchor::MiddleLeft;
        } else {
          const float x = a.position.x > -400.0f ? controlLeft : left;
          const float w2 = right(left, width) - x;
          Place(*text, {x + w2 / 2, middle}, {w2, row.height}, zoom);
        }
      } else if (auto* toggle = dynamic_cast<engine::Toggle*>(w)) {
        // A box a little over half the row; the row's band is its target.
        const float box = h * 0.55f;
        const float x = controlLeft + box / 2 + h * 0.1f;
        Place(*toggle, {x, middle}, {box, box}, 1.0f);
        toggle->hitBefore = {x - box / 2 - left, (h - box) / 2};
        toggle->hitAfter = {right(left, width) - (x + box / 2), (h - box) / 2};
      } else if (auto* slider = dynamic_cast<engine::Slider*>(w)) {
        // A bar with a handle; the value written after it.
        const float zoom = TextZoom(slider->valueFontSize);
        // Room for "100%" after the bar and the handle's half standing out past its end.
        const float valueRoom =
            slider->valueDecimals >= 0 ? 3.0f * slider->valueFontSize * zoom + h * 0.35f : 0.0f;
        const float bar = std::max(h * 0.16f, 8.0f);
        const float barLeft = controlLeft + h * 0.3f;
        const float barWidth = std::max(controlWidth - valueRoom - h * 0.9f, h);
        Place(*slider, {barLeft + barWidth / 2, middle}, {barWidth, bar}, zoom);
        slider->handleScale = h * 0.5f / bar;
        slider->handleColor = handleColor;
        const float reachX = h * 0.3f / zoom, reachY = (h - bar) / 2 / zoom;
        slider->hitBefore = slider->hitAfter = {reachX, reachY};
      } else if (auto* button = dynamic_cast<engine::Button*>(w)) {
        const float zoom = ZoomFor(*button, h);
        const bool labelled = row.objects.size() > 1;
        const float x = labelled ? controlLeft + h * 0.1f : left;
        const float bw = labelled ? std::min(controlWidth * 0.6f, a.size.x * zoom * 1.2f)
                                  : std::min(width, a.size.x * zoom * 1.1f);
        Place(*button, {x + bw / 2, middle}, {bw, h}, zoom);
      } else {
        // A picture (the brightness chart) under the control column.
        const float zoom = std::min(1.5f, row.height / std::max(a.size.y, 1.0f));
        Place(*w, {controlLeft + h * 0.3f + a.size.x * zoom / 2, middle}, a.size * zoom, zoom);
      }
    }
  }

  static float right(float left, float width) { return left + width; }

  void LayLanguageRow(const Row& row, float middle, float h, float left, float width) {
    // The list and its holder cover the screen, so its buttons are placed
    // from its middle like every other row.
    const engine::Vector2 screen = ScreenReference();
    if (listHolder_) {
      if (auto* w = listHolder_->GetComponent<engine::Widget>()) Place(*w, {0, 0}, screen, 1.0f);
    }
    if (list_) Place(*list_, {0, 0}, screen, 1.0f);
    const float gap = h * 0.1f;
    const float cell = (width - gap * (kLanguageColumns - 1)) / kLanguageColumns;
    float x = left;
    for (engine::GameObject* object : row.objects) {
      auto* b = object->GetComponent<engine::Button>();
      const float zoom = ZoomFor(*b, h);
      // Placed from the list's top left corner (its anchor).
      b->anchor = b->pivot = {0.0f, 0.0f};
      b->position = {x + screen.x / 2, middle - h / 2 + screen.y / 2};
      b->size = engine::Vector2{cell, h} / zoom;
      b->transform().SetLocalScale({zoom, zoom, zoom});
      x += cell + gap;
    }
  }

  static constexpr std::size_t kLanguageColumns = 3;

  bool mobile_ = false;
  std::map<std::uint64_t, Authored> authored_;
  std::map<std::uint64_t, bool> hidden_;        // row objects the pager hid
  std::map<std::uint64_t, bool> languageRows_;  // the first button of each language row
  engine::GameObject* listHolder_ = nullptr;
  LanguageList* list_ = nullptr;
  engine::GameObject* openPage_ = nullptr;
  int shown_ = 0, turn_ = 0, pageCount_ = 1;
};

ENGINE_REGISTER_COMPONENT(TouchSettingsLayout) {
  type.Field("rowMm", &TouchSettingsLayout::rowMm)
      .Field("letterMm", &TouchSettingsLayout::letterMm)
      .Field("title", &TouchSettingsLayout::title)
      .Field("tabs", &TouchSettingsLayout::tabs)
      .Field("backButton", &TouchSettingsLayout::backButton)
      .Field("resetButton", &TouchSettingsLayout::resetButton)
      .Field("pages", &TouchSettingsLayout::pages)
      .Field("previousButton", &TouchSettingsLayout::previousButton)
      .Field("nextButton", &TouchSettingsLayout::nextButton)
      .Field("pageLabel", &TouchSettingsLayout::pageLabel)
      .Field("rowColor", &TouchSettingsLayout::rowColor)
      .Field("handleColor", &TouchSettingsLayout::handleColor);
}

}  // namespace game
