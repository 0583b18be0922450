#pragma once
// How an eye with a colour-vision deficiency sees a picture (the usual full-severity
// matrices of protanopia, deuteranopia and tritanopia in linear light), and the mark a
// region shows without colour: the cells whose lightness stands out of its face.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace cvd {

using Mat = std::array<float, 9>;
struct Vision {
  const char* name;
  Mat m;  // linear RGB to linear RGB
};
inline const Vision kVisions[] = {
    {"normal", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {"protanopia", {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f}},
    {"deuteranopia", {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f}},
    {"tritanopia", {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f}},
};

inline float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// The lightness (CIE L*, 0..100) of a pixel as an eye of that vision sees it.
inline float SeenLightness(const uint8_t* p, const Mat& m) {
  float rgb[3], out[3];
  for (int k = 0; k < 3; ++k) rgb[k] = ToLinear(p[k] / 255.0f);
  for (int r = 0; r < 3; ++r) out[r] = std::clamp(m[r * 3] * rgb[0] + m[r * 3 + 1] * rgb[1] + m[r * 3 + 2] * rgb[2], 0.0f, 1.0f);
  const float y = 0.2126f * out[0] + 0.7152f * out[1] + 0.0722f * out[2];
  return y > 0.008856f ? 116 * std::cbrt(y) - 16 : 903.3f * y;
}

constexpr int kGrid = 32;

// The square of half side `half` round (cx, cy) of an RGBA picture, seen by one vision and
// resampled to a grid: each cell's lightness.
inline std::vector<float> Seen(const uint8_t* rgba, int w, int h, float cx, float cy, float half, const Mat& m) {
  std::vector<float> out(kGrid * kGrid);
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x) {
      const int px = std::clamp(int(cx - half + (x + 0.5f) * 2 * half / kGrid), 0, w - 1);
      const int py = std::clamp(int(cy - half + (y + 0.5f) * 2 * half / kGrid), 0, h - 1);
      out[size_t(y) * kGrid + x] = SeenLightness(&rgba[(size_t(py) * w + px) * 4], m);
    }
  return out;
}

// The mark: the cells whose lightness clearly differs from the face around it (the face's
// lightness is the region's median), and by how much (the median of the mark's cells).
struct Mark {
  std::vector<bool> cells;
  float contrast = 0;
  size_t size = 0;
};
// step: the lightness step (L*) a cell must differ by; a dim room needs a smaller one than a
// picture in full light.
inline Mark FindMark(const std::vector<float>& seen, bool inCircle, float step = 20) {
  std::vector<float> inside;
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x)
      if (!inCircle || std::hypot(x + 0.5f - kGrid / 2.0f, y + 0.5f - kGrid / 2.0f) < kGrid * 0.42f)
        inside.push_back(seen[size_t(y) * kGrid + x]);
  std::vector<float> sorted = inside;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const float face = sorted[sorted.size() / 2];
  Mark m;
  m.cells.assign(seen.size(), false);
  std::vector<float> steps;
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x) {
      const size_t i = size_t(y) * kGrid + x;
      const bool in = !inCircle || std::hypot(x + 0.5f - kGrid / 2.0f, y + 0.5f - kGrid / 2.0f) < kGrid * 0.42f;
      if (in && std::fabs(seen[i] - face) > step) {
        m.cells[i] = true;
        steps.push_back(std::fabs(seen[i] - face));
        ++m.size;
      }
    }
  // The median step: the mark's body, not its anti-aliased edge.
  if (!steps.empty()) {
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    m.contrast = steps[steps.size() / 2];
  }
  return m;
}

// Overlap of two marks: shared cells over the cells of either.
inline float Overlap(const Mark& a, const Mark& b) {
  size_t both = 0, either = 0;
  for (size_t i = 0; i < a.cells.size(); ++i) {
    both += a.cells[i] && b.cells[i];
    either += a.cells[i] || b.cells[i];
  }
  return either ? float(both) / float(either) : 1.0f;
}

}  // namespace cvd
