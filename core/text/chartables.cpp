/*
 * Lower-cases a copy of the text through the byte table.
 */
#include "core/text/chartables.h"

namespace ondo {

std::string LowerCaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

}  // namespace ondo
