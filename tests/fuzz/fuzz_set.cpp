// The script driver's `set FIELD VALUE`: the value's parser and the record field it
// lands in. Any line sets the field or gives a reason, and never half of a value.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/json_record.h"
#include "state/GameData.h"
#include "state/record_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string args(reinterpret_cast<const char*>(data), size);
  GameData g;
  std::string err;
  if (!SetRecordField(g, args, err)) {
    FUZZ_EXPECT(!err.empty());
    FUZZ_EXPECT(g == GameData());
    return 0;
  }
  // Whatever was set is saved and read back as it is.
  GameData back;
  lr::json::Error e;
  FUZZ_EXPECT(lr::json::Parse(lr::json::Write(g), &back, &e));
  FUZZ_EXPECT(back == g);
  return 0;
}
