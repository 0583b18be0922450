// gen_room1_art OUT_ASSETS_DIR
// Draws room 1's puzzle pictures into OUT/room1_art/*.png and writes the scene file of
// room 1's puzzle objects, OUT/scene/room1.json. Output is deterministic. The build runs it
// (tools/CMakeLists.txt) into build/assets.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art.hpp"
#include "platform/font.h"
#include "platform/image_file.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUT_ASSETS_DIR\n", argc > 0 ? argv[0] : "gen_room1_art");
    return 2;
  }
  const fs::path assets = argv[1];
  std::string err;
  auto font = lr::Font::Load("", &err);
  if (!font) {
    // The keypad digits and the book numbers would be missing: refuse.
    std::fprintf(stderr, "gen_room1_art: font: %s\n", err.c_str());
    return 1;
  }
  std::vector<std::pair<fs::path, std::string>> files;
  for (const r1::Picture& p : r1::Pictures()) {
    gi::Canvas cv(p.w, p.h);
    p.draw(cv, *font);
    auto rgba = cv.Rgba8();
    std::string png;
    if (!lr::EncodePng(p.w, p.h, 4, rgba.data(), &png, 9)) {
      std::fprintf(stderr, "gen_room1_art: cannot encode %s\n", p.name.c_str());
      return 1;
    }
    files.emplace_back(assets / "room1_art" / (p.name + ".png"), std::move(png));
  }
  files.emplace_back(assets / "scene" / "room1.json", r1::SceneJson());

  for (auto& [path, bytes] : files) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "gen_room1_art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("gen_room1_art: %zu files under %s\n", files.size(), assets.c_str());
  return 0;
}
