#pragma once
// Owns the one current progress record for the run and its save file.
// Users fetch Instance().gameData at each use (a new game replaces it whole), change
// fields in place and call Save().
#include <memory>
#include <string>

#include "state/GameData.h"

class SaveLoadSystem {
 public:
  static SaveLoadSystem& Instance();
  // A fresh instance with a default record (the app restarting in the same process).
  static void ResetInstance();

  GameData gameData;

  // <data folder>/gameSaveData.json
  std::string SaveDataPath() const;

  // Writes the whole record. On failure the record stays in memory, one line goes to
  // stderr and false is returned; the next Save writes the whole record again.
  bool Save();
  // Reads the save file into a new record and makes it current. A file that cannot be
  // read or parsed is kept aside as gameSaveData.json.bad-<time>, and a default record
  // becomes current and is saved; then false is returned.
  bool Load();
  // A new default record, saved.
  void GameStart();
  // A new default record keeping settings, bonus-stage progress and the escape flag, saved.
  void GameStart2nd();
  // True when a save file exists and was loaded. False when there is none (the record
  // is left as it is) or it was damaged (set aside and replaced by a saved default).
  bool CheckFileExist();

 private:
  bool saveFailing_ = false;  // report a run of failed saves once
};
