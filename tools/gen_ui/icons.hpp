#pragma once
// Flat pictograms drawn into a coverage mask, in a square of side s centred on
// (cx, cy). Unit coordinates run from -1 to 1 across the square, y down.
#include <cmath>
#include <string>
#include <vector>

#include "raster.hpp"

namespace gen_ui {

// Holds the mask by reference, so the mask must outlive the pen. With cut set, a shape removes
// coverage instead of adding it.
class IconPen {
 public:
  // k_ is half the side, the pixel length of one unit. With s = 48 it is 24, so u = 0.5 lands 12
  // pixels right of cx.
  IconPen(Mask& m, float cx, float cy, float s) : m_(m), cx_(cx), cy_(cy), k_(s * 0.5f) {}
  float X(float u) const { return cx_ + u * k_; }
  float Y(float v) const { return cy_ + v * k_; }
  // Scales a length or radius; unlike X and Y it must not add the centre.
  float L(float d) const { return d * k_; }

  void Circle(float u, float v, float r, bool cut = false) {
    float x = X(u), y = Y(v), rr = L(r);
    Apply([=](float px, float py) { return SdCircle(px, py, x, y, rr); }, {x - rr, y - rr, x + rr, y + rr}, cut);
  }
  void Ring(float u, float v, float r, float t, bool cut = false) {
    float x = X(u), y = Y(v), rr = L(r), tt = L(t);
    // The absolute distance to the circle line, less half the thickness, is negative inside a band
    // that straddles radius r.
    Apply([=](float px, float py) { return std::fabs(SdCircle(px, py, x, y, rr)) - tt * 0.5f; },
          {x - rr - tt, y - rr - tt, x + rr + tt, y + rr + tt}, cut);
  }
  void Box(float u, float v, float hw, float hh, float r, bool cut = false) {
    // hw and hh are half extents, so the drawn box is twice as wide and high.
    float x = X(u), y = Y(v), w = L(hw), h = L(hh), rr = L(r);
    Apply([=](float px, float py) { return SdRoundBox(px, py, x, y, w, h, rr); }, {x - w, y - h, x + w, y + h}, cut);
  }
  // A box turned by deg degrees about its centre.
  void TurnedBox(float u, float v, float hw, float hh, float r, float deg, bool cut = false) {
    float x = X(u), y = Y(v), w = L(hw), h = L(hh), rr = L(r);
    float c = std::cos(deg * 3.14159265f / 180.f), s = std::sin(deg * 3.14159265f / 180.f);
    // The half diagonal bounds the box at any angle, so the visited area never clips a corner.
    float ext = std::hypot(w, h);
    Apply(
        [=](float px, float py) {
          // Turns the pixel back by deg into the box's own frame, where the plain upright box
          // distance applies. As y runs down, a positive angle looks clockwise on screen.
          float dx = px - x, dy = py - y;
          return SdRoundBox(dx * c + dy * s, -dx * s + dy * c, 0, 0, w, h, rr);
        },
        {x - ext, y - ext, x + ext, y + ext}, cut);
  }
  void Line(float u0, float v0, float u1, float v1, float width, bool cut = false) {
    // width is the full stroke width; the segment distance takes a radius, which also gives the
    // round ends.
    float ax = X(u0), ay = Y(v0), bx = X(u1), by = Y(v1), r = L(width) * 0.5f;
    Apply([=](float px, float py) { return SdSegment(px, py, ax, ay, bx, by, r); },
          {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r}, cut);
  }
  void Polyline(const std::vector<float>& uv, float width, bool cut = false) {
    // Starts at the second point and joins it to the one before. Fewer than two points draw
    // nothing, and a leftover odd value is ignored.
    for (size_t i = 2; i + 1 < uv.size(); i += 2) Line(uv[i - 2], uv[i - 1], uv[i], uv[i + 1], width, cut);
  }
  // Arc from a0 to a1 degrees (0 = +x, 90 = down), as a chain of round strokes.
  void Arc(float u, float v, float r, float a0, float a1, float width, bool cut = false) {
    // Uses about one chord per 6 degrees and at least six: a sweep from -60 to 230 gives 290 / 6 =
    // 48 chords.
    int n = std::max(6, static_cast<int>(std::fabs(a1 - a0) / 6));
    std::vector<float> uv;
    for (int i = 0; i <= n; ++i) {
      float a = (a0 + (a1 - a0) * i / n) * 3.14159265f / 180.f;
      uv.push_back(u + r * std::cos(a));
      uv.push_back(v + r * std::sin(a));
    }
    Polyline(uv, width, cut);
  }
  // Polygon in unit coordinates; round > 0 grows it with rounded corners.
  void Poly(const std::vector<float>& uv, float round = 0, bool cut = false) {
    std::vector<float> p(uv.size());
    // The struct needs its namespace here because the method Box hides it inside this class. The
    // box starts inverted so that the first point sets all four edges.
    gen_ui::Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i + 1 < uv.size(); i += 2) {
      p[i] = X(uv[i]);
      p[i + 1] = Y(uv[i + 1]);
      b.x0 = std::min(b.x0, p[i]), b.x1 = std::max(b.x1, p[i]);
      b.y0 = std::min(b.y0, p[i + 1]), b.y1 = std::max(b.y1, p[i + 1]);
    }
    float rr = L(round);
    b = {b.x0 - rr, b.y0 - rr, b.x1 + rr, b.y1 + rr};
    // Subtracting rr moves the outline outwards by that many pixels, which rounds the corners; the
    // box was widened by the same amount to hold it.
    Apply([p, rr](float px, float py) { return SdPolygon(px, py, p) - rr; }, b, cut);
  }
  void Star(float u, float v, int points, float outer, float inner, float rotDeg, float round = 0) {
    std::vector<float> uv;
    // Tips and notches alternate every 180 / points degrees. Five points give ten vertices 36
    // degrees apart, and rotDeg = -90 puts the first tip straight up.
    for (int i = 0; i < points * 2; ++i) {
      float r = (i % 2 == 0) ? outer : inner;
      float a = (rotDeg + 180.f * i / points) * 3.14159265f / 180.f;
      uv.push_back(u + r * std::cos(a));
      uv.push_back(v + r * std::sin(a));
    }
    Poly(uv, round);
  }

 private:
  void Apply(const Sdf& d, gen_ui::Box b, bool cut) {
    if (cut)
      m_.Sub(d, b);
    else
      m_.Add(d, b);
  }
  Mask& m_;
  float cx_, cy_, k_;
};

// Returns false for an unknown icon name.
inline bool DrawIcon(Mask& m, const std::string& name, float cx, float cy, float s) {
  IconPen p(m, cx, cy, s);
  constexpr bool kCut = true;
  if (name == "play") {
    p.Poly({-0.38f, -0.58f, 0.62f, 0.f, -0.38f, 0.58f}, 0.07f);
  } else if (name == "resume") {
    p.Arc(0, 0, 0.56f, -60, 230, 0.17f);
    p.Poly({0.12f, -0.92f, 0.62f, -0.58f, 0.12f, -0.22f}, 0.03f);
  } else if (name == "star") {
    p.Star(0, 0.06f, 5, 0.82f, 0.36f, -90, 0.05f);
  } else if (name == "bulb") {
    p.Circle(0, -0.22f, 0.5f);
    p.Poly({-0.27f, 0.05f, 0.27f, 0.05f, 0.2f, 0.42f, -0.2f, 0.42f});
    p.Line(-0.2f, 0.56f, 0.2f, 0.56f, 0.13f);
    p.Line(-0.12f, 0.74f, 0.12f, 0.74f, 0.12f);
    p.Arc(0, -0.22f, 0.32f, 200, 250, 0.09f, kCut);  // shine
  } else if (name == "gear") {
    p.Circle(0, 0, 0.56f);
    for (int i = 0; i < 8; ++i) {
      float a = i * 45.f * 3.14159265f / 180.f;
      p.TurnedBox(0.66f * std::cos(a), 0.66f * std::sin(a), 0.15f, 0.14f, 0.05f, i * 45.f);
    }
    p.Circle(0, 0, 0.22f, kCut);
  } else if (name == "home") {
    p.Poly({-0.82f, -0.02f, 0.f, -0.76f, 0.82f, -0.02f}, 0.06f);
    p.Box(0, 0.3f, 0.54f, 0.4f, 0.06f);
    p.Box(0, 0.43f, 0.15f, 0.27f, 0.05f, kCut);
  } else if (name == "grid") {
    for (int i = 0; i < 4; ++i) p.Box(i % 2 ? 0.34f : -0.34f, i / 2 ? 0.34f : -0.34f, 0.27f, 0.27f, 0.1f);
  } else if (name == "x") {
    p.Line(-0.52f, -0.6f, 0.52f, 0.6f, 0.2f);
    p.Line(0.52f, -0.6f, -0.52f, 0.6f, 0.2f);
  } else if (name == "chat") {
    p.Box(0, -0.1f, 0.76f, 0.54f, 0.32f);
    p.Poly({-0.34f, 0.3f, -0.5f, 0.78f, 0.08f, 0.38f});
    p.Box(0, -0.1f, 0.44f, 0.07f, 0.03f, kCut);
  } else if (name == "back") {
    p.Line(0.62f, 0.f, -0.42f, 0.f, 0.16f);
    p.Polyline({-0.05f, -0.44f, -0.52f, 0.f, -0.05f, 0.44f}, 0.16f);
  } else if (name == "note") {
    p.Circle(-0.36f, 0.5f, 0.22f);
    p.Circle(0.42f, 0.36f, 0.22f);
    p.Line(-0.16f, 0.48f, -0.16f, -0.46f, 0.12f);
    p.Line(0.62f, 0.34f, 0.62f, -0.6f, 0.12f);
    p.Poly({-0.22f, -0.44f, 0.68f, -0.72f, 0.68f, -0.48f, -0.22f, -0.2f});
  } else if (name == "speaker") {
    p.Box(-0.5f, 0, 0.16f, 0.22f, 0.04f);
    p.Poly({-0.4f, -0.22f, 0.08f, -0.58f, 0.08f, 0.58f, -0.4f, 0.22f}, 0.03f);
    p.Arc(0.1f, 0, 0.34f, -50, 50, 0.12f);
    p.Arc(0.1f, 0, 0.64f, -50, 50, 0.12f);
  } else if (name == "camera") {
    p.Box(0, 0.1f, 0.76f, 0.5f, 0.14f);
    p.Box(-0.22f, -0.42f, 0.24f, 0.14f, 0.05f);
    p.Circle(0, 0.12f, 0.34f, kCut);
    p.Circle(0, 0.12f, 0.2f);
    p.Circle(0.52f, -0.2f, 0.07f, kCut);
  } else if (name == "globe") {
    p.Ring(0, 0, 0.7f, 0.12f);
    p.Line(0, -0.7f, 0, 0.7f, 0.1f);
    p.Line(-0.7f, 0, 0.7f, 0, 0.1f);
    p.Line(-0.58f, -0.38f, 0.58f, -0.38f, 0.09f);
    p.Line(-0.58f, 0.38f, 0.58f, 0.38f, 0.09f);
    p.Arc(0.62f, 0, 0.98f, 135, 225, 0.1f);
    p.Arc(-0.62f, 0, 0.98f, -45, 45, 0.1f);
  } else if (name == "check") {
    p.Polyline({-0.58f, 0.02f, -0.16f, 0.44f, 0.62f, -0.46f}, 0.2f);
  } else if (name == "close") {
    p.Line(-0.46f, -0.46f, 0.46f, 0.46f, 0.18f);
    p.Line(0.46f, -0.46f, -0.46f, 0.46f, 0.18f);
  } else if (name == "menu") {
    for (float v : {-0.48f, 0.f, 0.48f}) p.Line(-0.62f, v, 0.62f, v, 0.16f);
  } else if (name == "memo") {
    p.Box(-0.08f, 0.02f, 0.54f, 0.7f, 0.1f);
    for (float v : {-0.36f, -0.08f, 0.2f}) p.Line(-0.36f, v, 0.2f, v, 0.09f, kCut);
    p.Line(0.86f, -0.52f, 0.1f, 0.56f, 0.38f, kCut);  // room for the pencil
    p.Line(0.82f, -0.5f, 0.22f, 0.36f, 0.2f);
    p.Poly({0.12f, 0.3f, 0.3f, 0.43f, 0.06f, 0.62f});
  } else if (name == "trash") {
    p.Line(-0.62f, -0.5f, 0.62f, -0.5f, 0.13f);
    p.Box(0, -0.64f, 0.18f, 0.08f, 0.04f);
    p.Poly({-0.48f, -0.34f, 0.48f, -0.34f, 0.38f, 0.74f, -0.38f, 0.74f}, 0.04f);
    for (float u : {-0.18f, 0.f, 0.18f}) p.Line(u, -0.16f, u, 0.54f, 0.07f, kCut);
  } else if (name == "chevL") {
    p.Polyline({0.22f, -0.56f, -0.3f, 0.f, 0.22f, 0.56f}, 0.22f);
  } else if (name == "chevR") {
    p.Polyline({-0.22f, -0.56f, 0.3f, 0.f, -0.22f, 0.56f}, 0.22f);
  } else if (name == "chevD") {
    p.Polyline({-0.56f, -0.2f, 0.f, 0.32f, 0.56f, -0.2f}, 0.22f);
  } else if (name == "info") {
    p.Circle(0, -0.44f, 0.13f);
    p.Line(0, -0.14f, 0, 0.6f, 0.24f);
  } else if (name == "keyhole") {
    p.Circle(0, -0.2f, 0.34f);
    p.Poly({-0.14f, -0.02f, 0.14f, -0.02f, 0.27f, 0.66f, -0.27f, 0.66f}, 0.04f);
  } else if (name == "doll") {
    // A plush's head: round, two ears, two eyes and a snout cut out.
    p.Circle(0, 0.12f, 0.62f);
    p.Circle(-0.5f, -0.42f, 0.26f);
    p.Circle(0.5f, -0.42f, 0.26f);
    p.Circle(-0.24f, 0.02f, 0.1f, kCut);
    p.Circle(0.24f, 0.02f, 0.1f, kCut);
    p.Circle(0, 0.36f, 0.17f, kCut);
    p.Circle(0, 0.3f, 0.07f);
  } else if (name == "sparkle") {
    p.Star(0, 0, 4, 1.f, 0.22f, -90);
  } else if (name == "arrowDown") {
    p.Line(0, -0.6f, 0, 0.42f, 0.16f);
    p.Polyline({-0.44f, 0.08f, 0.f, 0.52f, 0.44f, 0.08f}, 0.16f);
  } else {
    return false;
  }
  return true;
}

inline const std::vector<std::string>& IconNames() {
  static const std::vector<std::string> names = {"play",  "resume", "star",  "bulb",  "gear",    "home",    "grid",
                                                 "x",     "chat",   "back",  "note",  "speaker", "camera",  "check",
                                                 "close", "menu",   "memo",  "trash", "chevL",   "chevR",   "chevD",
                                                 "info",  "keyhole", "sparkle", "arrowDown", "globe"};
  return names;
}

}  // namespace gen_ui
