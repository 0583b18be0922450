/*
 * Plays short sounds on a small pool of OpenAL sources and one piece of music on a source of its
 * own. Both draw on one cache, which uploads a clip to an OpenAL buffer on first use and later
 * finds it by the clip's address. Update releases the buffers held by voices that have finished.
 * When no device or context can be had, the factory returns an implementation that does nothing,
 * so callers get a usable object either way.
 */
#include "platform/gl/gl_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace lr::gl {
namespace {

constexpr int kVoices = 16;

class SilentAudio : public AudioOut {
 public:
  void PlayOnce(const std::string&, const Clip*, float) override {}
  void SetMusic(const std::string&, const Clip*, bool) override {}
  void PlayMusic() override {}
  void StopMusic() override {}
  void SetMusicVolume(float) override {}
};

class AlAudio : public AudioOut {
 public:
  // Takes ownership of the device and context. The context must already be current, because the
  // sources are created in it.
  AlAudio(ALCdevice* dev, ALCcontext* ctx) : dev_(dev), ctx_(ctx) {
    alGenSources(1, &music_);
    for (int i = 0; i < kVoices; ++i) {
      ALuint s = 0;
      alGenSources(1, &s);
      // A device may offer fewer sources than kVoices; the pool then stays at the size reached so
      // far.
      if (alGetError() != AL_NO_ERROR) break;
      voices_.push_back(s);
    }
  }
  // Order matters: sources go before the buffers they may still hold, and the context is made
  // non-current before it is destroyed, with the device closed last.
  ~AlAudio() override {
    for (ALuint s : voices_) alSourceStop(s);
    alSourceStop(music_);
    for (ALuint s : voices_) alDeleteSources(1, &s);
    alDeleteSources(1, &music_);
    for (auto& [k, b] : buffers_) alDeleteBuffers(1, &b.buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx_);
    alcCloseDevice(dev_);
  }

  void PlayOnce(const std::string& name, const Clip* clip, float volume) override {
    ALuint buf = BufferFor(name, clip);
    if (!buf) return;
    ALuint src = FreeVoice();
    if (!src) return;  // every voice busy: drop this one rather than cut another short
    alSourcei(src, AL_BUFFER, ALint(buf));
    alSourcef(src, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    alSourcei(src, AL_LOOPING, AL_FALSE);
    alSourcePlay(src);
  }

  // Swaps the piece without starting it; PlayMusic does that. A null or empty clip gives buffer 0,
  // which stops the music and leaves nothing attached.
  void SetMusic(const std::string& name, const Clip* clip, bool loop) override {
    ALuint buf = BufferFor(name, clip);
    if (buf == musicBuf_) {
      alSourcei(music_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
      return;  // same piece: keep it going where it is
    }
    alSourceStop(music_);
    alSourcei(music_, AL_BUFFER, ALint(buf));
    alSourcei(music_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    musicBuf_ = buf;
  }
  void PlayMusic() override {
    if (!musicBuf_) return;
    ALint state = 0;
    alGetSourcei(music_, AL_SOURCE_STATE, &state);
    // Playing a source that is already playing would restart it from the beginning.
    if (state != AL_PLAYING) alSourcePlay(music_);
  }
  void StopMusic() override { alSourceStop(music_); }
  void SetMusicVolume(float v) override { alSourcef(music_, AL_GAIN, std::clamp(v, 0.0f, 1.0f)); }

  void Update() override {
    // Finished voices go back to the pool; detach their buffers so buffers can be freed.
    for (ALuint s : voices_) {
      ALint state = 0;
      alGetSourcei(s, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED) {
        alSourcei(s, AL_BUFFER, 0);
        alSourceRewind(s);
      }
    }
  }

 private:
  // What was uploaded for a clip. The data pointer and count are only compared, never read
  // through, so they may outlive the samples.
  struct Buf {
    ALuint buf = 0;
    const int16_t* data = nullptr;
    size_t count = 0;
  };

  ALuint FreeVoice() {
    for (ALuint s : voices_) {
      ALint state = 0;
      alGetSourcei(s, AL_SOURCE_STATE, &state);
      // AL_INITIAL covers voices never used or rewound by Update, AL_STOPPED those that ended
      // since the last Update.
      if (state == AL_INITIAL || state == AL_STOPPED) return s;
    }
    return 0;
  }

  // Returns the cached buffer for the clip, uploading it if needed, or 0 when there is nothing
  // playable.
  ALuint BufferFor(const std::string& name, const Clip* clip) {
    if (!clip || clip->samples.empty()) return 0;
    auto it = buffers_.find(clip);
    // The same address with other samples is another clip that took a freed one's place.
    if (it != buffers_.end() &&
        (it->second.data != clip->samples.data() || it->second.count != clip->samples.size())) {
      // OpenAL refuses to delete a buffer still attached to a source. This also zeroes musicBuf_,
      // so SetMusic can't mistake the new clip for the piece already playing.
      DetachEverywhere(it->second.buf);
      alDeleteBuffers(1, &it->second.buf);
      buffers_.erase(it);
      it = buffers_.end();
    }
    if (it != buffers_.end()) return it->second.buf;
    // The sample count covers all channels together, so 5 samples in stereo would leave half a
    // frame and are rejected.
    if ((clip->channels != 1 && clip->channels != 2) || clip->rate <= 0 ||
        clip->samples.size() % size_t(clip->channels) != 0) {
      // Each name is reported once, however often the sound is requested.
      if (warned_.insert(name).second)
        std::fprintf(stderr, "lockroom: sound %s not played: %d channels at %d Hz\n", name.c_str(), clip->channels,
                     clip->rate);
      return 0;
    }
    Buf b;
    alGenBuffers(1, &b.buf);
    alBufferData(b.buf, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                 ALsizei(clip->samples.size() * sizeof(int16_t)), clip->rate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b.buf);
      if (warned_.insert(name).second) std::fprintf(stderr, "lockroom: sound %s could not be loaded\n", name.c_str());
      return 0;
    }
    b.data = clip->samples.data();
    b.count = clip->samples.size();
    buffers_[clip] = b;
    return b.buf;
  }

  void DetachEverywhere(ALuint buf) {
    for (ALuint s : voices_) {
      ALint cur = 0;
      alGetSourcei(s, AL_BUFFER, &cur);
      if (ALuint(cur) == buf) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
      }
    }
    if (musicBuf_ == buf) {
      alSourceStop(music_);
      alSourcei(music_, AL_BUFFER, 0);
      musicBuf_ = 0;
    }
  }

  ALCdevice* dev_;
  ALCcontext* ctx_;
  ALuint music_ = 0;
  ALuint musicBuf_ = 0;
  std::vector<ALuint> voices_;
  std::map<const Clip*, Buf> buffers_;
  std::set<std::string> warned_;
};

}  // namespace

std::unique_ptr<AudioOut> MakeSilentAudio() { return std::make_unique<SilentAudio>(); }

std::unique_ptr<AudioOut> MakeAlAudio() {
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
    std::fprintf(stderr, "lockroom: no sound device, playing silently\n");
    return MakeSilentAudio();
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  // From here the AlAudio constructor can rely on a current context.
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    std::fprintf(stderr, "lockroom: sound device could not start, playing silently\n");
    return MakeSilentAudio();
  }
  return std::make_unique<AlAudio>(dev, ctx);
}

}  // namespace lr::gl
