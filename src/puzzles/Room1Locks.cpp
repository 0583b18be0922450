// The four locks of room 1 on the lock machinery: the L/R cabinet (a sequence lock), the
// colour cabinet, the number keypad on the room door (it opens the door and starts the
// meters from zero) and the three meters, whose clue reads the same from either end.
#include "puzzles/Room1Locks.h"

using namespace puzzle;

namespace {

const LockRow kLRBtn = [] {
  LockRow r;
  r.name = "LRBtn";
  r.clearFlag = "isClearLRBtn";
  r.step = 1;
  r.fields = {Obj("Before"), Obj("After"), Obj("Card3"), JudgeOf("NoBtn", "NoBtn"), TapOf("NoBtnAr3", "NoBtn")};
  r.reveal = "Card3";
  r.start = "00000";
  r.answer = "12112";
  r.sequence = true;
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.steps = {{"Aft1", 1.5f, {Glide("LRBtn_After")}},
             {"Aft2", 2.3f,
              {Sound("OpenReizoko"), Off("Before"), On("After"), On("Card3"), BlockerDown(), Rearm("NoBtn", "NoBtnAr3")}}};
  return r;
}();

const LockRow kColorBtn = [] {
  LockRow r;
  r.name = "ColorBtn";
  r.clearFlag = "isClearColorBtn";
  r.step = 4;
  r.fields = {Obj("Before"), Obj("After"), JudgeOf("NoBtn", "NoBtn"), TapOf("NoBtnAr1", "NoBtn")};
  r.start = "0000";
  r.answer = "3214";
  r.prerequisites = {"isClearBook"};
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.steps = {{"Aft1", 1.5f, {Glide("ColorBtn_After")}},
             {"Aft2", 2.3f, {Sound("OpenReizoko"), Off("Before"), On("After"), BlockerDown(), Rearm("NoBtn", "NoBtnAr1")}}};
  SignsNoPower(r);
  return r;
}();

const LockRow kNoBtn = [] {
  LockRow r;
  r.name = "NoBtn";
  r.clearFlag = "isClearNoBtn";
  r.step = 5;
  r.fields = {Obj("Before"), Obj("After"), Obj("MoveR"), Obj("MoveL"), JudgeOf("Meter", "MeterBtn"),
              TapsOf("MeterAr", "MeterBtn")};
  r.start = "0000";
  r.answer = "8315";
  r.prerequisites = {"isClearLRBtn", "isClearColorBtn"};
  // The leaves' places are the markers beside them in the scene.
  r.resetLook = {Place("MoveL", Mark{"ClosedL"}), Place("MoveR", Mark{"ClosedR"})};
  r.solvedLook = {Place("MoveL", Mark{"OpenL"}), Place("MoveR", Mark{"OpenR"})};
  r.tapSound = "Pi";
  r.feedback = Feedback::Swap;
  r.steps = {{"Aft1", 1.5f, {View("Room1Door")}},
             {"Aft2", 1.5f, {Sound("Pi6"), On("After"), Off("Before")}},
             {"Aft3", 1.0f,
              {Sound("SlideDoor4"), MoveTo("MoveL", Mark{"OpenL"}, 1.5f), MoveTo("MoveR", Mark{"OpenR"}, 1.5f)}},
             // The meters become solvable now: whatever they were turned to, they start from zero.
             {"Aft4", 1.7f, {BlockerDown(), ResetLock("Meter", "MeterAr", "000")}}};
  SignsNoPower(r);
  return r;
}();

const LockRow kMeterBtn = [] {
  LockRow r;
  r.name = "MeterBtn";
  r.clearFlag = "isClearMeterBtn";
  r.step = 7;
  r.fields = {Obj("Before"), Obj("After"), Obj("Pie")};
  r.reveal = "Pie";
  r.start = "000";
  r.matches = room1::MeterSolved;
  r.prerequisites = {"isClearNoBtn"};
  r.tapSound = "PushKey";
  r.feedback = Feedback::None;
  // Solved by a rule, the needles come back on the gauge's reading from the left.
  r.solvedLook = {Call([](PuzzleCore& c) {
    if (auto* j = dynamic_cast<LockJudge*>(&c)) j->ResetTo("213", j->Taps());
  })};
  r.steps = {{"Aft1", 1.5f, {View("MeterBtn_Area")}},
             {"Aft2", 1.5f, {Sound("OpenShelf"), Off("Before"), On("After"), On("Pie"), BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

}  // namespace

namespace room1 {

bool MeterSolved(const std::string& s) {
  if (s.size() != 3) return false;
  const std::string a = s.substr(0, 1), b = s.substr(1, 1), c = s.substr(2, 1);
  return (a == "2" || a == "4") && (b == "1" || b == "5") && c == "3";
}

const LockRow& LRBtnRow() { return kLRBtn; }
const LockRow& ColorBtnRow() { return kColorBtn; }
const LockRow& NoBtnRow() { return kNoBtn; }
const LockRow& MeterBtnRow() { return kMeterBtn; }

}  // namespace room1

LR_LOCK(LRBtn, kLRBtn);
LR_LOCK(ColorBtn, kColorBtn);
LR_LOCK(NoBtn, kNoBtn);
LR_LOCK(MeterBtn, kMeterBtn);
