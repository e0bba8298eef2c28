#pragma once
// Numbers read from and written as text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ondo {

// A text that should hold a number and does not.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a decimal floating-point number ("-12.5", "3e4", " 7 "); white space
// around it is allowed, nothing else. False for anything that is not a number.
bool TextToNumber(std::string_view text, double& value);

// Reads an optionally signed decimal integer that fits 64 bits.
bool TextToInt64(std::string_view text, std::int64_t& value);

// The number in the general format: up to 15 significant digits, fixed point
// from 0.00001 up to below 1E15, otherwise with an exponent ("1E20").
std::string FormatGeneral(double value);

// Inserts "," between groups of three digits of the integer part.
std::string InsertThousandsSeparators(std::string_view numberText);

// The number times 100 in the general format, followed by "%". Raises
// EConvertError for a text that is not a number.
std::string FormatPercent(std::string_view numberText);

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", ...
std::string OrdinalText(long long number);

// The text read as a 64-bit integer and kept to its low 32 bits; raises
// EConvertError("StrToCard: Error converting: " + text) when it is not one.
std::uint32_t StrToCard(std::string_view text);
std::uint32_t StrToCardDef(std::string_view text, std::uint32_t defaultValue);

// The capacity a growing buffer takes to hold `needed` bytes.
std::size_t GrowCapacity(std::size_t current, std::size_t needed);

// Two upper-case hexadecimal digits per byte.
std::string BytesToHex(const void* bytes, std::size_t count);

}  // namespace ondo
