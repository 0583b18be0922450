// The drawings. Pictures meant for planes in the room have transparent backgrounds where
// the object has no face, bold shapes and a dark outline so they read from a close-up on
// a phone; the answer pictures are the solved locks as the player sees them.
#include "art.hpp"

#include <cmath>
#include <cstdio>

#include "../common/colour_marks.hpp"
#include "platform/font.h"

using namespace gi;

namespace s1art {
namespace {

const Col kInk = Hex("1b2435");
const Col kPanel = Hex("26304a");
const Col kPanelLight = Hex("3a4766");
const Col kAmber = Hex("f0a536");
const Col kLamp = Hex("ffd84a");
const Col kCream = Hex("f4ecd6");
const Col kWhite = Hex("f6f8fb");
const Col kGrey = Hex("8b95a8");
const Col kRed = Hex("e2574c");
const Col kGreen = Hex("4cc27a");
const Col kBlue = Hex("3f7fd8");
const Col kCrust = Hex("e3a446");

constexpr float kPi = 3.14159265f;

void Part(Canvas& cv, const Shape& s, Col c, float line = 6) {
  cv.Fill(s, VGrad(s, c, 0.16f, -0.12f));
  if (line > 0) cv.Stroke(s, line, kInk);
}

// Text centred on its ink at c, drawn heavier than the font by dilating its coverage,
// with an outline of width ow around that.
void Label(Canvas& cv, lr::Font* font, const std::string& text, V c, float px, Col fill, float bold, float ow,
           Col outline = kInk) {
  if (!font) return;
  int bw = int(px * (text.size() + 1)) + 16, bh = int(px * 1.7f) + 16;
  TextCoverage t = CoverText(*font, text, 0, px, bw, bh);
  if (t.Empty()) return;
  std::vector<float> body = Dilate(t.m, bw, bh, bold);
  int ox = t.OffsetX(c), oy = t.OffsetY(c);
  if (ow > 0) cv.Mask(Dilate(body, bw, bh, ow), bw, bh, ox, oy, outline);
  cv.Mask(body, bw, bh, ox, oy, fill);
}

// A shooting star: a tapering tail from `from` to the star at `to`.
void ShootingStar(Canvas& cv, V from, V to, float r, Col star, Col tail, float line = 4) {
  V e = to - from;
  float l = Len(e);
  V n{-e.y / l, e.x / l};
  Shape t = Poly({from, to + n * (r * 0.55f), to - n * (r * 0.55f)});
  cv.Fill(t, Grad(from, Alpha(tail, 0.0f), to, tail));
  Shape s = Star(to, r, r * 0.45f, 5, -90 + std::atan2(e.y, e.x) * 180 / kPi + 90);
  cv.Fill(s, star);
  if (line > 0) cv.Stroke(s, line, kInk);
}

// ---------------------------------------------------------------- digits
void Digit(Canvas& cv, lr::Font* f, int d) {
  Label(cv, f, std::to_string(d), {64, 64}, 92, kWhite, 3.5f, 6);
}

// ---------------------------------------------------------------- switch box
Shape Bulb(V c, float r) {
  Shape glass = Circle(c, r);
  Shape base = Rect(c.x - r * 0.5f, c.y + r * 0.8f, c.x + r * 0.5f, c.y + r * 1.45f, r * 0.15f);
  return Union(glass, base);
}
void DrawBulb(Canvas& cv, V c, float r, bool lit) {
  if (lit) {
    for (int i = 0; i < 8; ++i) {
      float a = i * kPi / 4;
      V u{std::cos(a), std::sin(a)};
      if (u.y > 0.6f) continue;  // no rays through the base
      cv.Fill(Capsule(c + u * (r * 1.3f), c + u * (r * 1.75f), r * 0.12f), kLamp);
    }
    cv.Shadow(Circle(c, r * 1.1f), {0, 0}, r * 0.6f, Alpha(kLamp, 0.6f));
  }
  Shape b = Bulb(c, r);
  cv.Fill(b, lit ? VGrad(b, kLamp, 0.3f, -0.1f) : VGrad(b, Hex("3b4458"), 0.1f, -0.1f));
  cv.Fill(Rect(c.x - r * 0.5f, c.y + r * 0.8f, c.x + r * 0.5f, c.y + r * 1.45f, r * 0.15f), kGrey);
  cv.Stroke(b, 5, kInk);
}
Shape Bolt(V c, float s) {
  return Poly({c + V{0.15f, -1} * s, c + V{-0.45f, 0.1f} * s, c + V{-0.02f, 0.1f} * s, c + V{-0.2f, 1} * s,
               c + V{0.45f, -0.15f} * s, c + V{0.03f, -0.15f} * s});
}

void Btn01Sign(Canvas& cv, lr::Font*) {
  Shape p = Rect(8, 8, 504, 248, 26);
  Part(cv, p, kPanel, 8);
  cv.Stroke(Rect(22, 22, 490, 234, 18), 4, Hex("e8c35a"));
  cv.Fill(Bolt({58, 128}, 52), kAmber);
  cv.Stroke(Bolt({58, 128}, 52), 5, kInk);
  const bool lit[5] = {false, true, false, true, true};
  for (int i = 0; i < 5; ++i) DrawBulb(cv, {148 + i * 74.0f, 110}, 26, lit[i]);
  // A wire joining the five, so they read as one row of lamps.
  cv.Fill(Rect(120, 178, 460, 186, 4), Hex("5a6a88"));
  for (int i = 0; i < 5; ++i) cv.Fill(Rect(145 + i * 74.0f, 150, 151 + i * 74.0f, 182), Hex("5a6a88"));
}

// The top face of the switch box, seen from the table's north side (far edge at the top).
void Btn01Top(Canvas& cv, lr::Font* f) {
  Shape p = Rect(4, 4, 496, 296, 18);
  Part(cv, p, Hex("2c3446"), 6);
  cv.Stroke(Rect(16, 16, 484, 284, 12), 3, Hex("6f8096"));
  for (int i = 0; i < 5; ++i) {
    float x = 50 + i * 100.0f;
    cv.Fill(Rect(x - 24, 110, x + 24, 222, 10), Hex("1b2130"));
    Label(cv, f, "1", {x, 92}, 30, kWhite, 1.5f, 0);
    Label(cv, f, "0", {x, 250}, 30, kGrey, 1.5f, 0);
  }
}

// ---------------------------------------------------------------- pie
struct ToppingLook {
  const char* name;
  Col base;
};
const ToppingLook kTop[kToppings] = {
    {"earth", Hex("2a4f86")}, {"moon", Hex("646a86")}, {"sun", Hex("e3782e")}, {"star", Hex("d9605a")}, {"ring", Hex("57408e")}};

void Symbol(Canvas& cv, int t, V c, float s, float rotDeg) {
  switch (t) {
    case Earth: {
      Shape e = Circle(c, s);
      cv.Fill(e, VGrad(e, Hex("3d8fe6"), 0.2f, -0.15f));
      Shape land = Union({Ellipse(c + Rot(V{-0.35f, -0.3f}, rotDeg) * s, 0.38f * s, 0.26f * s),
                          Ellipse(c + Rot(V{0.3f, 0.25f}, rotDeg) * s, 0.32f * s, 0.42f * s),
                          Ellipse(c + Rot(V{0.45f, -0.5f}, rotDeg) * s, 0.16f * s, 0.12f * s)});
      cv.Fill(land, Hex("5cc46a"), &e);
      cv.Stroke(e, 5, kInk);
      break;
    }
    case Moon: {
      V off = Rot(V{0.42f, -0.28f}, rotDeg) * s;
      Shape m = Sub(Circle(c, s), Circle(c + off, s * 0.82f));
      cv.Fill(m, VGrad(m, Hex("f1ead2"), 0.1f, -0.1f));
      cv.Stroke(m, 5, kInk);
      break;
    }
    case Sun: {
      Shape rays = Star(c, s * 1.35f, s * 0.8f, 10, -90 + rotDeg);
      cv.Fill(rays, Hex("ffd23f"));
      cv.Stroke(rays, 4, kInk);
      Shape d = Circle(c, s * 0.78f);
      cv.Fill(d, VGrad(d, Hex("ffe16a"), 0.25f, -0.05f));
      cv.Stroke(d, 4, kInk);
      break;
    }
    case StarTop: {
      Shape st = Star(c, s * 1.15f, s * 0.5f, 5, -90 + rotDeg);
      cv.Fill(st, kCream);
      cv.Stroke(st, 5, kInk);
      for (int i = 0; i < 5; ++i) {
        V u = Rot(V{0, -1}, rotDeg + 36 + i * 72.0f);
        cv.Fill(Circle(c + u * (s * 1.35f), s * 0.12f), kCream);
      }
      break;
    }
    case Ring: {
      Shape pl = Circle(c, s * 0.72f);
      Shape band = Outline(Ellipse(c, s * 1.3f, s * 0.38f), s * 0.16f);
      Shape bandT = Turn(band, c, -20 + rotDeg);
      Shape frontT = Turn(Sub(band, Rect(c.x - 3 * s, c.y - 3 * s, c.x + 3 * s, c.y, 0)), c, -20 + rotDeg);
      cv.Fill(bandT, Hex("e8c35a"));
      cv.Fill(pl, VGrad(pl, Hex("b08be8"), 0.2f, -0.15f));
      cv.Stroke(pl, 4, kInk);
      cv.Fill(frontT, Hex("e8c35a"));
      cv.Stroke(frontT, 3, kInk);
      break;
    }
  }
}

// One slice: a 120-degree wedge of radius r from c toward dir (degrees clockwise from up),
// filling, crust along the arc, the topping's symbol (turned by symRot).
void Slice(Canvas& cv, V c, float r, float dir, int t, float symRot, bool shadow = false) {
  float a0 = -90 + dir - 58, a1 = -90 + dir + 58;
  Shape w = Sector(c, r, a0, a1);
  if (shadow) cv.Shadow(w, {4, 6}, 8, Hex("0a0f1a", 0.35f));
  cv.Fill(w, kCrust);
  Shape inner = Inter(w, Circle(c, r * 0.8f));
  cv.Fill(inner, VGrad(inner, kTop[t].base, 0.15f, -0.1f));
  for (int i = 0; i < 7; ++i) {
    float a = (a0 + 8 + (a1 - a0 - 16) * i / 6.0f) * kPi / 180;
    cv.Fill(Circle(c + V{std::cos(a), std::sin(a)} * (r * 0.9f), r * 0.025f), Hex("b27a2c"));
  }
  cv.Stroke(w, std::max(3.0f, r * 0.035f), kInk);
  float ad = (-90 + dir) * kPi / 180;
  Symbol(cv, t, c + V{std::cos(ad), std::sin(ad)} * (r * 0.5f), r * 0.19f, symRot);
}

// The texture on a slice's top: the wedge toward the picture's top edge. In the room the
// top edge lies toward the viewer, so the symbol is drawn turned half round.
void PieTexture(Canvas& cv, int t) { Slice(cv, {128, 128}, 124, 0, t, 180); }

void PieEmpty(Canvas& cv) {
  Shape w = Sector({128, 128}, 120, -90 - 58, -90 + 58);
  cv.Fill(w, Hex("ffffff", 0.18f));
  cv.Fill(Dashed(Outline(Circle({128, 128}, 116), 6), {128, 128}, 18), Hex("ffffff", 0.9f), &w);
  cv.Stroke(Capsule({128, 128}, {128 + 120 * std::cos(-148 * kPi / 180), 128 + 120 * std::sin(-148 * kPi / 180)}, 1), 5,
            Hex("ffffff", 0.8f));
  cv.Stroke(Capsule({128, 128}, {128 + 120 * std::cos(-32 * kPi / 180), 128 + 120 * std::sin(-32 * kPi / 180)}, 1), 5,
            Hex("ffffff", 0.8f));
}

// The plate as the Pie close-up shows it: slice 0 near (bottom), 1 upper left, 2 upper right,
// the plate's blue tab at the bottom.
void Plate(Canvas& cv, V c, float r, const int tops[3]) {
  cv.Shadow(Circle(c, r * 1.12f), {6, 10}, 12, Hex("0a0f1a", 0.35f));
  Shape tab = Rect(c.x - r * 0.16f, c.y + r * 1.02f, c.x + r * 0.16f, c.y + r * 1.22f, r * 0.05f);
  Part(cv, tab, kBlue, 4);
  Shape plate = Circle(c, r * 1.1f);
  cv.Fill(plate, VGrad(plate, Hex("e9edf2"), 0.1f, -0.12f));
  cv.Stroke(plate, 5, kInk);
  cv.Stroke(Circle(c, r * 1.02f), 3, Hex("b9c2cf"));
  const float dirs[3] = {180, 300, 60};
  for (int k = 0; k < 3; ++k)
    if (tops[k] >= 0) Slice(cv, c, r, dirs[k], tops[k], 0);
}

void PiePhoto(Canvas& cv, lr::Font*) {
  // A print in a frame: cream border, a table-top scene inside.
  Shape frame = Rect(6, 6, 506, 394, 10);
  Part(cv, frame, Hex("7a5a3c"), 6);
  cv.Fill(Rect(24, 24, 488, 376, 4), kCream);
  Shape pic = Rect(44, 44, 468, 356, 2);
  cv.Fill(pic, Grad({0, 44}, Hex("c9b79a"), {0, 356}, Hex("a89274")));
  const int tops[3] = {Moon, Earth, Sun};
  Plate(cv, {256, 196}, 118, tops);
  // Party sparkles in the corners.
  for (V p : {V{84, 84}, V{430, 92}, V{92, 318}, V{424, 320}}) cv.Fill(Star(p, 16, 5, 4, 0), Hex("fff3b0"));
  cv.Stroke(pic, 3, Hex("5a4630"));
}

// ---------------------------------------------------------------- star buttons
// Direction of a button's shooting star, as the tip's corner: ne, se, sw, nw.
V DirOf(const std::string& d) {
  if (d == "ne") return {1, -1};
  if (d == "se") return {1, 1};
  if (d == "sw") return {-1, 1};
  return {-1, -1};
}
void StarButton(Canvas& cv, const std::string& dir, bool lit) {
  Shape face = Rect(6, 6, 122, 122, 18);
  cv.Fill(face, VGrad(face, lit ? Hex("2d5aa0") : Hex("1f283c"), 0.15f, -0.15f));
  cv.Stroke(face, 6, kInk);
  cv.Stroke(Rect(16, 16, 112, 112, 12), 3, lit ? Hex("9fd8ff") : Hex("3d4a66"));
  V d = DirOf(dir);
  V c{64, 64};
  V tip = c + d * 30.0f, from = c - d * 34.0f;
  if (lit) cv.Shadow(Circle(tip, 22), {0, 0}, 14, Alpha(kLamp, 0.8f));
  ShootingStar(cv, from, tip, 20, lit ? kLamp : Hex("7d8aa6"), lit ? Hex("9fe6ff") : Hex("5a6a88"), 4);
}

void StarPanel(Canvas& cv, lr::Font*) {
  Shape p = Rect(4, 4, 456, 276, 18);
  Part(cv, p, Hex("2c3446"), 6);
  cv.Stroke(Rect(16, 16, 444, 264, 12), 3, Hex("6f8096"));
  // A window with a shooting star: the buttons belong to what the star window shows.
  Shape win = Rect(186, 26, 274, 98, 8);
  cv.Fill(win, Hex("0b1630"));
  cv.Stroke(win, 5, Hex("c9d3e3"));
  cv.Fill(Rect(228, 26, 232, 98), Hex("c9d3e3"));
  ShootingStar(cv, {196, 40}, {220, 70}, 9, kLamp, Hex("9fe6ff"), 0);
  ShootingStar(cv, {262, 44}, {242, 80}, 7, kLamp, Hex("9fe6ff"), 0);
}

// The plaque above the window table: the star window with shooting stars over four star
// buttons, one lit; the show at the window is what the buttons want.
void StarWatch(Canvas& cv, lr::Font*) {
  Shape p = Circle({128, 128}, 122);
  Part(cv, p, Hex("2c3446"), 7);
  cv.Stroke(Circle({128, 128}, 108), 4, Hex("e8c35a"));
  Shape win = Rect(70, 46, 186, 142, 8);
  cv.Fill(win, Hex("0b1630"));
  cv.Stroke(win, 6, Hex("c9d3e3"));
  cv.Fill(Rect(126, 46, 130, 142), Hex("c9d3e3"));
  ShootingStar(cv, {82, 60}, {112, 100}, 11, kLamp, Hex("9fe6ff"), 0);
  ShootingStar(cv, {176, 62}, {148, 110}, 9, kLamp, Hex("9fe6ff"), 0);
  // An arrow down to a row of four buttons.
  cv.Fill(Poly({{118, 152}, {138, 152}, {128, 166}}), Hex("9fe6ff"));
  for (int i = 0; i < 4; ++i) {
    Shape b = Rect(68 + i * 32.0f, 174, 92 + i * 32.0f, 198, 5);
    cv.Fill(b, i == 1 ? Hex("2d5aa0") : Hex("1f283c"));
    cv.Stroke(b, 3, i == 1 ? Hex("9fd8ff") : Hex("5a6a88"));
  }
}

// ---------------------------------------------------------------- card reader, lid
void ReaderFace(Canvas& cv, lr::Font*) {
  Shape p = Rect(4, 4, 196, 256, 16);
  Part(cv, p, Hex("2a3142"), 6);
  Shape slot = Rect(150, 24, 166, 236, 6);
  cv.Fill(slot, Hex("0d1018"));
  // A card going down the slot.
  Shape card = Turn(Rect(34, 70, 124, 128, 8), {79, 99}, 0);
  cv.Fill(card, VGrad(card, kBlue, 0.2f, -0.1f));
  cv.Stroke(card, 5, kInk);
  cv.Fill(Rect(44, 108, 114, 118, 3), Hex("2a4f86"));
  ShootingStar(cv, {118, 150}, {92, 200}, 0.1f, Hex("9fd8ff"), Hex("9fd8ff"), 0);
  cv.Fill(Poly({{80, 214}, {104, 214}, {92, 232}}), Hex("9fd8ff"));
}

void StarLid(Canvas& cv, lr::Font*) {
  Shape p = Rect(4, 4, 252, 252, 18);
  Part(cv, p, Hex("8c95a1"), 6);
  cv.Stroke(Rect(18, 18, 238, 238, 12), 3, Hex("c9d3e3"));
  Shape st = Star({128, 134}, 82, 36, 5, -90);
  cv.Fill(st, VGrad(st, Hex("e8c35a"), 0.25f, -0.1f));
  cv.Stroke(st, 6, kInk);
  for (int i = 0; i < 4; ++i) cv.Fill(Circle({30 + (i % 2) * 196.0f, 30 + (i / 2) * 196.0f}, 7), Hex("5a6478"));
}

// ---------------------------------------------------------------- box lock
void Pointer(Canvas& cv, V c, float r, float deg, Col col) {
  V u = Rot(V{0, -1}, deg), n{-u.y, u.x};
  V tip = c + u * (r * 0.8f), base = c + u * (r * 0.48f);
  Shape head = Poly({tip, base + n * (r * 0.22f), base - n * (r * 0.22f)});
  Shape p = Union(Union(Capsule(c, base, r * 0.09f), head), Circle(c, r * 0.16f));
  cv.Fill(p, col);
  cv.Stroke(p, 3, kInk);
}
void DialFace(Canvas& cv, V c, float r) {
  Shape d = Circle(c, r);
  cv.Fill(d, VGrad(d, Hex("2a3b5c"), 0.15f, -0.15f));
  cv.Stroke(d, std::max(3.0f, r * 0.06f), kInk);
  cv.Stroke(Circle(c, r * 0.86f), std::max(2.0f, r * 0.04f), Hex("9aa7be"));
  for (int i = 0; i < 4; ++i) {
    V u = Rot(V{0, -1}, i * 90.0f);
    cv.Fill(Capsule(c + u * (r * 0.66f), c + u * (r * 0.8f), r * 0.06f), i == 0 ? kAmber : kWhite);
  }
}
void BoxDial(Canvas& cv, lr::Font*) { DialFace(cv, {64, 64}, 60); }
// The empty slot in the cabinet: a dashed orange outline of the box that fits there, with a
// faint dial in it, so the gap reads as a place to fill rather than a missing dial.
void BoxSlot(Canvas& cv, lr::Font*) {
  cv.Fill(Rect(0, 0, 128, 128, 6), Hex("141a26"));
  cv.Fill(Dashed(Outline(Rect(10, 10, 118, 118, 8), 4), {64, 64}, 16), Hex("e9a23b"));
  cv.Stroke(Circle({64, 64}, 30), 4, Hex("e9a23b", 0.45f));
  cv.Fill(Capsule({64, 64}, {64, 42}, 3), Hex("e9a23b", 0.45f));
}

// The label under the box: the cabinet's six dials with their pointers, and the box
// itself going into the third one.
void BoxClue(Canvas& cv, lr::Font*) {
  Shape paper = Rect(6, 6, 506, 334, 8);
  cv.Fill(paper, VGrad(paper, Hex("efe6cf"), 0.05f, -0.08f));
  cv.Stroke(paper, 5, Hex("8a7a5a"));
  Shape cab = Rect(40, 40, 360, 300, 14);
  cv.Fill(cab, Hex("d9cdb1"));
  cv.Stroke(cab, 6, kInk);
  const int ans[6] = {3, 0, 2, 1, 0, 2};
  for (int i = 0; i < 6; ++i) {
    V c{100 + (i % 3) * 100.0f, 110 + (i / 3) * 120.0f};
    Shape ring = Circle(c, 38);
    cv.Fill(ring, kWhite);
    cv.Stroke(ring, 5, kInk);
    Pointer(cv, c, 38, ans[i] * 90.0f, kRed);
  }
  // The box, and a dashed path from it to dial 3.
  Shape box = Rect(400, 170, 480, 250, 6);
  Part(cv, box, Hex("e9a23b"), 5);
  DialFace(cv, {440, 210}, 26);
  for (int i = 0; i < 5; ++i) {
    float t = (i + 0.5f) / 5.0f;
    V a{430, 160}, b{336, 90};
    V p = a + (b - a) * t;
    cv.Fill(Circle(p, 5), kInk);
  }
  cv.Fill(Poly({{330, 84}, {350, 88}, {338, 104}}), kInk);
}

// ---------------------------------------------------------------- answer pictures
void Background(Canvas& cv) {
  Shape bg = Rect(0, 0, 512, 512, 0);
  cv.Fill(bg, Grad({0, 0}, Hex("dfe6ee"), {0, 512}, Hex("b9c5d3")));
}

void AnswerBtn01(Canvas& cv, lr::Font* f) {
  Background(cv);
  // The switch box from above, its drawer out with the card piece.
  Shape drawer = Rect(136, 330, 376, 430, 8);
  Part(cv, drawer, Hex("6f8096"), 6);
  cv.Fill(Rect(152, 340, 360, 420, 4), Hex("2c3446"));
  Shape card = Rect(196, 352, 316, 410, 8);
  cv.Fill(card, VGrad(card, kBlue, 0.2f, -0.1f));
  cv.Stroke(card, 4, kInk);
  Shape box = Rect(36, 96, 476, 340, 18);
  Part(cv, box, Hex("2c3446"), 8);
  const int on[5] = {0, 1, 0, 1, 1};
  for (int i = 0; i < 5; ++i) {
    float x = 80 + i * 88.0f;
    DrawBulb(cv, {x, 70}, 20, on[i]);
    cv.Fill(Rect(x - 26, 150, x + 26, 290, 12), Hex("1b2130"));
    Shape lever = on[i] ? Rect(x - 18, 158, x + 18, 222, 9) : Rect(x - 18, 218, x + 18, 282, 9);
    Part(cv, lever, on[i] ? kAmber : Hex("7d8aa6"), 5);
    Label(cv, f, on[i] ? "1" : "0", {x, 316}, 34, on[i] ? kAmber : kWhite, 2, 3);
  }
}

void AnswerPie(Canvas& cv, lr::Font*) {
  Background(cv);
  const int tops[3] = {Moon, Earth, Sun};
  Plate(cv, {256, 236}, 150, tops);
  // The tray beyond the plate stands open with card piece 1.
  Shape tray = Rect(176, 22, 336, 70, 8);
  Part(cv, tray, Hex("8c95a1"), 5);
  Shape card = Rect(206, 30, 306, 62, 6);
  cv.Fill(card, VGrad(card, kBlue, 0.2f, -0.1f));
  cv.Stroke(card, 4, kInk);
}

void ShelfButton(Canvas& cv, lr::Font* f, V c, Col rim, int digit) {
  Shape outer = Rect(c.x - 62, c.y - 62, c.x + 62, c.y + 62, 16);
  Part(cv, outer, rim, 6);
  Shape face = Rect(c.x - 46, c.y - 46, c.x + 46, c.y + 46, 10);
  cv.Fill(face, VGrad(face, Hex("26304a"), 0.1f, -0.1f));
  Label(cv, f, std::to_string(digit), c, 64, kWhite, 3, 4);
}

void AnswerShelf(Canvas& cv, lr::Font* f) {
  Background(cv);
  Shape panel = Rect(26, 136, 486, 396, 20);
  Part(cv, panel, Hex("2c3446"), 8);
  Shape lamp = Circle({256, 178}, 16);
  cv.Shadow(lamp, {0, 0}, 12, Alpha(kGreen, 0.7f));
  cv.Fill(lamp, kGreen);
  cv.Stroke(lamp, 4, kInk);
  ShelfButton(cv, f, {116, 290}, kRed, 2);
  ShelfButton(cv, f, {256, 290}, kGreen, 3);
  ShelfButton(cv, f, {396, 290}, kBlue, 1);
}

// The box lock solved: pointers left, up, down / right, up, down, the box in the third
// place, the drawer above open on block 3.
void AnswerBox(Canvas& cv, lr::Font* f) {
  Background(cv);
  Shape cab = Rect(56, 120, 456, 470, 16);
  Part(cv, cab, Hex("7d8796"), 8);
  Shape drawer = Rect(96, 40, 416, 128, 10);
  Part(cv, drawer, Hex("6f8096"), 6);
  cv.Fill(Rect(112, 52, 400, 116, 6), Hex("1b2130"));
  Shape block = Rect(220, 56, 292, 112, 6);
  Part(cv, block, Hex("d9605a"), 5);
  Label(cv, f, "3", {256, 84}, 40, kWhite, 2, 3);
  const int ans[6] = {3, 0, 2, 1, 0, 2};
  for (int i = 0; i < 6; ++i) {
    V c{146 + (i % 3) * 110.0f, 220 + (i / 3) * 140.0f};
    if (i == 2) {
      Shape box = Rect(c.x - 50, c.y - 50, c.x + 50, c.y + 50, 8);
      Part(cv, box, Hex("e9a23b"), 5);
    }
    DialFace(cv, c, 40);
    Pointer(cv, c, 40, ans[i] * 90.0f, kRed);
  }
}

std::vector<Art> Build() {
  std::vector<Art> v;
  for (int d = 0; d <= 9; ++d)
    v.push_back({"sector1_art/digit_" + std::to_string(d), 128, 128, [d](Canvas& cv, lr::Font* f) { Digit(cv, f, d); }});
  v.push_back({"sector1_art/btn01_sign", 512, 256, Btn01Sign});
  v.push_back({"sector1_art/btn01_top", 500, 300, Btn01Top});
  for (int t = 0; t < kToppings; ++t)
    v.push_back({std::string("sector1_art/pie_") + kTop[t].name, 256, 256, [t](Canvas& cv, lr::Font*) { PieTexture(cv, t); }});
  v.push_back({"sector1_art/pie_empty", 256, 256, [](Canvas& cv, lr::Font*) { PieEmpty(cv); }});
  v.push_back({"sector1_art/pie_photo", 512, 400, PiePhoto});
  for (const char* d : {"ne", "se", "sw", "nw"})
    for (bool lit : {false, true})
      v.push_back({std::string("sector1_art/star_") + d + (lit ? "_on" : "_off"), 128, 128,
                   [d = std::string(d), lit](Canvas& cv, lr::Font*) { StarButton(cv, d, lit); }});
  v.push_back({"sector1_art/star_panel", 460, 280, StarPanel});
  v.push_back({"sector1_art/star_watch", 256, 256, StarWatch});
  v.push_back({"sector1_art/reader_face", 200, 260, ReaderFace});
  v.push_back({"sector1_art/star_lid", 256, 256, StarLid});
  v.push_back({"sector1_art/box_dial", 128, 128, BoxDial});
  v.push_back({"sector1_art/box_slot", 128, 128, BoxSlot});
  v.push_back({"sector1_art/box_clue", 512, 340, BoxClue});
  // The shelf buttons' tags and the cargo cubes that are their clue: a colour and its mark.
  const Col hues[3] = {kRed, kGreen, kBlue};
  for (int h = 0; h < 3; ++h)
    v.push_back({"sector1_art/colour_mark_" + std::to_string(h), 64, 64,
                 [h, c = hues[h]](Canvas& cv, lr::Font*) { ColourMarkFace(cv, c, h); }});
  v.push_back({"04_Hint/ImgAnswer/6", 512, 512, AnswerBtn01});
  v.push_back({"04_Hint/ImgAnswer/8", 512, 512, AnswerPie});
  v.push_back({"04_Hint/ImgAnswer/9", 512, 512, AnswerShelf});
  v.push_back({"04_Hint/ImgAnswer/14", 512, 512, AnswerBox});
  return v;
}

}  // namespace

const std::vector<Art>& Pictures() {
  static const std::vector<Art> v = Build();
  return v;
}

const char* ToppingName(int t) { return t >= 0 && t < kToppings ? kTop[t].name : "?"; }

int SliceTopping(int slice, int state) {
  static const int offset[3] = {1, 0, 2};
  if (slice < 0 || slice > 2 || state < 0) return -1;
  return (state + offset[slice]) % kToppings;
}

}  // namespace s1art
