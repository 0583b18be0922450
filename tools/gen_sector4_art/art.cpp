// The drawings: bold, outlined and high in contrast, so that they read from a close-up on the
// narrowest phone.
#include "art.hpp"

#include <cmath>

#include "../common/room_lang.hpp"
#include "platform/font.h"

using namespace gi;

namespace s4art {

namespace {

const Col kInk = Hex("1c1a2b");
const Col kPanel = Hex("463f59");
const Col kPlate = Hex("f3f1f8");
const Col kBlock = Hex("e6c35c");
const Col kViolet = Hex("7b5dc7");
const Col kGrey = Hex("b9b4c9");
const Col kWhite = Hex("fbfaff");

void Part(Canvas& cv, const Shape& s, Col c, float line = 6) {
  cv.Fill(s, VGrad(s, c, 0.16f, -0.12f));
  if (line > 0) cv.Stroke(s, line, kInk);
}
void Label(Canvas& cv, lr::Font* f, const std::string& t, V c, float px, Col fill, float bold = 2, float ow = 0,
           int face = 0, float maxW = 0) {
  TextLabel(cv, f, t, c, px, fill, bold, ow, kInk, face, maxW);
}

constexpr roomlang::Words kNoSignalWords{"信号なし", "无信号", "신호 없음", "NO SIGNAL"};
constexpr roomlang::Words kTabletWords{"タブレット", "平板", "태블릿", "TABLET"};
constexpr roomlang::Words kFlowWords{"流れ", "流向", "흐름", "FLOW"};

// ---------------------------------------------------------------- gravity board
// A block's face: its number large on the block's yellow, a dark rim.
void BlockFace(Canvas& cv, lr::Font* f, int n) {
  Shape s = Rect(4, 4, 252, 252, 22);
  Part(cv, s, kBlock, 8);
  cv.Stroke(Rect(26, 26, 230, 230, 14), 5, Alpha(kInk, 0.35f));
  Label(cv, f, std::to_string(n), {128, 132}, 150, kInk, 4);
}

// The plate on the capsule's plinth: the board drawn as the lever sees it (the lever at the
// bottom edge), the three blocks that open the capsule in their cells, the other cells empty.
void GravityHint(Canvas& cv, lr::Font* f) {
  Part(cv, Rect(4, 4, 508, 380, 26), kPlate, 8);
  const float x0 = 106, y0 = 30, cell = 100, gap = 10;
  // Cells 1 to 3 in the far row (top), 4 and 5 beside the missing centre, 6 to 8 near the lever.
  const int grid[3][3] = {{1, 2, 3}, {4, 0, 5}, {6, 7, 8}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int id = grid[r][c];
      const float x = x0 + c * (cell + gap), y = y0 + r * (cell + gap);
      Shape sq = Rect(x, y, x + cell, y + cell, 12);
      if (id == 0) {
        cv.Fill(sq, Hex("d9d4e6"));
        cv.Fill(Circle({x + cell / 2, y + cell / 2}, 14), kGrey);
        continue;
      }
      const int block = kGravitySolved[id];
      if (block) {
        Part(cv, sq, kBlock, 6);
        Label(cv, f, std::to_string(block), {x + cell / 2, y + cell / 2 + 3}, 66, kInk, 3);
      } else {
        cv.Stroke(sq, 5, Alpha(kInk, 0.55f));
      }
    }
  // The lever, at the near edge.
  const float lx = 40, ly = 300;
  cv.Fill(Rect(lx - 16, ly + 10, lx + 16, ly + 56, 6), kPanel);
  cv.Fill(Capsule({lx, ly + 14}, {lx + 20, ly - 30}, 6), kViolet);
  cv.Fill(Circle({lx + 20, ly - 32}, 12), kViolet);
  cv.Stroke(Circle({lx + 20, ly - 32}, 12), 3, kInk);
}

// ---------------------------------------------------------------- antenna and monitor
// A signal-strength key: n of four bars lit (0 to 4), the unlit ones pale.
void Bars(Canvas& cv, int n) {
  Part(cv, Rect(4, 4, 124, 124, 16), Hex("e4e9f0"), 5);
  for (int i = 0; i < 4; ++i) {
    const float x = 20 + i * 23, h = 22 + i * 20;
    Shape bar = Rect(x, 110 - h, x + 18, 110, 3);
    cv.Fill(bar, i < n ? Hex("17a35a") : Hex("b7c0cc"));
    cv.Stroke(bar, 3, kInk);
  }
}

// Sector 3's monitor without a signal: a dark screen with a crossed-out antenna. The
// monitor's close-up frames a tall part of it, so its pictures are tall.
void MonitorOff(Canvas& cv, lr::Font* f, const roomlang::Lang& lang) {
  cv.Fill(Rect(0, 0, 320, 560, 0), Hex("15121f"));
  for (int y = 8; y < 560; y += 8) cv.Fill(Rect(0, float(y), 320, float(y) + 2, 0), Hex("1c1829"));
  const V c{160, 230};
  cv.Stroke(Capsule(c + V{0, 50}, c + V{0, -30}, 4), 7, Hex("5c5470"));
  cv.Stroke(Circle(c + V{0, -44}, 30), 7, Hex("5c5470"));
  cv.Fill(Capsule(c + V{-60, -84}, c + V{60, 64}, 8), Hex("e2574c"));
  Label(cv, f, kNoSignalWords.In(lang), {160, 380}, 40, Hex("8a829e"), 2, 0, lang.face, 290);
}

// With the antenna repaired: the incoming transmission. A world map with the three pins it
// names in order (the world buttons' code), and below it the signal bars of the four
// antenna keys A to D.
void MonitorOn(Canvas& cv, lr::Font* f) {
  cv.Fill(Rect(0, 0, 320, 560, 0), Hex("0e2230"));
  const Col land = Hex("2f6d5a"), sea = Hex("143447");
  cv.Fill(Rect(12, 12, 308, 250, 12), sea);
  cv.Fill(Poly({{30, 60}, {100, 40}, {120, 90}, {95, 120}, {55, 112}, {38, 90}}), land);
  cv.Fill(Poly({{80, 130}, {112, 140}, {106, 228}, {86, 216}}), land);
  cv.Fill(Poly({{140, 48}, {230, 36}, {290, 70}, {282, 124}, {210, 114}, {160, 92}}), land);
  cv.Fill(Poly({{150, 120}, {192, 126}, {186, 214}, {160, 192}}), land);
  cv.Fill(Poly({{232, 170}, {292, 166}, {288, 222}, {238, 216}}), land);
  struct Pin {
    V at;
    int n;
  } pins[3] = {{{74, 80}, 1}, {{222, 70}, 7}, {{264, 194}, 4}};
  for (int i = 1; i < 3; ++i) cv.Stroke(Capsule(pins[i - 1].at, pins[i].at, 0.5f), 4, Alpha(Hex("f0a536"), 0.7f));
  for (const Pin& p : pins) {
    cv.Fill(Circle(p.at, 24), Hex("f0a536"));
    cv.Stroke(Circle(p.at, 24), 4, kInk);
    Label(cv, f, std::to_string(p.n), p.at + V{0, 1}, 32, kInk, 2);
  }
  const int bars[4] = {3, 0, 4, 2};
  cv.Fill(Rect(12, 270, 308, 548, 12), Hex("132c3c"));
  for (int k = 0; k < 4; ++k) {
    const float y = 282 + k * 66;
    Label(cv, f, std::string(1, char('A' + k)), {52, y + 32}, 36, Hex("cfe3ee"), 2);
    for (int i = 0; i < 4; ++i) {
      const float x = 110 + i * 44, h = 16 + i * 14;
      cv.Fill(Rect(x, y + 58 - h, x + 30, y + 58, 4), i < bars[k] ? Hex("59f29a") : Hex("2b3b4d"));
    }
  }
}

// ---------------------------------------------------------------- doll, tablet, door 4
// The badge on the doll's back: three little dolls numbered 3, 2, 1 in a row.
// A wide plate, each digit in a box of its own, well inside the border.
void DollCode(Canvas& cv, lr::Font* f) {
  cv.Fill(Rect(0, 0, 384, 192, 28), Hex("fbfaff"));
  cv.Stroke(Rect(6, 6, 378, 186, 24), 10, Hex("f39ab3"));
  const char* d[3] = {"3", "2", "1"};
  for (int i = 0; i < 3; ++i) {
    cv.Stroke(Rect(36 + 108.0f * i, 36, 132 + 108.0f * i, 156, 14), 5, Hex("c9c3da"));
    Label(cv, f, d[i], {84 + 108.0f * i, 98}, 104, kInk, 3);
  }
}

// The tablet in its cradle: connecting, the loading bar, and the result with door 4's code.
void TabConnect(Canvas& cv, lr::Font* f) {
  cv.Fill(Rect(0, 0, 320, 240, 0), Hex("10233a"));
  for (int i = 0; i < 3; ++i) cv.Stroke(Circle({160, 120}, 30.0f + 26 * i), 6, Alpha(Hex("4fd6ff"), 0.8f - 0.2f * i));
  Label(cv, f, "SD", {160, 122}, 36, Hex("cfe3ee"), 2);
}
void TabLoad(Canvas& cv, lr::Font*) {
  cv.Fill(Rect(0, 0, 320, 60, 10), Hex("0b1626"));
  cv.Fill(Rect(14, 18, 250, 42, 8), Hex("4fd6ff"));
  cv.Stroke(Rect(14, 18, 306, 42, 8), 3, Hex("cfe3ee"));
}
void TabResult(Canvas& cv, lr::Font* f) {
  cv.Fill(Rect(0, 0, 320, 240, 0), Hex("0f2a1e"));
  // A door with sector number 4, then its three key values.
  cv.Fill(Rect(20, 40, 100, 200, 6), Hex("27998b"));
  cv.Stroke(Rect(20, 40, 100, 200, 6), 4, Hex("cfeee8"));
  cv.Fill(Rect(58, 40, 62, 200, 0), Hex("cfeee8"));
  Label(cv, f, "4", {60, 26}, 30, Hex("cfeee8"), 2);
  const char* code[3] = {"2", "1", "3"};
  for (int i = 0; i < 3; ++i) {
    Shape k = Rect(122 + 64.0f * i, 80, 178 + 64.0f * i, 160, 10);
    Part(cv, k, Hex("e4e9f0"), 4);
    Label(cv, f, code[i], {150 + 64.0f * i, 122}, 52, kInk, 3);
  }
}

// The cradle's face before the tablet is in: a lit outline of the tablet to put there, an
// arrow in and a label, so the empty place reads as a dock rather than a blank screen.
void TabDock(Canvas& cv, lr::Font* f, const roomlang::Lang& lang) {
  cv.Fill(Rect(0, 0, 320, 232, 14), Hex("1d2a26"));
  cv.Stroke(Rect(6, 6, 314, 226, 12), 5, Hex("3d8f73"));
  Shape slot = Rect(60, 34, 260, 176, 16);
  cv.Fill(slot, Hex("13201c"));
  cv.Fill(Dashed(Outline(slot, 5), {160, 105}, 28), Hex("5fe0b0"));
  cv.Fill(Poly({{140, 70}, {180, 70}, {180, 100}, {198, 100}, {160, 140}, {122, 100}, {140, 100}}), Hex("5fe0b0"));
  Label(cv, f, kTabletWords.In(lang), {160, 204}, 30, Hex("cfeee0"), 2, 0, lang.face, 230);
  cv.Fill(Circle({288, 204}, 8), Hex("f0a536"));
}
// The seal over a battery slot: a hatch in its area's colour with hazard stripes, a padlock
// and the slot's number.
void BatterySeal(Canvas& cv, lr::Font* f, Col base, Col rim, const std::string& n) {
  cv.Fill(Rect(0, 0, 240, 288, 10), base);
  for (int i = -4; i < 10; ++i)
    cv.Fill(Inter(Rect(0, 0, 240, 40, 0), Poly({{i * 40.0f, 40}, {i * 40.0f + 20, 40}, {i * 40.0f + 60, 0}, {i * 40.0f + 40, 0}})),
            Hex("1c1a2b"));
  cv.Fill(Rect(0, 34, 240, 40, 0), Hex("1c1a2b"));
  cv.Stroke(Rect(4, 4, 236, 284, 8), 6, rim);
  Shape shackle = Sub(RRect({120, 118}, 34, 40, 34), RRect({120, 118}, 20, 28, 20));
  cv.Fill(Inter(shackle, Rect(0, 70, 240, 130, 0)), Hex("f3f1f8"));
  Part(cv, Rect(72, 126, 168, 204, 12), Hex("f3f1f8"), 5);
  cv.Fill(Circle({120, 156}, 10), kInk);
  cv.Fill(Rect(115, 160, 125, 184, 3), kInk);
  Label(cv, f, n, {120, 248}, 48, Hex("f3f1f8"), 3);
}

// Hint answer picture 35: door 4's keys at 2, 1, 3.
void Answer35(Canvas& cv, lr::Font* f) {
  cv.Fill(Rect(0, 0, 512, 320, 0), Hex("d7dbe1"));
  Part(cv, Rect(60, 70, 452, 250, 20), Hex("49505a"), 6);
  const char* code[3] = {"2", "1", "3"};
  for (int i = 0; i < 3; ++i) {
    Shape k = Rect(96 + 112.0f * i, 100, 192 + 112.0f * i, 220, 14);
    Part(cv, k, Hex("3a4766"), 5);
    Label(cv, f, code[i], {144 + 112.0f * i, 162}, 80, Hex("f6f8fb"), 3);
  }
}

// ---------------------------------------------------------------- sector 4
// A valve's face: an arrow pointing up (its state turns the picture a quarter per step).
void ValveArrow(Canvas& cv, lr::Font*) {
  cv.Fill(Circle({64, 64}, 60), Hex("e8f2f0"));
  cv.Stroke(Circle({64, 64}, 58), 5, kInk);
  cv.Fill(Poly({{64, 12}, {96, 52}, {76, 52}, {76, 110}, {52, 110}, {52, 52}, {32, 52}}), Hex("27998b"));
  cv.Stroke(Poly({{64, 12}, {96, 52}, {76, 52}, {76, 110}, {52, 110}, {52, 52}, {32, 52}}), 4, kInk);
}

// The plate above the valves: the pipe's flow through the four valves, left to right as they
// stand, and the way it runs at each: down, left, right, left.
void HandlePlate(Canvas& cv, lr::Font* f, const roomlang::Lang& lang) {
  Part(cv, Rect(4, 4, 508, 284, 20), Hex("f2f8f7"), 6);
  cv.Fill(Rect(30, 140, 482, 156, 4), Hex("b9c5cb"));
  const int dir[4] = {2, 3, 1, 3};  // 0 up, 1 right, 2 down, 3 left
  for (int i = 0; i < 4; ++i) {
    const V c{90 + 110.0f * i, 148};
    cv.Fill(Circle(c, 40), Hex("27998b"));
    cv.Stroke(Circle(c, 40), 5, kInk);
    const V d = dir[i] == 0 ? V{0, -1} : dir[i] == 1 ? V{1, 0} : dir[i] == 2 ? V{0, 1} : V{-1, 0};
    const V n{-d.y, d.x};
    cv.Fill(Poly({c + d * 30, c + n * 18 - d * 2, c - n * 18 - d * 2}), Hex("fbfaff"));
    cv.Fill(Capsule(c - d * 24, c, 7), Hex("fbfaff"));
  }
  Label(cv, f, kFlowWords.In(lang), {256, 48}, 44, kInk, 2, 0, lang.face, 440);
}

// The hologram the valves switch on: five shapes in a row.
void HoroCode(Canvas& cv, lr::Font*) {
  cv.Fill(Rect(0, 0, 512, 256, 0), Hex("0b2a2a"));
  const int code[5] = {2, 3, 1, 2, 3};  // 1 circle, 2 triangle, 3 square
  for (int i = 0; i < 5; ++i) {
    const V c{60 + 98.0f * i, 128};
    Shape sh = code[i] == 1 ? Circle(c, 34) : code[i] == 2 ? Poly({c + V{0, -40}, c + V{38, 30}, c + V{-38, 30}})
                                                            : Rect(c.x - 32, c.y - 32, c.x + 32, c.y + 32, 4);
    cv.Shadow(sh, {0, 0}, 14, Alpha(Hex("59f2e0"), 0.8f));
    cv.Fill(sh, Hex("8ff7ec"));
  }
}

// A hologram key's face: blank, circle, triangle, square.
void ShapeKey(Canvas& cv, int k) {
  Part(cv, Rect(4, 4, 124, 124, 14), Hex("e8f2f0"), 5);
  const V c{64, 66};
  if (k == 1) cv.Fill(Circle(c, 30), kInk);
  if (k == 2) cv.Fill(Poly({c + V{0, -36}, c + V{34, 26}, c + V{-34, 26}}), kInk);
  if (k == 3) cv.Fill(Rect(c.x - 28, c.y - 28, c.x + 28, c.y + 28, 4), kInk);
}

// The star on the ring device's back: every ring's pointer turned toward it.
void RingStar(Canvas& cv, lr::Font*) {
  cv.Fill(Circle({128, 128}, 124), Hex("1f4744"));
  std::vector<V> p;
  for (int i = 0; i < 10; ++i) p.push_back(V{128, 128} + Rot(V{0, i % 2 ? -44.0f : -110.0f}, 36.0f * i));
  cv.Fill(Poly(p), Hex("f0c75c"));
  cv.Stroke(Poly(p), 5, kInk);
}

void RingStarSmall(Canvas& cv, V c) {
  std::vector<V> p;
  for (int i = 0; i < 10; ++i) p.push_back(c + Rot(V{0, i % 2 ? -20.0f : -50.0f}, 36.0f * i));
  cv.Fill(Poly(p), Hex("f0c75c"));
  cv.Stroke(Poly(p), 4, kInk);
}

// Hint answer picture 38: the goal, seen from the bench, in no language: the star at the
// back, the left and right discs with their marks under it, the middle disc's bar running
// from front to back (what the discs must show, whatever turns they have had).
void Answer38(Canvas& cv, lr::Font*) {
  cv.Fill(Rect(0, 0, 512, 320, 0), Hex("d8eeeb"));
  RingStarSmall(cv, {256, 62});
  const float xs[3] = {116, 256, 396};
  for (int i = 0; i < 3; ++i) {
    cv.Fill(Circle({xs[i], 222}, 62), Hex(i == 1 ? "8a939e" : "17665f"));
    cv.Stroke(Circle({xs[i], 222}, 62), 5, kInk);
  }
  // The marks as the discs carry them: one on each outer disc, the middle one's two ends.
  auto mark = [&](V c) {
    cv.Fill(Circle(c, 15), Hex("f0c75c"));
    cv.Stroke(Circle(c, 15), 3, kInk);
  };
  mark({xs[0], 178});
  mark({xs[2], 178});
  mark({256, 178});
  mark({256, 266});
}

std::vector<Art> Build() {
  std::vector<Art> v;
  for (int n = 1; n <= 8; ++n)
    v.push_back({"sector4_art/gblock_" + std::to_string(n), 256, 256, [n](Canvas& cv, lr::Font* f) { BlockFace(cv, f, n); }});
  v.push_back({"sector4_art/gravity_hint", 512, 384, GravityHint});
  for (int n = 0; n <= 4; ++n)
    v.push_back({"sector4_art/bars_" + std::to_string(n), 128, 128, [n](Canvas& cv, lr::Font*) { Bars(cv, n); }});
  for (char c = 'a'; c <= 'd'; ++c)
    v.push_back({std::string("sector4_art/letter_") + c, 64, 64, [c](Canvas& cv, lr::Font* f) {
                   cv.Fill(Circle({32, 32}, 30), Hex("e4e9f0"));
                   Label(cv, f, std::string(1, char(c - 'a' + 'A')), {32, 34}, 40, kInk, 2);
                 }});
  v.push_back({"sector4_art/doll_code", 384, 192, DollCode});
  v.push_back({"sector4_art/tab_connect", 320, 240, TabConnect});
  v.push_back({"sector4_art/tab_load", 320, 60, TabLoad});
  v.push_back({"sector4_art/tab_result", 320, 240, TabResult});
  for (const roomlang::Lang& l : roomlang::kLangs)
    v.push_back({std::string("sector4_art/tab_dock") + l.suffix, 320, 232, [l](Canvas& cv, lr::Font* f) { TabDock(cv, f, l); }});
  v.push_back({"sector4_art/battery_seal_2", 240, 288,
               [](Canvas& cv, lr::Font* f) { BatterySeal(cv, f, Hex("c25c7b"), Hex("7d2f49"), "2"); }});
  v.push_back({"sector4_art/battery_seal_3", 240, 288,
               [](Canvas& cv, lr::Font* f) { BatterySeal(cv, f, Hex("27998b"), Hex("17615a"), "3"); }});
  v.push_back({"04_Hint/ImgAnswer/35", 512, 320, Answer35});
  v.push_back({"sector4_art/valve_arrow", 128, 128, ValveArrow});
  for (const roomlang::Lang& l : roomlang::kLangs)
    v.push_back({std::string("sector4_art/handle_plate") + l.suffix, 512, 288, [l](Canvas& cv, lr::Font* f) { HandlePlate(cv, f, l); }});
  v.push_back({"sector4_art/horo_code", 512, 256, HoroCode});
  for (int k = 0; k < 4; ++k)
    v.push_back({"sector4_art/shape_" + std::to_string(k), 128, 128, [k](Canvas& cv, lr::Font*) { ShapeKey(cv, k); }});
  v.push_back({"sector4_art/ring_star", 256, 256, RingStar});
  v.push_back({"04_Hint/ImgAnswer/38", 512, 320, Answer38});
  for (const roomlang::Lang& l : roomlang::kLangs)
    v.push_back({std::string("sector4_art/monitor_off") + l.suffix, 320, 560, [l](Canvas& cv, lr::Font* f) { MonitorOff(cv, f, l); }});
  v.push_back({"sector4_art/monitor_on", 320, 560, MonitorOn});
  return v;
}

}  // namespace

const std::vector<Art>& Pictures() {
  static const std::vector<Art> v = Build();
  return v;
}

}  // namespace s4art
