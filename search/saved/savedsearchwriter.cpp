// The writer of TSearchState: the element text, line by line in a fixed
// order, each line indented by its nesting level and ended by CR LF.
#include <string>

#include "core/text/htmlscanner.h"
#include "search/saved/savedsearch.h"
#include "store/tabs/columntable.h"

namespace ondo {
namespace {

// Picks the text form of a flag. A bool handed straight to Element would select the number
// overload and come out as 1 or 0.
const char* Bool(bool value) { return value ? "true" : "false"; }

// Any value other than the three named kinds is written as "user", so an unknown type number
// doesn't stop the writing.
const char* TypeWord(uint8_t type) {
  switch (type) {
    case kFactorySearch: return "factory";
    case kStandardSearch: return "standard";
    case kSampleSearch: return "sample";
    default: return "user";
  }
}

// Collects the whole text in one string. It escapes nothing itself: callers pass values and
// attribute texts already escaped.
class TLineWriter {
 public:
  // A line of `level` tabs and `text`.
  void Line(int32_t level, std::string_view text) {
    // A negative level counts as 0, because the cast to an unsigned size would otherwise ask for
    // an enormous run of tabs.
    out_.append(static_cast<std::size_t>(level > 0 ? level : 0), '\t');
    out_ += text;
    out_ += "\r\n";
  }
  // "<tag>value</tag>".
  void Element(int32_t level, std::string_view tag, std::string_view value) {
    std::string text;
    // The 5 is the punctuation of both tags, "<", ">", "</" and ">". For tag "Type" and value
    // "user" that gives 4 * 2 + 4 + 5 = 17, the length of "<Type>user</Type>".
    text.reserve(tag.size() * 2 + value.size() + 5);
    text += '<';
    text += tag;
    text += '>';
    text += value;
    text += "</";
    text += tag;
    text += '>';
    Line(level, text);
  }
  // Takes the integer fields; flags and words reach the text overload as character strings.
  void Element(int32_t level, std::string_view tag, long long value) { Element(level, tag, std::to_string(value)); }
  // Moves the text out of the writer, so it has to be the last call on it.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Writes the server settings as one nested element, its children a level deeper than its own tags.
void WriteServerPart(TLineWriter& out, const TXMLServerSearch& server, int32_t level) {
  out.Line(level, "<ServerSearch>");
  const int32_t inner = level + 1;
  // The two structure texts are escaped twice, so one unescaping still leaves escaped text and a
  // reader has to undo it a second time.
  out.Element(inner, "StructureNames", EscapeXmlText(EscapeXmlText(server.StructureNames)));
  out.Element(inner, "StructureExamples", EscapeXmlText(EscapeXmlText(server.StructureExamples)));
  // Host, port, root and command are plain words; escaping leaves them as
  // they are and keeps a value with XML specials from breaking the file.
  out.Element(inner, "DBLocation", EscapeXmlText(server.Location));
  out.Element(inner, "DBPort", EscapeXmlText(server.Port));
  out.Element(inner, "DBRoot", EscapeXmlText(server.Root));
  // An empty command and the default one are both left out, so the text doesn't tell these two
  // cases apart.
  if (!server.Command.empty() && server.Command != kDefaultServerCommand)
    out.Element(inner, "DBCommand", EscapeXmlText(server.Command));
  out.Element(inner, "DBOrigin", EscapeXmlText(server.Origin));
  out.Element(inner, "DBSSL", server.SSL ? "Enabled" : "Disabled");
  out.Element(inner, "DBOriginKind", server.OriginKind);
  out.Element(inner, "DBTemplate", EscapeXmlText(server.Template));
  out.Element(inner, "Path", EscapeXmlText(server.PathColumn));
  out.Element(inner, "Name", EscapeXmlText(server.NameColumn));
  out.Element(inner, "Flags", EscapeXmlText(server.FlagsColumn));
  out.Line(level, "</ServerSearch>");
}

void WriteColState(TLineWriter& out, const TColSearchState& column, int32_t level) {
  out.Line(level, "<ColState Name=\"" + EscapeXmlText(column.Name) + "\">");
  const int32_t inner = level + 1;
  out.Element(inner, "Search", EscapeXmlText(column.Search));
  out.Element(inner, "Width", column.Width);
  out.Element(inner, "ColIndex", column.ColIndex);
  out.Element(inner, "RowIndex", column.RowIndex);
  out.Element(inner, "Visible", Bool(column.Visible));
  out.Line(level, "</ColState>");
}

// Sort keys are written in the order of the spec and by column caption, not by field number, which
// is why the tab is needed for the lookup. A spec without keys still gives the opening and closing
// lines.
void WriteSortOrder(TLineWriter& out, const TSortSpec& spec, const TTabInfo& tab, int32_t level) {
  out.Line(level, "<SortOrder>");
  for (int32_t i = 0; i < spec.Count(); ++i) {
    const TFieldSortInfo* key = spec.GetSortInfo(i);
    if (!key) continue;
    out.Line(level + 1, "<Sort Column=\"" + EscapeXmlText(ColumnCaptionOfField(key->FieldNumber(), tab)) +
                            "\" Direction=\"" + (key->Backward() ? "Backward" : "Forward") + "\"></Sort>");
  }
  out.Line(level, "</SortOrder>");
}

}  // namespace

// Builds the element from the state's own fields, starting at NestingLevel so that it can stand
// inside other elements. No XML declaration is written here; a caller that makes a file of its
// own, such as SaveWorkingCopy, puts it in front.
std::string TSearchState::WriteXml() const {
  TLineWriter out;
  const int32_t level = NestingLevel;
  const int32_t inner = level + 1;
  // This Version is a fixed "1" of the element itself; the search's own version goes into
  // SearchVersion below.
  out.Line(level, "<SearchState Version=\"1\" TabName=\"" + EscapeXmlText(TabName) + "\">");
  out.Element(inner, "Type", TypeWord(Type));
  out.Element(inner, "Search", EscapeXmlText(Search));
  out.Element(inner, "SearchUID", static_cast<long long>(SearchUID));
  out.Element(inner, "SearchVersion", static_cast<long long>(SearchVersion));
  out.Element(inner, "IconIndex", IconIndex);
  out.Element(inner, "ListPaneWidthV2", ListPaneWidth);
  out.Element(inner, "ListPaneHeight", ListPaneHeight);
  out.Element(inner, "NumRows", HeaderRows);
  out.Element(inner, "UseColumnData", Bool(UseColumnData));
  out.Element(inner, "UseSplitterData", Bool(UseSplitterData));
  out.Element(inner, "UseSearchTermData", Bool(UseSearchTermData));
  out.Element(inner, "ViewSplitMode", ViewSplitMode);
  out.Element(inner, "MainSplitterCollapsed", Bool(MainSplitterCollapsed));
  if (server_.IsServerSearch) WriteServerPart(out, server_, inner);
  for (const auto& column : colStates_) WriteColState(out, *column, inner);
  // When no tab is found the SortOrder element is missing altogether, since captions can't be
  // looked up without one. The lock is held while the captions are read from the tab.
  if (const TabInfoPtr tab = FindTab()) {
    std::lock_guard lock(TabTableLock());
    WriteSortOrder(out, sortSpec_, *tab, inner);
  }
  out.Line(level, "</SearchState>");
  return out.Take();
}

}  // namespace ondo
