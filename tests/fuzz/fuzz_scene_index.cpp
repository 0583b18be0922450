// The scene index: any bytes give a list of file names or a message.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> files;
  lr::LoadErrors errs;
  if (!lr::ParseSceneIndex(text, "scene/index.json", &files, errs)) {
    FUZZ_EXPECT(!errs.list.empty());
    FUZZ_EXPECT(files.empty());
  }
  for (const auto& e : errs.list) FUZZ_EXPECT(e.rfind("scene/index.json: ", 0) == 0);
  return 0;
}
