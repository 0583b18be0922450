// The pie on the table: three slices turned one topping at a time (mesh-collider dials),
// the first of which is missing until the player puts the pie slice from room 1 on its
// empty place (Pie_Put). All three at their first topping open the tray with card piece 1.
#include "puzzles/Sector1.h"

#include <cstdio>

#include "navigation/CameraManager.h"
#include "navigation/TapCollider.h"

using namespace puzzle;

namespace {

const LockRow kPie = [] {
  LockRow r;
  r.name = "Pie";
  r.clearFlag = "isClearPie";
  r.step = 8;
  r.fields = {Obj("Before"), Obj("After"), Obj("Card1")};
  r.reveal = "Card1";
  // Slice 0 is not on the plate until the player puts the pie slice there.
  r.emptyDial = 0;
  r.putFlag = "isClearPutPie";
  // Slice 0 starts at the topping the placed slice shows, so turning it continues from
  // what the player sees.
  r.start = "242";
  r.answer = "000";
  r.tapSound = "BalanceMove2";
  r.feedback = Feedback::None;
  r.steps = {{"Aft1", 1.5f, {Sound("PutItem3"), Off("Before"), On("After"), On("Card1"), BlockerDown()}}};
  return r;
}();

}  // namespace

LR_LOCK_JUDGE(Pie, kPie);

// A slice dial. A slice that shows no topping is not on the plate (slice 0 before it is
// placed): there is nothing to turn, so the tap does nothing at all.
class Pie_Tap : public DialTap<MeshCollider> {
  LR_BEHAVIOUR(Pie_Tap)
 public:
  Pie_Tap() : DialTap<MeshCollider>(kPie) {}
  bool Inert() const override {
    if (DialTapCore::Inert()) return true;
    for (auto* b : Btns)
      if (b && b->activeSelf()) return false;
    return true;
  }
};
LR_REGISTER(Pie_Tap);

// The empty place of slice 0 on the plate. Not a tap target: it gates its own collider,
// which is on only at its one viewpoint and only while the pie slice is selected, so a
// tap without the slice passes through to whatever lies below.
class Pie_Put : public lr::Behaviour {
  LR_BEHAVIOUR(Pie_Put)
 public:
  lr::GameObject* PieAr2 = nullptr;  // slice 0's state-2 look, shown once placed
  std::string EnableCameraPositionName;

  // Scene fields (defaults): PieAr2 (none), EnableCameraPositionName ("": its one viewpoint).
  void Fields(lr::FieldVisitor& f) override {
    f.Field("PieAr2", PieAr2);
    f.Field("EnableCameraPositionName", EnableCameraPositionName);
  }
  void Awake() override {
    if (!gameObject->collider)
      std::fprintf(stderr, "puzzles: object '%s': Pie_Put: no collider; the pie slice cannot be placed\n",
                   gameObject->Path().c_str());
    if (!PieAr2)
      std::fprintf(stderr, "puzzles: object '%s': Pie_Put: field 'PieAr2' is not set\n", gameObject->Path().c_str());
    Gate();
  }
  void Update() override { Gate(); }
  void OnPointerClick() override { OnTap(); }

  virtual void OnTap() {
    if (IsOmake() || FlagOn("isClearPutPie")) return;
    if (!UseIfSelected("Pie")) return;
    if (PieAr2) PieAr2->SetActive(true);
    PlaySE("PutItem4");
    SetFlagAndSave("isClearPutPie");
  }

 private:
  void Gate() {
    if (!gameObject->collider) return;
    const std::string view = CameraManager::Instance ? CameraManager::Instance->CurrentPositionName : std::string();
    gameObject->collider->enabled = !EnableCameraPositionName.empty() && view == EnableCameraPositionName &&
                                    Selected() == "Pie";
  }
};
LR_REGISTER(Pie_Put);
