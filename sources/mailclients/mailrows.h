#pragma once
// What the mail sources' extractors read of an All-database row: fields as
// text, and the UID and file position fields as numbers. Under the database
// access lock of the calling thread; empty texts without the All database.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

// The row's fields in the order asked; `loaded` false without the All database.
std::vector<std::string> RowFields(std::int32_t row, const std::vector<std::int32_t>& fields, bool& loaded);
// A UID field's text as a number; 0 when it is none.
std::uint32_t ToUid(const std::string& text);
// A position field's text as a number; -1 when it is none.
std::int64_t ToPosition(const std::string& text);

}  // namespace ondo
