// The tablet's road: PC 3's world buttons (the drawer with the tablet), the drifting doll
// outside and the doll buttons in the gravity hall (the SD card), the tablet's first place
// in sector 1 and the door-4 buttons in the corridor that it arms.
#include "puzzles/PuzzleMechanics.h"

using namespace puzzle;

namespace {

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
  return r;
}();

}  // namespace

LR_LOCK(World, kWorld);
