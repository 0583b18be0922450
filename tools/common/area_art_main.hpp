// The command line shared by the area generators: draws each picture of the area into
// OUT_ASSETS_DIR and writes its scene file, one object per line.
//
//   gen_<area>_art OUT_ASSETS_DIR
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/font.h"
#include "platform/image_file.h"
#include "scene_lines.hpp"

namespace lr_tools {

// pictures: items with w, h, path (under the assets, no extension) and draw(canvas, font).
template <class Canvas, class Pictures, class Scene>
int RunAreaArt(const char* tool, int argc, char** argv, const Pictures& pictures, const char* sceneFile,
               const Scene& scene) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUT_ASSETS_DIR\n", tool);
    return 2;
  }
  const std::string assets = argv[1];
  std::string err;
  auto font = lr::Font::Load("", &err);
  if (!font) {
    // Without the font the digits would be missing: refuse rather than write wrong pictures.
    std::fprintf(stderr, "%s: no font: %s\n", tool, err.c_str());
    return 1;
  }
  int written = 0;
  for (const auto& a : pictures) {
    Canvas cv(a.w, a.h);
    a.draw(cv, font.get());
    auto rgba = cv.Rgba8();
    std::string out = assets + "/" + a.path + ".png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    if (!lr::WritePng(out, a.w, a.h, rgba)) {
      std::fprintf(stderr, "%s: cannot write %s\n", tool, out.c_str());
      return 1;
    }
    ++written;
  }
  std::string path = assets + "/scene/" + sceneFile;
  std::filesystem::create_directories(assets + "/scene");
  std::ofstream f(path, std::ios::binary);
  f << SceneLines(scene);
  if (!f) {
    std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    return 1;
  }
  std::printf("%s: %d pictures and %s\n", tool, written, path.c_str());
  return 0;
}

}  // namespace lr_tools
