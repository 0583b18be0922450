// The order of play: a window starts with the title's scene files and loads the others after
// its first drawn frame, in the table's order, each behaviour waking with its references set,
// every object in the place it has when all files load at once, and every fault reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/engine.h"
#include "platform/scene_loader.h"
#include "run_fixture.h"

using namespace lr;
namespace fs = std::filesystem;

namespace {

// Remembers whether its reference was set when it woke.
class PartProbe : public Behaviour {
  LR_BEHAVIOUR(PartProbe)
 public:
  GameObject* other = nullptr;
  int awakes = 0;
  bool setAtAwake = false;
  void Fields(FieldVisitor& f) override { f.Field("other", other); }
  void Awake() override {
    ++awakes;
    setAtAwake = other != nullptr;
  }
};
LR_REGISTER(PartProbe);

// A window as far as the game can tell, drawing nothing; taps queued by the test.
struct QuietWindow : testrun::RecordingBackend {
  std::vector<InputEvent> queued;
  bool IsWindow() const override { return true; }
  void Poll(std::vector<InputEvent>& out) override {
    out.insert(out.end(), queued.begin(), queued.end());
    queued.clear();
  }
};

std::string Obj(const std::string& name, const std::string& other) {
  std::string o = "{\"name\": \"" + name + "\"";
  if (!other.empty()) o += ", \"behaviours\": [{\"type\": \"PartProbe\", \"other\": \"" + other + "\"}]";
  return o + "}";
}

// An asset folder of scene files (name, objects) listed in this order, and an order of play.
class Parts : public ::testing::Test {
 protected:
  fs::path dir_ = fs::temp_directory_path() / ("lockroom_parts_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets" / "scene");
    fs::create_directories(dir_ / "assets" / "settings");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Files(const std::vector<std::pair<std::string, std::string>>& files, const std::string& order) {
    std::string index = "{\"files\": [";
    for (size_t i = 0; i < files.size(); ++i) {
      std::ofstream(dir_ / "assets" / "scene" / files[i].first) << "{\"objects\": [" << files[i].second << "]}";
      index += (i ? ", \"" : "\"") + files[i].first + "\"";
    }
    std::ofstream(dir_ / "assets" / "scene" / "index.json") << index << "]}";
    if (!order.empty()) std::ofstream(dir_ / "assets" / "settings" / "play_order.json") << order;
  }
  std::unique_ptr<App> Start(bool script = false) {
    AppOptions o;
    o.assetsDir = (dir_ / "assets").string();
    o.dataDir = (dir_ / "data").string();
    if (script) o.script = "-";
    auto app = std::make_unique<App>(o, nullptr);
    auto w = std::make_unique<QuietWindow>();
    window_ = w.get();
    app->backend = std::move(w);
    app->Launch();
    return app;
  }
  static std::string Roots(App& app) {
    std::string s;
    for (GameObject* r : app.engine->scene.Roots()) s += (s.empty() ? "" : " ") + r->name;
    return s;
  }
  static PartProbe* Probe(App& app, const std::string& path) {
    GameObject* g = app.engine->scene.Find(path);
    return g ? g->Get<PartProbe>() : nullptr;
  }
  QuietWindow* window_ = nullptr;
};

const char* kOrder = R"({"parts": [{"name": "title", "scenes": ["a.json"]},
  {"name": "one", "scenes": ["b.json"]}, {"name": "two", "scenes": ["c.json"]}]})";

TEST(PlayOrder, PartsAndTheirFiles) {
  struct Case {
    const char* text;
    std::vector<std::string> files;
    std::vector<size_t> parts;
    const char* fault;  // "" when none
  } cases[] = {
      {kOrder, {"a.json", "b.json", "c.json", "x.json"}, {0, 1, 2, 0}, ""},
      // a file named twice belongs to the first part that names it
      {R"({"parts": [{"name": "t"}, {"name": "s", "scenes": ["b.json"]}, {"name": "u", "scenes": ["b.json"]}]})",
       {"b.json"}, {1}, ""},
      {R"({"parts": {}})", {"a.json"}, {0}, "expected {\"parts\": [...]}"},
      {R"({"parts": [)", {"a.json"}, {0}, "not valid JSON"},
      {R"({"parts": [{"scenes": ["a.json"]}]})", {"a.json"}, {0}, "parts[0]: expected {\"name\""},
      {R"({"parts": [{"name": "t", "scenes": "a.json"}]})", {"a.json"}, {0}, "parts[0]: scenes: expected a list"},
      {R"({"parts": [{"name": "t"}, {"name": "s", "scenes": [1, "b.json"]}]})", {"b.json"}, {1},
       "parts[1]: scenes[0]: expected a file name"},
  };
  for (const Case& c : cases) {
    std::vector<PlayPart> parts;
    LoadErrors errs;
    ParsePlayOrder(c.text, "settings/play_order.json", &parts, errs);
    EXPECT_EQ(PartOfEach(parts, c.files), c.parts) << c.text;
    if (*c.fault) {
      ASSERT_EQ(errs.list.size(), 1u) << c.text << "\n" << errs.Joined();
      EXPECT_NE(errs.list[0].find("settings/play_order.json: "), std::string::npos) << errs.list[0];
      EXPECT_NE(errs.list[0].find(c.fault), std::string::npos) << errs.list[0];
    } else {
      EXPECT_TRUE(errs.ok()) << c.text << "\n" << errs.Joined();
    }
  }
}

TEST_F(Parts, TheTitleFirstThenAPartAPassInPlace) {
  // a (title) refers to b; b refers to c, so c comes along with b; d is named by no part.
  Files({{"a.json", Obj("A", "B")}, {"b.json", Obj("B", "C")}, {"c.json", Obj("C", "")}, {"d.json", Obj("D", "A")}},
        kOrder);
  auto app = Start();
  EXPECT_EQ(Roots(*app), "A D");
  EXPECT_TRUE(app->Loading());
  EXPECT_EQ(app->loadErrors, "");  // a reference into a file still to come is no fault
  ASSERT_TRUE(Probe(*app, "A"));
  EXPECT_EQ(Probe(*app, "A")->other, nullptr);
  EXPECT_EQ(Probe(*app, "D")->other, app->engine->scene.Find("A"));
  app->LoopPass(1.0 / 60);  // the first drawn frame, then a pass of files
  EXPECT_FALSE(app->Loading());
  EXPECT_EQ(Roots(*app), "A B C D");  // as if loaded at once
  EXPECT_EQ(Probe(*app, "A")->other, app->engine->scene.Find("B"));
  EXPECT_EQ(Probe(*app, "A")->awakes, 1);
  EXPECT_EQ(Probe(*app, "B")->awakes, 1);
  EXPECT_TRUE(Probe(*app, "B")->setAtAwake);
  EXPECT_EQ(app->loadErrors, "");
}

TEST_F(Parts, OneFileAPassInTheTablesOrder) {
  // c is played before b: it loads first, and each takes a pass of its own.
  Files({{"a.json", Obj("A", "")}, {"b.json", Obj("B", "")}, {"c.json", Obj("C", "")}},
        R"({"parts": [{"name": "t", "scenes": ["a.json"]}, {"name": "s", "scenes": ["c.json"]},
            {"name": "u", "scenes": ["b.json"]}]})");
  auto app = Start();
  EXPECT_EQ(Roots(*app), "A");
  app->LoopPass(1.0 / 60);
  EXPECT_EQ(Roots(*app), "A C");
  app->LoopPass(1.0 / 60);
  EXPECT_EQ(Roots(*app), "A B C");
  EXPECT_FALSE(app->Loading());
}

TEST_F(Parts, AReferenceNothingProvidesIsReportedOnceEveryPartIsIn) {
  Files({{"a.json", Obj("A", "Nowhere/X")}, {"b.json", Obj("B", "")}, {"c.json", Obj("C", "")}}, kOrder);
  auto app = Start();
  EXPECT_EQ(app->loadErrors, "");
  app->FinishLoading();
  EXPECT_NE(app->loadErrors.find("scene/a.json: object 'A': behaviour PartProbe: field 'other': no object at \"Nowhere/X\""),
            std::string::npos)
      << app->loadErrors;
}

TEST_F(Parts, InputAndScriptsFindEveryPartLoaded) {
  Files({{"a.json", Obj("A", "")}, {"b.json", Obj("B", "")}, {"c.json", Obj("C", "")}}, kOrder);
  {
    auto app = Start();
    InputEvent tap;
    tap.kind = InputEvent::Tap;
    window_->queued.push_back(tap);
    app->LoopPass(1.0 / 60);  // the tap is handled with the whole station there
    EXPECT_EQ(Roots(*app), "A B C");
  }
  {
    auto app = Start(true);
    EXPECT_EQ(Roots(*app), "A B C");
    EXPECT_FALSE(app->Loading());
  }
  {
    auto app = Start();
    RunCommand(*app, "frames 1");
    EXPECT_EQ(Roots(*app), "A B C");
  }
}

TEST_F(Parts, TheTitlesPicturesDecodeWhileTheGameStarts) {
  // What the title's files draw with and its row names decodes ahead; what another row names
  // waits until it is drawn.
  auto shape = [](const std::string& name, const std::string& picture) {
    return "{\"name\": \"" + name + "\", \"shape\": \"box\", \"texture\": \"" + picture + "\"}";
  };
  Files({{"a.json", shape("Hull", "pics/hull") + ", " + shape("Desk", "pics/desk")}, {"b.json", shape("B", "pics/b")}},
        R"({"parts": [{"name": "title", "scenes": ["a.json"], "files": ["^pics/hull\\."]},
            {"name": "one", "scenes": ["b.json"], "files": ["^pics/"]}]})");
  auto app = Start();
  EXPECT_TRUE(app->engine->resources.Prefetching("pics/hull"));
  EXPECT_FALSE(app->engine->resources.Prefetching("pics/desk"));
  app->FinishLoading();
  EXPECT_FALSE(app->engine->resources.Prefetching("pics/b"));
}

TEST_F(Parts, WithoutATableEveryFileLoadsBeforeTheTitle) {
  Files({{"a.json", Obj("A", "B")}, {"b.json", Obj("B", "")}}, "");
  auto app = Start();
  EXPECT_EQ(Roots(*app), "A B");
  EXPECT_FALSE(app->Loading());
  EXPECT_EQ(Probe(*app, "A")->other, app->engine->scene.Find("B"));
}

TEST(SceneRoots, MoveRootsKeepsTheFilesOrder) {
  Scene s;
  for (const char* n : {"A", "B", "C", "D"}) s.Create(n);
  s.MoveRoots(2, 1);  // C and D before B
  std::string names;
  for (GameObject* r : s.Roots()) names += r->name;
  EXPECT_EQ(names, "ACDB");
  s.MoveRoots(4, 0);  // nothing to move
  s.MoveRoots(1, 3);  // a place after them: no change
  names.clear();
  for (GameObject* r : s.Roots()) names += r->name;
  EXPECT_EQ(names, "ACDB");
}

}  // namespace
