// gen_room: rebuilds the room scene from the station description.
//
//   build/tools/gen_room                     writes assets/scene/room.json and assets/room/*.png
//   gen_room --check                         only compares; exit 1 when something is out of date
//   gen_room --in FILE --out FILE --assets DIR
//
// Edit assets/room/station.json (areas, openings, doors, furniture, placeholders, lights,
// space), then run this; never edit room.json by hand.
#include <cstdio>
#include <cstring>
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

// Writes to a neighbouring .tmp file and then renames it, so a write that fails midway leaves the
// previous file intact.
bool WriteAll(const std::string& path, const std::string& data) {
  std::string tmp = path + ".tmp";
  {
    // The inner block destroys the stream, which flushes and closes it before the rename.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(data.data(), std::streamsize(data.size()));
    if (!f) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = LOCKROOM_ASSETS;
  std::string in, out;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and advances i, so the loop doesn't parse the value as
    // an option.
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
    else if (a == "--check") check = true;
    else {
      std::fprintf(stderr, "usage: gen_room [--check] [--in station.json] [--out room.json] [--assets DIR]\n");
      return 2;
    }
  }
  // Filled in after parsing so that --assets counts wherever it stands on the command line.
  // Pictures go under assets even when --out is given.
  if (in.empty()) in = assets + "/room/station.json";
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
  // Everything is encoded in memory first, so a picture that fails to encode stops the run before
  // any file is touched.
  std::vector<File> files{{out, result.roomJson}};
  for (auto& p : result.pictures) {
    std::string png;
    if (!lr::EncodePng(p.w, p.h, 4, p.rgba.data(), &png, 9)) {
      std::fprintf(stderr, "gen_room: cannot encode %s\n", p.file.c_str());
      return 1;
    }
    files.push_back({assets + "/" + p.file, png});
  }

  int stale = 0;
  for (auto& f : files) {
    std::string old;
    // A file that can't be read counts as different, so missing outputs are created, or reported
    // by --check.
    bool same = ReadAll(f.path, old) && old == f.data;
    if (check) {
      if (!same) {
        std::fprintf(stderr, "gen_room: %s is out of date\n", f.path.c_str());
        ++stale;
      }
      continue;
    }
    if (same) continue;
    if (!WriteAll(f.path, f.data)) {
      std::fprintf(stderr, "gen_room: cannot write %s\n", f.path.c_str());
      return 1;
    }
    std::printf("wrote %s (%zu bytes)\n", f.path.c_str(), f.data.size());
  }
  // stale only grows under --check; three outdated files still give exit code 1.
  return stale ? 1 : 0;
}
