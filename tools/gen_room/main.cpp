// gen_room: builds the room scene from the station description.
//
//   gen_room --assets OUT_DIR [--in station.json] [--out room.json]
//
// Reads assets/room/station.json (areas, openings, doors, furniture, placeholders, lights,
// space) and writes OUT_DIR/scene/room.json and OUT_DIR/room/*.png. The build runs it into
// build/assets whenever the description changes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gen_room.h"
#include "platform/image_file.h"

namespace {

// Reads in binary so the bytes can be compared exactly with freshly generated data. If the file
// can't be opened, it returns false and leaves out as it was.
bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool WriteAll(const std::string& path, const std::string& data) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(data.data(), std::streamsize(data.size()));
    if (!f) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets;
  std::string in = "assets/room/station.json", out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string& v) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "gen_room: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      v = argv[++i];
    };
    if (a == "--in") next(in);
    else if (a == "--out") next(out);
    else if (a == "--assets") next(assets);
    else {
      std::fprintf(stderr, "usage: gen_room --assets OUT_DIR [--in station.json] [--out room.json]\n");
      return 2;
    }
  }
  if (assets.empty()) {
    std::fprintf(stderr, "usage: gen_room --assets OUT_DIR [--in station.json] [--out room.json]\n");
    return 2;
  }
  if (out.empty()) out = assets + "/scene/room.json";

  std::string text;
  if (!ReadAll(in, text)) {
    std::fprintf(stderr, "gen_room: cannot read %s\n", in.c_str());
    return 1;
  }
  genroom::Output result;
  std::string error;
  if (!genroom::Generate(text, result, error, true)) {
    std::fprintf(stderr, "gen_room: %s: %s\n", in.c_str(), error.c_str());
    return 1;
  }

  struct File {
    std::string path, data;
  };
  std::vector<File> files{{out, result.roomJson}};
  for (auto& p : result.pictures) {
    std::string png;
    if (!lr::EncodePng(p.w, p.h, 4, p.rgba.data(), &png, 9)) {
      std::fprintf(stderr, "gen_room: cannot encode %s\n", p.file.c_str());
      return 1;
    }
    files.push_back({assets + "/" + p.file, png});
  }

  for (auto& f : files) {
    std::string old;
    if (ReadAll(f.path, old) && old == f.data) continue;
    if (!WriteAll(f.path, f.data)) {
      std::fprintf(stderr, "gen_room: cannot write %s\n", f.path.c_str());
      return 1;
    }
    std::printf("wrote %s (%zu bytes)\n", f.path.c_str(), f.data.size());
  }
  return 0;
}
