#pragma once
// Sound effects by name and the music source whose volume follows the record.
#include <string>

#include "platform/engine.h"

class AudioManager : public lr::Behaviour {
  LR_BEHAVIOUR(AudioManager)
 public:
  static AudioManager* Instance;

  // The object carrying the music source (set in the scene).
  lr::GameObject* AudioBGM = nullptr;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // Plays the clip "03_SE/<SEName>" once on the effect source, over whatever plays.
  // A missing clip plays nothing.
  void SoundSE(const std::string& SEName);
  // The effect through the scene's manager; nothing without one (a test scene) or a name.
  static void Play(const std::string& SEName) {
    if (Instance && !SEName.empty()) Instance->SoundSE(SEName);
  }
  // Starts the music source.
  void SoungBGM();
  // Music volume := GameData.VolumeBGM.
  void ChangeVolumeBGM();
  // Effect volume := GameData.VolumeSE.
  void ChangeVolumeSE();

  // The two sources (the settings code applies volumes through them too).
  lr::AudioSource* EffectSource() const { return audioSE; }
  lr::AudioSource* MusicSource() const { return audioBGM; }

 private:
  lr::AudioSource* audioSE = nullptr;
  lr::AudioSource* audioBGM = nullptr;
};
