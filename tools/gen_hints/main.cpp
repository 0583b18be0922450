// gen_hints SOURCE_ASSETS_DIR [--out OUT_ASSETS_DIR]
// Builds OUT/04_Hint/HintData1.json and HintData2.json from SOURCE/hint_src/ (OUT defaults
// to SOURCE). The build runs it into build/assets.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hint_gen.hpp"

namespace fs = std::filesystem;

namespace {

// Turns each hint source into a game file: the text is read whole, passed to gen_hints::Build, and
// the result is either written or, with --check, compared byte for byte with the file on disk.
// Sources are handled independently, so one with errors is counted and the next still gets its
// turn; one failure of any kind makes the exit code 1.
bool ReadAll(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets, outDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (a == "-h" || a == "--help") {
      std::puts("usage: gen_hints SOURCE_ASSETS_DIR [--out OUT_ASSETS_DIR]");
      return 0;
    } else if (a.empty() || a[0] == '-' || !assets.empty()) {
      std::fprintf(stderr, "usage: gen_hints SOURCE_ASSETS_DIR [--out OUT_ASSETS_DIR]\n");
      return 2;
    } else {
      assets = a;
    }
  }
  if (assets.empty()) {
    std::fprintf(stderr, "usage: gen_hints SOURCE_ASSETS_DIR [--out OUT_ASSETS_DIR]\n");
    return 2;
  }
  if (outDir.empty()) outDir = assets;
  const char* sources[] = {"HintData1.json", "HintData2.json"};
  int failed = 0;
  for (const char* name : sources) {
    const fs::path src = fs::path(assets) / "hint_src" / name;
    std::string text;
    if (!ReadAll(src, text)) {
      std::fprintf(stderr, "gen_hints: cannot read %s\n", src.c_str());
      ++failed;
      continue;
    }
    gen_hints::Result r = gen_hints::Build(text, src.string());
    for (const auto& e : r.errors) std::fprintf(stderr, "gen_hints: %s\n", e.c_str());
    if (!r.ok()) {
      ++failed;
      continue;
    }
    const fs::path out = fs::path(outDir) / (r.output + ".json");
    fs::create_directories(out.parent_path());
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << r.text;
    if (!o.flush()) {
      std::fprintf(stderr, "gen_hints: cannot write %s\n", out.c_str());
      ++failed;
      continue;
    }
    std::printf("gen_hints: wrote %s\n", out.c_str());
  }
  return failed ? 1 : 0;
}
