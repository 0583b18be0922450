/*
 * Encodes packed pixel rows to PNG or JPEG bytes in memory, writes those bytes to disk, and reads
 * pictures back through stb_image. Both WritePng overloads end in EncodePng, so the compression
 * level is set in one place, under a mutex that lets one PNG encode run at a time. Because
 * encoding finishes before the file is opened, a failed encode leaves an existing file as it was.
 */
#include "platform/image_file.h"

#include <cstdio>
#include <mutex>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_image.h>  // implemented in resources.cpp
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace lr {

namespace {

// The encoder takes its level from a global.
std::mutex levelMutex;

// stb may deliver one picture in several pieces, so each is appended; ctx is the caller's
// std::string.
void AppendBytes(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
}

bool ValidSize(int w, int h, int channels) { return w > 0 && h > 0 && channels >= 1 && channels <= 4; }

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is called first so that it runs even after a short write. It also flushes, so a full
  // disk may show up only here.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool EncodePng(int w, int h, int channels, const uint8_t* px, std::string* out, int level) {
  out->clear();
  if (!px || !ValidSize(w, h, channels)) return false;
  std::lock_guard<std::mutex> lock(levelMutex);
  stbi_write_png_compression_level = level;
  return stbi_write_png_to_func(AppendBytes, out, w, h, channels, px, w * channels) != 0;
}

bool WritePng(const std::string& path, int w, int h, int channels, const uint8_t* px, int level) {
  std::string png;
  return EncodePng(w, h, channels, px, &png, level) && WriteFile(path, png);
}

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, int level) {
  // Widened before multiplying: 40000 x 40000 x 4 is 6.4 billion, too much for an int.
  if (!ValidSize(w, h, 4) || rgba.size() < size_t(w) * size_t(h) * 4) return false;
  return WritePng(path, w, h, 4, rgba.data(), level);
}

bool WriteJpg(const std::string& path, int w, int h, int channels, const uint8_t* px, int quality) {
  if (!px || !ValidSize(w, h, channels)) return false;
  std::string jpg;
  if (!stbi_write_jpg_to_func(AppendBytes, &jpg, w, h, channels, px, quality)) return false;
  return WriteFile(path, jpg);
}

bool ReadImage(const std::string& path, int* w, int* h, std::vector<uint8_t>* px, int channels) {
  // Emptied first, so a failed read leaves no old pixels; w and h then keep their values.
  px->clear();
  if (channels < 1 || channels > 4) return false;
  int iw = 0, ih = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &iw, &ih, &n, channels);
  if (!data) return false;
  *w = iw;
  *h = ih;
  px->assign(data, data + size_t(iw) * size_t(ih) * size_t(channels));
  stbi_image_free(data);
  return true;
}

}  // namespace lr
