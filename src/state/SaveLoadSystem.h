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

  // Writes the whole record (and the members of a newer version it was read with). On
  // failure the record stays in memory, one line goes to stderr, SaveProblem() says why
  // and false is returned; the next Save writes the whole record again. A save that is a
  // symbolic link is written through to its target.
  bool Save();
  // Reads the save file into a new record and makes it current.
  // - A member of the wrong type or out of range takes its default (a warning each); the
  //   rest is kept, the file as it was is copied to gameSaveData.json.orig-<time>, and
  //   LoadNotice() names what was reset.
  // - A file that cannot be parsed at all is kept aside as gameSaveData.json.bad-<time>
  //   and a default record becomes current and is saved; false is returned.
  // - A file that cannot be read (permission, I/O) is no damage: it is left as it is, a
  //   default record becomes current, nothing is ever written over it this run, and
  //   SaveProblem() says so; false is returned.
  // Only the newest five kept copies stay.
  bool Load();
  // Saves once more if the last save failed (at exit).
  void RetryIfFailing();
  // Why progress is not being kept now, for the player: "" while saves succeed.
  const std::string& SaveProblem() const { return saveProblem_; }
  // What the last load repaired or set aside, for the player ("" when nothing); it
  // changes only at a load.
  const std::string& LoadNotice() const { return loadNotice_; }
  // The same two notices as parts the window puts in the player's language: the key of
  // an interface text, the English detail, the key of the reason's text, how many members
  // were reset and the name of the copy kept aside. An empty key: nothing to say.
  struct Notice {
    std::string key, detail, reason;
    int count = 0;
    std::string copy;
  };
  const Notice& ProblemParts() const { return problemParts_; }
  const Notice& LoadParts() const { return loadParts_; }
  // A new default record, saved.
  void GameStart();
  // A new default record keeping settings, bonus-stage progress and the escape flag, saved.
  void GameStart2nd();
  // True when a save file exists and was loaded. False when there is none (the record
  // is left as it is) or it was damaged (set aside and replaced by a saved default).
  bool CheckFileExist();

 private:
  void NoteFailure(const std::string& why, const char* reason, const char* key = "noticeNotSaved");
  // No folder to save in: none could be had, or another game holds it.
  void NoFolder();
  bool saveFailing_ = false;  // report a run of failed saves once
  bool readBlocked_ = false;  // the save could not be read: it is never written over
  std::string saveProblem_, loadNotice_;
  Notice problemParts_, loadParts_;
  std::string unknownMembers_;  // ",\"key\":value..." of members this record does not have
};
