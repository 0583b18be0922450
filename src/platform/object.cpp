#include "platform/object.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine.h"
#include "platform/ui.h"

namespace lr {

namespace {
// Moves, renames and a behaviour's enabled flag do not raise it.
uint64_t g_structureVersion = 1;
}
uint64_t Scene::StructureVersion() { return g_structureVersion; }
void Scene::StructureChanged() { ++g_structureVersion; }

// ---------------------------------------------------------------- Behaviour

void Behaviour::Invoke(const std::string& step, float delaySeconds) {
  // Without a current engine the request is dropped silently.
  if (Engine* e = Engine::Current()) e->scheduler.Schedule(this, step, delaySeconds);
}

bool Behaviour::RunStep(const std::string& name) {
  auto it = steps_.find(name);
  if (it == steps_.end()) return false;
  // Copy: a step may register or replace steps while running.
  auto fn = it->second;
  fn();
  return true;
}

// ---------------------------------------------------------------- TypeRegistry

TypeRegistry& TypeRegistry::Get() {
  // Built on first use, so registrars running during static initialisation find it ready whatever
  // their order.
  static TypeRegistry r;
  return r;
}

std::unique_ptr<Behaviour> TypeRegistry::Create(const std::string& name) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : factories_) out.push_back(k);
  return out;
}

// ---------------------------------------------------------------- GameObject

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent)
    if (!g->active_) return false;
  return true;
}

// A child whose own flag is off is skipped with its subtree: it was inactive before and stays so,
// whatever happens above it.
static void CollectActiveChange(GameObject* g, bool nowActive, std::vector<std::pair<GameObject*, bool>>& out) {
  out.push_back({g, nowActive});
  for (auto* c : g->children)
    if (c->activeSelf()) CollectActiveChange(c, nowActive, out);
}

void GameObject::SetActive(bool on) {
  if (on == active_) return;
  // Taken before the flag changes, because NotifyActive compares old and new state in the
  // hierarchy. Under an inactive parent both are false and no behaviour is called.
  bool was = activeInHierarchy();
  active_ = on;
  Scene::StructureChanged();
  NotifyActive(was);
}

void GameObject::NotifyActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  // The objects are listed before any handler runs, so a handler that toggles another object does
  // not change which ones this pass visits.
  std::vector<std::pair<GameObject*, bool>> list;
  CollectActiveChange(this, now, list);
  for (auto& [g, on] : list)
    for (auto& b : g->behaviours) {
      if (!b->enabled) continue;
      if (on)
        b->OnEnable();
      else
        b->OnDisable();
    }
}

void GameObject::SetLocalEuler(vec3 e) {
  // euler_ and rot_ hold the same rotation twice, so both setters must write both. Here the angles
  // stay as given: 370 reads back as 370.
  euler_ = e;
  rot_ = EulerToQuat(e);
}

void GameObject::SetLocalRotation(quat q) {
  rot_ = glm::normalize(q);
  // These angles are derived, so a yaw of -90 reads back as 270.
  euler_ = QuatToEuler(rot_);
}

mat4 GameObject::LocalMatrix() const {
  // translate * rotate * scale, built directly: the rotation's columns scaled, then the offset.
  mat4 m = glm::mat4_cast(rot_);
  m[0] *= localScale.x;
  m[1] *= localScale.y;
  m[2] *= localScale.z;
  m[3] = vec4(localPosition, 1.0f);
  return m;
}

mat4 GameObject::WorldMatrix() const {
  if (!parent) return LocalMatrix();
  return parent->WorldMatrix() * LocalMatrix();
}

vec3 GameObject::WorldPosition() const {
  if (!parent) return localPosition;
  // The object's own rotation and scale do not move its origin, so only the parent's matrix is
  // needed.
  return vec3(parent->WorldMatrix() * vec4(localPosition, 1.0f));
}

void GameObject::SetWorldPosition(vec3 p) {
  if (!parent) {
    localPosition = p;
    return;
  }
  // Undoes the whole parent chain, so no scale in it may be 0. Under an unrotated root at x = 10
  // with scale 2, world x 14 becomes local x 2.
  localPosition = vec3(glm::inverse(parent->WorldMatrix()) * vec4(p, 1.0f));
}

quat GameObject::WorldRotation() const {
  if (!parent) return rot_;
  return parent->WorldRotation() * rot_;
}

void GameObject::SetWorldEuler(vec3 e) {
  if (!parent) {
    SetLocalEuler(e);
    return;
  }
  SetLocalRotation(glm::inverse(parent->WorldRotation()) * EulerToQuat(e));
}

// Multiplies axis by axis and ignores rotation, so it is only approximate for a rotated object
// under an unevenly scaled parent.
vec3 GameObject::LossyScale() const {
  vec3 s = localScale;
  for (GameObject* g = parent; g; g = g->parent) s *= g->localScale;
  return s;
}

Behaviour* GameObject::AddBehaviour(std::unique_ptr<Behaviour> b) {
  b->gameObject = this;
  behaviours.push_back(std::move(b));
  Scene::StructureChanged();
  // The vector holds unique_ptrs, so this pointer stays valid when the vector grows.
  return behaviours.back().get();
}

Behaviour* GameObject::GetByType(const std::string& typeName) const {
  for (auto& b : behaviours)
    if (typeName == b->TypeName()) return b.get();
  return nullptr;
}

void GameObject::Click() {
  // Copy: a handler may switch scenes or objects while running.
  auto handlers = onClick;
  for (auto& h : handlers) h();
  // Collected after the handlers above have run, so their changes to enabled count. The behaviours
  // must stay alive until the loop below ends.
  std::vector<Behaviour*> bs;
  for (auto& b : behaviours)
    if (b->enabled) bs.push_back(b.get());
  for (auto* b : bs) b->OnPointerClick();
}

std::string GameObject::Path() const {
  if (!parent) return name;
  return parent->Path() + "/" + name;
}

GameObject* GameObject::Child(const std::string& n) const {
  for (auto* c : children)
    if (c->name == n) return c;
  return nullptr;
}

// ---------------------------------------------------------------- Scene

Scene::Scene() = default;
Scene::~Scene() { Clear(); }

void Scene::Clear() {
  loaderState.reset();
  // The plain pointers go before all_ destroys the objects they point to.
  roots_.clear();
  all_.clear();
  StructureChanged();
}

GameObject* Scene::Create(const std::string& name, GameObject* parent) {
  all_.push_back(std::make_unique<GameObject>(name));
  GameObject* g = all_.back().get();
  StructureChanged();
  if (parent) {
    g->parent = parent;
    parent->children.push_back(g);
  } else {
    roots_.push_back(g);
  }
  return g;
}

// Keeps the local transform, so the object may move in the world. parent must not be child itself
// or one of its descendants, or upward walks such as activeInHierarchy would never end.
void Scene::SetParent(GameObject* child, GameObject* parent) {
  bool was = child->activeInHierarchy();
  if (child->parent) {
    auto& v = child->parent->children;
    v.erase(std::remove(v.begin(), v.end(), child), v.end());
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), child), roots_.end());
  }
  child->parent = parent;
  if (parent)
    parent->children.push_back(child);
  else
    roots_.push_back(child);
  StructureChanged();
  child->NotifyActive(was);
}

GameObject* Scene::Find(const std::string& pathIn) const {
  std::string path = pathIn;
  if (!path.empty() && path[0] == '/') path = path.substr(1);
  size_t start = 0;
  GameObject* cur = nullptr;
  // "A/B" takes two rounds: the root A, then its child B. Among siblings with the same name the
  // first is taken, and the search does not go back to try the others.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    GameObject* next = nullptr;
    if (!cur) {
      for (auto* r : roots_)
        if (r->name == part) {
          next = r;
          break;
        }
    } else {
      next = cur->Child(part);
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return cur;
}

static void Walk(GameObject* g, const std::function<void(GameObject*)>& fn, bool activeOnly) {
  // The own flag is enough here, since the walk comes down only through active ancestors.
  if (activeOnly && !g->activeSelf()) return;
  fn(g);
  // Index loop: fn may add children.
  for (size_t i = 0; i < g->children.size(); ++i) Walk(g->children[i], fn, activeOnly);
}

void Scene::ForEach(const std::function<void(GameObject*)>& fn) const {
  // By index, because fn may create a root and so move the vector's storage; that root is then
  // visited too.
  for (size_t i = 0; i < roots_.size(); ++i) Walk(roots_[i], fn, false);
}

void Scene::ForEachActive(const std::function<void(GameObject*)>& fn) const {
  for (size_t i = 0; i < roots_.size(); ++i) Walk(roots_[i], fn, true);
}

void Scene::MoveRoots(size_t from, size_t at) {
  if (from >= roots_.size() || at >= from) return;
  std::rotate(roots_.begin() + long(at), roots_.begin() + long(from), roots_.end());
  StructureChanged();
}

GameObject* Scene::FindByName(const std::string& name) const {
  GameObject* found = nullptr;
  ForEach([&](GameObject* g) {
    // ForEach cannot be stopped early, so this test keeps the first match while the walk runs on.
    if (!found && g->name == name) found = g;
  });
  return found;
}

}  // namespace lr
