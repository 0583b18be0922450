// The content the build makes: each generator, run again by hand into an empty folder,
// writes exactly the files the build put under build/assets, byte for byte (so its output
// is reproducible and the game loads what today's sources give). And the program's
// options: --help, --version, and numbers out of range refused before anything runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Proc {
  std::string out;
  int code = -1;
};

Proc Shell(const std::string& cmd) {
  Proc r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

fs::path Fresh(const std::string& tag) {
  fs::path d = fs::temp_directory_path() / ("lockroom_content_" + tag + "_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

struct Generator {
  const char* tool;
  const char* args;  // OUT is replaced by the output folder
  size_t atLeast;    // files it must write
};
void PrintTo(const Generator& g, std::ostream* os) { *os << g.tool; }

const Generator kGenerators[] = {
    {"gen_sounds", "OUT", 29},
    {"gen_items", "OUT", 20},
    {"gen_ui", "assets --out OUT --only Start --only Title --only Mid2", 8},
    {"gen_hints", "assets --out OUT", 2},
    {"gen_room", "--in assets/room/station.json --assets OUT", 2},
    {"gen_room1_art", "OUT", 10},
    {"gen_sector1_art", "OUT", 10},
    {"gen_sector2_art", "OUT", 10},
    {"gen_sector4_art", "OUT", 8},
    {"gen_sector5_art", "OUT", 10},
};

}  // namespace

// One test per generator, so that they run side by side.
class BuildContent : public ::testing::TestWithParam<Generator> {};

TEST_P(BuildContent, RunAgainItWritesTheBytesTheBuildMade) {
  {
    const Generator& g = GetParam();
    const fs::path out = Fresh(g.tool);
    std::string args = g.args;
    args.replace(args.find("OUT"), 3, "'" + out.string() + "'");
    const std::string cmd = std::string("cd '") + LOCKROOM_SRC + "' && '" + LOCKROOM_TOOLS + "/" + g.tool + "' " + args +
                            " >/dev/null";
    ASSERT_EQ(Shell(cmd).code, 0) << cmd;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
      if (!e.is_regular_file()) continue;
      ++files;
      const fs::path rel = fs::relative(e.path(), out);
      const fs::path built = fs::path(LOCKROOM_TEST_ASSETS) / rel;
      ASSERT_TRUE(fs::exists(built)) << rel << " is not in the build's assets";
      EXPECT_TRUE(Bytes(e.path()) == Bytes(built)) << rel << " differs from what the build wrote";
    }
    EXPECT_GE(files, g.atLeast);
    fs::remove_all(out);
  }
}
INSTANTIATE_TEST_SUITE_P(Generators, BuildContent, ::testing::ValuesIn(kGenerators),
                         [](const ::testing::TestParamInfo<Generator>& i) { return std::string(i.param.tool); });

// Generated scene files keep one object per line, so that a diff names the object.
TEST(BuildContentScenes, GeneratedScenesHoldOneObjectPerLine) {
  for (const char* scene : {"room.json", "room1.json", "sector1.json", "sector2.json", "sector4.json"}) {
    SCOPED_TRACE(scene);
    std::ifstream f(fs::path(LOCKROOM_TEST_ASSETS) / "scene" / scene);
    std::string line;
    size_t lines = 0, names = 0;
    while (std::getline(f, line)) {
      ++lines;
      size_t at = 0, n = 0;
      while ((at = line.find("{\"name\":", at)) != std::string::npos) ++n, ++at;
      EXPECT_LE(n, 1u) << "line " << lines << " holds " << n << " objects";
      names += n;
    }
    EXPECT_GT(names, 10u);
    EXPECT_GE(lines, names);
  }
}

// ------------------------------------------------------------------ options

TEST(Options, HelpListsEveryOptionAndVersionPrintsIt) {
  Proc help = Shell(std::string("'") + LOCKROOM_BIN + "' --help");
  EXPECT_EQ(help.code, 0);
  for (const char* o : {"--data-dir", "--assets", "--screen", "--platform", "--safe-area-height", "--system-lang",
                        "--language-no", "--headless", "--script", "--scene", "--help", "--version"})
    EXPECT_NE(help.out.find(std::string("  ") + o + " "), std::string::npos) << o << " missing from:\n" << help.out;
  // The README's table lists the same options.
  const std::string readme = Bytes(fs::path(LOCKROOM_SRC) / "README.md");
  for (size_t at = 0; (at = help.out.find("\n  --", at)) != std::string::npos; ++at) {
    std::string opt = help.out.substr(at + 3, help.out.find_first_of(" \n", at + 3) - at - 3);
    EXPECT_NE(readme.find("| `" + opt), std::string::npos) << opt << " is not in the README's options table";
  }
  Proc version = Shell(std::string("'") + LOCKROOM_BIN + "' --version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("lockroom ", 0), 0u) << version.out;
}

TEST(Options, BadValuesAreRefusedWithAClearMessage) {
  const struct {
    const char* args;
    const char* says;  // part of the message on standard error
  } kCases[] = {
      {"--screen 99999999999x100", "--screen expects WxH"},
      {"--screen 100x99999999999", "--screen expects WxH"},
      {"--screen 0x1334", "--screen expects WxH"},
      {"--screen -750x1334", "--screen expects WxH"},
      {"--screen 15x1334", "--screen expects WxH"},
      {"--screen 16385x1334", "--screen expects WxH"},
      {"--screen 750x", "--screen expects WxH"},
      {"--screen 750x1334x2", "--screen expects WxH"},
      {"--screen 750.5x1334", "--screen expects WxH"},
      {"--system-lang 99999999999", "--system-lang expects"},
      {"--system-lang -1", "--system-lang expects"},
      {"--system-lang 43", "--system-lang expects"},
      {"--system-lang ten", "--system-lang expects"},
      {"--language-no 99999999999", "--language-no expects"},
      {"--language-no -2", "--language-no expects"},
      {"--language-no 5", "--language-no expects 0 (the system language) to 4"},
      {"--safe-area-height -10", "--safe-area-height expects"},
      {"--safe-area-height 99999999999", "--safe-area-height expects"},
      {"--screen 750x1334 --safe-area-height 1400", "taller than the screen"},
      {"--platform web", "--platform expects"},
      {"--scene ../x.json", "--scene expects"},
      {"--data-dir", "needs a value"},
      {"--bogus", "unknown option --bogus"},
  };
  const fs::path data = Fresh("options");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    Proc r = Shell(std::string("'") + LOCKROOM_BIN + "' --headless --script - --data-dir '" + data.string() + "' " +
                  c.args + " </dev/null 2>&1");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line, nothing run: " << r.out;
  }
  // The edges of each range are taken.
  for (const char* ok : {"--screen 16x16", "--screen 16384x16 --safe-area-height 16", "--system-lang 0",
                         "--system-lang 42", "--language-no 0", "--language-no 4", "--safe-area-height 0"}) {
    SCOPED_TRACE(ok);
    Proc r = Shell(std::string("echo 'get fov' | '") + LOCKROOM_BIN + "' --headless --scene demo_index.json --script - --data-dir '" +
                  data.string() + "' " + ok + " 2>&1");
    EXPECT_EQ(r.code, 0) << r.out;
  }
  fs::remove_all(data);
}
