// The script driver on the demo scene: every command's answer, errors, exit codes and
// repeatable runs of the real binary.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/ui.h"

namespace fs = std::filesystem;
using namespace lr;

namespace {

// The process id separates parallel test runs and the counter separates calls within one run.
// Anything left by an earlier process with the same id is removed first, so the folder starts
// empty.
fs::path TempDir(const std::string& tag) {
  static int n = 0;
  fs::path p = fs::temp_directory_path() / ("lockroom_driver_" + std::to_string(getpid()) + "_" + tag + "_" +
                                            std::to_string(n++));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// The demo scene in-process, with no game on top (so no game hooks).
struct DriverFixture : ::testing::Test {
  fs::path data = TempDir("inproc");
  std::unique_ptr<App> app;
  void SetUp() override {
    AppOptions o;
    o.headless = true;
    o.script = "-";
    o.dataDir = data.string();
    o.assetsDir = LOCKROOM_TEST_ASSETS;
    o.sceneIndex = "demo_index.json";
    app = std::make_unique<App>(o, nullptr);
    app->backend = MakeHeadlessBackend();
    app->Launch();
    ASSERT_EQ(app->loadErrors, "");
  }
  void TearDown() override {
    app.reset();
    fs::remove_all(data);
  }
  Json Run(const std::string& cmd) { return RunCommand(*app, cmd); }
  // The demo's fade covers the screen for its first 0.85 s.
  void PastTheFade() { Run("wait 1"); }
};

struct Expect {
  // ok: members that must equal these values; error: a text the message must contain.
  Expect(std::string c, bool k, Json m = Json::object(), std::string e = "")
      : cmd(std::move(c)), ok(k), members(std::move(m)), error(std::move(e)) {}
  std::string cmd;
  bool ok;
  Json members;
  std::string error;
};

// Runs the commands in order on one app, so each line sees the clock, taps and drained lists left
// by the lines before it. An ASSERT leaves this function only: the calling test carries on after
// it.
void Check(DriverFixture& f, const std::vector<Expect>& list) {
  for (auto& e : list) {
    SCOPED_TRACE(e.cmd);
    Json a = f.Run(e.cmd);
    ASSERT_TRUE(a.is_object());
    // Member order is part of the answer's format, since other tests compare the printed text byte
    // for byte. The iterator therefore checks the first two keys by position.
    auto it = a.begin();
    EXPECT_EQ(it.key(), "cmd") << "cmd comes first";
    EXPECT_EQ((++it).key(), "ok") << "ok comes second";
    EXPECT_EQ(a["cmd"], e.cmd);
    EXPECT_EQ(a["ok"], e.ok) << a.dump();
    if (e.ok) {
      EXPECT_FALSE(a.contains("error"));
      // Only the listed members are compared, so an answer may carry more. A member that is absent
      // reads as null and fails against any expected value that is not null.
      for (auto& [k, v] : e.members.items()) EXPECT_EQ(a[k], v) << "member " << k << " of " << a.dump();
    } else {
      ASSERT_TRUE(a["error"].is_string());
      EXPECT_NE(a["error"].get<std::string>().find(e.error), std::string::npos) << a["error"];
      // The exact size rules out half-filled answers, such as an error that also carries a hit.
      EXPECT_EQ(a.size(), 3u) << "an error answer is cmd, ok, error";
    }
  }
}

}  // namespace

TEST_F(DriverFixture, ClockCommands) {
  // Time moves in frames of 1/60 s: 0.5 plus 3 frames is 0.55. A wait of 0.01 s is 0.6 of a frame
  // and becomes one whole frame, giving 0.5667, reported as 0.567. Refused commands must name the
  // argument they expected.
  Check(*this, {
                   {"wait 0.5", true, {{"t", 0.5}}},
                   {"frames 3", true, {{"t", 0.55}}},
                   {"wait 0", true, {{"t", 0.55}}},
                   {"frames 0", true, {{"t", 0.55}}},
                   {"wait 0.01", true, {{"t", 0.567}}},  // rounded to whole frames
                   {"wait", false, {}, "wait expects seconds"},
                   {"wait -1", false, {}, "wait expects seconds"},
                   {"wait soon", false, {}, "wait expects seconds"},
                   {"wait nan", false, {}, "wait expects seconds"},
                   {"wait inf", false, {}, "wait expects seconds"},
                   {"frames 1.5", false, {}, "frames expects a count"},
                   {"frames -2", false, {}, "frames expects a count"},
               });
}

TEST_F(DriverFixture, TapAnswersAndErrors) {
  // The first tap is refused because the fade still covers the box; after one second the same tap
  // succeeds. Later lines depend on that wait, so it cannot move further down.
  Check(*this, {
                   // The fade panel is still on top and is not the input blocker.
                   {"tap RedBox", false, {}, "\"Fade\" is on top of \"RedBox\""},
                   {"wait 1", true, {{"t", 1.0}}},
                   {"tap RedBox", true, {{"hit", "RedBox"}, {"blocked", false}}},
                   {"tap DemoTapColor:2", true, {{"hit", "BlueBall"}, {"blocked", false}}},
                   // The wedge has a mesh collider whose origin is a corner, not on the mesh's face.
                   {"tap DemoTapColor#2", true, {{"hit", "Wedge"}, {"blocked", false}}},
                   {"tap Room/Table", false, {}, "not tappable"},  // no collider
                   {"tap Hidden", false, {}, "not tappable"},      // inactive
                   {"tap Nothing", false, {}, "no object matches \"Nothing\""},
                   {"tap DemoTapColor:9", false, {}, "no object matches"},
                   {"tapat 375 1200", true, {{"hit", "Field"}, {"blocked", false}}},
                   {"tapat 5 700", true, {{"hit", nullptr}, {"blocked", false}}},  // walls have no colliders
                   {"tapat 375", false, {}, "tapat expects X Y"},
                   {"get status DemoTapColor:1", true, {}},
               });
  // Status 1 shows that the refused tap under the fade did not count and the accepted one counted
  // once.
  Json s = Run("get status DemoTapColor:1");
  EXPECT_EQ(s["value"]["Status"], 1) << "one tap reached the red box";
  EXPECT_EQ(s["value"]["type"], "DemoTapColor");
}

// A pointer outside the driver (a browser test) taps where `get aim` says and reaches
// the same object as `tap`; aiming itself taps nothing and refuses as `tap` does.
TEST_F(DriverFixture, AimGivesThePixelThatTapUses) {
  EXPECT_NE(Run("get aim RedBox")["error"].get<std::string>().find("\"Fade\" is on top of \"RedBox\""),
            std::string::npos);
  PastTheFade();
  for (const char* sel : {"RedBox", "DemoTapColor:2", "DemoTapColor#2"}) {
    const Json before = Run("get status DemoTapColor:1")["value"]["Status"];
    Json aim = Run(std::string("get aim ") + sel);
    ASSERT_TRUE(aim["ok"].get<bool>()) << aim.dump();
    EXPECT_EQ(Run("get status DemoTapColor:1")["value"]["Status"], before) << "aiming taps nothing";
    const float x = aim["value"]["x"], y = aim["value"]["y"];
    Json viaPixel = Run("tapat " + std::to_string(x) + " " + std::to_string(y));
    Json viaTap = Run(std::string("tap ") + sel);
    EXPECT_EQ(viaPixel["hit"], viaTap["hit"]) << sel;
  }
  EXPECT_NE(Run("get aim Hidden")["error"].get<std::string>().find("not tappable"), std::string::npos);
  EXPECT_NE(Run("get aim Nothing")["error"].get<std::string>().find("no object matches"), std::string::npos);
}

TEST_F(DriverFixture, TapOfAnObjectBehindAnother) {
  PastTheFade();
  GameObject* blue = app->engine->scene.Find("BlueBall");
  GameObject* red = app->engine->scene.Find("RedBox");
  vec3 eye = app->engine->MainCamera()->gameObject->WorldPosition();
  // Scaling the eye-to-box offset by 1.3 keeps the ball on the same line of sight but 30% farther
  // away, so the box is picked first. The result is a world position stored as a local one, which
  // agrees only while the ball's parent leaves positions unchanged.
  blue->localPosition = eye + (red->WorldPosition() - eye) * 1.3f;  // straight behind, seen from the camera
  Json a = Run("tap BlueBall");
  EXPECT_EQ(a["ok"], false);
  EXPECT_NE(a["error"].get<std::string>().find("\"RedBox\" is picked before \"BlueBall\""), std::string::npos)
      << a.dump();
  // The error must come before any tap is delivered: neither the object asked for nor the one in
  // front may change.
  EXPECT_EQ(Run("get status DemoTapColor:1")["value"]["Status"], 0) << "a refused tap taps nothing";
  EXPECT_EQ(Run("get status DemoTapColor:2")["value"]["Status"], 0);
}

TEST_F(DriverFixture, PressAnswersAndErrors) {
  Check(*this, {
                   {"press Counter", false, {}, "\"Fade\" is on top of \"Counter\""},
                   {"wait 1", true, {}},
                   {"press Counter", true, {{"hit", "Counter"}, {"blocked", false}}},
                   {"press Canvas/Counter", true, {{"hit", "Counter"}, {"blocked", false}}},
                   {"press Status", false, {}, "does not take taps"},  // a plain text
                   {"press Fade", false, {}, "\"Fade\" is hidden"},    // gone after the fade
                   {"press RedBox", false, {}, "not an interface element"},
                   {"press Nope", false, {}, "no interface element \"Nope\""},
               });
  // Two of the presses were accepted, one by bare name and one by path, and both reach the same
  // button. The press refused under the fade adds nothing.
  Json c = Run("get status DemoPanel");
  EXPECT_EQ(c["value"]["Count"], 2);
  Json t = Run("get ui CounterText");
  EXPECT_EQ(t["value"]["text"], "Tapped 2 / タップ / 탭 / 点击");
  // Switched off directly on the component, after the counted presses, so that the only remaining
  // reason for refusal is the flag itself.
  app->engine->scene.Find("Canvas/Counter")->Get<Button>()->interactable = false;
  Check(*this, {{"press Counter", false, {}, "\"Counter\" is not interactable"}});
}

TEST_F(DriverFixture, TheInputBlockerAnswersBlocked) {
  // Make the fade panel the blocker: taps and presses through it are swallowed, not errors.
  GameObject* fade = app->engine->scene.Find("Canvas/Fade");
  // The lambda keeps a raw pointer into the current scene, so it is valid only until the scene is
  // rebuilt; this test must not restart the app.
  app->engine->isBlocker = [fade](GameObject* g) { return g == fade; };
  Check(*this, {
                   {"tap RedBox", true, {{"hit", "Fade"}, {"blocked", true}}},
                   {"press Counter", true, {{"hit", "Fade"}, {"blocked", true}}},
                   {"tapat 375 667", true, {{"hit", "Fade"}, {"blocked", true}}},
                   {"get status DemoTapColor:1", true, {}},
               });
  // A blocked tap answers ok, so the answer alone does not show that it was swallowed. The
  // untouched status, count and sound list do.
  EXPECT_EQ(Run("get status DemoTapColor:1")["value"]["Status"], 0);
  EXPECT_EQ(Run("get status DemoPanel")["value"]["Count"], 0);
  EXPECT_EQ(Run("get sounds")["value"], Json::array());
}

TEST_F(DriverFixture, GetKeys) {
  PastTheFade();
  Run("tap RedBox");
  Run("press Counter");
  Run("wait 0.2");
  Check(*this, {
                   {"get steps", true, {{"value", {"DemoTapColor.Pop@1.1"}}}},
                   {"get steps", true, {{"value", Json::array()}}},
                   {"get sounds", true, {{"value", {{{"name", "TapButton"}, {"t", 1.0}}, {{"name", "TapUIBtn"}, {"t", 1.0}}}}}},
                   {"get sounds", true, {{"value", Json::array()}}},
                   {"get events", true, {{"value", Json::array()}}},
                   {"get fov", true, {{"value", 60.0}}},
                   {"get camera", true, {{"value", {{"position", {0.0, 1.6, -3.0}}, {"euler", {10.0, 0.0, 0.0}}, {"fov", 60.0}}}}},
                   {"get active Hidden", true, {{"value", {{"self", false}, {"hierarchy", false}}}}},
                   {"get active Counter", true, {{"value", {{"self", true}, {"hierarchy", true}}}}},
                   {"get transform Room/Table", true,
                    {{"value", {{"position", {0.0, 0.4, 1.0}}, {"euler", {0.0, 0.0, 0.0}}, {"localEuler", {0.0, 0.0, 0.0}},
                                {"scale", {1.0, 1.0, 1.0}}, {"active", true}}}}},
                   {"get status DemoTapColor:1", true,
                    {{"value", {{"type", "DemoTapColor"}, {"Idx", 1}, {"Status", 1}, {"sound", "03_SE/TapButton"}, {"audio", "Sound"}}}}},
                   {"get ui Counter", true,
                    {{"value", {{"name", "Counter"}, {"active", true}, {"visible", true}, {"interactable", true},
                                {"sprite", ""}, {"opacity", 255}, {"anchoredPosition", {0.0, 200.0}},
                                {"sizeDelta", {420.0, 110.0}}, {"screenRect", {165.0, 1024.0, 420.0, 110.0}}}}}},
                   {"get ui Fade", true, {}},
                   {"get active", false, {}, "needs an object"},
                   {"get transform Nope", false, {}, "no object matches \"Nope\""},
                   {"get nonsense", false, {}, "unknown get key \"nonsense\""},
               });
  Json fade = Run("get ui Fade")["value"];
  EXPECT_EQ(fade["active"], false);
  EXPECT_EQ(fade["visible"], false);
  EXPECT_EQ(fade["interactable"], false);
  EXPECT_EQ(fade["opacity"], 0) << "faded out in steps of 15 on the 0..255 scale";
}

TEST_F(DriverFixture, TheEngineKnowsNoGameWordWithoutTheGame) {
  // The demo registers no game commands: every game word is unknown to the engine's driver.
  std::vector<Expect> list;
  for (const char* k : {"view", "prev", "record", "items", "selected", "blocker", "arrows", "hint", "shell", "lang"})
    list.push_back({std::string("get ") + k, false, {}, "unknown get key \"" + std::string(k) + "\""});
  list.push_back({"get where RedBox", false, {}, "unknown get key \"where\""});
  for (const char* c : {"slot 0", "memo hello\\nworld", "goto Room1Start", "set isClearColorBtn true"}) {
    std::string cmd = c;
    list.push_back({cmd, false, {}, "unknown command \"" + cmd.substr(0, cmd.find(' ')) + "\""});
  }
  list.push_back({"shot /tmp/lockroom_never.png", false, {}, "window mode"});
  list.push_back({"dance", false, {}, "unknown command \"dance\""});
  list.push_back({"key Home", false, {}, "key expects"});
  list.push_back({"key", false, {}, "key expects"});
  list.push_back({"type abc", true, {{"typed", false}}});
  Check(*this, list);
  EXPECT_FALSE(fs::exists("/tmp/lockroom_never.png"));
}

TEST_F(DriverFixture, GameHooksAnswerTheirCommands) {
  // What a subsystem plugs in is what the driver answers.
  std::string memo;
  app->hooks.commands["memo"] = [&](const std::string& t, Json&, std::string&) {
    memo = DriverUnescape(t);
    return true;
  };
  app->hooks.commands["slot"] = [](const std::string& n, Json& ans, std::string& err) {
    if (n == "5") {
      err = "slot 5 is empty";
      return false;
    }
    ans["item"] = "Wrench";
    return true;
  };
  app->hooks.get["view"] = [](const std::string&, Json& v, std::string&) {
    v = "Room1Start";
    return true;
  };
  app->hooks.getOf["where"] = [](GameObject* g, Json& v, std::string&) {
    v = Json::array({g->name});
    return true;
  };
  app->hooks.place = [] { return std::string("\"Somewhere\""); };
  Check(*this, {
                   {"memo two\\nlines \\\"quoted\\\" \\\\ end", true, {}},
                   {"slot 2", true, {{"item", "Wrench"}}},
                   {"slot 5", false, {}, "slot 5 is empty"},
                   {"get view", true, {{"value", "Room1Start"}}},
                   {"get where RedBox", true, {{"value", {"RedBox"}}}},
                   {"get where Nope", false, {}, "no object matches \"Nope\""},
               });
  EXPECT_EQ(memo, "two\nlines \"quoted\" \\ end");
}

TEST_F(DriverFixture, RestartRebuildsEverythingOnTheSameDataFolder) {
  // Leaves a running clock, a count, a status and recorded sounds behind, so that every check
  // after the restart would fail if old state survived.
  PastTheFade();
  Run("press Counter");
  Run("tap RedBox");
  Engine* before = app->engine.get();
  Check(*this, {{"restart", true, {}}});
  EXPECT_EQ(app->options.dataDir, data.string());
  EXPECT_NE(app->engine.get(), nullptr);
  EXPECT_EQ(app->engine->time, 0);
  // The global current engine has to follow the rebuild; otherwise code that uses Engine::Current
  // would reach the destroyed one.
  EXPECT_EQ(Engine::Current(), app->engine.get());
  (void)before;
  Check(*this, {
                   {"get steps", true, {{"value", Json::array()}}},
                   {"get sounds", true, {{"value", Json::array()}}},
                   {"get active Canvas/Fade", true, {{"value", {{"self", true}, {"hierarchy", true}}}}},
               });
  // Asked only after the restart, so these read the rebuilt objects. Pointers to scene objects
  // taken earlier would be dangling here.
  EXPECT_EQ(Run("get status DemoPanel")["value"]["Count"], 0);
  EXPECT_EQ(Run("get status DemoTapColor:1")["value"]["Status"], 0);
  EXPECT_TRUE(fs::exists(data)) << "the data folder survives";
}

TEST_F(DriverFixture, RunScriptPrintsOneLinePerCommandAndTheExitCode) {
  // Comments, empty lines and lines of blanks give no output. The indented tap with a trailing
  // carriage return is echoed trimmed, so scripts with Windows line ends print the same answers.
  std::istringstream ok("# a comment\n\nwait 1\n   \n  tap RedBox  \r\n# done\n");
  std::ostringstream out;
  EXPECT_EQ(RunScript(*app, ok, out), 0);
  // Compared as whole text, which fixes member order, spacing and the number format 1.0.
  EXPECT_EQ(out.str(),
            "{\"cmd\":\"wait 1\",\"ok\":true,\"t\":1.0}\n"
            "{\"cmd\":\"tap RedBox\",\"ok\":true,\"hit\":\"RedBox\",\"blocked\":false}\n");
  std::istringstream bad("tap Nope\nwait 0.5\n");
  std::ostringstream out2;
  EXPECT_EQ(RunScript(*app, bad, out2), 1) << "one failed command fails the run";
  std::string s = out2.str();
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 2) << "the run goes on after an error";
  EXPECT_NE(s.find("\"cmd\":\"wait 0.5\",\"ok\":true"), std::string::npos);
}

// ---- The real binary -------------------------------------------------------------

namespace {

struct BinRun {
  std::string out;
  // Stays -1 when the process could not be started or did not exit normally, so a crash cannot
  // pass for one of the real exit codes.
  int code = -1;
};

// Writes the script into the data folder, so removing that folder cleans up both. The paths are
// quoted for the shell, while extra is passed bare so that it can hold several options. Only
// stdout is collected; stderr is dropped and cannot disturb comparisons of the output.
BinRun RunBinary(const std::string& script, const fs::path& data, const std::string& extra = "") {
  fs::path file = data / "script.txt";
  std::ofstream(file) << script;
  std::string cmd = std::string("'") + LOCKROOM_BIN + "' --headless --scene demo_index.json --data-dir '" +
                    data.string() + "' --script '" + file.string() + "' " + extra + " 2>/dev/null";
  BinRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // The output has been read to its end by now; pclose then waits for the process and returns its
  // wait status, which still has to be unpacked into an exit code.
  int st = pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// One comment line and 21 commands. The part after restart reads the transform and steps again, so
// a rebuild that differs between runs would also change the output.
const char* kWalk = R"(# the demo, end to end
wait 1
tap RedBox
tap RedBox
tap DemoTapColor:2
tap DemoTapColor#2
press Counter
press Field
tapat 100 300
wait 0.25
get steps
get sounds
get events
get transform RedBox
get status DemoPanel
get ui CounterText
get record
set nonexistentField 1
restart
wait 0.5
get transform RedBox
get steps
)";

}  // namespace

TEST(DriverBinary, TheSameScriptPrintsTheSameBytes) {
  // Separate folders keep files written by the first run from influencing the second.
  fs::path d1 = TempDir("bin1"), d2 = TempDir("bin2");
  BinRun a = RunBinary(kWalk, d1);
  BinRun b = RunBinary(kWalk, d2);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.code, 1) << "the set of an unknown field failed";
  EXPECT_EQ(b.code, 1);
  // One JSON answer per command.
  std::istringstream lines(a.out);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    // Parsing throws on a line that is not JSON, which fails the test, so stray output on stdout
    // is caught here.
    Json j = Json::parse(line);
    EXPECT_TRUE(j.contains("cmd") && j.contains("ok")) << line;
    ++n;
  }
  // One answer for each command of kWalk; its comment line prints nothing.
  EXPECT_EQ(n, 21);
  EXPECT_NE(a.out.find("{\"cmd\":\"tap RedBox\",\"ok\":true,\"hit\":\"RedBox\",\"blocked\":false}"), std::string::npos)
      << a.out;
  // Matched only up to the start of the message, so its wording may change freely.
  EXPECT_NE(a.out.find("{\"cmd\":\"set nonexistentField 1\",\"ok\":false,\"error\":"), std::string::npos);
  fs::remove_all(d1);
  fs::remove_all(d2);
}

TEST(DriverBinary, ExitCodes) {
  fs::path d = TempDir("bin3");
  EXPECT_EQ(RunBinary("wait 0.1\nget fov\n", d).code, 0);
  // The valid command after the bad one does not reset the exit code.
  EXPECT_EQ(RunBinary("wait 0.1\nget fov\nbogus\nget fov\n", d).code, 1);
  BinRun shot = RunBinary("shot /tmp/lockroom_headless_shot.png\n", d);
  EXPECT_EQ(shot.code, 1);
  EXPECT_NE(shot.out.find("window mode"), std::string::npos);
  // An empty script has no command that could fail, so the code 2 can only come from the option.
  EXPECT_EQ(RunBinary("", d, "--screen 10x").code, 2) << "bad options are refused before anything runs";
  fs::remove_all(d);
}

TEST(DriverBinary, TheGameParsesTheArgumentsOfItsOwnCommands) {
  // The game's commands read their own arguments; a bad one is a clear error, not a tap.
  fs::path d = TempDir("bin4");
  BinRun r = RunBinary("slot 6\nslot x\nslot\nset isClear\nset isClear yes\nset isClear true\nget record isClear\n"
                       "goto Nowhere\n",
                       d, "--scene index.json");
  std::vector<Json> a;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) a.push_back(Json::parse(line));
  ASSERT_EQ(a.size(), 8u) << r.out;
  for (int i : {0, 1, 2}) EXPECT_EQ(a[size_t(i)]["error"], "slot expects 0 to 5") << a[size_t(i)].dump();
  EXPECT_EQ(a[3]["error"], "set expects FIELD VALUE");
  EXPECT_NE(a[4]["error"].get<std::string>().find("VALUE must be JSON"), std::string::npos);
  EXPECT_EQ(a[5]["ok"], true);
  EXPECT_EQ(a[6]["value"], true) << "set saved the field";
  EXPECT_EQ(a[7]["error"], "\"Nowhere\" is not a viewpoint");
  fs::remove_all(d);
}
