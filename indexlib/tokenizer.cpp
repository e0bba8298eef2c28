#include "indexlib/tokenizer.h"

#include <QChar>

#include "core/folding.h"
#include "core/utf8.h"
#include "indexlib/sqlite.h"

namespace ondo::indexlib {

namespace {

bool IsAsciiWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A code point that is part of a word.
bool IsWordCodePoint(char32_t cp) { return QChar::isLetterOrNumber(cp) || IsCombiningAccent(cp); }

}  // namespace

bool WordReader::Next() {
  // A run of combining accents alone folds to nothing: such a run is no
  // word, and the search goes on behind it.
  for (;;) {
    word_.clear();
    SkipSeparators();
    if (pos_ >= text_.size()) return false;
    start_ = pos_;
    ReadWord();
    end_ = pos_;
    if (!word_.empty()) return true;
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

void WordReader::ReadWord() {
  while (pos_ < text_.size()) {
    const auto byte = static_cast<unsigned char>(text_[pos_]);
    if (byte < 0x80) {
      if (!IsAsciiWordByte(byte)) return;
      if (word_.size() < kMaxWordBytes) word_ += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      ++pos_;
      continue;
    }
    const Utf8Char c = DecodeUtf8At(text_, pos_);
    if (c.length == 1 || !IsWordCodePoint(c.codePoint)) return;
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

int Tokenize(Fts5Tokenizer*, void* context, int, const char* text, int length,
             int (*token)(void*, int, const char*, int, int, int)) {
  if (!text || length <= 0) return SQLITE_OK;
  WordReader words(std::string_view(text, static_cast<std::size_t>(length)));
  while (words.Next()) {
    const int rc = token(context, 0, words.Word().data(), static_cast<int>(words.Word().size()),
                         static_cast<int>(words.Start()), static_cast<int>(words.End()));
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
