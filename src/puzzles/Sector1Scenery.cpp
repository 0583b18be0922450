// Room blocks that sector 1's own objects stand in for (the room file marks where puzzle
// objects go with plain blocks): switched off once when the scene loads, so that only the
// puzzle's own object shows and nothing stale stays behind when it moves or is picked up.
#include <cstdio>

#include "platform/object.h"

class HideOnLoad : public lr::Behaviour {
  LR_BEHAVIOUR(HideOnLoad)
 public:
  std::vector<lr::GameObject*> Objs;
  void Fields(lr::FieldVisitor& f) override { f.Field("Objs", Objs); }
  void Awake() override {
    for (auto* g : Objs)
      if (g) g->SetActive(false);
  }
};
LR_REGISTER(HideOnLoad);
