#pragma once
// The payloads of the external-scanner channel and TExtRecord, the index
// item that presents a submitted record to the All database.
//
// A payload starts with the source name as a short string: a length byte and
// up to 31 characters in a 32-byte field (a larger length byte counts as 31).
// Integers are 32-bit little-endian; texts are NUL-terminated. Every reader
// here checks its offsets against the payload: a field outside it, an offset
// at or beyond its end, or a text without a NUL before the end is malformed.
//
// A record (command 295): name (0), key field (32), N (36), then N entries of
// 12 bytes from 40 (field id 0..82, offset of the field's text, offset of its
// value for indexing; other ids are ignored, a later entry of the same id
// wins), then the texts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "store/indexitem.h"

namespace ondo {

inline constexpr std::int32_t kExtFieldCount = 83;
inline constexpr std::int32_t kExtScannerField = 81;
inline constexpr std::int32_t kExtBodyField = 7;
inline constexpr const char* kFetchBodyMarker = "<-!!^!!->";
inline constexpr std::size_t kShortStringSize = 32;

// The source name at the payload's start; nullopt when the payload is shorter
// than 32 bytes.
std::optional<std::string> ReadShortString(const std::string& payload);
// nullopt when the four bytes are not inside the payload.
std::optional<std::int32_t> ReadInt32(const std::string& payload, std::int64_t offset);
// The text at `offset` up to its NUL; nullopt when malformed.
std::optional<std::string> ReadText(const std::string& payload, std::int64_t offset);
void AppendInt32(std::string& bytes, std::int32_t value);
// `text` as a short string of 32 bytes (cut to 31 characters).
void AppendShortString(std::string& bytes, const std::string& text);

class TExtRecord : public TIndexItem {
 public:
  TExtRecord() { Clear(); }

  // Reads a record payload; false (and the record cleared) when it is
  // malformed.
  bool Bind(const std::string& payload);

  const std::string& SourceName() const { return source_; }
  std::int32_t KeyField() const { return keyField_; }
  bool HasField(std::int32_t field) const;
  // The entry's text / value for indexing; empty when absent.
  std::string Text(std::int32_t field) const;
  std::string Value(std::int32_t field) const;
  // The body is to be fetched (field 7's value is the marker).
  bool WantsFetch() const { return Value(kExtBodyField) == kFetchBodyMarker; }
  // Gives fields 66 and 67 (text and value) the file's access words.
  void SetAccess(const std::string& allow, const std::string& deny);

  std::string GetFieldText(std::int32_t field) override;
  bool HasFormattedText(std::int32_t field) override;
  std::string GetFormattedText(std::int32_t field) override;
  std::int32_t MaxBodySize() override { return 1048576; }
  void Clear() override;

 private:
  struct Entry {
    std::string text;
    std::string value;
  };
  std::string source_;
  std::int32_t keyField_ = -1;
  std::array<std::optional<Entry>, kExtFieldCount> fields_;
};

}  // namespace ondo
