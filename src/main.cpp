#include <cstdio>
#include <fstream>
#include <iostream>

#include "game/game.h"
#include "platform/app.h"

int main(int argc, char** argv) {
  lr::AppOptions opt;
  std::string err;
  if (!lr::ParseOptions(argc, argv, opt, err)) {
    std::fprintf(stderr, "lockroom: %s\n", err.c_str());
    return 2;
  }
  if (opt.help || opt.version) {
    std::fputs(opt.help ? lr::Usage().c_str() : lr::VersionText().c_str(), stdout);
    return 0;
  }
  if (opt.assetsDir.empty()) {
    std::string looked;
    lr::Device::DefaultAssetsDir(&looked);
    std::fprintf(stderr, "lockroom: no game data found (looked in %s); give --assets DIR\n", looked.c_str());
    return 3;
  }
  lr::App app(opt, [] { return lr::MakeGame(); });
  if (!app.Open(&err)) {
    std::fprintf(stderr, "lockroom: %s\n", err.c_str());
    return 3;
  }
  if (!opt.script.empty()) {
    if (opt.script == "-") return lr::RunScript(app, std::cin, std::cout);
    std::ifstream in(opt.script);
    if (!in) {
      std::fprintf(stderr, "lockroom: cannot read script %s\n", opt.script.c_str());
      return 2;
    }
    return lr::RunScript(app, in, std::cout);
  }
  if (!app.backend->IsWindow()) {
    std::fprintf(stderr, "lockroom: --headless needs --script FILE\n");
    return 2;
  }
  return app.RunWindow();
}
