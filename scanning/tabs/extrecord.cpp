#include "scanning/tabs/extrecord.h"

#include <cstring>

#include "core/logs/assertion.h"

namespace ondo {

namespace {

constexpr std::size_t kShortStringLimit = kShortStringSize - 1;
constexpr std::int64_t kEntriesOffset = 40;
constexpr std::int64_t kEntrySize = 12;

}  // namespace

std::optional<std::string> ReadShortString(const std::string& payload) {
  if (payload.size() < kShortStringSize) return std::nullopt;
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(payload[0]), kShortStringLimit);
  const std::string name = payload.substr(1, length);
  return name.substr(0, name.find('\0'));
}

std::optional<std::int32_t> ReadInt32(const std::string& payload, std::int64_t offset) {
  if (offset < 0 || offset + 4 > static_cast<std::int64_t>(payload.size())) return std::nullopt;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(payload[offset + i]);
  return static_cast<std::int32_t>(value);
}

std::optional<std::string> ReadText(const std::string& payload, std::int64_t offset) {
  if (offset < 0 || offset >= static_cast<std::int64_t>(payload.size())) return std::nullopt;
  const std::size_t end = payload.find('\0', static_cast<std::size_t>(offset));
  if (end == std::string::npos) return std::nullopt;
  return payload.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset));
}

void AppendInt32(std::string& bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void AppendShortString(std::string& bytes, const std::string& text) {
  const std::size_t length = std::min(text.size(), kShortStringLimit);
  std::string field(kShortStringSize, '\0');
  field[0] = static_cast<char>(length);
  std::memcpy(field.data() + 1, text.data(), length);
  bytes += field;
}

bool TExtRecord::Bind(const std::string& payload) {
  Clear();
  const std::optional<std::string> source = ReadShortString(payload);
  const std::optional<std::int32_t> key = ReadInt32(payload, 32);
  const std::optional<std::int32_t> count = ReadInt32(payload, 36);
  if (!source || !key || !count || *count < 0 ||
      kEntriesOffset + kEntrySize * *count > static_cast<std::int64_t>(payload.size())) {
    return false;
  }
  for (std::int32_t i = 0; i < *count; ++i) {
    const std::int64_t at = kEntriesOffset + kEntrySize * i;
    const std::int32_t field = *ReadInt32(payload, at);
    if (field < 0 || field >= kExtFieldCount) continue;
    std::optional<std::string> text = ReadText(payload, *ReadInt32(payload, at + 4));
    std::optional<std::string> value = ReadText(payload, *ReadInt32(payload, at + 8));
    if (!text || !value) {
      Clear();
      return false;
    }
    fields_[field] = Entry{std::move(*text), std::move(*value)};
  }
  source_ = *source;
  keyField_ = *key;
  return true;
}

bool TExtRecord::HasField(std::int32_t field) const {
  return field >= 0 && field < kExtFieldCount && fields_[field].has_value();
}

std::string TExtRecord::Text(std::int32_t field) const { return HasField(field) ? fields_[field]->text : ""; }

std::string TExtRecord::Value(std::int32_t field) const { return HasField(field) ? fields_[field]->value : ""; }

void TExtRecord::SetAccess(const std::string& allow, const std::string& deny) {
  fields_[66] = Entry{allow, ""};
  fields_[67] = Entry{deny, ""};
}

std::string TExtRecord::GetFieldText(std::int32_t field) {
  if (field == kExtScannerField) return source_;
  return Text(field);
}

bool TExtRecord::HasFormattedText(std::int32_t field) {
  if (field == kExtScannerField || !HasField(field)) return false;
  if (field == kExtBodyField) {
    // The channel refuses such records before they reach the index.
    ONDO_ASSERT(Text(field).empty(), "ExternalScanner");
    if (WantsFetch()) return false;
  }
  return !Value(field).empty();
}

std::string TExtRecord::GetFormattedText(std::int32_t field) { return Value(field); }

void TExtRecord::Clear() {
  source_.clear();
  keyField_ = -1;
  for (auto& entry : fields_) entry.reset();
}

}  // namespace ondo
