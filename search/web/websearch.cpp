/*
 * Builds the address of a result page and cuts records out of such a page by searching for fixed
 * HTML markers. ParsePage makes two passes, sponsored results first and normal ones second,
 * appending to the caller's list, and then looks for the next page's link. Each pass moves its
 * position to the end of the piece just read, so no piece is read twice. The string helpers answer
 * a missing marker with an empty or unchanged text, so an absent snippet, for instance, leaves its
 * field empty.
 */
#include "search/web/websearch.h"

#include <algorithm>
#include <stdexcept>

#include "core/settings/adminini.h"
#include "search/saved/searchrandom.h"

namespace ondo {

namespace {

constexpr int32_t kDefaultMaxWebResults = 30;
constexpr std::string_view kSponsoredMarker = "class=ch nowrap bgcolor=";
constexpr std::string_view kNormalMarker = "<p class=g><a href=";
constexpr std::string_view kNextMarker = "<td nowrap><a href=";
constexpr std::string_view kNextQuery = "/search?q=";
constexpr std::string_view kNextImage = "<img src=/nav_next.gif";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kSnippetStart = "<font size=-1>";

// Every cut below is clamped to its text: a marker near the end never reads
// past it.
std::string Cut(const std::string& text, std::size_t from, std::size_t to = std::string::npos) {
  if (from >= text.size()) return {};
  if (to == std::string::npos || to > text.size()) to = text.size();
  return to <= from ? std::string() : text.substr(from, to - from);
}

void RemoveFirst(std::string& text, std::string_view part) {
  const std::size_t at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // Goes on behind the inserted text, so a replacement is not replaced again: "&amp;amp;" becomes
  // "&amp;". The searched text must not be empty, or the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string BeforeFirst(const std::string& text, std::string_view part) {
  const std::size_t at = text.find(part);
  return at == std::string::npos ? text : text.substr(0, at);
}

std::string CleanTitle(std::string title) {
  ReplaceAll(title, "<b>", "");
  ReplaceAll(title, "</b>", "");
  ReplaceAll(title, "&amp;", "&");
  return title;
}

// The text after "<font size=-1>" up to the earlier of the two ends (the
// piece's end when neither occurs); empty without the start.
std::string SnippetText(const std::string& piece, std::string_view endA, std::string_view endB) {
  const std::size_t start = piece.find(kSnippetStart);
  if (start == std::string::npos) return {};
  const std::size_t from = start + kSnippetStart.size();
  const std::size_t a = piece.find(endA, from), b = piece.find(endB, from);
  // npos is the largest size_t, so min picks whichever end was found; with neither, Cut runs to
  // the piece's end.
  return Cut(piece, from, std::min(a, b));
}

// A "/url" redirect's target from its "http://" on, without it.
std::string RedirectTarget(const std::string& target) {
  const std::size_t http = target.find(kHttp);
  return http == std::string::npos ? std::string() : target.substr(http + kHttp.size());
}

}  // namespace

// Only this holder lets go; the record lives on while another shared_ptr, such as one in a
// TWebResults list, points to it.
void DisposeGoogleResult(std::shared_ptr<GoogleResult>& record) { record.reset(); }

int32_t TGoogle::MaxResults() const {
  // A positive maxResults wins over the setting; the default serves when there is no ini or no
  // entry in it.
  if (maxResults > 0) return maxResults;
  TAdminIni* ini = StateIni();
  return ini ? ini->ReadInteger("General", "MaxWebResults", kDefaultMaxWebResults) : kDefaultMaxWebResults;
}

std::string TGoogle::SizeText() const {
  const uint32_t size = random ? random(30) : SearchRandom(30);
  return "- " + std::to_string(size) + "k -";
}

std::string TGoogle::QueryAddress(const std::string& text) const {
  return "http://" + Host() + "/search?num=" + std::to_string(MaxResults()) +
         "&hl=en&lr=&ie=UTF8&oe=UTF8&q=" + text;
}

void TGoogle::ParsePage(const std::string& page, TWebResults& list, std::string& nextPage) const {
  const int32_t max = MaxResults();
  nextPage.clear();

  // Sponsored results, each from its marker to the next "</td>".
  std::size_t position = 0;
  for (int32_t id = 0; id < max; ++id) {
    const std::size_t marker = page.find(kSponsoredMarker, position);
    if (marker == std::string::npos) break;
    const std::size_t start = marker + kSponsoredMarker.size();
    // A missing "</td>" gives npos, which min turns into the page's end; the next search then
    // finds no marker and the pass stops.
    const std::size_t end = std::min(page.find("</td>", start), page.size());
    const std::string piece = Cut(page, start, end);
    position = end;
    const std::size_t href = piece.find("href=");
    // A piece without a link ends the whole pass rather than being skipped.
    if (href == std::string::npos) break;
    const std::size_t close = piece.find("</a>");
    std::string target = Cut(piece, href + 5, close == std::string::npos ? std::string::npos : href + 5 + close + 1);
    if (target.rfind("/url", 0) == 0) {
      target = BeforeFirst(RedirectTarget(target), " onMouse");
    } else {
      target = BeforeFirst(target, ">");
      RemoveFirst(target, kHttp);
    }
    RemoveFirst(target, " target=nw");
    auto record = std::make_shared<GoogleResult>();
    const std::size_t opener = piece.find("()\">");
    // The title starts right behind the four characters of the opener, or else behind the first
    // ">" after the link.
    const std::size_t titleStart = opener != std::string::npos ? opener + 4 : piece.find('>', href) + 1;
    record->title = CleanTitle(Cut(piece, titleStart, close));
    std::string snippet = SnippetText(piece, "</font></td>", "<br><font");
    for (const char* tag : {"<b>", "</b>", "<br>", "</span>", "<span class=a>"}) ReplaceAll(snippet, tag, "");
    ReplaceAll(snippet, "&amp;", "&");
    ReplaceAll(snippet, "&nbsp;", " ");
    record->id = id;
    record->snippet = snippet;
    record->sizeText = SizeText();
    record->clickAddress = "http://" + Host() + "/url?q=http://" + target;
    record->kind = kSponsoredWebResult;
    // clickAddress keeps the whole target, while address drops its parameters: "host/a&sa=l" is
    // stored as "host/a".
    record->address = BeforeFirst(target, "&");
    list.push_back(std::move(record));
  }

  // Normal results, each from its marker to the next "<p".
  position = 0;
  for (int32_t id = 0; id < max; ++id) {
    const std::size_t marker = page.find(kNormalMarker, position);
    if (marker == std::string::npos) break;
    const std::size_t start = marker + kNormalMarker.size();
    const std::size_t end = std::min(page.find("<p", start), page.size());
    std::string piece = Cut(page, start, end);
    position = end;
    const std::size_t gt = piece.find('>');
    if (gt == std::string::npos) break;
    const std::size_t close = piece.find("</a>", gt);
    std::string target = piece.substr(0, gt);
    if (target.rfind("/url", 0) == 0) {
      target = RedirectTarget(target);
      target = target.find("&amp;") != std::string::npos ? BeforeFirst(target, "&amp;") : BeforeFirst(target, "&");
    } else {
      RemoveFirst(target, kHttp);
    }
    RemoveFirst(target, " target=nw");
    auto record = std::make_shared<GoogleResult>();
    record->title = CleanTitle(Cut(piece, gt + 1, close));
    const std::size_t cached = piece.find("Cached");
    // The lower bound keeps cached - 1 from wrapping round, as size_t is unsigned. Walking
    // backwards finds the link nearest before the word.
    if (cached != std::string::npos && cached > 5) {
      for (std::size_t at = cached - 1; at > 5; --at) {
        if (piece.compare(at, 5, "http:") != 0) continue;
        // Up to the third character before the word (the link's closing '">' is dropped).
        std::string address = Cut(piece, at + kHttp.size(), cached - 2);
        ReplaceAll(address, "&amp;", "&");
        record->cachedAddress = address;
        break;
      }
    }
    const std::size_t translation = piece.find(kTranslationHost);
    // Drops everything before the translation link so that the snippet is looked for behind it.
    // Title and cached address must be read earlier, since the erase shifts the offsets found
    // above.
    if (translation != std::string::npos) piece.erase(0, translation);
    std::string snippet = SnippetText(piece, "<br><span", "<br><font");
    for (const char* tag : {"<b>", "</b>", "<br>"}) ReplaceAll(snippet, tag, "");
    ReplaceAll(snippet, "&amp;", "&");
    record->id = id;
    record->address = target;
    record->snippet = snippet;
    record->sizeText = SizeText();
    record->kind = kNormalWebResult;
    list.push_back(std::move(record));
  }

  // The next page's link: the anchor's address up to the end of its tag.
  const std::size_t next = page.find(std::string(kNextMarker) + std::string(kNextQuery));
  if (next == std::string::npos) return;
  // Starts behind kNextMarker only, so "/search?q=" stays part of the link and just the host has
  // to be added.
  const std::size_t linkStart = next + kNextMarker.size();
  const std::size_t image = page.find(kNextImage, linkStart);
  // Without the image after it, the link is not taken for the next page's, and nextPage stays
  // empty as cleared at the start.
  if (image == std::string::npos) return;
  const std::string link = BeforeFirst(Cut(page, linkStart, image), ">");
  if (!link.empty()) nextPage = "http://" + Host() + link;
}

TWebSearch& GetSearchEngine(int32_t engineId) {
  if (engineId < 0 || engineId > 3) throw std::invalid_argument("BUG: Invalid engine ID passed to GetSearchEngine");
  // Because one object serves every valid id, GetEngineId() answers 2 even when 0 was asked for.
  // The static outlives the call, so the returned reference stays valid.
  static TGoogle engine(2);
  return engine;
}

}  // namespace ondo
