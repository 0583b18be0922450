// The tablet's road: PC 3's world buttons (the drawer with the tablet), the drifting doll
// outside and the doll buttons in the gravity hall (the SD card), the tablet's first place
// in sector 1 and the door-4 buttons in the corridor that it arms.
#include "puzzles/PuzzleMechanics.h"

using namespace puzzle;

namespace {

constexpr float kDollDrift = 5.5f;

// Three keys on PC 3's desk; the transmission on sector 3's monitor names the places 1, 7, 4.
const LockRow kWorld = [] {
  LockRow r;
  r.name = "World";
  r.clearFlag = "isClearWorldBtn";
  r.step = 29;
  r.fields = {Obj("Before"), Obj("After"), Obj("Tablet")};
  r.reveal = "Tablet";
  r.start = "000";
  r.answer = "174";
  r.prerequisites = {"isClearAntena"};
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.steps = {{"Aft1", 1.5f, {Glide("WorldBtn_After")}},
             {"Aft2", 2.3f, {Sound("Slide1"), Off("Before"), On("After"), On("Tablet"), BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

// The doll drifting outside: a tap sends it tumbling down past the hull, where its back, with
// the doll buttons' code, faces the view from above. Replays on every tap. The code's badge
// shows only once it tumbles: at rest it would face the route's next stop upside down.
const PuzzleRow kDoll = [] {
  PuzzleRow r;
  r.name = "Doll";
  r.clearFlag = "isClearDoll";
  r.step = 30;
  r.noHintStage = true;  // seeing the doll drift is no puzzle of its own
  r.fields = {Obj("Move"), JudgeOf("DollBtn", "DollBtn"), TapOf("DollBtnAr2", "DollBtn"), Obj("Badge")};
  // Its places are the markers DollRest and DollAway beside it.
  r.success = {BlockerUp(), On("Badge"), MoveTo("Move", Mark{"DollAway"}, kDollDrift),
               TurnTo("Move", Mark{"DollAway"}, kDollDrift, lr::RotateMode::FullWay), First(), SetFlag(), SaveRecord(),
               LogStep()};
  r.resetLook = PlaceAt("Move", Mark{"DollRest"});
  r.resetLook.push_back(Off("Badge"));
  r.solvedLook = PlaceAt("Move", Mark{"DollAway"});
  r.solvedLook.push_back(On("Badge"));
  r.steps = {{"Aft1", kDollDrift, {BlockerDown(), Rearm("DollBtn", "DollBtnAr2")}}};
  return r;
}();

// Three keys on the gravity hall's east wall; the code is painted on the doll's back.
const LockRow kDollBtn = [] {
  LockRow r;
  r.name = "DollBtn";
  r.clearFlag = "isClearDollBtn";
  r.step = 31;
  r.fields = {Obj("SDCard")};
  r.reveal = "SDCard";
  r.start = "000";
  r.answer = "321";
  r.prerequisites = {"isClearDoll"};
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.steps = {{"Aft1", 1.5f, {Sound("Slide3"), On("SDCard"), BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

// The tablet's first place, in sector 1: with the card inside, the tablet shows the door-4
// code; carried as "Tablet2" afterwards, it only shows the result again.
const PuzzleRow kTablet1 = [] {
  PuzzleRow r;
  r.name = "Tablet1";
  r.clearFlag = "isClearTablet1";
  r.step = 34;
  r.fields = {Obj("Tablet"), Obj("Sc1"), Obj("Load"), Obj("Sc2"), JudgeOf("D4Btn", "Door4Btn"),
              TapOf("D4BtnAr2", "Door4Btn"), Obj("After")};
  // "After": the cradle's lamps, green from the moment the code has gone to door 4 (the tablet
  // leaves the cradle again; the lamps say the cradle has done its part).
  r.resetLook = {Off("Tablet"), Off("Sc1"), Off("Load"), Off("Sc2")};
  r.steps = {{"Aft1", 1.5f, {Sound("Pi"), On("Load")}},
             {"Aft2", 2.0f,
              {Sound("Clear"), Off("Sc1"), Off("Load"), On("Sc2"), On("After"), ChangeItem("Tablet1", "Tablet2"),
               ChangeSelect("Tablet2")}},
             {"Aft3", 2.5f, {Off("Tablet"), Off("Sc2"), BlockerDown()}}};
  return r;
}();

// Door 4's three keys in the corridor, armed by the tablet.
const LockRow kDoor4Btn = [] {
  LockRow r;
  r.name = "Door4Btn";
  r.clearFlag = "isClearDoor4Btn";
  r.step = 35;
  r.fields = {Obj("Before"), Obj("After"), Obj("MoveL"), Obj("MoveR")};
  r.start = "000";
  r.answer = "213";
  r.prerequisites = {"isClearTablet1"};
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  // The door's leaves: shut at the markers ClosedL/R beside them, open at OpenL/R.
  r.resetLook = {Place("MoveL", Mark{"ClosedL"}), Place("MoveR", Mark{"ClosedR"})};
  r.steps = {{"Aft3", 1.5f, {Glide("Door4")}},
             {"Aft4", 2.3f, {Sound("Pi6"), On("After"), Off("Before")}},
             {"Aft5", 1.0f, {Sound("SlideDoor4"), MoveTo("MoveL", Mark{"OpenL"}, 1.5f), MoveTo("MoveR", Mark{"OpenR"}, 1.5f)}},
             // Door 4 closes behind the player; the carried tablet is a plain one again.
             {"Aft6", 2.8f,
              {View("Sector4Right"), Place("MoveL", Mark{"ClosedL"}), Place("MoveR", Mark{"ClosedR"}),
               ChangeItem("Tablet2", "Tablet1")}},
             {"Aft7", 1.5f, {BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

}  // namespace

LR_LOCK(World, kWorld);
LR_LOCK(DollBtn, kDollBtn);
LR_LOCK(Door4Btn, kDoor4Btn);

// No guard at all: a later tap replays the drift to the same end and logs the step again.
class Doll_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Doll_Tap)
 public:
  Doll_Tap() : EventTap<TapCollider>(kDoll) {}
  void OnTap() override {
    TapCollider::OnTap();
    Success();
  }
};
LR_REGISTER(Doll_Tap);
LR_PUZZLE_ROW(Doll, kDoll);

class Tablet1_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Tablet1_Tap)
 public:
  Tablet1_Tap() : EventTap<TapCollider>(kTablet1) {}
  void OnTap() override {
    TapCollider::OnTap();
    if (IsOmake() || FlagOn("isClearDoor4Btn")) return;
    if (SelectedIs("Tablet1")) {
      Run({BlockerUp(), On("Tablet"), On("Sc1")});
      Invoke("Aft1", 1.5f);
      Run({SetFlag(), SaveRecord(), LogStep(), Rearm("D4Btn", "D4BtnAr2")});
    } else if (SelectedIs("Tablet2")) {
      Run({BlockerUp(), On("Tablet"), On("Sc2")});
      Invoke("Aft3", 2.5f);
    }
  }
};
LR_REGISTER(Tablet1_Tap);
LR_PUZZLE_ROW(Tablet1, kTablet1);
