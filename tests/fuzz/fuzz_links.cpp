// The outside-link settings: any bytes give links that are safe to open, or none.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/device.h"
#include "shell/UIManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const UIManager::Links l = UIManager::ParseLinks(text, "settings/links.json");
  for (const std::string* url : {&l.otherApp, &l.x, &l.line}) FUZZ_EXPECT(url->empty() || lr::Device::IsSafeURL(*url));
  return 0;
}
