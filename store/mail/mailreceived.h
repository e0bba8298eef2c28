#pragma once
// The hops of a message's "Received" header lines.
#include <string>
#include <string_view>

#include "core/text/dates.h"

namespace ondo {

struct TReceived {
  std::string From;
  std::string By;
  std::string For;
  TDateTime Date = 0;  // local; 0 when unknown
};

// Reads the value of one "Received" line (the text after "Received:"):
// the words after the keywords "from", "by" and "for" (any case) up to the
// next space, skipping text in brackets ( ) [ ] and the characters " ' < >;
// the text after the first ';' outside brackets is the date (0 without ';'
// or when it cannot be read). Never raises.
TReceived ParseReceivedValue(std::string_view value);

}  // namespace ondo
