#pragma once
// Something of an ending's scene on its way (the escape pod leaving the station for the
// Earth): from the marker `From` beside it to the marker `To`, starting `Delay` seconds after
// it shows and taking `Seconds`, slow off its start, fastest mid-way, easing toward the end, its nose
// (its own +y, as a standing cylinder points) turned along its way.
//
// Scene fields: From, To (names of marker objects beside it; no default), Delay (0 s),
// Seconds (1 s).
#include <string>

#include "platform/engine.h"

class FlyAlong : public lr::Behaviour {
  LR_BEHAVIOUR(FlyAlong)
 public:
  std::string From, To;
  float Delay = 0;
  float Seconds = 1;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // How far along its way it is `t` seconds after it showed: 0 at the start, 1 at the end.
  float Progress(double t) const;

 private:
  void Place(float progress);
  lr::GameObject* from_ = nullptr;
  lr::GameObject* to_ = nullptr;
  double shownAt_ = 0;
};
