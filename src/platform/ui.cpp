#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace lr {

// ------------------------------------------------------------------ fields

void Canvas::Fields(FieldVisitor& f) {
  // The resolution passes through a vec3 whose z is ignored. The copy back afterwards is what lets
  // a visitor that writes values change the real field.
  vec3 ref{referenceResolution.x, referenceResolution.y, 0};
  f.Field("referenceResolution", ref);
  referenceResolution = {ref.x, ref.y};
  f.Field("scaleMode", scaleMode);
  f.Field("matchWidthOrHeight", matchWidthOrHeight);
  f.Field("sortOrder", sortOrder);
}
LR_REGISTER(Canvas);

// Blends the two axis ratios in log space, so doubling one axis and halving the other cancel out
// at a match of 0.5. With a 750x1334 reference and a 1500x1334 screen, lw is 1 and lh is 0: match
// 0 gives 2, match 1 gives 1, match 0.5 gives about 1.41. Sizes must be above zero for the
// logarithms to be finite.
float Canvas::ScaleFactor(vec2 screen) const {
  if (scaleMode == 0) return 1.0f;
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  return std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
}

void Image::Fields(FieldVisitor& f) {
  f.Field("sprite", sprite);
  f.Field("color", color);
  f.Field("raycastTarget", raycastTarget);
  f.Field("preserveAspect", preserveAspect);
  f.Field("cornerRadius", cornerRadius);
}
LR_REGISTER(Image);

void Spinner::Fields(FieldVisitor& f) {
  f.Field("stepsPerSecond", stepsPerSecond);
  f.Field("dim", dim);
}

float Spinner::Share(int k, int n, double t, float stepsPerSecond, float dim) {
  if (n <= 0) return 1;
  // How many steps ago the light passed dot k; it fades over the dots behind it.
  double head = std::fmod(t * double(stepsPerSecond), double(n));
  double behind = std::fmod(head - double(k) + double(n), double(n));
  float fade = float(1.0 - behind / double(n));
  return dim + (1.0f - dim) * fade * fade;
}

void Spinner::Update() {
  if (dots_.empty() && gameObject)
    for (auto* c : gameObject->children)
      if (auto* im = c->Get<Image>()) dots_.push_back({im, im->color.a});
  const int n = int(dots_.size());
  const double t = Engine::Current() ? Engine::Current()->time : 0.0;
  for (int k = 0; k < n; ++k) dots_[size_t(k)].first->color.a = dots_[size_t(k)].second * Share(k, n, t, stepsPerSecond, dim);
}
LR_REGISTER(Spinner);

void Text::Fields(FieldVisitor& f) {
  f.Field("text", text);
  f.Field("fontSize", fontSize);
  f.Field("color", color);
  f.Field("alignment", alignment);
  f.Field("wrap", wrap);
  f.Field("face", face);
  f.Field("raycastTarget", raycastTarget);
  f.Field("lineSpacing", lineSpacing);
  f.Field("padding", padding);
  f.Field("clip", clip);
}
LR_REGISTER(Text);

void Button::Fields(FieldVisitor& f) { f.Field("interactable", interactable); }
LR_REGISTER(Button);

void Button::OnPointerClick() {
  if (!interactable) return;
  auto listeners = onClick;  // a listener may rebind buttons
  for (auto& l : listeners) l();
}

void InputField::Fields(FieldVisitor& f) {
  f.Field("text", text);
  f.Field("multiLine", multiLine);
  f.Field("interactable", interactable);
  f.Field("characterLimit", characterLimit);
  f.Field("placeholder", placeholder);
}
LR_REGISTER(InputField);

void InputField::OnPointerClick() {}

void InputField::OnDisable() { EndEdit(); }

void InputField::Focus() {
  focused_ = true;
  edited_ = false;
}

// Counts every byte except UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9, counts as
// one.
static size_t CountCodepoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Drops carriage returns, so a pasted CR LF becomes one newline, and drops newlines too when the
// field is single-line.
void InputField::TypeText(const std::string& in) {
  if (!focused_ || !interactable) return;
  std::string s;
  for (char c : in) {
    if (c == '\r') continue;
    if (c == '\n' && !multiLine) continue;
    s += c;
  }
  // The limit counts code points, not bytes. With a limit of 5 and 4 already present, typing "éa"
  // adds only "é", which is two bytes. Text already over the limit is kept; only the new input is
  // cut.
  if (characterLimit > 0) {
    size_t have = CountCodepoints(text);
    std::string cut;
    size_t i = 0;
    while (i < s.size() && have < size_t(characterLimit)) {
      size_t len = 1;
      unsigned char c = s[i];
      // The lead byte tells how long the sequence is, so the cut falls between characters of
      // well-formed UTF-8.
      if (c >= 0xF0) len = 4; else if (c >= 0xE0) len = 3; else if (c >= 0xC0) len = 2;
      cut += s.substr(i, len);
      i += len;
      ++have;
    }
    s = cut;
  }
  text += s;
  edited_ = true;
}

// Removes one whole code point by stepping back over continuation bytes to the lead byte. The
// empty check must come first, because size() - 1 would wrap around.
void InputField::Backspace() {
  if (!focused_ || text.empty()) return;
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
  edited_ = true;
}

void InputField::NewLine() {
  if (!focused_) return;
  if (multiLine) {
    // Going through TypeText keeps the character limit and the interactable check in force for
    // newlines.
    TypeText("\n");
  } else {
    EndEdit();
  }
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the listeners run, so a listener that hides the field, and so reaches EndEdit
  // again through OnDisable, does not notify twice.
  focused_ = false;
  if (Engine::Current() && Engine::Current()->focusedInput == this) Engine::Current()->focusedInput = nullptr;
  // Iterates over a copy so that a listener may change onEndEdit. The text itself is passed by
  // reference, so a listener that alters it changes what later listeners receive.
  auto listeners = onEndEdit;
  for (auto& l : listeners) l(text);
}

void Outline::Fields(FieldVisitor& f) {
  f.Field("color", color);
  f.Field("width", width);
}
LR_REGISTER(Outline);

// ------------------------------------------------------------------ layout

Canvas* UiLayout::CanvasOf(const GameObject* go) {
  Canvas* c = nullptr;
  for (const GameObject* g = go; g; g = g->parent)
    if (auto* cv = g->Get<Canvas>()) c = cv;  // outermost
  return c;
}

// Rectangles here are x, y, width, height with y up. An object without a rect ends the descent, so
// nothing below it is laid out.
static void LayoutNode(GameObject* g, vec4 parent) {
  auto* r = g->rect.get();
  if (!r) return;
  float ax0 = parent.x + parent.z * r->anchorMin.x;
  float ax1 = parent.x + parent.z * r->anchorMax.x;
  float ay0 = parent.y + parent.w * r->anchorMin.y;
  float ay1 = parent.y + parent.w * r->anchorMax.y;
  // sizeDelta is added to the anchor span. In a parent 750 wide, anchors 0 to 1 with sizeDelta
  // -100 give 650; with pivot 0.5 and no offset, pivX is 375 and the left edge 50. When both
  // anchors coincide, sizeDelta alone is the size.
  float w = (ax1 - ax0) + r->sizeDelta.x;
  float h = (ay1 - ay0) + r->sizeDelta.y;
  float pivX = ax0 + (ax1 - ax0) * r->pivot.x + r->anchoredPosition.x;
  float pivY = ay0 + (ay1 - ay0) * r->pivot.y + r->anchoredPosition.y;
  // Child scale multiplies around the pivot.
  w *= g->localScale.x;
  h *= g->localScale.y;
  r->computed = {pivX - w * r->pivot.x, pivY - h * r->pivot.y, w, h};
  for (auto* c : g->children) LayoutNode(c, r->computed);
}

// Objects carrying a Canvas, in scene order; kept until the scene's structure changes.
static const std::vector<GameObject*>& CanvasObjects(Scene& scene) {
  // One cache serves all callers, so asking for another scene rebuilds it, and a returned
  // reference shows the new content after that.
  static const Scene* forScene = nullptr;
  static uint64_t version = 0;
  static std::vector<GameObject*> list;
  if (forScene != &scene || version != Scene::StructureVersion()) {
    list.clear();
    scene.ForEach([&](GameObject* g) {
      if (g->Get<Canvas>()) list.push_back(g);
    });
    forScene = &scene;
    version = Scene::StructureVersion();
  }
  return list;
}

void UiLayout::Compute(Scene& scene, vec2 screen) {
  for (GameObject* g : CanvasObjects(scene)) {
    auto* cv = g->Get<Canvas>();
    if (!cv || !g->rect) continue;
    if (g->parent && CanvasOf(g->parent)) continue;  // nested canvases lay out as elements
    float s = cv->ScaleFactor(screen);
    // The root canvas always covers the screen; its own anchors and scale are not used. A
    // 1500x2668 screen at scale 2 is 750x1334 units.
    vec2 size = screen / s;
    g->rect->computed = {0, 0, size.x, size.y};
    for (auto* c : g->children) LayoutNode(c, g->rect->computed);
  }
}

PixelRect UiLayout::ToPixels(const GameObject* go, vec2 screen) {
  PixelRect p;
  if (!go->rect) return p;
  Canvas* cv = CanvasOf(go);
  float s = cv ? cv->ScaleFactor(screen) : 1.0f;
  vec4 c = go->rect->computed;
  p.x = c.x * s;
  p.w = c.z * s;
  p.h = c.w * s;
  // Flips y: the top edge in canvas units becomes the pixel y. On a 1334-pixel screen at scale 1,
  // an element at y 100 with height 50 starts at pixel 1184.
  p.y = screen.y - (c.y + c.w) * s;
  return p;
}

std::vector<GameObject*> UiLayout::DrawOrder(Scene& scene) {
  std::vector<std::pair<int, GameObject*>> canvases;
  for (GameObject* g : CanvasObjects(scene)) {
    if (!g->activeInHierarchy()) continue;
    if (auto* cv = g->Get<Canvas>(); cv && g->rect && !(g->parent && CanvasOf(g->parent)))
      canvases.push_back({cv->sortOrder, g});
  }
  // The stable sort keeps scene order among canvases of equal sortOrder. Nested canvases are not
  // in this list, so their sortOrder has no effect; the walk reaches them as children.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<GameObject*> out;
  // Parents come before their children, so children draw above them. An inactive object hides its
  // whole subtree.
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!g->activeSelf()) return;
    out.push_back(g);
    for (auto* c : g->children) walk(c);
  };
  for (auto& [o, g] : canvases)
    if (g->activeInHierarchy()) walk(g);
  return out;
}

// The last drawn element is tested first, so the topmost one wins. A Button alone is not hit; it
// needs an enabled Image or Text with raycastTarget on itself or below it.
GameObject* UiLayout::HitTest(Scene& scene, vec2 screen, float px, float py) {
  auto order = DrawOrder(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* g = *it;
    bool target = false;
    if (auto* im = g->Get<Image>(); im && im->enabled && im->raycastTarget) target = true;
    if (auto* t = g->Get<Text>(); t && t->enabled && t->raycastTarget) target = true;
    if (!target) continue;
    if (ToPixels(g, screen).Contains(px, py)) return g;
  }
  return nullptr;
}

// The widget test precedes the canvas test, so a Button on the canvas object itself still counts,
// but the search does not climb past the nearest canvas.
GameObject* UiLayout::ClickTarget(GameObject* hit) {
  for (GameObject* g = hit; g; g = g->parent) {
    if (g->Get<Button>() || g->Get<InputField>()) return g;
    if (g->Get<Canvas>()) break;
  }
  return hit;
}

}  // namespace lr
