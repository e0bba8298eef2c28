#pragma once
// MAPI property values as the texts the Outlook sources store, and the
// stream reading of values too big for one GetProps.
#include <cstddef>
#include <string>

#include "platform/mapi/mapi.h"
#include "sources/outlook/mapiitem.h"

namespace ondo {

// The low 16 bits (the property type).
inline platform::mapi::ULONG PropType(platform::mapi::ULONG tag) { return tag & 0xFFFF; }
inline platform::mapi::ULONG PropType(const platform::mapi::SPropValue& value) { return PropType(value.ulPropTag); }
// PT_ERROR carrying MAPI_E_NOT_ENOUGH_MEMORY: a value too big for one read.
bool IsNotEnoughMemoryError(const platform::mapi::SPropValue& value);
// The strings of a PT_MV_STRING8 value joined with ", "; "" for any other.
std::string MultiStringPropText(const platform::mapi::SPropValue& value);
// The decimal text of a 64-bit value (PT_SYSTIME, PT_I8); "0" for another.
std::string Int64PropText(const platform::mapi::SPropValue& value);
// A FILETIME's decimal text as the local date-time's number text; "0.0"
// when the text is not a number.
std::string FileTimeTextToDateText(const std::string& fileTimeText);

// The property `tag` of `object` read as a stream into `text`: all of it,
// or with a `maximum` (0: none) at most that many bytes, a PT_STRING8 value
// then cut at a UTF-8 character boundary. True when bytes were read and the
// read gave as many as asked; otherwise `text` is empty. Compressed RTF has
// no reader here and gives false.
bool ReadPropertyStream(platform::mapi::IMAPIProp* object, platform::mapi::ULONG tag, std::string& text,
                        std::size_t maximum = 0);

// The entry id of a row whose `column` is PR_LONGTERM_ENTRYID_FROM_TABLE
// followed by PR_ENTRYID: the long-term one when it is binary, else the
// next; `column` ends on the PR_ENTRYID column. An error column gives an
// empty entry id. With `log` the chosen column goes to the e-mail scan log
// (level 2).
void SetEntryIdFromRow(TMapiItem& item, const platform::mapi::SRow& row, std::size_t& column, bool log);

}  // namespace ondo
