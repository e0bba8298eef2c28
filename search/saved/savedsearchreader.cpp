// The reader of TSearchState. It walks the document's parts (search/saved/xmlparts.h:
// trimmed and packed contents, references resolved by the parser, no part
// for an empty content or an empty-element tag). Each start tag is handled by
// its name wherever it stands; unknown tags are passed over. A "value" is the
// content part that directly follows a start tag.
//
// References are resolved once, by the parser, so a text holding "&#60;"
// comes back as written. The structure names and examples are written
// escaped twice (to keep their tab separators through the white-space
// packing) and take one DecodeNumericEntities after the parser.
#include <algorithm>
#include <optional>

#include "core/logs/assertion.h"
#include "core/text/chartables.h"
#include "core/text/crc32.h"
#include "core/text/htmlscanner.h"
#include "core/text/numbers.h"
#include "search/saved/savedsearch.h"
#include "search/saved/savedsearchtab.h"
#include "search/saved/xmlparts.h"
#include "store/tabs/columntable.h"

namespace ondo {
namespace {


// Upper and lower case make no difference, so "Factory" and "factory" give the same type. Any
// other word, known or not, ends as kUserSearch and raises no error.
uint8_t TypeOfWord(const std::string& word) {
  const std::string lower = LowerCaseText(word);
  if (lower == "factory") return kFactorySearch;
  if (lower == "standard") return kStandardSearch;
  if (lower == "sample") return kSampleSearch;
  return kUserSearch;
}

}  // namespace

// Reads the parts in one forward pass with a single cursor, pos_, shared by all its methods.
// ColState and ServerSearch run loops of their own up to their end tag, so the tags inside them
// don't reach StateTag. This matters because names repeat: "Search" inside a ColState is the
// column's term, outside it the term of the whole state. An object serves for one Run, as the
// cursor isn't set back.
class TSearchStateReader {
 public:
  TSearchStateReader(TSearchState& state, std::vector<TXmlPart> parts, const TSearchReadOptions& options)
      : state_(state), parts_(std::move(parts)), options_(options) {}

  // Parts after the closing SearchState tag aren't read. A text that lacks this tag ends with its
  // last part instead, and the default sort key is set in both cases, once all stored keys had
  // their chance.
  void Run() {
    while (const TXmlPart* part = Next()) {
      if (part->kind == TXmlPart::EndTag && part->name == "SearchState") break;
      if (part->kind == TXmlPart::StartTag) StateTag(*part);
    }
    DefaultSortKey();
  }

 private:
  // The pointer leads into parts_, which doesn't change after construction, so it stays good while
  // Value and the nested loops move the cursor on.
  const TXmlPart* Next() { return pos_ < parts_.size() ? &parts_[pos_++] : nullptr; }

  // Takes the next part only if it is content; otherwise the cursor stays, so that a following tag
  // is still seen by the caller's loop. An empty element thus gives nullopt, not an empty string,
  // and the callers choose between keeping the present setting, using a default and failing.
  std::optional<std::string> Value() {
    if (pos_ < parts_.size() && parts_[pos_].kind == TXmlPart::Content) return parts_[pos_++].text;
    return std::nullopt;
  }

  // The line comes from the caller's __LINE__, so the assertion tells which element had no value.
  // With peerText set, the error is an EInvalidSearchText without a line instead.
  [[noreturn]] void Fail(int line) {
    if (options_.peerText) throw EInvalidSearchText("A required value of the search is missing");
    throw AssertionFailure("SavedSearches", line);
  }

  std::string Required(int line) {
    std::optional<std::string> value = Value();
    if (!value) Fail(line);
    return *value;
  }

  // Text that is no number and a number beyond 32 bits are rejected alike: "2147483647" passes,
  // "2147483648" does not. Reject doesn't return, so the cast sees a value in range.
  int32_t ToInt(const std::string& text) {
    std::int64_t value = 0;
    if (!TextToInt64(text, value) || value < INT32_MIN || value > INT32_MAX)
      Reject("'" + text + "' is not a valid integer value");
    return static_cast<int32_t>(value);
  }

  // Turns the conversion error into the one Reject picks for the source of the text, keeping its
  // message. As Reject is noreturn, the path through the handler needs no return value.
  uint32_t ToCard(const std::string& text) {
    try {
      return StrToCard(text);
    } catch (const EConvertError& error) {
      Reject(error.what());
    }
  }

  [[noreturn]] void Reject(const std::string& message) {
    if (options_.peerText) throw EInvalidSearchText(message);
    throw EConvertError(message);
  }

  int32_t RequiredInt(int line) { return ToInt(Required(line)); }
  // A missing value fails, but a present one is compared exactly: "True" or "1" counts as false.
  bool RequiredBool(int line) { return Required(line) == "true"; }

  void StateTag(const TXmlPart& tag) {
    const std::string& name = tag.name;
    if (name == "SearchState") {
      const std::string version = tag.Attribute("Version");
      std::int64_t number = 0;
      // The number is set to 0 again after a failed conversion, so that unreadable text falls
      // under the same test as versions below 1. The exception carries the text as it was read.
      if (!TextToInt64(version, number)) number = 0;
      if (number < 1) throw EInvalidSavedSearchesVersion(version);
      state_.TabName = tag.Attribute("TabName");
    } else if (name == "Search") {
      state_.Search = Value().value_or("");
    } else if (name == "SearchUID") {
      if (auto value = Value()) state_.SearchUID = ToCard(*value);
    } else if (name == "SearchVersion") {
      if (auto value = Value()) state_.SearchVersion = ToCard(*value);
    } else if (name == "IconIndex") {
      // Unlike the other numbers, a bad icon index doesn't stop the reading: "abc" or "3000000000"
      // gives -1. With no value the index set by Reset remains.
      if (auto value = Value()) {
        std::int64_t number = 0;
        state_.IconIndex = TextToInt64(*value, number) && number >= INT32_MIN && number <= INT32_MAX
                               ? static_cast<int32_t>(number)
                               : -1;
      }
    } else if (name == "ListPaneWidthV2") {
      state_.ListPaneWidth = RequiredInt(__LINE__);
    } else if (name == "ListPaneHeight") {
      state_.ListPaneHeight = RequiredInt(__LINE__);
    } else if (name == "ViewSplitMode") {
      state_.ViewSplitMode = RequiredInt(__LINE__);
    } else if (name == "NumRows") {
      state_.HeaderRows = RequiredInt(__LINE__);
    } else if (name == "ListPaneWidth") {
      // This element also fixes the split mode, so it overrides a ViewSplitMode read before it,
      // while one that follows wins. A missing value changes neither setting.
      if (auto value = Value()) {
        state_.ListPaneWidth = ToInt(*value);
        state_.ViewSplitMode = 0;
      }
    } else if (name == "ListPaneSize") {
      // One number serves both directions: "200" sets width and height to 200.
      if (auto value = Value()) state_.ListPaneWidth = state_.ListPaneHeight = ToInt(*value);
    } else if (name == "SplitterIsLeftRight") {
      // The flag is mapped to the numeric mode: "true" gives 0, anything else, a missing value
      // included, gives 1.
      state_.ViewSplitMode = Value().value_or("") == "true" ? 0 : 1;
    } else if (name == "UseColumnData") {
      state_.UseColumnData = RequiredBool(__LINE__);
    } else if (name == "UseSplitterData") {
      state_.UseSplitterData = RequiredBool(__LINE__);
    } else if (name == "UseSearchTermData") {
      state_.UseSearchTermData = RequiredBool(__LINE__);
    } else if (name == "MainSplitterCollapsed") {
      state_.MainSplitterCollapsed = RequiredBool(__LINE__);
    } else if (name == "IsFactory") {
      // A type other than kUserSearch that is already set isn't replaced, while a Type element
      // read later overwrites this one. With "sample" and a true IsFactory, the result is
      // therefore kSampleSearch in either order.
      if (RequiredBool(__LINE__) && state_.Type == kUserSearch) state_.Type = kFactorySearch;
    } else if (name == "Type") {
      state_.Type = TypeOfWord(Required(__LINE__));
    } else if (name == "ColState") {
      ColState(tag);
    } else if (name == "SortOrder") {
      SortOrder();
    } else if (name == "ServerSearch") {
      ServerSearch();
    }
  }

  void ColState(const TXmlPart& tag) {
    auto column = std::make_unique<TColSearchState>();
    column->Clear();
    column->Name = tag.Attribute("Name");
    while (const TXmlPart* part = Next()) {
      if (part->kind == TXmlPart::EndTag && part->name == "ColState") break;
      if (part->kind != TXmlPart::StartTag) continue;
      const std::string& name = part->name;
      if (name == "Search") column->Search = Value().value_or("");
      else if (name == "Sort") column->Sort = RequiredInt(__LINE__);
      else if (name == "RowIndex") column->RowIndex = RequiredInt(__LINE__);
      else if (name == "ColIndex") column->ColIndex = RequiredInt(__LINE__);
      else if (name == "Width") column->Width = RequiredInt(__LINE__);
      else if (name == "Visible") column->Visible = RequiredBool(__LINE__);
    }
    column->NestingLevel = state_.NestingLevel + 1;
    state_.AddColState(column);  // dropped when the tab is missing
  }

  void SortOrder() {
    TXMLSortSpec& spec = state_.SortSpec();
    // Cleared before the keys are read, so a second SortOrder element replaces the first instead
    // of adding to it.
    spec.Clear();
    const TabInfoPtr tab = state_.FindTab();
    if (!tab) return;  // the state's own scan passes the children over
    std::lock_guard lock(TabTableLock());
    while (const TXmlPart* part = Next()) {
      if (part->kind == TXmlPart::EndTag && part->name == "SortOrder") break;
      if (part->kind != TXmlPart::StartTag || part->name != "Sort") continue;
      const int32_t field = ColumnFieldIdOfCaption(part->Attribute("Column"), *tab);
      // Captions that the tab doesn't know are skipped, and for a column named twice the first key
      // stands: "forward" followed by "backward" for one column sorts it forward.
      if (field < 0 || spec.FindField(field)) continue;
      spec.AddKey(field, LowerCaseText(part->Attribute("Direction")) == "backward");
    }
  }

  void ServerSearch() {
    // The mere presence of the element makes this a server search, even if it is empty. Reset
    // comes first, so nothing from an earlier element is mixed in.
    TXMLServerSearch& server = state_.ServerPart();
    server.Reset();
    server.NestingLevel = state_.NestingLevel + 1;
    server.IsServerSearch = true;
    while (const TXmlPart* part = Next()) {
      if (part->kind == TXmlPart::EndTag && part->name == "ServerSearch") break;
      if (part->kind != TXmlPart::StartTag) continue;
      const std::string& name = part->name;
      // The value is taken before the name is looked at. An element without one leaves its field
      // as Reset set it.
      const std::optional<std::string> value = Value();
      if (!value) continue;
      // For example, "&amp;#9;" in the document is "&#9;" after the parser and becomes the tab
      // separator here.
      if (name == "StructureNames") server.StructureNames = DecodeNumericEntities(*value);
      else if (name == "StructureExamples") server.StructureExamples = DecodeNumericEntities(*value);
      else if (name == "DBLocation") server.Location = *value;
      else if (name == "DBPort") server.Port = *value;
      else if (name == "DBRoot") server.Root = *value;
      else if (name == "DBCommand") server.Command = *value;
      else if (name == "DBOrigin") server.Origin = *value;
      else if (name == "DBTemplate") server.Template = *value;
      else if (name == "Path") server.PathColumn = *value;
      else if (name == "Name") server.NameColumn = *value;
      else if (name == "Flags") server.FlagsColumn = *value;
      else if (name == "DBSSL") server.SSL = EqualsIgnoringCase(*value, "Enabled");
      else if (name == "DBOriginKind") server.OriginKind = static_cast<uint8_t>(ToInt(*value));
    }
    // Must follow the loop, because the tab is built from the server fields just read. It comes
    // before DefaultSortKey, which looks up the tab for its columns.
    if (options_.createServerTab && !state_.FindTab()) CreateServerSearchTab(state_);
  }

  // No sort key read: the first old column sort, else the tab's first column.
  void DefaultSortKey() {
    TXMLSortSpec& spec = state_.SortSpec();
    if (spec.Count() > 0) return;
    const TabInfoPtr tab = state_.FindTab();
    if (!tab) return;
    std::lock_guard lock(TabTableLock());
    for (int32_t i = 0; i < state_.ColStateCount(); ++i) {
      const TColSearchState& column = *state_.GetColState(i);
      // A Sort of 0 means that the column isn't sorted; 2 gives a backward key and other values a
      // forward one. A sorted column whose name the tab doesn't know is passed over, and the
      // search goes on with the next. At most one key is added.
      if (column.Sort == 0) continue;
      const int32_t field = ColumnFieldIdOfCaption(column.Name, *tab);
      if (field < 0) continue;
      spec.AddKey(field, column.Sort == 2);
      return;
    }
    if (tab->ColumnCount() > 0) spec.AddKey(ColumnFieldId(0, *tab), false);
  }

  TSearchState& state_;
  std::vector<TXmlPart> parts_;
  std::size_t pos_ = 0;
  // Held by reference, as is state_, so both must outlive the reader. ReadXml keeps to this by
  // running a temporary reader within its own call.
  const TSearchReadOptions& options_;
};

void TSearchState::ReadXml(std::string_view document, const TSearchReadOptions& options) {
  // The checksum is taken over the text with its declaration, added if absent, so a document gets
  // the same default UID with or without it. It covers the whole document for headOnly too. A
  // SearchUID value read later replaces it.
  uint32_t defaultUid = 0;
  if (document.substr(0, kSearchXmlDeclaration.size()) == kSearchXmlDeclaration) {
    defaultUid = StringCrc32(document);
  } else {
    std::string text(kSearchXmlDeclaration);
    text += document;
    defaultUid = StringCrc32(text);
  }
  // Reset comes before the scan, so an exception from the reader leaves the state partly filled,
  // not as it was before the call.
  Reset(defaultUid, 1, -1);
  if (!options.headOnly) {
    TSearchStateReader(*this, ScanXmlParts(document), options).Run();
    return;
  }
  // npos is the largest value of its type, so the minimum is the earlier tag that was found: 400
  // and npos give 400. It is npos only if neither occurs, and then the document is read whole.
  const std::size_t cut = std::min(document.find("<ColState"), document.find("<SortOrder"));
  if (cut == std::string_view::npos) {
    TSearchStateReader(*this, ScanXmlParts(document), options).Run();
    return;
  }
  if (options.columnNames) {
    constexpr std::string_view kNameStart = "<ColState Name=\"";
    // Nothing before the cut can match, since the cut lies at or before the first ColState. The
    // names are copied straight from the text, without the parser, and appended to what the list
    // already holds.
    for (std::size_t at = document.find(kNameStart, cut); at != std::string_view::npos;
         at = document.find(kNameStart, at)) {
      at += kNameStart.size();
      const std::size_t end = document.find('"', at);
      if (end == std::string_view::npos) break;
      options.columnNames->emplace_back(document.substr(at, end - at));
    }
  }
  std::string head(document.substr(0, cut));
  // The cut took the closing tag away; adding it gives the shortened text an end for the root
  // element, at which Run stops.
  head += "</SearchState>";
  TSearchStateReader(*this, ScanXmlParts(head), options).Run();
}

}  // namespace ondo
