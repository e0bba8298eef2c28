#include "core/text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/text/asciitext.h"

namespace ondo {

namespace {

std::string_view TrimSpaces(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The text without one leading "+" (which from_chars does not take); false
// when a sign is followed by another one.
bool DropPlus(std::string_view& text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  return true;
}

}  // namespace

bool TextToNumber(std::string_view text, double& value) {
  text = TrimSpaces(text);
  if (!DropPlus(text) || text.empty()) return false;
  // Only the characters of a plain decimal number: no "inf", "nan" or hex.
  for (char c : text) {
    if (!IsAsciiDigit(c) && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+') return false;
  }
  double result = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(result)) return false;
  value = result;
  return true;
}

bool TextToInt64(std::string_view text, std::int64_t& value) {
  if (!DropPlus(text) || text.empty()) return false;
  std::int64_t result = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = result;
  return true;
}

std::string FormatGeneral(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // The same text as printf's "%.14e", without its locale and stream cost.
  char buffer[64];
  const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  std::string_view text(buffer, static_cast<std::size_t>(printed.ptr - buffer));
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  std::string_view exponentText = text.substr(e + 1);
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      out += digits.substr(0, whole);
      if (digits.size() > whole) out += "." + digits.substr(whole);
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return out;
}

std::string InsertThousandsSeparators(std::string_view numberText) {
  if (numberText.empty()) numberText = "0";
  const std::size_t dot = numberText.find('.');
  const std::string_view integer = numberText.substr(0, dot);
  const std::string_view rest = dot == std::string_view::npos ? std::string_view() : numberText.substr(dot);
  // Groups of three from the right; the first group may be shorter.
  std::vector<std::string_view> groups;
  for (std::size_t end = integer.size(); end > 0;) {
    const std::size_t begin = end > 3 ? end - 3 : 0;
    groups.insert(groups.begin(), integer.substr(begin, end - begin));
    end = begin;
  }
  std::string out;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i > 0 && IsAsciiDigit(groups[i - 1].back()) && IsAsciiDigit(groups[i].front())) out += ',';
    out += groups[i];
  }
  out += rest;
  return out;
}

std::string FormatPercent(std::string_view numberText) {
  double value = 0;
  if (!TextToNumber(numberText, value)) {
    throw EConvertError("'" + std::string(numberText) + "' is not a valid floating point value");
  }
  return FormatGeneral(value * 100) + "%";
}

std::string OrdinalText(long long number) {
  const unsigned long long magnitude =
      number < 0 ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
  const char* suffix = "th";
  if (magnitude % 100 < 11 || magnitude % 100 > 13) {
    switch (magnitude % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(number) + suffix;
}

std::uint32_t StrToCard(std::string_view text) {
  std::int64_t value = 0;
  if (!TextToInt64(text, value)) throw EConvertError("StrToCard: Error converting: " + std::string(text));
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

std::uint32_t StrToCardDef(std::string_view text, std::uint32_t defaultValue) {
  std::int64_t value = 0;
  return TextToInt64(text, value) ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)) : defaultValue;
}

std::size_t GrowCapacity(std::size_t current, std::size_t needed) {
  if (current >= needed) return current;
  std::size_t grown;
  if (current == 0) {
    grown = 1024;
  } else if (current > 51199) {
    grown = current + current * 3 / 10;
  } else {
    grown = current * 2;
  }
  if (grown < needed) grown = needed + needed / 10;
  return grown;
}

std::string BytesToHex(const void* bytes, std::size_t count) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(count * 2);
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < count; ++i) {
    out += kHex[p[i] >> 4];
    out += kHex[p[i] & 15];
  }
  return out;
}

}  // namespace ondo
