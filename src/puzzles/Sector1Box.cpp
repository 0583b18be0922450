// The box lock in sector 2's cabinet: six pointer dials, the third of which is the empty
// slot where the dial box found in sector 1 goes. A turn shows the pointer half-way for a
// moment (no tap sound; "PutPaper" when it settles) and only then asks the judge.
#include "puzzles/Sector1.h"

#include <algorithm>

using namespace puzzle;

namespace {

const LockRow kBox = [] {
  LockRow r;
  r.name = "Box";
  r.clearFlag = "isClearBox";
  r.step = 14;
  r.fields = {Obj("Before"), Obj("After"), Obj("Block3")};
  r.reveal = "Block3";
  r.emptyDial = sector1::kBoxSlot;
  r.putFlag = "isClearPutBox";
  r.start = "220022";
  r.answer = "302102";
  r.feedback = Feedback::None;
  r.steps = {{"Aft1", 1.5f, {Sound("OpenShelf"), Off("Before"), On("After"), On("Block3"), BlockerDown()}}};
  return r;
}();

// A turn keeps taps out while it shows; short enough that a finger tapping a dial round a
// quarter of a second apart never loses a tap, long enough to be seen (the press floor).
constexpr float kTurnSeconds = puzzle::kPressSeconds;

}  // namespace

LR_LOCK_JUDGE(Box, kBox);

class Box_Tap : public DialTap<TapCollider> {
  LR_BEHAVIOUR(Box_Tap)
 public:
  // One in-between look per state, shown while the dial turns away from that state.
  std::vector<lr::GameObject*> Acts;
  // The turn in progress: the state left and the state entered.
  int Before = 0;
  int After = 0;

  Box_Tap() : DialTap<TapCollider>(kBox) {}
  // "AfterPush" ends the turn instead of a press.
  void AfterPress() override { EndTurn(); }

  void Tapped() override {
    if (Inert()) return;
    if (Idx == sector1::kBoxSlot) {
      // The slot takes the box once; placing does not turn the dial.
      if (!FlagOn("isClearPutBox") && SelectedIs("Box")) {
        PlaySE("PutPaper");
        UseIfSelected("Box");
        SetState(0, true);
        SetFlagAndSave("isClearPutBox");
        return;
      }
      if (!FlagOn("isClearPutBox")) return;
    }
    if (!JudgeClass) return;
    const int d = DigitAt(JudgeClass->Status, Idx);
    if (d < 0) return;
    ShowBlocker(false);
    Before = d;
    After = JudgeClass->Advance(Idx, int(std::min<size_t>(Btns.size(), 10)));
    SetState(Before, false);
    SetAct(Before, true);
    turning_ = true;
    Invoke("AfterPush", kTurnSeconds);
  }

  // Every in-between look off (the new-game reset); a turn still settling is dropped, so
  // that it cannot show a pointer the reset status does not have.
  void ResetParts() override { HideActs(); }
  void HideActs() {
    for (auto* a : Acts)
      if (a) a->SetActive(false);
    turning_ = false;
  }

 protected:
  void ExtraDialFields(lr::FieldVisitor& f) override {
    f.Field("Acts", Acts);
    f.Field("Before", Before);
    f.Field("After", After);
  }

 private:
  void SetAct(int k, bool on) {
    if (k >= 0 && size_t(k) < Acts.size() && Acts[size_t(k)]) Acts[size_t(k)]->SetActive(on);
  }
  void EndTurn() {
    HideBlocker();
    if (!turning_) return;
    turning_ = false;
    PlaySE("PutPaper");
    SetAct(Before, false);
    SetState(After, true);
    if (JudgeClass) JudgeClass->Judge();
  }
  bool turning_ = false;
};
LR_REGISTER(Box_Tap);
