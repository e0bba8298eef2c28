/*
 * Fixes the exact results of turning text into numbers and numbers into text, along with the rule
 * by which buffers grow. The tables sit on the edges where behaviour changes: rounding, exponent
 * form, 32-bit wrap and bad input. Some conversions report failure by a flag, some by a default
 * value and some by throwing EConvertError, and each way is tested on its own.
 */
#include "core/text/numbers.h"

#include <gtest/gtest.h>

using namespace ondo;

TEST(Numbers, TextToNumber) {
  // Blanks around the number and one sign are accepted, but the rest must be a plain decimal
  // number to its end. Hex, "inf", "nan" and values too big for a double are refused.
  struct Case {
    const char* text;
    bool ok;
    double want;
  } cases[] = {
      {"12.5", true, 12.5}, {"-3", true, -3},   {"+4", true, 4},    {" 7 ", true, 7},   {"1e3", true, 1000},
      {".5", true, 0.5},    {"", false, 0},      {"  ", false, 0},   {"abc", false, 0},  {"12abc", false, 0},
      {"1,5", false, 0},    {"inf", false, 0},   {"nan", false, 0},  {"0x10", false, 0}, {"1e999", false, 0},
      {"+-1", false, 0},    {"--1", false, 0},   {"1 2", false, 0},
  };
  for (const auto& c : cases) {
    // No case wants -99, so a success that leaves the value unset fails. After a refusal the value
    // is not checked.
    double value = -99;
    EXPECT_EQ(TextToNumber(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.want) << c.text;
    }
  }
}

TEST(Numbers, FormatGeneral) {
  // Fifteen significant digits are kept, so 7.000000000000001 prints as "7". Exponent form starts
  // at 1e15 and below 0.00001: 123456789012345 still prints in full.
  struct Case {
    double value;
    const char* want;
  } cases[] = {
      {0, "0"},          {25, "25"},         {-1.5, "-1.5"},       {1.0 / 3, "0.333333333333333"},
      {7.000000000000001, "7"}, {0.00001, "0.00001"}, {0.000001, "1E-6"}, {1.5e-7, "1.5E-7"},
      {1e15, "1E15"},    {123456789012345, "123456789012345"}, {1e20, "1E20"}, {100, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.want) << c.value;
}

TEST(Numbers, InsertThousandsSeparators) {
  // Only the run of digits just before the first point is grouped. "12 345" stays as it is because
  // that run is only "345", and empty text becomes "0".
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"-123456.78", "-123,456.78"}, {"1234567", "1,234,567"}, {"123", "123"}, {"-12345", "-12,345"},
      {"1000.5.5", "1,000.5.5"},     {"", "0"},                 {".5", ".5"},   {"abc1234", "abc1,234"},
      {"12 345", "12 345"},
  };
  for (const auto& c : cases) EXPECT_EQ(InsertThousandsSeparators(c.text), c.want) << c.text;
}

TEST(Numbers, FormatPercent) {
  EXPECT_EQ(FormatPercent("0.25"), "25%");
  // In double arithmetic 0.07 * 100 is 7.000000000000001, so "7%" depends on rounding to 15
  // digits.
  EXPECT_EQ(FormatPercent("0.07"), "7%");
  EXPECT_EQ(FormatPercent("1"), "100%");
  EXPECT_EQ(FormatPercent("-0.005"), "-0.5%");
  for (const char* bad : {"", "x", "0.5%"}) EXPECT_THROW(FormatPercent(bad), EConvertError) << bad;
}

TEST(Numbers, OrdinalText) {
  // The last two digits come first: 11, 12, 13 and 111 take "th", while 21 and 101 go by the last
  // digit. The sign is ignored.
  struct Case {
    long long n;
    const char* want;
  } cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
               {13, "13th"},   {21, "21st"},   {22, "22nd"}, {23, "23rd"}, {31, "31st"}, {0, "0th"},
               {111, "111th"}, {101, "101st"}, {-1, "-1st"}};
  for (const auto& c : cases) EXPECT_EQ(OrdinalText(c.n), c.want) << c.n;
}

TEST(Numbers, StrToCard) {
  // Values beyond 32 bits wrap modulo 4294967296, so 4294967297 gives 1 and -1 gives 4294967295.
  // Twenty nines do not fit in 64 bits and are an error instead.
  struct Case {
    const char* text;
    std::uint32_t want;
  } cases[] = {
      {"0", 0}, {"4294967295", 4294967295u}, {"4294967296", 0}, {"4294967297", 1}, {"-1", 4294967295u},
      {"+7", 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToCard(c.text), c.want) << c.text;
    EXPECT_EQ(StrToCardDef(c.text, 5), c.want) << c.text;
  }
  for (const char* bad : {"", "12x", " 1", "1.0", "99999999999999999999"}) {
    EXPECT_EQ(StrToCardDef(bad, 5), 5u) << bad;
    // Caught by hand because the message, with the bad text at its end, is part of the check.
    try {
      StrToCard(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("StrToCard: Error converting: ") + bad);
    }
  }
}

TEST(Numbers, GrowCapacity) {
  // Enough capacity is left alone. Below 51200 it doubles, from there on it grows by 30 percent:
  // 51200 becomes 66560. If that is still too small, the need plus 10 percent is taken, as 10000
  // gives 11000; 1024 is the least for a new buffer.
  struct Case {
    std::size_t current, needed, want;
  } cases[] = {
      {0, 10, 1024},        {0, 5000, 5500},       {1024, 100, 1024}, {1024, 1025, 2048},
      {51199, 51200, 102398}, {51200, 51201, 66560}, {100000, 100000, 100000}, {1024, 10000, 11000},
  };
  for (const auto& c : cases) EXPECT_EQ(GrowCapacity(c.current, c.needed), c.want) << c.current << " " << c.needed;
}

TEST(Numbers, BytesToHex) {
  const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(BytesToHex(bytes, 4), "000FA5FF");
  EXPECT_EQ(BytesToHex(bytes, 0), "");
}
