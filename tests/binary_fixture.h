#pragma once
// The game binary run as a player's launch: a script of driver commands in a file, the data
// folder DIR/data, stderr appended to DIR/stderr.txt; one answer per command, and the
// process ends after the last one (nothing more is written, as when the player quits).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace binrun {

inline std::vector<nlohmann::json> Launch(const std::filesystem::path& dir, const std::vector<std::string>& script) {
  const std::filesystem::path in = dir / "script.txt";
  {
    std::ofstream f(in);
    for (auto& l : script) f << l << "\n";
  }
  const std::string cmd = std::string(LOCKROOM_BIN) + " --headless --script " + in.string() + " --data-dir " +
                          (dir / "data").string() + " 2>>" + (dir / "stderr.txt").string();
  std::vector<nlohmann::json> out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[1 << 16];
  std::string acc;
  while (fgets(buf, sizeof buf, p)) {
    acc += buf;
    if (!acc.empty() && acc.back() == '\n') {
      out.push_back(nlohmann::json::parse(acc, nullptr, false));
      acc.clear();
    }
  }
  pclose(p);
  return out;
}

}  // namespace binrun
