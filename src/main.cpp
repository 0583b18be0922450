#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
  // A folder given that holds no game is named at once, not through every file it lacks.
  if (struct stat st; ::stat((opt.assetsDir + "/scene/" + opt.sceneIndex).c_str(), &st) != 0) {
    std::fprintf(stderr, "lockroom: no game data in %s (scene/%s: %s); give --assets DIR\n", opt.assetsDir.c_str(),
                 opt.sceneIndex.c_str(), std::strerror(errno));
    return 3;
  }
  // A script is a file or a pipe; a folder or a device (/dev/zero) is no script.
  if (!opt.script.empty() && opt.script != "-") {
    struct stat st;
    if (::stat(opt.script.c_str(), &st) != 0) {
      std::fprintf(stderr, "lockroom: cannot read script %s: %s\n", opt.script.c_str(), std::strerror(errno));
      return 2;
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
      std::fprintf(stderr, "lockroom: script %s is not a file\n", opt.script.c_str());
      return 2;
    }
  }
  lr::InstallStopSignals();
  lr::App app(opt, [] { return lr::MakeGame(); });
  int status = 3;
  if (!app.Open(&err, &status)) {
    std::fprintf(stderr, "lockroom: %s\n", err.c_str());
    return status;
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
