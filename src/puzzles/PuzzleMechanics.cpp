// The lock machinery (see PuzzleMechanics.h). Sections:
//   status strings, progress record, items, managers   small helpers every puzzle uses
//   fields, operations                                 the row's vocabulary
//   table                                              registration and the checks of rows
//   PuzzleCore                                         declared fields, the looks, running operations
//   LockJudge, DialTapCore                             judging, re-arming, the dials' turns and feedback
//   ItemUseCore, item actions                          single item taps, the enlarged view's presses
#include "puzzles/PuzzleMechanics.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <set>

#include "game/hooks.h"
#include "inventory/ItemManager.h"
#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"
#include "services/FbLogManager.h"
#include "shell/AudioManager.h"
#include "shell/FadeManager.h"
#include "state/SaveLoadSystem.h"

namespace puzzle {

// In the scene loader's format: "scene/room1.json: object 'Room1/X': ColorBtn_Tap: ...".
void Warn(const lr::Behaviour* b, const std::string& msg) {
  const lr::GameObject* g = b ? b->gameObject : nullptr;
  const std::string file = g && !g->source.empty() ? g->source : std::string("puzzles");
  const std::string where = g ? g->Path() : std::string("?");
  std::fprintf(stderr, "%s: object '%s': %s: %s\n", file.c_str(), where.c_str(), b ? b->TypeName() : "?", msg.c_str());
}

namespace {

// Each distinct problem once per run, so a per-tap fault does not flood the console.
void ReportOnce(const std::string& msg) {
  // The whole message is the key, so two unknown flags are printed once each, while a repeat of
  // the same flag stays silent.
  static std::set<std::string> seen;
  if (seen.insert(msg).second) std::fprintf(stderr, "puzzles: %s\n", msg.c_str());
}

}  // namespace

// ------------------------------------------------------------------ status strings

int DigitAt(const std::string& status, int idx) {
  // The negative test has to come before the cast, which would turn -1 into a huge index.
  // DigitAt("1034", 2) gives 3 and DigitAt("1034", 4) gives -1, the same answer as for a character
  // that is not a digit.
  if (idx < 0 || size_t(idx) >= status.size()) return -1;
  char c = status[size_t(idx)];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Works on its own copy and hands it back unchanged when the index or value does not fit, so the
// length stays the same: WithDigit("1034", 1, 2) gives "1234".
std::string WithDigit(std::string status, int idx, int v) {
  if (idx < 0 || size_t(idx) >= status.size() || v < 0 || v > 9) return status;
  status[size_t(idx)] = char('0' + v);
  return status;
}

// Drops the oldest digit and appends the new one, so the status stays a window over the latest
// presses: ShiftIn("0421", 3) gives "4213".
std::string ShiftIn(const std::string& status, int value) {
  if (value < 0 || value > 9) return status;
  // Without this return, substr(1) on an empty string would throw std::out_of_range.
  if (status.empty()) return status;
  return status.substr(1) + char('0' + value);
}

// Gives a digit that differs from the one passed in: 0 becomes 1, and 1 to 9 become 0.
int RearmDigit(int answerDigit) { return answerDigit == 0 ? 1 : 0; }

// True for an empty string as well, so a check that needs at least one digit has to test for
// emptiness itself.
bool AllDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// ------------------------------------------------------------------ progress record

bool* Flag(GameData& d, const std::string& name) { return d.FlagByName(name); }

// An empty name is quietly off, while an unknown one is off and reported. A misspelled
// prerequisite therefore keeps its puzzle closed instead of opening it.
bool FlagOn(const std::string& name) {
  if (name.empty()) return false;
  bool* f = Flag(SaveLoadSystem::Instance().gameData, name);
  if (!f) ReportOnce("the record has no flag \"" + name + "\"");
  return f && *f;
}

bool IsOmake() { return SaveLoadSystem::Instance().gameData.isOmake; }

// The record is saved even when no flag was set, so other changes already made to it are still
// written.
void SetFlagAndSave(const std::string& name) {
  if (bool* f = Flag(SaveLoadSystem::Instance().gameData, name)) {
    *f = true;
  } else if (!name.empty()) {
    ReportOnce("the record has no flag \"" + name + "\"; nothing recorded");
  }
  SaveLoadSystem::Instance().Save();
}

// ------------------------------------------------------------------ items

std::string Selected() { return ItemManager::Instance ? ItemManager::Instance->SelectItem : std::string(); }

// The empty test matters because Selected() is also empty when there is no item manager; without
// it an unnamed item would count as selected.
bool SelectedIs(const std::string& name) { return !name.empty() && Selected() == name; }

// Reads a number out of the selected item's name. The family may stand anywhere in the name, but
// digitAt counts from the start of the whole name: family "Key" with digitAt 3 turns "Key2" into
// 2. Only one character is read, and 0 is refused.
std::optional<int> SelectedFamily(const std::string& family, size_t digitAt) {
  std::string s = Selected();
  if (family.empty() || s.find(family) == std::string::npos || digitAt >= s.size()) return std::nullopt;
  char c = s[digitAt];
  if (c < '1' || c > '9') return std::nullopt;
  return c - '0';
}

// True means that UseItem has been called, so the caller goes on with the effect; on false the
// item was left alone.
bool UseIfSelected(const std::string& name) {
  if (!SelectedIs(name) || !ItemManager::Instance) return false;
  ItemManager::Instance->UseItem();
  return true;
}

// ------------------------------------------------------------------ managers

void PlaySE(const std::string& name) { AudioManager::Play(name); }
void ShowBlocker(bool icon) {
  if (!BlockPanel::Instance) return;
  if (icon) BlockPanel::Instance->ShowBlock();
  else BlockPanel::Instance->ShowBlockNoIcon();
}
void HideBlocker() {
  if (BlockPanel::Instance) BlockPanel::Instance->HideBlock();
}
void SendStep(int step) {
  if (FbLogManager::Instance && step > 0) FbLogManager::Instance->Step(step);
}

// One shared set of hooks, built on the first call, so it can be filled in before other globals
// are ready. Run tests a hook before calling it.
Hooks& GameHooks() {
  static Hooks h;
  return h;
}

// ------------------------------------------------------------------ fields

FieldDecl Obj(std::string name) { return {FieldDecl::Object, std::move(name), ""}; }
FieldDecl Objs(std::string name) { return {FieldDecl::Objects, std::move(name), ""}; }
FieldDecl JudgeOf(std::string name, const std::string& lock) { return {FieldDecl::Judge, std::move(name), lock + "_Judge"}; }
FieldDecl TapOf(std::string name, const std::string& lock) { return {FieldDecl::Tap, std::move(name), lock + "_Tap"}; }
FieldDecl TapsOf(std::string name, const std::string& lock) { return {FieldDecl::Taps, std::move(name), lock + "_Tap"}; }
FieldDecl RefTo(std::string name, std::string type) { return {FieldDecl::Ref, std::move(name), std::move(type)}; }
FieldDecl ViewpointField(std::string name) { return {FieldDecl::Viewpoint, std::move(name), ""}; }

// ------------------------------------------------------------------ operations

namespace {
template <class P = std::monostate>
Op Make(Op::Kind k, P with = {}) {
  Op o;
  o.kind = k;
  o.with = std::move(with);
  return o;
}
}  // namespace

Op Sound(std::string name) { return Make(Op::Sound, Op::Clip{std::move(name)}); }
Op View(std::string v) { return Make(Op::View, Op::Camera{std::move(v)}); }
Op Glide(std::string v) { return Make(Op::Glide, Op::Camera{std::move(v)}); }
Op Fade(std::string v) { return Make(Op::Fade, Op::Camera{std::move(v)}); }
Op On(std::string field) { return Make(Op::On, Op::Switch{std::move(field)}); }
Op Off(std::string field) { return Make(Op::Off, Op::Switch{std::move(field)}); }
Op MoveTo(std::string field, lr::vec3 p, float s) {
  return Make(Op::MoveTo, Op::Motion{.field = std::move(field), .to = p, .seconds = s});
}
Op Place(std::string field, lr::vec3 p) { return Make(Op::Place, Op::Motion{.field = std::move(field), .to = p}); }
Op MoveTo(std::string field, Mark to, float s) {
  return Make(Op::MoveTo, Op::Motion{.field = std::move(field), .mark = std::move(to.name), .seconds = s});
}
Op Place(std::string field, Mark to) {
  return Make(Op::Place, Op::Motion{.field = std::move(field), .mark = std::move(to.name)});
}
Op TurnTo(std::string field, lr::vec3 e, float s, lr::RotateMode m) {
  return Make(Op::TurnTo, Op::Motion{.field = std::move(field), .to = e, .seconds = s, .mode = m});
}
Op TurnTo(std::string field, Mark to, float s, lr::RotateMode m) {
  return Make(Op::TurnTo, Op::Motion{.field = std::move(field), .mark = std::move(to.name), .seconds = s, .mode = m});
}
std::vector<Op> PlaceAt(const std::string& field, const Mark& to) {
  return {Place(field, to), TurnTo(field, to, 0, lr::RotateMode::ShortWay)};
}
Op BlockerUp() { return Make(Op::BlockerUp); }
Op BlockerDown() { return Make(Op::BlockerDown); }
Op Rearm(std::string judgeField, std::string tapField) {
  return Make(Op::Rearm, Op::Dial{std::move(judgeField), std::move(tapField)});
}
Op ResetLock(std::string judgeField, std::string tapsField, std::string status) {
  return Make(Op::ResetLock, Op::Dials{std::move(judgeField), std::move(tapsField), std::move(status)});
}
Op GetItem(std::string item) { return Make(Op::GetItem, Op::Item{std::move(item)}); }
Op UseItem() { return Make(Op::UseItem); }
Op ChangeItem(std::string before, std::string after) {
  return Make(Op::ChangeItem, Op::Swap{std::move(before), std::move(after)});
}
Op ChangeSelect(std::string item) { return Make(Op::ChangeSelect, Op::Item{std::move(item)}); }
Op GetItemQuiet(std::string item) { return Make(Op::GetItemQuiet, Op::Item{std::move(item)}); }
Op DeleteItem(std::string item) { return Make(Op::DeleteItem, Op::Item{std::move(item)}); }
Op Enlarge(std::string picture) { return Make(Op::Enlarge, Op::Item{std::move(picture)}); }
Op ShowAction(std::string button) { return Make(Op::ShowAction, Op::Button{std::move(button)}); }
Op HideAction(std::string button) { return Make(Op::HideAction, Op::Button{std::move(button)}); }
Op SetFlag(std::string flag) { return Make(Op::SetFlag, Op::FlagName{std::move(flag)}); }
Op SaveRecord() { return Make(Op::Save); }
Op LogStep(int step) { return Make(Op::LogStep, Op::StepNumber{step}); }
Op First() { return Make(Op::First); }
Op MidStory() { return Make(Op::MidStory); }
Op Then(std::string step) { return Make(Op::Then, Op::Next{std::move(step)}); }
Op IfFlag(std::string flag, std::vector<Op> whenSet, std::vector<Op> whenNot) {
  return Make(Op::IfFlag, Op::Branch{std::move(flag), std::move(whenSet), std::move(whenNot)});
}
Op MoveToView(std::string field, std::string viewpoint, float seconds) {
  return Make(Op::MoveToView, Op::ToView{std::move(field), std::move(viewpoint), seconds});
}
Op RememberView(std::string field) { return Make(Op::RememberView, Op::Memory{std::move(field)}); }
Op BackTo(std::string field) { return Make(Op::BackTo, Op::Memory{std::move(field)}); }
Op Escape() { return Make(Op::Escape); }
Op Call(std::function<void(PuzzleCore&)> fn) { return Make(Op::Call, Op::Fn{std::move(fn)}); }

// Success list for a row that has none of its own; extra goes between the clear sound and the
// scheduling of the first step. The blocker raised here has to be lowered by a later step, which
// CheckPuzzleRow looks for.
std::vector<Op> StandardSuccess(std::vector<Op> extra) {
  std::vector<Op> ops{BlockerUp(), Sound("Clear")};
  for (auto& o : extra) ops.push_back(std::move(o));
  ops.push_back(First());
  // Has to stand before SaveRecord, or the saved record would not yet show the puzzle as solved.
  ops.push_back(SetFlag());
  ops.push_back(SaveRecord());
  ops.push_back(LogStep());
  return ops;
}

}  // namespace puzzle

using namespace puzzle;

// ------------------------------------------------------------------ table

std::map<std::string, const LockRow*>& LockTable() {
  // Built on the first call, so a registrar that is a global in another source file finds a ready
  // map whatever the initialisation order.
  static std::map<std::string, const LockRow*> t;
  return t;
}

namespace {
const FieldDecl* Declared(const PuzzleRow& row, const std::string& name);
}

std::vector<RowEntry>& RowTable() {
  static std::vector<RowEntry> t;
  return t;
}

LockRegistrar::LockRegistrar(const char* name, const LockRow& row, const char* file) {
  if (row.name != name)
    std::fprintf(stderr, "puzzles: lock %s is bound to the row named \"%s\"\n", name, row.name.c_str());
  LockTable()[name] = &row;
  RowTable().push_back({&row, &row, nullptr, nullptr, file});
}

RowRegistrar::RowRegistrar(const PuzzleRow& row, const char* file) { RowTable().push_back({&row, nullptr, nullptr, nullptr, file}); }
RowRegistrar::RowRegistrar(const ItemUseRow& row, const char* file) { RowTable().push_back({&row, nullptr, &row, nullptr, file}); }
RowRegistrar::RowRegistrar(const ItemActionRow& row, const char* file) {
  RowTable().push_back({&row, nullptr, nullptr, &row, file});
}

std::vector<HintStage> HintStagesOf(const PuzzleRow& row) {
  if (!row.hintStages.empty() || row.noHintStage) return row.hintStages;
  if (row.step > 0 && !row.clearFlag.empty()) return {{row.clearFlag, row.step}};
  return {};
}

double RestoreOrderOf(const PuzzleRow& row) { return row.order != 0 ? row.order : double(row.step); }

std::vector<std::string> CheckRowTable() {
  std::vector<std::string> out;
  std::map<int, std::string> stages, steps;
  std::map<std::string, std::string> flags;
  std::set<const PuzzleRow*> seen;
  for (const RowEntry& e : RowTable()) {
    const PuzzleRow* r = e.row;
    if (r->provingGround || !seen.insert(r).second) continue;
    for (const HintStage& h : HintStagesOf(*r)) {
      if (!GameData::HasFlag(h.flag)) out.push_back(r->name + ": hint stage " + std::to_string(h.number) + " names the unknown flag \"" + h.flag + "\"");
      auto [it, fresh] = stages.emplace(h.number, r->name);
      if (!fresh) out.push_back(r->name + ": hint stage " + std::to_string(h.number) + " is " + it->second + "'s already");
    }
    if (r->step > 0) {
      auto [it, fresh] = steps.emplace(r->step, r->name);
      if (!fresh) out.push_back(r->name + ": analytics step " + std::to_string(r->step) + " is " + it->second + "'s already");
    }
    if (!r->clearFlag.empty()) {
      auto [it, fresh] = flags.emplace(r->clearFlag, r->name);
      if (!fresh) out.push_back(r->name + ": clear flag " + r->clearFlag + " is " + it->second + "'s already");
    }
    if (!r->reveal.empty() && !Declared(*r, r->reveal))
      out.push_back(r->name + ": the revealed item \"" + r->reveal + "\" is not a declared field");
  }
  return out;
}

namespace {

// The pointer leads into row.fields and is valid only while that list is not changed.
const FieldDecl* Declared(const PuzzleRow& row, const std::string& name) {
  for (auto& d : row.fields)
    if (d.name == name) return &d;
  return nullptr;
}

// The lock a Judge/Tap/Taps field points at ("" for other references).
std::string LockOfType(const std::string& type) {
  // The suffix must leave something in front of it: "PutBook_Tap" gives "PutBook", but a bare
  // "_Tap" gives "".
  for (const char* suffix : {"_Judge", "_Tap"}) {
    std::string s = suffix;
    if (type.size() > s.size() && type.compare(type.size() - s.size(), s.size(), s) == 0)
      return type.substr(0, type.size() - s.size());
  }
  return "";
}

void CheckOps(const PuzzleRow& row, const std::vector<Op>& ops, const std::string& where,
              std::vector<std::string>& out) {
  auto need = [&](const std::string& field, std::initializer_list<FieldDecl::Kind> kinds, const char* what) {
    const FieldDecl* d = Declared(row, field);
    bool ok = false;
    if (d)
      for (auto k : kinds) ok = ok || d->kind == k;
    if (!ok) out.push_back(row.name + ": " + where + ": \"" + field + "\" is not a declared " + what + " field");
    return ok ? d : nullptr;
  };
  auto named = [&](const std::string& name) {
    if (name.empty()) out.push_back(row.name + ": " + where + ": an operation without its name");
  };
  auto flagOf = [&](const std::string& flag) { return flag.empty() ? row.clearFlag : flag; };
  for (auto& op : ops) {
    switch (op.kind) {
      case Op::On:
      case Op::Off: need(op.As<Op::Switch>().field, {FieldDecl::Object}, "object"); break;
      case Op::MoveTo:
      case Op::Place:
      case Op::TurnTo: need(op.As<Op::Motion>().field, {FieldDecl::Object}, "object"); break;
      case Op::Sound: named(op.As<Op::Clip>().sound); break;
      case Op::View:
      case Op::Glide:
      case Op::Fade: named(op.As<Op::Camera>().viewpoint); break;
      case Op::GetItem:
      case Op::ChangeSelect:
      case Op::GetItemQuiet:
      case Op::DeleteItem:
      case Op::Enlarge: named(op.As<Op::Item>().item); break;
      case Op::ShowAction:
      case Op::HideAction: named(op.As<Op::Button>().button); break;
      case Op::ChangeItem: {
        const auto& swap = op.As<Op::Swap>();
        if (swap.before.empty() || swap.after.empty())
          out.push_back(row.name + ": " + where + ": ChangeItem needs two names");
        break;
      }
      case Op::Rearm: {
        const auto& dial = op.As<Op::Dial>();
        const FieldDecl* j = need(dial.judge, {FieldDecl::Judge}, "judge");
        const FieldDecl* t = need(dial.tap, {FieldDecl::Tap}, "dial tap");
        if (j && t && LockOfType(j->type) != LockOfType(t->type))
          out.push_back(row.name + ": " + where + ": re-arm of " + dial.judge + " through a dial of another lock (" +
                        dial.tap + ")");
        break;
      }
      case Op::ResetLock: {
        const auto& dials = op.As<Op::Dials>();
        need(dials.judge, {FieldDecl::Judge}, "judge");
        need(dials.taps, {FieldDecl::Taps}, "dial list");
        if (!AllDigits(dials.status) || dials.status.empty())
          out.push_back(row.name + ": " + where + ": reset status \"" + dials.status + "\" is not digits");
        break;
      }
      case Op::SetFlag: {
        const std::string flag = flagOf(op.As<Op::FlagName>().flag);
        GameData d;
        if (!Flag(d, flag)) out.push_back(row.name + ": " + where + ": the record has no flag \"" + flag + "\"");
        break;
      }
      case Op::First:
        if (row.steps.empty()) out.push_back(row.name + ": " + where + ": schedules a first step but has none");
        break;
      case Op::Call:
        if (const auto* call = op.If<Op::Fn>(); !call || !call->fn) out.push_back(row.name + ": " + where + ": an empty call");
        break;
      case Op::IfFlag: {
        const auto& branch = op.As<Op::Branch>();
        const std::string flag = flagOf(branch.flag);
        if (!GameData::HasFlag(flag)) out.push_back(row.name + ": " + where + ": the record has no flag \"" + flag + "\"");
        CheckOps(row, branch.whenSet, where, out);
        CheckOps(row, branch.whenNot, where, out);
        break;
      }
      case Op::Then: {
        const std::string& next = op.As<Op::Next>().step;
        if (std::none_of(row.steps.begin(), row.steps.end(), [&](const FollowStep& s) { return s.name == next; }))
          out.push_back(row.name + ": " + where + ": no step \"" + next + "\" to go on with");
        break;
      }
      case Op::MoveToView: {
        const auto& to = op.As<Op::ToView>();
        need(to.field, {FieldDecl::Object}, "object");
        if (to.viewpoint.empty()) out.push_back(row.name + ": " + where + ": a move to a viewpoint without its name");
        break;
      }
      case Op::RememberView:
      case Op::BackTo: need(op.As<Op::Memory>().field, {FieldDecl::Viewpoint}, "viewpoint"); break;
      default:
        break;
    }
  }
}

bool Raises(const std::vector<Op>& ops) {
  for (auto& o : ops)
    if (o.kind == Op::BlockerUp) return true;
  return false;
}
bool Lowers(const std::vector<Op>& ops) {
  for (auto& o : ops)
  {
    if (o.kind == Op::BlockerDown) return true;
    const auto* branch = o.If<Op::Branch>();
    if (branch && Lowers(branch->whenSet) && Lowers(branch->whenNot)) return true;
  }
  return false;
}

// `success`: the row's success sequence, or nullptr for a row whose presses stand in for it.
void CheckPuzzleRow(const PuzzleRow& row, std::vector<std::string>& out, const std::vector<Op>* success) {
  if (row.name.empty()) out.push_back("a row without a name");
  GameData d;
  if (!row.clearFlag.empty() && !Flag(d, row.clearFlag))
    out.push_back(row.name + ": the record has no clear flag \"" + row.clearFlag + "\"");
  if (row.step < 0) out.push_back(row.name + ": negative step number");
  std::set<std::string> names;
  for (auto& f : row.fields) {
    if (f.name.empty() || !names.insert(f.name).second)
      out.push_back(row.name + ": field \"" + f.name + "\" is empty or declared twice");
    if (f.name == "Status") out.push_back(row.name + ": \"Status\" is the judge's own field");
  }
  if (success) CheckOps(row, *success, "success", out);
  CheckOps(row, row.resetLook, "reset look", out);
  CheckOps(row, row.solvedLook, "solved look", out);
  std::set<std::string> steps;
  for (auto& s : row.steps) {
    if (s.name.empty() || !steps.insert(s.name).second)
      out.push_back(row.name + ": step \"" + s.name + "\" is empty or named twice");
    if (s.delay < 0) out.push_back(row.name + ": step " + s.name + " has a negative delay");
    CheckOps(row, s.ops, "step " + s.name, out);
  }
  if (success && Raises(*success)) {
    if (row.steps.empty() ? !Lowers(*success) : !Lowers(row.steps.back().ops))
      out.push_back(row.name + ": the blocker raised at the success is not lowered by the last step");
  }
}

std::vector<Op> SuccessOf(const PuzzleRow& row) {
  return row.success.empty() ? StandardSuccess(row.atSuccess) : row.success;
}

}  // namespace

std::vector<std::string> CheckLockRow(const LockRow& row) {
  std::vector<std::string> out;
  const std::vector<Op> success = SuccessOf(row);
  CheckPuzzleRow(row, out, &success);
  if (row.start.empty() || !AllDigits(row.start)) out.push_back(row.name + ": starting status \"" + row.start + "\" is not digits");
  if (!row.matches) {
    if (!AllDigits(row.answer) || row.answer.size() != row.start.size())
      out.push_back(row.name + ": answer \"" + row.answer + "\" is not digits of the status's length");
  } else if (!row.answer.empty()) {
    out.push_back(row.name + ": both an answer and a matching rule");
  }
  if (!row.resetStatus.empty() && (!AllDigits(row.resetStatus) || row.resetStatus.size() != row.start.size()))
    out.push_back(row.name + ": reset status \"" + row.resetStatus + "\" is not digits of the status's length");
  GameData d;
  for (auto& p : row.prerequisites)
    if (!Flag(d, p)) out.push_back(row.name + ": the record has no prerequisite flag \"" + p + "\"");
  if (row.clearFlag.empty()) out.push_back(row.name + ": no clear flag");
  if (row.sequence && row.feedback == Feedback::Swap) out.push_back(row.name + ": a sequence button has no swap objects");
  if (row.emptyDial >= int(row.start.size())) out.push_back(row.name + ": the empty dial is outside the status");
  if (row.emptyDial >= 0 && !GameData::HasFlag(row.putFlag))
    out.push_back(row.name + ": the empty dial's put flag \"" + row.putFlag + "\" is not in the record");
  if (row.feedbackSeconds < 0) out.push_back(row.name + ": negative feedback time");
  // Links to other locks must name registered ones.
  for (auto& f : row.fields) {
    if (f.kind != FieldDecl::Judge && f.kind != FieldDecl::Tap && f.kind != FieldDecl::Taps) continue;
    std::string lock = LockOfType(f.type);
    if (!LockTable().count(lock)) out.push_back(row.name + ": field " + f.name + " names the unknown lock \"" + lock + "\"");
  }
  return out;
}

std::vector<std::string> CheckItemUseRow(const ItemUseRow& row) {
  std::vector<std::string> out;
  const std::vector<Op> success = SuccessOf(row);
  CheckPuzzleRow(row, out, &success);
  if (row.item.empty()) out.push_back(row.name + ": no item to use");
  GameData d;
  for (auto& p : row.prerequisites)
    if (!Flag(d, p)) out.push_back(row.name + ": the record has no prerequisite flag \"" + p + "\"");
  if (row.guardOwnFlag && row.clearFlag.empty()) out.push_back(row.name + ": guards on a clear flag it does not name");
  return out;
}

std::vector<std::string> CheckItemActionRow(const ItemActionRow& row) {
  std::vector<std::string> out;
  CheckPuzzleRow(row, out, nullptr);
  if (row.presses.empty()) out.push_back(row.name + ": no button press");
  for (const auto& p : row.presses) {
    if (p.button.empty()) out.push_back(row.name + ": a press without its button");
    CheckOps(row, p.ops, "press " + p.button, out);
    if (Raises(p.ops) && !Lowers(p.ops) && (row.steps.empty() || !Lowers(row.steps.back().ops)))
      out.push_back(row.name + ": the blocker raised by " + p.button + " is not lowered by the last step");
  }
  return out;
}

// ------------------------------------------------------------------ PuzzleCore

namespace {
// A marker's world angles: the scene's own numbers when nothing above it is turned (so that a
// full-way turn goes the way the scene wrote it), else its world rotation's.
lr::vec3 MarkEuler(const lr::GameObject* m) {
  for (const lr::GameObject* p = m->parent; p; p = p->parent)
    if (p->localRotation() != lr::quat(1, 0, 0, 0)) return m->WorldEuler();
  return m->localEuler();
}
}  // namespace

PuzzleCore::PuzzleCore(lr::Behaviour* self, const PuzzleRow& row) : self_(self), row_(&row), slots_(row.fields.size()) {
  const auto& steps = row.steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    self_->Step(steps[i].name, [this, i] {
      const auto& st = row_->steps;
      RunStep(st[i].ops);
      if (!st[i].endsChain && i + 1 < st.size()) self_->Invoke(st[i + 1].name, st[i + 1].delay);
    });
  }
}

// Asking for Ref also accepts Judge and Tap fields, which keep their object in the same ref
// member. The first field of the name decides, and one of the wrong kind gives null.
const PuzzleCore::Slot* PuzzleCore::Find(const std::string& field, FieldDecl::Kind kind) const {
  for (size_t i = 0; i < row_->fields.size(); ++i) {
    const auto& d = row_->fields[i];
    if (d.name != field) continue;
    bool ok = d.kind == kind || (kind == FieldDecl::Ref && (d.kind == FieldDecl::Judge || d.kind == FieldDecl::Tap));
    return ok ? &slots_[i] : nullptr;
  }
  return nullptr;
}

lr::GameObject* PuzzleCore::Object(const std::string& field) const {
  const Slot* s = Find(field, FieldDecl::Object);
  return s ? s->object : nullptr;
}

// The shared empty list gives the returned reference something to refer to when the field is not
// found.
const std::vector<lr::GameObject*>& PuzzleCore::Objects(const std::string& field) const {
  static const std::vector<lr::GameObject*> none;
  const Slot* s = Find(field, FieldDecl::Objects);
  return s ? s->objects : none;
}

// Null when the field is missing, unset or holds another class. The cast makes the decision,
// because Find does not separate judges from taps here.
LockJudge* PuzzleCore::JudgeField(const std::string& field) const {
  const Slot* s = Find(field, FieldDecl::Ref);
  return s ? dynamic_cast<LockJudge*>(s->ref) : nullptr;
}

DialTapCore* PuzzleCore::TapField(const std::string& field) const {
  const Slot* s = Find(field, FieldDecl::Ref);
  return s ? dynamic_cast<DialTapCore*>(s->ref) : nullptr;
}

// Entries that are null or of another class are left out, so the result can be shorter than the
// field's list and positions may not line up.
std::vector<DialTapCore*> PuzzleCore::TapsField(const std::string& field) const {
  std::vector<DialTapCore*> out;
  if (const Slot* s = Find(field, FieldDecl::Taps))
    for (auto* b : s->refs)
      if (auto* t = dynamic_cast<DialTapCore*>(b)) out.push_back(t);
  return out;
}

lr::Behaviour* PuzzleCore::RefField(const std::string& field) const {
  const Slot* s = Find(field, FieldDecl::Ref);
  return s ? s->ref : nullptr;
}

std::string* PuzzleCore::ViewpointOf(const std::string& field) {
  for (size_t i = 0; i < row_->fields.size(); ++i)
    if (row_->fields[i].name == field) return row_->fields[i].kind == FieldDecl::Viewpoint ? &slots_[i].viewpoint : nullptr;
  return nullptr;
}

void PuzzleCore::VisitDeclared(lr::FieldVisitor& f) {
  for (size_t i = 0; i < row_->fields.size(); ++i) {
    const auto& d = row_->fields[i];
    Slot& s = slots_[i];
    switch (d.kind) {
      case FieldDecl::Object: f.Field(d.name.c_str(), s.object); break;
      case FieldDecl::Objects: f.Field(d.name.c_str(), s.objects); break;
      case FieldDecl::Judge:
      case FieldDecl::Tap:
      case FieldDecl::Ref: f.FieldBehaviour(d.name.c_str(), s.ref, d.type.c_str()); break;
      case FieldDecl::Taps: f.FieldBehaviours(d.name.c_str(), s.refs, d.type.c_str()); break;
      case FieldDecl::Viewpoint: f.Field(d.name.c_str(), s.viewpoint); break;
    }
  }
}

lr::GameObject* puzzle::Beside(const lr::GameObject* g, const std::string& name) {
  if (!g || !g->parent) return nullptr;
  for (lr::GameObject* c : g->parent->children)
    if (c != g && c->name == name) return c;
  return nullptr;
}

lr::GameObject* PuzzleCore::MarkBeside(const std::string& field, const std::string& mark) const {
  return puzzle::Beside(Object(field), mark);
}

std::vector<std::pair<std::string, std::string>> PuzzleCore::SceneProblems() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i < row_->fields.size(); ++i) {
    const auto& d = row_->fields[i];
    const Slot& s = slots_[i];
    bool missing = false;
    switch (d.kind) {
      case FieldDecl::Object: missing = !s.object; break;
      case FieldDecl::Objects:
        missing = s.objects.empty();
        for (auto* o : s.objects) missing = missing || !o;
        break;
      case FieldDecl::Judge:
      case FieldDecl::Tap:
      case FieldDecl::Ref: missing = !s.ref; break;
      case FieldDecl::Taps:
        missing = s.refs.empty();
        for (auto* o : s.refs) missing = missing || !o;
        break;
      case FieldDecl::Viewpoint: break;  // "" until remembered
    }
    if (missing) out.push_back({d.name, "not set; the steps that use it do nothing"});
  }
  std::set<std::pair<std::string, std::string>> seen;
  auto marks = [&](const std::vector<Op>& ops) {
    for (const Op& op : ops) {
      const auto* m = op.If<Op::Motion>();
      if (!m || m->mark.empty() || !seen.insert({m->field, m->mark}).second) continue;
      const lr::GameObject* g = Object(m->field);
      if (g && !MarkBeside(m->field, m->mark))
        out.push_back({m->field, "no marker '" + m->mark + "' beside '" + g->Path() + "'"});
    }
  };
  marks(row_->success);
  marks(row_->atSuccess);
  marks(row_->resetLook);
  marks(row_->solvedLook);
  for (const auto& st : row_->steps) marks(st.ops);
  return out;
}

void PuzzleCore::ReportMissing() const {
  for (const auto& [field, msg] : SceneProblems()) Warn(self_, "field '" + field + "': " + msg);
}

void PuzzleCore::ResetLook() {
  auto show = [&](const std::string& field, bool on) {
    if (Declared(*row_, field))
      if (lr::GameObject* g = Object(field)) g->SetActive(on);
  };
  show("Before", true);
  show("After", false);
  if (!row_->reveal.empty()) show(row_->reveal, false);
  for (size_t i = 0; i < row_->fields.size(); ++i)
    if (row_->fields[i].kind == FieldDecl::Viewpoint) slots_[i].viewpoint.clear();
  Run(row_->resetLook);
}

void PuzzleCore::ContinueLook(const GameData& g) {
  auto show = [&](const std::string& field, bool on) {
    if (Declared(*row_, field))
      if (lr::GameObject* o = Object(field)) o->SetActive(on);
  };
  GameData copy = g;
  const bool* solved = row_->clearFlag.empty() ? nullptr : copy.FlagByName(row_->clearFlag);
  if ((solved && *solved) || g.isOmake) {
    show("Before", false);
    show("After", true);
    if (!row_->reveal.empty()) show(row_->reveal, true);
    Run(row_->solvedLook);
  }
  if (!row_->reveal.empty()) {
    const bool* got = copy.FlagByName("isGet" + row_->reveal);
    if ((got && *got) || g.isOmake) show(row_->reveal, false);
  }
}

void PuzzleCore::Run(const std::vector<Op>& ops) {
  for (const auto& op : ops) Run(op);
}

namespace {
// The item manager's call for each operation on one named item.
using ItemCall = void (ItemManager::*)(const std::string&);
ItemCall ItemCallOf(Op::Kind k) {
  static const std::map<Op::Kind, ItemCall> calls = {{Op::GetItem, &ItemManager::GetItem},
                                                     {Op::GetItemQuiet, &ItemManager::GetItemNoSE},
                                                     {Op::ChangeSelect, &ItemManager::ChangeSelect},
                                                     {Op::DeleteItem, &ItemManager::DeleteItem},
                                                     {Op::Enlarge, &ItemManager::ChangeBigImage}};
  auto it = calls.find(k);
  return it == calls.end() ? nullptr : it->second;
}
}  // namespace

void PuzzleCore::Run(const Op& op) {
  ItemManager* items = ItemManager::Instance;
  CameraManager* camera = CameraManager::Instance;
  switch (op.kind) {
    case Op::Sound: PlaySE(op.As<Op::Clip>().sound); break;
    case Op::View:
      if (camera) camera->ChangeCameraPosition(op.As<Op::Camera>().viewpoint);
      break;
    case Op::Glide:
      if (camera) camera->MoveCamera(op.As<Op::Camera>().viewpoint);
      break;
    case Op::Fade:
      if (FadeManager::Instance) FadeManager::Instance->FadeChangePositon({op.As<Op::Camera>().viewpoint});
      break;
    case Op::On:
    case Op::Off:
      if (auto* g = Object(op.As<Op::Switch>().field)) g->SetActive(op.kind == Op::On);
      break;
    case Op::MoveTo:
    case Op::Place:
    case Op::TurnTo: {
      const auto& m = op.As<Op::Motion>();
      lr::GameObject* g = Object(m.field);
      if (!g) break;
      const lr::GameObject* mark = m.mark.empty() ? nullptr : MarkBeside(m.field, m.mark);
      if (!m.mark.empty() && !mark) break;  // reported at start
      if (op.kind == Op::TurnTo) {
        const lr::vec3 to = mark ? MarkEuler(mark) : m.to;
        if (m.seconds > 0) lr::E().tweens.RotateTo(g, to, m.seconds, m.mode);
        else g->SetWorldEuler(to);
      } else {
        const lr::vec3 to = mark ? mark->WorldPosition() : m.to;
        if (op.kind == Op::MoveTo && m.seconds > 0) lr::E().tweens.MoveTo(g, to, m.seconds);
        else g->SetWorldPosition(to);
      }
      break;
    }
    case Op::MoveToView: {
      const auto& to = op.As<Op::ToView>();
      if (auto* g = Object(to.field); g && camera) {
        const auto& rows = camera->CameraPositionInfoes;
        if (auto it = rows.find(to.viewpoint); it != rows.end()) lr::E().tweens.MoveTo(g, it->second.Position, to.seconds);
      }
      break;
    }
    case Op::RememberView:
      if (std::string* v = ViewpointOf(op.As<Op::Memory>().field); v && camera) *v = camera->CurrentPositionName;
      break;
    case Op::BackTo:
      if (std::string* v = ViewpointOf(op.As<Op::Memory>().field); v && camera && !v->empty())
        camera->ChangeCameraPosition(*v);
      break;
    case Op::BlockerUp: ShowBlocker(true); break;
    case Op::BlockerDown: HideBlocker(); break;
    case Op::Rearm: {
      const auto& dial = op.As<Op::Dial>();
      if (LockJudge* j = JudgeField(dial.judge)) j->Rearm(TapField(dial.tap));
      break;
    }
    case Op::ResetLock: {
      const auto& dials = op.As<Op::Dials>();
      if (LockJudge* j = JudgeField(dials.judge)) j->ResetTo(dials.status, TapsField(dials.taps));
      break;
    }
    case Op::GetItem:
    case Op::GetItemQuiet:
    case Op::ChangeSelect:
    case Op::DeleteItem:
    case Op::Enlarge:
      if (items) (items->*ItemCallOf(op.kind))(op.As<Op::Item>().item);
      break;
    case Op::UseItem:
      if (items) items->UseItem();
      break;
    case Op::ChangeItem:
      if (items) items->ChangeItem(op.As<Op::Swap>().before, op.As<Op::Swap>().after);
      break;
    case Op::ShowAction:
    case Op::HideAction:
      if (items) items->ShowAction(op.As<Op::Button>().button, op.kind == Op::ShowAction);
      break;
    case Op::SetFlag: {
      const std::string& named = op.As<Op::FlagName>().flag;
      const std::string& flag = named.empty() ? row_->clearFlag : named;
      if (bool* f = Flag(SaveLoadSystem::Instance().gameData, flag)) *f = true;
      else ReportOnce(row_->name + ": the record has no flag \"" + flag + "\"; nothing recorded");
      break;
    }
    case Op::Save: SaveLoadSystem::Instance().Save(); break;
    case Op::LogStep: {
      const int step = op.As<Op::StepNumber>().step;
      SendStep(step ? step : row_->step);
      break;
    }
    case Op::First:
      if (!row_->steps.empty()) self_->Invoke(row_->steps.front().name, row_->steps.front().delay);
      break;
    case Op::MidStory:
      if (GameHooks().midStory) GameHooks().midStory();
      else ReportOnce(row_->name + ": no story pages in this scene; the page is skipped");
      break;
    case Op::Escape:
      if (GameHooks().escape) GameHooks().escape();
      else ReportOnce(row_->name + ": no ending in this scene; the escape is skipped");
      break;
    case Op::IfFlag: {
      const auto& branch = op.As<Op::Branch>();
      Run(FlagOn(branch.flag.empty() ? row_->clearFlag : branch.flag) ? branch.whenSet : branch.whenNot);
      break;
    }
    case Op::Then:
      for (const FollowStep& st : row_->steps)
        if (st.name == op.As<Op::Next>().step) self_->Invoke(st.name, st.delay);
      break;
    case Op::Call:
      if (const auto* call = op.If<Op::Fn>(); call && call->fn) call->fn(*this);
      break;
  }
}

// An empty success list selects the standard one with atSuccess inserted. A row with its own list
// has to bring its own flag, save and step operations, and its atSuccess is not used.
void PuzzleCore::Success() {
  if (row_->success.empty()) Run(StandardSuccess(row_->atSuccess));
  else Run(row_->success);
}

// ------------------------------------------------------------------ LockJudge

LockJudge::LockJudge(const LockRow& row) : PuzzleCore(this, row), Status(row.start), lock_(&row) {
  Step("NoPowerOff", [this] {
    if (lr::GameObject* g = Object("NoPower")) g->SetActive(false);
  });
}

void LockJudge::SignNoPower(const std::string& status) {
  if (!lock_->signsNoPower || !Matches(status)) return;
  lr::GameObject* g = Object("NoPower");
  if (!g) return;
  g->SetActive(true);
  Invoke("NoPowerOff", puzzle::kNoPowerSeconds);
}

// Scene fields (defaults): Status (the row's start), then the row's declared fields in
// their order (objects, lists, judges and dials of other locks; none until set). Its dials
// (DialTap<>) carry EnableCameraPositionName (""), Idx (0), Btns (the state objects, one per
// digit), Def/Act (swap and light feedback only) and JudgeClass (the judge, none).
void LockJudge::Fields(lr::FieldVisitor& f) {
  f.Field("Status", Status);
  VisitDeclared(f);
}

void LockJudge::Awake() {
  ReportMissing();
  if (!AllDigits(Status) || Status.size() != lock_->start.size())
    Warn(this, "status \"" + Status + "\" is not " + std::to_string(lock_->start.size()) + " digits");
}

// A lock without prerequisites passes.
bool LockJudge::PrerequisitesMet() const {
  for (auto& p : lock_->prerequisites)
    if (!FlagOn(p)) return false;
  return true;
}

bool LockJudge::Matches(const std::string& status) const {
  return lock_->matches ? lock_->matches(status) : status == lock_->answer;
}

void LockJudge::Judge() {
  if (!PrerequisitesMet()) return SignNoPower(Status);
  if (!Matches(Status)) return;
  Success();
}

void LockJudge::Judge(int Idx) {
  if (!lock_->sequence) return Judge();
  if (!PrerequisitesMet()) {
    // Not recorded: only the sign hears these presses.
    if (Idx >= 0 && Idx <= 9) SignNoPower(unarmed_ = ShiftIn(unarmed_.empty() ? lock_->start : unarmed_, Idx));
    return;
  }
  if (Idx < 0 || Idx > 9) {
    Warn(this, "a press of value " + std::to_string(Idx) + " does not fit one digit; ignored");
    return;
  }
  Status = ShiftIn(Status, Idx);
  if (Matches(Status)) Success();
}

void LockJudge::Rearm(DialTapCore* tap) {
  if (!tap) return;
  // A solved lock keeps its solved look: re-arming it would only scramble its dials.
  if (FlagOn(lock_->clearFlag)) return;
  if (!Matches(Status)) return;
  if (DigitAt(Status, tap->Idx) < 0) return;
  SetDial(*tap, RearmDigit(DigitAt(Status, tap->Idx)));
}

int LockJudge::Advance(int idx, int states) {
  const int d = DigitAt(Status, idx);
  if (d < 0) {
    Warn(this, "position " + std::to_string(idx) + " of the status \"" + Status + "\" is not a digit");
    return -1;
  }
  const int n = d + 1 >= states ? 0 : d + 1;
  Status = WithDigit(Status, idx, n);
  return n;
}

void LockJudge::SetDial(DialTapCore& tap, int digit) {
  const int d = DigitAt(Status, tap.Idx);
  if (d < 0 || digit < 0 || digit > 9) return;
  tap.SetState(d, false);
  tap.SetState(digit, true);
  Status = WithDigit(Status, tap.Idx, digit);
  tap.Turned(digit);
}

// Sets status and looks together without judging, so even a reset to a matching status does not
// run the success. Each tap picks its digit by its own Idx, not by its place in the list.
void LockJudge::ResetTo(const std::string& status, const std::vector<DialTapCore*>& taps) {
  Status = status;
  for (auto* t : taps)
    if (t) t->ShowDigit(DigitAt(status, t->Idx));
}

const std::string& LockJudge::ResetStatus() const {
  return lock_->resetStatus.empty() ? lock_->start : lock_->resetStatus;
}

void LockJudge::AddTap(DialTapCore* t) {
  if (t && std::find(taps_.begin(), taps_.end(), t) == taps_.end()) taps_.push_back(t);
}

void LockJudge::ResetLook() {
  Status = ResetStatus();
  unarmed_.clear();
  if (!lock_->sequence)
    for (DialTapCore* t : taps_) {
      t->ResetParts();
      t->ShowDigit(t->Idx == lock_->emptyDial ? -1 : DigitAt(Status, t->Idx));
    }
  PuzzleCore::ResetLook();
}

void LockJudge::ContinueLook(const GameData& g) {
  PuzzleCore::ContinueLook(g);
  if (lock_->sequence) return;
  GameData copy = g;
  const bool* solved = copy.FlagByName(lock_->clearFlag);
  if ((solved && *solved) || g.isOmake) {
    // A lock solved by a rule rather than one answer keeps the dials as the reset left them.
    if (!lock_->answer.empty())
      for (DialTapCore* t : taps_) t->ShowDigit(DigitAt(lock_->answer, t->Idx));
    return;
  }
  const bool* put = lock_->putFlag.empty() ? nullptr : copy.FlagByName(lock_->putFlag);
  if (put && *put)
    for (DialTapCore* t : taps_)
      if (t->Idx == lock_->emptyDial) t->SetState(DigitAt(lock_->start, t->Idx), true);
}

// ------------------------------------------------------------------ DialTapCore

void DialTapCore::SetState(int k, bool on) {
  // A state without an object is ignored, so callers may pass -1 or a digit beyond the list.
  if (k >= 0 && size_t(k) < Btns.size() && Btns[size_t(k)]) Btns[size_t(k)]->SetActive(on);
}

// Clears all states first, so it does not need to know which one was showing. A digit of -1 leaves
// the dial with none.
void DialTapCore::ShowDigit(int digit) {
  for (auto* b : Btns)
    if (b) b->SetActive(false);
  SetState(digit, true);
}

void DialTapCore::VisitDial(lr::FieldVisitor& f) {
  f.Field("Idx", Idx);
  f.Field("Btns", Btns);
  // Def and Act are visited only for the feedback kinds that use them.
  if (row_->feedback == Feedback::Swap) f.Field("Def", Def);
  if (row_->feedback == Feedback::Swap || row_->feedback == Feedback::Light) f.Field("Act", Act);
  ExtraDialFields(f);
  // The visitor works with a plain Behaviour pointer, so the judge goes through a local one and is
  // cast back; another class ends up as null. The type name comes from RegisterDialSteps, which
  // must have run first.
  lr::Behaviour* j = JudgeClass;
  f.FieldBehaviour("JudgeClass", j, judgeType_.c_str());
  JudgeClass = dynamic_cast<LockJudge*>(j);
}

void DialTapCore::RegisterDialSteps(lr::Behaviour* self) {
  self_ = self;
  judgeType_ = row_->name + "_Judge";
  self->Step("AfterPush", [this] { AfterPress(); });
}

void DialTapCore::AfterPress() {
  {
    switch (row_->feedback) {
      case Feedback::Push: Push(0.005f), Darken(false); break;
      case Feedback::DeepPush: Push(0.01f), Darken(false); break;
      case Feedback::Light:
        if (Act) Act->SetActive(false);
        break;
      case Feedback::Swap:
        if (Act) Act->SetActive(false);
        if (Def) Def->SetActive(true);
        break;
      case Feedback::Flash:
        SetState(1, false);
        SetState(0, true);
        break;
      case Feedback::None: break;
    }
  }
}

void DialTapCore::CheckDial(lr::Behaviour* self) {
  if (JudgeClass) JudgeClass->AddTap(this);
  if (!JudgeClass) Warn(self, "field 'JudgeClass' is not set; taps do nothing");
  if (Btns.empty() && row_->feedback == Feedback::Flash) Warn(self, "flash feedback needs two objects in 'Btns'");
  for (auto* b : Btns)
    if (!b) Warn(self, "field 'Btns' has an unset entry");
  if (!row_->sequence) {
    if (Btns.empty()) Warn(self, "field 'Btns' is empty; the dial shows nothing");
    if (Btns.size() > 10) Warn(self, "more than ten states do not fit one digit; states above 9 are never shown");
    if (Idx < 0 || size_t(Idx) >= row_->start.size())
      Warn(self, "Idx " + std::to_string(Idx) + " is outside the status \"" + row_->start + "\"");
    // Every digit the lock can be set to must name a state object.
    for (const std::string* s : {&row_->start, &row_->answer, &row_->resetStatus}) {
      int d = DigitAt(*s, Idx);
      if (d >= 0 && size_t(d) >= Btns.size())
        Warn(self, "digit " + std::to_string(d) + " of \"" + *s + "\" has no state object");
    }
  } else if (row_->feedback == Feedback::Flash && Btns.size() < 2) {
    Warn(self, "flash feedback needs two objects in 'Btns'");
  }
  if (row_->feedback == Feedback::Light && !Act) Warn(self, "light feedback needs 'Act'");
  if (row_->feedback == Feedback::Swap && (!Act || !Def)) Warn(self, "swap feedback needs 'Def' and 'Act'");
}

// The isOmake record makes the dial dead outright. A solved lock stops its dials only if the row
// asks for that, and otherwise they can still be turned.
bool DialTapCore::Inert() const {
  if (IsOmake()) return true;
  return row_->tapGuardsOwnFlag && FlagOn(row_->clearFlag);
}

float DialTapCore::ReturnSeconds() const {
  const float usual = row_->feedbackSeconds > 0 ? row_->feedbackSeconds : row_->feedback == Feedback::Flash ? 0.2f : 0.1f;
  return std::max(usual, puzzle::kPressSeconds);
}

// Moves along the object's own z axis, whichever way it is turned. The shift starts from the
// current position and no rest position is kept, so a press of -0.005 needs its return of +0.005.
void DialTapCore::Push(float dz) {
  if (!self_ || !self_->gameObject) return;
  lr::GameObject* g = self_->gameObject;
  g->SetWorldPosition(g->WorldPosition() + g->WorldRotation() * lr::vec3(0, 0, dz));
}

void puzzle::PressedLook::Release() {
  for (auto& [r, c] : lit_) r->material.color = c;
  lit_.clear();
}

void puzzle::PressedLook::Press(lr::GameObject* key) {
  Release();
  if (!key) return;
  std::function<void(lr::GameObject*)> walk = [&](lr::GameObject* g) {
    if (g->renderer) {
      lit_.push_back({g->renderer.get(), g->renderer->material.color});
      // Light keys go dark; dark ones (a key cap on a black bezel) light up instead.
      lr::vec4& c = g->renderer->material.color;
      lr::vec3 rgb(c);
      float luma = 0.3f * rgb.r + 0.59f * rgb.g + 0.11f * rgb.b;
      c = lr::vec4(luma > 0.3f ? rgb * 0.55f : rgb + (lr::vec3(1.0f) - rgb) * 0.35f, c.a);
    }
    for (auto* k : g->children) walk(k);
  };
  walk(key);
}

void DialTapCore::Darken(bool on) {
  if (on && self_) look_.Press(self_->gameObject);
  else look_.Release();
}

void DialTapCore::PressFeedback() {
  switch (row_->feedback) {
    case Feedback::None: return;
    case Feedback::Push: Push(-0.005f), Darken(true); break;
    case Feedback::DeepPush: Push(-0.01f), Darken(true); break;
    case Feedback::Light:
      if (Act) Act->SetActive(true);
      break;
    case Feedback::Swap:
      if (Def) Def->SetActive(false);
      if (Act) Act->SetActive(true);
      break;
    case Feedback::Flash:
      SetState(0, false);
      SetState(1, true);
      break;
  }
  if (self_) self_->Invoke("AfterPush", ReturnSeconds());
}

void DialTapCore::Tapped() {
  if (Inert()) return;
  PlaySE(row_->tapSound);
  if (!JudgeClass) return;
  if (!row_->sequence) {
    const int d = DigitAt(JudgeClass->Status, Idx);
    const int n = JudgeClass->Advance(Idx, int(std::min<size_t>(Btns.size(), 10)));
    if (n < 0) return;
    SetState(d, false);
    SetState(n, true);
  }
  PressFeedback();
  if (row_->sequence) JudgeClass->Judge(Idx);
  else JudgeClass->Judge();
}

// ------------------------------------------------------------------ ItemUseCore

void ItemUseCore::Tapped() {
  // The guards come before the item is touched, so a tap they refuse costs the player nothing.
  if (use_->guardOmake && IsOmake()) return;
  if (use_->guardOwnFlag && FlagOn(use_->clearFlag)) return;
  for (auto& p : use_->prerequisites)
    if (!FlagOn(p)) return;
  // Stands last because it spends the item; once it returns true, the success must follow.
  if (!UseIfSelected(use_->item)) return;
  Success();
}

// ------------------------------------------------------------------ item actions

namespace {

class ItemActionCore : public ItemManager::ViewAction, public PuzzleCore {
 public:
  ItemActionCore(ItemManager& m, const ItemActionRow& row) : PuzzleCore(&m, row), m_(m), row_(row) {}
  bool Pressed(const std::string& button) override {
    bool mine = false;
    for (const auto& p : row_.presses) {
      if (p.button != button) continue;
      mine = true;
      if (!p.selected.empty() && !SelectedIs(p.selected)) continue;
      RunStep(p.ops);
      return true;
    }
    return mine;
  }
  void RunStep(const std::vector<Op>& ops) override {
    ItemManager::Batch one(m_);
    Run(ops);
  }

 private:
  ItemManager& m_;
  const ItemActionRow& row_;
};

}  // namespace

ItemActionRegistrar::ItemActionRegistrar(const ItemActionRow& row) {
  ItemManager::ActionMakers().push_back(
      [&row](ItemManager& m) -> std::unique_ptr<ItemManager::ViewAction> { return std::make_unique<ItemActionCore>(m, row); });
}
