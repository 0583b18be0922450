// The WAV decoder: any bytes give whole frames of a plausible format, or nothing.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto clip = lr::DecodeWav(std::string(reinterpret_cast<const char*>(data), size));
  if (!clip) return 0;
  FUZZ_EXPECT(clip->channels >= 1 && clip->channels <= 8 && clip->rate > 0);
  FUZZ_EXPECT(clip->samples.size() % size_t(clip->channels) == 0);
  FUZZ_EXPECT(clip->samples.size() <= size);  // never more samples than bytes
  return 0;
}
