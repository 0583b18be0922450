#pragma once
// The one input blocker: a full-screen panel on the topmost canvas that swallows every
// tap while it is up. A single switch, not a counter: any HideBlock lowers it (during a
// fade, at the fade's end).
// Raised without its icon, it still shows the icon once taps have been kept out for half a
// second while the picture stands still (a board settling, a ring turning): a camera glide
// or a fade shows the player something is going on, a still room does not.
//
// Scene fields: Panel (the full-screen panel), LightIcon (the wait icon); no defaults.
#include "platform/lrmath.h"
#include "platform/object.h"

class BlockPanel : public lr::Behaviour {
  LR_BEHAVIOUR(BlockPanel)
 public:
  static BlockPanel* Instance;

  lr::GameObject* Panel = nullptr;      // the full-screen panel that swallows taps
  lr::GameObject* LightIcon = nullptr;  // the "busy" indicator shown by ShowBlock

  // How long taps are kept out, the picture standing still, before the icon shows.
  static constexpr double kWaitIconAfter = 0.5;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;

  void ShowBlock();        // panel and icon on
  void ShowBlockNoIcon();  // panel on; the icon keeps its state
  void HideBlock();        // panel and icon off; during a fade, at the fade's end
  bool IsBlocking() const;

 private:
  void StartWaiting();
  double stillSince_ = 0;  // game time since when the raised panel has seen a still picture
  lr::vec3 camPos_{0};
  lr::quat camRot_{1, 0, 0, 0};
  float camFov_ = 0;
};
