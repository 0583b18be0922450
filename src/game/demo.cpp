#include "game/demo.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace lr {

// Tapping cycles the object's colour and plays a sound; Idx selects it from scripts.
class DemoTapColor : public Behaviour {
  LR_BEHAVIOUR(DemoTapColor)
 public:
  int Idx = 0;
  std::vector<vec4> colors;
  int Status = 0;
  std::string sound = "03_SE/TapButton";
  AudioSource* audio = nullptr;
  void Fields(FieldVisitor& f) override {
    f.Field("Idx", Idx);
    f.Field("Status", Status);
    f.Field("sound", sound);
    FieldRef(f, "audio", audio);
  }
  DemoTapColor() {
    Step("Pop", [this] { E().tweens.ScaleTo(gameObject, vec3(1), 0.3f).SetEase(Ease::OutBounce); });
  }
  void OnPointerClick() override {
    Status = (Status + 1) % 4;
    static const vec4 pal[4] = {{0.85f, 0.3f, 0.25f, 1}, {0.25f, 0.6f, 0.85f, 1}, {0.3f, 0.75f, 0.4f, 1},
                                {0.95f, 0.8f, 0.3f, 1}};
    if (gameObject->renderer) gameObject->renderer->material.color = pal[Status];
    if (audio) audio->PlayOneShot(sound);
    gameObject->localScale = vec3(0.8f);
    Invoke("Pop", 0.1f);
  }
};
LR_REGISTER(DemoTapColor);

// Turns its object forever about its own y axis.
class DemoSpin : public Behaviour {
  LR_BEHAVIOUR(DemoSpin)
 public:
  float degreesPerSecond = 30;
  void Fields(FieldVisitor& f) override { f.Field("degreesPerSecond", degreesPerSecond); }
  void Update() override {
    vec3 e = gameObject->localEuler();
    e.y = WrapDeg(e.y + degreesPerSecond / 60.0f);
    gameObject->SetLocalEuler(e);
  }
};
LR_REGISTER(DemoSpin);

// A panel with a counter button, a text field and a routine that fades a label in.
class DemoPanel : public Behaviour {
  LR_BEHAVIOUR(DemoPanel)
 public:
  Button* button = nullptr;
  Text* label = nullptr;
  InputField* input = nullptr;
  Text* echo = nullptr;
  Image* fade = nullptr;
  AudioSource* audio = nullptr;
  int Count = 0;
  int Edits = 0;
  void Fields(FieldVisitor& f) override {
    FieldRef(f, "button", button);
    FieldRef(f, "label", label);
    FieldRef(f, "input", input);
    FieldRef(f, "echo", echo);
    FieldRef(f, "fade", fade);
    FieldRef(f, "audio", audio);
    f.Field("Count", Count);
    f.Field("Edits", Edits);
  }
  void Start() override {
    if (button)
      button->AddListener([this] {
        ++Count;
        if (label) label->text = "Tapped " + std::to_string(Count) + " / タップ / 탭 / 点击";
        if (audio) audio->PlayOneShot("03_SE/TapUIBtn");
      });
    if (input)
      input->onEndEdit.push_back([this](const std::string& t) {
        ++Edits;
        if (echo) echo->text = t;
      });
    if (fade) StartRoutine(FadeIn());
  }
  Routine FadeIn() {
    // Opacity in steps of 15 on the 0..255 scale, one step every 0.05 s.
    for (int a = 255; a >= 0; a -= 15) {
      fade->SetAlpha255(float(a));
      co_await Wait{0.05f};
    }
    fade->gameObject->SetActive(false);
  }
};
LR_REGISTER(DemoPanel);

// The demo needs no driver hooks of its own.

}  // namespace lr
