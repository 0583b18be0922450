// gen_sector5_art: pictures and scene file of sector 5 (the ship bays, the battery holder
// with its five slots over the station, the tablet's second place and the last lock), door 5,
// the twenty dolls of the bonus stage and the two ending dioramas.
//
//   gen_sector5_art OUT_ASSETS_DIR           (the build runs it into build/assets)
//
// Writes OUT/sector5_art/*.png and OUT/scene/sector5.json. Needs the Noto CJK font.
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
    std::fprintf(stderr, "usage: gen_sector5_art OUT_ASSETS_DIR\n");
    return 2;
  }
  const std::string assets = argv[1];
  std::string err;
  auto font = lr::Font::Load("", &err);
  if (!font) {
    // Without the font the digits would be missing: refuse rather than write wrong pictures.
    std::fprintf(stderr, "gen_sector5_art: no font: %s\n", err.c_str());
    return 1;
  }
  int written = 0;
  for (const auto& a : s5art::Pictures()) {
    gi::Canvas cv(a.w, a.h);
    a.draw(cv, font.get());
    auto rgba = cv.Rgba8();
    std::string out = assets + "/" + a.path + ".png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    if (!lr::WritePng(out, a.w, a.h, rgba)) {
      std::fprintf(stderr, "gen_sector5_art: cannot write %s\n", out.c_str());
      return 1;
    }
    ++written;
  }
  std::string scene = assets + "/scene/sector5.json";
  std::filesystem::create_directories(assets + "/scene");
  std::ofstream f(scene, std::ios::binary);
  f << lr_tools::SceneLines(s5art::Sector5Scene());
  if (!f) {
    std::fprintf(stderr, "gen_sector5_art: cannot write %s\n", scene.c_str());
    return 1;
  }
  std::printf("gen_sector5_art: %d pictures and %s\n", written, scene.c_str());
  return 0;
}
