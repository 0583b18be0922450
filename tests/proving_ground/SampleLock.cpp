// The worked example of docs/architecture.md ("Adding a lock, end to end"), compiled: the
// text between the two marker lines is what the notes quote, and Architecture.SampleLockIsQuoted
// keeps the two the same. It borrows the door-4 keys' flag and step, so it is a proving-ground
// row, left out of the hint chain and the checks between rows.
#include "proving_ground/TestLocks.h"

using namespace puzzle;

namespace {

// [sample lock]
const LockRow kCoverBtn = [] {
  LockRow r;
  r.name = "CoverBtn";                             // scene types CoverBtn_Judge / CoverBtn_Tap
  r.clearFlag = "isClearDoor4Btn";  r.step = 35;   // analytics step, and its hint stage
  r.start = "000";  r.answer = "201";
  r.prerequisites = {"isClearMecha"};
  r.tapSound = "TapButton";  r.feedback = Feedback::Push;
  r.fields = {Obj("Before"), Obj("After"), Obj("Wrench"), Obj("Cover")};
  r.reveal = "Wrench";                             // hidden at reset, shown once solved, gone once picked up
  // The cover's places are markers beside it in the scene, not numbers here.
  r.resetLook = {Place("Cover", Mark{"CoverShut"})};
  r.solvedLook = {Place("Cover", Mark{"CoverOpen"})};
  r.steps = {{"Aft1", 1.5f, {Glide("Sector4Right")}},
             {"Aft2", 1.5f, {Sound("SlideDoor4"), MoveTo("Cover", Mark{"CoverOpen"}, 1.0f)}},
             {"Aft3", 1.0f, {Off("Before"), On("After"), On("Wrench"), BlockerDown()}}};
  return r;
}();
// [end of sample lock]

const LockRow kCoverBtnHere = [] {
  LockRow r = kCoverBtn;
  r.provingGround = true;
  return r;
}();

}  // namespace

LR_LOCK(CoverBtn, kCoverBtnHere);

const LockRow& SampleLockRow() { return kCoverBtn; }
