// The drawings. Faces meant for planes in the room are bold, outlined and high in contrast so
// that they read from a close-up on the narrowest phone; the answer pictures show the solved
// locks as the player sees them.
#include "art.hpp"

#include <cmath>

#include "../common/room_lang.hpp"
#include "platform/font.h"
#include "platform/lrmath.h"

using namespace gi;

namespace s2art {

namespace {

// The star dial's name on the window keys' label.
constexpr roomlang::Words kStarDialWords{"星ダイヤル", "星盘", "별 다이얼", "STAR DIAL"};
constexpr roomlang::Words kFlightPlanWords{"飛行計画", "航行计划", "비행 계획", "FLIGHT PLAN"};
constexpr roomlang::Words kStationPlanWords{"ステーション図", "空间站平面图", "정거장 평면도", "STATION PLAN"};
constexpr roomlang::Words kCameraLinkWords{"カメラ接続", "摄像头连接", "카메라 연결", "CAMERA LINK"};
constexpr roomlang::Words kOnlineWords{"オンライン", "在线", "온라인", "ONLINE"};
constexpr roomlang::Words kKeyWords{"カギ", "钥匙", "열쇠", "KEY"};

const Col kInk = Hex("1b2435");
const Col kPanel = Hex("26304a");
const Col kPanelLight = Hex("3a4766");
const Col kScreen = Hex("0f1a2c");
const Col kAmber = Hex("f0a536");
const Col kCyan = Hex("4fd6ff");
const Col kCyanDim = Hex("25405a");
const Col kWhite = Hex("f6f8fb");
const Col kCream = Hex("f4ecd6");
const Col kGrey = Hex("8b95a8");
const Col kRed = Hex("e2574c");
const Col kGreen = Hex("4cc27a");
const Col kBlue = Hex("3a7bc4");
const Col kPaper = Hex("f2eee2");

constexpr float kPi = 3.14159265f;

void Part(Canvas& cv, const Shape& s, Col c, float line = 6) {
  cv.Fill(s, VGrad(s, c, 0.16f, -0.12f));
  if (line > 0) cv.Stroke(s, line, kInk);
}
void Label(Canvas& cv, lr::Font* f, const std::string& t, V c, float px, Col fill, float bold = 2, float ow = 0,
           int face = 0, float maxW = 0) {
  TextLabel(cv, f, t, c, px, fill, bold, ow, kInk, face, maxW);
}
Shape Hexagon(V c, float r, float rotDeg = 0) {
  std::vector<V> p;
  for (int i = 0; i < 6; ++i) p.push_back(c + Rot(V{0, -r}, rotDeg + 60.0f * i));
  return Poly(p);
}

// ---------------------------------------------------------------- hexagon cells
// A cell lights its six edges one by one, clockwise from the top, then its centre: state k
// shows k lamps, state 0 is dark.
// The centre lamp carries its number, 7, so that a player can tell it is the last lamp and
// not a mark (with a font; the small cells of the answer picture go without).
void HexCell(Canvas& cv, int state, float r = 118, V c = {128, 128}, lr::Font* f = nullptr) {
  Shape body = Hexagon(c, r, 30);
  Part(cv, body, kPanel, 7);
  for (int e = 0; e < 6; ++e) {
    V a = c + Rot(V{0, -r * 0.78f}, 60.0f * e), b = c + Rot(V{0, -r * 0.78f}, 60.0f * (e + 1));
    Shape seg = Capsule(a + (b - a) * 0.14f, a + (b - a) * 0.86f, r * 0.075f);
    bool lit = e < state;
    if (lit) cv.Shadow(seg, {0, 0}, 10, Alpha(kCyan, 0.7f));
    cv.Fill(seg, lit ? kCyan : kCyanDim);
  }
  Shape dot = Circle(c, r * (f ? 0.27f : 0.2f));
  if (state >= 7) cv.Shadow(dot, {0, 0}, 12, Alpha(kCyan, 0.8f));
  cv.Fill(dot, state >= 7 ? kCyan : kCyanDim);
  if (f) Label(cv, f, "7", c, r * 0.42f, state >= 7 ? kInk : Hex("9fb4cc"), 2, 0);
}

void HexaScreen(Canvas& cv, lr::Font* f, bool on) {
  Shape s = Rect(6, 6, 506, 154, 18);
  Part(cv, s, kScreen, 8);
  // The goal before the code: the whole panel, seven cells, all dark; the screen answers once
  // the cells look like that.
  const V g{60, 80};
  const float gr = 19;
  for (int i = 0; i < 7; ++i) {
    const V c = i < 6 ? g + Rot(V{0, -gr * 1.8f}, 60.0f * i) : g;
    Shape cell = Hexagon(c, gr, 30);
    cv.Fill(cell, kPanel);
    cv.Stroke(cell, 3, on ? kCyan : Hex("8fa3bd"));
  }
  if (!on) {
    cv.Fill(Poly({{120, 66}, {138, 80}, {120, 94}}), Hex("8fa3bd"));
    for (int i = 0; i < 4; ++i) cv.Fill(Rect(160 + i * 86.0f, 74, 206 + i * 86.0f, 86, 5), Hex("3a4c6a"));
    return;
  }
  const char* code = kHexaCode;
  for (int i = 0; i < 4; ++i) {
    V c{184 + i * 86.0f, 80};
    cv.Stroke(Hexagon(c, 44, 30), 4, Alpha(kCyan, 0.6f));
    Label(cv, f, std::string(1, code[i]), c, 70, kAmber, 3, 0);
  }
}

// The hexagon panel's power strip: five lamps, each under the dot count of its step.
void PowerStrip(Canvas& cv, bool lit) {
  Shape s = Rect(4, 4, 508, 98, 14);
  Part(cv, s, Hex("1b2130"), 5);
  for (int i = 0; i < 5; ++i) {
    const float cx = 56 + i * 100.0f;
    Shape lamp = Rect(cx - 40, 62, cx + 40, 86, 8);
    if (lit) cv.Shadow(lamp, {0, 0}, 10, Alpha(kAmber, 0.8f));
    cv.Fill(lamp, lit ? kAmber : Hex("3b4458"));
    // The dots of step i + 1 in a row above its lamp.
    for (int d = 0; d <= i; ++d) cv.Fill(Circle({cx - 6.5f * i + 13.0f * d, 32}, 5), kWhite);
    if (i < 4) cv.Fill(Poly({{cx + 44, 26}, {cx + 56, 34}, {cx + 44, 42}}), kGrey);
  }
}

// The window keys' label: they power the star dial. Grey until they do, then lit green; its
// name in the interface language.
void DialPowerLabel(Canvas& cv, lr::Font* f, bool lit, const roomlang::Lang& lang) {
  const Col ink = lit ? kGreen : kGrey;
  Shape s = Rect(4, 4, 316, 92, 14);
  Part(cv, s, Hex("1b2130"), 5);
  // The dial: its ring of six planets round a star.
  cv.Stroke(Circle({52, 48}, 30), 5, ink);
  for (int k = 0; k < 6; ++k) cv.Fill(Circle(V{52, 48} + Rot(V{0, -30}, 60.0f * k), 6), ink);
  cv.Fill(Star({52, 48}, 15, 6), ink);
  // A bolt: power goes to it.
  Shape bolt = Poly({{112, 20}, {96, 52}, {108, 52}, {100, 78}, {124, 42}, {111, 42}, {120, 20}});
  if (lit) cv.Shadow(bolt, {0, 0}, 8, Alpha(kGreen, 0.9f));
  cv.Fill(bolt, ink);
  Label(cv, f, kStarDialWords.In(lang), {220, 50}, 40, ink, 2, 0, lang.face, 170);
}

// ---------------------------------------------------------------- pip buttons
// A round key showing k dots in the die's pattern (0 = blank).
void PipFace(Canvas& cv, int k, bool lit = false) {
  Shape key = Circle({64, 64}, 58);
  Part(cv, key, lit ? Hex("3f6fb0") : kPanelLight, 6);
  static const V kPos[6][6] = {{},
                               {{64, 64}},
                               {{40, 40}, {88, 88}},
                               {{38, 38}, {64, 64}, {90, 90}},
                               {{40, 40}, {88, 40}, {40, 88}, {88, 88}},
                               {{38, 38}, {90, 38}, {64, 64}, {38, 90}, {90, 90}}};
  for (int i = 0; i < k && k <= 5; ++i) {
    cv.Fill(Circle(kPos[k][i], 11), kWhite);
    cv.Stroke(Circle(kPos[k][i], 11), 3, kInk);
  }
}

// A window key: a lamp box like those the station plan draws under sector 2's window, with k
// of its three lamps lit.
// Drawn in a 128 square at `o`, scaled by `z`.
void LampBoxAt(Canvas& cv, V o, float z, int k) {
  auto at = [&](float x, float y) { return o + V{x * z, y * z}; };
  Shape box = Rect(at(6, 6).x, at(6, 6).y, at(122, 122).x, at(122, 122).y, 16 * z);
  Part(cv, box, kPanel, 6 * z);
  cv.Stroke(Rect(at(16, 16).x, at(16, 16).y, at(112, 112).x, at(112, 112).y, 10 * z), 5 * z, kWhite);
  static const V kAt[4][3] = {{}, {{64, 64}}, {{44, 64}, {84, 64}}, {{64, 42}, {44, 82}, {84, 82}}};
  for (int i = 0; i < k && k <= 3; ++i) {
    Shape lamp = Circle(at(kAt[k][i].x, kAt[k][i].y), 15 * z);
    cv.Shadow(lamp, {0, 0}, 8 * z, Alpha(kAmber, 0.8f));
    cv.Fill(lamp, kAmber);
    cv.Stroke(lamp, 3 * z, kInk);
  }
}
void LampBox(Canvas& cv, int k) { LampBoxAt(cv, {0, 0}, 1, k); }

// ---------------------------------------------------------------- the star dial
void PlanetIcon(Canvas& cv, int p, V c, float s) {
  Shape body = Circle(c, s);
  cv.Fill(body, VGrad(body, Hex(PlanetColour(p)), 0.25f, -0.2f));
  switch (p) {
    case Earth: cv.Fill(Union(Ellipse(c + V{-0.3f, -0.2f} * s, 0.35f * s, 0.25f * s), Ellipse(c + V{0.3f, 0.3f} * s, 0.3f * s, 0.4f * s)), kGreen, &body); break;
    case Moon:
      for (V d : {V{-0.3f, -0.3f}, V{0.35f, 0.1f}, V{-0.1f, 0.45f}}) cv.Fill(Circle(c + d * s, 0.18f * s), Hex("8c92a6"), &body);
      break;
    case Mars: cv.Fill(Ellipse(c + V{0, -0.75f} * s, 0.45f * s, 0.18f * s), kWhite, &body); break;
    case Jupiter:
      for (float y : {-0.45f, 0.0f, 0.4f}) cv.Fill(Rect(c.x - s, c.y + (y - 0.1f) * s, c.x + s, c.y + (y + 0.1f) * s), Hex("b5632e"), &body);
      break;
    case Saturn: break;
    case Sun:
      for (int i = 0; i < 8; ++i) {
        V u = Rot(V{0, -1}, 45.0f * i);
        cv.Fill(Capsule(c + u * (s * 1.2f), c + u * (s * 1.55f), s * 0.1f), Hex("ffcf3a"));
      }
      break;
  }
  cv.Stroke(body, 4, kInk);
  if (p == Saturn) {
    Shape ring = Outline(Ellipse(c, s * 1.7f, s * 0.5f), s * 0.16f);
    cv.Fill(Turn(ring, c, -18), Hex("e6cf8a"));
  }
}

// The poster on sector 2's east wall: the flight plan the star is set through.
void MarsHint(Canvas& cv, lr::Font* f, const roomlang::Lang& lang) {
  Shape p = Rect(6, 6, 378, 506, 14);
  Part(cv, p, kCream, 7);
  cv.Fill(Rect(6, 6, 378, 86, 14), kBlue);
  cv.Stroke(p, 7, kInk);
  Label(cv, f, kFlightPlanWords.In(lang), {192, 48}, 40, kWhite, 2, 0, lang.face, 340);
  const int* route = kFlightPlan;
  for (int i = 0; i < 4; ++i) {
    V c{192, 136 + i * 104.0f};
    if (i < 3) {
      cv.Fill(Rect(186, c.y + 38, 198, c.y + 56), kInk);
      cv.Fill(Poly({{176, c.y + 52}, {208, c.y + 52}, {192, c.y + 68}}), kInk);
    }
    PlanetIcon(cv, route[i], c, 34);
    Label(cv, f, std::to_string(i + 1), {78, c.y}, 40, kInk, 1.5f, 0);
  }
}

void TurnArrow(Canvas& cv, bool clockwise, bool lit) {
  Shape key = Circle({64, 64}, 58);
  Part(cv, key, lit ? Hex("2f8a5f") : kPanelLight, 6);
  Shape ring = Sub(Circle({64, 64}, 38), Circle({64, 64}, 26));
  Shape gap = Rect(60, 64, 128, 128);
  Shape band = Sub(ring, clockwise ? gap : Rect(0, 64, 68, 128));
  cv.Fill(band, lit ? kWhite : kGrey);
  V tip = clockwise ? V{32, 72} : V{96, 72};
  cv.Fill(Poly({tip + V{-14, -6}, tip + V{14, -6}, tip + V{0, 12}}), lit ? kWhite : kGrey);
}

void KeyLabel(Canvas& cv, lr::Font* f, const std::string& t, Col face) {
  Shape key = Circle({64, 64}, 58);
  Part(cv, key, face, 6);
  Label(cv, f, t, {64, 66}, 62, kWhite, 2.5f, 4);
}

// ---------------------------------------------------------------- the corridor's map
void StationMap(Canvas& cv, lr::Font* f, const roomlang::Lang& lang) {
  Shape p = Rect(6, 6, 506, 506, 16);
  Part(cv, p, Hex("20364f"), 7);
  Label(cv, f, kStationPlanWords.In(lang), {256, 40}, 34, kWhite, 1.5f, 0, lang.face, 460);
  // The plan, north up: sector 2 top left, the corridor across, sectors 1 and 3 below.
  auto room = [&](float x0, float y0, float x1, float y1, const std::string& n, Col c) {
    Shape r = Rect(x0, y0, x1, y1, 6);
    cv.Fill(r, Alpha(c, 0.35f));
    cv.Stroke(r, 4, kWhite);
    Label(cv, f, n, {(x0 + x1) / 2, (y0 + y1) / 2}, 28, kWhite, 1.2f, 0);
  };
  room(40, 80, 230, 220, "2", kBlue);
  room(290, 120, 380, 220, "4", Hex("3d9a8f"));
  room(30, 240, 470, 280, "", kAmber);
  room(392, 190, 470, 330, "5", Hex("9a6fd0"));
  room(40, 300, 170, 460, "1", kGreen);
  room(250, 300, 380, 470, "3", kRed);
  // Sector 2's window, in its north wall, with its three shutter lamps as set to open it.
  cv.Fill(Rect(112, 72, 158, 88, 3), kCyan);
  const int* lamps = kWindowLamps;
  for (int i = 0; i < 3; ++i) {
    V c{84 + i * 40.0f, 108};
    cv.Stroke(RRect(c, 15, 13, 4), 3, kWhite);
    for (int k = 0; k < lamps[i]; ++k) cv.Fill(Circle(c + V{k ? 6.0f : -6.0f, 0}, 5), kAmber);
  }
  // You are here: the west end of the corridor.
  cv.Fill(Circle({44, 260}, 9), kRed);
  cv.Stroke(Circle({44, 260}, 9), 3, kWhite);
  // The key of door 3: the three blocks stacked 1, 2, 3 from the bottom, and its socket.
  float x = 196, w = 34;
  for (int layer = 1; layer <= 3; ++layer) {
    const int n = kKeyStack[layer - 1];
    Shape b = Rect(x, 470 - layer * w, x + w, 470 - (layer - 1) * w, 4);
    Col c = n == 1 ? Hex("35c0e4") : n == 2 ? kAmber : kRed;
    cv.Fill(b, c);
    cv.Stroke(b, 3, kInk);
    Label(cv, f, std::to_string(n), {x + w / 2, 470 - (layer - 0.5f) * w}, 22, kWhite, 1, 2);
  }
  cv.Fill(Poly({{238, 420}, {262, 420}, {250, 432}}), kWhite);
  cv.Fill(Rect(244, 396, 256, 420), kWhite);
  cv.Stroke(Rect(270, 286, 296, 296, 2), 3, kWhite);  // door 3's socket on the plan
}

// ---------------------------------------------------------------- the camera pair
// The camera module's registration, painted large on the roof of sector 4.
void RoofCode(Canvas& cv, lr::Font* f) {
  cv.Fill(Rect(10, 10, 502, 246, 20), Alpha(Hex("30384a"), 0.9f));
  cv.Stroke(Rect(22, 22, 490, 234, 14), 8, Alpha(kAmber, 0.95f));
  // A camera pictogram before the number.
  Shape body = Rect(44, 96, 124, 160, 8);
  cv.Fill(body, kWhite);
  cv.Fill(Poly({{124, 112}, {150, 98}, {150, 158}, {124, 144}}), kWhite);
  cv.Fill(Circle({84, 128}, 16), Hex("30384a"));
  Label(cv, f, kRoofCode, {320, 130}, 150, kWhite, 6, 0);
}

void Viewfinder(Canvas& cv, lr::Font* f) {
  const Col c = Alpha(kWhite, 0.85f);
  for (int sx : {0, 1})
    for (int sy : {0, 1}) {
      float x = sx ? 480 : 32, y = sy ? 480 : 32, dx = sx ? -60 : 60, dy = sy ? -60 : 60;
      cv.Fill(Rect(std::min(x, x + dx), y - 4, std::max(x, x + dx), y + 4), c);
      cv.Fill(Rect(x - 4, std::min(y, y + dy), x + 4, std::max(y, y + dy)), c);
    }
  cv.Fill(Rect(236, 254, 276, 258), c);
  cv.Fill(Rect(254, 236, 258, 276), c);
  cv.Fill(Circle({64, 64 + 40}, 10), kRed);
  Label(cv, f, "REC  CAM-2", {150, 104}, 26, kWhite, 1, 0);
}

void Pc2Screen(Canvas& cv, lr::Font* f, bool on, const roomlang::Lang& lang) {
  Shape s = Rect(4, 4, 380, 252, 12);
  Part(cv, s, kScreen, 6);
  if (!on) return;
  Label(cv, f, kCameraLinkWords.In(lang), {192, 60}, 38, kCyan, 1.5f, 0, lang.face, 340);
  Label(cv, f, kOnlineWords.In(lang), {192, 110}, 44, kGreen, 2, 0, lang.face, 340);
  cv.Fill(Rect(150, 160, 220, 210, 6), kWhite);
  cv.Fill(Poly({{220, 172}, {244, 160}, {244, 210}, {220, 198}}), kWhite);
  cv.Fill(Circle({185, 185}, 13), kScreen);
}

// The block tray's label: three blank blocks stacked into a key, and an arrow into the slot.
void TrayLabel(Canvas& cv, lr::Font* f, const roomlang::Lang& lang) {
  Shape plate = Rect(4, 4, 252, 124, 12);
  Part(cv, plate, kPanelLight, 5);
  for (int i = 0; i < 3; ++i) {
    Shape b = Rect(30, 14 + i * 33.0f, 63, 45 + i * 33.0f, 4);
    cv.Fill(b, kWhite);
    cv.Stroke(b, 3, kInk);
  }
  Label(cv, f, kKeyWords.In(lang), {160, 64}, 52, kWhite, 2, 0, lang.face, 150);
}

void Pictogram(Canvas& cv, bool camera) {
  Shape plate = Rect(4, 4, 252, 124, 12);
  Part(cv, plate, kPanelLight, 5);
  if (camera) {
    cv.Fill(Rect(82, 36, 152, 92, 6), kWhite);
    cv.Fill(Poly({{152, 50}, {176, 38}, {176, 90}, {152, 78}}), kWhite);
    cv.Fill(Circle({117, 64}, 14), kPanelLight);
  } else {
    for (int i = 0; i < 4; ++i) cv.Stroke(Hexagon({58 + i * 46.0f, 64}, 20, 30), 5, kCyan);
  }
}

// ---------------------------------------------------------------- blocks
void BlockFace(Canvas& cv, lr::Font* f, int n) {
  const char* col[4] = {"a9b7c7", "35c0e4", "f0a536", "e2574c"};
  Shape s = Rect(0, 0, 128, 128, 0);
  cv.Fill(s, VGrad(s, Hex(col[n]), 0.15f, -0.12f));
  cv.Stroke(Rect(8, 8, 120, 120, 8), 4, Alpha(kWhite, 0.5f));
  Label(cv, f, std::to_string(n), {64, 66}, 84, kWhite, 3, 5);
}

// The number plate over a corridor door: the stencil number in the colour of its sector.
void DoorPlate(Canvas& cv, lr::Font* f, int n, const roomlang::Lang& lang) {
  static const char* col[6] = {"", "3d8f73", "3a7bc4", "c25c7b", "27998b", "de7a38"};
  Shape s = Rect(6, 6, 250, 122, 18);
  Part(cv, s, Hex("1e2638"), 6);
  Label(cv, f, roomlang::kSectorWords.In(lang), {100, 66}, 40, kWhite, 2, 0, lang.face, 156);
  cv.Fill(Rect(186, 18, 238, 110, 10), Hex(col[n]));
  Label(cv, f, std::to_string(n), {212, 66}, 70, kWhite, 3, 0);
}

// ---------------------------------------------------------------- the arm mechanism
void ArmSketch(Canvas& cv, V c, float s, int arm, double angle, Col col) {
  V u{float(std::cos(angle * kPi / 180)), -float(std::sin(angle * kPi / 180))};
  cv.Fill(Circle(c, s * 0.28f), kGrey);
  cv.Stroke(Circle(c, s * 0.28f), 4, kInk);
  if (arm == 0) {
    V tip = c + u * s;
    V n{-u.y, u.x};
    Shape a = Union(Capsule(c, c + u * (s * 0.7f), s * 0.12f), Poly({tip, c + u * (s * 0.62f) + n * (s * 0.3f), c + u * (s * 0.62f) - n * (s * 0.3f)}));
    cv.Fill(a, col);
    cv.Stroke(a, 4, kInk);
  } else {
    Shape b = Capsule(c - u * s, c + u * s, s * 0.13f);
    cv.Fill(b, col);
    cv.Stroke(b, 4, kInk);
  }
  cv.Fill(Circle(c, s * 0.1f), kInk);
}

// The arms as the note on PC 3 sketches them: the pose that opens the door.
void MechaArms(Canvas& cv, V origin, float cell, const int q[4], Col col) {
  for (int a = 0; a < 4; ++a) {
    V c = origin + V{(a % 2) * cell, (a / 2) * cell};
    ArmSketch(cv, c, cell * 0.36f, a, ArmScreenAngle(a, q[a]), col);
  }
}

void MechaNote(Canvas& cv, lr::Font* f) {
  Shape p = Poly({{14, 10}, {500, 18}, {494, 500}, {8, 492}});
  cv.Shadow(p, {6, 8}, 10, Alpha(kInk, 0.35f));
  cv.Fill(p, VGrad(p, Hex("f7e58a"), 0.1f, -0.08f));
  cv.Stroke(p, 4, Hex("b59a3a"));
  Label(cv, f, "DOOR OPEN:", {256, 62}, 40, kInk, 1.5f, 0);
  MechaArms(cv, {150, 200}, 210, kArmNote, Hex("c8453d"));
}

// ---------------------------------------------------------------- answers
void AnswerWindow(Canvas& cv, lr::Font* f) {
  cv.Fill(Rect(0, 0, 512, 512, 24), Hex("dae6f3"));
  Shape pane = Rect(96, 40, 416, 200, 10);
  Part(cv, pane, Hex("0b1426"), 8);
  Shape panel = Rect(56, 250, 456, 410, 20);
  Part(cv, panel, kPanel, 7);
  std::string digits;
  for (int i = 0; i < 3; ++i) {
    LampBoxAt(cv, {76 + i * 124.0f, 270}, 0.9f, kWindowLamps[i]);
    digits += std::string(i ? "  " : "") + char('0' + kWindowLamps[i]);
  }
  Label(cv, f, digits, {256, 460}, 44, kInk, 2, 0);
}

void AnswerHexa(Canvas& cv, lr::Font* f) {
  cv.Fill(Rect(0, 0, 512, 512, 24), Hex("dae6f3"));
  cv.Fill(Rect(60, 24, 452, 44, 8), kAmber);  // the lamp strip, lit by the door buttons
  const V c{256, 210};
  const float r = 58;
  HexCell(cv, 0, r, c);
  for (int i = 0; i < 6; ++i) HexCell(cv, 0, r, c + Rot(V{0, -r * 1.78f}, 60.0f * i));
  Shape s = Rect(96, 404, 416, 480, 12);
  Part(cv, s, kScreen, 6);
  std::string code;
  for (const char* c = kHexaCode; *c; ++c) code += std::string(code.empty() ? "" : " ") + *c;
  Label(cv, f, code, {256, 442}, 52, kAmber, 2.5f, 0);
}

// The goal only: the keys that reach it depend on the presses already made.
void AnswerMecha(Canvas& cv, lr::Font*) {
  cv.Fill(Rect(0, 0, 512, 512, 24), Hex("ece4dc"));
  Part(cv, Rect(40, 60, 472, 472, 20), Hex("6b5f6e"), 7);
  MechaArms(cv, {150, 170}, 212, kArmNote, Hex("efe6ea"));
}

std::vector<Art> Build() {
  std::vector<Art> v;
  for (int k = 0; k < kHexStates; ++k)
    v.push_back({"sector2_art/hex_" + std::to_string(k), 256, 256, [k](Canvas& cv, lr::Font* f) { HexCell(cv, k, 118, {128, 128}, f); }});
  v.push_back({"sector2_art/hexa_dark", 512, 160, [](Canvas& cv, lr::Font* f) { HexaScreen(cv, f, false); }});
  v.push_back({"sector2_art/hexa_code", 512, 160, [](Canvas& cv, lr::Font* f) { HexaScreen(cv, f, true); }});
  v.push_back({"sector2_art/strip_off", 512, 102, [](Canvas& cv, lr::Font*) { PowerStrip(cv, false); }});
  v.push_back({"sector2_art/strip_on", 512, 102, [](Canvas& cv, lr::Font*) { PowerStrip(cv, true); }});
  for (bool lit : {false, true})
    for (const roomlang::Lang& l : roomlang::kLangs)
      v.push_back({std::string("sector2_art/dial_power_") + (lit ? "on" : "off") + l.suffix, 320, 96,
                   [lit, l](Canvas& cv, lr::Font* f) { DialPowerLabel(cv, f, lit, l); }});
  for (int k = 0; k <= 5; ++k)
    v.push_back({"sector2_art/pips_" + std::to_string(k), 128, 128, [k](Canvas& cv, lr::Font*) { PipFace(cv, k); }});
  for (int k = 0; k <= 3; ++k)
    v.push_back({"sector2_art/lamps_" + std::to_string(k), 128, 128, [k](Canvas& cv, lr::Font*) { LampBox(cv, k); }});
  for (const roomlang::Lang& l : roomlang::kLangs)
    v.push_back({std::string("sector2_art/mars_hint") + l.suffix, 384, 512, [l](Canvas& cv, lr::Font* f) { MarsHint(cv, f, l); }});
  v.push_back({"sector2_art/turn_cw", 128, 128, [](Canvas& cv, lr::Font*) { TurnArrow(cv, true, true); }});
  v.push_back({"sector2_art/turn_ccw", 128, 128, [](Canvas& cv, lr::Font*) { TurnArrow(cv, false, true); }});
  for (int k = 1; k <= 3; ++k)
    v.push_back({"sector2_art/turn_" + std::to_string(k), 128, 128,
                 [k](Canvas& cv, lr::Font* f) { KeyLabel(cv, f, std::to_string(k), Hex("3f6fb0")); }});
  v.push_back({"sector2_art/reset", 128, 128, [](Canvas& cv, lr::Font* f) { KeyLabel(cv, f, "R", kRed); }});
  for (const roomlang::Lang& l : roomlang::kLangs)
    v.push_back({std::string("sector2_art/station_map") + l.suffix, 512, 512, [l](Canvas& cv, lr::Font* f) { StationMap(cv, f, l); }});
  v.push_back({"sector2_art/roof_code", 512, 256, RoofCode});
  v.push_back({"sector2_art/viewfinder", 512, 512, Viewfinder});
  v.push_back({"sector2_art/pc2_off", 384, 256, [](Canvas& cv, lr::Font* f) { Pc2Screen(cv, f, false, roomlang::kLangs[3]); }});
  for (const roomlang::Lang& l : roomlang::kLangs)
    v.push_back({std::string("sector2_art/pc2_on") + l.suffix, 384, 256, [l](Canvas& cv, lr::Font* f) { Pc2Screen(cv, f, true, l); }});
  v.push_back({"sector2_art/label_camera", 256, 128, [](Canvas& cv, lr::Font*) { Pictogram(cv, true); }});
  v.push_back({"sector2_art/label_hexa", 256, 128, [](Canvas& cv, lr::Font*) { Pictogram(cv, false); }});
  for (const roomlang::Lang& l : roomlang::kLangs)
    v.push_back({std::string("sector2_art/label_tray") + l.suffix, 256, 128, [l](Canvas& cv, lr::Font* f) { TrayLabel(cv, f, l); }});
  for (int n = 1; n <= 3; ++n)
    v.push_back({"sector2_art/block_" + std::to_string(n), 128, 128, [n](Canvas& cv, lr::Font* f) { BlockFace(cv, f, n); }});
  v.push_back({"sector2_art/mecha_note", 512, 512, MechaNote});
  for (int n = 1; n <= 5; ++n)
    for (const roomlang::Lang& l : roomlang::kLangs)
      v.push_back({"sector2_art/door_" + std::to_string(n) + l.suffix, 256, 128, [n, l](Canvas& cv, lr::Font* f) { DoorPlate(cv, f, n, l); }});
  v.push_back({"04_Hint/ImgAnswer/15", 512, 512, AnswerWindow});
  v.push_back({"04_Hint/ImgAnswer/18", 512, 512, AnswerHexa});
  v.push_back({"04_Hint/ImgAnswer/23", 512, 512, AnswerMecha});
  return v;
}

}  // namespace

const std::vector<Art>& Pictures() {
  static const std::vector<Art> v = Build();
  return v;
}

const char* PlanetName(int p) {
  static const char* n[kPlanets] = {"earth", "moon", "mars", "jupiter", "saturn", "sun"};
  return p >= 0 && p < kPlanets ? n[p] : "?";
}
const char* PlanetColour(int p) {
  static const char* c[kPlanets] = {"#3d8fe6", "#c9ccd6", "#d2553a", "#e0a66a", "#e6c35c", "#ffb52e"};
  return p >= 0 && p < kPlanets ? c[p] : "#ffffff";
}

double ArmScreenAngle(int arm, int q) {
  // The arms' rest angles in their frame, the frame standing upright in the panel's face, and
  // each press turning arm 0 by -90 and the others by +90 about their own axes.
  static const lr::vec3 kRest[4] = {{90, 0, -49}, {-90, 0, 90}, {-90, 0, 0}, {-90, 0, 90}};
  const lr::vec3 frame{90, 0, 0};
  lr::vec3 e = kRest[arm];
  e.z += float((arm == 0 ? -90 : 90) * q);
  lr::vec3 d = lr::EulerToQuat(frame) * (lr::EulerToQuat(e) * lr::vec3(1, 0, 0));
  // The viewer stands north of the panel looking south: right is -x, up is +y.
  return std::atan2(double(d.y), double(-d.x)) * 180.0 / M_PI;
}

}  // namespace s2art
