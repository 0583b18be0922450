// Proving-ground locks for assets/scene/test_puzzles.json (--scene test_puzzles_index.json):
// one of each kind the room uses, built exactly as the room's locks are, rows plus
// follow-up steps bound by LR_LOCK. They record into the colour, L/R, number-button and
// book flags, so a run of the test scene must use its own data folder.
#include "proving_ground/TestLocks.h"

using namespace puzzle;

namespace {

// Colour-button-like: a prerequisite, push feedback, a camera glide, a re-arm of TNo.
const LockRow kTColor = [] {
  LockRow r;
  r.provingGround = true;
  r.name = "TColor";
  r.clearFlag = "isClearColorBtn";
  r.step = 4;
  r.fields = {Obj("Before"), Obj("After"), JudgeOf("TNo", "TNo"), TapOf("TNoAr1", "TNo")};
  r.start = "0000";
  r.answer = "3214";
  r.prerequisites = {"isClearBook"};
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.steps = {{"Aft1", 1.5f, {Glide("ColorBtn_After")}},
             {"Aft2", 2.3f, {Sound("OpenReizoko"), Off("Before"), On("After"), BlockerDown(), Rearm("TNo", "TNoAr1")}}};
  return r;
}();

// A sequence lock: the last five presses, oldest first.
const LockRow kTLR = [] {
  LockRow r;
  r.provingGround = true;
  r.name = "TLR";
  r.clearFlag = "isClearLRBtn";
  r.step = 1;
  r.fields = {Obj("Before"), Obj("After"), JudgeOf("TNo", "TNo"), TapOf("TNoAr3", "TNo")};
  r.start = "00000";
  r.answer = "12112";
  r.sequence = true;
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.steps = {{"Aft1", 1.5f, {Glide("LRBtn_After")}},
             {"Aft2", 2.3f, {Sound("OpenReizoko"), Off("Before"), On("After"), BlockerDown(), Rearm("TNo", "TNoAr3")}}};
  return r;
}();

// The lock the other two re-arm: two prerequisites, swap feedback, a viewpoint change.
const LockRow kTNo = [] {
  LockRow r;
  r.provingGround = true;
  r.name = "TNo";
  r.clearFlag = "isClearNoBtn";
  r.step = 5;
  r.fields = {Obj("Before"), Obj("After")};
  r.start = "0000";
  r.answer = "8315";
  r.prerequisites = {"isClearLRBtn", "isClearColorBtn"};
  r.tapSound = "Pi";
  r.feedback = Feedback::Swap;
  r.steps = {{"Aft1", 1.5f, {View("Room1Door")}},
             {"Aft2", 1.5f, {Sound("Pi6"), On("After"), Off("Before"), BlockerDown()}}};
  return r;
}();

// The item use that gives the colour lock its prerequisite and re-arms it.
const ItemUseRow kTPutBook = [] {
  ItemUseRow r;
  r.provingGround = true;
  r.name = "TPutBook";
  r.item = "Book";
  r.guardOwnFlag = true;
  r.clearFlag = "isClearBook";
  r.step = 2;
  r.fields = {Obj("Book"), JudgeOf("Color", "TColor"), TapOf("ColorAr3", "TColor")};
  r.success = {BlockerUp(), Sound("PutItem"), On("Book"), First(), SetFlag(), SaveRecord(), LogStep()};
  r.steps = {{"AFT1", 1.0f, {BlockerDown(), Rearm("Color", "ColorAr3")}}};
  return r;
}();

}  // namespace

const ItemUseRow& TestPutBookRow() { return kTPutBook; }
const LockRow& TestColorRow() { return kTColor; }

LR_LOCK(TColor, kTColor);
LR_LOCK(TLR, kTLR);
LR_LOCK(TNo, kTNo);
LR_ITEM_USE_TAP(TPutBook_Tap, kTPutBook);
