// The folders of src/ form layers: each includes only the folders its row allows, so the
// drawing in docs/architecture.md stays true as code is added; and the notes' worked example
// is the compiled one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "proving_ground/TestLocks.h"

namespace {

namespace fs = std::filesystem;

TEST(Layers, EachFolderIncludesOnlyTheFoldersBelowIt) {
  // game/hooks.h is how any subsystem registers; it counts as part of the engine's layer.
  const std::set<std::string> base = {"platform", "game/hooks.h"};
  auto with = [&](std::set<std::string> more) {
    more.insert(base.begin(), base.end());
    return more;
  };
  // The shell's managers of sound, fades, language and debug options serve every subsystem;
  // the screens (UIManager, MemoManager) sit on top.
  const std::set<std::string> managers = {"shell/AudioManager.h", "shell/FadeManager.h", "shell/LocalizeManager.h",
                                          "shell/DebugManager.h"};
  auto withManagers = [&](std::set<std::string> more) {
    more.insert(managers.begin(), managers.end());
    return with(more);
  };
  const std::map<std::string, std::set<std::string>> allowed = {
      {"platform", {"platform"}},
      {"state", with({"state"})},
      {"services", with({"services", "state"})},
      // Navigation names no puzzle, no hint and no item.
      {"navigation", withManagers({"navigation", "state", "services"})},
      {"inventory", withManagers({"inventory", "navigation", "state", "services"})},
      {"puzzles", withManagers({"puzzles", "navigation", "inventory", "state", "services"})},
      {"hints", withManagers({"hints", "puzzles", "navigation", "state", "services"})},
      // The endings hand over to the puzzles' escape hook and run under the shell's screens.
      {"ending", withManagers({"ending", "puzzles", "navigation", "state", "services"})},
      {"shell", with({"shell", "ending", "hints", "puzzles", "navigation", "inventory", "state", "services"})},
  };
  const std::regex include(R"re(#include "([a-z_]+)/([^"]+)")re");
  int files = 0;
  for (const auto& [folder, ok] : allowed) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LOCKROOM_SRC) / "src" / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string rel = fs::relative(entry.path(), fs::path(LOCKROOM_SRC) / "src").string();
      // The browser's entry point is a main, like src/main.cpp: it starts the game.
      if (rel == "platform/web/web_main.cpp") continue;
      std::ifstream in(entry.path());
      std::string line;
      ++files;
      while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string dir = m[1], file = dir + "/" + std::string(m[2]);
        EXPECT_TRUE(ok.count(dir) || ok.count(file)) << rel << " includes " << file;
      }
    }
  }
  EXPECT_GT(files, 100);
}

}  // namespace

// The worked example the architecture notes quote is the compiled one, word for word, and a
// sound row.
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Architecture, SampleLockIsQuoted) {
  const std::string unit = ReadAll(std::filesystem::path(LOCKROOM_SRC) / "tests/proving_ground/SampleLock.cpp");
  const std::string begin = "// [sample lock]\n", end = "// [end of sample lock]";
  const size_t a = unit.find(begin), b = unit.find(end);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  const std::string quoted = unit.substr(a + begin.size(), b - a - begin.size());
  const std::string notes = ReadAll(std::filesystem::path(LOCKROOM_SRC) / "docs/architecture.md");
  EXPECT_NE(notes.find("```cpp\n" + quoted + "```\n"), std::string::npos)
      << "docs/architecture.md does not quote the sample lock as compiled:\n" << quoted;
  EXPECT_EQ(CheckLockRow(SampleLockRow()), std::vector<std::string>{});
}

}  // namespace
