/*
 * Escapes the typed text first and then hands it as a term, together with the current tab's
 * database, to TSearchTerms, which formats the query.
 */
#include "search/web/webquery.h"

#include <cstring>

#include "scanning/usersearch/searchterms.h"
#include "store/database.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

bool Unsafe(unsigned char byte) {
  // strchr also matches the terminating zero, but byte 0 is already caught by the first test.
  return byte <= 0x20 || byte >= 0x7F || std::strchr("\"<>\\^`{|}", byte) != nullptr;
}

}  // namespace

std::string EscapeUnsafeUrlChars(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size() * 3);
  for (const char c : text) {
    // Unsigned, so that bytes from 128 up do not turn into negative table indexes below; 0xC3
    // becomes "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (Unsafe(byte)) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0F];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string BuildWebQueryText(std::int32_t window, const std::string& text) {
  TSearchTerms terms;
  const TabInfoPtr tab = CurrentTabInfo(window);
  terms.SetDatabase(tab ? FindDatabase(tab->DatabaseId) : nullptr);
  terms.SetTerm(EscapeUnsafeUrlChars(text), -1);
  return terms.FormatQuery("murra");
}

}  // namespace ondo
