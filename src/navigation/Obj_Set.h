#pragma once
// A plain group of alternative scene objects, so that a puzzle can switch exactly one
// member on (book rest/lifted sets, battery sets).
#include <vector>

#include "platform/object.h"

class Obj_Set : public lr::Behaviour {
  LR_BEHAVIOUR(Obj_Set)
 public:
  std::vector<lr::GameObject*> Objs;
  void Fields(lr::FieldVisitor& f) override { f.Field("Objs", Objs); }
};
