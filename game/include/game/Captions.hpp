// Captions: short bracketed lines at the bottom of the screen for the sounds
// that tell the player something ("[Static grows louder]"), for players who
// cannot hear them or play with the sound down.
//
// A widget on the HUD's canvas. Show(line) puts a line up for `seconds` (real
// time, so a pause does not leave it hanging); a line already showing is not
// doubled, its time starts again. A sound says one thing at a time: a line
// shown for a source takes down the line that source showed before, so the
// static never reads "[Static fades]" over "[Static crackles]". At most
// `maxLines` show, the newest at the bottom; a further one pushes the oldest
// out. Each line is drawn on its own dark backing in the current language
// (lines are English captions, translated through
// engine::Localization::Translate when drawn), its type never smaller than
// `minimumHeight` of the screen's height, however small the interface is
// scaled (a phone held upright).
//
// Off by default: nothing shows unless Comfort::Captions is on, read when the
// component starts and followed at once (switching it off clears the lines).
// What shows a line is a SoundCaption beside each informative sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ui.hpp"

namespace game {

class Captions final : public engine::Widget {
 public:
  Captions() { raycastTarget = false; }

  float seconds = 4.0f;      // how long a line stays up
  int maxLines = 2;          // lines shown at once
  float fontSize = 30.0f;    // reference pixels
  float lineHeight = 44.0f;  // one line's backing, reference pixels
  float padding = 18.0f;     // left and right of the text on its backing
  // The smallest type, as a share of the screen's height; the backing and
  // padding grow with it.
  float minimumHeight = 0.035f;
  engine::Color textColor{0.96f, 0.96f, 0.96f, 1.0f};
  engine::Color backingColor{0.0f, 0.0f, 0.0f, 0.8f};

  // Puts `english` up (when captions are on); scene events may call it.
  void Show(const std::string& english);
  // Puts `english` up as what `source` says now (0: no source), replacing
  // the line that source showed before.
  void Show(const std::string& english, std::uint64_t source);
  // Takes every line down.
  void Clear() { lines_.clear(); }
  // The lines up now, oldest first, in English.
  std::vector<std::string> lines() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Draw(const engine::Rect& rect, std::vector<engine::UiDrawCommand>& out) const override;

 private:
  struct Line {
    std::string text;
    float left = 0.0f;         // seconds until it goes
    std::uint64_t source = 0;  // who said it, 0 for none
  };
  std::vector<Line> lines_;
  bool on_ = false;
  engine::ListenerId listener_ = 0;
};

}  // namespace game
