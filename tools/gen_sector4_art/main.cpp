// gen_sector4_art: pictures, hint answer pictures and scene file of the gravity hall, the
// outside route and sector 4, and the places in earlier areas their puzzles use.
//
//   gen_sector4_art OUT_ASSETS_DIR           (the build runs it into build/assets)
//
// Writes OUT/sector4_art/*.png, OUT/04_Hint/ImgAnswer/{35,38}.png and
// OUT/scene/sector4.json. Needs the Noto CJK font for the digits (fonts-noto-cjk).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../common/scene_lines.hpp"
#include "art.hpp"
#include "platform/font.h"
#include "platform/image_file.h"
#include "scene.hpp"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: gen_sector4_art OUT_ASSETS_DIR\n");
    return 2;
  }
  const std::string assets = argv[1];
  std::string err;
  auto font = lr::Font::Load("", &err);
  if (!font) {
    // Without the font the digits would be missing: refuse rather than write wrong pictures.
    std::fprintf(stderr, "gen_sector4_art: no font: %s\n", err.c_str());
    return 1;
  }
  int written = 0;
  for (const auto& a : s4art::Pictures()) {
    gi::Canvas cv(a.w, a.h);
    a.draw(cv, font.get());
    auto rgba = cv.Rgba8();
    std::string out = assets + "/" + a.path + ".png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    if (!lr::WritePng(out, a.w, a.h, rgba)) {
      std::fprintf(stderr, "gen_sector4_art: cannot write %s\n", out.c_str());
      return 1;
    }
    ++written;
  }
  std::string scene = assets + "/scene/sector4.json";
  std::filesystem::create_directories(assets + "/scene");
  std::ofstream f(scene, std::ios::binary);
  f << lr_tools::SceneLines(s4art::Sector4Scene());
  if (!f) {
    std::fprintf(stderr, "gen_sector4_art: cannot write %s\n", scene.c_str());
    return 1;
  }
  std::printf("gen_sector4_art: %d pictures and %s\n", written, scene.c_str());
  return 0;
}
