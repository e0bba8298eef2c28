#pragma once
// The two e-mail routines the mbox sources share: the body of a parsed
// message, and an e-mail item's header fields and UID from it. Scanner
// thread for the walker, the calling thread for the extractors.
#include <cstdint>
#include <string>

#include "core/text/dates.h"

namespace ondo {

class TEmailMessage;

// Field 6 and its HTML flag (the HTML part, else the text part, UTF-8) and
// field 5 = the body's length in bytes. For client "Eudora" an "<html>"
// body counts as HTML and the "<x-flowed>" marks are removed.
void SetEmailBody(TEmailMessage& item);

// From the item's parsed message: field 10 = folderName, 15 the first From
// (name [address]), 4 the date (fallbackDate when it has none), 76 and 77
// the subject, 5 = size, 79 the source id of field 20 and the client name,
// and 68 = CRC-32 of every header line + CR LF, then field 22, then "#" and
// the duplicate counter when it is above 0. Reads headers only.
void FillEmailFromMime(TEmailMessage& item, std::int64_t size, const std::string& folderName, TDateTime fallbackDate,
                       int duplicate = 0);

}  // namespace ondo
