// Frame-time benchmark of the room: every viewpoint of the viewpoint table drawn by the
// real game at 750x1334 in the window backend, against a clear-only frame measured in the
// same run (interleaved, so that both see the same machine load). Starts its own Xvfb
// when there is no display. The last line is the ratio of the worst viewpoint's median
// frame to the clear-only median.
//
//   bench_frame [frames per viewpoint] [viewpoint...]   (default 12 frames, every viewpoint)
//   BENCH_FRAME_EVERY=1 bench_frame ...                 and each viewpoint's median
//   BENCH_FRAME_CPU=1 LP_NUM_THREADS=0 bench_frame ...  CPU time, the rasteriser on one thread
// "Title" is drawn first, in the title state the game starts in (the only state showing it).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "navigation/CameraPositionInfo.h"
#include "platform/app.h"
#include "platform/backend.h"

using namespace lr;

namespace {

pid_t StartXvfb(std::string* display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1500x24", "-nolisten", "tcp",
           (char*)nullptr);
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  std::string num;
  pollfd pfd{fds[0], POLLIN, 0};
  char c;
  while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') num += c;
  close(fds[0]);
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

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * v.size()))];
}

int Bench(int frames, const std::vector<std::string>& only) {
  const int W = 750, H = 1334;
  AppOptions o;
  o.screenW = W;
  o.screenH = H;
  o.dataDir = (std::filesystem::temp_directory_path() / ("lockroom_bench_frame_" + std::to_string(getpid()))).string();
  std::string err;
  std::vector<char*> noArgs{(char*)"bench_frame"};
  if (!ParseOptions(1, noArgs.data(), o, err)) return std::fprintf(stderr, "bench_frame: %s\n", err.c_str()), 1;
  Device::MakeDirs(o.dataDir);

  App app(o, [] { return MakeGame(); });
  app.backend = MakeGlBackend();
  BackendConfig cfg;
  cfg.screenW = W;
  cfg.screenH = H;
  cfg.vsync = false;  // measure the work, not the display's refresh
  if (!app.backend->Open(cfg, &err)) return std::fprintf(stderr, "bench_frame: %s\n", err.c_str()), 1;
  app.Launch();
  app.FinishLoading();  // every part of the station, as after the title
  if (!app.loadErrors.empty()) std::fprintf(stderr, "bench_frame: scene problems:\n%s", app.loadErrors.c_str());
  auto go = app.hooks.commands.find("goto");
  if (go == app.hooks.commands.end()) return std::fprintf(stderr, "bench_frame: the game has no goto\n"), 1;

  Engine& e = *app.engine;
  FrameDraw frame, clear;
  clear.screenW = W;
  clear.screenH = H;
  if (Camera* cam = e.MainCamera()) clear.clearColor = cam->background;
  // BENCH_FRAME_CPU=1: the process's CPU time instead of the wall clock (with LP_NUM_THREADS=0
  // the software rasteriser works on this thread: a figure a loaded machine disturbs less).
  const bool cpu = std::getenv("BENCH_FRAME_CPU") != nullptr;
  auto timed = [cpu](auto&& fn) {
    if (cpu) {
      timespec a{}, b{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
      fn();
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
      return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) * 1e-6;
    }
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return Ms(t0, std::chrono::steady_clock::now());
  };
  auto roomFrame = [&] {
    e.Frame(1.0 / 60.0);
    e.BuildFrame(frame);
    app.backend->Draw(frame, e.resources);
  };
  struct Result {
    std::string view;
    double median;
  };
  std::vector<Result> results;
  std::vector<double> all, empty;
  // "Title" first: the game starts in the title state, the only one that shows that shot
  // (once in play, the shot would show the station the title hides).
  std::vector<std::string> names{"Title"};
  for (auto& [name, info] : BuildCameraPositionInfoes())
    if (name != "Title") names.push_back(name);
  for (const std::string& name : names) {
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    Json answer;
    if (!go->second(name, answer, err)) {
      std::fprintf(stderr, "bench_frame: goto %s: %s\n", name.c_str(), err.c_str());
      continue;
    }
    // Camera moves and fades settle; textures and meshes of the view get uploaded.
    for (int i = 0; i < 40; ++i) roomFrame();
    std::vector<double> v;
    for (int i = 0; i < frames; ++i) {
      v.push_back(timed(roomFrame));
      empty.push_back(timed([&] { app.backend->Draw(clear, e.resources); }));
    }
    all.insert(all.end(), v.begin(), v.end());
    results.push_back({name, Percentile(v, 0.5)});
  }
  if (results.empty()) return std::fprintf(stderr, "bench_frame: no viewpoint drawn\n"), 1;
  if (std::getenv("BENCH_FRAME_EVERY"))  // each viewpoint's median, in the order drawn
    for (const Result& r : results) std::printf("  %s %.2f ms\n", r.view.c_str(), r.median);
  std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) { return a.median > b.median; });
  double cm = Percentile(empty, 0.5);
  std::printf("bench_frame: %zu viewpoints at %dx%d, %d frames each (update + build + draw + swap), vsync off\n",
              results.size(), W, H, frames);
  std::printf("  slowest viewpoints:");
  for (size_t i = 0; i < std::min<size_t>(5, results.size()); ++i)
    std::printf(" %s %.2f ms%s", results[i].view.c_str(), results[i].median, i + 1 < std::min<size_t>(5, results.size()) ? "," : "\n");
  std::printf("  room frame: median %.2f ms, worst viewpoint %.2f ms (%s)\n", Percentile(all, 0.5), results[0].median,
              results[0].view.c_str());
  std::printf("  clear-only frame: median %.2f ms\n", cm);
  app.Shutdown();
  app.backend->Close();
  std::error_code ec;
  std::filesystem::remove_all(o.dataDir, ec);
  std::printf("room frame ratio (worst viewpoint / clear-only): %.2f\n", results[0].median / cm);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::max(3, std::atoi(argv[1])) : 12;
  pid_t xvfb = -1;
  if (!std::getenv("DISPLAY")) {
    std::string display;
    xvfb = StartXvfb(&display);
    if (xvfb < 0) {
      std::fprintf(stderr, "bench_frame: no display and Xvfb could not start\n");
      return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
  }
  std::vector<std::string> only(argv + std::min(argc, 2), argv + argc);
  int rc = Bench(frames, only);
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return rc;
}
