#pragma once
// The words of a text, as the full-text index and the hit positions see
// them: runs of letters, digits and combining accents, each folded with the
// one text fold (core/folding.h). Anything else (blanks, punctuation, bytes
// of malformed UTF-8) separates words. A word is cut to kMaxWordBytes.
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace ondo::indexlib {

inline constexpr std::size_t kMaxWordBytes = 255;

class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {}

  // Moves to the next word; false at the end of the text.
  bool Next();
  // The current word, folded.
  std::string_view Word() const { return word_; }
  // Its byte range in the text.
  std::size_t Start() const { return start_; }
  std::size_t End() const { return end_; }

 private:
  void SkipSeparators();
  void ReadWord();

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::string word_;
  std::string folded_;
};

// The name under which RegisterTokenizer makes the tokenizer known.
inline constexpr char kTokenizerName[] = "ondo";

// Makes the tokenizer known to the full-text engine of `db`; throws
// SqliteError when that fails.
void RegisterTokenizer(sqlite3* db);

}  // namespace ondo::indexlib
