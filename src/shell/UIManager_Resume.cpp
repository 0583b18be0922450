// Where a continue resumes: the hub the player last stood at (kept in the record as play
// goes on), the place and the record a success sequence cut by a quit would have left, and
// the setting that keeps the start viewpoint instead.
//
// The record's fields used here: LastHub (the hub, "" = the start viewpoint), SeqRunning
// (the clear flag of the puzzle whose success sequence plays, "" = none; a flag belongs to
// one puzzle only), isContinueWhereStopped (the setting, on by default).
#include <algorithm>
#include <cstdio>

#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"
#include "puzzles/PuzzleMechanics.h"
#include "shell/UIManager.h"
#include "shell/UIManager_Parts.h"

using namespace shell_ui;

namespace {

// The places a player stands between close-ups: every area's turning spots and the
// corridor's two ends. Everything else resumes at the hub its Back leads to.
const std::vector<std::string> kHubs = {
    "Room1Start",    "Room1Door",     "Room1Desk",    "Sector1Back",     "Sector1Window",    "Sector1Door",
    "Sector1Table",  "Rouka12",       "Rouka345",     "Sector2Center",   "Sector2Left",      "Sector2Right",
    "Sector3Center", "Sector3Left",   "Sector3Right", "Sector3SemiLeft", "Sector3SemiRight", "Sector4Left",
    "Sector4Right",  "Sector5Left",   "Sector5Right"};

const PuzzleRow* RowOfFlag(const std::string& flag) {
  for (const RowEntry& e : RowTable())
    if (e.row && !e.row->provingGround && e.row->clearFlag == flag) return e.row;
  return nullptr;
}

bool Carries(const std::string& items, const std::string& name) {
  const std::string entry = name + ";";
  for (size_t at = items.find(entry); at != std::string::npos; at = items.find(entry, at + 1))
    if (at == 0 || items[at - 1] == ';') return true;
  return false;
}

void ReplaceCarried(std::string& items, const std::string& from, const std::string& to) {
  std::string out;
  size_t start = 0;
  for (size_t end = items.find(';'); end != std::string::npos; start = end + 1, end = items.find(';', start)) {
    std::string n = items.substr(start, end - start);
    out += (n == from ? to : n) + ";";
  }
  items = out + items.substr(start);
}

}  // namespace

const std::vector<std::string>& UIManager::Hubs() { return kHubs; }

std::string UIManager::HubOf(const std::string& view) {
  const CameraManager* cm = CameraManager::Instance;
  std::string at = view;
  for (int hop = 0; hop < 8 && !at.empty(); ++hop) {
    if (std::find(kHubs.begin(), kHubs.end(), at) != kHubs.end()) return at;
    const CameraPositionInfo* row = cm ? cm->Row(at) : nullptr;
    if (!row || !row->moveNames.Back) return "";
    at = CameraMove::FromData(*row->moveNames.Back).to;  // "Any" is no viewpoint: no hub
  }
  return "";
}

std::string UIManager::ContinuePosition() const {
  const CameraManager* cm = CameraManager::Instance;
  const std::string start = cm ? cm->StartPosition : std::string();
  const GameData& g = Rec();
  if (!g.isContinueWhereStopped || g.LastHub.empty()) return start;
  if (HubOf(g.LastHub) != g.LastHub) {
    std::fprintf(stderr, "warning: continue: LastHub \"%s\" is no hub; starting at \"%s\"\n", g.LastHub.c_str(),
                 start.c_str());
    return start;
  }
  return g.LastHub;
}

std::string UIManager::SequenceEndHub(const std::string& clearFlag) {
  const PuzzleRow* row = RowOfFlag(clearFlag);
  if (!row) return "";
  std::string last;
  auto look = [&](const std::vector<puzzle::Op>& ops) {
    for (const puzzle::Op& op : ops) {
      if (const auto* camera = op.If<puzzle::Op::Camera>()) last = camera->viewpoint;
      // Back to where the player stood when it began: the hub stays the one they left.
      if (op.kind == puzzle::Op::BackTo) last.clear();
    }
  };
  look(row->success);
  for (const puzzle::FollowStep& s : row->steps) look(s.ops);
  return last.empty() ? "" : HubOf(CameraMove::FromData(last).to);
}

bool UIManager::FinishCutSequence(GameData& g) {
  if (g.SeqRunning.empty()) return false;
  const PuzzleRow* row = RowOfFlag(g.SeqRunning);
  if (!row) {
    std::fprintf(stderr, "warning: continue: SeqRunning \"%s\" is no puzzle's clear flag; ignored\n",
                 g.SeqRunning.c_str());
  } else {
    // While a sequence plays the player can do nothing, so what it hands out is carried
    // exactly when the sequence got that far.
    for (const puzzle::FollowStep& s : row->steps)
      for (const puzzle::Op& op : s.ops) {
        using puzzle::Op;
        if (op.kind == Op::GetItem) {
          const std::string& item = op.As<Op::Item>().item;
          if (Carries(g.getItems, item)) continue;
          g.getItems += item + ";";
          if (bool* got = g.FlagByName("isGet" + item)) *got = true;
        } else if (const auto* swap = op.If<Op::Swap>()) {
          ReplaceCarried(g.getItems, swap->before, swap->after);
        } else if (const auto* flag = op.If<Op::FlagName>(); flag && !flag->flag.empty()) {
          if (bool* f = g.FlagByName(flag->flag)) *f = true;
        } else if (op.kind == Op::Escape) {
          g.isClear = true;  // the escape happened; its clear screen is not shown again
        }
      }
  }
  g.SeqRunning.clear();
  return true;
}

void UIManager::WatchProgress() {
  auto& sls = SaveLoadSystem::Instance();
  GameData& g = sls.gameData;
  // The clear flags of every puzzle with a follow-up, watched for the moment one is set.
  if (watchedRecord_ != &g) {
    watchedRecord_ = &g;
    watchedFlags_.clear();
    for (const RowEntry& e : RowTable())
      watchedFlags_.push_back(e.row && !e.row->clearFlag.empty() ? g.FlagByName(e.row->clearFlag) : nullptr);
    flagsBefore_.assign(watchedFlags_.size(), 0);
  }
  // The main game in play (the last lock's sequence included); the bonus stage keeps no place.
  const bool inPlay = TitlePanel && !TitlePanel->activeSelf() && !g.isOmake && g.isGameStarted &&
                      !(ClearPanel && ClearPanel->activeSelf());
  bool changed = false;
  const auto& rows = RowTable();
  for (size_t i = 0; i < watchedFlags_.size() && i < rows.size(); ++i) {
    const bool now = watchedFlags_[i] && *watchedFlags_[i];
    if (inPlay && now && !flagsBefore_[i] && !rows[i].row->steps.empty() && !rows[i].row->provingGround) {
      g.SeqRunning = rows[i].row->clearFlag;
      const std::string hub = SequenceEndHub(g.SeqRunning);
      if (!hub.empty()) g.LastHub = hub;
      changed = true;
    }
    flagsBefore_[i] = now;
  }
  const bool blocked = BlockPanel::Instance && BlockPanel::Instance->IsBlocking();
  if (inPlay && !blocked && !changed) {
    if (!g.SeqRunning.empty()) {
      g.SeqRunning.clear();  // the sequence has played to its end
      changed = true;
    }
    const CameraManager* cm = CameraManager::Instance;
    const std::string hub = cm ? HubOf(cm->CurrentPositionName) : std::string();
    if (!hub.empty() && hub != g.LastHub && !cm->Gliding() && !g.isClearAll) {
      g.LastHub = hub;
      changed = true;
    }
  }
  if (changed) sls.Save();
}
