/*
 * Turns shapes and text into colour in two stages: coverage from 0 to 1 is gathered in a Mask,
 * then paint is blended through that mask into a Picture. Distance functions become coverage in
 * Mask::Add, Sub and Intersect, while AddTextToMask samples glyph coverage from the font atlas.
 * Masks can be combined, shifted, grown or blurred before Picture::Fill reads them at the
 * picture's own pixel positions, so their sizes have to match. Picture keeps premultiplied colour
 * for blending, drawing and resizing, and ToRgba8 converts it to straight alpha at the end.
 */
#pragma once
// Small deterministic 2D rasteriser for the interface pictures: coverage masks
// built from signed distance functions, box-blurred soft shadows, gradients,
// text masks from the engine font, and premultiplied "over" compositing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/font.h"

namespace gen_ui {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;  // straight alpha, 0..1
};

// Multiplies the alpha rather than replacing it: 0.5 applied to a colour of alpha 0.5 gives 0.25.
inline Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// t is not clamped here; values outside 0..1 extrapolate, so callers such as VGradient clamp
// first.
inline Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends. e0 and e1 must differ, as their
// difference is the divisor.
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Edges in pixels, with x1 and y1 exclusive. A box with x1 below x0 stands for empty.
struct Box {
  float x0, y0, x1, y1;
};

// A distance field in pixels (negative inside).
using Sdf = std::function<float(float, float)>;
// Colour at a pixel centre.
using Paint = std::function<Rgba(float, float)>;

inline Paint Solid(Rgba c) {
  return [c](float, float) { return c; };
}
// Rows above y0 take the top colour and rows below y1 the bottom one. With y0 = 10 and y1 = 30, y
// = 15 mixes in 0.25 of the bottom. y0 and y1 must differ.
inline Paint VGradient(Rgba top, Rgba bottom, float y0, float y1) {
  return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

// ---- distance functions ----------------------------------------------------

inline float SdRoundBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
  // A radius beyond half the shorter side is reduced to it, so a large r gives a pill shape.
  r = std::min(r, std::min(hw, hh));
  // Works in one quadrant by symmetry, measuring from the inner box shrunk by r. With hw = 10, hh
  // = 6, r = 2 and a point 13 to the right of the centre, qx = 5 and qy = -4, so the result is 5 +
  // 0 - 2 = 3 pixels outside.
  float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
inline float SdCircle(float px, float py, float cx, float cy, float r) {
  return std::hypot(px - cx, py - cy) - r;
}
inline float SdSegment(float px, float py, float ax, float ay, float bx, float by, float r) {
  float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  float l2 = bax * bax + bay * bay;
  // h is the position along the segment of its nearest point, clamped to the ends. A zero-length
  // segment takes h = 0 and becomes a circle of radius r.
  float h = l2 > 0 ? Clamp01((pax * bax + pay * bay) / l2) : 0;
  return std::hypot(pax - bax * h, pay - bay * h) - r;
}
// Exact distance to a simple polygon (points in order).
inline float SdPolygon(float px, float py, const std::vector<float>& pts) {
  size_t n = pts.size() / 2;
  // d holds the smallest squared distance so far, with the root taken once at the end. Without
  // points the loop is skipped and the result is a huge positive distance, so nothing is drawn.
  float d = 1e30f, s = 1;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    float vix = pts[2 * i], viy = pts[2 * i + 1], vjx = pts[2 * j], vjy = pts[2 * j + 1];
    float ex = vjx - vix, ey = vjy - viy, wx = px - vix, wy = py - viy;
    float l2 = ex * ex + ey * ey;
    float h = l2 > 0 ? Clamp01((wx * ex + wy * ey) / l2) : 0;
    float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    // Flips the sign when the edge crosses the pixel's row on one side of it, so an odd number of
    // crossings means inside. Using >= at one end and < at the other counts a vertex shared by two
    // edges once.
    bool c1 = py >= viy, c2 = py < vjy, c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// ---- coverage masks -----------------------------------------------------------

struct Mask {
  int w = 0, h = 0;
  // Coverage in row order, 0 for empty and 1 for full.
  std::vector<float> v;
  Mask() = default;
  Mask(int w_, int h_) : w(w_), h(h_), v(static_cast<size_t>(w_) * h_, 0.f) {}
  // Has no bounds check; callers clip first.
  float& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
  float at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }

  template <class F>
  void ForBox(Box b, F&& f) {
    // Widens the box by two pixels so soft edges just outside it are still visited, then clips it
    // to the mask. An inverted box gives an empty range.
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0)) - 2), y0 = std::max(0, static_cast<int>(std::floor(b.y0)) - 2);
    int x1 = std::min(w, static_cast<int>(std::ceil(b.x1)) + 2), y1 = std::min(h, static_cast<int>(std::ceil(b.y1)) + 2);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) f(x, y, x + 0.5f, y + 0.5f);
  }
  // Union with a shape (one-pixel antialiasing).
  void Add(const Sdf& d, Box b) {
    // Coverage is 1 from half a pixel inside the outline, 0.5 on it and 0 from half a pixel
    // outside. Taking the maximum keeps overlapping shapes from adding up past 1.
    ForBox(b, [&](int x, int y, float fx, float fy) { at(x, y) = std::max(at(x, y), Clamp01(0.5f - d(fx, fy))); });
  }
  // Cut a shape out.
  void Sub(const Sdf& d, Box b) {
    // Keeps the share the shape does not cover: a full pixel with d = 0.25 has 0.25 removed and
    // stays at 0.75.
    ForBox(b, [&](int x, int y, float fx, float fy) { at(x, y) *= 1.f - Clamp01(0.5f - d(fx, fy)); });
  }
  void Intersect(const Sdf& d) {
    // Takes no box because pixels far from the shape must be cleared as well.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) *= Clamp01(0.5f - d(x + 0.5f, y + 0.5f));
  }
  void Union(const Mask& o) {
    // Pairs values by index, so both masks must have the same size; Minus relies on this too.
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::max(v[i], o.v[i]);
  }
  void Minus(const Mask& o) {
    for (size_t i = 0; i < v.size(); ++i) v[i] *= 1.f - o.v[i];
  }
  void Scale(float k) {
    // The clamp lets k above 1 strengthen a faint mask without leaving the 0..1 range.
    for (float& f : v) f = Clamp01(f * k);
  }
  Mask Shifted(int dx, int dy) const {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Looks back to the source pixel, so positive offsets move ink right and down. Ink pushed
        // over the edge is lost and uncovered pixels stay 0.
        int sx = x - dx, sy = y - dy;
        if (sx >= 0 && sy >= 0 && sx < w && sy < h) m.at(x, y) = at(sx, sy);
      }
    return m;
  }
  // Grows coverage by r pixels (outline of text and icons); erode = false.
  // Only the area around the ink is visited.
  Mask Dilated(float r, bool grow = true) const {
    Mask m(w, h);
    int ri = static_cast<int>(std::ceil(r));
    std::vector<std::pair<int, int>> offs;
    std::vector<float> wts;
    for (int dy = -ri; dy <= ri; ++dy)
      for (int dx = -ri; dx <= ri; ++dx) {
        float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
        // Gives the round brush a soft rim. For r = 1.5 the four direct neighbours weigh 1, the
        // diagonals about 0.59, and offsets two pixels away drop out.
        float wgt = Clamp01(r + 0.5f - d);
        if (wgt > 0) offs.push_back({dx, dy}), wts.push_back(wgt);
      }
    // A threshold of 0 takes in the faintest edge pixels, which the default threshold would leave
    // out.
    Box b = InkBox(0.f);
    // A blank mask yields an inverted box, and the result stays blank.
    if (b.x1 < b.x0) return m;
    // Growing can reach ri pixels past the ink. Eroding never adds coverage, so the ink area alone
    // is enough.
    int x0 = std::max(0, static_cast<int>(b.x0) - (grow ? ri : 0)), x1 = std::min(w, static_cast<int>(b.x1) + (grow ? ri : 0));
    int y0 = std::max(0, static_cast<int>(b.y0) - (grow ? ri : 0)), y1 = std::min(h, static_cast<int>(b.y1) + (grow ? ri : 0));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        float best = 0;
        if (grow) {
          for (size_t k = 0; k < offs.size(); ++k) {
            int sx = x + offs[k].first, sy = y + offs[k].second;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            best = std::max(best, at(sx, sy) * wts[k]);
          }
          m.at(x, y) = best;
        } else {
          if (at(x, y) <= 0) continue;
          for (size_t k = 0; k < offs.size() && best < 1; ++k) {
            int sx = x + offs[k].first, sy = y + offs[k].second;
            // Beyond the mask counts as empty, so ink touching the border is eroded from that side
            // too.
            float outside = (sx < 0 || sy < 0 || sx >= w || sy >= h) ? 1.f : 1.f - at(sx, sy);
            best = std::max(best, outside * wts[k]);
          }
          // The pixel itself is among the offsets, so for r of 0.5 or more a half-covered edge
          // pixel falls to 0.25 or less.
          m.at(x, y) = at(x, y) * (1 - best);
        }
      }
    return m;
  }
  Mask Eroded(float r) const { return Dilated(r, false); }
  // Three box passes per axis: close to a Gaussian of sigma ~ r * 0.58 * sqrt(3).
  Mask Blurred(int r) const {
    Mask m = *this;
    if (r <= 0) return m;
    // Holds one line of results, because the running sum still needs the unblurred values of
    // pixels already passed.
    std::vector<float> tmp(static_cast<size_t>(std::max(w, h)));
    auto pass = [&](bool horiz) {
      int n = horiz ? w : h, lines = horiz ? h : w;
      for (int l = 0; l < lines; ++l) {
        auto px = [&](int i) -> float& { return horiz ? m.at(i, l) : m.at(l, i); };
        double sum = 0;
        // Fills the window for pixel 0. Positions outside the mask add nothing while the divisor
        // stays 2 * r + 1, so ink fades towards the border.
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? px(i) : 0.f;
        for (int i = 0; i < n; ++i) {
          tmp[static_cast<size_t>(i)] = static_cast<float>(sum / (2 * r + 1));
          // Slides the window one step at a cost independent of r. With r = 1, moving on from
          // pixel 4 drops pixel 3 and takes in pixel 6.
          int out = i - r, in = i + r + 1;
          if (out >= 0) sum -= px(out);
          if (in < n) sum += px(in);
        }
        for (int i = 0; i < n; ++i) px(i) = tmp[static_cast<size_t>(i)];
      }
    };
    for (int k = 0; k < 3; ++k) pass(true), pass(false);
    return m;
  }
  Box InkBox(float threshold = 0.02f) const {
    // Starts inverted and stays so when no pixel exceeds the threshold; callers test x1 < x0 for
    // that.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) > threshold) {
          b.x0 = std::min(b.x0, static_cast<float>(x));
          b.y0 = std::min(b.y0, static_cast<float>(y));
          // The far edge is exclusive: a single pixel at (3, 4) gives the box 3, 4, 4, 5.
          b.x1 = std::max(b.x1, static_cast<float>(x + 1));
          b.y1 = std::max(b.y1, static_cast<float>(y + 1));
        }
    return b;
  }
};

// ---- picture ------------------------------------------------------------------

struct Picture {
  int w = 0, h = 0;
  // Four floats per pixel, starting fully transparent.
  std::vector<float> px;  // premultiplied rgba
  Picture() = default;
  Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0.f) {}

  void Blend(int x, int y, Rgba c, float cov) {
    // Coverage scales the alpha, and the straight colour is premultiplied by the result below. x
    // and y must lie inside the picture.
    float a = c.a * cov;
    if (a <= 0) return;
    float* d = &px[(static_cast<size_t>(y) * w + x) * 4];
    float k = 1 - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
  }
  void Fill(const Mask& m, const Paint& p, float opacity = 1) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Reads the mask at every picture pixel without a bounds check, so the mask must match the
        // picture's size. The paint is called just where coverage remains.
        float c = m.at(x, y) * opacity;
        if (c > 0) Blend(x, y, p(x + 0.5f, y + 0.5f), c);
      }
  }
  void Fill(const Mask& m, Rgba c, float opacity = 1) { Fill(m, Solid(c), opacity); }
  // Draws another picture over this one at an offset.
  void Draw(const Picture& o, int ox, int oy, float opacity = 1) {
    for (int y = 0; y < o.h; ++y) {
      int ty = y + oy;
      if (ty < 0 || ty >= h) continue;
      for (int x = 0; x < o.w; ++x) {
        int tx = x + ox;
        if (tx < 0 || tx >= w) continue;
        const float* s = &o.px[(static_cast<size_t>(y) * o.w + x) * 4];
        float* d = &px[(static_cast<size_t>(ty) * w + tx) * 4];
        // The source is premultiplied already, so its colour is scaled by opacity alone and not by
        // its alpha again.
        float a = s[3] * opacity, k = 1 - a;
        for (int c = 0; c < 3; ++c) d[c] = s[c] * opacity + d[c] * k;
        d[3] = a + d[3] * k;
      }
    }
  }
  // Area-averaged downscale to fit (nw, nh).
  Picture Resized(int nw, int nh) const {
    Picture r(nw, nh);
    float sx = static_cast<float>(w) / nw, sy = static_cast<float>(h) / nh;
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // The target pixel's footprint in source pixels. Going from 5 to 2 pixels wide, sx is 2.5,
        // so target 0 takes source pixels 0 and 1 fully and half of pixel 2.
        float x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
        double acc[4] = {0, 0, 0, 0}, area = 0;
        for (int yy = static_cast<int>(y0); yy < std::min(h, static_cast<int>(std::ceil(y1))); ++yy) {
          float wy = std::min(y1, yy + 1.f) - std::max(y0, static_cast<float>(yy));
          for (int xx = static_cast<int>(x0); xx < std::min(w, static_cast<int>(std::ceil(x1))); ++xx) {
            float wx = std::min(x1, xx + 1.f) - std::max(x0, static_cast<float>(xx));
            float wgt = wx * wy;
            if (wgt <= 0) continue;
            const float* s = &px[(static_cast<size_t>(yy) * w + xx) * 4];
            // Averaging premultiplied values keeps the colour of transparent pixels from tinting
            // the edges.
            for (int c = 0; c < 4; ++c) acc[c] += s[c] * wgt;
            area += wgt;
          }
        }
        float* d = &r.px[(static_cast<size_t>(y) * nw + x) * 4];
        for (int c = 0; c < 4; ++c) d[c] = area > 0 ? static_cast<float>(acc[c] / area) : 0.f;
      }
    return r;
  }
  // Straight-alpha RGBA8. Fully transparent pixels take the colour of their
  // nearest visible neighbours so that filtered and mipmapped edges keep their hue.
  std::vector<uint8_t> ToRgba8() const {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    std::vector<float> col(static_cast<size_t>(w) * h * 3, 0.f);
    std::vector<uint8_t> known(static_cast<size_t>(w) * h, 0);
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
    for (size_t i = 0; i < known.size(); ++i) {
      const float* s = &px[i * 4];
      uint8_t a = q(s[3]);
      out[i * 4 + 3] = a;
      // Tests the rounded byte, so alpha too faint to show counts as transparent, and the division
      // below never meets a zero alpha.
      if (a > 0) {
        for (int c = 0; c < 3; ++c) col[i * 3 + c] = Clamp01(s[c] / s[3]);
        known[i] = 1;
      }
    }
    // Breadth-first colour bleed, a few rings wide.
    for (int pass = 0; pass < 6; ++pass) {
      // Results go to a copy so that colour spreads one pixel per pass. Marking known directly
      // would let it run on along the scan direction within one pass.
      std::vector<uint8_t> next = known;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          size_t i = static_cast<size_t>(y) * w + x;
          if (known[i]) continue;
          float acc[3] = {0, 0, 0};
          int n = 0;
          const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
          for (auto& o : nb) {
            int nx = x + o[0], ny = y + o[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            size_t j = static_cast<size_t>(ny) * w + nx;
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c) acc[c] += col[j * 3 + c];
            ++n;
          }
          if (n) {
            for (int c = 0; c < 3; ++c) col[i * 3 + c] = acc[c] / n;
            next[i] = 1;
          }
        }
      known.swap(next);
    }
    // Pixels the six passes did not reach take the mean colour of the visible ones, or black when
    // the picture has none.
    double mean[3] = {0, 0, 0};
    size_t cnt = 0;
    for (size_t i = 0; i < known.size(); ++i)
      if (out[i * 4 + 3] > 0) {
        for (int c = 0; c < 3; ++c) mean[c] += col[i * 3 + c];
        ++cnt;
      }
    for (size_t i = 0; i < known.size(); ++i) {
      if (!known[i])
        for (int c = 0; c < 3; ++c) col[i * 3 + c] = cnt ? static_cast<float>(mean[c] / cnt) : 0.f;
      for (int c = 0; c < 3; ++c) out[i * 4 + c] = q(col[i * 3 + c]);
    }
    return out;
  }
};

// ---- text ---------------------------------------------------------------------

// Samples the font atlas for a laid-out text into a mask at (ox, oy).
inline void AddTextToMask(Mask& m, lr::Font& font, const lr::TextLayout& lay, float ox, float oy) {
  const int as = font.AtlasSize();
  const std::vector<uint8_t>& atlas = font.AtlasPixels();
  for (const lr::GlyphQuad& q : lay.quads) {
    float qw = q.x1 - q.x0, qh = q.y1 - q.y0;
    if (qw <= 0 || qh <= 0) continue;
    // The glyph's own rect in the atlas: samples never reach a neighbour.
    // Sampling works in glyph-local texels so that the result does not depend
    // on where in the atlas the glyph happens to sit.
    const int u0 = static_cast<int>(std::lround(q.u0 * as)), v0 = static_cast<int>(std::lround(q.v0 * as));
    // The glyph's size in texels, from rounded edges, so the lookups below use whole numbers
    // inside its rect.
    const int gw = static_cast<int>(std::lround(q.u1 * as)) - u0, gh = static_cast<int>(std::lround(q.v1 * as)) - v0;
    auto tex = [&](int u, int v) -> float {
      // Outside the glyph reads as empty, which lets its outermost texels fade out in the blend.
      if (u < 0 || u >= gw || v < 0 || v >= gh) return 0.f;
      return atlas[static_cast<size_t>(v0 + v) * as + static_cast<size_t>(u0 + u)] / 255.f;
    };
    int x0 = std::max(0, static_cast<int>(std::floor(q.x0 + ox))), y0 = std::max(0, static_cast<int>(std::floor(q.y0 + oy)));
    int x1 = std::min(m.w, static_cast<int>(std::ceil(q.x1 + ox)) + 1), y1 = std::min(m.h, static_cast<int>(std::ceil(q.y1 + oy)) + 1);
    for (int y = y0; y < y1; ++y) {
      // Bilinear; quads are near 1:1 with the atlas.
      float ly = (y + 0.5f - oy - q.y0) / qh * gh - 0.5f;
      // Floor rather than a cast, since ly can be negative at the top edge. At 1:1 with oy = 0 and
      // q.y0 = 10.25, pixel row 12 gives ly = 1.75: texel row 1 weighs 0.25 and row 2 weighs 0.75.
      int iy = static_cast<int>(std::floor(ly));
      float fy = ly - iy;
      for (int x = x0; x < x1; ++x) {
        float lx = (x + 0.5f - ox - q.x0) / qw * gw - 0.5f;
        int ix = static_cast<int>(std::floor(lx));
        float fx = lx - ix;
        float c = tex(ix, iy) * (1 - fx) * (1 - fy) + tex(ix + 1, iy) * fx * (1 - fy) + tex(ix, iy + 1) * (1 - fx) * fy +
                  tex(ix + 1, iy + 1) * fx * fy;
        // The maximum keeps touching glyphs, or ink already in the mask, from adding up to more
        // than full coverage.
        if (c > 0) m.at(x, y) = std::max(m.at(x, y), c);
      }
    }
  }
}

}  // namespace gen_ui
