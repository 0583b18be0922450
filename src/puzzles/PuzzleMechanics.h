#pragma once
// The machinery every lock of the room is built from. Sections: status strings, progress
// record, items, managers (small helpers); fields of a puzzle, operations (the row's
// vocabulary); rows; the common core (PuzzleCore); judge (LockJudge); dial tap (DialTapCore,
// DialTap<>); event taps, item-use event tap, item actions; registration (the LR_ macros).
//
// A lock is data: a LockRow (starting status, answer, prerequisite flags, tap sound,
// press feedback, clear flag, analytics step, the extra fields its judge carries) plus its
// follow-up steps, each a list of operations (glide, sound, switch, move, re-arm, ...).
// LR_LOCK(Name, row) turns a row into the two behaviour types the scene names,
// Name_Judge and Name_Tap, bound to that row; nothing else is written per lock.
// Odd locks derive from LockJudge / DialTap<> and override one virtual.
//
// A dial tap turns one digit of its judge's status (or, for a sequence lock, enters its
// value), gives press feedback, and asks the judge. The judge compares the status with the
// answer and, on a match, runs the success sequence: blocker up, "Clear", the first
// follow-up step scheduled, the clear flag set and saved, the analytics step logged.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "navigation/TapCollider.h"
#include "platform/engine.h"
#include "state/RestoreTable.h"

struct GameData;
class LockJudge;
class DialTapCore;
class PuzzleCore;

namespace puzzle {

// ------------------------------------------------------------------ status strings
// One decimal digit per position. -1 when the position is missing or not a digit.
int DigitAt(const std::string& status, int idx);
// The status with position idx replaced by the digit v (0..9); unchanged when out of range.
std::string WithDigit(std::string status, int idx, int v);
// Sequence lock: drop the oldest press, append the new one; the length is kept.
std::string ShiftIn(const std::string& status, int value);
// The digit a re-armed position is turned to: 0, or 1 where the answer digit is 0.
int RearmDigit(int answerDigit);
bool AllDigits(const std::string& s);

// ------------------------------------------------------------------ progress record
// The record's boolean flag by name (nullptr for a name the record does not have).
bool* Flag(GameData& d, const std::string& name);
// The current record's flag; false for an unknown name.
bool FlagOn(const std::string& name);
bool IsOmake();
// Set a flag of the current record (unknown names are reported once) and save.
void SetFlagAndSave(const std::string& name);

// ------------------------------------------------------------------ items
// The selected item's display name ("" when none, or without an inventory).
std::string Selected();
// Exact item test: true when `name` is selected.
bool SelectedIs(const std::string& name);
// Numbered family test: the selected name contains `family` and has a digit 1..9 at
// `digitAt` ("Block1" at 5, "Battery2" at 7). nullopt otherwise, also for the bare
// family name ("Block"), which has no number.
std::optional<int> SelectedFamily(const std::string& family, size_t digitAt);
inline std::optional<int> SelectedBlock() { return SelectedFamily("Block", 5); }
inline std::optional<int> SelectedBattery() { return SelectedFamily("Battery", 7); }
// Uses (removes) the selected item when it is exactly `name`; false and nothing
// changed otherwise (the selection stays).
bool UseIfSelected(const std::string& name);

// A scene problem of one behaviour, where the developer sees it, in the scene loader's
// format ("scene/room1.json: object 'Room1/X': ColorBtn_Tap: message").
void Warn(const lr::Behaviour* b, const std::string& msg);

// ------------------------------------------------------------------ managers (null-safe)
void PlaySE(const std::string& name);
void ShowBlocker(bool icon);
void HideBlocker();
void SendStep(int step);

// What follows a mid-game story page once the player closes it: a fade to a viewpoint
// ("" = none) and, 1.1 s later, `later` (the suit's panel hidden). `owner` is the puzzle
// that set it, which takes it away again when it goes.
struct StoryFollowUp {
  std::string fadeTo;
  std::function<void()> later;
  const void* owner = nullptr;
};
// Hand-overs to the screens and the ending above the puzzles; a missing hook is reported.
struct Hooks {
  std::function<void()> midStory;  // the story pages in mid-game
  std::function<void()> escape;    // the escape sequence
  // The follow-up of a mid-game page by its name ("Mid2"), set by the puzzle it belongs to.
  std::map<std::string, StoryFollowUp> afterPage;
};
Hooks& GameHooks();

// ------------------------------------------------------------------ fields of a puzzle
// Extra fields a judge (or an event tap) carries, in declaration order.
struct FieldDecl {
  enum Kind { Object, Objects, Judge, Tap, Taps, Ref, Viewpoint } kind = Object;
  std::string name;
  std::string type;  // behaviour type of Judge/Tap/Taps/Ref fields
};
FieldDecl Obj(std::string name);
FieldDecl Objs(std::string name);
// The judge of lock `lock` (type lock + "_Judge"), one dial tap of it, a list of them.
FieldDecl JudgeOf(std::string name, const std::string& lock);
FieldDecl TapOf(std::string name, const std::string& lock);
FieldDecl TapsOf(std::string name, const std::string& lock);
// A behaviour of any type (another manager or a special judge).
FieldDecl RefTo(std::string name, std::string type);
// A viewpoint name the row remembers (RememberView, BackTo): "" unless the scene sets it,
// and forgotten by the new-game reset.
FieldDecl ViewpointField(std::string name);

// ------------------------------------------------------------------ operations
// What a success sequence and a follow-up step are made of: a kind and what that kind reads
// (its payload, one small struct shared by the kinds that read the same things). Rows build
// operations through the functions below, which pair each kind with its payload.
struct Op {
  enum Kind {
    Sound,                                         // Clip
    View, Glide, Fade,                             // Camera
    On, Off,                                       // Switch
    MoveTo, Place, TurnTo,                         // Motion
    MoveToView,                                    // ToView
    RememberView, BackTo,                          // Memory
    BlockerUp, BlockerDown,
    Rearm,                                         // Dial
    ResetLock,                                     // Dials
    GetItem, GetItemQuiet, ChangeSelect,           // Item
    DeleteItem, Enlarge,                           // Item
    UseItem,
    ChangeItem,                                    // Swap
    ShowAction, HideAction,                        // Button
    SetFlag,                                       // FlagName
    Save,
    LogStep,                                       // StepNumber
    First,                                         // schedule the first follow-up step
    MidStory, Escape,
    Then,                                          // Next
    IfFlag,                                        // Branch
    Call                                           // Fn
  } kind = Call;

  struct Clip { std::string sound; };
  struct Camera { std::string viewpoint; };
  struct Switch { std::string field; };  // an object field
  // To a position (or angles) or to the marker `mark` beside the object ("" = `to`), over
  // `seconds` (0 = at once); `mode` is the way a turn goes round.
  struct Motion {
    std::string field;
    lr::vec3 to{0};
    std::string mark{};
    float seconds = 0;
    lr::RotateMode mode = lr::RotateMode::ShortWay;
  };
  struct ToView {
    std::string field;
    std::string viewpoint;
    float seconds = 0;
  };
  struct Memory { std::string field; };  // a declared viewpoint field
  struct Dial {
    std::string judge, tap;
  };
  struct Dials {
    std::string judge, taps, status;
  };
  struct Item { std::string item; };  // Enlarge: the picture is the item's
  struct Swap {
    std::string before, after;
  };
  struct Button { std::string button; };
  struct FlagName { std::string flag; };  // "" = the row's own clear flag
  struct StepNumber { int step = 0; };    // 0 = the row's own step
  struct Next { std::string step; };
  struct Branch {
    std::string flag;  // "" = the row's own clear flag
    std::vector<Op> whenSet, whenNot;
  };
  struct Fn { std::function<void(PuzzleCore&)> fn; };
  std::variant<std::monostate, Clip, Camera, Switch, Motion, ToView, Memory, Dial, Dials, Item, Swap, Button, FlagName,
               StepNumber, Next, Branch, Fn>
      with;

  // The payload, which the kind determines (the functions below pair them); If<> is nullptr
  // for an operation of another payload.
  template <class P>
  const P& As() const {
    return std::get<P>(with);
  }
  template <class P>
  const P* If() const {
    return std::get_if<P>(&with);
  }
};
Op Sound(std::string name);
Op View(std::string viewpoint);        // ChangeCameraPosition
Op Glide(std::string viewpoint);       // MoveCamera
Op Fade(std::string viewpoint);        // FadeChangePositon with one name
Op On(std::string field);
Op Off(std::string field);
Op MoveTo(std::string field, lr::vec3 worldPos, float seconds);
Op Place(std::string field, lr::vec3 worldPos);
// A place kept in the scene: the marker object of that name beside the moved object (a
// child of the same parent), whose world position is the target. The scene source puts the
// marker next to what moves; the row names it; a missing marker is a scene problem at start.
struct Mark {
  std::string name;
};
Op MoveTo(std::string field, Mark to, float seconds);
Op Place(std::string field, Mark to);
// The object named `name` beside `g` (a child of the same parent); nullptr when none.
lr::GameObject* Beside(const lr::GameObject* g, const std::string& name);
Op TurnTo(std::string field, lr::vec3 euler, float seconds, lr::RotateMode mode);
// To the marker's angles (as the scene writes them where nothing above it is turned).
Op TurnTo(std::string field, Mark to, float seconds, lr::RotateMode mode);
// Position and angles of the marker at once.
std::vector<Op> PlaceAt(const std::string& field, const Mark& to);
Op BlockerUp();
Op BlockerDown();
// Re-arm the lock referenced by judgeField through its dial tap in tapField (see LockJudge::Rearm).
Op Rearm(std::string judgeField, std::string tapField);
// Put a whole lock back: status, and every dial of the list showing its digit.
Op ResetLock(std::string judgeField, std::string tapsField, std::string status);
Op GetItem(std::string item);
Op UseItem();
Op ChangeItem(std::string before, std::string after);
Op ChangeSelect(std::string item);
Op GetItemQuiet(std::string item);     // into the bar without sound or pick-up flag
Op DeleteItem(std::string item);       // out of the bar and the carried list
// The enlarged item view: its picture ("01_Item/" + item name), its action buttons.
Op Enlarge(std::string picture);
Op ShowAction(std::string button);
Op HideAction(std::string button);
Op SetFlag(std::string flag = "");  // "" = the puzzle's own clear flag
Op SaveRecord();
Op LogStep(int step = 0);           // 0 = the puzzle's own step number
Op First();
Op MidStory();
// Schedules step `step` of the row after its own delay (a branch into another chain).
Op Then(std::string step);
// `whenSet` when the record's flag (the row's own for "") is set, else `whenNot`.
Op IfFlag(std::string flag, std::vector<Op> whenSet, std::vector<Op> whenNot);
// Moves the object to the position of a viewpoint of the viewpoint table (the camera rising
// with the board to the view above it).
Op MoveToView(std::string field, std::string viewpoint, float seconds);
// The viewpoint the camera stands at, kept in the declared viewpoint field `field`; and the
// camera back there at once (nothing while the field is empty): a look at something
// elsewhere that returns to where the player stood.
Op RememberView(std::string field);
Op BackTo(std::string field);
Op Escape();
Op Call(std::function<void(PuzzleCore&)> fn);

// A follow-up step: its name, its delay after the previous step (the first one counted
// from the success) and what it does. Each step schedules the next one of its list, unless it
// ends its chain (kEndsChain): a row may hold several chains, entered by Then or by code.
struct FollowStep {
  std::string name;
  float delay = 0;
  std::vector<Op> ops;
  bool endsChain = false;
};
inline constexpr bool kEndsChain = true;

// The standard success sequence: blocker with icon, "Clear", `extra`, the first step
// scheduled, the clear flag set, the record saved, the analytics step logged.
std::vector<Op> StandardSuccess(std::vector<Op> extra = {});

}  // namespace puzzle

// ------------------------------------------------------------------ rows
namespace puzzle {
// A hint stage: the hint panel points at `number` while `flag` is not set (the first
// such stage of the chain wins).
struct HintStage {
  std::string flag;
  int number = 0;
};
}  // namespace puzzle

// What judges and event taps share.
struct PuzzleRow {
  std::string name;                        // "ColorBtn": types are name + "_Judge" / "_Tap"
  std::string clearFlag;                   // "isClearColorBtn"
  int step = 0;                            // analytics step number; 0 logs none
  std::vector<puzzle::FieldDecl> fields;   // extra fields in declaration order
  std::vector<puzzle::Op> success;         // empty: StandardSuccess(atSuccess)
  std::vector<puzzle::Op> atSuccess;       // extra ops right after "Clear"
  std::vector<puzzle::FollowStep> steps;   // the follow-up chain

  // --- what the row contributes to the hint panel and to the reset and continue walks
  // Hint stages; empty: {clearFlag, step} when the step is above 0. `noHintStage` for a
  // step the hint chain skips.
  std::vector<puzzle::HintStage> hintStages;
  bool noHintStage = false;
  // Place in the reset and continue walks; 0: the step number.
  double order = 0;
  // An object field holding the item of the same name ("Card3"): hidden by the reset,
  // shown once solved, hidden again once the item was picked up ("isGet" + name).
  std::string reveal;
  // The standard looks: the reset shows "Before" and hides "After" (where the row declares
  // them); the continue, when the clear flag is set or in the bonus stage, hides "Before"
  // and shows "After". These operations follow them (positions of moved parts, ...).
  std::vector<puzzle::Op> resetLook;
  std::vector<puzzle::Op> solvedLook;
  // A proving-ground lock of the test scene: it borrows the room's flags and steps and is
  // left out of the hint chain and the checks between rows.
  bool provingGround = false;
};

enum class Feedback { None, Push, DeepPush, Light, Swap, Flash };
namespace puzzle {
// The shortest time a pressed key shows its press, whatever its variant or row says: long
// enough to be seen, also in a picture taken a tenth of a second after the tap.
inline constexpr float kPressSeconds = 0.2f;
// How long a lock's "no power" sign stays up.
inline constexpr float kNoPowerSeconds = 2.0f;
// A pushed key's look: it darkens (a dark one lights) until released, so that a press reads
// without sound. Pressing again first releases the earlier look.
class PressedLook {
 public:
  void Press(lr::GameObject* key);
  void Release();

 private:
  std::vector<std::pair<lr::Renderer*, lr::vec4>> lit_;
};
}  // namespace puzzle

struct LockRow : PuzzleRow {
  std::string start;                       // starting status
  std::string answer;
  std::string resetStatus;                 // new-game reset value; "" = start
  // Replaces the exact comparison with the answer where a lock accepts several statuses.
  std::function<bool(const std::string&)> matches;
  std::vector<std::string> prerequisites;  // flags that must all be set
  // The code complete while a prerequisite is missing shows the declared object "NoPower" for
  // kNoPowerSeconds: a short sign that the device has no power yet.
  bool signsNoPower = false;
  bool sequence = false;                   // shift register of presses
  std::string tapSound;
  Feedback feedback = Feedback::None;
  float feedbackSeconds = 0;               // 0: the variant's usual return time (never below kPressSeconds)
  bool tapGuardsOwnFlag = true;            // false: the taps guard on the bonus stage only
  // A dial that shows nothing until an item is put in it: dark after the reset, at its
  // starting digit in a continue once `putFlag` is set.
  int emptyDial = -1;
  std::string putFlag;
};
namespace puzzle {
// A lock that says it has no power: the row's flag, its object field "NoPower" (declared
// after the others) and the reset hiding it. Call once the row's fields are set.
inline void SignsNoPower(LockRow& r) {
  r.signsNoPower = true;
  r.fields.push_back(Obj("NoPower"));
  r.resetLook.push_back(Off("NoPower"));
}
}  // namespace puzzle

struct ItemUseRow;
struct ItemActionRow;
// Every registered row (locks, item-use and event taps, item actions), in registration
// order, with the unit that registered it (for messages).
struct RowEntry {
  const PuzzleRow* row = nullptr;
  const LockRow* lock = nullptr;          // set for locks
  const ItemUseRow* use = nullptr;        // set for item-use taps
  const ItemActionRow* action = nullptr;  // set for actions of the enlarged item view
  std::string file;                       // "Room1Locks.cpp"
};
std::vector<RowEntry>& RowTable();
// A row's hint stages (its own list, or {clearFlag, step}).
std::vector<puzzle::HintStage> HintStagesOf(const PuzzleRow& row);
// A row's place in the reset and continue walks.
double RestoreOrderOf(const PuzzleRow& row);
// Problems between rows: a hint stage or an analytics step claimed twice, a clear flag
// owned by two rows. Empty when sound.
std::vector<std::string> CheckRowTable();

// Every lock registered by LR_LOCK / LR_LOCK_JUDGE, by name.
std::map<std::string, const LockRow*>& LockTable();
// Problems of a row as a whole (flags unknown to the record, non-digit statuses, lengths,
// ops naming undeclared fields, re-arm links to unknown locks). Empty when sound.
std::vector<std::string> CheckLockRow(const LockRow& row);
std::vector<std::string> CheckItemUseRow(const ItemUseRow& row);
std::vector<std::string> CheckItemActionRow(const ItemActionRow& row);

// ------------------------------------------------------------------ the common core
// The declared fields of one puzzle behaviour, its operations and its follow-up chain.
class PuzzleCore : public Restorable {
 public:
  PuzzleCore(lr::Behaviour* self, const PuzzleRow& row);
  ~PuzzleCore() override = default;

  // Its entry in the reset and continue walks: the standard looks and the row's
  // operations (see PuzzleRow); a puzzle no row describes overrides them.
  double RestoreOrder() const override { return RestoreOrderOf(*row_); }
  void ResetLook() override;
  void ContinueLook(const GameData& g) override;
  std::string RestoreName() const override { return row_->name; }

  const PuzzleRow& row() const { return *row_; }
  lr::Behaviour* self() const { return self_; }

  // Declared fields by name (nullptr / empty for unknown names or unset references).
  lr::GameObject* Object(const std::string& field) const;
  const std::vector<lr::GameObject*>& Objects(const std::string& field) const;
  LockJudge* JudgeField(const std::string& field) const;
  DialTapCore* TapField(const std::string& field) const;
  std::vector<DialTapCore*> TapsField(const std::string& field) const;
  lr::Behaviour* RefField(const std::string& field) const;
  std::string* ViewpointOf(const std::string& field);

  void Run(const std::vector<puzzle::Op>& ops);
  void Run(const puzzle::Op& op);
  // One follow-up step's operations (an item action runs them as one save).
  virtual void RunStep(const std::vector<puzzle::Op>& ops) { Run(ops); }
  // The success sequence of the row.
  virtual void Success();

  // Binds the declared fields (call from the behaviour's Fields).
  void VisitDeclared(lr::FieldVisitor& f);
  // Scene problems of this behaviour (declared fields not set, markers missing beside the
  // objects that move to them), each as its field and a message; ReportMissing prints them.
  std::vector<std::pair<std::string, std::string>> SceneProblems() const;
  void ReportMissing() const;
  // The marker `mark` beside the object of `field`; nullptr when either is missing.
  lr::GameObject* MarkBeside(const std::string& field, const std::string& mark) const;

 private:
  struct Slot {
    lr::GameObject* object = nullptr;
    std::vector<lr::GameObject*> objects;
    lr::Behaviour* ref = nullptr;
    std::vector<lr::Behaviour*> refs;
    std::string viewpoint;
  };
  const Slot* Find(const std::string& field, puzzle::FieldDecl::Kind kind) const;
  lr::Behaviour* self_;
  const PuzzleRow* row_;
  std::vector<Slot> slots_;
};

// ------------------------------------------------------------------ judge
class LockJudge : public lr::Behaviour, public PuzzleCore {
 public:
  explicit LockJudge(const LockRow& row);
  const LockRow& lock() const { return *lock_; }

  std::string Status;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // Dial locks: evaluate the status.
  virtual void Judge();
  // Sequence locks: enter a press, then evaluate.
  virtual void Judge(int Idx);
  // Does `status` solve the lock (prerequisites aside)?
  virtual bool Matches(const std::string& status) const;
  bool PrerequisitesMet() const;
  // The "no power" sign, for a code `status` that would solve the lock were it armed.
  void SignNoPower(const std::string& status);

  // The re-arm rule: when this lock's status equals its answer, turn the dial `tap`
  // (position tap->Idx) one step away, to 0 (1 where the answer digit is 0), switching
  // its state objects and turning its parts at once. Does nothing otherwise.
  virtual void Rearm(DialTapCore* tap);
  // The turn of one dial, which only the judge writes: position `idx` moves on to its next
  // digit (0 after the last of `states`). Returns the new digit; -1 (nothing changed, a
  // message) when the position is no digit.
  int Advance(int idx, int states);
  // Position tap.Idx set to `digit` at once: the status, the state objects and the parts.
  void SetDial(DialTapCore& tap, int digit);
  // Status := `status`; every dial of `taps` shows its digit (all its objects off, the
  // one of the digit on).
  void ResetTo(const std::string& status, const std::vector<DialTapCore*>& taps);
  // The new-game reset value of the status.
  const std::string& ResetStatus() const;

  // The reset: status and dials at the reset status (the empty dial dark), then the row's
  // look. The continue of a solved lock shows the answer's digits on the dials.
  void ResetLook() override;
  void ContinueLook(const GameData& g) override;

  // Its dial taps, as they name it (JudgeClass) when the scene starts.
  const std::vector<DialTapCore*>& Taps() const { return taps_; }
  void AddTap(DialTapCore* t);

 private:
  const LockRow* lock_;
  std::vector<DialTapCore*> taps_;
  // A sequence lock's presses while it is not armed, kept only for its "no power" sign.
  std::string unarmed_;
};

// ------------------------------------------------------------------ dial tap
// The dial-tap logic, shared by the box-collider and the mesh-collider tap bases.
class DialTapCore {
 public:
  explicit DialTapCore(const LockRow& row) : row_(&row) {}
  virtual ~DialTapCore() = default;
  const LockRow& lock() const { return *row_; }

  int Idx = 0;
  std::vector<lr::GameObject*> Btns;
  lr::GameObject* Def = nullptr;  // swap feedback
  lr::GameObject* Act = nullptr;  // light and swap feedback
  LockJudge* JudgeClass = nullptr;

  // Shows state `digit` only (every other state object off).
  void ShowDigit(int digit);
  // Switch state object k (bounds-checked).
  void SetState(int k, bool on);

  // The dial's reaction to a tap, after the tap base.
  virtual void Tapped();
  // The guard: bonus stage, and the lock's own clear flag unless the row says otherwise.
  virtual bool Inert() const;
  // The new-game reset of a dial with parts beyond its state objects.
  virtual void ResetParts() {}
  // A dial with parts that show its digit (a ring's angle) shows `digit` at once.
  virtual void Turned(int /*digit*/) {}
  // The step "AfterPush": the press feedback returns.
  virtual void AfterPress();

 protected:
  // Fields of a dial with more parts, bound between the feedback objects and JudgeClass.
  virtual void ExtraDialFields(lr::FieldVisitor&) {}
  void VisitDial(lr::FieldVisitor& f);
  void RegisterDialSteps(lr::Behaviour* self);
  // Reports scene problems and joins the judge's dials.
  void CheckDial(lr::Behaviour* self);
  void PressFeedback();
  lr::Behaviour* dialSelf() const { return self_; }

 private:
  void Push(float dz);
  // A pushed key also darkens (a dark one lights) until it returns.
  void Darken(bool on);
  float ReturnSeconds() const;
  puzzle::PressedLook look_;
  const LockRow* row_;
  lr::Behaviour* self_ = nullptr;
  std::string judgeType_;
};

// Base is TapCollider or MeshCollider (the tap-target bases).
template <class Base>
class DialTap : public Base, public DialTapCore {
 public:
  explicit DialTap(const LockRow& row) : DialTapCore(row) { this->RegisterDialSteps(this); }
  void Fields(lr::FieldVisitor& f) override {
    Base::Fields(f);
    VisitDial(f);
  }
  void Awake() override {
    Base::Awake();
    CheckDial(this);
  }
  void OnTap() override {
    Base::OnTap();
    Tapped();
  }
};

// ------------------------------------------------------------------ event taps
// A tap with its own success sequence and no judge: the thin type overrides OnTap
// (calling the base first) and runs Success() or single operations from its row.
template <class Base>
class EventTap : public Base, public PuzzleCore {
 public:
  explicit EventTap(const PuzzleRow& row) : PuzzleCore(this, row) {}
  void Fields(lr::FieldVisitor& f) override {
    Base::Fields(f);
    VisitDeclared(f);
  }
  void Awake() override {
    Base::Awake();
    ReportMissing();
  }
};

// ------------------------------------------------------------------ item-use event tap
// A single tap that consumes one item and runs a success sequence (no judge).
struct ItemUseRow : PuzzleRow {
  std::string item;               // exact item name
  bool guardOmake = true;
  bool guardOwnFlag = false;      // inert once the own clear flag is set
  std::vector<std::string> prerequisites;
};

class ItemUseCore : public PuzzleCore {
 public:
  ItemUseCore(lr::Behaviour* self, const ItemUseRow& row) : PuzzleCore(self, row), use_(&row) {}
  const ItemUseRow& use() const { return *use_; }
  // Guards, the item test (nothing at all on a mismatch), UseItem, the success sequence.
  virtual void Tapped();

 private:
  const ItemUseRow* use_;
};

template <class Base>
class ItemUseTap : public Base, public ItemUseCore {
 public:
  explicit ItemUseTap(const ItemUseRow& row) : ItemUseCore(this, row) {}
  void Fields(lr::FieldVisitor& f) override {
    Base::Fields(f);
    VisitDeclared(f);
  }
  void Awake() override {
    Base::Awake();
    ReportMissing();
  }
  void OnTap() override {
    Base::OnTap();
    Tapped();
  }
};

// ------------------------------------------------------------------ item actions
// A puzzle worked inside the enlarged item view (the card pieces joined, the SD card put
// into the tablet): the item manager reports which of its action buttons was pressed, the
// row says what that press does when the named item is selected. Its steps are the item
// manager's (traced as "ItemManager.<step>") and each step is one save of the record.
struct ItemActionRow : PuzzleRow {
  struct Press {
    std::string button;         // the manager's field: "BtnCard2"
    std::string selected;       // the item that must be selected ("" = any)
    std::vector<puzzle::Op> ops;
  };
  std::vector<Press> presses;
};

// ------------------------------------------------------------------ registration
struct LockRegistrar {
  LockRegistrar(const char* name, const LockRow& row, const char* file);
};
struct RowRegistrar {
  RowRegistrar(const PuzzleRow& row, const char* file);
  RowRegistrar(const ItemUseRow& row, const char* file);
  RowRegistrar(const ItemActionRow& row, const char* file);
};

// A row that is no lock (an event or item-use tap, a judge of its own): registered for the
// hint chain and the checks.
#define LR_PUZZLE_ROW(Id, ROW) static ::RowRegistrar lr_row_##Id(ROW, __FILE_NAME__)

// In a .cpp, after the row: defines and registers Name_Judge and Name_Tap.
#define LR_LOCK_JUDGE(Name, ROW)                                    \
  class Name##_Judge : public LockJudge {                           \
    LR_BEHAVIOUR(Name##_Judge)                                      \
   public:                                                          \
    Name##_Judge() : LockJudge(ROW) {}                              \
  };                                                                \
  LR_REGISTER(Name##_Judge);                                        \
  static ::LockRegistrar lr_lock_##Name(#Name, ROW, __FILE_NAME__)

#define LR_LOCK_TAP_ON(Name, ROW, BASE)                             \
  class Name##_Tap : public DialTap<BASE> {                         \
    LR_BEHAVIOUR(Name##_Tap)                                        \
   public:                                                          \
    Name##_Tap() : DialTap<BASE>(ROW) {}                            \
  };                                                                \
  LR_REGISTER(Name##_Tap)

#define LR_LOCK(Name, ROW)   \
  LR_LOCK_JUDGE(Name, ROW);  \
  LR_LOCK_TAP_ON(Name, ROW, TapCollider)

// The same for a lock whose dials carry mesh colliders.
#define LR_LOCK_MESH(Name, ROW) \
  LR_LOCK_JUDGE(Name, ROW);     \
  LR_LOCK_TAP_ON(Name, ROW, MeshCollider)

// An item-use event tap bound to its row.
#define LR_ITEM_USE_TAP(TypeName, ROW)                              \
  class TypeName : public ItemUseTap<TapCollider> {                 \
    LR_BEHAVIOUR(TypeName)                                          \
   public:                                                          \
    TypeName() : ItemUseTap<TapCollider>(ROW) {}                    \
  };                                                                \
  LR_REGISTER(TypeName);                                            \
  LR_PUZZLE_ROW(TypeName, ROW)

// An action of the enlarged item view bound to its row: attached to every item manager.
#define LR_ITEM_ACTION(Id, ROW)  \
  LR_PUZZLE_ROW(Id, ROW);        \
  static ::ItemActionRegistrar lr_action_##Id(ROW)
struct ItemActionRegistrar {
  explicit ItemActionRegistrar(const ItemActionRow& row);
};
