#include "shell/AudioManager.h"

#include <cstdio>

#include "game/hooks.h"
#include "state/SaveLoadSystem.h"

AudioManager* AudioManager::Instance = nullptr;
LR_REGISTER(AudioManager);
LR_ON_SHUTDOWN([] { AudioManager::Instance = nullptr; });

void AudioManager::Fields(lr::FieldVisitor& f) { f.Field("AudioBGM", AudioBGM); }

void AudioManager::Awake() {
  Instance = this;
  audioSE = gameObject->Get<lr::AudioSource>();
  if (!audioSE) {
    // Without its own source every effect would vanish silently; keep them audible.
    std::fprintf(stderr, "scene: object '%s': AudioManager has no AudioSource; adding one\n",
                 gameObject->Path().c_str());
    audioSE = gameObject->Add<lr::AudioSource>();
  }
  audioBGM = AudioBGM ? AudioBGM->Get<lr::AudioSource>() : nullptr;
  if (!audioBGM)
    std::fprintf(stderr, "scene: object '%s': AudioManager: field 'AudioBGM' has no AudioSource; no music\n",
                 gameObject->Path().c_str());
  // The volumes of the record as it stands; the title start-up applies them again
  // once it has loaded the save file.
  ChangeVolumeBGM();
  ChangeVolumeSE();
}

void AudioManager::SoundSE(const std::string& SEName) {
  if (!audioSE || SEName.empty()) return;
  // Loaded at every call; the resource cache keeps this cheap.
  audioSE->PlayOneShot("03_SE/" + SEName);
}

void AudioManager::SoungBGM() {
  if (audioBGM) audioBGM->Play();
}

void AudioManager::ChangeVolumeBGM() {
  if (audioBGM) audioBGM->SetVolume(SaveLoadSystem::Instance().gameData.VolumeBGM);
}

void AudioManager::ChangeVolumeSE() {
  if (audioSE) audioSE->SetVolume(SaveLoadSystem::Instance().gameData.VolumeSE);
}
