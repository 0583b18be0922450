/*
 * Checks that plain structs survive a trip to JSON text and back. A struct offers a Members
 * template that hands each key and field to a visitor, and Write, Parse and ParseInto work from
 * that list. Parse fills a separate output record, while ParseInto updates one that already holds
 * values, so the tests look at what is left in the record after success and after failure. Strings
 * and floats get the closest checks, since escaping, invalid UTF-8 and rounding could change a
 * value without an error. Error is an optional output: some tests pass nullptr for it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "platform/json_record.h"

namespace {

// The calls in Members fix both the keys and their written order, so reordering them breaks the
// expected texts below. Some defaults are not zero, which lets a test tell an untouched member
// from a cleared one.
struct Rec {
  bool flag = false;
  int32_t count = 3;
  int64_t big = 0;
  float ratio = 0.2f;
  double precise = 0.5;
  std::string memo = "hi";
  std::vector<int> ints{1, 2};
  std::vector<std::string> names;
  std::vector<float> floats;
  template <class V>
  void Members(V& v) {
    v("flag", flag);
    v("count", count);
    v("big", big);
    v("ratio", ratio);
    v("precise", precise);
    v("memo", memo);
    v("ints", ints);
    v("names", names);
    v("floats", floats);
  }
};

// Compares floats by bit pattern, because == treats 0 and -0 as equal. The memcpy avoids reading a
// float through a pointer of another type.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

struct FloatOnly {
  float f = 0;
  template <class V>
  void Members(V& v) { v("f", f); }
};

TEST(JsonRecord, WritesCompactObjectInDeclarationOrder) {
  Rec r;
  EXPECT_EQ(lr::json::Write(r),
            R"({"flag":false,"count":3,"big":0,"ratio":0.2,"precise":0.5,"memo":"hi","ints":[1,2],"names":[],"floats":[]})");
  r.flag = true;
  r.count = -7;
  r.big = 1234567890123LL;
  r.ratio = 0.8f;
  r.names = {"a;", "b"};
  r.floats = {0.f, 1.5f};
  EXPECT_EQ(lr::json::Write(r),
            R"({"flag":true,"count":-7,"big":1234567890123,"ratio":0.8,"precise":0.5,"memo":"hi","ints":[1,2],"names":["a;","b"],"floats":[0,1.5]})");
}

TEST(JsonRecord, RoundTripIsByteExact) {
  Rec r;
  r.flag = true;
  r.count = std::numeric_limits<int32_t>::min();
  r.big = std::numeric_limits<int64_t>::max();
  r.memo = "He said \"hi\"\\ C:\\path\nline2\r\n\ttab \b\f\x01\x1f 日本語 한국어 中文 😀";
  r.names = {"", "x\"y", "Book;Key;"};
  r.floats = {0.1f, -3.25f, 1e-20f};
  const std::string text = lr::json::Write(r);
  Rec back;
  lr::json::Error err;
  ASSERT_TRUE(lr::json::Parse(text, &back, &err)) << err.message;
  EXPECT_EQ(back.memo, r.memo);
  EXPECT_EQ(back.names, r.names);
  EXPECT_EQ(back.count, r.count);
  EXPECT_EQ(back.big, r.big);
  EXPECT_EQ(lr::json::Write(back), text);
}

TEST(JsonRecord, QuoteEscapesOnlyWhatJsonRequires) {
  // The string with \x00 needs its explicit length of 3, or it would end at the first byte. A
  // cut-off sequence gives one U+FFFD per byte, so the two bytes E6 97 become two of them.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      {"/", "\"/\""},
      {"日本語 😀", "\"日本語 😀\""},
      // Invalid UTF-8 would make the document unreadable: replaced by U+FFFD.
      {"a\xff" "b", "\"a\xEF\xBF\xBD" "b\""},
      {"\xE6\x97", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) EXPECT_EQ(lr::json::Quote(c.in), c.out) << c.in;
}

TEST(JsonRecord, FloatsAreShortestAndRoundTripBitExact) {
  EXPECT_EQ(lr::json::FormatFloat(0.f), "0");
  EXPECT_EQ(lr::json::FormatFloat(-0.f), "0");
  EXPECT_EQ(lr::json::FormatFloat(0.2f), "0.2");
  EXPECT_EQ(lr::json::FormatFloat(0.8f), "0.8");
  EXPECT_EQ(lr::json::FormatFloat(1.f), "1");
  EXPECT_EQ(lr::json::FormatFloat(-2.5f), "-2.5");

  // Includes the edges of the format: 16777217 does not fit in a float and rounds to 16777216, and
  // 1.4e-45 and 1e-45 both become the smallest subnormal.
  std::vector<float> table = {0.1f, 0.2f, 0.3f, 0.7f, 0.8f, 1.f / 3, 2.f / 3, 16777216.f, 16777217.f,
                              3.4028235e38f, -3.4028235e38f, 1.17549435e-38f, 1.4e-45f, 1e-45f,
                              123456.789f, 9.999999e-5f, 0.99999994f, 1.0000001f, 7.038531e-26f};
  // The fixed seed makes failures repeatable. Random bit patterns spread over all exponents, which
  // random values from a range would not.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<uint32_t> any;
  for (int i = 0; i < 20000; ++i) {
    uint32_t u = any(rng);
    float f;
    std::memcpy(&f, &u, 4);
    // Zero is left out because -0 is written as "0" and would come back with a different sign bit.
    if (std::isfinite(f) && f != 0) table.push_back(f);
  }
  for (float f : table) {
    FloatOnly r;
    r.f = f;
    const std::string text = lr::json::Write(r);
    FloatOnly back;
    lr::json::Error err;
    ASSERT_TRUE(lr::json::Parse(text, &back, &err)) << text << ": " << err.message;
    ASSERT_EQ(Bits(back.f), Bits(f)) << text;
  }
}

TEST(JsonRecord, NonFiniteFloatsStillWriteANumber) {
  FloatOnly r;
  r.f = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(lr::json::Write(r), R"({"f":0})");
  r.f = std::numeric_limits<float>::infinity();
  FloatOnly back;
  ASSERT_TRUE(lr::json::Parse(lr::json::Write(r), &back, nullptr));
  EXPECT_EQ(back.f, std::numeric_limits<float>::max());
}

TEST(JsonRecord, ParseIntoKeepsAbsentMembersAndIgnoresUnknown) {
  Rec r;
  r.memo = "kept";
  r.count = 42;
  lr::json::Error err;
  ASSERT_TRUE(lr::json::ParseInto(R"({"flag":true,"unknown":{"deep":[1,2]},"ints":[5]})", r, &err)) << err.message;
  EXPECT_TRUE(r.flag);
  EXPECT_EQ(r.memo, "kept");
  EXPECT_EQ(r.count, 42);
  // A list in the text replaces the old one: the default [1,2] becomes [5], not [1,2,5].
  EXPECT_EQ(r.ints, std::vector<int>{5});
}

TEST(JsonRecord, BomIsSkipped) {
  Rec r;
  ASSERT_TRUE(lr::json::ParseInto("\xEF\xBB\xBF{\"count\":9}", r, nullptr));
  EXPECT_EQ(r.count, 9);
}

TEST(JsonRecord, FloatMembersAcceptIntegers) {
  Rec r;
  ASSERT_TRUE(lr::json::ParseInto(R"({"ratio":1,"precise":-3,"floats":[1,2.5]})", r, nullptr));
  EXPECT_EQ(r.ratio, 1.f);
  EXPECT_EQ(r.precise, -3.0);
  EXPECT_EQ(r.floats, (std::vector<float>{1.f, 2.5f}));
}

TEST(JsonRecord, WrongTypeNamesTheMemberAndLeavesRecordUnchanged) {
  // 2147483648 and -2147483649 lie one step outside int32_t, and 18446744073709551615 is too large
  // for int64_t. Neither these nor the fraction 1.5 may be wrapped or cut to fit.
  struct Case {
    const char* text;
    const char* member;
  } cases[] = {
      {R"({"flag":1})", "flag"},
      {R"({"count":"3"})", "count"},
      {R"({"count":1.5})", "count"},
      {R"({"count":2147483648})", "count"},
      {R"({"count":-2147483649})", "count"},
      {R"({"big":18446744073709551615})", "big"},
      {R"({"ratio":"0.2"})", "ratio"},
      {R"({"memo":null})", "memo"},
      {R"({"ints":[1,"2"]})", "ints"},
      {R"({"ints":3})", "ints"},
      {R"({"names":[1]})", "names"},
      {R"({"floats":[true]})", "floats"},
  };
  // c.text + 1 skips the opening brace, so {"flag":1} turns into {"memo":"after","flag":1}.
  for (const auto& c : cases) {
    Rec r;
    r.memo = "before";
    // A valid member before the bad one must not be applied either.
    std::string text = std::string("{\"memo\":\"after\",") + (c.text + 1);
    lr::json::Error err;
    EXPECT_FALSE(lr::json::ParseInto(text, r, &err)) << c.text;
    EXPECT_NE(err.message.find(std::string("'") + c.member + "'"), std::string::npos) << err.message;
    EXPECT_EQ(r.memo, "before") << c.text;
    EXPECT_EQ(r.count, 3);
  }
}

TEST(JsonRecord, MalformedTextIsAnError) {
  // Some of these are valid JSON but not objects, and the last is a byte order mark with nothing
  // after it.
  const char* cases[] = {"", "[1,2]", "\"str\"", "42", "null", R"({"count":3)", R"({"memo":"abc)", "{,}",
                         "{\"memo\":\"\xff\"}", "\xEF\xBB\xBF"};
  for (const char* text : cases) {
    Rec r;
    lr::json::Error err;
    EXPECT_FALSE(lr::json::ParseInto(text, r, &err)) << text;
    EXPECT_FALSE(err.message.empty());
    EXPECT_EQ(r.count, 3);
    Rec out;
    // 77 differs from the default 3, so resetting the output before a failed parse would show.
    out.count = 77;
    EXPECT_FALSE(lr::json::Parse(text, &out, nullptr));
    EXPECT_EQ(out.count, 77);
  }
}

TEST(JsonRecord, ParseErrorGivesBytePosition) {
  Rec r;
  lr::json::Error err;
  ASSERT_FALSE(lr::json::ParseInto(R"({"count":3)", r, &err));
  // Searching backwards from position 0 returns 0 only when the message starts with this prefix.
  EXPECT_EQ(err.message.rfind("parse error at byte ", 0), 0u) << err.message;
}

}  // namespace
