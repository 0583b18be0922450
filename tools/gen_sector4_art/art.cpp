// The drawings: bold, outlined and high in contrast, so that they read from a close-up on the
// narrowest phone.
#include "art.hpp"

#include <cmath>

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
void Label(Canvas& cv, lr::Font* f, const std::string& t, V c, float px, Col fill, float bold = 2, float ow = 0) {
  TextLabel(cv, f, t, c, px, fill, bold, ow, kInk);
}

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

std::vector<Art> Build() {
  std::vector<Art> v;
  for (int n = 1; n <= 8; ++n)
    v.push_back({"sector4_art/gblock_" + std::to_string(n), 256, 256, [n](Canvas& cv, lr::Font* f) { BlockFace(cv, f, n); }});
  v.push_back({"sector4_art/gravity_hint", 512, 384, GravityHint});
  return v;
}

}  // namespace

const std::vector<Art>& Pictures() {
  static const std::vector<Art> v = Build();
  return v;
}

}  // namespace s4art
