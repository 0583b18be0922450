// The station's surface materials: tileable pictures made here, written once by gen_room into
// <assets>/materials/, and named by every area's generator. A material multiplies the
// object's colour, so one picture serves every palette: the greyscale ones (panel, floor,
// ceiling, metal, fabric, grille, grating) keep a mean near 0.9; wood carries its own colour
// (use it with a light tint). Tiled materials repeat every `tile` metres on a baked box, in
// world units, so that neighbouring wall pieces line up.
//
//   mats::Use(obj, "panel");             // obj["texture"], obj["tile"]
//   for (auto& t : mats::MakeAll()) ...  // the pictures (gen_room writes them)
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mats {

struct Material {
  const char* name;
  double tile;  // metres per repeat; 0 stretches the picture over each face
  const char* what;
};

// Every material of the station. Walls: painted panels with seams every 1.2 m, a screw in
// each corner. Floors: rubber tiles with coin studs, or a grating. Furniture: powder-coated
// metal, wood. Soft things: fabric. Vents: a grille of slats (stretched over its face).
inline const std::vector<Material>& All() {
  static const std::vector<Material> m = {
      {"panel", 2.4, "painted wall panels, 1.2 x 2.4 m, seams and corner screws"},
      {"floor", 1.0, "rubber floor tiles, 0.5 m, with coin studs"},
      {"grating", 0.6, "steel floor grating"},
      {"ceiling", 1.2, "ceiling tiles, 0.6 m, perforated, in a light grid"},
      {"metal", 0.8, "powder-coated metal with a fine speckle"},
      {"wood", 1.2, "oiled wood, grain along the first axis"},
      {"fabric", 0.3, "woven fabric"},
      {"grille", 0, "a vent grille of slats in a frame"},
      {"screen", 0, "a screen's glass: faint scan lines and a glare"},
      {"louvre", 0, "a lamp's diffuser behind a louvre grid, brightest in the middle"},
      {"hull", 4.0, "outer hull plating, 2 x 1 m plates in staggered rows, riveted seams, access hatches"},
      {"solar", 1.0, "solar array cells, 0.25 m, dark blue with silver grid lines (carries its own colour)"},
      {"ports", 0, "four lit ports in a dark frame, stretched over a 2.4 x 0.3 m strip (unlit, in the light's colour)"},
  };
  return m;
}

inline std::string Path(const std::string& name) { return "materials/" + name; }

inline const Material* Find(const std::string& name) {
  for (auto& m : All())
    if (name == m.name) return &m;
  return nullptr;
}

// Puts material `name` on a scene object (any JSON type with operator[]).
template <class Json>
Json& Use(Json& obj, const std::string& name) {
  const Material* m = Find(name);
  if (!m) return obj;
  obj["texture"] = Path(name);
  if (m->tile > 0) obj["tile"] = m->tile;
  return obj;
}

struct Picture {
  std::string name;
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

namespace detail {

inline uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
inline float Rand(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// Value noise on a lattice of `period` cells across the picture, so it tiles.
inline float Noise(float u, float v, int period, uint32_t seed) {
  float x = u * float(period), y = v * float(period);
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  auto w = [period](int i) { return ((i % period) + period) % period; };
  auto at = [&](int i, int j) { return Rand(w(i), w(j), seed); };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}
// Octaves of noise, -0.5..0.5 roughly.
inline float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += (Noise(u, v, period, seed + uint32_t(o) * 17u) - 0.5f) * amp;
    norm += amp;
    period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}
inline float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// Distance in pixels to the nearest line of a grid of `cell` pixels (lines at multiples).
inline float GridDist(float p, float cell) {
  float m = std::fmod(p, cell);
  if (m < 0) m += cell;
  return std::min(m, cell - m);
}

struct Canvas {
  int w, h;
  std::vector<float> r, g, b;
  Canvas(int w_, int h_) : w(w_), h(h_), r(size_t(w_) * h_), g(size_t(w_) * h_), b(size_t(w_) * h_) {}
  template <class F>
  void Each(F f) {  // f(x, y, u, v) -> {r, g, b}
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float c[3];
        f(float(x) + 0.5f, float(y) + 0.5f, (float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h), c);
        size_t i = size_t(y) * w + x;
        r[i] = c[0], g[i] = c[1], b[i] = c[2];
      }
  }
  Picture Out(const std::string& name) const {
    Picture p{name, w, h, {}};
    p.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      p.rgba[i * 4 + 0] = (unsigned char)std::lround(Clamp01(r[i]) * 255);
      p.rgba[i * 4 + 1] = (unsigned char)std::lround(Clamp01(g[i]) * 255);
      p.rgba[i * 4 + 2] = (unsigned char)std::lround(Clamp01(b[i]) * 255);
      p.rgba[i * 4 + 3] = 255;
    }
    return p;
  }
};

inline void Grey(float v, float* c) { c[0] = c[1] = c[2] = v; }

// A groove of half-width hw at distance d (signed: which side is lit), as a brightness factor.
inline float Groove(float d, float hw) {
  float ad = std::fabs(d);
  if (ad < hw) return 0.62f;
  if (ad < hw + 1.5f) return d < 0 ? 0.85f : 1.08f;  // the lip: shadowed above, lit below
  return 1.0f;
}

inline Picture Panel() {
  const int S = 512;  // 2.4 m
  const float panelW = S / 2.0f;  // 1.2 m
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    float t = 0.93f + Fbm(u, v, 4, 4, 11) * 0.07f + (Rand(int(x), int(y), 12) - 0.5f) * 0.02f;
    // Faint streaks down the panels.
    t += (Noise(u * 1.0f, v * 0.05f + u, 64, 13) - 0.5f) * 0.02f;
    float dx = x - std::round(x / panelW) * panelW;  // to the nearest vertical seam
    float dy = y - std::round(y / S) * S;            // to the horizontal seam
    t *= Groove(dx, 1.6f) * Groove(dy, 1.6f);
    // Screws in the corners of each panel, 14 px in.
    for (float sx : {14.0f, panelW - 14.0f})
      for (float sy : {14.0f, float(S) - 14.0f}) {
        float px = std::fmod(x, panelW), py = y;
        float d = std::hypot(px - sx, py - sy);
        if (d < 4.0f) t *= d < 2.6f ? (0.9f + (py - sy < 0 ? 0.12f : 0.0f)) : 0.68f;
      }
    // Panels a hair apart in tone.
    t *= 1.0f + (Rand(int(x / panelW), 0, 14) - 0.5f) * 0.03f;
    Grey(t, c);
  });
  return cv.Out("panel");
}

inline Picture Floor() {
  const int S = 512;  // 1 m: 2 x 2 tiles
  const float tileP = S / 2.0f, stud = 32.0f;
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    int tx = int(x / tileP), ty = int(y / tileP);
    float t = 0.86f + (Rand(tx, ty, 21) - 0.5f) * 0.06f + Fbm(u, v, 4, 4, 22) * 0.08f +
              (Rand(int(x), int(y), 23) - 0.5f) * 0.03f;
    // Coin studs: a lit upper rim, a shadowed lower one.
    float sx = std::fmod(x, stud) - stud / 2, sy = std::fmod(y, stud) - stud / 2;
    float d = std::hypot(sx, sy);
    if (d < 8.0f) t *= d > 6.0f ? (sy < 0 ? 1.12f : 0.8f) : 1.05f;
    float g = std::min(GridDist(x, tileP), GridDist(y, tileP));
    if (g < 2.0f) t *= 0.45f;
    else if (g < 3.5f) t *= 0.8f;
    Grey(t, c);
  });
  return cv.Out("floor");
}

inline Picture Grating() {
  const int S = 256;  // 0.6 m
  const float bar = S / 8.0f, cross = S / 2.0f;
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    float t = 0.28f;  // the dark below
    float bx = GridDist(x, bar), cy = GridDist(y, cross);
    if (bx < 3.5f) t = 0.9f + (bx < 1.5f ? 0.12f : 0.0f);
    if (cy < 2.5f) t = 0.82f;
    t += Fbm(u, v, 4, 3, 31) * 0.08f;
    Grey(t, c);
  });
  return cv.Out("grating");
}

inline Picture Ceiling() {
  const int S = 512;  // 1.2 m: 2 x 2 tiles
  const float tileP = S / 2.0f;
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    float t = 0.93f + Fbm(u, v, 4, 3, 41) * 0.04f;
    // Perforations.
    float px = GridDist(x, 8.0f), py = GridDist(y, 8.0f);
    if (px * px + py * py < 1.6f) t *= 0.86f;
    float g = std::min(GridDist(x, tileP), GridDist(y, tileP));
    if (g < 5.0f) t = g < 1.2f ? 0.6f : 1.02f;  // the T-bar with its joint
    Grey(t, c);
  });
  return cv.Out("ceiling");
}

inline Picture Metal() {
  const int S = 256;
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    float t = 0.92f + Fbm(u, v, 4, 4, 51) * 0.06f + (Rand(int(x), int(y), 52) - 0.5f) * 0.05f;
    // A few fine scratches.
    float s = std::fabs(std::fmod(x * 0.7f + y * 0.3f + Noise(u, v, 8, 53) * 40.0f, 97.0f) - 48.0f);
    if (s < 0.5f && Noise(u, v, 6, 54) > 0.62f) t *= 1.07f;
    Grey(t, c);
  });
  return cv.Out("metal");
}

inline Picture Wood() {
  const int S = 512;  // 1.2 m, grain along x
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    (void)x;
    float warp = Fbm(u, v, 2, 4, 61) * 2.2f;
    float ring = v * 22.0f + warp * 3.0f + Noise(u, v, 3, 62) * 1.5f;
    float f = ring - std::floor(ring);
    float grain = Smooth(0.0f, 0.35f, f) * (1 - Smooth(0.75f, 1.0f, f));
    float fine = (Noise(u * 0.5f, v, 128, 63) - 0.5f) * 0.12f;
    float plank = (Rand(0, int(v * 6), 64) - 0.5f) * 0.12f;  // planks 0.2 m wide
    float k = 0.78f + grain * 0.18f + fine + plank;
    if (GridDist(y, S / 6.0f) < 1.2f) k *= 0.6f;
    c[0] = k * 1.0f, c[1] = k * 0.8f, c[2] = k * 0.6f;
  });
  return cv.Out("wood");
}

inline Picture Fabric() {
  const int S = 256;  // 0.3 m
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    float cell = 4.0f;
    int cx = int(x / cell), cy = int(y / cell);
    float fx = std::fmod(x, cell) / cell, fy = std::fmod(y, cell) / cell;
    bool over = ((cx + cy) & 1) == 0;  // plain weave
    float thread = over ? std::sin(fy * 3.14159f) : std::sin(fx * 3.14159f);
    float t = 0.8f + thread * 0.14f + Fbm(u, v, 4, 3, 71) * 0.1f + (Rand(cx, cy, 72) - 0.5f) * 0.05f;
    Grey(t, c);
  });
  return cv.Out("fabric");
}

inline Picture Grille() {
  const int W = 256, H = 128;
  Canvas cv(W, H);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    (void)u, (void)v;
    const float rim = 10.0f;
    float t;
    if (x < rim || y < rim || x > W - rim || y > H - rim) {
      t = 0.95f;  // the frame
      if (std::fabs(x - rim) < 1.0f || std::fabs(y - rim) < 1.0f) t = 0.7f;
    } else {
      float f = std::fmod(y - rim, 12.0f);
      t = f < 5.0f ? 0.18f + f * 0.03f : (f < 7.0f ? 1.05f : 0.8f);  // gap, lit slat edge, slat
    }
    Grey(t, c);
  });
  return cv.Out("grille");
}

inline Picture Screen() {
  const int S = 256;
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    (void)x;
    float t = 0.9f + (std::fmod(y, 4.0f) < 1.0f ? -0.08f : 0.0f);
    float glare = Smooth(0.25f, 0.0f, std::fabs(u * 0.6f + v - 0.45f)) * 0.12f;
    float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    t *= 0.8f + 0.2f * Smooth(0.0f, 0.12f, edge);
    Grey(t + glare, c);
  });
  return cv.Out("screen");
}

inline Picture Louvre() {
  const int S = 256;
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    float t = 0.78f + 0.22f * Smooth(0.0f, 0.3f, edge);
    float bars = std::min(GridDist(x, S / 6.0f), GridDist(y, S / 3.0f));
    if (bars < 2.5f) t *= 0.55f;
    if (edge * S < 5.0f) t *= 0.5f;
    Grey(t, c);
  });
  return cv.Out("louvre");
}

// The outside of the station: plates 2 m long and 1 m high, every other row shifted by half
// a plate, riveted along the seams; some plates a shade apart, a few with an access hatch.
inline Picture Hull() {
  const int S = 512;  // 4 m
  const float rowH = S / 4.0f, plateW = S / 2.0f;
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    int row = int(y / rowH);
    float shift = (row & 1) ? plateW / 2 : 0.0f;
    float px = std::fmod(x + shift, float(S));
    int col = int(px / plateW);
    float lx = std::fmod(px, plateW), ly = y - row * rowH;  // inside the plate
    float t = 0.92f + Fbm(u, v, 4, 4, 81) * 0.05f + (Rand(int(x), int(y), 82) - 0.5f) * 0.025f;
    t *= 1.0f + (Rand(col, row, 83) - 0.5f) * 0.07f;  // plates a hair apart in tone
    if (Rand(col, row, 84) > 0.86f) t *= 0.86f;        // a replaced plate
    // Seams with their lips.
    t *= Groove(lx - (lx > plateW / 2 ? plateW : 0.0f), 1.4f) * Groove(ly - (ly > rowH / 2 ? rowH : 0.0f), 1.4f);
    // Rivets in a row 6 px inside each long seam, every 16 px.
    for (float ry : {6.0f, rowH - 6.0f}) {
      float dx = std::fmod(lx, 16.0f) - 8.0f, dy = ly - ry;
      float d = std::hypot(dx, dy);
      if (d < 2.2f) t *= dy < 0 ? 1.1f : 0.8f;
    }
    // A hatch in some plates: a grooved rectangle with a screw at each corner.
    if (Rand(col, row, 85) > 0.75f) {
      float hx0 = plateW * 0.3f, hx1 = plateW * 0.62f, hy0 = rowH * 0.28f, hy1 = rowH * 0.72f;
      float ex = std::min(std::fabs(lx - hx0), std::fabs(lx - hx1)), ey = std::min(std::fabs(ly - hy0), std::fabs(ly - hy1));
      bool inX = lx > hx0 - 1 && lx < hx1 + 1, inY = ly > hy0 - 1 && ly < hy1 + 1;
      if ((ex < 1.2f && inY) || (ey < 1.2f && inX)) t *= 0.7f;
      for (float sx : {hx0 + 5, hx1 - 5})
        for (float sy : {hy0 + 5, hy1 - 5})
          if (std::hypot(lx - sx, ly - sy) < 2.0f) t *= 0.75f;
    }
    Grey(t, c);
  });
  return cv.Out("hull");
}

// Cells 64 px (0.25 m) in a silver grid, each with thin fingers and a faint crystal sheen.
inline Picture Solar() {
  const int S = 256;  // 1 m
  const float cell = S / 4.0f;
  Canvas cv(S, S);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    float lx = std::fmod(x, cell);
    float sheen = Fbm(u, v, 8, 3, 91) * 0.12f + (Rand(int(x / cell), int(y / cell), 92) - 0.5f) * 0.06f;
    float r = 0.13f + sheen * 0.5f, g = 0.2f + sheen * 0.7f, b = 0.45f + sheen;
    if (std::fmod(lx, 8.0f) < 0.8f) r += 0.05f, g += 0.07f, b += 0.08f;  // fingers
    if (std::fabs(lx - cell / 2) < 1.0f) r = g = b = 0.62f;             // bus bar
    float g2 = std::min(GridDist(x, cell), GridDist(y, cell));
    if (g2 < 2.0f) r = g = b = 0.86f;                                    // the frame between cells
    c[0] = r, c[1] = g, c[2] = b;
  });
  return cv.Out("solar");
}

// Four rounded ports across the strip, the glass brightest at its middle, in a dark frame.
inline Picture Ports() {
  const int W = 512, H = 64;
  Canvas cv(W, H);
  cv.Each([&](float x, float y, float u, float v, float* c) {
    (void)u;
    const float pitch = W / 4.0f, hw = pitch * 0.36f, hh = H * 0.3f, r = 10.0f;
    float dx = std::fabs(std::fmod(x, pitch) - pitch / 2) - (hw - r), dy = std::fabs(y - H / 2.0f) - (hh - r);
    float d = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - r;
    float t = 0.1f + (Rand(int(x), int(y), 101) - 0.5f) * 0.03f;     // the frame
    if (d < 2.0f && d > -1.0f) t = 0.35f;                             // the rim
    if (d <= -1.0f) t = 0.78f + 0.22f * (1 - std::fabs(v - 0.5f) * 2);  // the glass
    Grey(t, c);
  });
  return cv.Out("ports");
}

}  // namespace detail

inline std::vector<Picture> MakeAll() {
  using namespace detail;
  return {Panel(), Floor(), Grating(), Ceiling(), Metal(), Wood(), Fabric(), Grille(), Screen(), Louvre(), Hull(), Solar(), Ports()};
}

}  // namespace mats
