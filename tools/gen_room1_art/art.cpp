// Pictures of room 1: keypad digits and keys, the L/R keys, the route on the PC, the clue
// cards in the cabinets, the meter faces and the clue gauge, the book spines and cover, the
// colour keys' caps and lamps with their marks.
#include "art.hpp"

#include <cmath>

#include "../common/colour_marks.hpp"
#include "../common/lock_sign.hpp"
#include "platform/font.h"

namespace r1 {

using namespace gi;

namespace {

constexpr float kPi = 3.14159265f;

const Col kInk = Hex("#232830");
const Col kCream = Hex("#f3ead2");
const Col kMeter[3] = {Hex("#d84c40"), Hex("#46b45a"), Hex("#3f7fd8")};
// The colour keys' colours by hue (red, green, blue, yellow), as the scene paints them.
const Col kHueFace[4] = {Hex("#d84c40"), Hex("#46b45a"), Hex("#3f7fd8"), Hex("#e8c040")};

// A round badge of a hue with its mark: on the meters' faces and at the gauge's needle tips.
void HueBadge(Canvas& cv, int hue, V c, float r) {
  cv.Fill(Circle(c, r + 2), kInk);
  cv.Fill(Circle(c, r), kHueFace[hue]);
  DrawColourMark(cv, hue, c, r * 0.78f);
}

// Text centred on its ink at c, in a font face (0 JP, 1 KR, 2 SC); smaller where its ink
// would be wider than maxW (0: any width).
void Text(Canvas& cv, lr::Font& font, const std::string& text, V c, float px, Col fill, int face = 0, float maxW = 0) {
  int bw = int(px * (text.size() + 2)), bh = int(px * 1.8f);
  TextCoverage t = CoverText(font, text, face, px, bw, bh);
  if (t.Empty()) return;
  if (maxW > 0 && t.x1 - t.x0 + 1 > maxW) {
    px *= maxW / float(t.x1 - t.x0 + 1);
    t = CoverText(font, text, face, px, bw, bh);
    if (t.Empty()) return;
  }
  int ox = t.OffsetX(c), oy = t.OffsetY(c);
  // A heavier stroke: the coverage drawn twice, shifted by a pixel.
  cv.Mask(t.m, bw, bh, ox, oy, fill);
  cv.Mask(t.m, bw, bh, ox + 1, oy, fill);
}

void Background(Canvas& cv, Col c) { cv.Fill(Rect(0, 0, float(cv.w()), float(cv.h())), c); }

// The four keypad symbols: 0 triangle, 1 diamond, 2 square, 3 star, centred at c, size s.
Shape Symbol(int i, V c, float s) {
  switch (i) {
    case 0: return Poly({{c.x, c.y - s}, {c.x + s * 1.05f, c.y + s * 0.8f}, {c.x - s * 1.05f, c.y + s * 0.8f}});
    case 1: return Poly({{c.x, c.y - s * 1.1f}, {c.x + s * 0.85f, c.y}, {c.x, c.y + s * 1.1f}, {c.x - s * 0.85f, c.y}});
    case 2: return RRect(c, s * 0.82f, s * 0.82f, s * 0.12f);
    default: return Star(c, s * 1.05f, s * 0.45f);
  }
}

// Pips of a count in rows of up to four, centred at c.
void Pips(Canvas& cv, int n, V c, float r, float gap, Col col) {
  int rows = (n + 3) / 4;
  for (int row = 0; row < rows; ++row) {
    int inRow = std::min(4, n - row * 4);
    float y = c.y + (row - (rows - 1) / 2.0f) * gap;
    for (int k = 0; k < inRow; ++k) {
      float x = c.x + (k - (inRow - 1) / 2.0f) * gap;
      cv.Fill(Circle({x, y}, r), col);
      cv.Fill(Circle({x - r * 0.3f, y - r * 0.3f}, r * 0.35f), Alpha(Hex("#ffffff"), 0.35f));
    }
  }
}

void Digit(Canvas& cv, lr::Font& font, int d) {
  Background(cv, Hex("#0b1713"));
  cv.Fill(RRect({48, 72}, 42, 66, 8), Hex("#10251d"));
  Text(cv, font, std::to_string(d), {48, 74}, 104, Hex("#ffcf5a"));
}

// A tall key cap (2:3), so that a finger has room and a lit key reads across the close-up.
void Key(Canvas& cv, int sym, bool lit) {
  Background(cv, lit ? Hex("#c48a1c") : Hex("#8c8578"));
  Shape cap = RRect({64, 96}, 58, 90, 14);
  cv.Fill(cap, VGrad(cap, lit ? Hex("#ffd45c") : Hex("#ece6d8"), 0.15f, -0.1f));
  cv.Stroke(cap, 3, lit ? Hex("#fff1b8") : Hex("#faf7ef"));
  cv.Fill(Symbol(sym, {64, 98}, 32), lit ? Hex("#3a2a08") : kInk);
}

void LRKey(Canvas& cv, bool right) {
  Background(cv, Hex("#9a5a33"));
  Shape cap = RRect({64, 64}, 58, 58, 16);
  cv.Fill(cap, VGrad(cap, Hex("#e88a4f"), 0.2f, -0.12f));
  cv.Stroke(cap, 3, Hex("#f6b48a"));
  float s = right ? 1.0f : -1.0f;
  Shape arrow = Poly({{64 + 30 * s, 64}, {64 - 18 * s, 30}, {64 - 18 * s, 98}});
  cv.Shadow(arrow, {2, 3}, 3, Alpha(Hex("#5a2c10"), 0.5f));
  cv.Fill(arrow, Hex("#fff8ee"));
}

// A small six-wheeled rover seen from the side, nose to the right.
void Rover(Canvas& cv, V c, float s, Col body, Col dark) {
  cv.Fill(RRect({c.x, c.y - 0.1f * s}, 0.62f * s, 0.24f * s, 0.1f * s), body);
  cv.Fill(RRect({c.x - 0.18f * s, c.y - 0.42f * s}, 0.22f * s, 0.14f * s, 0.05f * s), body);
  cv.Fill(Capsule({c.x + 0.3f * s, c.y - 0.3f * s}, {c.x + 0.44f * s, c.y - 0.68f * s}, 0.04f * s), body);
  cv.Fill(Circle({c.x + 0.44f * s, c.y - 0.7f * s}, 0.09f * s), body);
  for (int k = -1; k <= 1; ++k) {
    cv.Fill(Circle({c.x + k * 0.42f * s, c.y + 0.22f * s}, 0.17f * s), dark);
    cv.Fill(Circle({c.x + k * 0.42f * s, c.y + 0.22f * s}, 0.07f * s), body);
  }
}

void RoverIcon(Canvas& cv) {
  Background(cv, Hex("#3c3732"));
  cv.Fill(RRect({64, 64}, 56, 56, 10), Hex("#4a443e"));
  Rover(cv, {62, 70}, 58, Hex("#f4e3b0"), Hex("#22201d"));
}

// The route on PC 1: a rover starts heading up the screen and turns left, right, left,
// left, right on its way to the star.
void PcRoute(Canvas& cv) {
  Background(cv, Hex("#14304a"));
  for (int x = 24; x < 512; x += 32) cv.Fill(Rect(float(x), 0, float(x) + 1.5f, 384), Hex("#1d4361"));
  for (int y = 16; y < 384; y += 32) cv.Fill(Rect(0, float(y), 512, float(y) + 1.5f), Hex("#1d4361"));
  cv.Fill(Rect(0, 0, 512, 56), Hex("#0e2438"));
  Rover(cv, {46, 34}, 30, Hex("#f4e3b0"), Hex("#0e2438"));
  cv.Fill(Poly({{92, 24}, {112, 34}, {92, 44}}), Hex("#7fb2d9"));
  cv.Fill(Star({136, 34}, 14, 6), Hex("#f0c040"));
  // Grid units → pixels (y up in grid units).
  // Large and bold: it is read from the desk's close-up, a hand's width on the screen.
  auto P = [](float gx, float gy) { return V{96 + (gx - 3) * 64, 346 - gy * 64}; };
  const float pts[][2] = {{8, 0}, {8, 2}, {6, 2}, {6, 4}, {4.5f, 4}, {4.5f, 2.5f}, {3, 2.5f}};
  std::vector<Shape> legs;
  for (size_t i = 0; i + 1 < std::size(pts); ++i)
    legs.push_back(Capsule(P(pts[i][0], pts[i][1]), P(pts[i + 1][0], pts[i + 1][1]), 11));
  Shape route = Union(legs);
  cv.Shadow(route, {0, 0}, 6, Alpha(Hex("#9fd3ff"), 0.5f));
  cv.Fill(route, Hex("#f4e3b0"));
  // Start: a ring and the heading arrow; end: the star.
  V s = P(8, 0);
  cv.Fill(Circle(s, 19), Hex("#14304a"));
  cv.Stroke(Circle(s, 19), 7, Hex("#7fe0a0"));
  cv.Fill(Poly({{s.x, s.y - 50}, {s.x + 16, s.y - 27}, {s.x - 16, s.y - 27}}), Hex("#7fe0a0"));
  V e = P(3, 2.5f);
  cv.Fill(Circle(e, 26), Hex("#14304a"));
  cv.Fill(Star(e, 28, 11), Hex("#f0c040"));
}

// A backlit card (drawn unlit in the scene): it reads in the dark compartment without any
// help, bright symbols and large amber pips on a dark face.
void ClueCard(Canvas& cv, int symA, int nA, int symB, int nB) {
  Background(cv, Hex("#3a4352"));
  Shape card = RRect({192, 128}, 186, 122, 14);
  cv.Fill(card, VGrad(card, Hex("#1c2430"), 0.08f, -0.08f));
  cv.Stroke(card, 5, Hex("#8fa3bd"));
  const int syms[2] = {symA, symB}, counts[2] = {nA, nB};
  for (int row = 0; row < 2; ++row) {
    float y = 66 + row * 124;
    cv.Fill(Symbol(syms[row], {58, y}, 40), Hex("#fff6dc"));
    cv.Fill(Rect(104, y - 3, 122, y + 3), Hex("#8fa3bd"));
    Pips(cv, counts[row], {250, y}, 19, 46, Hex("#ffc23a"));
  }
  cv.Fill(Rect(24, 126, 360, 130), Hex("#8fa3bd"));
}

// A meter face: a half dial with seven ticks around the needle's pivot (128, 176).
constexpr V kPivot{128, 176};
float TickAngle(int k) { return -90.0f + 30.0f * float(k); }  // degrees from straight up, clockwise
V Polar(float r, float deg) {
  float a = deg * kPi / 180.0f;
  return {kPivot.x + r * std::sin(a), kPivot.y - r * std::cos(a)};
}

void DialBase(Canvas& cv, Col band, Col plate) {
  Background(cv, plate);
  Shape disc = Inter(Circle(kPivot, 112), Rect(0, 0, 256, kPivot.y + 30));
  cv.Fill(disc, Hex("#f6f1e4"));
  Shape arc = Inter(Outline(Circle(kPivot, 104), 12), Rect(0, 0, 256, kPivot.y + 6));
  cv.Fill(arc, band);
  cv.Stroke(disc, 3, Hex("#3a352f"));
  for (int k = 0; k < 7; ++k) cv.Fill(Capsule(Polar(76, TickAngle(k)), Polar(92, TickAngle(k)), 3.2f), kInk);
}

void MeterFace(Canvas& cv, int i) {
  DialBase(cv, kMeter[i], Hex("#5d554c"));
  // The pivot cap is a 3D part; its socket only.
  cv.Fill(Circle(kPivot, 12), Hex("#8a8377"));
  // The meter's colour again as a mark under the dial, the same as its needle's on the gauge.
  HueBadge(cv, i, {128, 228}, 22);
}

void ClueGauge(Canvas& cv) {
  DialBase(cv, Hex("#8f887c"), Hex("#4e4740"));
  const float lens[3] = {92, 80, 68};
  for (int i = 0; i < 3; ++i) {
    float a = TickAngle(kGauge[i]);
    V tip = Polar(lens[i], a);
    cv.Shadow(Capsule(kPivot, tip, 4.5f), {2, 3}, 3, Alpha(Hex("#000000"), 0.25f));
    cv.Fill(Capsule(kPivot, tip, 4.5f), kMeter[i]);
    HueBadge(cv, i, Polar(lens[i] + 4, a), 12);
  }
  cv.Fill(Circle(kPivot, 13), Hex("#3a352f"));
  cv.Fill(Circle(kPivot, 6), Hex("#c9c1b2"));
}

// The picture across the four spines: a ringed planet on a starry purple, whose tilted
// ring runs over every spine, so the strips only join one way.
void PlanetPicture(Canvas& cv, float w, float h, float ox) {
  Shape bg = Rect(ox, 0, ox + w, h);
  cv.Fill(bg, Grad({0, 0}, Hex("#5b4fb8"), {0, h}, Hex("#2c2567")));
  const float stars[][3] = {{40, 60, 5}, {130, 300, 4}, {250, 40, 6}, {470, 380, 5},
                            {600, 90, 6}, {660, 250, 4}, {560, 410, 5}, {90, 400, 4}};
  for (auto& s : stars) cv.Fill(Star({ox + s[0] * w / 704, s[1] * h / 448}, s[2] * 1.6f, s[2] * 0.6f), Hex("#f4f0ff"));
  V c{ox + w / 2, h / 2};
  Shape ring = Turn(Outline(Ellipse(c, w * 0.46f, h * 0.15f), 11), c, -16);
  Shape planet = Circle(c, h * 0.27f);
  Shape back = Inter(ring, Rect(ox, 0, ox + w, c.y));
  Shape front = Sub(Inter(ring, Rect(ox, c.y, ox + w, h)), Circle(c, 0));
  cv.Fill(back, Hex("#f0b33c"));
  cv.Fill(planet, Grad({c.x, c.y - h * 0.27f}, Hex("#ee8a76"), {c.x, c.y + h * 0.27f}, Hex("#b2473a")));
  cv.Fill(Inter(Outline(Circle(c, h * 0.18f), 5), planet), Alpha(Hex("#ffffff"), 0.18f));
  cv.Fill(Sub(ring, Rect(ox, 0, ox + w, c.y)), Hex("#f6c35a"));
  (void)front;
}

void Spine(Canvas& cv, lr::Font& font, int book) {
  int strip = 0;
  for (int i = 0; i < 4; ++i)
    if (kBookOrder[i] == book) strip = i;
  // Draw the whole picture shifted so that this spine's strip lands on the canvas.
  const float W = 704, H = 448;
  PlanetPicture(cv, W, H, -strip * 176.0f);
  cv.Fill(Rect(0, 18, 176, 26), Hex("#f0b33c"));
  cv.Fill(Rect(0, H - 26, 176, H - 18), Hex("#f0b33c"));
  Shape label = RRect({88, 396}, 32, 24, 6);
  cv.Fill(label, Hex("#f6f1e4"));
  Text(cv, font, std::to_string(book), {88, 397}, 34, kInk);
}

void BookCover(Canvas& cv, lr::Font& font) {
  Shape cover = Rect(0, 0, 256, 352);
  cv.Fill(cover, Grad({0, 0}, Hex("#6f63c9"), {0, 352}, Hex("#3f3597")));
  cv.Fill(Rect(0, 0, 26, 352), Hex("#3a3088"));
  for (auto s : {V{70, 60}, V{210, 80}, V{60, 250}, V{215, 240}}) cv.Fill(Star(s, 10, 4), Hex("#f4f0ff"));
  V c{140, 160};
  Shape ring = Turn(Outline(Ellipse(c, 100, 24), 7), c, -16);
  cv.Fill(Inter(ring, Rect(0, 0, 256, c.y)), Hex("#f0b33c"));
  cv.Fill(Circle(c, 52), Grad({c.x, c.y - 52}, Hex("#ee8a76"), {c.x, c.y + 52}, Hex("#b2473a")));
  cv.Fill(Sub(ring, Rect(0, 0, 256, c.y)), Hex("#f6c35a"));
  Shape label = RRect({140, 292}, 30, 26, 6);
  cv.Fill(label, Hex("#f6f1e4"));
  cv.Stroke(label, 3, kInk);
  Text(cv, font, "2", {140, 293}, 36, kInk);
}

void Lock(Canvas& cv) {
  Background(cv, Hex("#8a6a2a"));
  Shape plate = RRect({64, 64}, 56, 56, 12);
  cv.Fill(plate, VGrad(plate, Hex("#d9b25c"), 0.2f, -0.15f));
  cv.Stroke(plate, 3, Hex("#f0d590"));
  cv.Fill(Circle({64, 54}, 15), Hex("#2b2418"));
  cv.Fill(Poly({{56, 58}, {72, 58}, {77, 92}, {51, 92}}), Hex("#2b2418"));
}

// A lock's sign while its answer is in before it has power, in one language.
void NoPowerSign(Canvas& cv, lr::Font& font, const roomlang::Lang& lang) {
  Shape s = RRect({256, 64}, 250, 58, 12);
  cv.Fill(s, Hex("#141a22"));
  cv.Stroke(s, 6, Hex("#e0483a"));
  Text(cv, font, locksign::kNoPowerWords.In(lang), {256, 64}, 52, Hex("#ff6a55"), lang.face, 420);
}

}  // namespace

std::vector<Picture> Pictures() {
  std::vector<Picture> out;
  for (int d = 0; d <= 9; ++d) out.push_back({"digit_" + std::to_string(d), 96, 144, [d](Canvas& c, lr::Font& f) { Digit(c, f, d); }});
  for (int s = 0; s < 4; ++s) {
    out.push_back({"key_" + std::to_string(s), 128, 192, [s](Canvas& c, lr::Font&) { Key(c, s, false); }});
    out.push_back({"key_" + std::to_string(s) + "_lit", 128, 192, [s](Canvas& c, lr::Font&) { Key(c, s, true); }});
  }
  out.push_back({"lr_left", 128, 128, [](Canvas& c, lr::Font&) { LRKey(c, false); }});
  out.push_back({"lr_right", 128, 128, [](Canvas& c, lr::Font&) { LRKey(c, true); }});
  out.push_back({"rover", 128, 128, [](Canvas& c, lr::Font&) { RoverIcon(c); }});
  out.push_back({"pc_route", 512, 384, [](Canvas& c, lr::Font&) { PcRoute(c); }});
  // Keypad symbols 0 triangle, 1 diamond, 2 square, 3 star: the L/R cabinet holds the
  // triangle and the star, the colour cabinet the diamond and the square.
  out.push_back({"clue_keypad_a", 384, 256, [](Canvas& c, lr::Font&) { ClueCard(c, 0, kKeypad[0], 3, kKeypad[3]); }});
  out.push_back({"clue_keypad_b", 384, 256, [](Canvas& c, lr::Font&) { ClueCard(c, 1, kKeypad[1], 2, kKeypad[2]); }});
  for (int i = 0; i < 3; ++i)
    out.push_back({"meter_face_" + std::to_string(i), 256, 256, [i](Canvas& c, lr::Font&) { MeterFace(c, i); }});
  for (const roomlang::Lang& l : roomlang::kLangs)
    out.push_back({std::string("no_power") + l.suffix, 512, 128, [l](Canvas& c, lr::Font& f) { NoPowerSign(c, f, l); }});
  out.push_back({"gauge_clue", 256, 256, [](Canvas& c, lr::Font&) { ClueGauge(c); }});
  for (int b = 1; b <= 4; ++b)
    out.push_back({"spine_" + std::to_string(b), 176, 448, [b](Canvas& c, lr::Font& f) { Spine(c, f, b); }});
  out.push_back({"book2_cover", 256, 352, [](Canvas& c, lr::Font& f) { BookCover(c, f); }});
  out.push_back({"lock", 128, 128, [](Canvas& c, lr::Font&) { Lock(c); }});
  // The colour keys' caps and the shelf lamps that are their clue: a colour and its mark.
  for (int h = 0; h < 4; ++h)
    out.push_back({"colour_mark_" + std::to_string(h), 64, 64, [h](Canvas& c, lr::Font&) { ColourMarkFace(c, kHueFace[h], h); }});
  return out;
}

}  // namespace r1
