// Scene and interface files: any bytes load what they can and name the rest.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  lr::Scene scene;
  lr::LoadErrors errs;
  const bool ok = lr::LoadSceneText(scene, text, "fuzz.json", errs);
  FUZZ_EXPECT(ok == errs.list.empty());
  lr::ResolveReferences(scene, errs);
  for (const auto& e : errs.list) FUZZ_EXPECT(e.rfind("fuzz.json: ", 0) == 0);
  return 0;
}
