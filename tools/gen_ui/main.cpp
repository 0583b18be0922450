// Draws every interface picture (02_UI) and story page (05_Story) from the readable
// sources in assets/ui_src; the build runs it into build/assets. Review sheets on demand:
//
//   build/tools/gen_ui assets build/ui-sheets --out /tmp/ui
//
// gen_ui ASSETS_DIR [SHEETS_DIR] [--only NAME]... [--out DIR] [--list] [--png-sheets] [-v]
//   --only NAME  render only that picture (all its language variants); repeatable
//   --out DIR    write the pictures under DIR instead of ASSETS_DIR (sources stay in ASSETS_DIR)
//   --list       print every resource path the sources describe and stop
//   --png-sheets write the review sheets as PNG instead of JPEG
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "generator.hpp"
#include "sheets.hpp"

int main(int argc, char** argv) {
  std::string assets, sheets, outDir;
  gen_ui::Request req;
  bool list = false;
  std::string sheetExt = ".jpg";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--only" && i + 1 < argc) {
      req.only.push_back(argv[++i]);
    } else if (a == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (a == "--list") {
      list = true;
    } else if (a == "--png-sheets") {
      sheetExt = ".png";
    } else if (a == "-v") {
      req.verbose = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "gen_ui: unknown option %s\n", a.c_str());
      return 2;
    } else if (assets.empty()) {
      assets = a;
    } else if (sheets.empty()) {
      sheets = a;
    } else {
      std::fprintf(stderr, "gen_ui: too many arguments\n");
      return 2;
    }
  }
  if (assets.empty()) {
    std::fprintf(stderr, "usage: gen_ui ASSETS_DIR [SHEETS_DIR] [--only NAME]... [--out DIR] [--list] [--png-sheets] [-v]\n");
    return 2;
  }
  req.srcDir = assets + "/ui_src";
  if (outDir.empty()) outDir = assets;
  std::string err;
  if (list) {
    std::vector<std::string> paths;
    if (!gen_ui::ListResourcePaths(req.srcDir, &paths, &err)) {
      std::fprintf(stderr, "gen_ui: %s\n", err.c_str());
      return 1;
    }
    for (const std::string& p : paths) std::printf("%s\n", p.c_str());
    return 0;
  }
  std::vector<gen_ui::Generated> out;
  if (!gen_ui::Generate(req, &out, &err)) {
    std::fprintf(stderr, "gen_ui: %s\n", err.c_str());
    return 1;
  }
  size_t bytes = 0;
  for (const gen_ui::Generated& g : out) {
    if (!gen_ui::WriteGenerated(outDir, g, &err)) {
      std::fprintf(stderr, "gen_ui: %s\n", err.c_str());
      return 1;
    }
    bytes += g.png.size();
  }
  if (req.only.empty() && !gen_ui::WriteWords(req.srcDir, outDir, &err)) {
    std::fprintf(stderr, "gen_ui: %s\n", err.c_str());
    return 1;
  }
  std::printf("gen_ui: %zu pictures, %zu KB\n", out.size(), bytes / 1024);
  if (!sheets.empty()) {
    if (!req.only.empty()) {
      std::fprintf(stderr, "gen_ui: review sheets need every picture; leave out --only\n");
      return 2;
    }
    std::string words;
    if (!gen_ui::MakeWords(req.srcDir, &words, &err)) {
      std::fprintf(stderr, "gen_ui: %s\n", err.c_str());
      return 1;
    }
    if (!gen_ui::WriteSheets(out, sheets, sheetExt, &err, words)) {
      std::fprintf(stderr, "gen_ui: %s\n", err.c_str());
      return 1;
    }
    std::printf("gen_ui: review sheets in %s\n", sheets.c_str());
  }
  return 0;
}
