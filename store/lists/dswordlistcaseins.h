#pragma once
// The word list with the letter case of A to Z ignored: look-ups, insertions
// and sorting compare words through the byte lower-case table, so "Mail" and
// "MAIL" are one word. Other bytes, and so every byte of a UTF-8 sequence,
// compare as they are: "É" and "é" stay two words.
#include "store/lists/dswordlist.h"

namespace ondo {

// Compares two NUL-terminated texts with A to Z lower-cased, as unsigned
// bytes: -1, 0 or 1. Outside strict mode a first text that is larger gives
// the second text's folded byte instead of 1, which is 0 when the second
// text has ended, so a text counts as equal to any text it begins with.
int CompareFolded(const char* a, const char* b, bool strict);

class TDSWordListCaseIns : public TDSWordList {
 public:
  TDSWordListCaseIns();
};

}  // namespace ondo
