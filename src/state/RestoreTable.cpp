#include "state/RestoreTable.h"

#include <algorithm>

namespace {

std::vector<Restorable*>& Live() {
  static std::vector<Restorable*> live;
  return live;
}

}  // namespace

Restorable::Restorable() { Live().push_back(this); }

Restorable::~Restorable() {
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<Restorable*> RestorablesInOrder() {
  std::vector<Restorable*> out = Live();
  std::stable_sort(out.begin(), out.end(),
                   [](const Restorable* a, const Restorable* b) { return a->RestoreOrder() < b->RestoreOrder(); });
  return out;
}
