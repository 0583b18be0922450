// The game saving in a loop, killed with SIGKILL at random moments, again and again on
// one data folder. After each kill the save file must parse with every key, hold a
// record no older than the last one seen, and carry what the first run set; a launch
// removes the temporary files that kills left; a last relaunch continues the record.
//
//   kill_saves GAME_BINARY RUNS [SEED]
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "platform/json_record.h"
#include "platform/json_text.h"
#include "state/GameData.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSetsPerRun = 2000;

struct Names {
  std::vector<std::string> list;
  template <class T>
  void operator()(const char* n, T&) {
    list.push_back(n);
  }
};

std::vector<std::string> TmpFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("gameSaveData.json.tmp-", 0) == 0) out.push_back(n);
  }
  return out;
}

bool AnyBadFile(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("gameSaveData.json.bad-", 0) == 0) return true;
  return false;
}

// Starts the game on a script; its output goes to files in the work folder.
pid_t Launch(const std::string& bin, const std::string& script, const std::string& data, const std::string& out,
             const std::string& err) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execl(bin.c_str(), bin.c_str(), "--headless", "--script", script.c_str(), "--data-dir", data.c_str(),
            (char*)nullptr);
    ::_exit(127);
  }
  return pid;
}

// (run, step) of a memo "r<run>-<step>"; (-1, -1) for anything else.
std::pair<long, long> Stamp(const std::string& memo) {
  long r = -1, s = -1;
  if (std::sscanf(memo.c_str(), "r%ld-%ld", &r, &s) != 2) return {-1, -1};
  return {r, s};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s GAME_BINARY RUNS [SEED]\n", argv[0]);
    return 2;
  }
  const std::string bin = argv[1];
  const int runs = std::atoi(argv[2]);
  const unsigned seed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
  std::mt19937 rng(seed);

  char tmpl[] = "/tmp/lr-kill-XXXXXX";
  if (!::mkdtemp(tmpl)) return 2;
  const std::string work = tmpl, data = work + "/data", save = data + "/gameSaveData.json";
  const std::string out = work + "/out.txt", err = work + "/err.txt";

  Names names;
  GameData probe;
  probe.Members(names);

  int failures = 0, midSave = 0, beforeFirstSave = 0;
  auto fail = [&](int run, const std::string& what) {
    ++failures;
    std::fprintf(stderr, "run %d: %s\n", run, what.c_str());
  };

  std::pair<long, long> last{-1, -1};
  bool everSaved = false, marked = false;
  for (int run = 0; run < runs && failures < 5; ++run) {
    // The first run marks the record once; every later state must still carry the mark.
    const std::string script = work + "/run.txt";
    {
      std::ofstream s(script);
      s << "set isClear true\n";
      for (int i = 1; i <= kSetsPerRun; ++i) s << "set MemoStr \"r" << run << "-" << i << "\"\n";
    }
    // Before the first save (start-up, loading) as well as during saving.
    const int delayMs = std::uniform_int_distribution<int>(20, 900)(rng);
    const pid_t pid = Launch(bin, script, data, out, err);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A fast machine may finish the script before the kill: that run's file is checked the same.
    if (!WIFSIGNALED(status) && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      fail(run, "the game failed before the kill (status " + std::to_string(status) + ")");
      continue;
    }

    auto text = lr::Device::ReadFile(save);
    if (!text) {
      if (everSaved) fail(run, "the save file is missing");
      ++beforeFirstSave;
      continue;
    }
    everSaved = true;
    nlohmann::json j;
    lr::jsontext::Error perr;
    if (!lr::jsontext::ParseText(*text, &j, &perr) || !j.is_object()) {
      fail(run, "the save file does not parse: " + perr.message);
      continue;
    }
    for (const auto& n : names.list)
      if (!j.contains(n)) fail(run, "the save file lacks \"" + n + "\"");
    GameData g;
    lr::json::Error e;
    if (!lr::json::Parse(*text, &g, &e)) {
      fail(run, "the save file is no record: " + e.message);
      continue;
    }
    if (g.isClear) marked = true;
    else if (marked) fail(run, "the record lost what the first run set: a launch started afresh");
    const auto stamp = Stamp(g.MemoStr);
    if (stamp < last) fail(run, "the record went back from \"" + std::to_string(last.first) + "-" +
                                    std::to_string(last.second) + "\" to \"" + g.MemoStr + "\"");
    last = std::max(last, stamp);
    const bool savedThisRun = stamp.first == run;
    if (savedThisRun) ++midSave;
    // A launch that got as far as saving has removed what earlier kills left.
    const std::string mine = "gameSaveData.json.tmp-" + std::to_string(pid);
    for (const auto& t : TmpFiles(data))
      if (savedThisRun && t != mine) fail(run, "a temporary file of an earlier run is still there: " + t);
    if (AnyBadFile(data)) fail(run, "a save file was set aside as damaged");
  }

  // A last launch continues the record and leaves no temporary file.
  {
    const std::string script = work + "/last.txt";
    std::ofstream(script) << "get record MemoStr\nget record isClear\n";
    const pid_t pid = Launch(bin, script, data, out, err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream o(out);
    std::string l1, l2;
    std::getline(o, l1);
    std::getline(o, l2);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(runs, "the last launch failed");
    if (everSaved) {
      GameData g;
      lr::json::Error e;
      lr::json::Parse(lr::Device::ReadFile(save).value_or(""), &g, &e);
      if (l1.find("\"value\":" + lr::json::Quote(g.MemoStr)) == std::string::npos)
        fail(runs, "the last launch does not continue the record: " + l1);
      if (l2.find("\"value\":true") == std::string::npos) fail(runs, "the last launch lost the mark: " + l2);
    }
    for (const auto& t : TmpFiles(data)) fail(runs, "a temporary file is left after the last launch: " + t);
    if (AnyBadFile(data)) fail(runs, "a save file was set aside as damaged");
  }

  std::printf("%d kills (seed %u): %d during saving, %d before the first save; %d failures\n", runs, seed, midSave,
              beforeFirstSave, failures);
  if (failures == 0) fs::remove_all(work);
  else std::printf("kept for inspection: %s\n", work.c_str());
  return failures ? 1 : 0;
}
