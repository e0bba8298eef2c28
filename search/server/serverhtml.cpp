/*
 * Builds the text of the server's pages: escapers that walk the bytes once, a message page made
 * with them, and a highlighter that puts markup around hits. The highlighter works in rounds, one
 * per term: blank the tags, get positions in the blanked text from the database, turn them into
 * byte offsets, then copy the text with the markup put in. All rounds insert the same placeholder
 * anchor; numbers are given in one last pass, since a later term's hits may lie before those of an
 * earlier one.
 */
#include "search/server/serverhtml.h"

#include <QByteArray>

#include <cstdio>
#include <utility>
#include <vector>

#include "core/settings/options.h"
#include "scanning/usersearch/searchterms.h"
#include "store/database.h"

namespace ondo {
namespace {

// The largest number six digits hold. A seventh digit would make an anchor longer than its
// placeholder, and the numbering pass relies on both having the same length.
constexpr int kMaxAnchorNumber = 999999;

}  // namespace

std::string HtmlEscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': break;
      default: out += c; break;
    }
  }
  return out;
}

std::string JsEscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '<': out += "\\x3C"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c; break;
    }
  }
  return out;
}

// Bytes are replaced one for one, so a two-byte character in a tag becomes two blanks. A "<"
// without a later ">" blanks the rest of the text; a ">" outside a tag stays.
std::string BlankOutTags(std::string_view text) {
  std::string out(text);
  bool inTag = false;
  for (char& c : out) {
    if (c == '<') inTag = true;
    if (inTag) {
      const bool end = c == '>';
      c = ' ';
      if (end) inTag = false;
    }
  }
  return out;
}

std::string MessagePageBody(const std::string& path, const std::string& message) {
  std::string body = "<html><body><p>";
  if (!path.empty()) {
    // The slash is exempt from the encoding, so the path keeps its folder separators in the link.
    const QByteArray link = QByteArray::fromStdString(path).toPercentEncoding("/");
    body += "<a href=\"file:///" + link.toStdString() + "\">" + HtmlEscapeText(path) + "</a><p>";
  }
  return body + HtmlEscapeText(message) + "</body></html>";
}

std::string HitAnchor(int number) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "<a name=\"_ondo_m_%.6d\">", number);
  return buffer;
}

std::string HighlightHitsInHtml(const std::string& text, TSearchTerms& terms, TDatabase* database,
                                std::int32_t fieldId) {
  if (!database) return text;
  const std::string anchor = HitAnchor(0);
  std::string out = text;
  const std::int32_t count = terms.GetFindItemCount();
  for (std::int32_t i = 0; i < count; ++i) {
    OndoFindItemsParams item;
    if (!terms.GetFindItem(i, item)) continue;
    if (item.field != -1 && item.field != fieldId) continue;
    // Blanked again for each term, because the round before may have added spans that must not be
    // searched.
    const std::string plain = BlankOutTags(out);
    const std::shared_ptr<IPositionResults> positions =
        database->FindHitPositions(item.termKind, item.termText, fieldId, plain);
    if (!positions) continue;
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06X", HighlightColorRgb(item.colourSlot) & 0xFFFFFFu);
    const std::string open = std::string("<span style=\"background-color:#") + colour + "\">" + anchor;
    static const std::string close = "</a></span>";
    // Positions count characters from 1; the blanked text has the bytes of
    // the text, so its character starts are byte offsets of both.
    std::vector<std::size_t> charStart;
    for (std::size_t b = 0; b < plain.size(); ++b) {
      if ((static_cast<unsigned char>(plain[b]) & 0xC0) != 0x80) charStart.push_back(b);
    }
    // One entry past the last character gives a hit at the end of the text its end offset. For
    // "aéb" the table is 0, 1, 3, 4, so a hit with start 3 and length 1 covers the bytes from 3 up
    // to 4.
    charStart.push_back(plain.size());
    const auto byteOf = [&charStart](std::int64_t character) -> std::int64_t {
      return character >= 0 && character < static_cast<std::int64_t>(charStart.size())
                 ? static_cast<std::int64_t>(charStart[static_cast<std::size_t>(character)])
                 : -1;
    };
    std::vector<std::pair<std::size_t, const std::string*>> inserts;  // in text order
    std::int64_t previousEnd = -1;
    const std::int32_t n = positions->Count();
    for (std::int32_t p = 0; p < n; ++p) {
      OndoPosition position;
      if (positions->GetEntry(p, &position) != 0 || position.start < 1 || position.length < 0) continue;
      const std::int64_t first = position.start - 1;
      // A hit that starts inside the one before it is dropped, which keeps spans of one term from
      // overlapping.
      if (first < previousEnd) continue;
      previousEnd = first + position.length;
      const std::int64_t start = byteOf(first);
      const std::int64_t end = byteOf(first + position.length);
      // Bit 1 opens the span and bit 2 closes it, so one entry can do both or two entries can
      // share a span.
      if ((position.flags & 1) && start >= 0) inserts.emplace_back(static_cast<std::size_t>(start), &open);
      if ((position.flags & 2) && end >= 0) inserts.emplace_back(static_cast<std::size_t>(end), &close);
    }
    std::string marked;
    marked.reserve(out.size() + inserts.size() * open.size());
    std::size_t from = 0;
    for (const auto& [at, piece] : inserts) {
      if (at < from) continue;
      marked.append(out, from, at - from);
      marked += *piece;
      from = at;
    }
    marked.append(out, from, std::string::npos);
    out = std::move(marked);
  }
  // Number the anchors in text order.
  int number = 1;
  for (std::size_t at = out.find(anchor); at != std::string::npos && number <= kMaxAnchorNumber;
       at = out.find(anchor, at + anchor.size())) {
    out.replace(at, anchor.size(), HitAnchor(number++));
  }
  return out;
}

}  // namespace ondo
