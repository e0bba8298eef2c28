/*
 * Compares words byte by byte after LowerChar and installs the strict form as the list's
 * comparison.
 */
#include "store/lists/dswordlistcaseins.h"

#include "core/text/chartables.h"

namespace ondo {

int CompareFolded(const char* a, const char* b, bool strict) {
  for (;; ++a, ++b) {
    const unsigned char x = LowerChar(static_cast<unsigned char>(*a));
    const unsigned char y = LowerChar(static_cast<unsigned char>(*b));
    if (x < y) return -1;
    // Outside strict mode "mailbox" against "mail" gives 0, as y is the NUL.
    if (x > y) return strict ? 1 : y;
    if (x == 0) return 0;
  }
}

TDSWordListCaseIns::TDSWordListCaseIns() {
  SetCompare([](const char* a, const char* b) { return CompareFolded(a, b, true); });
}

}  // namespace ondo
