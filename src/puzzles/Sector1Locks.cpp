// Sector 1's dial and sequence locks: the 0/1 switch box on the table (Btn01), the three
// buttons that slide the wall shelf away from the star window (ShelfBtn), and the four
// star buttons above the card reader that count presses only once the shooting stars have
// been watched (WinStarBtn).
#include "puzzles/Sector1.h"

using namespace puzzle;

namespace {

// Five switches; the drawer of the box slides out with card piece 2.
const LockRow kBtn01 = [] {
  LockRow r;
  r.name = "Btn01";
  r.clearFlag = "isClearBtn01";
  r.step = 6;
  r.fields = {Obj("Before"), Obj("After"), Obj("Card2")};
  r.reveal = "Card2";
  r.start = "00000";
  r.answer = "01011";
  r.tapSound = "TapButton";
  r.feedback = Feedback::None;
  r.steps = {{"Aft1", 1.5f, {Sound("Slide3"), Off("Before"), On("After"), On("Card2"), BlockerDown()}}};
  return r;
}();

// Three numbered buttons; the shelf in front of the star window slides into the wall.
const LockRow kShelfBtn = [] {
  LockRow r;
  r.name = "ShelfBtn";
  r.clearFlag = "isClearShelfBtn";
  r.step = 9;
  r.fields = {Obj("After"), Obj("Move")};
  r.resetLook = {Place("Move", Mark{"ShelfRest"})};
  r.solvedLook = {Place("Move", Mark{"ShelfOpen"})};
  r.start = "000";
  r.answer = "231";
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.steps = {{"Aft1", 1.5f, {View("Sector1Window")}},
             {"Aft2", 2.3f, {Sound("SlideDoor5"), MoveTo("Move", Mark{"ShelfOpen"}, 2.7f)}},
             {"Aft3", 2.8f, {On("After"), BlockerDown()}}};
  return r;
}();

// Four star buttons (a sequence of the last four presses); the compartment lid below
// them slides aside.
const LockRow kWinStarBtn = [] {
  LockRow r;
  r.name = "WinStarBtn";
  r.clearFlag = "isClearWindowStarBtn";
  r.step = 10;
  r.fields = {Obj("Before"), Obj("After"), Obj("Move")};
  r.resetLook = {Place("Move", Mark{"LidRest"})};
  r.solvedLook = {Place("Move", Mark{"LidOpen"})};
  r.start = "0000";
  r.answer = "1214";
  r.sequence = true;
  r.prerequisites = {"isClearWindowStar"};
  r.tapSound = "Pi";
  r.feedback = Feedback::Flash;
  r.steps = {{"Aft1", 1.5f, {Glide("WindowStarBtn_Act")}},
             {"Aft2", 2.3f, {Sound("SlideDoor4"), MoveTo("Move", Mark{"LidOpen"}, 1.5f)}},
             {"Aft3", 2.8f, {Off("Before"), On("After"), View("WindowStarBtn_After"), BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

}  // namespace

LR_LOCK(Btn01, kBtn01);
LR_LOCK(ShelfBtn, kShelfBtn);
LR_LOCK(WinStarBtn, kWinStarBtn);
