#pragma once
// The words of a text, as the full-text index and the hit positions see
// them: runs of letters, digits and combining accents, each folded with the
// one text fold (core/folding.h). Anything else (blanks, punctuation, bytes
// of malformed UTF-8) separates words. A word is cut to kMaxWordBytes.
//
// Scripts written without spaces between words (Chinese, Japanese kana,
// Thai, Lao, Khmer, Myanmar) have no words to cut: a run of their characters
// (each with the marks that follow it) gives every overlapping pair of
// characters, so that any word of two or more characters inside the run is
// a phrase of pairs. The run's last character also comes alone, at the
// place of the last pair (colocated), so that one character is found
// wherever it stands; a run of one character is that character. A query
// takes the same words without the colocated ones.
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondo::indexlib {

inline constexpr std::size_t kMaxWordBytes = 255;

class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {}

  // Moves to the next word; false at the end of the text.
  bool Next();
  // The current word, folded.
  std::string_view Word() const { return word_; }
  // Its byte range in the text (the ranges of pairs overlap).
  std::size_t Start() const { return start_; }
  std::size_t End() const { return end_; }
  // The word stands at the place of the word before it (a run's last
  // character alone); queries leave such words out.
  bool Colocated() const { return colocated_; }

 private:
  void SkipSeparators();
  // A word at pos_ of ASCII letters and digits alone (up to the text's end
  // or an ASCII separator), read at once; false, with nothing read, when the
  // word goes on in other characters.
  bool ReadAsciiWord();
  void ReadWord();
  // Reads the run of characters of unspaced scripts at pos_ into
  // clusters_.
  void ReadRun();
  bool NextOfRun();
  void AppendFolded(std::size_t from, std::size_t to);

  // The characters of the current unspaced run, as byte ranges, and the
  // next of its words to give.
  std::vector<std::pair<std::size_t, std::size_t>> clusters_;
  std::size_t nextOfRun_ = 0;
  bool colocated_ = false;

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
