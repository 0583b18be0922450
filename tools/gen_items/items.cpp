// Drawings of the item pictures. Every picture is 512x512 with a transparent
// background, the object centred, a dark outline that survives shrinking to slot size
// and a soft shadow below-right. One palette for the whole station.
#include "items.hpp"

#include <cmath>

#include "platform/font.h"

namespace gi {
namespace {

// ---------------------------------------------------------------- palette
const Col kInk = Hex("1b2435");          // outlines
// One shadow colour, used by Drop, so objects cast the same kind of shadow.
const Col kShadow = Hex("0a0f1a", 0.35f);
const Col kSteel = Hex("a9b7c7");
const Col kSteelDark = Hex("6f8096");
const Col kGraphite = Hex("2c3446");
const Col kNavy = Hex("22304d");
const Col kCyan = Hex("35c0e4");
const Col kAmber = Hex("f0a536");
const Col kCoral = Hex("e2574c");
const Col kGreen = Hex("4cc27a");
const Col kViolet = Hex("5d4fc0");
const Col kCream = Hex("f4ecd6");
const Col kGold = Hex("e8c35a");
const Col kWhite = Hex("f6f8fb");
constexpr float kLine = 10;  // outline width at 512 px

// Centre of the picture. Many drawings write 256 directly instead, so a change to kSize would move
// only what is placed through C().
V C() { return {kSize / 2.0f, kSize / 2.0f}; }

// A solid part: shaded fill and outline.
void Part(Canvas& cv, const Shape& s, Col c, float top = 0.18f, float bottom = -0.14f) {
  // The outline comes after the fill so that it covers the edge of the colour. The other drawings
  // follow the same order by hand.
  cv.Fill(s, VGrad(s, c, top, bottom));
  cv.Stroke(s, kLine, kInk);
}
// Call this before filling the shape, or the shadow lies on top of it. The offset is 8 to the
// right and 12 down, as y grows downwards.
void Drop(Canvas& cv, const Shape& s) { cv.Shadow(s, {8, 12}, 10, kShadow); }

// Tight box of where a shape is inside (sampled), for centring odd shapes.
Box Tight(const Shape& s) {
  // Starts inside out so that the first point found sets all four sides. A shape with no inside
  // point returns this inverted box.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  // Shapes return a negative value inside, and one sample per pixel is taken. The result can be up
  // to about a pixel tight, which doesn't matter for centring.
  for (float y = s.bb.y0; y <= s.bb.y1; y += 1)
    for (float x = s.bb.x0; x <= s.bb.x1; x += 1)
      if (s({x, y}) < 0) b = Box::Union(b, {x, y, x, y});
  return b;
}

// ---------------------------------------------------------------- text
// Text centred on its ink at c, with an optional outline of width ow.
void Label(Canvas& cv, Ctx& ctx, const std::string& text, V c, float px, Col fill, float ow = 0, Col outline = kInk,
           int face = 0) {
  // Without a font the picture is still drawn, only without its lettering.
  if (!ctx.font) return;
  // Work area for the rendered text, with one character to spare: "4" at size 42 gets 84 by 67
  // pixels.
  int bw = int(px * (text.size() + 1)), bh = int(px * 1.6f);
  TextCoverage t = CoverText(*ctx.font, text, face, px, bw, bh);
  if (t.Empty()) return;
  // The offsets put the middle of the visible ink on c, so a digit looks centred whatever margins
  // the font gives it.
  int ox = t.OffsetX(c), oy = t.OffsetY(c);
  // The outline is a thickened copy of the letters drawn underneath, so only its rim shows. With
  // the same colour as the fill it makes the letters bolder, as on the SD card and the book.
  if (ow > 0) cv.Mask(Dilate(t.m, bw, bh, ow), bw, bh, ox, oy, outline);
  cv.Mask(t.m, bw, bh, ox, oy, fill);
}

// A four-pointed sparkle.
Shape Sparkle(V c, float r) { return Star(c, r, r * 0.28f, 4, 0); }

// An arrow from a to b (shaft width w, head size h).
Shape Arrow(V a, V b, float w, float h) {
  V e = b - a;
  // The two points must differ, since the length is a divisor below.
  float l = Len(e);
  V u = e * (1.0f / l), n{-u.y, u.x};
  // The shaft ends where the head begins. From (236, 290) to (182, 290) with a head of 22, the
  // base is at x = 204.
  V base = b - u * h;
  Shape shaft = Capsule(a, base, w / 2);
  Shape head = Poly({b, base + n * (h * 0.75f), base - n * (h * 0.75f)});
  // Growing the head by 2 rounds its corners and carries the tip 2 px past b.
  return Union(shaft, Offset(head, 2));
}

// ---------------------------------------------------------------- wrench
void Wrench(Canvas& cv, Ctx&) {
  // The wrench is laid out horizontally, which keeps the coordinates simple, and turned as a whole
  // at the end.
  Shape shaft = Capsule({150, 256}, {340, 256}, 26);
  Shape head = Circle({384, 256}, 68);
  // The mouth of the open end: a slot running out of the head, tilted a little, with a round
  // bottom. It is subtracted from the head.
  Shape jaw = Union(Turn(Rect(384, 228, 480, 284), {384, 256}, -18), Circle({386, 256}, 28));
  Shape open = Sub(head, jaw);
  Shape ringOuter = Circle({128, 256}, 56);
  Shape hole = Star({128, 256}, 30, 26, 6, 0);
  Shape ring = Sub(ringOuter, Offset(hole, 0));
  // One union gives one shadow and one outline, with no lines where the parts meet. The groove and
  // shine must use the same turn and centre to stay on the shaft.
  Shape w = Turn(Union({shaft, open, ring}), C(), -38);
  Drop(cv, w);
  cv.Fill(w, Grad({150, 120}, Shade(kSteel, 0.35f), {360, 400}, kSteelDark));
  // Groove and shine along the shaft.
  Shape groove = Turn(Rect(190, 248, 300, 264, 8), C(), -38);
  cv.Fill(groove, Alpha(kInk, 0.35f));
  Shape shine = Turn(Capsule({170, 240}, {330, 240}, 5), C(), -38);
  cv.Fill(shine, Alpha(kWhite, 0.7f));
  // Last, so the groove and shine can't paint over the outline.
  cv.Stroke(w, kLine, kInk);
}

// ---------------------------------------------------------------- box (dial cube)
void Cube(Canvas& cv, V front0, float side, float depth, Col c, bool shadow = true) {
  // front0 is the top left corner of the front face. The other two visible faces lead from it by
  // depth to the right and upwards.
  float x0 = front0.x, y0 = front0.y, x1 = x0 + side, y1 = y0 + side;
  Shape frontS = Rect(x0, y0, x1, y1);
  Shape top = Poly({{x0, y0}, {x1, y0}, {x1 + depth, y0 - depth}, {x0 + depth, y0 - depth}});
  Shape right = Poly({{x1, y0}, {x1 + depth, y0 - depth}, {x1 + depth, y1 - depth}, {x1, y1}});
  // A caller that draws several cubes turns this off and casts one shadow for all of them.
  if (shadow) Drop(cv, Union({frontS, top, right}));
  // The top is lightened and the side darkened, which makes the light seem to come from above.
  cv.Fill(top, Shade(c, 0.35f));
  cv.Fill(right, Shade(c, -0.28f));
  cv.Fill(frontS, VGrad(frontS, c, 0.1f, -0.1f));
  // Bevel on the front face.
  cv.Stroke(Rect(x0 + 16, y0 + 16, x1 - 16, y1 - 16, 10), 4, Alpha(kWhite, 0.35f));
  // Outlines wait until the three faces are filled; otherwise a later fill would cover half of a
  // shared edge.
  for (const Shape& s : {top, right, frontS}) cv.Stroke(s, kLine, kInk);
}

void BoxItem(Canvas& cv, Ctx&) {
  float side = 262, depth = 66;
  V f0{256 - side / 2 - depth / 2, 256 - side / 2 + depth / 2};
  Cube(cv, f0, side, depth, kAmber);
  V c = f0 + V{side / 2, side / 2};
  // Dial on the front face, as the box's own in the room: a blue face, a light ring and four
  // ticks, the top one amber.
  const float r = 86;
  Shape dial = Circle(c, r);
  cv.Fill(dial, VGrad(dial, Hex("2a3b5c"), 0.15f, -0.15f));
  cv.Stroke(dial, 6, kInk);
  cv.Stroke(Circle(c, r * 0.86f), 4, Hex("9aa7be"));
  for (int i = 0; i < 4; ++i) {
    V d = Rot({0, -1}, 90.0f * i);
    cv.Fill(Capsule(c + d * (r * 0.66f), c + d * (r * 0.8f), r * 0.06f), i == 0 ? kAmber : kWhite);
  }
  // Rivets.
  for (V r : {V{22, 22}, V{side - 22, 22}, V{22, side - 22}, V{side - 22, side - 22}}) {
    cv.Fill(Circle(f0 + r, 8), Shade(kAmber, -0.35f));
  }
}

// ---------------------------------------------------------------- book
void Book(Canvas& cv, Ctx& ctx) {
  // dx and dy are the thickness of the book as seen from the front: the pages show to the right
  // and, dy being negative, above the cover.
  float x0 = 128, y0 = 92, x1 = 364, y1 = 432, dx = 32, dy = -24;
  Shape pagesTop = Poly({{x0 + 8, y0}, {x1, y0}, {x1 + dx, y0 + dy}, {x0 + 8 + dx, y0 + dy}});
  Shape pagesSide = Poly({{x1, y0}, {x1 + dx, y0 + dy}, {x1 + dx, y1 + dy - 6}, {x1, y1 - 6}});
  Shape cover = Rect(x0, y0, x1, y1, 12);
  Drop(cv, Union({pagesTop, pagesSide, cover}));
  cv.Fill(pagesTop, kCream);
  cv.Fill(pagesSide, Shade(kCream, -0.12f));
  // Five page lines, each shifted by its share of the thickness: the third has t = 0.5 and stands
  // at x = 364 + 16 = 380.
  for (int i = 1; i < 6; ++i) {
    float t = i / 6.0f;
    cv.Fill(Capsule({x1 + dx * t, y0 + dy * t + 6}, {x1 + dx * t, y1 + dy * t - 14}, 1.2f), Alpha(kInk, 0.35f));
  }
  cv.Stroke(pagesTop, kLine * 0.7f, kInk);
  cv.Stroke(pagesSide, kLine * 0.7f, kInk);
  cv.Fill(cover, VGrad(cover, kViolet, 0.15f, -0.2f));
  Shape spine = Rect(x0, y0, x0 + 40, y1, 12);
  // Clipping to the cover keeps the spine's colour inside the rounded corners.
  cv.Fill(spine, Shade(kViolet, -0.3f), &cover);
  cv.Fill(Rect(x0 + 40, y0, x0 + 46, y1), Alpha(kInk, 0.4f), &cover);
  cv.Stroke(cover, kLine, kInk);
  // Emblem: a ringed planet.
  V pc{(x0 + 46 + x1) / 2, 236};
  // The ring has to pass behind the planet and in front of it, so it is drawn in two halves,
  // before and after the planet.
  Shape ring = Turn(Outline(Ellipse(pc, 92, 26), 12), pc, -18);
  Shape planet = Circle(pc, 54);
  // Both halves are turned by the same angle about the same centre as the ring, so the cut follows
  // its long axis.
  Shape back = Turn(Rect(pc.x - 120, pc.y - 60, pc.x + 120, pc.y), pc, -18);
  Shape front = Turn(Rect(pc.x - 120, pc.y, pc.x + 120, pc.y + 60), pc, -18);
  cv.Fill(ring, kAmber, &back);
  cv.Stroke(ring, 3, kInk, &back);
  cv.Fill(planet, Grad({pc.x - 40, pc.y - 50}, Shade(kCoral, 0.3f), {pc.x + 40, pc.y + 50}, Shade(kCoral, -0.2f)));
  cv.Stroke(planet, 5, kInk);
  cv.Fill(ring, kAmber, &front);
  cv.Stroke(ring, 3, kInk, &front);
  for (V s : {V{180, 140}, V{320, 150}, V{330, 320}, V{184, 318}}) cv.Fill(Sparkle(s, 11), Alpha(kWhite, 0.9f));
  // Number plate.
  Shape plate = RRect({pc.x, 372}, 40, 34, 10);
  cv.Fill(plate, kCream);
  cv.Stroke(plate, 5, kInk);
  Label(cv, ctx, "2", {pc.x, 372}, 60, kNavy, 2.5f, kNavy);
}

// ---------------------------------------------------------------- pie piece
void Pie(Canvas& cv, Ctx&) {
  // The tip of the slice is at c and 90 degrees points straight down, so 57 to 123 is symmetrical.
  V c{256, 118};
  float r = 300;
  // A sector of radius 286 grown by 14 reaches 300 again, now with rounded corners.
  Shape wedge = Offset(Sector(c, r - 14, 57, 123), 14);
  Drop(cv, wedge);
  cv.Fill(wedge, Grad({256, 118}, Shade(kCoral, 0.25f), {256, 430}, Shade(kCoral, -0.15f)));
  // Crust rim along the arc.
  Shape rim = Sub(wedge, Circle(c, r - 40));
  cv.Fill(rim, VGrad(rim, kAmber, 0.3f, -0.1f));
  // Dots sit in the middle of nine equal steps: i = 4 gives 60 + 60 * 4.5 / 9 = 90 degrees, so the
  // fifth lies exactly on the centre line.
  for (int i = 0; i < 9; ++i) {
    float a = (60 + 60.0f * (i + 0.5f) / 9) * 3.14159265f / 180.0f;
    V p = c + V{std::cos(a), std::sin(a)} * (r - 12);
    cv.Fill(Circle(p, 7), Alpha(Shade(kAmber, -0.35f), 0.8f));
  }
  cv.Stroke(Circle(c, r - 40), 4, Alpha(kInk, 0.6f), &wedge);
  // Star filling.
  cv.Fill(Star({256, 290}, 46, 20), kCream);
  cv.Stroke(Star({256, 290}, 46, 20), 5, kInk);
  for (V s : {V{212, 226}, V{302, 226}, V{256, 196}, V{196, 330}, V{316, 330}}) cv.Fill(Circle(s, 8), Alpha(kCream, 0.9f));
  cv.Stroke(wedge, kLine, kInk);
}

// ---------------------------------------------------------------- blocks
const Col kBlockCol[4] = {kSteel, kCyan, kAmber, kCoral};

// n is both the printed digit and an index into the four block colours, so it must be 0 to 3.
void BlockN(Canvas& cv, Ctx& ctx, int n) {
  float side = 256, depth = 64;
  // Same centring as for the box: the front face starts at (96, 160).
  V f0{256 - side / 2 - depth / 2, 256 - side / 2 + depth / 2};
  Cube(cv, f0, side, depth, kBlockCol[n]);
  Label(cv, ctx, std::to_string(n), f0 + V{side / 2, side / 2}, 190, kWhite, 9);
}

void BlockStack(Canvas& cv, Ctx& ctx) {
  // x comes to 171 and yBottom to 324, the top of the lowest front face. The top block starts at
  // 60 and its depth reaches up to 22.
  float side = 132, depth = 38, x = 256 - side / 2 - depth / 2, yBottom = 456 - side;
  // Outline of the whole stack, used for one common shadow; separate ones would darken the blocks
  // below.
  Shape all = Union(Rect(x, yBottom - 2 * side, x + side, yBottom + side),
                    Poly({{x, yBottom - 2 * side}, {x + side, yBottom - 2 * side}, {x + side + depth, yBottom - 2 * side - depth},
                          {x + side + depth, yBottom + side - depth}, {x + side, yBottom + side}}));
  Drop(cv, all);
  // From the bottom up, so each block covers the top face of the one under it.
  for (int n = 1; n <= 3; ++n) {
    V f0{x, yBottom - (n - 1) * side};
    Cube(cv, f0, side, depth, kBlockCol[n], false);
    Label(cv, ctx, std::to_string(n), f0 + V{side / 2, side / 2}, 96, kWhite, 6);
  }
  // Steel clamps binding the three into one piece.
  for (float yy : {yBottom - side, yBottom}) {
    // The clamps lie over the two joints, at y = 192 and y = 324, and stick out 10 px on both
    // sides.
    Shape clamp = Rect(x - 10, yy - 9, x + side + 10, yy + 9, 6);
    Part(cv, clamp, kSteel);
  }
}

// ---------------------------------------------------------------- batteries
const Col kBatCol[4] = {kSteel, kGreen, kAmber, kCyan};

void Battery(Canvas& cv, Ctx& ctx, int n) {
  // The cylinder is built from a rectangle and flat ellipses; ery is the half height of each wide
  // ellipse, so they must share it to look like one round body.
  float cx = 256, hw = 92, top = 132, bottom = 420, ery = 26;
  Shape body = Union(Rect(cx - hw, top, cx + hw, bottom), Ellipse({cx, bottom}, hw, ery));
  Shape cap = Ellipse({cx, top}, hw, ery);
  Shape term = Union(Rect(cx - 30, top - 44, cx + 30, top), Ellipse({cx, top - 44}, 30, 9));
  Drop(cv, Union({body, cap, term}));
  // Cylinder shading: dark edges, a light band left of centre.
  auto cyl = [&](Col c) {
    return Paint([=](V p) {
      // Position across the body, 0 at the left edge and 1 at the right.
      float t = std::clamp((p.x - (cx - hw)) / (2 * hw), 0.0f, 1.0f);
      // Brightest at t = 0.32. There the shade is 0.45, limited to 0.4; at the right edge it is
      // -0.638, limited to -0.45.
      float k = 0.45f - 1.6f * std::fabs(t - 0.32f);
      return Shade(c, std::clamp(k, -0.45f, 0.4f));
    });
  };
  cv.Fill(body, cyl(kGraphite));
  // The coloured band gets a curved lower edge from the added ellipse, and the next line cuts a
  // matching curve from its top.
  Shape band = Inter(body, Union(Rect(cx - hw - 2, 206, cx + hw + 2, 348), Ellipse({cx, 348}, hw + 2, ery)));
  Shape bandClip = Sub(band, Ellipse({cx, 206}, hw + 2, ery));
  cv.Fill(bandClip, cyl(kBatCol[n]));
  cv.Stroke(Ellipse({cx, 206}, hw, ery), 4, Alpha(kInk, 0.7f), &body);
  cv.Stroke(Ellipse({cx, 348}, hw, ery), 4, Alpha(kInk, 0.7f), &body);
  cv.Stroke(body, kLine, kInk);
  // The cap comes after the body's outline and hides the straight line across the top; the
  // terminal then stands on the cap.
  cv.Fill(cap, Grad({cx - hw, top}, Shade(kSteel, 0.3f), {cx + hw, top}, kSteelDark));
  cv.Stroke(cap, kLine, kInk);
  cv.Fill(term, cyl(kSteel));
  cv.Stroke(term, 7, kInk);
  cv.Fill(Ellipse({cx, top - 44}, 30, 9), Shade(kSteel, 0.3f));
  cv.Stroke(Ellipse({cx, top - 44}, 30, 9), 5, kInk);
  // Plus sign and number.
  cv.Fill(Union(Rect(cx - 18, 170, cx + 18, 180, 3), Rect(cx - 5, 157, cx + 5, 193, 3)), kWhite);
  Label(cv, ctx, std::to_string(n), {cx, 282}, 128, kWhite, 8);
}

// ---------------------------------------------------------------- SD card
Shape SdShape(V c, float s) {
  // Card outline around centre c, s = 1 for 220x300.
  float hw = 110 * s, hh = 150 * s, cut = 52 * s, r = 10 * s;
  // The corners are drawn in by r and the shape is grown by r, which rounds them and keeps the
  // full size, 220x300 at s = 1.
  return Offset(Poly({{c.x - hw + r, c.y - hh + r},
                      {c.x + hw - cut, c.y - hh + r},
                      {c.x + hw - r, c.y - hh + cut},
                      {c.x + hw - r, c.y + hh - r},
                      {c.x - hw + r, c.y + hh - r}}),
                r);
}
void SdCardArt(Canvas& cv, Ctx& ctx, V c, float s, bool shadow) {
  Shape body = SdShape(c, s);
  if (shadow) Drop(cv, body);
  cv.Fill(body, VGrad(body, kNavy, 0.2f, -0.15f));
  for (int i = 0; i < 7; ++i) {
    float x = c.x - 84 * s + i * 24 * s;
    // Keeps the contacts clear of the cut corner. At s = 1 they start at -84, -60, -36, -12, 12
    // and 36 from the centre; the next would be at 60, so six are drawn.
    if (x > c.x + 40 * s) break;
    Shape pin = Rect(x, c.y - 132 * s, x + 15 * s, c.y - 78 * s, 3 * s);
    cv.Fill(pin, VGrad(pin, kGold, 0.25f, -0.15f));
  }
  Shape label = RRect({c.x, c.y + 52 * s}, 86 * s, 82 * s, 10 * s);
  cv.Fill(label, kWhite);
  // The stripe is clipped so that it follows the label's rounded corners.
  cv.Fill(Rect(c.x - 86 * s, c.y + 100 * s, c.x + 86 * s, c.y + 134 * s, 0), kCyan, &label);
  Label(cv, ctx, "SD", {c.x, c.y + 38 * s}, 84 * s, kNavy, 3 * s, kNavy);
  // Lock switch on the left edge.
  Shape sw = Rect(c.x - 118 * s, c.y - 40 * s, c.x - 104 * s, c.y + 6 * s, 3 * s);
  cv.Fill(sw, kSteel);
  cv.Stroke(sw, 4 * s, kInk);
  // The outline shrinks with the card but not below 6 px: at s = 0.58 it would be 5.8.
  cv.Stroke(body, kLine * std::max(s, 0.6f), kInk);
}
void SDCard(Canvas& cv, Ctx& ctx) { SdCardArt(cv, ctx, {256, 256}, 1.3f, true); }

// ---------------------------------------------------------------- tablet
const V kTabC{256, 256};
// Half sizes: the tablet is 344 wide and 444 high. Front and back views share them, so the outline
// stays the same between the pictures.
const float kTabHW = 172, kTabHH = 222;
Shape TabletBody() { return RRect(kTabC, kTabHW, kTabHH, 36); }
Shape TabletScreen() { return RRect(kTabC, kTabHW - 26, kTabHH - 40, 14); }

// Front view; the screen's content is drawn by `screen` (clipped to it).
void TabletFront(Canvas& cv, Ctx& ctx, Col screenTop, Col screenBottom, const std::function<void(const Shape&)>& screen) {
  Shape body = TabletBody(), scr = TabletScreen();
  Drop(cv, body);
  cv.Fill(body, VGrad(body, kGraphite, 0.12f, -0.1f));
  cv.Stroke(Offset(body, -7), 3, Alpha(kWhite, 0.18f));
  cv.Fill(scr, Grad({0, scr.bb.y0}, screenTop, {0, scr.bb.y1}, screenBottom));
  // Called after the background and before the screen's outline, so the frame line covers what
  // reaches the edge. A drawing that may go beyond the screen has to pass scr as its own clip.
  if (screen) screen(scr);
  cv.Stroke(scr, 4, kInk);
  cv.Fill(Circle({256, kTabC.y - kTabHH + 20}, 7), Hex("0d1220"));
  cv.Fill(Rect(kTabC.x + kTabHW - 4, 120, kTabC.x + kTabHW + 6, 170, 4), kSteelDark);  // power key
  cv.Stroke(body, kLine, kInk);
  (void)ctx;
}

// Two slanted bands of very faint white; the clip cuts them off at the glass.
void Reflection(Canvas& cv, const Shape& scr) {
  Shape band = Poly({{120, 330}, {330, 60}, {400, 60}, {190, 330}});
  cv.Fill(band, Alpha(kWhite, 0.07f), &scr);
  Shape band2 = Poly({{215, 330}, {400, 115}, {400, 155}, {245, 330}});
  cv.Fill(band2, Alpha(kWhite, 0.05f), &scr);
}

void TabletOff(Canvas& cv, Ctx& ctx) {
  TabletFront(cv, ctx, Hex("141b2b"), Hex("070b14"), [&](const Shape& scr) { Reflection(cv, scr); });
}

// Back view with the card hatch open; `inserted` shows the SD card in its slot.
void TabletBack(Canvas& cv, Ctx& ctx, bool inserted) {
  Shape body = TabletBody();
  Drop(cv, body);
  cv.Fill(body, Grad({0, 34}, Shade(kSteel, 0.2f), {0, 478}, kSteelDark));
  cv.Stroke(body, kLine, kInk);
  // Camera and station mark.
  cv.Fill(RRect({140, 88}, 36, 28, 12), kGraphite);
  cv.Fill(Circle({132, 88}, 13), Hex("0d1220"));
  cv.Stroke(Circle({132, 88}, 13), 3, kSteel);
  cv.Stroke(Circle({366, 96}, 26), 5, Alpha(kInk, 0.45f));
  cv.Fill(Star({366, 96}, 14, 6), Alpha(kInk, 0.45f));
  // Recess with the card slot.
  V rc{232, 318};
  Shape recess = RRect(rc, 90, 112, 14);
  cv.Fill(recess, Hex("141a28"));
  cv.Stroke(recess, 6, kInk);
  Shape slot = Rect(rc.x - 70, rc.y - 94, rc.x + 70, rc.y - 80, 4);
  cv.Fill(slot, Hex("05070c"));
  if (inserted) {
    // The card lies in the recess, so it gets no shadow of its own.
    SdCardArt(cv, ctx, {rc.x, rc.y + 12}, 0.58f, false);
    Shape led = Circle({rc.x - 62, rc.y + 136}, 9);
    // A shadow without offset works as a glow around the lamp.
    cv.Shadow(led, {0, 0}, 12, Alpha(kGreen, 0.9f));
    cv.Fill(led, Shade(kGreen, 0.3f));
  } else {
    // Same shape, place and scale as the inserted card, so the dashes mark exactly where it will
    // lie. Change both together.
    Shape ghost = Outline(SdShape({rc.x, rc.y + 12}, 0.58f), 5);
    cv.Fill(Dashed(ghost, {rc.x, rc.y + 12}, 22), Alpha(kCyan, 0.95f));
    Shape led = Circle({rc.x - 62, rc.y + 136}, 9);
    cv.Fill(led, Shade(kCoral, -0.2f));
  }
  // The hatch swung open to the right.
  Shape hatch = Poly({{rc.x + 98, rc.y - 116}, {rc.x + 160, rc.y - 136}, {rc.x + 160, rc.y + 96}, {rc.x + 98, rc.y + 116}});
  // The hatch stands out from the back, so it casts a second shadow, over the body already drawn.
  Drop(cv, hatch);
  cv.Fill(hatch, Grad({rc.x + 98, 0}, Shade(kSteel, 0.25f), {rc.x + 160, 0}, kSteelDark));
  for (int i = 0; i < 4; ++i) cv.Fill(Capsule({rc.x + 118, rc.y - 40.0f + i * 22}, {rc.x + 142, rc.y - 46.0f + i * 22}, 3), Alpha(kInk, 0.5f));
  cv.Stroke(hatch, 7, kInk);
  if (!inserted) {
    // Points down at the slot from above the recess, which starts at y = 206.
    Shape a = Arrow({rc.x, 64}, {rc.x, 170}, 22, 40);
    cv.Shadow(a, {0, 0}, 10, Alpha(kCyan, 0.8f));
    cv.Fill(a, kCyan);
    cv.Stroke(a, 5, kInk);
  }
}
void TabletAct1(Canvas& cv, Ctx& ctx) { TabletBack(cv, ctx, false); }
void TabletAct2(Canvas& cv, Ctx& ctx) { TabletBack(cv, ctx, true); }

// Station mark used as the boot logo and on the card.
void StationMark(Canvas& cv, V c, float r, Col col, const Shape* clip = nullptr) {
  // All measures are shares of r, so the mark can be used at any size: r = 58 gives a ring about
  // 10.4 px thick and an orbit reaching 84 px to each side.
  cv.Stroke(Circle(c, r), r * 0.18f, col, clip);
  cv.Fill(Star(c, r * 0.6f, r * 0.25f), col, clip);
  cv.Fill(Turn(Outline(Ellipse(c, r * 1.45f, r * 0.38f), r * 0.09f), c, -20), col, clip);
}

void TabletBoot(Canvas& cv, Ctx& ctx) {
  TabletFront(cv, ctx, Hex("173a6e"), Hex("0c1a34"), [&](const Shape& scr) {
    StationMark(cv, {256, 214}, 58, Alpha(kCyan, 0.95f), &scr);
    Shape track = RRect({256, 336}, 110, 14, 14);
    cv.Fill(track, Hex("0a1326"));
    cv.Stroke(track, 3, Alpha(kCyan, 0.6f));
    // The bar is 60 percent full: 132 of 220 px, from 146 to 278.
    cv.Fill(Rect(146, 322, 146 + 220 * 0.6f, 350, 14), kCyan);
    for (int i = 0; i < 3; ++i) cv.Fill(Circle({236.0f + i * 20, 392}, 6), Alpha(kWhite, 0.35f + 0.3f * i));
  });
}

// Status bar at the top of a lit screen: signal and a full battery.
void StatusBar(Canvas& cv, const Shape& scr) {
  cv.Fill(Rect(110, 74, 402, 110), Alpha(kWhite, 0.08f), &scr);
  // The signal bars share the lower edge at 102 and rise by 5 px each, with tops at 94, 89, 84 and
  // 79.
  for (int i = 0; i < 4; ++i) cv.Fill(Rect(130.0f + i * 12, 94.0f - i * 5, 138.0f + i * 12, 102, 2), kWhite);
  Shape bat = Rect(340, 84, 380, 102, 4);
  cv.Stroke(bat, 3, kWhite);
  cv.Fill(Rect(380, 88, 385, 98, 2), kWhite);
  cv.Fill(Rect(344, 88, 376, 98, 2), kGreen);
}

void Check(Canvas& cv, V c, float r) {
  Shape badge = Circle(c, r);
  cv.Fill(badge, VGrad(badge, kGreen, 0.2f, -0.15f));
  cv.Stroke(badge, 5, kInk);
  // Two strokes meeting at the same point make the tick; for r = 42 that is 4.2 left of the centre
  // and 14.7 below it.
  Shape tick = Union(Capsule(c + V{-r * 0.45f, 0}, c + V{-r * 0.1f, r * 0.35f}, r * 0.13f),
                     Capsule(c + V{-r * 0.1f, r * 0.35f}, c + V{r * 0.5f, -r * 0.35f}, r * 0.13f));
  cv.Fill(tick, kWhite);
}

// Loaded: the link screen, waiting for a place to connect to.
void Tablet1(Canvas& cv, Ctx& ctx) {
  TabletFront(cv, ctx, Hex("1d5f8f"), Hex("123457"), [&](const Shape& scr) {
    StatusBar(cv, scr);
    V c{256, 300};
    for (int i = 0; i < 3; ++i) {
      // Rings of radius 60, 104 and 148 cut to an upward fan from -140 to -40 degrees. The fan's
      // radius of 200 is larger than the outermost ring, so only the angle cuts.
      Shape arc = Inter(Outline(Circle(c, 60.0f + i * 44), 16), Sector(c, 200, -140, -40));
      cv.Fill(arc, Alpha(kCyan, 1.0f - 0.25f * i));
    }
    cv.Fill(Circle(c, 24), kWhite);
    cv.Fill(Poly({{c.x - 34, c.y + 130}, {c.x + 34, c.y + 130}, {c.x + 5, c.y + 10}, {c.x - 5, c.y + 10}}), kWhite);
    cv.Fill(Rect(c.x - 56, c.y + 124, c.x + 56, c.y + 136, 5), kWhite);
  });
}

// After the first place: the door-4 screen, kept for as long as the player carries it: door 4
// and the three values its keys want, with a check.
void Tablet2(Canvas& cv, Ctx& ctx) {
  TabletFront(cv, ctx, Hex("1d5f8f"), Hex("123457"), [&](const Shape& scr) {
    StatusBar(cv, scr);
    Shape frame = Rect(128, 170, 212, 330, 8);
    cv.Fill(frame, Hex("0c2038"));
    cv.Stroke(frame, 6, kWhite);
    cv.Fill(Rect(136, 178, 168, 322, 3), Alpha(kSteel, 0.9f));
    cv.Fill(Rect(172, 178, 204, 322, 3), Alpha(kSteel, 0.9f));
    Shape plate = RRect({170, 132}, 30, 24, 8);
    cv.Fill(plate, kAmber);
    Label(cv, ctx, "4", {170, 132}, 38, kNavy, 2, kNavy);
    const char* code[3] = {"2", "1", "3"};
    for (int i = 0; i < 3; ++i) {
      Shape key = Rect(234 + 56.0f * i, 196, 284 + 56.0f * i, 296, 8);
      cv.Fill(key, Hex("e4e9f0"));
      cv.Stroke(key, 4, kWhite);
      Label(cv, ctx, code[i], {259 + 56.0f * i, 246}, 56, kNavy, 2, kNavy);
    }
    Check(cv, {340, 384}, 40);
  });
}

// After the second place: the ship screen, powered and ready.
void Tablet3(Canvas& cv, Ctx& ctx) {
  TabletFront(cv, ctx, Hex("1d5f8f"), Hex("123457"), [&](const Shape& scr) {
    StatusBar(cv, scr);
    V c{256, 270};
    Shape hull = Union(Ellipse({c.x, c.y}, 48, 118), Poly({{c.x - 44, c.y + 40}, {c.x - 96, c.y + 120}, {c.x - 40, c.y + 100}}));
    // The second fin joins the same union, so hull and fins get one outline without inner lines.
    hull = Union(hull, Poly({{c.x + 44, c.y + 40}, {c.x + 96, c.y + 120}, {c.x + 40, c.y + 100}}));
    Shape flame = Poly({{c.x - 26, c.y + 112}, {c.x + 26, c.y + 112}, {c.x, c.y + 170}});
    // Before the hull, which then covers the upper end of the flame.
    cv.Fill(flame, kAmber);
    cv.Fill(hull, VGrad(hull, kWhite, 0.0f, -0.2f));
    cv.Stroke(hull, 6, kInk);
    Shape window = Circle({c.x, c.y - 30}, 22);
    cv.Fill(window, kCyan);
    cv.Stroke(window, 5, kInk);
    // Four bars stacked upwards in steps of 34, their tops running from 330 to 228 inside the
    // frame below.
    for (int i = 0; i < 4; ++i) cv.Fill(Rect(352, 330.0f - i * 34, 382, 356.0f - i * 34, 4), kGreen);
    cv.Stroke(Rect(344, 212, 390, 364, 6), 4, kWhite);
    Check(cv, {160, 380}, 36);
  });
}

// ---------------------------------------------------------------- the key card and its pieces
// Card coordinates: the whole card is 440x280 centred at (256, 256).
const float kCx0 = 36, kCy0 = 116, kCx1 = 476, kCy1 = 396;
Shape CardR() { return Rect(kCx0, kCy0, kCx1, kCy1, 26); }
// The right piece (Card3): right of x = 270, with a knob reaching into the left part.
Shape RightRegion() { return Union(Rect(270, -100, 700, 700), Circle({250, 300}, 26)); }
// The top-left piece (Card1): the chip corner with knobs to the right and down.
Shape CornerRegion() { return Union({Rect(-100, -100, 190, 240), Circle({206, 178}, 22), Circle({113, 256}, 22)}); }
// The pieces are cut from the same two regions, so they fit without gap or overlap: a knob added
// to one piece is a notch in its neighbour. Any number not listed gives the whole card, which is
// how Card asks for it with 0.
Shape PieceShape(int piece) {
  switch (piece) {
    case 1: return Inter(CardR(), CornerRegion());
    case 2: return Sub(Sub(CardR(), RightRegion()), CornerRegion());
    case 3: return Inter(CardR(), RightRegion());
    case 4: return Sub(CardR(), CornerRegion());  // 2 and 3 joined
    default: return CardR();
  }
}

// The card's art under a placement (canvas = card * s + t), clipped to `clip` (canvas space).
void CardArt(Canvas& cv, float s, V t, const Shape& clip) {
  // Moves a shape from card to canvas coordinates. Points and gradient ends need the same s and t,
  // or the colours would differ from piece to piece.
  auto P = [&](const Shape& x) { return Place(x, s, t); };
  Shape card = P(CardR());
  // The colours run over the whole card even when one piece is drawn, so joined pieces match. The
  // clip removes what lies outside the piece.
  cv.Fill(card, Grad(V{kCx0, kCy0} * s + t, Hex("3a8ddb"), V{kCx1, kCy1} * s + t, Hex("1d4a8f")), &clip);
  cv.Fill(P(Poly({{300, 116}, {392, 116}, {252, 396}, {160, 396}})), Alpha(kWhite, 0.12f), &clip);
  cv.Fill(P(Rect(kCx0, 330, kCx1, 362)), Alpha(kNavy, 0.55f), &clip);
  // Chip.
  Shape chip = P(RRect({110, 196}, 40, 31, 8));
  cv.Fill(chip, VGrad(chip, kGold, 0.25f, -0.15f), &clip);
  for (const Shape& l : {P(Rect(70, 194, 150, 198)), P(Rect(108, 165, 112, 227)), P(Rect(126, 176, 130, 216))})
    cv.Fill(l, Alpha(kInk, 0.55f), &clip);
  cv.Stroke(chip, 3 * s, Alpha(kInk, 0.8f), &clip);
  // Station mark.
  StationMark(cv, V{404, 196} * s + t, 34 * s, Alpha(kWhite, 0.95f), &clip);
  // Name lines.
  cv.Fill(P(Rect(72, 268, 246, 282, 7)), Alpha(kWhite, 0.85f), &clip);
  cv.Fill(P(Rect(72, 296, 196, 308, 6)), Alpha(kWhite, 0.6f), &clip);
  cv.Fill(P(Rect(320, 280, 440, 306, 6)), Alpha(kAmber, 0.95f), &clip);
}

void DrawPiece(Canvas& cv, int piece, float s, V t, bool shadow = true) {
  // The placed piece serves as shadow, clip and outline. The outline's width isn't scaled, so
  // small and large pieces have the same line.
  Shape sh = Place(PieceShape(piece), s, t);
  if (shadow) Drop(cv, sh);
  CardArt(cv, s, t, sh);
  cv.Stroke(sh, kLine, kInk);
}

// A piece centred in the picture at the pieces' common scale.
void PieceCentred(Canvas& cv, int piece) {
  // One scale for the three pieces keeps their sizes true to each other.
  const float s = 1.45f;
  Box b = Tight(PieceShape(piece));
  V mid{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
  // Brings the middle of the piece to the middle of the picture. Piece 1 spans about 36 to 228 and
  // 116 to 278, so its middle is (132, 197) and the shift comes to about (64.6, -29.7).
  DrawPiece(cv, piece, s, C() - mid * s);
}
void Card1(Canvas& cv, Ctx&) { PieceCentred(cv, 1); }
void Card2(Canvas& cv, Ctx&) { PieceCentred(cv, 2); }
void Card3(Canvas& cv, Ctx&) { PieceCentred(cv, 3); }

void Card4(Canvas& cv, Ctx&) {
  // Where the chip corner is still missing: a faint dashed place, under the piece's outline.
  Shape hole = PieceShape(1);
  // Scale 1 and no shift make card and canvas coordinates the same here, so the shape can be used
  // directly.
  cv.Fill(hole, Alpha(kCyan, 0.22f));
  // Drawn 4 px inside the gap so that the dashes stay clear of the neighbouring piece's outline.
  cv.Fill(Dashed(Outline(Offset(hole, -4), 6), {125, 190}, 24), kCyan);
  DrawPiece(cv, 4, 1, {0, 0});
}

void Card(Canvas& cv, Ctx&) {
  DrawPiece(cv, 0, 1, {0, 0});
  Shape card = CardR();
  // Faint seams where the pieces met.
  cv.Stroke(RightRegion(), 3, Alpha(kWhite, 0.3f), &card);
  cv.Stroke(CornerRegion(), 3, Alpha(kWhite, 0.3f), &card);
  // Outlined a second time, because the seams run across the first outline where they meet the
  // edge.
  cv.Stroke(card, kLine, kInk);
  Shape led = Circle({440, 140}, 9);
  cv.Shadow(led, {0, 0}, 12, Alpha(kGreen, 0.9f));
  cv.Fill(led, Shade(kGreen, 0.3f));
  cv.Stroke(led, 3, kInk);
}

// The joining moment: the two halves meeting with a glow along the seam.
void CardAct(Canvas& cv, Ctx&) {
  const float gap = 14;
  // The region reaches far beyond the card, so its outline is cut to the card to leave only the
  // joint.
  Shape seam = Inter(Outline(RightRegion(), 6), CardR());
  // A wide glow under the pieces and, further down, a narrow one over them, so the light seems to
  // come out of the gap.
  cv.Shadow(seam, {0, 0}, 26, Alpha(kCyan, 0.9f));
  // Each half is moved 14 px outwards, which opens a gap of 28.
  DrawPiece(cv, 2, 1, {-gap, 0});
  DrawPiece(cv, 3, 1, {gap, 0});
  cv.Shadow(seam, {0, 0}, 10, Alpha(kWhite, 0.7f));
  for (auto [p, r] : std::vector<std::pair<V, float>>{{{262, 150}, 26}, {{284, 238}, 18}, {{250, 350}, 30}, {{232, 420}, 16}, {{290, 96}, 14}}) {
    cv.Fill(Sparkle(p, r), kWhite);
    cv.Stroke(Sparkle(p, r), 3, Alpha(kCyan, 0.9f));
  }
  for (float y : {60.0f, 456.0f}) {
    // The left arrow points right and the right one left, towards the joint.
    Shape l = Arrow({70, y}, {190, y}, 16, 32), r = Arrow({442, y}, {322, y}, 16, 32);
    for (const Shape& a : {l, r}) {
      cv.Fill(a, kCyan);
      cv.Stroke(a, 5, kInk);
    }
  }
}

}  // namespace

// The list is built on the first call and kept, so the returned reference stays valid. Blocks and
// batteries are wrapped in lambdas because their functions take a number as well.
const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> list = {
      {"Book", Book},
      {"Box", BoxItem},
      {"Card1", Card1},
      {"Card2", Card2},
      {"Card3", Card3},
      {"Card4", Card4},
      {"Card", Card},
      {"Pie", Pie},
      {"Block1", [](Canvas& c, Ctx& x) { BlockN(c, x, 1); }},
      {"Block2", [](Canvas& c, Ctx& x) { BlockN(c, x, 2); }},
      {"Block3", [](Canvas& c, Ctx& x) { BlockN(c, x, 3); }},
      {"Block", BlockStack},
      {"Wrench", Wrench},
      {"Tablet", TabletOff},
      {"Tablet1", Tablet1},
      {"Tablet2", Tablet2},
      {"Tablet3", Tablet3},
      {"SDCard", SDCard},
      {"Battery1", [](Canvas& c, Ctx& x) { Battery(c, x, 1); }},
      {"Battery2", [](Canvas& c, Ctx& x) { Battery(c, x, 2); }},
      {"Battery3", [](Canvas& c, Ctx& x) { Battery(c, x, 3); }},
      {"Card_Act", CardAct},
      {"Tablet_Act1", TabletAct1},
      {"Tablet_Act2", TabletAct2},
      {"Tablet_Act3", TabletBoot},
  };
  return list;
}

}  // namespace gi
