// The font reader: any bytes are refused with a reason or give a font that lays out and
// draws text in every face without reading outside the bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto font = lr::Font::FromBytes(std::vector<uint8_t>(data, data + size), "fuzz", &error);
  if (!font) {
    FUZZ_EXPECT(!error.empty());
    return 0;
  }
  // Characters the seeds map, then some taken from the input (other map entries).
  std::string text = "AB A\xE3\x81\x82\xEF\xBF\xBD";
  for (size_t i = 0; i + 1 < size && i < 16; i += 2) text += lr::EncodeUtf8(uint32_t(data[size - 1 - i]) << 8 | data[size - 2 - i]);
  std::vector<uint8_t> rgba(64 * 32 * 4, 0);
  for (int face = 0; face < 4; ++face)
    for (float px : {9.0f, 31.0f}) {
      lr::TextLayout l = font->Layout(text, face, px, 64, 32, 4, true);
      font->DrawInto(rgba, 64, 32, l, 0, 0, 255, 255, 255, 255);
    }
  FUZZ_EXPECT(font->AtlasPixels().size() == size_t(font->AtlasSize()) * font->AtlasSize());
  return 0;
}
