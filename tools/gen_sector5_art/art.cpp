// The drawings: bold, outlined and high in contrast so that they read from their close-ups
// on the narrowest phone.
#include "art.hpp"

#include <cmath>

#include "../common/lock_sign.hpp"
#include "../common/room_lang.hpp"
#include "platform/font.h"

using namespace gi;

namespace s5art {

namespace {

// The powered display's words ("no power" are the locks' sign's).
constexpr roomlang::Words kBayPoweredWords{"電源 復旧", "电源已恢复", "전원 복구됨", "BAY POWER ONLINE"};
constexpr roomlang::Words kRoutingWords{"電力の配線", "电力分配", "전력 배분", "POWER ROUTING"};
constexpr roomlang::Words kCellsWords{"電池 3個 • ソケット 5個", "3 块电池 • 5 个插槽", "전지 3개 • 소켓 5개", "3 CELLS • 5 SOCKETS"};
constexpr roomlang::Words kConsoleWords{"発射コンソール", "发射控制台", "발사 콘솔", "LAUNCH CONSOLE"};
constexpr roomlang::Words kConnectingWords{"接続中…", "连接中…", "연결 중…", "connecting…"};
constexpr roomlang::Words kLoadingWords{"読み込み中", "加载中", "로딩 중", "LOADING"};
constexpr roomlang::Words kUnlockedWords{"発射ロック解除", "发射已解锁", "발사 잠금 해제", "LAUNCH UNLOCKED"};
constexpr roomlang::Words kThanksWords{"遊んでくれてありがとう!", "感谢游玩！", "플레이해 주셔서 감사합니다!", "THANK YOU FOR PLAYING!"};
constexpr roomlang::Words kCountWords{"光を数えよう", "数一数灯光", "불빛을 세어 보세요", "count the lights"};

const Col kInk = Hex("1b1714");
const Col kPanel = Hex("3a302a");
const Col kScreen = Hex("1c1410");
const Col kWhite = Hex("fbf6f1");
const Col kCream = Hex("f3e9dc");
const Col kAmber = Hex("de7a38");
const Col kDim = Hex("5a4a3e");
const Col kGreen = Hex("4cc27a");
const Col kRed = Hex("e2574c");
const Col kCyan = Hex("4fd6ff");

void Label(Canvas& cv, lr::Font* f, const std::string& t, V c, float px, Col fill, float bold = 2, float ow = 0,
           int face = 0, float maxW = 0) {
  TextLabel(cv, f, t, c, px, fill, bold, ow, kInk, face, maxW);
}

// A key face: its digit large, white on the dark key.
void KeyDigit(Canvas& cv, lr::Font* f, int d) {
  Shape key = RRect({64, 64}, 60, 60, 16);
  cv.Fill(key, VGrad(key, kPanel, 0.2f, -0.2f));
  cv.Stroke(key, 5, kAmber);
  Label(cv, f, std::to_string(d), {64, 66}, 86, kWhite, 3);
}

// A battery as the plate draws it: its colour band, its number, and a bar per unit.
void BatteryIcon(Canvas& cv, lr::Font* f, V c, float s, int n) {
  Shape body = RRect(c, 24 * s, 44 * s, 6 * s);
  Shape cap = RRect(c + V{0, -50 * s}, 10 * s, 6 * s, 2 * s);
  cv.Fill(Union(body, cap), Hex("2a2522"));
  Shape band = Inter(body, Rect(c.x - 30 * s, c.y - 20 * s, c.x + 30 * s, c.y + 26 * s));
  cv.Fill(band, Hex(kBatteryColour[n]));
  cv.Stroke(Union(body, cap), 4 * s, kInk);
  Label(cv, f, std::to_string(n), c + V{0, 3 * s}, 40 * s, kWhite, 3, 3);
}

// The routing plate over slot 4: the station's five sectors as the player has walked them,
// each with the battery its slot must hold (an empty socket where none goes).
void RoutingPlate(Canvas& cv, lr::Font* f, const roomlang::Lang& lang) {
  Shape plate = RRect({256, 256}, 250, 250, 22);
  cv.Fill(plate, kCream);
  cv.Stroke(plate, 8, kInk);
  Label(cv, f, kRoutingWords.In(lang), {256, 48}, 40, kInk, 2, 0, lang.face, 460);
  // Sectors 1 to 5 as numbered cells in a row, joined by the corridor.
  cv.Fill(Rect(40, 300, 472, 316, 6), kDim);
  const char* colours[5] = {"2e8f8f", "3a7bc4", "c25c7b", "27998b", "de7a38"};
  for (int i = 0; i < 5; ++i) {
    float x = 64 + 96 * i;
    Shape cell = RRect({x, 200}, 42, 86, 10);
    cv.Fill(cell, Hex("fffaf4"));
    cv.Stroke(cell, 6, Hex(colours[i]));
    cv.Fill(RRect({x, 330}, 36, 22, 8), Hex(colours[i]));
    Label(cv, f, std::to_string(i + 1), {x, 332}, 30, kWhite, 2);
    const int n = kSolvedSlots[i];
    if (n) {
      BatteryIcon(cv, f, {x, 206}, 1.25f, n);
    } else {
      Shape sock = RRect({x, 206}, 24, 40, 6);
      cv.Stroke(sock, 5, Alpha(kInk, 0.45f));
      Label(cv, f, "—", {x, 206}, 34, Alpha(kInk, 0.45f), 1);
    }
  }
  Label(cv, f, roomlang::kSectorWords.In(lang), {256, 396}, 30, kDim, 1, 0, lang.face, 440);
  // The station's symbol for a slot: the socket the batteries stand in.
  cv.Fill(Rect(96, 440, 416, 446, 3), kAmber);
  Label(cv, f, kCellsWords.In(lang), {256, 476}, 28, kInk, 1, 0, lang.face, 460);
}

// The bay's display, dark or powered, its state in the interface language.
void Display(Canvas& cv, lr::Font* f, bool on, const roomlang::Lang& lang) {
  Shape scr = RRect({256, 128}, 250, 122, 16);
  cv.Fill(scr, kScreen);
  cv.Stroke(scr, 6, on ? kGreen : kDim);
  if (on) {
    Label(cv, f, kBayPoweredWords.In(lang), {256, 66}, 40, kGreen, 2, 0, lang.face, 440);
    for (int i = 0; i < 3; ++i) cv.Fill(RRect({176.0f + 80 * i, 150}, 30, 30, 8), kGreen);
    Label(cv, f, "3 / 3", {256, 216}, 34, kWhite, 1);
  } else {
    Label(cv, f, locksign::kNoPowerWords.In(lang), {256, 66}, 40, kRed, 2, 0, lang.face, 440);
    for (int i = 0; i < 3; ++i) cv.Stroke(RRect({176.0f + 80 * i, 150}, 30, 30, 8), 5, kDim);
    Label(cv, f, "0 / 3", {256, 216}, 34, kDim, 1);
  }
}

void TabletScreen(Canvas& cv, lr::Font* f, int which, const roomlang::Lang& lang) {
  Shape scr = RRect({256, 160}, 250, 154, 14);
  cv.Fill(scr, Hex("0e1620"));
  if (which == 0) {
    Label(cv, f, kConsoleWords.In(lang), {256, 110}, 42, kCyan, 2, 0, lang.face, 460);
    Label(cv, f, kConnectingWords.In(lang), {256, 190}, 36, kWhite, 1, 0, lang.face, 460);
  } else if (which == 1) {
    Label(cv, f, kLoadingWords.In(lang), {256, 110}, 40, kCyan, 2, 0, lang.face, 460);
    cv.Stroke(RRect({256, 200}, 200, 22, 10), 5, kCyan);
    cv.Fill(RRect({196, 200}, 134, 14, 7), kCyan);
  } else {
    Label(cv, f, kUnlockedWords.In(lang), {256, 70}, 40, kGreen, 2, 0, lang.face, 460);
    // Three ships, left to right, and under each the key that answers it.
    for (int i = 0; i < 3; ++i) {
      float x = 116 + 140 * i;
      Shape hull = Union(Ellipse({x, 160}, 48, 18), Poly({{x - 40, 160}, {x - 60, 186}, {x - 20, 166}}));
      cv.Fill(hull, kWhite);
      for (int p = 0; p < 3; ++p) cv.Fill(Circle({x - 20 + 20.0f * p, 158}, 5), Hex("f0c060"));
      cv.Fill(Capsule({x, 196}, {x, 226}, 4), kCyan);
      cv.Fill(RRect({x, 256}, 28, 26, 6), kPanel);
      Label(cv, f, "?", {x, 258}, 34, kWhite, 2);
    }
    Label(cv, f, kCountWords.In(lang), {256, 300}, 28, kCream, 1, 0, lang.face, 460);
  }
}

// A doll's outline for the signs.
Shape DollMark(V c, float s) {
  return Union({Circle(c + V{0, -30 * s}, 18 * s), RRect(c + V{0, 12 * s}, 20 * s, 26 * s, 10 * s),
                Capsule(c + V{-22 * s, 0}, c + V{-34 * s, 18 * s}, 6 * s), Capsule(c + V{22 * s, 0}, c + V{34 * s, 18 * s}, 6 * s)});
}

void OmakeSign(Canvas& cv, lr::Font* f) {
  Shape plate = RRect({256, 128}, 250, 122, 24);
  cv.Fill(plate, Hex("2b2150"));
  cv.Stroke(plate, 8, Hex("ffd27a"));
  for (int i = 0; i < 5; ++i) cv.Fill(DollMark({70.0f + 46 * i, 118}, 0.8f), i % 2 ? Hex("ffd27a") : Hex("9fe3ff"));
  Label(cv, f, "× 20", {380, 112}, 70, kWhite, 3);
  cv.Stroke(Circle({420, 200}, 24), 7, kWhite);
  cv.Fill(Capsule({436, 216}, {460, 240}, 7), kWhite);
  Label(cv, f, "?", {256, 206}, 44, Hex("ffd27a"), 2);
}

void ThanksBanner(Canvas& cv, lr::Font* f, const roomlang::Lang& lang) {
  Shape b = RRect({512, 128}, 506, 110, 30);
  cv.Fill(b, Hex("fff6e0"));
  cv.Stroke(b, 10, Hex("de7a38"));
  for (int i = 0; i < 9; ++i) cv.Fill(Star({60.0f + 113 * i, 30}, 16, 7), i % 2 ? Hex("4fd6ff") : Hex("f0a536"));
  // Dense glyphs blur under the Latin weight.
  const float bold = std::string(lang.suffix) == "_other" ? 4 : 2;
  Label(cv, f, kThanksWords.In(lang), {512, 136}, 76, Hex("2b2150"), bold, 0, lang.face, 940);
}

}  // namespace

const std::vector<Art>& Pictures() {
  static const std::vector<Art> all = [] {
    std::vector<Art> v;
    for (int d = 0; d < 10; ++d)
      v.push_back({"sector5_art/key_" + std::to_string(d), 128, 128, [d](Canvas& cv, lr::Font* f) { KeyDigit(cv, f, d); }});
    for (int n = 1; n <= 3; ++n)
      v.push_back({"sector5_art/cell_" + std::to_string(n), 128, 128, [n](Canvas& cv, lr::Font* f) {
                     Label(cv, f, std::to_string(n), {64, 66}, 96, kWhite, 4, 4);
                   }});
    for (const roomlang::Lang& l : roomlang::kLangs)
      v.push_back({std::string("sector5_art/routing_plate") + l.suffix, 512, 512, [l](Canvas& cv, lr::Font* f) { RoutingPlate(cv, f, l); }});
    for (bool on : {false, true})
      for (const roomlang::Lang& l : roomlang::kLangs)
        v.push_back({std::string("sector5_art/display_") + (on ? "on" : "off") + l.suffix, 512, 256,
                     [on, l](Canvas& cv, lr::Font* f) { Display(cv, f, on, l); }});
    for (int i = 0; i < 3; ++i)
      for (const roomlang::Lang& l : roomlang::kLangs)
        v.push_back({"sector5_art/tablet_" + std::to_string(i) + l.suffix, 512, 320,
                     [i, l](Canvas& cv, lr::Font* f) { TabletScreen(cv, f, i, l); }});
    v.push_back({"sector5_art/omake_sign", 512, 256, OmakeSign});
    for (const roomlang::Lang& l : roomlang::kLangs)
      v.push_back({std::string("sector5_art/thanks") + l.suffix, 1024, 256, [l](Canvas& cv, lr::Font* f) { ThanksBanner(cv, f, l); }});
    return v;
  }();
  return all;
}

}  // namespace s5art
