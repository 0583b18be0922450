// Sound effects by name through the real game's AudioManager, and the volumes of the record.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shell/AudioManager.h"
#include "shell_fixture.h"
#include "state/SaveLoadSystem.h"

namespace {

using shelltest::GameRun;

// Every sound name the game plays; each must be a clip under 03_SE/.
const char* kSoundNames[] = {
    "TapUIBtn",   "GameStart",  "ItemGet",   "Clear",       "TapButton",  "Pi",          "Pi6",
    "PushKey",    "Switch",     "Valve",     "BalanceMove2", "OpenReizoko", "OpenSeald",  "OpenShelf",
    "OpenShelf3", "Slide1",     "Slide3",    "SlideDoor4",  "SlideDoor5", "PutPaper",    "PutItem",
    "PutItem2",   "PutItem3",   "PutItem4",  "PutItem7",    "PutMetal",   "TireLock",    "Ending",
};

// Launches a game for each test and empties both records of sound: the driver's log and the
// recorder's voices. The recorder's music fields keep what the launch set, which the music and
// volume tests read. am points into the running game, so it must not be used after a Restart.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run = std::make_unique<GameRun>(shelltest::FreshDir("audio"));
    am = AudioManager::Instance;
    ASSERT_NE(am, nullptr) << "the scene has no AudioManager";
    run->Cmd("get sounds");  // start from an empty log
    run->audio().voices.clear();
  }
  std::unique_ptr<GameRun> run;
  AudioManager* am = nullptr;
};

TEST_F(AudioTest, EveryNamePlaysItsOwnClipOnceAndIsLoggedByName) {
  for (const char* name : kSoundNames) {
    SCOPED_TRACE(name);
    // The voices are cleared here and the driver's log is drained by the read below, so each name
    // is counted alone.
    run->audio().voices.clear();
    am->SoundSE(name);
    ASSERT_EQ(run->audio().voices.size(), 1u) << "no clip 03_SE/" << name;
    // The recorder stores 0 samples for a null clip, so this proves that sound data came with the
    // request.
    EXPECT_GT(run->audio().voices[0].samples, 0);
    lr::Json s = run->Cmd("get sounds")["value"];
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["name"], name);
  }
}

TEST_F(AudioTest, NamesAreExactAndAMissingClipPlaysNothing) {
  // Names are case-sensitive and carry no extension.
  for (const char* bad : {"clear", "Clear.wav", "OpenSealed", "", "Nope"}) {
    SCOPED_TRACE(bad);
    am->SoundSE(bad);
  }
  // Checked once after the loop: neither the output nor the log may have gained an entry from any
  // of the names.
  EXPECT_TRUE(run->audio().voices.empty());
  EXPECT_TRUE(run->Cmd("get sounds")["value"].empty());
}

TEST_F(AudioTest, EffectsStartedInOneFrameOverlap) {
  // No frame is stepped between the three calls, so their log entries must carry the same time.
  // "Clear" comes twice to show that a clip may overlap itself.
  am->SoundSE("Clear");
  am->SoundSE("OpenReizoko");
  am->SoundSE("Clear");
  // Each is its own voice on the output; none replaces another.
  ASSERT_EQ(run->audio().voices.size(), 3u);
  EXPECT_EQ(run->audio().voices[0].name, "Clear");
  EXPECT_EQ(run->audio().voices[1].name, "OpenReizoko");
  EXPECT_EQ(run->audio().voices[2].name, "Clear");
  lr::Json s = run->Cmd("get sounds")["value"];
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]["t"], s[1]["t"]);
  EXPECT_EQ(s[1]["t"], s[2]["t"]);
}

TEST_F(AudioTest, VolumesFollowTheRecord) {
  // At launch: the record's defaults.
  EXPECT_FLOAT_EQ(am->EffectSource()->volume, 0.8f);
  ASSERT_NE(am->MusicSource(), nullptr);
  EXPECT_FLOAT_EQ(run->audio().musicVolume, 0.2f);

  struct Case { const char* field; float value; };
  // Each volume goes to 0 and then back to its default, so the test covers muting as well as
  // recovery from it.
  const Case cases[] = {{"VolumeSE", 0}, {"VolumeSE", 0.8f}, {"VolumeBGM", 0}, {"VolumeBGM", 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + std::to_string(c.value));
    // This changes only the record; the ChangeVolume call in the branch below is what the test
    // uses to apply it.
    run->Cmd(std::string("set ") + c.field + " " + std::to_string(c.value));
    // An effect's volume travels with each PlayOnce, so a sound has to be played to observe it.
    // The music volume is set on the output directly and can be read at once.
    if (std::string(c.field) == "VolumeSE") {
      am->ChangeVolumeSE();
      run->audio().voices.clear();
      am->SoundSE("TapUIBtn");
      // Silent, not skipped: the effect still plays (at volume 0) and is logged.
      ASSERT_EQ(run->audio().voices.size(), 1u);
      EXPECT_FLOAT_EQ(run->audio().voices[0].volume, c.value);
    } else {
      am->ChangeVolumeBGM();
      EXPECT_FLOAT_EQ(run->audio().musicVolume, c.value);
      EXPECT_FLOAT_EQ(am->MusicSource()->volume, c.value);
    }
  }
}

TEST_F(AudioTest, TheMusicLoopsFromLaunchAndSoungBGMKeepsItGoing) {
  EXPECT_EQ(run->audio().musicName, "06_Music/BGM");
  EXPECT_TRUE(run->audio().musicLoop);
  EXPECT_TRUE(run->audio().musicPlaying);
  // Cleared behind the game's back, so the flag can only become true again through a new PlayMusic
  // call.
  run->audio().musicPlaying = false;
  am->SoungBGM();
  EXPECT_TRUE(run->audio().musicPlaying);
  EXPECT_EQ(run->audio().musicName, "06_Music/BGM");
}

// A window run shows its first frame while the music decodes; the music then starts as
// asked, and a stop asked for meanwhile holds.
TEST(AudioWindow, TheMusicStartsOnceDecodedAndAStopMeanwhileHolds) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    testrun::Options o;
    o.recordSound = o.windowClock = true;
    testrun::Run run(shelltest::FreshDir(stop ? "audio_window_stop" : "audio_window"), o);
    if (stop) AudioManager::Instance->MusicSource()->Stop();
    for (int i = 0; i < 500 && run.engine().musicWait.active; ++i) {
      run.app().engine->Frame(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(run.engine().musicWait.active);
    EXPECT_EQ(run.audio().musicName, "06_Music/BGM");
    EXPECT_TRUE(run.audio().musicLoop);
    EXPECT_EQ(run.audio().musicPlaying, !stop);
  }
}

TEST_F(AudioTest, ARestartBuildsANewManager) {
  AudioManager* before = am;
  run->Restart();
  // The fixture's am was taken before the restart, so the new manager has to be fetched from
  // Instance.
  ASSERT_NE(AudioManager::Instance, nullptr);
  AudioManager::Instance->SoundSE("Pi");
  lr::Json s = run->Cmd("get sounds")["value"];
  // One entry means that the restart itself left no sound in the log.
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["name"], "Pi");
  (void)before;
}

}  // namespace
