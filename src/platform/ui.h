#pragma once
// The interface tree: canvas, rect transforms, and the widgets.
// Canvas units are y-up from the bottom-left like the layout values of the game;
// screen pixels (taps, drawing) are y-down from the top-left.
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace lr {

// Screen-space rectangle in pixels, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
  LR_BEHAVIOUR(Canvas)
 public:
  vec2 referenceResolution{750, 1334};
  int scaleMode = 1;              // 0 constant pixel size, 1 scale with screen size
  float matchWidthOrHeight = 0;   // 0 width, 1 height
  int sortOrder = 0;              // higher draws above
  void Fields(FieldVisitor& f) override;
  // Pixels per canvas unit for a screen.
  float ScaleFactor(vec2 screen) const;
};

// A picture with a colour (rgba 0..1). No picture: a plain coloured rectangle.
class Image : public Behaviour {
  LR_BEHAVIOUR(Image)
 public:
  std::string sprite;            // resource path, "" for none
  vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;
  bool preserveAspect = false;
  float cornerRadius = 0;        // canvas units; rounded panels and buttons
  void Fields(FieldVisitor& f) override;
  // Opacity on the 0..255 scale.
  void SetAlpha255(float a) { color.a = a / 255.0f; }
  float Alpha255() const { return color.a * 255.0f; }
};

// A busy indicator: the Images among its children, a ring of dots, light up one after
// another round the ring (each fades back to `dim` of its opacity), so that a wait reads as
// a wait. Driven by the game clock while the object is active.
class Spinner : public Behaviour {
  LR_BEHAVIOUR(Spinner)
 public:
  float stepsPerSecond = 10;  // dots the light moves on per second
  float dim = 0.25f;          // opacity of a dot the light has left, as a share of its own
  void Fields(FieldVisitor& f) override;
  void Update() override;
  // The opacity share of dot k of n at game time t.
  static float Share(int k, int n, double t, float stepsPerSecond, float dim);

 private:
  std::vector<std::pair<Image*, float>> dots_;  // and each one's own opacity
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Behaviour {
  LR_BEHAVIOUR(Text)
 public:
  std::string text;              // UTF-8
  float fontSize = 32;           // canvas units
  vec4 color{0.1f, 0.1f, 0.1f, 1};
  int alignment = 4;             // TextAlign
  bool wrap = true;
  int face = -1;                 // font face: 0 JP, 1 KR, 2 SC, 3 TC, -1 from the interface language
  bool raycastTarget = false;
  float lineSpacing = 1.2f;
  vec4 padding{0, 0, 0, 0};      // inset of the text inside the rect: left, top, right, bottom (canvas units)
  bool clip = false;             // a text longer than its box shows only the lines inside it
  void Fields(FieldVisitor& f) override;
};

class Button : public Behaviour {
  LR_BEHAVIOUR(Button)
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick.clear(); }
  void Fields(FieldVisitor& f) override;
  void OnPointerClick() override;
};

// Multi-line text entry. onEndEdit fires only when the player finishes an edit,
// never when code sets the text.
class InputField : public Behaviour {
  LR_BEHAVIOUR(InputField)
 public:
  std::string text;
  bool multiLine = true;
  bool interactable = true;
  int characterLimit = 0;        // 0: none
  std::string placeholder;
  std::vector<std::function<void(const std::string&)>> onEndEdit;
  void Fields(FieldVisitor& f) override;
  void OnPointerClick() override;
  // Hidden while the player edits: the edit ends (and notifies) so that nothing typed is lost
  // and no keys go to a field nobody sees.
  void OnDisable() override;
  // Code path: never notifies.
  void SetTextWithoutNotify(const std::string& t) { text = t; }
  // Player path.
  void Focus();
  bool focused() const { return focused_; }
  void TypeText(const std::string& utf8);  // typed or pasted
  void Backspace();
  void NewLine();
  void EndEdit();                          // focus lost / done: notify
 private:
  bool focused_ = false;
  bool edited_ = false;
};

// A highlight outline around the element's rectangle (selection frames).
class Outline : public Behaviour {
  LR_BEHAVIOUR(Outline)
 public:
  vec4 color{1, 0.85f, 0.2f, 1};
  float width = 6;               // canvas units
  void Fields(FieldVisitor& f) override;
};

// Layout and hit testing of all canvases in a scene.
class UiLayout {
 public:
  // Compute every rect for the given screen size (pixels).
  static void Compute(Scene& scene, vec2 screen);
  static PixelRect ToPixels(const GameObject* go, vec2 screen);
  // Canvases in draw order (lowest first), each with its elements depth-first.
  static std::vector<GameObject*> DrawOrder(Scene& scene);
  // The topmost active raycast-target element at a pixel (or null).
  static GameObject* HitTest(Scene& scene, vec2 screen, float px, float py);
  // Which object receives the click for a hit element (the nearest ancestor with a Button or InputField, else the element).
  static GameObject* ClickTarget(GameObject* hit);
  static Canvas* CanvasOf(const GameObject* go);
};

}  // namespace lr
