#include "indexlib/tokenizer.h"

#include <algorithm>

#include <QChar>

#include "core/text/folding.h"
#include "core/text/utf8.h"
#include "indexlib/sqlite.h"

namespace ondo::indexlib {

namespace {

// For each byte: its folded form when it is an ASCII letter or digit (a
// letter in lower case), else 0.
struct AsciiWordTable {
  char folded[256] = {};
  constexpr AsciiWordTable() {
    for (int c = '0'; c <= '9'; ++c) folded[c] = static_cast<char>(c);
    for (int c = 'a'; c <= 'z'; ++c) folded[c] = static_cast<char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) folded[c] = static_cast<char>(c + ('a' - 'A'));
  }
};
constexpr AsciiWordTable kAsciiWords;

bool IsAsciiWordByte(unsigned char c) { return kAsciiWords.folded[c] != 0; }

// A code point that is part of a word.
bool IsWordCodePoint(char32_t cp) { return QChar::isLetterOrNumber(cp) || IsCombiningAccent(cp); }

// A letter or digit of a script written without spaces between words.
bool IsUnspacedCodePoint(char32_t cp) {
  const bool unspaced = (cp >= 0x0E00 && cp <= 0x0EFF) ||    // Thai, Lao
                        (cp >= 0x1000 && cp <= 0x109F) ||    // Myanmar
                        (cp >= 0x1780 && cp <= 0x17FF) ||    // Khmer
                        (cp >= 0x3005 && cp <= 0x3007) ||    // ideographic iteration and zero
                        (cp >= 0x3040 && cp <= 0x30FF) ||    // Hiragana, Katakana
                        (cp >= 0x31F0 && cp <= 0x31FF) ||    // Katakana extensions
                        (cp >= 0x3400 && cp <= 0x4DBF) ||    // CJK extension A
                        (cp >= 0x4E00 && cp <= 0x9FFF) ||    // CJK unified ideographs
                        (cp >= 0xF900 && cp <= 0xFAFF) ||    // CJK compatibility ideographs
                        (cp >= 0xFF66 && cp <= 0xFF9F) ||    // halfwidth Katakana
                        (cp >= 0x20000 && cp <= 0x3FFFF);    // CJK extensions B and on
  return unspaced && QChar::isLetterOrNumber(cp);
}

bool IsMark(char32_t cp) { return QChar::isMark(cp); }

}  // namespace

bool WordReader::Next() {
  // A run of combining accents alone folds to nothing: such a run is no
  // word, and the search goes on behind it.
  for (;;) {
    word_.clear();
    colocated_ = false;
    if (nextOfRun_ < clusters_.size()) {
      if (NextOfRun()) return true;
      continue;
    }
    SkipSeparators();
    if (pos_ >= text_.size()) return false;
    if (ReadAsciiWord()) return true;
    const Utf8Char c = DecodeUtf8At(text_, pos_);
    if (c.length > 1 && IsUnspacedCodePoint(c.codePoint)) {
      ReadRun();
      continue;
    }
    start_ = pos_;
    ReadWord();
    end_ = pos_;
    if (!word_.empty()) return true;
  }
}

void WordReader::ReadRun() {
  clusters_.clear();
  nextOfRun_ = 0;
  while (pos_ < text_.size()) {
    const Utf8Char c = DecodeUtf8At(text_, pos_);
    if (c.length == 1 || !IsUnspacedCodePoint(c.codePoint)) break;
    const std::size_t from = pos_;
    pos_ += c.length;
    // The marks that follow belong to the character (Thai vowels and tones).
    while (pos_ < text_.size()) {
      const Utf8Char m = DecodeUtf8At(text_, pos_);
      if (m.length == 1 || !IsMark(m.codePoint)) break;
      pos_ += m.length;
    }
    clusters_.emplace_back(from, pos_);
  }
}

// The pairs of the run in order, then its last character alone.
bool WordReader::NextOfRun() {
  const std::size_t i = nextOfRun_++;
  const std::size_t count = clusters_.size();
  if (count == 1 || i + 1 == count) {
    start_ = clusters_[count - 1].first;
    end_ = clusters_[count - 1].second;
    colocated_ = count > 1;
    clusters_.clear();
    nextOfRun_ = 0;
  } else {
    start_ = clusters_[i].first;
    end_ = clusters_[i + 1].second;
  }
  AppendFolded(start_, end_);
  return !word_.empty();
}

void WordReader::AppendFolded(std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to;) {
    const Utf8Char c = DecodeUtf8At(text_, at);
    at += c.length;
    if (IsCombiningAccent(c.codePoint)) continue;
    folded_.clear();
    AppendUtf8(folded_, IsMark(c.codePoint) ? c.codePoint : FoldCodePoint(c.codePoint));
    if (word_.size() + folded_.size() <= kMaxWordBytes) word_ += folded_;
  }
}

void WordReader::SkipSeparators() {
  while (pos_ < text_.size()) {
    const auto byte = static_cast<unsigned char>(text_[pos_]);
    if (byte < 0x80) {
      if (IsAsciiWordByte(byte)) return;
      ++pos_;
      continue;
    }
    const Utf8Char c = DecodeUtf8At(text_, pos_);
    if (c.length > 1 && IsWordCodePoint(c.codePoint)) return;
    pos_ += c.length;
  }
}

bool WordReader::ReadAsciiWord() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
  const std::size_t size = text_.size();
  std::size_t end = pos_;
  while (end < size && IsAsciiWordByte(bytes[end])) ++end;
  if (end == pos_ || (end < size && bytes[end] >= 0x80)) return false;
  const std::size_t take = std::min(kMaxWordBytes, end - pos_);
  word_.resize(take);
  for (std::size_t i = 0; i < take; ++i) word_[i] = kAsciiWords.folded[bytes[pos_ + i]];
  start_ = pos_;
  pos_ = end;
  end_ = end;
  return true;
}

void WordReader::ReadWord() {
  while (pos_ < text_.size()) {
    const auto byte = static_cast<unsigned char>(text_[pos_]);
    if (byte < 0x80) {
      if (!IsAsciiWordByte(byte)) return;
      // The run of ASCII letters and digits at once, folded, as much as the
      // word has room for.
      std::size_t end = pos_ + 1;
      while (end < text_.size() && IsAsciiWordByte(static_cast<unsigned char>(text_[end]))) ++end;
      const std::size_t room = kMaxWordBytes > word_.size() ? kMaxWordBytes - word_.size() : 0;
      const std::size_t take = std::min(room, end - pos_);
      const std::size_t from = word_.size();
      word_.resize(from + take);
      for (std::size_t i = 0; i < take; ++i) {
        word_[from + i] = kAsciiWords.folded[static_cast<unsigned char>(text_[pos_ + i])];
      }
      pos_ = end;
      continue;
    }
    const Utf8Char c = DecodeUtf8At(text_, pos_);
    if (c.length == 1 || !IsWordCodePoint(c.codePoint) || IsUnspacedCodePoint(c.codePoint)) return;
    pos_ += c.length;
    if (IsCombiningAccent(c.codePoint)) continue;
    folded_.clear();
    AppendUtf8(folded_, FoldCodePoint(c.codePoint));
    if (word_.size() + folded_.size() <= kMaxWordBytes) word_ += folded_;
  }
}

namespace {

// The full-text engine's tokenizer object; it has no state.
struct OndoTokenizer {};

int CreateTokenizer(void*, const char**, int, Fts5Tokenizer** out) {
  static OndoTokenizer instance;
  *out = reinterpret_cast<Fts5Tokenizer*>(&instance);
  return SQLITE_OK;
}

void DeleteTokenizer(Fts5Tokenizer*) {}

int Tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length,
             int (*token)(void*, int, const char*, int, int, int)) {
  if (!text || length <= 0) return SQLITE_OK;
  const bool query = (flags & FTS5_TOKENIZE_QUERY) != 0;
  WordReader words(std::string_view(text, static_cast<std::size_t>(length)));
  while (words.Next()) {
    if (words.Colocated() && query) continue;
    const int rc = token(context, words.Colocated() ? FTS5_TOKEN_COLOCATED : 0, words.Word().data(),
                         static_cast<int>(words.Word().size()), static_cast<int>(words.Start()),
                         static_cast<int>(words.End()));
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

fts5_api* FullTextApi(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_pointer(stmt, 1, &api, "fts5_api_ptr", nullptr);
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK || !api) throw SqliteError(rc == SQLITE_OK ? SQLITE_ERROR : rc, "no full-text engine");
  return api;
}

}  // namespace

void RegisterTokenizer(sqlite3* db) {
  fts5_api* api = FullTextApi(db);
  static fts5_tokenizer methods = {CreateTokenizer, DeleteTokenizer, Tokenize};
  const int rc = api->xCreateTokenizer(api, kTokenizerName, nullptr, &methods, nullptr);
  if (rc != SQLITE_OK) throw SqliteError(rc, "register tokenizer");
}

}  // namespace ondo::indexlib
