// Frame-time benchmark of the window backend on the demo scene at 750x1334, against a
// frame that only clears, measured in the same run (interleaved, so that both see the same
// machine load). Starts its own Xvfb (large enough for an unscaled 750x1334 window) when
// there is no display.
//
//   bench_window [frames]        (default 600 of each kind)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/app.h"
#include "platform/backend.h"

using namespace lr;

namespace {

// Starts Xvfb, lets it choose a free display and learns the number through a pipe. On success
// *display is set, for example to ":99", and the caller must kill and reap the returned process.
// On failure it returns -1 and leaves *display alone.
pid_t StartXvfb(std::string* display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    // The write end stays open across exec, so its number can be passed on the command line for
    // Xvfb to write to.
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1500x24", "-nolisten", "tcp",
           (char*)nullptr);
    // Reached only if exec fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent, and closing the pipe lets the parent see end of file.
    _exit(127);
  }
  // The parent must drop its own write end, or read would not report end of file when the child
  // dies.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  std::string num;
  // The number arrives byte by byte up to a newline. The ten-second limit applies to each byte,
  // and a timeout or end of file also ends the loop.
  pollfd pfd{fds[0], POLLIN, 0};
  char c;
  while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') num += c;
  close(fds[0]);
  // The child may still be running or may have exited already; signalling and then waiting covers
  // both and leaves no zombie.
  if (num.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  *display = ":" + num;
  return pid;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. With 600 samples, p = 0.5 picks
// index 300 and p = 0.9 index 540; the min keeps p = 1 in range. The list must not be empty.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * v.size()))];
}

int Bench(int frames) {
  const int W = 750, H = 1334;
  AppOptions o;
  o.screenW = W;
  o.screenH = H;
  o.sceneIndex = "demo_index.json";
  o.dataDir = (std::filesystem::temp_directory_path() / ("lockroom_bench_window_" + std::to_string(getpid()))).string();
  std::string err;
  std::vector<char*> noArgs{(char*)"bench_window"};
  if (!ParseOptions(1, noArgs.data(), o, err)) return std::fprintf(stderr, "bench_window: %s\n", err.c_str()), 1;
  Device::MakeDirs(o.dataDir);

  App app(o, [] { return MakeGame(); });
  app.backend = MakeGlBackend();
  BackendConfig cfg;
  cfg.screenW = W;
  cfg.screenH = H;
  cfg.vsync = false;  // measure the work, not the display's refresh
  if (!app.backend->Open(cfg, &err)) return std::fprintf(stderr, "bench_window: %s\n", err.c_str()), 1;
  app.Launch();
  app.FinishLoading();  // every part of the station, as after the title
  if (!app.loadErrors.empty()) std::fprintf(stderr, "bench_window: scene problems:\n%s", app.loadErrors.c_str());

  Engine& e = *app.engine;
  FrameDraw scene, clear;
  clear.screenW = W;
  clear.screenH = H;
  if (Camera* cam = e.MainCamera()) clear.clearColor = cam->background;
  auto demoFrame = [&] {
    e.Frame(1.0 / 60.0);
    e.BuildFrame(scene);
    app.backend->Draw(scene, e.resources);
  };
  // Warm-up: meshes, textures, glyph atlas, and the demo's fade-in out of the way.
  for (int i = 0; i < 90; ++i) demoFrame();
  for (int i = 0; i < 20; ++i) app.backend->Draw(clear, e.resources);

  // Where the time goes: the same frame with only its room, or only its interface.
  auto timed = [](auto&& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return Ms(t0, std::chrono::steady_clock::now());
  };
  std::vector<double> demo, empty, update, roomOnly, uiOnly;
  const int block = 10;
  while (int(demo.size()) < frames) {
    for (int i = 0; i < block; ++i) demo.push_back(timed(demoFrame));
    for (int i = 0; i < block; ++i) empty.push_back(timed([&] { app.backend->Draw(clear, e.resources); }));
    for (int i = 0; i < block; ++i)
      update.push_back(timed([&] {
        e.Frame(1.0 / 60.0);
        e.BuildFrame(scene);
      }));
    FrameDraw room = scene, ui = scene;
    room.ui.clear();
    ui.opaque.clear();
    ui.transparent.clear();
    for (int i = 0; i < block; ++i) roomOnly.push_back(timed([&] { app.backend->Draw(room, e.resources); }));
    for (int i = 0; i < block; ++i) uiOnly.push_back(timed([&] { app.backend->Draw(ui, e.resources); }));
  }
  double dm = Percentile(demo, 0.5), cm = Percentile(empty, 0.5);
  std::printf("bench_window: demo scene at %dx%d, %zu frames of each kind, vsync off\n", W, H, demo.size());
  std::printf("  demo frame (update + build + draw + swap): median %7.3f ms   p90 %7.3f ms\n", dm,
              Percentile(demo, 0.9));
  std::printf("  clear-only frame (draw + swap):           median %7.3f ms   p90 %7.3f ms\n", cm,
              Percentile(empty, 0.9));
  std::printf("  ratio of medians: %.2f\n", dm / cm);
  std::printf("  breakdown (medians): update + build %.3f ms, draw room only %.3f ms, draw interface only %.3f ms\n",
              Percentile(update, 0.5), Percentile(roomOnly, 0.5), Percentile(uiOnly, 0.5));
  std::printf("  draw lists: %zu opaque, %zu transparent, %zu lights, %zu interface items\n", scene.opaque.size(),
              scene.transparent.size(), scene.lights.size(), scene.ui.size());
  app.Shutdown();
  app.backend->Close();
  std::error_code ec;
  std::filesystem::remove_all(o.dataDir, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number parses as 0 and becomes 20, so the sample lists are never empty.
  int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 600;
  pid_t xvfb = -1;
  if (!std::getenv("DISPLAY")) {
    std::string display;
    xvfb = StartXvfb(&display);
    if (xvfb < 0) {
      std::fprintf(stderr, "bench_window: no display and Xvfb could not start\n");
      return 1;
    }
    // Must be set before Bench opens the window, which looks for its display in the environment.
    setenv("DISPLAY", display.c_str(), 1);
  }
  int rc = Bench(frames);
  // xvfb stays -1 when a display already existed. The test matters, because kill with -1 would
  // signal every process this user may signal. Xvfb is stopped only after Bench has finished with
  // the window.
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return rc;
}
