// A small anti-aliased vector rasteriser for the generated pictures: shapes are signed
// distance functions in pixel units (negative inside), combined and filled into a
// premultiplied RGBA canvas. Coverage of a pixel is clamp(0.5 - d, 0, 1), so every
// edge gets one pixel of smoothing at any size.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.h"

namespace gi {

struct V {
  float x = 0, y = 0;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
inline V operator*(V a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(V a, V b) { return a.x * b.x + a.y * b.y; }
inline float Len(V a) { return std::sqrt(Dot(a, a)); }
inline V Rot(V p, float deg) {
  float r = deg * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Box Grow(float g) const { return {x0 - g, y0 - g, x1 + g, y1 + g}; }
  static Box Union(Box a, Box b) { return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)}; }
  static Box Inter(Box a, Box b) { return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)}; }
};

// A shape: signed distance (pixels) and a box outside which it is certainly empty.
struct Shape {
  std::function<float(V)> d;
  Box bb;
  float operator()(V p) const { return d(p); }
};

// ---------------------------------------------------------------- primitives
inline Shape Circle(V c, float r) {
  return {[=](V p) { return Len(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}
// Axis-aligned rectangle by centre and half extents, corners rounded by r.
inline Shape RRect(V c, float hw, float hh, float r = 0) {
  r = std::min(r, std::min(hw, hh));
  return {[=](V p) {
            float qx = std::fabs(p.x - c.x) - (hw - r), qy = std::fabs(p.y - c.y) - (hh - r);
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
          },
          {c.x - hw, c.y - hh, c.x + hw, c.y + hh}};
}
// Rectangle by corners.
inline Shape Rect(float x0, float y0, float x1, float y1, float r = 0) {
  return RRect({(x0 + x1) / 2, (y0 + y1) / 2}, (x1 - x0) / 2, (y1 - y0) / 2, r);
}
// A line segment with round caps (radius r).
inline Shape Capsule(V a, V b, float r) {
  return {[=](V p) {
            V pa = p - a, ba = b - a;
            float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
            return Len(pa - ba * h) - r;
          },
          {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}
// Any simple polygon (even-odd inside test, exact distance to the edges).
inline Shape Poly(std::vector<V> pts) {
  Box bb{1e9f, 1e9f, -1e9f, -1e9f};
  for (V p : pts) bb = Box::Union(bb, {p.x, p.y, p.x, p.y});
  auto P = std::make_shared<std::vector<V>>(std::move(pts));
  return {[P](V p) {
            const auto& v = *P;
            float dmin = 1e9f;
            bool inside = false;
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
              V a = v[j], b = v[i], e = b - a, w = p - a;
              float h = std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-9f), 0.0f, 1.0f);
              dmin = std::min(dmin, Len(w - e * h));
              if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside ? -dmin : dmin;
          },
          bb};
}
// Ellipse as a fine polygon (exact enough at these sizes).
inline Shape Ellipse(V c, float rx, float ry, int n = 96) {
  std::vector<V> pts;
  for (int i = 0; i < n; ++i) {
    float a = 6.2831853f * i / n;
    pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  return Poly(pts);
}
// Pie sector of a circle between two angles (degrees, 0 = +x, clockwise on screen since y is down).
inline Shape Sector(V c, float r, float a0, float a1, int n = 72) {
  std::vector<V> pts{c};
  for (int i = 0; i <= n; ++i) {
    float a = (a0 + (a1 - a0) * i / n) * 3.14159265f / 180.0f;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return Poly(pts);
}
// Regular star with k points.
inline Shape Star(V c, float rOut, float rIn, int k = 5, float rotDeg = -90) {
  std::vector<V> pts;
  for (int i = 0; i < 2 * k; ++i) {
    float a = (rotDeg + 180.0f * i / k) * 3.14159265f / 180.0f;
    float r = (i % 2) ? rIn : rOut;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return Poly(pts);
}

// ---------------------------------------------------------------- combinators
inline Shape Union(Shape a, Shape b) {
  return {[a, b](V p) { return std::min(a(p), b(p)); }, Box::Union(a.bb, b.bb)};
}
inline Shape Union(std::vector<Shape> v) {
  Shape s = v[0];
  for (size_t i = 1; i < v.size(); ++i) s = Union(s, v[i]);
  return s;
}
inline Shape Sub(Shape a, Shape b) {
  return {[a, b](V p) { return std::max(a(p), -b(p)); }, a.bb};
}
inline Shape Inter(Shape a, Shape b) {
  return {[a, b](V p) { return std::max(a(p), b(p)); }, Box::Inter(a.bb, b.bb)};
}
// Grow (r > 0) or shrink the shape; growing also rounds its corners.
inline Shape Offset(Shape a, float r) {
  return {[a, r](V p) { return a(p) - r; }, a.bb.Grow(std::max(r, 0.0f))};
}
// The band of width w centred on the outline.
inline Shape Outline(Shape a, float w) {
  return {[a, w](V p) { return std::fabs(a(p)) - w / 2; }, a.bb.Grow(w / 2)};
}
inline Shape Move(Shape a, V t) {
  return {[a, t](V p) { return a(p - t); }, {a.bb.x0 + t.x, a.bb.y0 + t.y, a.bb.x1 + t.x, a.bb.y1 + t.y}};
}
// Rotate about a centre (degrees, clockwise on screen).
inline Shape Turn(Shape a, V c, float deg) {
  // Box of the rotated bounding box corners.
  Box b = a.bb, nb{1e9f, 1e9f, -1e9f, -1e9f};
  for (V q : {V{b.x0, b.y0}, V{b.x1, b.y0}, V{b.x0, b.y1}, V{b.x1, b.y1}}) {
    V r = Rot(q - c, deg) + c;
    nb = Box::Union(nb, {r.x, r.y, r.x, r.y});
  }
  return {[a, c, deg](V p) { return a(Rot(p - c, -deg) + c); }, nb};
}
// Uniform scale s about the origin, then translate by t: canvas = art * s + t.
inline Shape Place(Shape a, float s, V t) {
  return {[a, s, t](V p) { return a((p - t) * (1.0f / s)) * s; },
          {a.bb.x0 * s + t.x, a.bb.y0 * s + t.y, a.bb.x1 * s + t.x, a.bb.y1 * s + t.y}};
}
// Dashes along a straight-edged outline are awkward; this cuts a band into dashes by angle around c.
inline Shape Dashed(Shape band, V c, int dashes) {
  return {[band, c, dashes](V p) {
            V q = p - c;
            float a = std::atan2(q.y, q.x) / 6.2831853f * dashes * 2;
            float f = a - std::floor(a);
            float r = Len(q);
            // distance to the nearest dash end, in pixels along the arc
            float gap = (f < 0.5f ? 0.0f : std::min(f - 0.5f, 1.0f - f)) * 6.2831853f * r / (dashes * 2);
            return std::max(band(p), gap);
          },
          band.bb};
}

// ---------------------------------------------------------------- colour
struct Col {
  float r = 0, g = 0, b = 0, a = 1;  // straight (not premultiplied), 0..1
};
inline Col Hex(const char* h, float a = 1) {
  auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 32) - 'a' + 10; };
  if (*h == '#') ++h;
  auto byte = [&](int i) { return (nib(h[i]) * 16 + nib(h[i + 1])) / 255.0f; };
  return {byte(0), byte(2), byte(4), a};
}
inline Col Mix(Col a, Col b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Col Shade(Col c, float k) {  // k > 0 lighter towards white, k < 0 darker
  return k >= 0 ? Mix(c, {1, 1, 1, c.a}, k) : Mix(c, {0, 0, 0, c.a}, -k);
}
inline Col Alpha(Col c, float a) { return {c.r, c.g, c.b, c.a * a}; }

using Paint = std::function<Col(V)>;
inline Paint Solid(Col c) {
  return [c](V) { return c; };
}
// Linear gradient from p0 (c0) to p1 (c1).
inline Paint Grad(V p0, Col c0, V p1, Col c1) {
  V e = p1 - p0;
  float l2 = std::max(Dot(e, e), 1e-6f);
  return [=](V p) { return Mix(c0, c1, std::clamp(Dot(p - p0, e) / l2, 0.0f, 1.0f)); };
}
// Vertical gradient over a shape's box: top lighter, bottom darker.
inline Paint VGrad(const Shape& s, Col c, float top = 0.18f, float bottom = -0.12f) {
  return Grad({0, s.bb.y0}, Shade(c, top), {0, s.bb.y1}, Shade(c, bottom));
}

// ---------------------------------------------------------------- canvas
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h * 4, 0.0f) {}
  int w() const { return w_; }
  int h() const { return h_; }

  // Fill a shape; `clip` (optional) limits it to another shape.
  void Fill(const Shape& s, const Paint& paint, const Shape* clip = nullptr) { Cover(s, paint, clip, 0.0f); }
  void Fill(const Shape& s, Col c, const Shape* clip = nullptr) { Fill(s, Solid(c), clip); }
  // Stroke the outline with width w, centred on the edge.
  void Stroke(const Shape& s, float w, Col c, const Shape* clip = nullptr) { Fill(Outline(s, w), c, clip); }
  // A soft shadow of the shape, moved by `off`, spread over `blur` pixels.
  void Shadow(const Shape& s, V off, float blur, Col c) { Cover(Move(s, off), Solid(c), nullptr, blur); }
  // A coverage mask (0..1 per pixel, same size) painted with a colour at an offset.
  void Mask(const std::vector<float>& m, int mw, int mh, int ox, int oy, Col c) {
    for (int y = 0; y < mh; ++y)
      for (int x = 0; x < mw; ++x) {
        int X = x + ox, Y = y + oy;
        if (X < 0 || Y < 0 || X >= w_ || Y >= h_) continue;
        Blend(X, Y, c, m[size_t(y) * mw + x]);
      }
  }
  // Straight-alpha 8-bit RGBA.
  std::vector<uint8_t> Rgba8() const {
    std::vector<uint8_t> o(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
      float a = px_[i + 3];
      for (int k = 0; k < 3; ++k) o[i + k] = uint8_t(std::lround(std::clamp(a > 0 ? px_[i + k] / a : 0.0f, 0.0f, 1.0f) * 255));
      o[i + 3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
    return o;
  }

 private:
  void Blend(int x, int y, Col c, float cov) {
    float a = c.a * cov;
    if (a <= 0) return;
    float* d = &px_[(size_t(y) * w_ + x) * 4];
    d[0] = c.r * a + d[0] * (1 - a);
    d[1] = c.g * a + d[1] * (1 - a);
    d[2] = c.b * a + d[2] * (1 - a);
    d[3] = a + d[3] * (1 - a);
  }
  void Cover(const Shape& s, const Paint& paint, const Shape* clip, float blur) {
    Box b = s.bb.Grow(2 + blur);
    if (clip) b = Box::Inter(b, clip->bb.Grow(2));
    int x0 = std::max(0, int(std::floor(b.x0))), y0 = std::max(0, int(std::floor(b.y0)));
    int x1 = std::min(w_, int(std::ceil(b.x1))), y1 = std::min(h_, int(std::ceil(b.y1)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        V p{x + 0.5f, y + 0.5f};
        float d = s(p);
        if (clip) d = std::max(d, (*clip)(p));
        float cov;
        if (blur > 0) {
          float t = std::clamp(0.5f - d / (2 * blur), 0.0f, 1.0f);
          cov = t * t * (3 - 2 * t);
        } else {
          cov = std::clamp(0.5f - d, 0.0f, 1.0f);
        }
        if (cov > 0) Blend(x, y, paint(p), cov);
      }
  }
  int w_, h_;
  std::vector<float> px_;  // premultiplied
};

// ---------------------------------------------------------------- text
// One line of text as coverage in a w x h box, with the box of its ink (pixels more than
// half covered), so that callers can centre what is drawn rather than the font's box.
struct TextCoverage {
  int w = 0, h = 0;
  std::vector<float> m;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
  // Where the box goes so that the ink's centre lands on c.
  int OffsetX(V c) const { return int(std::lround(c.x - (x0 + x1 + 1) / 2.0f)); }
  int OffsetY(V c) const { return int(std::lround(c.y - (y0 + y1 + 1) / 2.0f)); }
};

inline TextCoverage CoverText(lr::Font& font, const std::string& text, int face, float px, int bw, int bh) {
  TextCoverage t;
  t.w = bw, t.h = bh, t.x0 = bw, t.y0 = bh;
  lr::TextLayout lay = font.Layout(text, face, px, float(bw), float(bh), 4, false);
  std::vector<uint8_t> rgba(size_t(bw) * bh * 4, 0);
  font.DrawInto(rgba, bw, bh, lay, 0, 0, 255, 255, 255, 255);
  t.m.resize(size_t(bw) * bh);
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      float a = rgba[(size_t(y) * bw + x) * 4 + 3] / 255.0f;
      t.m[size_t(y) * bw + x] = a;
      if (a > 0.5f) t.x0 = std::min(t.x0, x), t.x1 = std::max(t.x1, x), t.y0 = std::min(t.y0, y), t.y1 = std::max(t.y1, y);
    }
  return t;
}

// Coverage grown by a disc of radius r (for bolder text and outlines); r <= 0 keeps it.
inline std::vector<float> Dilate(const std::vector<float>& src, int w, int h, float r) {
  if (r <= 0) return src;
  int ri = int(std::ceil(r));
  std::vector<float> d(src.size(), 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float best = 0;
      for (int dy = -ri; dy <= ri; ++dy)
        for (int dx = -ri; dx <= ri; ++dx) {
          int X = x + dx, Y = y + dy;
          if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
          float dist = std::sqrt(float(dx * dx + dy * dy));
          if (dist > r + 0.5f) continue;
          best = std::max(best, src[size_t(Y) * w + X] * std::clamp(r + 0.5f - dist, 0.0f, 1.0f));
        }
      d[size_t(y) * w + x] = best;
    }
  return d;
}

// Text centred on its ink at c, drawn heavier than the font by dilating its coverage by
// `bold`, with an outline of width `ow` around that (none when ow is 0); in a font face (0 JP,
// 1 KR, 2 SC), and smaller where its ink would be wider than maxW (0: any width).
inline void TextLabel(Canvas& cv, lr::Font* font, const std::string& text, V c, float px, Col fill, float bold,
                      float ow, Col outline, int face = 0, float maxW = 0) {
  if (!font) return;
  int bw = int(px * (text.size() + 1)) + 16, bh = int(px * 1.7f) + 16;
  TextCoverage t = CoverText(*font, text, face, px, bw, bh);
  if (t.Empty()) return;
  if (maxW > 0 && t.x1 - t.x0 + 1 > maxW) {
    px *= maxW / float(t.x1 - t.x0 + 1);
    t = CoverText(*font, text, face, px, bw, bh);
    if (t.Empty()) return;
  }
  std::vector<float> body = Dilate(t.m, bw, bh, bold);
  int ox = t.OffsetX(c), oy = t.OffsetY(c);
  if (ow > 0) cv.Mask(Dilate(body, bw, bh, ow), bw, bh, ox, oy, outline);
  cv.Mask(body, bw, bh, ox, oy, fill);
}

}  // namespace gi
