#pragma once
// The progress record: everything the game remembers between launches. Its fields are
// listed once, in GameDataFields.inc: the members, the save file's keys and their order,
// the defaults and what a new game carries over all follow from that list. There is no
// version field: the key set is the format.
#include <string>
#include <vector>

struct GameData {
  // What a new game over a finished or abandoned one does with a field.
  enum class Carry { Fresh, Keep };

#define LR_RECORD_FIELD(type, member, init, carry) type member = init;
#include "state/GameDataFields.inc"
#undef LR_RECORD_FIELD

  static std::string DefaultOmakeStatus() { return "s" + std::string(20, '0'); }
  // Entry 0 is a single "0"; the others hold one character per hint level.
  static std::vector<std::string> DefaultHintFlags(size_t n) {
    std::vector<std::string> v(n, "0000");
    if (n) v[0] = "0";
    return v;
  }

  bool operator==(const GameData&) const = default;

  // --- story pages ("Start", "Mid1", "Mid2", "Omake", the names of the page pictures)
  // The pages of the main game the progress has reached, in the order they come.
  std::vector<std::string> StoryReached() const;
  // An older save's "*" becomes the pages its progress reached (it has seen them all).
  void SettleStorySeen();
  bool StorySeenHas(const std::string& page) const;
  // Adds a closed page once; false when it was there already.
  bool MarkStorySeen(const std::string& page);
  // The first page reached and never closed (a quit cut its sequence or the page), or "".
  std::string StoryDue() const;

  // Every field as v(key, member), in the save file's order.
  template <class V>
  void Members(V& v) {
#define LR_RECORD_FIELD(type, member, init, carry) v(#member, member);
#include "state/GameDataFields.inc"
#undef LR_RECORD_FIELD
  }

  // A fresh record that keeps this one's "Keep" fields.
  GameData NewGameKeeping() const {
    GameData next;
#define LR_RECORD_FIELD(type, member, init, carry) \
  if constexpr (Carry::carry == Carry::Keep) next.member = member;
#include "state/GameDataFields.inc"
#undef LR_RECORD_FIELD
    return next;
  }

  // Whether a new game keeps the field `key` (false for unknown keys).
  static bool KeptByNewGame(const std::string& key) {
#define LR_RECORD_FIELD(type, member, init, carry) \
  if (key == #member) return Carry::carry == Carry::Keep;
#include "state/GameDataFields.inc"
#undef LR_RECORD_FIELD
    return false;
  }

  // The boolean field `key` (a clear or item flag), nullptr when the record has none.
  bool* FlagByName(const std::string& key) {
    FlagFinder f{key};
    Members(f);
    return f.found;
  }
  const bool* FlagByName(const std::string& key) const { return const_cast<GameData*>(this)->FlagByName(key); }
  static bool HasFlag(const std::string& key) { return GameData().FlagByName(key) != nullptr; }

 private:
  struct FlagFinder {
    const std::string& key;
    bool* found = nullptr;
    void operator()(const char* n, bool& b) {
      if (!found && key == n) found = &b;
    }
    template <class T>
    void operator()(const char*, T&) {}
  };
};
