#include "ending/FlyAlong.h"

#include <algorithm>
#include <cstdio>

#include "puzzles/PuzzleMechanics.h"

LR_REGISTER(FlyAlong);

void FlyAlong::Fields(lr::FieldVisitor& f) {
  f.Field("From", From);
  f.Field("To", To);
  f.Field("Delay", Delay);
  f.Field("Seconds", Seconds);
}

void FlyAlong::Awake() {
  from_ = puzzle::Beside(gameObject, From);
  to_ = puzzle::Beside(gameObject, To);
  for (auto [m, name] : {std::pair{from_, &From}, std::pair{to_, &To}})
    if (!m)
      std::fprintf(stderr, "scene: object '%s': FlyAlong: no marker '%s' beside it; it stays where it stands\n",
                   gameObject ? gameObject->Path().c_str() : "?", name->c_str());
}

void FlyAlong::OnEnable() {
  shownAt_ = lr::Now();
  Place(0);
}

float FlyAlong::Progress(double t) const {
  const double s = std::clamp((t - Delay) / std::max(1e-3, double(Seconds)), 0.0, 1.0);
  return float(s * s * (3 - 2 * s));
}

void FlyAlong::Update() { Place(Progress(lr::Now() - shownAt_)); }

void FlyAlong::Place(float p) {
  if (!from_ || !to_ || !gameObject) return;
  const lr::vec3 a = from_->WorldPosition(), b = to_->WorldPosition();
  gameObject->SetWorldPosition(a + (b - a) * p);
  const lr::vec3 way = b - a;
  if (glm::length(way) < 1e-6f) return;
  // Nose along the way: the rotation taking +y to the direction of travel.
  const lr::vec3 up(0, 1, 0), dir = glm::normalize(way);
  const float c = glm::dot(up, dir);
  lr::quat q = c < -0.9999f ? glm::angleAxis(glm::pi<float>(), lr::vec3(1, 0, 0))
                            : glm::normalize(lr::quat(1 + c, glm::cross(up, dir)));
  const lr::quat parent = gameObject->parent ? gameObject->parent->WorldRotation() : lr::quat(1, 0, 0, 0);
  gameObject->SetLocalRotation(glm::inverse(parent) * q);
}
