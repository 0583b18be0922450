#include "navigation/CameraManager.h"

#include <cmath>
#include <cstdio>

#include "game/hooks.h"
#include "navigation/BackUndo.h"
#include "navigation/BlockPanel.h"
#include "navigation/TapCameraMove.h"
#include "navigation/TapCollider.h"
#include "navigation/TapFadeCameraMove.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"
#include "shell/AudioManager.h"
#include "state/SaveLoadSystem.h"
#include "platform/ui_actions.h"

using lr::GameObject;

CameraManager* CameraManager::Instance = nullptr;

namespace {

const std::string kAny = "Any";

// A glide's target: the name without its "-m" marks.
std::string StripMove(const std::string& s) { return CameraMove::FromData(s).to; }

void SetEulerExact(GameObject* g, lr::vec3 euler) {
  if (g->parent) g->SetWorldEuler(euler);
  else g->SetLocalEuler(euler);  // keeps the angles as written
}

}  // namespace

CameraManager::CameraManager() {
  // The screen as it is when the manager is created; only the field of view uses it.
  const auto& facts = lr::Device::Facts();
  width = float(facts.screenW);
  height = float(facts.screenH);
  CameraPositionInfoes = BuildCameraPositionInfoes();
  // MoveCameraBlock passes this name to Invoke; the two spellings must match, or the blocker
  // raised for a glide would stay up.
  Step("AfterMove", [this] { AfterMove(); });
}

void CameraManager::Fields(lr::FieldVisitor& f) {
  f.Field("StartPosition", StartPosition);
  f.Field("ButtonLeft", ButtonLeft);
  f.Field("ButtonRight", ButtonRight);
  f.Field("ButtonBack", ButtonBack);
  f.Field("ButtonLeft2", ButtonLeft2);
  f.Field("ButtonRight2", ButtonRight2);
  f.Field("ItemPanel", ItemPanel);
  lr::FieldRefs(f, "Arrows", Arrows);
  lr::FieldRefs(f, "ArrowsFade", ArrowsFade);
}

void CameraManager::Awake() {
  Instance = this;
  if (!StartPosition.empty() && !Row(StartPosition))
    std::fprintf(stderr, "CameraManager: StartPosition \"%s\" is not a viewpoint\n", StartPosition.c_str());
  // A misspelt viewpoint in a tap target's list would make it silently untappable.
  for (TapTarget* t : TapTarget::All()) {
    if (!t->AsBehaviour()->gameObject || t->EnableCameraPositionName == kAny) continue;
    for (const auto& v : t->ListedViews())
      if (!v.empty() && !Row(v))
        std::fprintf(stderr, "%s on \"%s\": viewpoint \"%s\" is not in the viewpoint table\n",
                     t->AsBehaviour()->TypeName(), t->AsBehaviour()->gameObject->Path().c_str(), v.c_str());
  }

  ChangeCameraPosition(std::string("Title"));

  BindButton(ButtonLeft, &CameraManager::OnLeft);
  BindButton(ButtonRight, &CameraManager::OnRight);
  BindButton(ButtonBack, &CameraManager::OnBack);
  BindButton(ButtonLeft2, &CameraManager::OnLeft);
  BindButton(ButtonRight2, &CameraManager::OnRight);

  if (lr::Engine* e = lr::Engine::Current()) {
    // The earlier handler still gets the other keys; Left, Right and Down end here even when no
    // button answers them.
    auto previous = e->onKey;
    e->onKey = [this, previous](int key) {
      if (key == lr::Keys::Left || key == lr::Keys::Right || key == lr::Keys::Down) PressKey(key);
      else if (previous) previous(key);
    };
  }
}

void CameraManager::BindButton(GameObject* button, void (CameraManager::*action)()) {
  if (!button) return;
  auto* b = button->Get<lr::Button>();
  if (!b) {
    std::fprintf(stderr, "CameraManager: \"%s\" has no Button\n", button->Path().c_str());
    return;
  }
  b->AddListener([this, action] { (this->*action)(); });
}

void CameraManager::Update() { TapTarget::GateAll(); }

const CameraPositionInfo* CameraManager::Row(const std::string& name) const {
  auto it = CameraPositionInfoes.find(name);
  return it == CameraPositionInfoes.end() ? nullptr : &it->second;
}

void CameraManager::ChangeCameraPosition(const std::optional<std::string>& positionName) {
  if (!positionName) return;
  ChangeCameraPosition(CameraMove::FromData(*positionName));
}

void CameraManager::ChangeCameraPosition(const CameraMove& move) {
  std::string name = move.to;
  if (move.glide && SaveLoadSystem::Instance().gameData.isCameraMove) {
    if (!Row(name)) {
      std::fprintf(stderr, "CameraManager: cannot move to \"%s\": not a viewpoint\n", name.c_str());
      return;
    }
    MoveCameraBlock(name);
  } else {
    bool any = name == kAny;
    if (any) {
      name = prevPositionName_;
      if (name.empty()) {
        std::fprintf(stderr, "CameraManager: \"Any\" with no remembered viewpoint; staying at \"%s\"\n",
                     CurrentPositionName.c_str());
        return;
      }
    }
    const CameraPositionInfo* row = Row(name);
    if (!row) {
      std::fprintf(stderr, "CameraManager: \"%s\" is not a viewpoint; staying at \"%s\"\n", name.c_str(),
                   CurrentPositionName.c_str());
      return;
    }
    if (!any && row->moveNames.Back == kAny) prevPositionName_ = CurrentPositionName;
    CurrentPositionName = name;
    Place(*row);
  }
  UpdateButtonActive();
  UpdateFOV();
  UpdateArrow();
  TapTarget::GateAll();
}

// Takes a bare table name: "-m" is not stripped and the camera never glides. The viewpoint being
// left is remembered as in ChangeCameraPosition, so Back works after a jump.
bool CameraManager::PlaceDirect(const std::string& name) {
  const CameraPositionInfo* row = Row(name);
  if (!row) return false;
  if (row->moveNames.Back == kAny) prevPositionName_ = CurrentPositionName;
  CurrentPositionName = name;
  Place(*row);
  UpdateButtonActive();
  UpdateFOV();
  UpdateArrow();
  TapTarget::GateAll();
  return true;
}

void CameraManager::Place(const CameraPositionInfo& row) {
  ++glideGeneration_;  // a glide still running must not drag the camera away again
  gliding_ = false;
  gameObject->SetWorldPosition(row.Position);
  SetEulerExact(gameObject, row.Rotate);
}

// Animates one number k from 0 to 1 and derives position and rotation from it. An unknown name
// returns false with nothing changed; setting CurrentPositionName is left to the caller.
bool CameraManager::Glide(const std::string& NextPosition) {
  const CameraPositionInfo* row = Row(NextPosition);
  if (!row) {
    std::fprintf(stderr, "CameraManager: cannot move to \"%s\": not a viewpoint\n", NextPosition.c_str());
    return false;
  }
  lr::Engine* e = lr::Engine::Current();
  if (!e) {
    Place(*row);
    return true;
  }
  // One driver for both halves so that they start, ease and end together, and so that a
  // later placement can end this glide (a newer generation).
  unsigned gen = ++glideGeneration_;
  gliding_ = true;
  GameObject* g = gameObject;
  lr::vec3 fromPos = g->WorldPosition(), toPos = row->Position, toEuler = row->Rotate;
  lr::quat fromQ = g->WorldRotation(), toQ = lr::EulerToQuat(row->Rotate);
  e->tweens.FloatTo([] { return 0.0f; },
                    [this, g, gen, fromPos, toPos, fromQ, toQ, toEuler](float k) {
                      // If a newer glide or placement has raised the counter, say from 4 to 5, the
                      // remaining steps of glide 4 stop here and touch neither the camera nor
                      // gliding_.
                      if (gen != glideGeneration_) return;
                      g->SetWorldPosition(fromPos + (toPos - fromPos) * k);
                      lr::quat q = glm::slerp(fromQ, toQ, k);  // the shortest turn
                      // q is a world rotation; taking out the parent's rotation gives the local
                      // one that yields q under that parent.
                      if (g->parent) g->SetLocalRotation(glm::inverse(g->parent->WorldRotation()) * q);
                      else g->SetLocalRotation(q);
                      // The last step writes the row's values the way Place does, so a glide and a
                      // placement end in the same pose, without interpolation rounding.
                      if (k >= 1.0f) {
                        g->SetWorldPosition(toPos);
                        SetEulerExact(g, toEuler);
                        gliding_ = false;
                      }
                    },
                    1.0f, kMoveSeconds);
  return true;
}

// The blocker goes up before the glide and comes down on a timer of the same length. A placement
// during the glide stops the motion but not the timer, so AfterMove still runs. The buttons, field
// of view and arrows are left to the caller.
void CameraManager::MoveCameraBlock(const std::string& NextPosition) {
  std::string name = StripMove(NextPosition);
  if (!Row(name)) {
    Glide(name);  // reports it
    return;
  }
  if (BlockPanel::Instance) BlockPanel::Instance->ShowBlockNoIcon();
  Glide(name);
  CurrentPositionName = name;
  Invoke("AfterMove", kMoveSeconds);
  TapTarget::GateAll();
}

// Raises no blocker and leaves the buttons, field of view and arrows as they were; a caller that
// needs them changed must see to it.
void CameraManager::MoveCamera(const std::string& NextPosition) {
  std::string name = StripMove(NextPosition);
  if (!Glide(name)) return;
  CurrentPositionName = name;
  TapTarget::GateAll();
}

void CameraManager::AfterMove() {
  if (BlockPanel::Instance) BlockPanel::Instance->HideBlock();
}

void CameraManager::UpdateButtonActive() {
  lr::Show(ButtonLeft, false);
  lr::Show(ButtonLeft2, false);
  lr::Show(ButtonRight, false);
  lr::Show(ButtonRight2, false);
  const CameraPositionInfo* row = Row(CurrentPositionName);
  const bool roll = row && row->roll;
  if (row && row->moveNames.Left) lr::Show(roll ? ButtonLeft2 : ButtonLeft, true);
  if (row && row->moveNames.Right) lr::Show(roll ? ButtonRight2 : ButtonRight, true);
  lr::Show(ButtonBack, row && row->moveNames.Back.has_value());
}

// Tall screens use the row's FOV, the others iPad_FOV. 750 x 1334 has ratio 1.78, above 1.6, so a
// row without FOV gets 60; off Android a current width of 750 or less scales that by 0.92 to 55.2.
// 1536 x 2048 has ratio 1.33, so the fallback is 50, unscaled at that width.
float CameraManager::FovFor(const CameraPositionInfo* row, float width, float height, bool android,
                            float currentWidth) {
  float factor = android ? 1.0f : (currentWidth <= 750.0f ? 0.92f : 1.0f);
  bool tall = width > 0 && height / width > 1.6f;
  std::optional<int> column = row ? (tall ? row->FOV : row->iPad_FOV) : std::nullopt;
  float value = column ? float(*column) : (tall ? 60.0f : 50.0f);
  return factor * value;
}

void CameraManager::UpdateFOV() {
  auto* cam = gameObject ? gameObject->Get<lr::Camera>() : nullptr;
  if (!cam && lr::Engine::Current()) cam = lr::E().MainCamera();
  if (!cam) return;
  bool android = lr::Device::Facts().platform == lr::Platform::Android;
  // The scale follows the present width, while width and height date from construction, so a
  // resize can alter the scale at the next refresh but not the choice of column.
  float currentWidth = lr::Engine::Current() ? lr::E().screen().x : float(lr::Device::Facts().screenW);
  cam->fieldOfView = FovFor(Row(CurrentPositionName), width, height, android, currentWidth);
}

void CameraManager::UpdateArrow() {
  // The whole string must equal the current name, so an arrow has to name one viewpoint; a list or
  // "Any" would not match.
  for (TapCameraMove* a : Arrows)
    if (a && a->gameObject) a->gameObject->SetActive(a->EnableCameraPositionName == CurrentPositionName);
  for (TapFadeCameraMove* a : ArrowsFade)
    if (a && a->gameObject) a->gameObject->SetActive(a->EnableCameraPositionName == CurrentPositionName);
}

void CameraManager::OnLeft() {
  AudioManager::Play("TapUIBtn");
  if (const CameraPositionInfo* row = Row(CurrentPositionName)) ChangeCameraPosition(row->moveNames.Left);
}

void CameraManager::OnRight() {
  AudioManager::Play("TapUIBtn");
  if (const CameraPositionInfo* row = Row(CurrentPositionName)) ChangeCameraPosition(row->moveNames.Right);
}

void CameraManager::OnBack() {
  AudioManager::Play("TapUIBtn");
  if (ItemPanel && ItemPanel->activeSelf()) {
    ItemPanel->SetActive(false);
    UpdateButtonActive();
    return;
  }
  // Leaving a puzzle half-done puts it back (the lifted book at "PutBook"): the puzzles
  // register those steps against their viewpoints.
  BackUndo::RunAt(CurrentPositionName);
  if (const CameraPositionInfo* row = Row(CurrentPositionName)) ChangeCameraPosition(row->moveNames.Back);
}

void CameraManager::PressKey(int key) {
  const CameraPositionInfo* here = Row(CurrentPositionName);
  const bool roll = here && here->roll;
  GameObject* button = key == lr::Keys::Left    ? (roll ? ButtonLeft2 : ButtonLeft)
                       : key == lr::Keys::Right ? (roll ? ButtonRight2 : ButtonRight)
                                                : ButtonBack;
  // A key is a finger on the button: the blocker or a panel on top takes it instead.
  if (lr::Engine::Current()) lr::PressAsFinger(lr::E(), button);
}

// ------------------------------------------------------------------ script driver

namespace {

// Four decimals hide the binary tail of a float such as 55.2. A tiny negative would round to -0,
// which is turned into plain 0.
double Round4(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;
}

bool NeedManager(std::string& error) {
  if (CameraManager::Instance) return true;
  error = "no CameraManager in the scene";
  return false;
}

// Viewpoints at which an object's tap target (or any behaviour with a viewpoint list) is tappable.
std::vector<std::string> WhereTappable(GameObject* g) {
  std::vector<std::string> out;
  std::string list;
  TapTarget* target = nullptr;
  // The first tap target on the object decides; only without one are the dumped fields of its
  // behaviours searched for a viewpoint list.
  for (auto& b : g->behaviours)
    if ((target = dynamic_cast<TapTarget*>(b.get()))) break;
  if (target) {
    list = target->EnableCameraPositionName;
  } else {
    for (auto& b : g->behaviours) {
      auto f = lr::DumpFields(b.get());
      if (f.contains("EnableCameraPositionName") && f["EnableCameraPositionName"].is_string()) {
        list = f["EnableCameraPositionName"].get<std::string>();
        break;
      }
    }
  }
  if (list.empty()) return out;
  ViewpointList parsed;
  if (parsed.IsAny(list)) return {kAny};
  for (const auto& v : parsed.Names(list)) {
    if (v.empty()) continue;
    // Names without a row are dropped, as the camera cannot stand there. With no manager there is
    // no table to check, so they pass unfiltered.
    if (CameraManager::Instance && !CameraManager::Instance->Row(v)) continue;
    bool dup = false;
    for (auto& o : out) dup = dup || o == v;
    if (!dup) out.push_back(v);
  }
  return out;
}

}  // namespace

LR_REGISTER(CameraManager);

// Once this has run, the hooks report a missing manager instead of reaching for a destroyed one.
LR_ON_SHUTDOWN([] { CameraManager::Instance = nullptr; });

LR_DRIVER_HOOKS([](lr::Engine& engine, lr::DriverHooks& h) {
  h.get["view"] = [](const std::string&, lr::Json& v, std::string& err) {
    if (!NeedManager(err)) return false;
    v = CameraManager::Instance->CurrentPositionName;
    return true;
  };
  h.get["prev"] = [](const std::string&, lr::Json& v, std::string& err) {
    if (!NeedManager(err)) return false;
    v = CameraManager::Instance->PrevPositionName();
    return true;
  };
  h.get["arrows"] = [](const std::string&, lr::Json& v, std::string& err) {
    if (!NeedManager(err)) return false;
    auto* m = CameraManager::Instance;
    auto on = [](GameObject* g) { return g && g->activeSelf(); };
    v = lr::Json::object();
    v["left"] = on(m->ButtonLeft);
    v["right"] = on(m->ButtonRight);
    v["back"] = on(m->ButtonBack);
    v["left2"] = on(m->ButtonLeft2);
    v["right2"] = on(m->ButtonRight2);
    return true;
  };
  h.get["fov"] = [&engine](const std::string&, lr::Json& v, std::string& err) {
    lr::Camera* cam = CameraManager::Instance && CameraManager::Instance->gameObject
                          ? CameraManager::Instance->gameObject->Get<lr::Camera>()
                          : nullptr;
    if (!cam) cam = engine.MainCamera();
    if (!cam) {
      err = "no camera in the scene";
      return false;
    }
    v = Round4(cam->fieldOfView);
    return true;
  };
  h.get["blocker"] = [](const std::string&, lr::Json& v, std::string& err) {
    if (!BlockPanel::Instance) {
      err = "no BlockPanel in the scene";
      return false;
    }
    auto on = [](GameObject* g) { return g && g->activeSelf(); };
    v = lr::Json::object();
    v["panel"] = on(BlockPanel::Instance->Panel);
    v["icon"] = on(BlockPanel::Instance->LightIcon);
    return true;
  };
  h.commands["goto"] = [](const std::string& view, lr::Json&, std::string& err) {
    if (!NeedManager(err)) return false;
    if (!CameraManager::Instance->PlaceDirect(view)) {
      err = "\"" + view + "\" is not a viewpoint";
      return false;
    }
    return true;
  };
  h.place = [] {
    return CameraManager::Instance ? "\"" + CameraManager::Instance->CurrentPositionName + "\""
                                   : std::string("the current viewpoint");
  };
  auto previousWhere = h.getOf["where"];
  h.getOf["where"] = [previousWhere](GameObject* g, lr::Json& value, std::string& err) {
    auto v = WhereTappable(g);
    if (v.empty() && previousWhere) return previousWhere(g, value, err);
    value = v;
    return true;
  };
  auto previousKey = h.selectorKey;
  h.selectorKey = [previousKey](lr::Behaviour* b) -> std::string {
    if (auto* t = dynamic_cast<TapCameraMove*>(b)) return StripMove(t->MovePositionName);
    if (auto* t = dynamic_cast<TapFadeCameraMove*>(b))
      return t->MovePositionName.empty() ? std::string() : StripMove(t->MovePositionName.front());
    return previousKey ? previousKey(b) : std::string();
  };
});
