#pragma once
// Scene objects, behaviours, colliders and the reflection used to bind scene data.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/lrmath.h"

namespace lr {

class GameObject;
class Behaviour;
struct MeshData;

// Visits a behaviour's public fields by name: used by the scene loader (write),
// the script driver (read, as JSON) and the validator.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, vec3& v) = 0;
  virtual void Field(const char* name, vec4& v) = 0;
  virtual void Field(const char* name, std::vector<std::string>& v) = 0;
  virtual void Field(const char* name, std::vector<int>& v) = 0;
  virtual void Field(const char* name, std::vector<float>& v) = 0;
  virtual void Field(const char* name, std::vector<vec3>& v) = 0;
  virtual void Field(const char* name, GameObject*& v) = 0;
  virtual void Field(const char* name, std::vector<GameObject*>& v) = 0;
  // A reference to a behaviour of the given type on the referenced object.
  virtual void FieldBehaviour(const char* name, Behaviour*& v, const char* typeName) = 0;
  virtual void FieldBehaviours(const char* name, std::vector<Behaviour*>& v, const char* typeName) = 0;
};

template <class T>
void FieldRef(FieldVisitor& f, const char* name, T*& p) {
  Behaviour* b = p;
  f.FieldBehaviour(name, b, T::StaticTypeName());
  p = static_cast<T*>(b);
}
template <class T>
void FieldRefs(FieldVisitor& f, const char* name, std::vector<T*>& p) {
  std::vector<Behaviour*> b(p.begin(), p.end());
  f.FieldBehaviours(name, b, T::StaticTypeName());
  p.clear();
  for (auto* x : b) p.push_back(static_cast<T*>(x));
}

// Every behaviour class puts LR_BEHAVIOUR(Name) in its body and LR_REGISTER(Name) in its .cpp.
#define LR_BEHAVIOUR(T)                                   \
 public:                                                  \
  static const char* StaticTypeName() { return #T; }      \
  const char* TypeName() const override { return #T; }

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual const char* TypeName() const = 0;
  // Public fields, bound by name from scene data.
  virtual void Fields(FieldVisitor&) {}
  // After the whole scene is loaded and references resolved (active or not).
  virtual void Awake() {}
  // Before the first Update of an active behaviour.
  virtual void Start() {}
  virtual void Update() {}
  // A tap picked this object (room collider or interface element).
  virtual void OnPointerClick() {}
  // The object became active/inactive in the hierarchy.
  virtual void OnEnable() {}
  virtual void OnDisable() {}

  GameObject* gameObject = nullptr;
  bool enabled = true;
  bool started = false;

  // Run a step of this behaviour by name after a delay (seconds).
  void Invoke(const std::string& step, float delaySeconds);
  // Steps known by name; filled by the class (usually in its constructor). A name
  // registered twice is an error: the first stays, the name is kept for the checks.
  void Step(const std::string& name, std::function<void()> fn) {
    if (!steps_.emplace(name, std::move(fn)).second) duplicateSteps_.push_back(name);
  }
  bool HasStep(const std::string& name) const { return steps_.count(name) != 0; }
  bool RunStep(const std::string& name);
  const std::vector<std::string>& DuplicateSteps() const { return duplicateSteps_; }

 private:
  std::map<std::string, std::function<void()>> steps_;
  std::vector<std::string> duplicateSteps_;
};

// Factory of behaviour types by name.
class TypeRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>()>;
  static TypeRegistry& Get();
  void Add(const std::string& name, Factory f) { factories_[name] = std::move(f); }
  std::unique_ptr<Behaviour> Create(const std::string& name) const;
  bool Has(const std::string& name) const { return factories_.count(name) != 0; }
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Factory> factories_;
};

template <class T>
struct TypeRegistrar {
  explicit TypeRegistrar(const char* name) {
    TypeRegistry::Get().Add(name, [] { return std::unique_ptr<Behaviour>(new T()); });
  }
};
#define LR_REGISTER(T) static ::lr::TypeRegistrar<T> lr_registrar_##T(#T)

// What an object looks like in the room.
enum class Prim { None, Box, Cylinder, Sphere, Plane, Mesh };

struct MeshData {
  std::vector<vec3> positions;
  std::vector<vec3> normals;
  std::vector<vec2> uvs;
  std::vector<unsigned> indices;  // triangles
  std::vector<vec2> uvs2;         // light-map coordinates (baked boxes), else empty
  // The box round the positions, when known (the scene loader sets it): a mesh without it
  // is never culled.
  vec3 lo{0, 0, 0}, hi{0, 0, 0};
  bool bounded = false;
};

struct Material {
  vec4 color{1, 1, 1, 1};   // rgba 0..1; alpha < 1 draws transparent
  std::string texture;      // resource path of a picture, "" for none
  vec3 emissive{0, 0, 0};   // added light, for screens and lamps
  bool unlit = false;       // ignore lighting (backdrops, labels)
  bool doubleSided = false;
  // Metres per repeat of the texture on a baked box, laid out in world units so that
  // neighbouring pieces line up; 0 stretches the picture over each face.
  float tile = 0;
};

struct Renderer {
  Prim prim = Prim::None;
  vec3 size{1, 1, 1};       // box extents / cylinder (diameter, height, diameter) / sphere diameter / plane (w, 0, d)
  std::shared_ptr<MeshData> mesh;  // for Prim::Mesh
  Material material;
  bool visible = true;
  // Behind everything else (sky, stars, far bodies): drawn only where nothing else covers
  // the screen, so that a closed room never pays for the sky round it.
  bool background = false;
  // Baked light: the unit box with light-map coordinates, and the page they point into.
  std::shared_ptr<MeshData> lightMesh;
  std::string lightMap;
};

enum class ColliderKind { Box, Mesh };

struct Collider {
  ColliderKind kind = ColliderKind::Box;
  vec3 center{0, 0, 0};   // local
  vec3 size{1, 1, 1};     // local box size
  std::shared_ptr<MeshData> mesh;  // local triangles for ColliderKind::Mesh
  bool enabled = true;
  // A ray takes the highest priority it meets, the nearest among equals: a small find drawn
  // inside a larger close-up box wins over that box.
  int priority = 0;
};

struct Light {
  enum Kind { Directional, Point } kind = Point;
  vec3 color{1, 1, 1};
  float intensity = 1.0f;
  float range = 6.0f;
};

// Interface layout values (canvas units, y up).
struct RectTransform {
  vec2 anchorMin{0.5f, 0.5f};
  vec2 anchorMax{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 anchoredPosition{0, 0};
  vec2 sizeDelta{100, 100};
  // Computed by layout: rectangle in canvas units (x, y = bottom-left corner).
  vec4 computed{0, 0, 0, 0};
};

class GameObject {
 public:
  explicit GameObject(std::string n) : name(std::move(n)) {}
  ~GameObject();

  std::string name;
  GameObject* parent = nullptr;
  std::vector<GameObject*> children;  // owned by the scene
  std::string source;  // the scene file it was loaded from ("scene/room1.json"); "" when made in code

  // Active state.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  // Transform (local is relative to the parent).
  vec3 localPosition{0, 0, 0};
  vec3 localScale{1, 1, 1};
  vec3 localEuler() const { return euler_; }
  quat localRotation() const { return rot_; }
  void SetLocalEuler(vec3 e);
  void SetLocalRotation(quat q);

  mat4 LocalMatrix() const;
  mat4 WorldMatrix() const;
  vec3 WorldPosition() const;
  void SetWorldPosition(vec3 p);
  quat WorldRotation() const;
  vec3 WorldEuler() const { return QuatToEuler(WorldRotation()); }
  void SetWorldEuler(vec3 e);
  vec3 LossyScale() const;

  // Components.
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<Collider> collider;
  std::unique_ptr<Light> light;
  std::unique_ptr<RectTransform> rect;  // interface elements only
  std::vector<std::unique_ptr<Behaviour>> behaviours;

  Behaviour* AddBehaviour(std::unique_ptr<Behaviour> b);
  template <class T>
  T* Add() {
    return static_cast<T*>(AddBehaviour(std::make_unique<T>()));
  }
  template <class T>
  T* Get() const {
    for (auto& b : behaviours)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  Behaviour* GetByType(const std::string& typeName) const;

  // Extra click handlers (besides behaviours' OnPointerClick).
  std::vector<std::function<void()>> onClick;
  void Click();

  // "Parent/Child/Grandchild".
  std::string Path() const;
  GameObject* Child(const std::string& name) const;

 private:
  friend class Scene;
  void NotifyActive(bool wasActive);
  bool active_ = true;
  vec3 euler_{0, 0, 0};
  quat rot_{1, 0, 0, 0};
};

// Owns all objects; roots in load order; depth-first traversal is "scene order".
class Scene {
 public:
  Scene();
  ~Scene();
  GameObject* Create(const std::string& name, GameObject* parent = nullptr);
  void SetParent(GameObject* child, GameObject* parent);
  const std::vector<GameObject*>& Roots() const { return roots_; }
  // "A/B/C" from a root; "/A/B" also accepted.
  GameObject* Find(const std::string& path) const;
  // First object with this name anywhere, in scene order.
  GameObject* FindByName(const std::string& name) const;
  void ForEach(const std::function<void(GameObject*)>& fn) const;
  // Moves the roots from `from` to the end so that they stand before root `at` (a file loaded
  // later takes its place in the order of the files).
  void MoveRoots(size_t from, size_t at);
  void ForEachActive(const std::function<void(GameObject*)>& fn) const;
  size_t Count() const { return all_.size(); }
  void Clear();
  // Changes with every new object, parent change, active flag change and added behaviour
  // in any scene: what the frame loop, picking and layout cache is checked against it.
  static uint64_t StructureVersion();
  // For code that edits `children` or `behaviours` by hand.
  static void StructureChanged();
  // The scene loader's references waiting to be resolved (opaque here).
  std::shared_ptr<void> loaderState;

 private:
  std::vector<std::unique_ptr<GameObject>> all_;
  std::vector<GameObject*> roots_;
};

}  // namespace lr
