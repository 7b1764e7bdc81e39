// The pages: old paper with hurried, handwritten-looking scrawl and pencil
// drawings of the forest and the tall faceless figure. Drawing happens in page
// units, 3 wide and 4 tall like the page quad, so shapes keep their
// proportions when the square texture is stretched over it. Registered as
// "page1" to "page8", each lettered with its phrase ("Page1" ...).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/CodeTextures.hpp"
#include "engine/TextureCanvas.hpp"
#include "game/PageLettering.hpp"

namespace game::pages {
namespace {

using engine::texturing::HashName;
using engine::texturing::Mix;
using engine::texturing::Point;
using engine::texturing::Rgb;
using engine::texturing::TextureCanvas;
using engine::texturing::TextureRandom;
using engine::texturing::TilingFbm;
using engine::texturing::TilingNoise;

constexpr float kPi = 3.14159265f;
constexpr float kPageWidth = 3.0f, kPageHeight = 4.0f;
// Near-black ink: a page is read up close in the full beam, where the paper
// sits high on the tone curve's shoulder and a grey ink would wash out.
constexpr Rgb kInk{0.035f, 0.03f, 0.04f}, kRedInk{0.3f, 0.02f, 0.02f};

// Letter shapes as control points, x in letter widths, y in x-heights up
// from the baseline (negative goes below it).
const std::vector<std::vector<Point>> kLetters = {
    {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.85f, 0.9f}, {0.7f, 0.05f}, {0.2f, 0.35f}, {1.0f, 0.1f}},  // o
    {{0.0f, 0.0f},
     {0.1f, 1.0f},
     {0.4f, 0.95f},
     {0.5f, 0.0f},
     {0.65f, 0.95f},
     {0.95f, 0.8f},
     {1.0f, 0.0f}},                                                                             // n
    {{0.0f, 0.0f}, {0.5f, 2.1f}, {0.7f, 1.9f}, {0.35f, 0.3f}, {1.0f, 0.1f}},                    // l
    {{0.0f, 0.3f}, {0.8f, 0.6f}, {0.5f, 1.0f}, {0.1f, 0.4f}, {0.5f, 0.0f}, {1.0f, 0.2f}},       // e
    {{0.0f, 0.0f}, {0.6f, 1.0f}, {0.55f, -0.8f}, {0.15f, -0.9f}, {0.4f, -0.2f}, {1.0f, 0.1f}},  // g
    {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.3f, 0.0f}, {0.55f, 0.9f}, {0.7f, 0.0f}, {1.0f, 1.0f}},      // w
    {{0.0f, 0.0f}, {0.4f, 0.8f}, {0.5f, 1.0f}, {0.55f, 0.0f}, {1.0f, 0.15f}},                   // i
    {{0.0f, 0.0f}, {0.3f, 2.0f}, {0.45f, 0.1f}, {0.6f, 0.9f}, {0.95f, 0.7f}, {1.0f, 0.0f}},     // h
};

// A Catmull-Rom curve through the points, `steps` pieces per span.
std::vector<Point> Smooth(const std::vector<Point>& p, int steps) {
  if (p.size() < 3) return p;
  std::vector<Point> out;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const Point& a = p[i == 0 ? 0 : i - 1];
    const Point& b = p[i];
    const Point& c = p[i + 1];
    const Point& d = p[std::min(i + 2, p.size() - 1)];
    for (int s = 0; s < steps; ++s) {
      const float t = static_cast<float>(s) / steps, t2 = t * t, t3 = t2 * t;
      const auto blend = [&](float pa, float pb, float pc, float pd) {
        return 0.5f * (2 * pb + (-pa + pc) * t + (2 * pa - 5 * pb + 4 * pc - pd) * t2 +
                       (-pa + 3 * pb - 3 * pc + pd) * t3);
      };
      out.push_back({blend(a.x, b.x, c.x, d.x), blend(a.y, b.y, c.y, d.y)});
    }
  }
  out.push_back(p.back());
  return out;
}

// A hand drawing on a page: page units in, wobbling pen strokes out.
class Hand {
 public:
  Hand(TextureCanvas& canvas, TextureRandom& random) : canvas_(canvas), random_(random) {}

  Point ToPixels(Point p) const {
    return {p.x / kPageWidth * canvas_.size(), (top_ + p.y * squash_) / kPageHeight * canvas_.size()};
  }
  // Draws from here on into the page below `top` (page units), the whole
  // page's composition squashed into what is left.
  void StartBelow(float top) {
    top_ = top;
    squash_ = (kPageHeight - top) / kPageHeight;
  }
  float top() const { return top_; }
  float Pen() const { return std::max(1.0f, canvas_.size() / 256.0f * 1.5f); }

  // A stroke through page points, shaken a little like a tired hand.
  void Draw(std::vector<Point> points, float weight = 1.0f, float shake = 0.012f) {
    for (Point& p : points)
      p = ToPixels({p.x + random_.Range(-shake, shake), p.y + random_.Range(-shake, shake)});
    canvas_.Stroke(Smooth(points, 4), Pen() * weight, random_.Range(0.75f, 0.95f));
  }
  void Line(Point a, Point b, float weight = 1.0f) {
    Point m{(a.x + b.x) / 2 + random_.Range(-0.02f, 0.02f), (a.y + b.y) / 2 + random_.Range(-0.02f, 0.02f)};
    Draw({a, m, b}, weight);
  }
  // An oval loop around `centre`, slightly open where the pen lifts.
  void Oval(Point centre, float rx, float ry, float weight = 1.0f) {
    std::vector<Point> loop;
    const float start = random_.Range(0.0f, 2 * kPi);
    for (int i = 0; i <= 14; ++i) {
      const float a = start + 2 * kPi * (i / 13.5f);
      loop.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    Draw(loop, weight, 0.008f);
  }

  // One line of scrawl: words of joined-up letters along a drifting baseline,
  // from x0 to x1 at `baseline` with letters `height` tall. Returns the words'
  // extents so callers can strike some out.
  std::vector<std::pair<float, float>> Writing(float x0, float x1, float baseline, float height,
                                               float weight = 1.0f) {
    std::vector<std::pair<float, float>> words;
    float x = x0 + random_.Range(0.0f, height);
    const float drift = random_.Range(-0.04f, 0.04f), slant = random_.Range(0.1f, 0.35f);
    while (x < x1 - height * 1.5f) {
      const int letters = random_.Int(2, 7);
      std::vector<Point> word;
      const float start = x;
      for (int l = 0; l < letters && x < x1; ++l) {
        const auto& shape =
            kLetters[static_cast<std::size_t>(random_.Int(0, static_cast<int>(kLetters.size()) - 1))];
        const float w = height * random_.Range(0.55f, 0.85f);
        for (const Point& c : shape) {
          const float y = baseline + drift * (x - x0) - c.y * height * random_.Range(0.85f, 1.15f);
          word.push_back({x + c.x * w + (baseline - y) * slant, y});
        }
        x += w;
      }
      Draw(word, weight, height * 0.06f);
      words.push_back({start, x});
      x += height * random_.Range(0.6f, 1.1f);
    }
    return words;
  }
  // A hurried zigzag through a word: struck out.
  void StrikeOut(float x0, float x1, float baseline, float height) {
    std::vector<Point> zig;
    for (float x = x0; x < x1; x += height * 0.35f)
      zig.push_back({x, baseline - height * (zig.size() % 2 == 0 ? 0.1f : 0.9f)});
    Draw(zig, 1.3f, 0.01f);
  }

  // A stick pine: a trunk and drooping branches that shorten to the top.
  void Tree(float x, float base, float height) {
    Line({x, base}, {x + random_.Range(-0.03f, 0.03f), base - height}, 1.2f);
    const int levels = random_.Int(4, 7);
    for (int k = 0; k < levels; ++k) {
      const float f = (k + 1.0f) / (levels + 1.0f);
      const float y = base - height * (0.2f + 0.78f * f),
                  reach = height * 0.32f * (1.0f - f) + height * 0.05f;
      for (const float side : {-1.0f, 1.0f})
        Line({x, y}, {x + side * reach, y + reach * random_.Range(0.35f, 0.6f)}, 0.9f);
    }
  }

  // The figure: far too tall and thin, arms hanging below its knees, a blank
  // oval for a head; its dark suit scribbled in.
  void Figure(float x, float feet, float height) {
    const float head = height * 0.055f, neck = feet - height + head * 2.1f;
    const float shoulders = neck + height * 0.04f, hips = feet - height * 0.46f, half = height * 0.045f;
    Oval({x, feet - height + head}, head * 0.8f, head, 1.1f);
    Line({x, neck}, {x, shoulders}, 1.2f);
    std::vector<Point> suit;
    for (float y = shoulders; y < hips; y += height * 0.007f)
      suit.push_back({x + (suit.size() % 2 == 0 ? -half : half) * random_.Range(0.7f, 1.0f), y});
    Draw(suit, 1.6f, 0.004f);
    for (const float side : {-1.0f, 1.0f}) {
      const Point shoulder{x + side * half, shoulders};
      const Point elbow{x + side * height * 0.09f, shoulders + height * 0.28f};
      const Point hand{x + side * height * 0.11f, feet - height * 0.22f};
      Draw({shoulder, elbow, hand}, 1.0f);
      for (int f = -1; f <= 1; ++f)
        Line(hand, {hand.x + side * 0.01f + f * 0.02f, hand.y + height * 0.05f}, 0.7f);
      Draw({{x + side * half * 0.5f, hips},
            {x + side * height * 0.05f, feet - height * 0.22f},
            {x + side * height * 0.06f, feet}},
           1.1f);
    }
  }

  // A close-up of the blank face: a long oval, shaded on one side, nothing in it.
  void Face(Point centre, float size) {
    Oval(centre, size * 0.7f, size, 1.4f);
    for (float t = -0.8f; t < 0.8f; t += 0.09f) {
      const float y = centre.y + t * size, half = size * 0.7f * std::sqrt(1 - t * t);
      Line({centre.x + half * 0.35f, y + size * 0.05f}, {centre.x + half * 0.95f, y - size * 0.05f}, 0.7f);
    }
    Draw({{centre.x - size * 0.25f, centre.y + size * 0.95f},
          {centre.x - size * 0.35f, centre.y + size * 1.4f}});
    Draw({{centre.x + size * 0.25f, centre.y + size * 0.95f},
          {centre.x + size * 0.35f, centre.y + size * 1.4f}});
  }

  // Days counted in fives.
  void Tally(float x, float y, int count, float height) {
    for (int i = 0; i < count; ++i) {
      const float gx = x + (i / 5) * height * 1.3f + (i % 5) * height * 0.2f;
      if (i % 5 == 4) {
        Line({gx - height * 0.85f, y - height * 0.2f}, {gx + height * 0.05f, y - height * 0.8f});
      } else {
        Line({gx, y}, {gx + random_.Range(-0.02f, 0.02f), y - height});
      }
    }
  }

  // Round and round in the same place, pressing hard.
  void Spiral(Point centre, float radius) {
    std::vector<Point> turns;
    for (float a = 0; a < 5 * 2 * kPi; a += 0.35f) {
      const float r = radius * (0.15f + 0.85f * a / (10 * kPi)) * random_.Range(0.9f, 1.1f);
      turns.push_back({centre.x + r * std::cos(a) * 0.9f, centre.y + r * std::sin(a)});
    }
    Draw(turns, 1.2f, 0.01f);
  }

  TextureRandom& random() { return random_; }
  TextureCanvas& canvas() { return canvas_; }

 private:
  TextureCanvas& canvas_;
  TextureRandom& random_;
  float top_ = 0.0f, squash_ = 1.0f;
};

void PaintPaper(TextureCanvas& canvas, std::uint32_t seed) {
  const Rgb paper{0.95f, 0.93f, 0.86f}, stain{0.72f, 0.6f, 0.42f}, grime{0.42f, 0.38f, 0.32f};
  const float s = static_cast<float>(canvas.size());
  canvas.Fill([&](float u, float v) {
    const float fibre = TilingNoise(u, v, 96, 96, seed);
    const float blotch = TilingFbm(u, v, 3, 3, 4, seed + 1);
    const float edge = std::min(std::min(u, 1 - u) * kPageWidth, std::min(v, 1 - v) * kPageHeight);
    Rgb c{paper.r * (0.94f + 0.06f * fibre), paper.g * (0.94f + 0.06f * fibre),
          paper.b * (0.93f + 0.07f * fibre)};
    const float t = std::clamp((blotch - 0.58f) * 4.0f, 0.0f, 1.0f);
    c = Mix(c, stain, 0.45f * t);
    c = Mix(c, grime, 0.7f * std::clamp(1.0f - edge / 0.12f, 0.0f, 1.0f) * (0.5f + blotch));
    // A fold across the middle: a shaded and a lit side.
    const float fold = (v - 0.5f) * s;
    if (std::abs(fold) < 1.5f) c = Mix(c, fold < 0 ? grime : paper, 0.35f);
    return c;
  });
}

// What each page shows, drawn in the page's own strokes, and the ink the
// last of it is laid in.
struct Composition {
  void (*draw)(Hand& hand);
  Rgb ink = kInk;
};

// Writing over a row of trees with the figure among them.
void FigureAmongTrees(Hand& hand) {
  TextureRandom& random = hand.random();
  hand.Writing(0.3f, 2.7f, 0.55f, 0.14f);
  hand.Writing(0.3f, 2.2f, 0.95f, 0.14f);
  for (int i = 0; i < 5; ++i)
    hand.Tree(0.35f + i * 0.58f, 3.6f - random.Range(0.0f, 0.1f), random.Range(1.1f, 1.5f));
  hand.Figure(1.75f, 3.65f, 1.9f);
}

// The figure, tall as the page, a line at the top and notes at the foot.
void FigureTallAsThePage(Hand& hand) {
  hand.Writing(0.25f, 2.0f, 0.4f, 0.16f);
  hand.Figure(1.5f, 3.85f, 3.2f);
  hand.Writing(2.0f, 2.85f, 3.2f, 0.09f);
  hand.Writing(2.0f, 2.85f, 3.45f, 0.09f);
}

// A letter, one line struck out, the last written large.
void StruckOutLetter(Hand& hand) {
  for (int line = 0; line < 7; ++line) {
    const float baseline = 0.5f + line * 0.38f;
    const auto words = hand.Writing(0.25f, 2.75f, baseline, 0.13f);
    if (line == 3 && !words.empty())
      hand.StrikeOut(words.front().first, words.back().second, baseline, 0.13f);
  }
  hand.Writing(0.3f, 2.7f, 3.55f, 0.3f, 1.6f);
}

// The figure ringed and crossed out, under a warning: the ring, the cross
// and the words below added later, in the rust-red ink.
void FigureCrossedOut(Hand& hand) {
  hand.Writing(0.3f, 2.7f, 0.5f, 0.18f, 1.3f);
  hand.Figure(1.5f, 3.0f, 2.1f);
  hand.canvas().ApplyInk(kInk);
  hand.Oval({1.5f, 2.0f}, 0.95f, 1.25f, 1.6f);
  hand.Line({0.6f, 0.95f}, {2.4f, 3.1f}, 2.0f);
  hand.Line({2.4f, 0.95f}, {0.6f, 3.1f}, 2.0f);
  hand.Writing(0.4f, 2.6f, 3.6f, 0.16f);
}

// The same words over and over, larger each time.
void SameWordsOverAndOver(Hand& hand) {
  const std::uint64_t words = hand.random().Next();
  for (int line = 0; line < 6; ++line) {
    TextureRandom again(words);
    Hand same(hand.canvas(), again);
    same.StartBelow(hand.top());  // under the phrase, as the rest of the drawing
    const float height = 0.1f + line * 0.04f;
    same.Writing(0.25f, 2.3f + line * 0.08f, 0.5f + line * 0.6f, height, 1.0f + line * 0.15f);
  }
}

// The blank face close up, a line under it.
void BlankFace(Hand& hand) {
  hand.Face({1.5f, 1.5f}, 0.9f);
  hand.Writing(0.3f, 2.7f, 3.3f, 0.15f);
  hand.Writing(0.3f, 1.8f, 3.65f, 0.15f);
}

// A whole forest, the figure far back between the trunks.
void FigureFarBackInTheForest(Hand& hand) {
  TextureRandom& random = hand.random();
  for (int i = 0; i < 7; ++i) {
    const float depth = random.Range(0.0f, 1.0f);
    hand.Tree(0.3f + i * 0.4f + random.Range(-0.1f, 0.1f), 2.4f + depth * 1.3f, 0.6f + depth * 1.2f);
  }
  hand.Figure(random.Range(1.0f, 2.0f), 2.5f, 1.1f);
  hand.Spiral({0.55f, 0.6f}, 0.3f);
  hand.Writing(1.0f, 2.8f, 0.6f, 0.14f);
}

// The days counted, the figure watching from the side.
void DaysCounted(Hand& hand) {
  hand.Tally(0.3f, 0.6f, 17, 0.28f);
  hand.Tally(0.3f, 1.1f, 9, 0.28f);
  hand.Figure(2.35f, 3.7f, 2.3f);
  for (int line = 0; line < 4; ++line) hand.Writing(0.25f, 1.8f, 1.8f + line * 0.42f, 0.12f);
}

// By page number, from 1.
constexpr Composition kCompositions[] = {
    {FigureAmongTrees},     {FigureTallAsThePage}, {StruckOutLetter},          {FigureCrossedOut, kRedInk},
    {SameWordsOverAndOver}, {BlankFace},           {FigureFarBackInTheForest}, {DaysCounted},
};
constexpr int kPages = static_cast<int>(std::size(kCompositions));

// The phrase large across the top, pressed hard, in a pen of its own; the
// drawing is then made below it.
void LetterPhrase(Hand& hand, std::uint32_t seed, std::string_view phrase, const engine::TextGlyphs* glyphs) {
  if (phrase.empty()) return;
  TextureCanvas& canvas = hand.canvas();
  TextureRandom pen(seed + 1);
  const float across = canvas.size() / kPageWidth, down = canvas.size() / kPageHeight;
  const float bottom = Letter(glyphs, canvas, pen, phrase, 0.2f * across, 2.85f * across, 0.5f * down,
                              0.32f * down, down / across);
  if (bottom > 0.5f * down) hand.StartBelow(std::min(bottom / down + 0.05f, 2.2f));
}

// The page pictures: paper, scrawled lines of "writing" and drawings, one
// composition a page number (1 to 8); with a phrase, the phrase lettered
// across the top and the composition below it.
void PaintPage(TextureCanvas& canvas, int pageNumber, std::string_view phrase,
               const engine::TextGlyphs* glyphs) {
  const auto seed =
      static_cast<std::uint32_t>(HashName("page") + static_cast<std::uint64_t>(pageNumber) * 977u);
  PaintPaper(canvas, seed);
  TextureRandom random(seed);
  Hand hand(canvas, random);
  LetterPhrase(hand, seed, phrase, glyphs);
  const Composition& composition = kCompositions[(pageNumber - 1) % kPages];
  composition.draw(hand);
  canvas.ApplyInk(composition.ink);
}

void RegisterPages() {
  for (int page = 1; page <= kPages; ++page) {
    engine::CodeTexture texture("page" + std::to_string(page), [page](const engine::TextureRequest& request) {
      TextureCanvas canvas(request.size);
      PaintPage(canvas, page, request.phrase, request.glyphs);
      return canvas.ToImage();
    });
    texture.version = 2;
    texture.phraseKey = "Page" + std::to_string(page);
    engine::CodeTextures::Register(std::move(texture));
  }
}
ENGINE_REGISTER_TEXTURES(RegisterPages);

}  // namespace

}  // namespace game::pages
