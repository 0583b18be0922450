// The save file's reader: any bytes give a record or an error with a message, and a
// record read back from its own writing is the same record.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/json_record.h"
#include "state/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GameData g;
  lr::json::Error err;
  if (!lr::json::Parse(text, &g, &err)) {
    FUZZ_EXPECT(!err.message.empty());
    FUZZ_EXPECT(g == GameData());
    return 0;
  }
  const std::string again = lr::json::Write(g);
  GameData back;
  FUZZ_EXPECT(lr::json::Parse(again, &back, &err));
  FUZZ_EXPECT(back == g);
  FUZZ_EXPECT(lr::json::Write(back) == again);
  return 0;
}
