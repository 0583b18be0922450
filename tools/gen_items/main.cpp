// gen_items OUT_ASSETS_DIR [--sheet FILE.png]
// Draws every item picture into OUT/01_Item/<name>.png (512x512, transparent).
// With --sheet, also writes a contact sheet of all pictures at slot size and larger.
// Output is deterministic.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "items.hpp"
#include "platform/font.h"
#include "platform/image_file.h"

namespace {

// Box-filtered downscale of a straight-alpha RGBA picture (alpha-weighted colour).
std::vector<uint8_t> Downscale(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh) {
  std::vector<uint8_t> out(size_t(dw) * dh * 4);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      int x0 = x * sw / dw, x1 = (x + 1) * sw / dw, y0 = y * sh / dh, y1 = (y + 1) * sh / dh;
      double r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx, ++n) {
          const uint8_t* p = &src[(size_t(yy) * sw + xx) * 4];
          double al = p[3] / 255.0;
          r += p[0] * al, g += p[1] * al, b += p[2] * al, a += al;
        }
      uint8_t* d = &out[(size_t(y) * dw + x) * 4];
      d[0] = uint8_t(a > 0 ? r / a : 0), d[1] = uint8_t(a > 0 ? g / a : 0), d[2] = uint8_t(a > 0 ? b / a : 0);
      d[3] = uint8_t(a / n * 255 + 0.5);
    }
  return out;
}

// Paste with "over" onto an opaque sheet.
void Paste(std::vector<uint8_t>& sheet, int SW, const std::vector<uint8_t>& img, int w, int h, int ox, int oy) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &img[(size_t(y) * w + x) * 4];
      uint8_t* d = &sheet[(size_t(y + oy) * SW + x + ox) * 4];
      float a = s[3] / 255.0f;
      for (int k = 0; k < 3; ++k) d[k] = uint8_t(s[k] * a + d[k] * (1 - a) + 0.5f);
    }
}

bool WriteSheet(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& pics, lr::Font* font) {
  // Each cell: the picture at 200 px on the game's dark footer colour, at 100 px (slot size)
  // on a light panel, and its name.
  const int cellW = 330, cellH = 250, cols = 5;
  int rows = int((pics.size() + cols - 1) / cols);
  int SW = cellW * cols, SH = cellH * rows;
  std::vector<uint8_t> sheet(size_t(SW) * SH * 4, 255);
  for (int y = 0; y < SH; ++y)
    for (int x = 0; x < SW; ++x) {
      uint8_t* d = &sheet[(size_t(y) * SW + x) * 4];
      bool light = (x % cellW) >= 220;
      d[0] = light ? 0xdd : 0x26, d[1] = light ? 0xe3 : 0x2e, d[2] = light ? 0xea : 0x3f;
    }
  for (size_t i = 0; i < pics.size(); ++i) {
    int cx = int(i % cols) * cellW, cy = int(i / cols) * cellH;
    auto big = Downscale(pics[i].second, gi::kSize, gi::kSize, 200, 200);
    auto small = Downscale(pics[i].second, gi::kSize, gi::kSize, 100, 100);
    Paste(sheet, SW, big, 200, 200, cx + 10, cy + 10);
    Paste(sheet, SW, small, 100, 100, cx + 225, cy + 60);
    if (font) {
      lr::TextLayout lay = font->Layout(pics[i].first, 0, 24, cellW, 34, 4, false);
      std::vector<uint8_t> txt(size_t(cellW) * 34 * 4, 0);
      font->DrawInto(txt, cellW, 34, lay, 0, 0, 255, 200, 80, 255);
      Paste(sheet, SW, txt, cellW, 34, cx, cy + 212);
    }
  }
  return lr::WritePng(path, SW, SH, sheet);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_ASSETS_DIR [--sheet FILE.png]\n", argc > 0 ? argv[0] : "gen_items");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path dir = fs::path(argv[1]) / "01_Item";
  std::string sheetPath;
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--sheet") sheetPath = argv[i + 1];
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "gen_items: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  std::string err;
  auto font = lr::Font::Load("", &err);
  if (!font) {
    // Without the font the digits and letters would be missing: refuse rather than write
    // pictures that silently lack their numbers.
    std::fprintf(stderr, "gen_items: font: %s\n", err.c_str());
    return 1;
  }
  gi::Ctx ctx{font.get()};
  std::vector<std::pair<std::string, std::vector<uint8_t>>> pics;
  for (const gi::Picture& p : gi::Pictures()) {
    gi::Canvas cv(gi::kSize, gi::kSize);
    p.draw(cv, ctx);
    auto rgba = cv.Rgba8();
    fs::path out = dir / (p.name + ".png");
    if (!lr::WritePng(out.string(), gi::kSize, gi::kSize, rgba)) {
      std::fprintf(stderr, "gen_items: cannot write %s\n", out.c_str());
      return 1;
    }
    pics.emplace_back(p.name, std::move(rgba));
  }
  if (!sheetPath.empty() && !WriteSheet(sheetPath, pics, font.get())) {
    std::fprintf(stderr, "gen_items: cannot write %s\n", sheetPath.c_str());
    return 1;
  }
  std::printf("gen_items: %zu pictures in %s\n", pics.size(), dir.c_str());
  return 0;
}
