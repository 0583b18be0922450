// The picture decoder: any bytes give a picture whose pixels match its size, or none with
// a reason.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  auto pic = lr::DecodePng(std::string(reinterpret_cast<const char*>(data), size), &why);
  if (!pic) {
    FUZZ_EXPECT(!why.empty());
    return 0;
  }
  FUZZ_EXPECT(pic->w > 0 && pic->h > 0 && pic->rgba.size() == size_t(pic->w) * size_t(pic->h) * 4);
  return 0;
}
