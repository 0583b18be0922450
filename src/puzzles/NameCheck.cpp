#include "puzzles/NameCheck.h"

#include <cstdio>
#include <map>
#include <set>

#include "game/hooks.h"
#include "navigation/CameraPositionInfo.h"
#include "platform/engine.h"
#include "platform/scene_loader.h"
#include "puzzles/Door_Tap.h"
#include "puzzles/PuzzleMechanics.h"

namespace names {

namespace {

using Json = nlohmann::ordered_json;

const std::map<std::string, CameraPositionInfo>& Table() {
  static const auto table = BuildCameraPositionInfoes();
  return table;
}

// "Any" and "-m" (glide there) are the viewpoint names' own syntax.
bool ViewOk(const Known& k, const std::string& raw, bool anyAllowed) {
  if (raw == "Any") return anyAllowed;
  std::string name = raw;
  for (auto p = name.find("-m"); p != std::string::npos; p = name.find("-m")) name.erase(p, 2);
  return k.Viewpoint(name);
}

std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(';', start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

class AssetsKnown : public Known {
 public:
  explicit AssetsKnown(lr::Resources& r) : r_(r) {}
  bool Sound(const std::string& name) const override {
    // One on its way (a page streaming its data) is known too.
    return !name.empty() && (!r_.Resolve("03_SE/" + name, {".ogg", ".wav"}).empty() || r_.NotArrived("03_SE/" + name));
  }
  bool Item(const std::string& name) const override {
    if (name.empty()) return false;
    // A "_lang" item has one picture per interface language.
    const std::string tag = "_lang";
    auto p = name.find(tag);
    if (p == std::string::npos) return Picture("01_Item/" + name);
    for (const char* suffix : {"_ja", "_en", "_ch", "_ko"}) {
      std::string n = name;
      n.replace(p, tag.size(), suffix);
      if (!Picture("01_Item/" + n)) return false;
    }
    return true;
  }
  bool Picture(const std::string& path) const override {
    std::vector<std::string> exts{".png"};
    if (path.size() > 4 && path.find('.', path.rfind('/') + 1) != std::string::npos) exts.insert(exts.begin(), "");
    return !path.empty() && (!r_.Resolve(path, exts).empty() || r_.NotArrived(path));
  }

 private:
  lr::Resources& r_;
};

// ------------------------------------------------------------------ scene

struct SceneChecker {
  const Known& k;
  std::vector<std::string>& out;

  void Problem(const lr::GameObject* g, const std::string& field, const std::string& msg) {
    const std::string file = g->source.empty() ? std::string("(made in code)") : g->source;
    out.push_back(file + ": object '" + g->Path() + "': field '" + field + "': " + msg);
  }

  void Views(const lr::GameObject* g, const std::string& field, const std::string& value, bool list) {
    for (const std::string& v : list ? SplitList(value) : std::vector<std::string>{value})
      if (!ViewOk(k, v, true)) Problem(g, field, "unknown viewpoint \"" + v + "\"");
  }

  void Object(const lr::GameObject* g) {
    if (g->renderer && !g->renderer->material.texture.empty() && !k.Picture(g->renderer->material.texture))
      Problem(g, "texture", "no picture \"" + g->renderer->material.texture + "\"");
    for (const auto& b : g->behaviours) Behaviour(g, b.get());
    for (const lr::GameObject* c : g->children) Object(c);
  }

  void Behaviour(const lr::GameObject* g, lr::Behaviour* b) {
    const std::string type = b->TypeName();
    for (const std::string& s : b->DuplicateSteps())
      Problem(g, type + ".step", "step \"" + s + "\" registered twice");
    // A puzzle's declared fields left unset, and the markers its moves go to.
    if (auto* pc = dynamic_cast<const PuzzleCore*>(b))
      for (const auto& [field, msg] : pc->SceneProblems()) Problem(g, field, msg);
    if (auto* door = dynamic_cast<const Door_Tap*>(b))
      for (const auto& [field, msg] : door->SceneProblems()) Problem(g, field, msg);
    const Json fields = lr::DumpFields(b);
    auto str = [&](const char* name) -> const Json* {
      auto it = fields.find(name);
      return it != fields.end() && it->is_string() ? &*it : nullptr;
    };
    // Field names that carry a name of a kind, whatever the behaviour type.
    if (auto* v = str("EnableCameraPositionName")) Views(g, "EnableCameraPositionName", v->get<std::string>(), true);
    if (auto* v = str("MovePositionName")) Views(g, "MovePositionName", v->get<std::string>(), false);
    if (auto* v = str("StartPosition")) Views(g, "StartPosition", v->get<std::string>(), false);
    if (auto* v = str("item_Name"))
      if (!k.Item(v->get<std::string>())) Problem(g, "item_Name", "unknown item \"" + v->get<std::string>() + "\"");
    // A picture that follows the interface language: its family's picture of each language.
    if (type == "LangPicture" && g->renderer && !g->renderer->material.texture.empty()) {
      const bool full = fields.value("Full", false);
      std::string base = g->renderer->material.texture;
      for (const char* suf : {"_ja", "_ch", "_ko", "_en", "_other"})
        if (base.size() > std::string(suf).size() && base.ends_with(suf)) {
          base.resize(base.size() - std::string(suf).size());
          break;
        }
      for (const char* suf : {"_ja", "_ch", "_ko", full ? "_en" : "_other"})
        if (!k.Picture(base + suf)) Problem(g, "texture", "no picture \"" + base + suf + "\" of the language's family");
    }
    if (type == "Image")
      if (auto* v = str("sprite")) {
        const std::string p = v->get<std::string>();
        if (!p.empty() && !k.Picture(p)) Problem(g, "sprite", "no picture \"" + p + "\"");
      }
  }
};

// ------------------------------------------------------------------ rows

struct RowChecker {
  const Known& k;
  std::vector<std::string>& out;
  const RowEntry& e;

  void Problem(const std::string& where, const std::string& msg) {
    out.push_back(e.file + ": row '" + e.row->name + "': " + where + ": " + msg);
  }

  void View(const std::string& v, const std::string& where) {
    if (!ViewOk(k, v, false)) Problem(where, "unknown viewpoint \"" + v + "\"");
  }
  void Item(const std::string& item, const std::string& where) {
    if (!k.Item(item)) Problem(where, "unknown item \"" + item + "\"");
  }

  void Ops(const std::vector<puzzle::Op>& ops, const std::string& where) {
    using puzzle::Op;
    for (const Op& op : ops) {
      switch (op.kind) {
        case Op::Sound:
          if (!k.Sound(op.As<Op::Clip>().sound)) Problem(where, "unknown sound \"" + op.As<Op::Clip>().sound + "\"");
          break;
        case Op::View:
        case Op::Glide:
        case Op::Fade:
          View(op.As<Op::Camera>().viewpoint, where);
          break;
        case Op::IfFlag:
          Ops(op.As<Op::Branch>().whenSet, where);
          Ops(op.As<Op::Branch>().whenNot, where);
          break;
        case Op::MoveToView:
          View(op.As<Op::ToView>().viewpoint, where);
          break;
        case Op::GetItem:
        case Op::ChangeSelect:
        case Op::GetItemQuiet:
        case Op::DeleteItem:
        case Op::Enlarge:
          Item(op.As<Op::Item>().item, where);
          break;
        case Op::ChangeItem:
          Item(op.As<Op::Swap>().before, where);
          Item(op.As<Op::Swap>().after, where);
          break;
        default:
          break;
      }
    }
  }

  void Run() {
    const PuzzleRow& r = *e.row;
    // The row on its own: flags, statuses, declared fields, links, the blocker.
    std::vector<std::string> own = e.lock     ? CheckLockRow(*e.lock)
                                   : e.use    ? CheckItemUseRow(*e.use)
                                   : e.action ? CheckItemActionRow(*e.action)
                                              : std::vector<std::string>{};
    for (const std::string& p : own) out.push_back(e.file + ": row '" + r.name + "': " + p);
    if (e.action)
      for (const auto& p : e.action->presses) {
        Ops(p.ops, "press " + p.button);
        if (!p.selected.empty() && !k.Item(p.selected)) Problem("press " + p.button, "unknown item \"" + p.selected + "\"");
      }
    else
      Ops(r.success.empty() ? puzzle::StandardSuccess(r.atSuccess) : r.success, "success");
    Ops(r.resetLook, "reset look");
    Ops(r.solvedLook, "solved look");
    for (const auto& s : r.steps) Ops(s.ops, "step '" + s.name + "'");
    if (e.lock && !e.lock->tapSound.empty() && !k.Sound(e.lock->tapSound))
      Problem("tapSound", "unknown sound \"" + e.lock->tapSound + "\"");
    if (e.use && !k.Item(e.use->item)) Problem("item", "unknown item \"" + e.use->item + "\"");
  }
};

std::vector<std::string>& LastStart() {
  static std::vector<std::string> v;
  return v;
}

}  // namespace

bool Known::Viewpoint(const std::string& name) const { return Table().count(name) != 0; }

std::vector<std::string> CheckScene(lr::Engine& e, const Known& known) {
  std::vector<std::string> out;
  SceneChecker c{known, out};
  for (const lr::GameObject* root : e.scene.Roots()) c.Object(root);
  return out;
}

std::vector<std::string> CheckRow(const RowEntry& e, const Known& known) {
  std::vector<std::string> out;
  RowChecker{known, out, e}.Run();
  return out;
}

std::vector<std::string> CheckRows(const Known& known) {
  std::vector<std::string> out;
  std::set<const PuzzleRow*> seen;
  for (const RowEntry& e : RowTable()) {
    if (!seen.insert(e.row).second) continue;
    RowChecker{known, out, e}.Run();
  }
  for (const std::string& p : CheckRowTable()) out.push_back("puzzle rows: " + p);
  // The viewpoints behind the doors, and the arrows of the viewpoint table.
  for (const auto& [idx, row] : Door_Tap::Table())
    if (!known.Viewpoint(row.NextPositon))
      out.push_back("Door_Tap.cpp: door " + std::to_string(idx) + ": NextPositon: unknown viewpoint \"" + row.NextPositon + "\"");
  for (const auto& [name, row] : Table())
    for (const auto* m : {&row.moveNames.Left, &row.moveNames.Right, &row.moveNames.Back})
      if (*m && !ViewOk(known, **m, true))
        out.push_back("ViewpointTable.cpp: viewpoint '" + name + "': unknown neighbour \"" + **m + "\"");
  return out;
}

std::vector<std::string> CheckGame(lr::Engine& e) {
  AssetsKnown known(e.resources);
  std::vector<std::string> out = CheckScene(e, known);
  for (std::string& p : CheckRows(known)) out.push_back(std::move(p));
  return out;
}

const std::vector<std::string>& AtStart() { return LastStart(); }

// At every launch, once the scene is loaded: the developer sees every fault; the game
// runs on (a missing sound plays nothing, an unknown viewpoint keeps the camera).
LR_DRIVER_HOOKS(([](lr::Engine& e, lr::DriverHooks& h) {
  LastStart() = CheckGame(e);
  for (const std::string& line : LastStart()) std::fprintf(stderr, "scene: %s\n", line.c_str());
  h.get["names"] = [](const std::string&, lr::Json& value, std::string&) {
    value = LastStart();
    return true;
  };
}));

}  // namespace names
