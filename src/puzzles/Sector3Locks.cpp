// The way into sector 3 and on to the gravity hall: the block tray at the corridor's west end
// (three blocks stacked in order make the key), the socket beside door 3 that takes the key,
// and the arm mechanism in sector 3 that opens the mecha door.
#include <cstdio>

#include "inventory/ItemManager.h"
#include "navigation/CameraManager.h"
#include "puzzles/Sector2.h"
#include "state/SaveLoadSystem.h"

using namespace puzzle;

namespace {

// ------------------------------------------------------------------ block tray
// The item just made, shown large as it comes into the bar: the stack on the tray has become
// one key, and the player sees which.
Op ShowMadeItem(const std::string& item) {
  return Call([item](PuzzleCore&) {
    ItemManager* m = ItemManager::Instance;
    if (!m) return;
    const auto& bar = m->BarItems();
    for (size_t i = 0; i < bar.size(); ++i)
      if (bar[i] == item) {
        m->ChangeSelect(item);
        m->ShowItem(int(i));
        return;
      }
  });
}

const PuzzleRow kBlock = [] {
  PuzzleRow r;
  r.name = "Block";
  r.clearFlag = "isClearBlock";
  r.step = 21;
  r.fields = {Obj("Before"), Objs("Blocks"), Objs("Acts")};
  r.steps = {{"Act2", 1.5f, {Off("Before"), GetItem("Block"), ShowMadeItem("Block"), BlockerDown()}}};
  return r;
}();

// ------------------------------------------------------------------ door-3 socket
const ItemUseRow kSetBlock = [] {
  ItemUseRow r;
  r.name = "SetBlock";
  r.item = "Block";
  r.clearFlag = "isClearSetBlock";
  r.step = 22;
  r.fields = {Obj("Act0"), Obj("After1"), Obj("Before"), Obj("After2"), Obj("MoveL"), Obj("MoveR")};
  r.success = {BlockerUp(), On("Act0"), First(), SetFlag(), SaveRecord(), LogStep()};
  r.resetLook = {Off("Act0"), Off("After1"), Off("After2")};
  r.solvedLook = {On("After1"), On("After2")};
  r.steps = {{"Aft1", 1.0f, {Sound("Clear"), Off("Act0"), On("After1")}},
             {"Aft3", 1.5f, {Glide("Door3")}},
             {"Aft4", 2.3f, {Sound("Pi6"), On("After2"), Off("Before")}},
             {"Aft5", 1.0f, {Sound("SlideDoor4"), MoveTo("MoveL", Mark{"OpenL"}, 1.5f), MoveTo("MoveR", Mark{"OpenR"}, 1.5f)}},
             // Door 3 closes again behind the player; later passages use the door itself.
             {"Aft6", 2.8f, {View("Sector3Center"), Place("MoveL", Mark{"ClosedL"}), Place("MoveR", Mark{"ClosedR"})}},
             {"Aft7", 1.5f, {BlockerDown()}}};
  return r;
}();

// ------------------------------------------------------------------ arm mechanism
const PuzzleRow kMecha = [] {
  PuzzleRow r;
  r.name = "Mecha";
  r.clearFlag = "isClearMecha";
  r.step = 23;
  r.fields = {Objs("Arms"), Obj("After"), Obj("MoveL"), Obj("MoveR")};
  // The door's leaves: shut at the markers ClosedL/R beside them, open at OpenL/R.
  r.resetLook = {Place("MoveL", Mark{"ClosedL"}), Place("MoveR", Mark{"ClosedR"})};
  r.solvedLook = {Place("MoveL", Mark{"OpenL"}), Place("MoveR", Mark{"OpenR"})};
  r.steps = {{"Aft2", 1.5f, {View("Sector3Left")}},
             {"Aft3", 1.5f,
              {Sound("SlideDoor4"), MoveTo("MoveL", Mark{"OpenL"}, 1.5f), MoveTo("MoveR", Mark{"OpenR"}, 1.5f),
               On("After")}},
             {"Aft4", 2.8f, {BlockerDown()}}};
  return r;
}();


}  // namespace

const PuzzleRow& sector2::BlockRow() { return kBlock; }
const ItemUseRow& sector2::SetBlockRow() { return kSetBlock; }
const PuzzleRow& sector2::MechaRow() { return kMecha; }

LR_ITEM_USE_TAP(SetBlock_Tap, kSetBlock);
LR_PUZZLE_ROW(Block, kBlock);
LR_PUZZLE_ROW(Mecha, kMecha);

// ------------------------------------------------------------------ Block_Tap

LR_REGISTER(Block_Tap);

Block_Tap::Block_Tap() : EventTap<TapCollider>(kBlock) {
  // Every ordered arrangement of one, two or three of the blocks.
  const char* keys[] = {"1", "12", "123", "13", "132", "2", "21", "213", "23", "231", "3", "31", "312", "32", "321"};
  for (int i = 0; i < 15; ++i) Info[keys[i]] = i;
  Step("Act1", [this] {
    if (!placing_) return;
    placing_ = false;
    PlaySE("PutItem");
    const auto& acts = Objects("Acts");
    if (size_t(No) < acts.size() && acts[size_t(No)]) acts[size_t(No)]->SetActive(false);
    auto it = Info.find(Status);
    const auto& blocks = Objects("Blocks");
    if (it != Info.end() && size_t(it->second) < blocks.size() && blocks[size_t(it->second)])
      blocks[size_t(it->second)]->SetActive(true);
    Judge();
  });
  Step("Judge", [this] { Judge(); });
}

// Scene fields (defaults): EnableCameraPositionName (""), Status ("": the stack, bottom
// first), the row's declared fields (Before; Blocks and Acts: the stack's looks and the
// blocks being put down), No (0: the block being put down).
void Block_Tap::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("Status", Status);
  VisitDeclared(f);
  f.Field("No", No);
}

void Block_Tap::OnTap() {
  TapCollider::OnTap();
  if (IsOmake() || FlagOn("isClearBlock") || placing_) return;
  if (std::optional<int> n = SelectedBlock()) {
    if (Status.size() >= 3) {
      // Only three numbered blocks exist; a fourth can only come from a damaged record.
      Warn(this, "the tray already holds three blocks; \"" + Selected() + "\" not placed");
      return;
    }
    ShowBlocker(false);
    No = *n;
    if (ItemManager::Instance) ItemManager::Instance->UseItem();
    const auto& acts = Objects("Acts");
    if (size_t(No) < acts.size() && acts[size_t(No)]) acts[size_t(No)]->SetActive(true);
    Status += std::to_string(No);
    placing_ = true;
    Invoke("Act1", 0.5f);
  } else {
    if (Status.empty()) return;
    auto it = Info.find(Status);
    const auto& blocks = Objects("Blocks");
    if (it != Info.end() && size_t(it->second) < blocks.size() && blocks[size_t(it->second)])
      blocks[size_t(it->second)]->SetActive(false);
    if (ItemManager::Instance) {
      ItemManager::Instance->GetItem(std::string("Block") + Status.back());
      ItemManager::Instance->ChangeSelect("");
    }
    Status.pop_back();
  }
  SaveLoadSystem::Instance().gameData.BlockStatus = Status;
  SaveLoadSystem::Instance().Save();
}

void Block_Tap::Judge() {
  if (Status != "123") {
    HideBlocker();
    return;
  }
  Success();
}

void Block_Tap::ResetLook() {
  Status.clear();
  placing_ = false;
  for (auto* b : Objects("Blocks"))
    if (b) b->SetActive(false);
  for (auto* a : Objects("Acts"))
    if (a) a->SetActive(false);
  PuzzleCore::ResetLook();
}

void Block_Tap::ContinueLook(const GameData& g) {
  Status = g.BlockStatus;
  ShowTray(Status, Info, Objects("Blocks"));
  PuzzleCore::ContinueLook(g);
}

int Block_Tap::ShowTray(const std::string& blockStatus, const std::map<std::string, int>& info,
                        const std::vector<lr::GameObject*>& blocks) {
  int shown = 0;
  for (size_t n = 1; n <= blockStatus.size(); ++n) {
    const std::string prefix = blockStatus.substr(0, n);
    auto it = info.find(prefix);
    if (it == info.end() || it->second < 0 || size_t(it->second) >= blocks.size() || !blocks[size_t(it->second)]) {
      std::fprintf(stderr, "warning: continue: the block tray has no block for \"%s\" of BlockStatus; skipped\n",
                   prefix.c_str());
      continue;
    }
    blocks[size_t(it->second)]->SetActive(true);
    ++shown;
  }
  return shown;
}

// ------------------------------------------------------------------ Mecha

LR_REGISTER(Mecha_Judge);

Mecha_Judge::Mecha_Judge() : PuzzleCore(this, kMecha) {
  Step("Aft1", [this] {
    if (Idx == 0) No1 = 0, No2 = 2;
    else if (Idx == 1) No1 = 1, No2 = 3;
    else No1 = 1, No2 = 2;
    PlaySE("SlideDoor4");
    const auto& arms = Objects("Arms");
    auto turn = [&](int arm, float deg) {
      if (size_t(arm) < arms.size() && arms[size_t(arm)])
        lr::E().tweens.RotateTo(arms[size_t(arm)], {0, 0, deg}, 1.2f, lr::RotateMode::AddLocalAxes);
    };
    turn(No1, No1 == 0 ? -90.0f : 90.0f);
    turn(No2, 90.0f);
    if (Status.size() < 4) Status.resize(4, 0);
    for (int a : {No1, No2}) Status[size_t(a)] = (Status[size_t(a)] + 1) % 4;
    Invoke("Judge", 1.5f);
  });
  Step("Judge", [this] { Judge(); });
}

// Scene fields (defaults): Status ([0, 0, 0, 0]: quarter turns of the arms), the row's
// declared fields (Arms: four arms, their rest angles the scene's, the markers Arm0Solved to
// Arm2Solved beside them; After; MoveL, MoveR: the mecha door), Idx, No1, No2 (0: the key
// pressed and the two arms it turns).
void Mecha_Judge::Fields(lr::FieldVisitor& f) {
  f.Field("Status", Status);
  VisitDeclared(f);
  f.Field("Idx", Idx);
  f.Field("No1", No1);
  f.Field("No2", No2);
}

void Mecha_Judge::Awake() {
  ReportMissing();
  if (Objects("Arms").size() != 4) Warn(this, "'Arms' needs four objects");
  for (lr::GameObject* a : Objects("Arms")) armRest_.push_back(a ? a->localEuler() : lr::vec3(0));
  for (int i = 0; i < 3 && i < int(Objects("Arms").size()); ++i)
    if (!Beside(Objects("Arms")[size_t(i)], "Arm" + std::to_string(i) + "Solved"))
      Warn(this, "no marker 'Arm" + std::to_string(i) + "Solved' beside arm " + std::to_string(i));
}

void Mecha_Judge::Tap(int idx) {
  Idx = idx;
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Mecha_Act");
  Invoke("Aft1", 0.7f);
}

bool Mecha_Judge::Solved(const std::vector<int>& s) {
  // An arm turned by half a turn looks the same.
  return s.size() == 4 && s[0] == 2 && (s[1] == 1 || s[1] == 3) && (s[2] == 1 || s[2] == 3) && (s[3] == 0 || s[3] == 2);
}

void Mecha_Judge::Judge() {
  if (!Solved(Status)) {
    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Mecha");
    HideBlocker();
    return;
  }
  Run(StandardSuccess());
}

void Mecha_Judge::ResetLook() {
  Status.assign(4, 0);
  const auto& arms = Objects("Arms");
  for (size_t i = 0; i < arms.size() && i < armRest_.size(); ++i)
    if (arms[i]) arms[i]->SetLocalEuler(armRest_[i]);
  PuzzleCore::ResetLook();
}

void Mecha_Judge::ContinueLook(const GameData& g) {
  PuzzleCore::ContinueLook(g);
  if (!g.isClearMecha && !g.isOmake) return;
  const auto& arms = Objects("Arms");
  // Arms 0 to 2 to their markers; arm 3 keeps its rest angle.
  for (int i = 0; i < int(arms.size()) && i < 3; ++i)
    if (lr::GameObject* m = Beside(arms[size_t(i)], "Arm" + std::to_string(i) + "Solved"); m && arms[size_t(i)])
      arms[size_t(i)]->SetLocalEuler(m->localEuler());
}

// One of the three arm buttons: lights, then asks the mechanism to turn its two arms.
class Mecha_Tap : public TapCollider {
  LR_BEHAVIOUR(Mecha_Tap)
 public:
  int Idx = 0;
  lr::GameObject* Act = nullptr;
  Mecha_Judge* JudgeClass = nullptr;

  Mecha_Tap() {
    Step("AfterPush", [this] {
      if (Act) Act->SetActive(false);
      Invoke("AfterPush2", 0.5f);
    });
    Step("AfterPush2", [this] {
      if (JudgeClass) JudgeClass->Tap(Idx);
    });
  }
  // Scene fields (defaults): EnableCameraPositionName (""), Idx (0: the key, 0 to 2), Act (its
  // lit look, none), JudgeClass (the Mecha_Judge, none).
  void Fields(lr::FieldVisitor& f) override {
    TapCollider::Fields(f);
    f.Field("Idx", Idx);
    f.Field("Act", Act);
    lr::FieldRef(f, "JudgeClass", JudgeClass);
  }
  void Awake() override {
    TapCollider::Awake();
    if (!JudgeClass) Warn(this, "field 'JudgeClass' is not set; taps do nothing");
  }
  void OnTap() override {
    TapCollider::OnTap();
    if (IsOmake() || FlagOn("isClearMecha") || !JudgeClass) return;
    ShowBlocker(false);
    PlaySE("Pi");
    if (Act) Act->SetActive(true);
    Invoke("AfterPush", 0.2f);
  }
};
LR_REGISTER(Mecha_Tap);
