#pragma once
// The notice over the game while progress is not being kept (saves failing, a save that
// cannot be read, no folder for saves), and for a while after a load that reset part of
// the save or set it aside, in the interface language (the rows of 02_UI/words.json). It
// takes no taps; the browser page is told the same text.
//
// Scene fields:
//   Panel  the notice box, shown only while there is something to say (default: none)
//   Label  the Text inside it (default: none; without it nothing is shown)
#include <string>

#include "platform/engine.h"
#include "state/SaveLoadSystem.h"

class SaveNotice : public lr::Behaviour {
  LR_BEHAVIOUR(SaveNotice)
 public:
  static constexpr double kLoadNoticeSeconds = 15;  // how long a load's notice stays

  lr::GameObject* Panel = nullptr;
  lr::GameObject* Label = nullptr;

  void Fields(lr::FieldVisitor& f) override;
  void Update() override;

  // A notice in a language: its text row with the parts filled in; the English words the
  // save system wrote where the row is not there.
  static std::string Say(const SaveLoadSystem::Notice& n, const std::string& english, int lang);

  // What the notice says now ("" when hidden).
  const std::string& Shown() const { return shown_; }

 private:
  std::string shown_, loadNotice_;
  double loadNoticeSince_ = -1;
  int lang_ = -1;
};
