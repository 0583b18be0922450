// The Ogg Vorbis decoder: any bytes give whole frames of a plausible format, or nothing.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto clip = lr::DecodeOgg(std::string(reinterpret_cast<const char*>(data), size));
  if (!clip) return 0;
  FUZZ_EXPECT(clip->channels >= 1 && clip->channels <= 8 && clip->rate >= 1000);
  FUZZ_EXPECT(!clip->samples.empty() && clip->samples.size() % size_t(clip->channels) == 0);
  return 0;
}
