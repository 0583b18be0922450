#include "navigation/BackUndo.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<BackUndo*>& Live() {
  static std::vector<BackUndo*> live;
  return live;
}

}  // namespace

BackUndo::BackUndo() { Live().push_back(this); }

BackUndo::~BackUndo() {
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void BackUndo::RunAt(const std::string& viewpoint) {
  const std::vector<BackUndo*> now = Live();  // an undo step may create or end others
  for (BackUndo* u : now)
    if (u->BackViewpoint() == viewpoint) u->UndoOnBack();
}
