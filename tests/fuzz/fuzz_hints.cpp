// The hint texts: any bytes overwrite what they hold well and leave the rest.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.h"
#include "hints/HintLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  HintData d;
  d.en.hint1 = {"", "kept"};
  const HintData before = d;
  if (!HintLoad::ParseInto(text, d, "04_Hint/HintData1")) FUZZ_EXPECT(d.en.hint1 == before.en.hint1);
  return 0;
}
