#include "state/GameData.h"

#include <algorithm>

#include "platform/json_record.h"

// Instantiated once here so that a mismatch between the record and the JSON writer or
// reader shows up when this file is built, not in whichever caller uses it first.
template std::string lr::json::Write<GameData>(GameData&);
template bool lr::json::ParseInto<GameData>(const std::string&, GameData&, lr::json::Error*);

std::vector<std::string> GameData::StoryReached() const {
  std::vector<std::string> out;
  if (!isGameStarted) return out;
  out.push_back("Start");
  if (isClearDoor1) out.push_back("Mid1");
  if (isClearSuit) out.push_back("Mid2");
  return out;
}

void GameData::SettleStorySeen() {
  if (std::find(StorySeen.begin(), StorySeen.end(), "*") == StorySeen.end()) return;
  std::vector<std::string> settled = StoryReached();
  for (const std::string& p : StorySeen)
    if (p != "*" && std::find(settled.begin(), settled.end(), p) == settled.end()) settled.push_back(p);
  StorySeen = std::move(settled);
}

bool GameData::StorySeenHas(const std::string& page) const {
  for (const std::string& p : StorySeen)
    if (p == page || p == "*") return true;
  return false;
}

bool GameData::MarkStorySeen(const std::string& page) {
  SettleStorySeen();
  if (StorySeenHas(page)) return false;
  StorySeen.push_back(page);
  return true;
}

std::string GameData::StoryDue() const {
  if (isOmake || isClearAll) return "";
  for (const std::string& p : StoryReached())
    if (!StorySeenHas(p)) return p;
  return "";
}
