// Benchmarks of the real game (scripts/bench.sh runs them; figures, not pass/fail).
//
//   bench_game idle [seconds]     CPU of a window session left alone at the title and at a
//                                 hub, drawing on change against drawing every frame
//   bench_game memory             peak resident memory of a window session that starts a
//                                 new game and visits every hub of the viewpoint table
//   bench_game save [count]       one save of a full record against a bare write, flush
//                                 and rename of the same bytes
//   bench_game headless [frames]  headless frame rate of the real room at its first hub
//
// Window modes need DISPLAY (scripts/bench.sh starts a private Xvfb).
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "navigation/CameraPositionInfo.h"
#include "platform/app.h"
#include "platform/json_record.h"
#include "state/SaveLoadSystem.h"

using namespace lr;
namespace fs = std::filesystem;

namespace {

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct TempDir {
  fs::path path = fs::temp_directory_path() / ("lockroom_bench_game_" + std::to_string(getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A game session of the real room; false with a message when it cannot start.
bool OpenGame(App& app) {
  std::string err;
  if (!app.Open(&err)) return std::fprintf(stderr, "bench_game: %s\n", err.c_str()), false;
  if (!app.loadErrors.empty()) std::fprintf(stderr, "bench_game: scene problems:\n%s", app.loadErrors.c_str());
  return true;
}

AppOptions Options(const TempDir& dir, bool headless) {
  AppOptions o;
  std::string err;
  std::vector<char*> noArgs{(char*)"bench_game"};
  ParseOptions(1, noArgs.data(), o, err);
  o.dataDir = dir.path.string();
  o.headless = headless;
  return o;
}

bool Run(App& app, const std::string& line) {
  Json a = RunCommand(app, line);
  if (a.value("ok", false)) return true;
  std::fprintf(stderr, "bench_game: \"%s\" failed: %s\n", line.c_str(), a.dump().c_str());
  return false;
}

// From the title into play: the opening story page read and closed, at the first hub.
bool NewGame(App& app) {
  return Run(app, "press BtnTitle_Start") && Run(app, "wait 8") && Run(app, "press BtnStory_Close") &&
         Run(app, "wait 1");
}

// Viewpoints the arrows walk between (the hubs), in table order.
std::vector<std::string> Hubs() {
  std::vector<std::string> out;
  for (auto& [name, info] : BuildCameraPositionInfoes()) {
    if (!info.moveNames.Left || !info.moveNames.Right) continue;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "_Act") == 0) continue;
    out.push_back(name);
  }
  return out;
}

struct Idle {
  double cpuPercent = 0;
  uint64_t drawn = 0, passes = 0;
};

Idle SitStill(App& app, double seconds, bool drawAlways) {
  app.drawAlways = drawAlways;
  app.RunWindow(1.0);  // settle: whatever was still moving comes to rest
  const uint64_t d0 = app.pacer.drawn, p0 = app.pacer.drawn + app.pacer.skipped;
  const double c0 = CpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  app.RunWindow(seconds);
  const double wall = Seconds(t0, std::chrono::steady_clock::now());
  Idle r;
  r.cpuPercent = 100 * (CpuSeconds() - c0) / wall;
  r.drawn = app.pacer.drawn - d0;
  r.passes = app.pacer.drawn + app.pacer.skipped - p0;
  app.drawAlways = false;
  return r;
}

int BenchIdle(double seconds) {
  TempDir dir;
  App app(Options(dir, false), [] { return MakeGame(); });
  if (!OpenGame(app)) return 1;
  auto report = [&](const char* where) {
    Idle on = SitStill(app, seconds, false);
    Idle all = SitStill(app, seconds / 2, true);
    std::printf("  %-7s drawing on change: %6.2f %% of one core (%llu frames drawn in %llu passes, %.0f s)\n", where,
                on.cpuPercent, (unsigned long long)on.drawn, (unsigned long long)on.passes, seconds);
    std::printf("  %-7s drawing every frame: %6.1f %% of one core (%llu frames, %.0f s)\n", where, all.cpuPercent,
                (unsigned long long)all.drawn, seconds / 2);
    return on.cpuPercent;
  };
  std::printf("bench_game idle: a window left alone, %.0f s at each place (goal <= 2 %%)\n", seconds);
  double title = report("title");
  if (!NewGame(app)) return 1;
  double hub = report("hub");
  std::printf("  idle: title %.2f %%, hub %.2f %%\n", title, hub);
  app.Shutdown();
  return 0;
}

long PeakRssKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

long RssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

int BenchMemory() {
  TempDir dir;
  App app(Options(dir, false), [] { return MakeGame(); });
  if (!OpenGame(app)) return 1;
  app.RunWindow(0.5);
  const long title = RssKb();
  if (!NewGame(app)) return 1;
  int visited = 0;
  for (const std::string& hub : Hubs()) {
    if (!Run(app, "goto " + hub)) continue;
    app.RunWindow(0.3);
    ++visited;
  }
  const long peak = PeakRssKb();
  std::printf("bench_game memory: new game, %d hubs visited in a window\n", visited);
  std::printf("  resident at the title: %.1f MB; at the end: %.1f MB\n", title / 1024.0, RssKb() / 1024.0);
  std::printf("  memory: peak resident %.1f MB (goal <= 150 MB)\n", peak / 1024.0);
  app.Shutdown();
  return 0;
}

// Every flag of a finished game set, every list and text filled.
void FillRecord(GameData& gd) {
  nlohmann::json j = nlohmann::json::parse(lr::json::Write(gd));
  for (auto& [k, v] : j.items()) {
    if (v.is_boolean()) v = true;
    else if (v.is_string() && v.get<std::string>().empty()) v = "Wrench;Card1;Tablet2;Battery;Pie;Key;";
    else if (v.is_array() && v.empty()) v = nlohmann::json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    else if (v.is_number_integer()) v = 3;
  }
  if (j.contains("memo")) j["memo"] = std::string(400, 'm');
  lr::json::ParseInto(j.dump(), gd, nullptr);
}

bool BareWrite(const std::string& path, const std::string& data) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, data.data(), data.size()) == ssize_t(data.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ::rename(tmp.c_str(), path.c_str()) == 0 && ok;
}

int BenchSave(int count) {
  TempDir dir;
  Device::Facts().dataDir = dir.path.string();
  SaveLoadSystem::ResetInstance();
  SaveLoadSystem& sls = SaveLoadSystem::Instance();
  FillRecord(sls.gameData);
  if (!sls.Save()) return 1;
  const std::string bytes = *Device::ReadFile(sls.SaveDataPath());
  const std::string bare = (dir.path / "bare.json").string();
  std::vector<double> save, plain;
  auto timed = [](auto&& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return Seconds(t0, std::chrono::steady_clock::now()) * 1000;
  };
  // Interleaved, so that both see the same disk and load.
  for (int i = 0; i < count; ++i) {
    save.push_back(timed([&] { sls.Save(); }));
    plain.push_back(timed([&] { BareWrite(bare, bytes); }));
  }
  double s = Median(save), p = Median(plain);
  std::printf("bench_game save: a full record of %zu bytes, %d saves of each kind, medians\n", bytes.size(), count);
  std::printf("  save (record to JSON, write, flush, rename, folder flush): %.3f ms\n", s);
  std::printf("  bare write, flush and rename of the same bytes:           %.3f ms\n", p);
  std::printf("  save: ratio %.2f (goal <= 2)\n", s / p);
  return 0;
}

int BenchHeadless(int frames) {
  TempDir dir;
  App app(Options(dir, true), [] { return MakeGame(); });
  if (!OpenGame(app) || !NewGame(app)) return 1;
  app.Step(600);  // warm-up
  FrameDraw fd;
  auto t0 = std::chrono::steady_clock::now();
  app.Step(frames);
  double still = frames / Seconds(t0, std::chrono::steady_clock::now());
  // The same with the frame built as a window would, for each frame.
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames / 4; ++i) {
    app.engine->Frame(1.0 / 60.0);
    app.engine->BuildFrame(fd);
  }
  double built = (frames / 4) / Seconds(t0, std::chrono::steady_clock::now());
  std::printf("bench_game headless: the real room at its first hub, %d frames\n", frames);
  std::printf("  headless: %.0f frames/s (goal >= 20,000); with the frame built each time %.0f frames/s\n", still,
              built);
  app.Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  double arg = argc > 2 ? std::atof(argv[2]) : 0;
  if (what == "idle") return BenchIdle(arg > 0 ? arg : 10);
  if (what == "memory") return BenchMemory();
  if (what == "save") return BenchSave(arg > 0 ? int(arg) : 200);
  if (what == "headless") return BenchHeadless(arg > 0 ? int(arg) : 100000);
  std::fprintf(stderr, "usage: bench_game idle|memory|save|headless [n]\n");
  return 2;
}
