// The portable float text must be byte for byte what std::to_chars writes here, since
// save files written before it must compare equal, and it must read back exactly.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/float_text.h"

namespace {

template <class F>
std::string Reference(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class F, class Bits>
F FromBits(Bits b) {
  F f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

template <class F>
void ExpectSameAsToChars(const std::vector<F>& values) {
  int failures = 0;
  for (F v : values) {
    if (!std::isfinite(v)) continue;
    const std::string got = lr::floattext::Format(v);
    F back = 0;
    const bool read = lr::floattext::Parse(got, back);
    if ((got != Reference(v) || !read || back != v) && failures++ < 10)
      ADD_FAILURE() << std::hexfloat << double(v) << ": wrote " << got << ", to_chars " << Reference(v);
  }
}

}  // namespace

TEST(FloatText, FloatsMatchToChars) {
  std::vector<float> v = {0.1f, 0.2f, 1.f / 3, 16777216.f, 16777217.f, 123456792.f, 1e10f, 1e-5f, 1.5e-5f,
                          std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(), 0.000244140625f};
  // Every power of two and its neighbours: there the rounding interval is lopsided and the
  // nearest decimal of a length is not always the one that reads back.
  for (uint32_t e = 0; e < 255; ++e)
    for (uint32_t m : {0u, 1u, 0x7fffffu})
      v.push_back(FromBits<float>((e << 23) | m));
  std::mt19937 rng(7);
  for (int i = 0; i < 60000; ++i) v.push_back(FromBits<float>(uint32_t(rng()) & 0x7fffffffu));
  for (int i = 0; i < 20000; ++i) v.push_back(float(int(rng() % 200001) - 100000) / 100.f);
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  ExpectSameAsToChars(v);
}

TEST(FloatText, DoublesMatchToChars) {
  std::vector<double> v = {0.1, 0.5, 1.0 / 3, 1e22, 1e23, 123456789012345678.0, 5e-324,
                           std::numeric_limits<double>::max(), 2.5e-7};
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) v.push_back(FromBits<double>(rng() & 0x7fffffffffffffffull));
  for (int i = 0; i < 5000; ++i) v.push_back(double(int64_t(rng() % 2000001) - 1000000) / 1000.0);
  ExpectSameAsToChars(v);
}

TEST(FloatText, ParseTakesOnlyAWholeNumber) {
  float f = 7;
  EXPECT_TRUE(lr::floattext::Parse("-0.25", f));
  EXPECT_EQ(f, -0.25f);
  EXPECT_TRUE(lr::floattext::Parse("1e-60", f));  // below the smallest float: zero
  EXPECT_EQ(f, 0.f);
  for (const char* bad : {"", "1e39", "0.5x", " 1", "+1", "nan", "inf", "0x10"}) {
    f = 7;
    EXPECT_FALSE(lr::floattext::Parse(bad, f)) << bad;
    EXPECT_EQ(f, 7.f) << bad;
  }
  double d = 0;
  EXPECT_TRUE(lr::floattext::Parse("1e39", d));
  EXPECT_EQ(d, 1e39);
}
