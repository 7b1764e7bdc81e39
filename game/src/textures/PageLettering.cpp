#include "game/PageLettering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.hpp"
#include "engine/TextGlyphs.hpp"
#include "engine/Utf8.hpp"

namespace game::pages {
namespace {

using engine::GlyphBitmap;
using engine::GlyphFace;
using engine::ShapedGlyph;
using engine::texturing::Point;
using engine::texturing::TextureCanvas;
using engine::texturing::TextureRandom;

// A face to letter with: a file, and for a collection the family of the face
// wanted in it.
struct FaceFile {
  const char* path;
  const char* family;  // empty: the file's first face
};

// The faces of each script, a hand-lettered one first where Debian has one,
// then the plain face every install has for the same letters:
// - Latin, Cyrillic and Turkish: DejaVu Sans slanted and heavy
//   (fonts-dejavu-extra), which reads as written with a pressing pen;
// - Devanagari: Lohit Devanagari (fonts-lohit-deva); no hand-lettered
//   Devanagari face is packaged, so the hand is only in how it is laid down;
// - Japanese: kiloji (fonts-kiloji), a pen's longhand;
// - Chinese: AR PL UKai (fonts-arphic-ukai), brush-written kaishu;
// - Korean: Nanum Pen Script (fonts-nanum-extra);
// the three CJK scripts fall back on Noto Sans CJK's regional face.
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const std::map<Script, std::vector<FaceFile>>& FaceFiles() {
  static const std::map<Script, std::vector<FaceFile>> files = {
      {Script::Latin,
       {{"/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf", ""},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", ""},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}}},
      {Script::Devanagari,
       {{"/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf", ""},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}}},
      {Script::Japanese,
       {{"/usr/share/fonts/truetype/kiloji/kiloji_b.ttf", ""}, {kNotoCjk, "Noto Sans CJK JP"}}},
      {Script::Chinese,
       {{"/usr/share/fonts/truetype/arphic/ukai.ttc", "AR PL UKai CN"}, {kNotoCjk, "Noto Sans CJK SC"}}},
      {Script::Korean,
       {{"/usr/share/fonts/truetype/nanum/NanumPen.ttf", ""}, {kNotoCjk, "Noto Sans CJK KR"}}},
  };
  return files;
}

// How large a script's letters are drawn, as the size of their em against
// the line's height: Latin capitals then stand about 0.55 of it, and the
// others are matched to them by eye (CJK characters fill their em; a pen
// face draws its letters small in theirs). The plain fallback faces get the
// printed sizes.
float EmFor(Script script, bool hand) {
  switch (script) {
    case Script::Latin: return 0.73f;
    case Script::Devanagari: return 0.8f;
    case Script::Japanese: return hand ? 0.68f : 0.58f;
    case Script::Chinese: return hand ? 0.72f : 0.58f;
    case Script::Korean: return hand ? 1.15f : 0.58f;
  }
  return 0.73f;
}

// Whether a script's faces are thin beside the heavy Latin one, and are
// drawn with a broader pen: each letter pressed twice, a little apart.
bool Broadened(Script script) { return script != Script::Latin; }

// The faces of one script, read once, then only read from (pages are painted
// on worker threads).
struct Hand {
  std::vector<std::unique_ptr<GlyphFace>> faces;
  std::vector<const GlyphFace*> chain;
  bool first = false;  // whether the script's hand-lettered face is first
};

Hand Read(const engine::TextGlyphs& glyphs, Script script) {
  Hand hand;
  const auto& files = FaceFiles().at(script);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::unique_ptr<GlyphFace> face = glyphs.OpenFace(files[i].path, files[i].family);
    if (!face) continue;
    // The Latin faces are one hand in three weights: the first found is enough.
    if (script == Script::Latin && !hand.chain.empty()) break;
    if (hand.chain.empty()) hand.first = i == 0;
    hand.chain.push_back(face.get());
    hand.faces.push_back(std::move(face));
  }
  return hand;
}

// The faces are read through the first TextGlyphs that asks for them, and
// kept: a face holds its file, whoever opened it.
const Hand& HandFor(const engine::TextGlyphs& glyphs, Script script) {
  static std::array<Hand, 5> hands;
  static std::array<std::once_flag, 5> once;
  const auto i = static_cast<std::size_t>(script);
  std::call_once(once[i], [&] {
    hands[i] = Read(glyphs, script);
    if (hands[i].chain.empty())
      engine::Log::Warning("Pages: no font for " + std::string(ScriptName(script)) + " handwriting found (" +
                           FaceFiles().at(script).front().path + "); such pages carry drawings only");
  });
  return hands[i];
}

bool Between(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// Characters a line of Japanese or Chinese must not begin with: closing
// punctuation, small kana, the long-vowel mark.
bool HoldsToThePrevious(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"。、，．・：；！？）」』】〉》”’ー〜ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…";
  return kClosing.find(c) != std::u32string_view::npos;
}

char32_t CodepointAt(std::string_view text, std::size_t offset) {
  char32_t found = 0;
  engine::ForEachCodepoint(text.substr(offset, std::min<std::size_t>(4, text.size() - offset)),
                           [&](char32_t c, std::size_t at) {
                             if (at == 0) found = c;
                           });
  return found;
}

// Japanese and Chinese have no spaces: every character is a word of its own,
// so a line may break between any two.
bool EachCharacterAWord(Script script) { return script == Script::Japanese || script == Script::Chinese; }

// Devanagari letters join along their headline, so a word of it turns and
// grows as one; elsewhere each letter is a little uneven on its own.
bool JoinedWords(Script script) { return script == Script::Devanagari; }

// One glyph of a word, in canvas pixels.
struct Placed {
  std::uint32_t glyph;
  const GlyphFace* face;
  float along;             // its pen position from the word's start
  float offsetX, offsetY;  // from its pen position, as the shaping placed it; y downwards
  float advance;           // to the next glyph
  float scaleX, scaleY;    // pixels per font unit
};

// A word as shaped, laid from its own start, ready to go wherever the line
// has room for it.
struct Word {
  std::vector<Placed> glyphs;
  float width = 0;
  bool newLine = false;  // a '\n' before it
};

// Whether glyph `g` begins a word after the glyphs of `current`: in Japanese
// and Chinese every character does, unless it is closing punctuation, kept
// with the one before. (Spaces and line breaks end words before this is asked.)
bool StartsAWord(const ShapedGlyph& g, std::string_view phrase, const Word& current, Script script) {
  return EachCharacterAWord(script) && (g.flags & ShapedGlyph::ClusterStart) != 0 &&
         !current.glyphs.empty() && !HoldsToThePrevious(CodepointAt(phrase, g.cluster));
}

// How much wider or narrower than shaped a letter is written (a joined
// word's letters keep their shaped places).
float Unevenness(Script script, TextureRandom& random) {
  if (JoinedWords(script)) return 1.0f;
  return EachCharacterAWord(script) ? random.Range(0.9f, 1.0f) : random.Range(0.95f, 1.12f);
}

// The shaped phrase broken into words: runs between spaces, or single
// characters (see StartsAWord), each glyph scaled from font units to a line
// `height` tall, `squash`ed to the canvas, and made a little uneven.
std::vector<Word> Words(const std::vector<ShapedGlyph>& shaped, std::string_view phrase, const Hand& hand,
                        Script script, float height, float squash, TextureRandom& random) {
  const float em = EmFor(script, hand.first);
  std::vector<Word> words(1);
  bool pendingNewLine = false;
  for (const ShapedGlyph& g : shaped) {
    const bool lineBreak = (g.flags & ShapedGlyph::NewLine) != 0;
    if (lineBreak || (g.flags & ShapedGlyph::Blank) != 0) {
      pendingNewLine = pendingNewLine || lineBreak;
      if (!words.back().glyphs.empty()) words.emplace_back();
      continue;
    }
    if (StartsAWord(g, phrase, words.back(), script)) words.emplace_back();
    Word& word = words.back();
    if (word.glyphs.empty()) word.newLine = std::exchange(pendingNewLine, false);
    const GlyphFace& face = *hand.chain[g.face];
    const float scaleY = height * em / static_cast<float>(face.unitsPerEm()), scaleX = scaleY / squash;
    const float uneven = Unevenness(script, random);
    word.glyphs.push_back({g.glyph, &face, word.width, g.offsetX * scaleX, -g.offsetY * scaleY,
                           g.advance * scaleX * uneven, scaleX, scaleY});
    word.width += g.advance * scaleX * uneven;
  }
  if (words.back().glyphs.empty()) words.pop_back();
  return words;
}

// The room between two words: a little more than the hand's space (none
// between the characters of Japanese and Chinese).
float WordGap(const Hand& hand, Script script, float height, float squash) {
  if (EachCharacterAWord(script)) return 0.0f;
  const GlyphFace& first = *hand.chain.front();
  const float firstScale =
      height * EmFor(script, hand.first) / static_cast<float>(first.unitsPerEm()) / squash;
  const std::uint32_t spaceGlyph = first.GlyphOf(U' ');
  return spaceGlyph != 0 ? static_cast<float>(first.Advance(spaceGlyph)) * firstScale * 1.1f : height * 0.3f;
}

// The line being written: where the pen is, where the line began, and how
// it drifts off level as it goes.
struct Line {
  float x;      // the pen
  float y;      // the baseline where the line began
  float start;  // the line's first x
  float drift;  // its rise (downwards) per pixel along

  float BaselineAt(float along) const { return y + drift * (along - start); }
};

// The first line, starting a little in from the margin.
Line FirstLine(float x0, float baseline, float height, TextureRandom& random) {
  Line line{};
  line.x = x0 + random.Range(0.0f, height * 0.3f);
  line.y = baseline;
  line.start = line.x;
  line.drift = random.Range(-0.03f, 0.03f);
  return line;
}

// A new line, starting a little in or out, drifting its own way.
void NextLine(Line& line, float x0, float height, TextureRandom& random) {
  line.y += height * random.Range(1.05f, 1.2f);
  line.x = x0 + random.Range(-0.1f, 0.3f) * height;
  line.start = line.x;
  line.drift = random.Range(-0.03f, 0.03f);
}

// How one glyph is set down: grown by `grow`, its pen position at `pen`,
// turned by `angle` about `pivot`.
struct Stroke {
  float grow, angle;
  Point pen, pivot;
};

// A letter written on its own: a little grown or shrunk, turned about its
// foot, and off the line.
Stroke LooseStroke(const Line& line, float height, TextureRandom& random) {
  const float grow = random.Range(0.9f, 1.1f);
  const float angle = random.Range(-0.09f, 0.09f);
  const Point foot{line.x, line.BaselineAt(line.x) + random.Range(-0.05f, 0.05f) * height};
  return {grow, angle, foot, foot};
}

// Presses one glyph into the canvas's ink, as hard as `pressure` and a
// little unevenly; a broadened script's pen presses it twice, a nib apart.
void Ink(TextureCanvas& canvas, TextureRandom& random, const Placed& g, const Stroke& stroke, float pressure,
         Script script, float height) {
  const GlyphBitmap bitmap = g.face->Rasterise(g.glyph, g.scaleX * stroke.grow, g.scaleY * stroke.grow);
  if (bitmap.coverage.empty()) return;
  const unsigned char* pixels = bitmap.coverage.data();
  const int w = bitmap.width, h = bitmap.height;
  const Point corner{stroke.pen.x + g.offsetX * stroke.grow + static_cast<float>(bitmap.left),
                     stroke.pen.y + g.offsetY * stroke.grow + static_cast<float>(bitmap.top)};
  const Point& pivot = stroke.pivot;
  const float opacity = pressure * random.Range(0.9f, 1.0f);
  canvas.Stamp(pixels, w, h, corner, pivot, stroke.angle, opacity);
  if (Broadened(script)) {
    const float nib = height * 0.025f;
    canvas.Stamp(pixels, w, h, {corner.x + nib, corner.y + 0.4f * nib}, {pivot.x + nib, pivot.y},
                 stroke.angle, opacity);
  }
}

// Writes one word where the line's pen stands, and moves the pen past it.
void WriteWord(TextureCanvas& canvas, TextureRandom& random, const Word& word, Line& line, Script script,
               float height) {
  const bool joined = JoinedWords(script);
  const float pressure = random.Range(0.8f, 0.97f);
  // A joined word's one turn, size and height off the line.
  const float wordAngle = random.Range(-0.05f, 0.05f), wordSize = random.Range(0.94f, 1.06f);
  const float wordLift = random.Range(-0.04f, 0.04f) * height;
  const Point wordStart{line.x, line.BaselineAt(line.x)};
  for (const Placed& g : word.glyphs) {
    // A joined word is laid as shaped, turned about its start; other
    // letters each turn about their own foot.
    if (joined) {
      const Point pen{wordStart.x + g.along * wordSize, wordStart.y + wordLift};
      Ink(canvas, random, g, {wordSize, wordAngle, pen, wordStart}, pressure, script, height);
    } else {
      Ink(canvas, random, g, LooseStroke(line, height, random), pressure, script, height);
      line.x += g.advance;
    }
  }
  if (joined) line.x += word.width * wordSize;
}

// Writes the words along drifting lines between x0 and x1, the first on
// `baseline`, a word that would cross x1 starting the next line. Returns the
// baseline below the last line.
float WriteLines(TextureCanvas& canvas, TextureRandom& random, const std::vector<Word>& words, Script script,
                 float x0, float x1, float baseline, float height, float gap) {
  Line line = FirstLine(x0, baseline, height, random);
  for (const Word& word : words) {
    if (word.newLine || (line.x > line.start && line.x + word.width > x1)) NextLine(line, x0, height, random);
    WriteWord(canvas, random, word, line, script, height);
    line.x += gap * random.Range(0.8f, 1.3f);
  }
  return line.y + height * 1.15f;
}

}  // namespace

const char* ScriptName(Script script) {
  switch (script) {
    case Script::Latin: return "Latin";
    case Script::Devanagari: return "Devanagari";
    case Script::Japanese: return "Japanese";
    case Script::Chinese: return "Chinese";
    case Script::Korean: return "Korean";
  }
  return "Latin";
}

Script ScriptOf(std::string_view phrase) {
  bool han = false, hangul = false, devanagari = false;
  bool kana = false;
  engine::ForEachCodepoint(phrase, [&](char32_t c, std::size_t) {
    kana = kana || Between(c, 0x3041, 0x30FF) || Between(c, 0x31F0, 0x31FF);
    hangul = hangul || Between(c, 0xAC00, 0xD7AF) || Between(c, 0x1100, 0x11FF) || Between(c, 0x3131, 0x318E);
    han = han || Between(c, 0x4E00, 0x9FFF) || Between(c, 0x3400, 0x4DBF) || Between(c, 0xF900, 0xFAFF);
    devanagari = devanagari || Between(c, 0x0900, 0x097F) || Between(c, 0xA8E0, 0xA8FF);
  });
  // Kanji alone could be either: kana make it Japanese, and a Japanese
  // sentence without kana is rare.
  if (kana) return Script::Japanese;
  if (hangul) return Script::Korean;
  if (han) return Script::Chinese;
  if (devanagari) return Script::Devanagari;
  return Script::Latin;
}

float Letter(const engine::TextGlyphs* glyphs, TextureCanvas& canvas, TextureRandom& random,
             std::string_view phrase, float x0, float x1, float baseline, float height, float squash,
             LetteringReport* report) {
  if (report != nullptr) *report = {};
  if (phrase.empty() || glyphs == nullptr) return baseline;
  const Script script = ScriptOf(phrase);
  const Hand& hand = HandFor(*glyphs, script);
  if (report != nullptr) {
    report->script = script;
    report->handLettered = hand.first;
  }
  if (hand.chain.empty()) return baseline;

  std::vector<ShapedGlyph> shaped;
  std::vector<char32_t> missing;
  glyphs->Shape(hand.chain, phrase, shaped, missing);
  if (report != nullptr) report->missing = missing.size();
  // The page's pixels follow the order of the draws from `random`, so it is
  // kept: each letter's unevenness, word by word; then the first line's
  // start and drift; for each word, any new line's height, start and drift,
  // the word's pressure, turn, size and lift, each loose letter's growth,
  // turn and lift, each inked glyph's opacity, and the gap after it.
  const std::vector<Word> words = Words(shaped, phrase, hand, script, height, squash, random);
  return WriteLines(canvas, random, words, script, x0, x1, baseline, height,
                    WordGap(hand, script, height, squash));
}

}  // namespace game::pages
