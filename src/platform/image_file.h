#pragma once
// PNG (and JPEG) files for the tools, the tests and screenshots: one encoder for all.

#include <cstdint>
#include <string>
#include <vector>

namespace lr {

// zlib level 8 is the encoder's own default; the generators that keep their
// pictures in the repository write at 9 and must keep doing so, or every
// committed file would change.
constexpr int kPngDefaultLevel = 8;

// Encodes w x h pixels of `channels` bytes each (1..4), rows packed.
bool EncodePng(int w, int h, int channels, const uint8_t* px, std::string* out, int level = kPngDefaultLevel);
bool WritePng(const std::string& path, int w, int h, int channels, const uint8_t* px, int level = kPngDefaultLevel);
// RGBA rows; false when rgba holds fewer than w * h * 4 bytes.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, int level = kPngDefaultLevel);
bool WriteJpg(const std::string& path, int w, int h, int channels, const uint8_t* px, int quality);

// Any picture stb can read, converted to `channels` bytes a pixel.
bool ReadImage(const std::string& path, int* w, int* h, std::vector<uint8_t>* px, int channels = 4);

}  // namespace lr
