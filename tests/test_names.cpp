// Names checked at start: the whole game names nothing that does not exist, and a scene or
// a row with a misspelt viewpoint, sound, item, picture or step is reported with its file,
// object (or row) and field.
#include <gtest/gtest.h>

#include <set>

#include "game_fixture.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/scene_loader.h"
#include "puzzles/NameCheck.h"
#include "puzzles/PuzzleMechanics.h"

namespace {

using gametest::GameTest;

class WholeGame : public GameTest {};

TEST_F(WholeGame, NamesOnlyWhatExists) {
  FreshDir("names");
  StartApp();
  EXPECT_EQ(app_->loadErrors, "");
  EXPECT_EQ(Value("get names"), Json::array());
  // The same check as a test sees it, so a failure lists every line.
  EXPECT_EQ(names::CheckGame(*app_->engine), std::vector<std::string>{});
}

// What exists for the fixture: a few names of each kind.
struct FewKnown : names::Known {
  bool Viewpoint(const std::string& n) const override { return n == "Room1Start" || n == "Sector1Table"; }
  bool Sound(const std::string& n) const override { return n == "Clear" || n == "Pi"; }
  bool Item(const std::string& n) const override { return n == "Wrench" || n == "Card"; }
  bool Picture(const std::string& p) const override { return p == "01_Item/Wrench" || p == "02_UI/Frame"; }
};

// A behaviour that registers one step twice (the second is the error; the first stays).
class TwiceStepped : public lr::Behaviour {
  LR_BEHAVIOUR(TwiceStepped)
 public:
  int ran = 0;
  TwiceStepped() {
    Step("Aft1", [this] { ran = 1; });
    Step("Aft1", [this] { ran = 2; });
  }
};
LR_REGISTER(TwiceStepped);

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(NameCheck, EveryKindOfMisspeltNameInASceneIsNamedWithFileObjectAndField) {
  auto backend = lr::MakeHeadlessBackend();
  lr::EngineConfig c;
  c.assetsDir = LOCKROOM_SRC "/assets";
  lr::Engine engine(c, backend.get());
  const std::string text = R"({"objects": [
    {"name": "Spot", "shape": "box", "texture": "01_Item/Wrench", "collider": "box", "behaviours": [
      {"type": "TapCameraMove", "EnableCameraPositionName": "Room1Start;Room1Strat", "MovePositionName": "Sector1Tabel-m"}]},
    {"name": "Fine", "shape": "box", "collider": "box", "behaviours": [
      {"type": "TapCameraMove", "EnableCameraPositionName": "Any", "MovePositionName": "Sector1Table-m"}]},
    {"name": "Tool", "shape": "box", "texture": "01_Item/Wrnch", "collider": "box", "behaviours": [
      {"type": "TapItemGet", "EnableCameraPositionName": "Room1Start", "item_Name": "Wrnch"}]},
    {"name": "Pic", "rect": {}, "behaviours": [{"type": "Image", "sprite": "02_UI/Frme"}]},
    {"name": "Steps", "behaviours": [{"type": "TwiceStepped"}]},
    {"name": "Door", "children": [{"name": "MoveL"}, {"name": "MoveR"}, {"name": "OpenL"}, {"name": "ClosedL"},
                                  {"name": "ClosedR"}, {"name": "ShelfOpen"}]},
    {"name": "DoorTap", "shape": "box", "collider": "box", "behaviours": [
      {"type": "Door_Tap", "EnableCameraPositionName": "Room1Start", "Idx": 0, "MoveL": "Door/MoveL", "MoveR": "Door/MoveR"}]},
    {"name": "Shelf", "behaviours": [{"type": "ShelfBtn_Judge", "Move": "Door/MoveL"}]}]})";
  lr::LoadErrors errs;
  ASSERT_TRUE(lr::LoadSceneText(engine.scene, text, "scene/fixture.json", errs)) << errs.Joined();
  lr::ResolveReferences(engine.scene, errs);
  ASSERT_TRUE(errs.ok()) << errs.Joined();

  const auto p = names::CheckScene(engine, FewKnown{});
  const std::vector<std::string> expected = {
      "scene/fixture.json: object 'Spot': field 'EnableCameraPositionName': unknown viewpoint \"Room1Strat\"",
      "scene/fixture.json: object 'Spot': field 'MovePositionName': unknown viewpoint \"Sector1Tabel-m\"",
      "scene/fixture.json: object 'Tool': field 'texture': no picture \"01_Item/Wrnch\"",
      "scene/fixture.json: object 'Tool': field 'item_Name': unknown item \"Wrnch\"",
      "scene/fixture.json: object 'Pic': field 'sprite': no picture \"02_UI/Frme\"",
      "scene/fixture.json: object 'Steps': field 'TwiceStepped.step': step \"Aft1\" registered twice",
      // A place kept as a marker beside what moves: each missing marker, once.
      "scene/fixture.json: object 'DoorTap': field 'MoveR': no marker 'OpenR' beside 'Door/MoveR'",
      "scene/fixture.json: object 'Shelf': field 'After': not set; the steps that use it do nothing",
      "scene/fixture.json: object 'Shelf': field 'Move': no marker 'ShelfRest' beside 'Door/MoveL'",
  };
  EXPECT_EQ(p, expected);

  // The first registration stays.
  auto* twice = engine.scene.Find("Steps")->Get<TwiceStepped>();
  ASSERT_NE(twice, nullptr);
  twice->RunStep("Aft1");
  EXPECT_EQ(twice->ran, 1);
}

TEST(NameCheck, EveryKindOfMisspeltNameInARowIsNamedWithItsUnitRowAndPlace) {
  using namespace puzzle;
  LockRow r;
  r.name = "Spelt";
  r.clearFlag = "isClearColorBtn";
  r.start = "00";
  r.answer = "12";
  r.tapSound = "Pii";
  r.fields = {Obj("Before")};
  r.atSuccess = {Sound("Claer")};
  r.resetLook = {View("Room1Strat")};
  r.steps = {{"Aft1", 1.0f, {Glide("Sector1Table-m"), Fade("Sector1Tabel"), GetItem("Wrench"), GetItem("Wrnch")}},
             {"Aft2", 1.0f, {ChangeItem("Card", "Crad"), Sound("Pi"), BlockerDown()}}};
  RowEntry e{&r, &r, nullptr, nullptr, "Spelt.cpp"};
  const auto p = names::CheckRow(e, FewKnown{});
  const std::vector<std::string> expected = {
      "Spelt.cpp: row 'Spelt': success: unknown sound \"Claer\"",
      "Spelt.cpp: row 'Spelt': reset look: unknown viewpoint \"Room1Strat\"",
      "Spelt.cpp: row 'Spelt': step 'Aft1': unknown viewpoint \"Sector1Tabel\"",
      "Spelt.cpp: row 'Spelt': step 'Aft1': unknown item \"Wrnch\"",
      "Spelt.cpp: row 'Spelt': step 'Aft2': unknown item \"Crad\"",
      "Spelt.cpp: row 'Spelt': tapSound: unknown sound \"Pii\"",
  };
  EXPECT_EQ(p, expected);

  // The row's own faults come through the same report.
  r.prerequisites = {"isClearBok"};
  EXPECT_TRUE(Has(names::CheckRow(e, FewKnown{}), "Spelt.cpp: row 'Spelt': Spelt: the record has no prerequisite flag \"isClearBok\""));
}

}  // namespace
