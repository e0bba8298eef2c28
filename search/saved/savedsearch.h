#pragma once
// A search state: everything needed to put a search back on the screen (its
// tab, the main search text, every column's terms, width, place and
// visibility, the sort order, the pane sizes and, for a search that runs on
// another search server, that server and the structure of its rows). A saved
// search is one state in a small XML file "<name>.Ondo" in the "saved
// searches" folder of the data folder or below it; the working copy of a
// user's unsaved changes is "<name>.OndoB" in the same format. The server
// publishes the same XML text and its clients store it.
//
// The file is plain ASCII: every code point from 127 up, control characters
// and the XML specials are written as decimal character references. Lines
// end in CR LF and are indented with one tab per nesting level.
//
// The state's tab is the tab of the desktop window's tab table (window 0)
// whose name equals the state's tab name ignoring case. Reading and writing
// look it up under the tab-table lock; everything else about a state is
// plain data of its owner, which serialises access (no locks of its own).
// Reading a server search whose tab is missing creates that tab
// (AddUserTab), which must happen on the user-interface thread; readers on
// other threads (the search server, the server-search client) read with
// createServerTab off.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/sortorder.h"
#include "store/tabs/tabtable.h"

namespace ondo {

// The spelling of the extensions on disk. SetFileName takes ".ondo" in any
// case and stores this spelling.
inline constexpr const char* kSearchFileExtension = ".Ondo";
inline constexpr const char* kWorkingCopyExtension = ".OndoB";

// Search types.
inline constexpr uint8_t kUserSearch = 0;
inline constexpr uint8_t kFactorySearch = 1;
inline constexpr uint8_t kStandardSearch = 2;
inline constexpr uint8_t kSampleSearch = 3;

// New UIDs and the numbers of server-search tab names lie below this.
inline constexpr uint32_t kSearchRandomBound = 2000000000;
inline constexpr const char* kDefaultServerCommand = "ondoproxy.dll";
inline constexpr const char* kLocalServerHost = "localhost";
// The first line of a saved-search file.
inline constexpr std::string_view kSearchXmlDeclaration = "<?xml version=\"1.0\"?>\r\n";

// A file name that is no saved-search name; the message is the name.
class EInvalidStateName : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A "Version" below 1, missing or not a number; the message is the text found.
class EInvalidSavedSearchesVersion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Text from another machine that is no usable search (a required value
// missing, a number that does not convert, no icon). The caller counts the
// entry as failed; nothing is reported as a crash.
class EInvalidSearchText : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// False when the text is empty, begins with ".", or holds one of
// " * / : < > ? \ |. Control characters and bytes from 128 up are allowed.
bool IsValidSearchName(std::string_view text);

// One column of a search state.
struct TColSearchState {
  std::string Name;             // the column's caption in the tab
  int32_t ColumnPosition = -1;  // of Name among the tab's captions; never stored
  std::string Search;           // the terms typed into the column's field
  int32_t Sort = 0;             // old files only: 0 none, 1 ascending, 2 descending
  int32_t Width = 0;
  int32_t ColIndex = 0;  // place within its header row
  int32_t RowIndex = 0;  // header row
  bool Visible = true;
  int32_t NestingLevel = 0;

  // Empty name and search, numbers 0, visible.
  void Clear();
};

// The server part of a search that runs on another search server.
struct TXMLServerSearch {
  bool IsServerSearch = false;
  std::string StructureNames;     // captions of the server's columns, tab-separated
  std::string StructureExamples;  // "0", "2000-01-01 12:00:00" or "String" per column, tab-separated
  std::string Location = kLocalServerHost;
  std::string Port = "80";
  std::string Root = "/Ondo";
  std::string Command = kDefaultServerCommand;
  std::string Origin = "All";  // the served search's name
  bool SSL = false;
  uint8_t OriginKind = 0;
  std::string Template;  // the server tab's preview template
  std::string PathColumn, NameColumn, FlagsColumn;
  int32_t NestingLevel = 0;

  void Reset() { *this = TXMLServerSearch{}; }
};

// A sort order with the nesting level it is written at.
class TXMLSortSpec : public TSortSpec {
 public:
  int32_t NestingLevel = 0;
};

struct TSearchReadOptions {
  // A ServerSearch element whose tab is missing creates it (AddUserTab,
  // user-interface thread). Off for readers that must not touch the tabs.
  bool createServerTab = true;
  // The text came from another machine: a missing value, a number that does
  // not convert and (ReadXmlText) a negative icon raise EInvalidSearchText
  // instead of an internal check or a conversion error.
  bool peerText = false;
  // Only the state's own elements before its first column state or sort
  // order are read (a list's names, types, UIDs, icons and server parts);
  // the names of the column states passed over go to `columnNames` when
  // given, as written. The UID a file without one gets is the whole
  // document's, as with a whole read.
  bool headOnly = false;
  std::vector<std::string>* columnNames = nullptr;
};

class TSearchState {
 public:
  // An empty state: UID 0 draws a random UID, version 0 becomes 1.
  explicit TSearchState(uint32_t searchUid = 0, int32_t iconIndex = -1, uint32_t searchVersion = 0);
  TSearchState(const TSearchState&) = delete;
  TSearchState& operator=(const TSearchState&) = delete;

  // Clears tab name and search; UID, version and icon as in the constructor;
  // sizes and split mode 0, one header row, the use-data flags true, type
  // user, no column states, no sort keys, the server part's defaults.
  void Reset(uint32_t searchUid, uint32_t searchVersion, int32_t iconIndex);

  // The name must end with ".ondo" in any case and pass IsValidSearchName;
  // it is stored with the extension spelt ".Ondo". Else EInvalidStateName
  // (the name as message) and nothing changes.
  void SetFileName(const std::string& name);
  void SetBaseName(const std::string& baseName) { SetFileName(baseName + kSearchFileExtension); }
  void SetFolder(const std::string& folder) { folder_ = folder; }
  const std::string& FileName() const { return fileName_; }
  const std::string& Folder() const { return folder_; }
  // The folder, "/", the file name.
  std::string GetFilePath() const;
  // The file name without its extension; internal check when the name is
  // no longer than the extension.
  std::string GetBaseName() const;

  int32_t ColStateCount() const { return static_cast<int32_t>(colStates_.size()); }
  // Null outside the list.
  TColSearchState* GetColState(int32_t index) const;
  // The first column state of that name ignoring case; null when none.
  TColSearchState* FindColState(const std::string& name) const;
  // Only when the state's tab exists: sets the column position from the
  // tab's captions, takes the column state (state becomes null) and returns
  // true. Else false and the caller keeps it.
  bool AddColState(std::unique_ptr<TColSearchState>& state);
  // Appends without a look-up (the caller has set the position).
  void AppendColState(std::unique_ptr<TColSearchState> state);
  void RemoveColState(int32_t index);
  // Puts the column states in the order given (each of them exactly once).
  void ReorderColStates(const std::vector<TColSearchState*>& order);

  const TXMLSortSpec& SortSpec() const { return sortSpec_; }
  TXMLSortSpec& SortSpec() { return sortSpec_; }
  // A deep copy of `spec` replaces the sort order.
  void SetSortSpec(const TSortSpec& spec);
  const TXMLServerSearch& ServerPart() const { return server_; }
  TXMLServerSearch& ServerPart() { return server_; }

  bool IsServerSearch() const { return server_.IsServerSearch; }
  bool IsFactory() const { return Type == kFactorySearch; }

  // The state's tab in window 0; null when there is none.
  TabInfoPtr FindTab() const;

  // Reads the state from a whole document. The parser resolves references
  // once (a text written "&#38;#60;" reads "&#60;"); contents are trimmed
  // with inner white space packed to one blank, and an empty or blank
  // element gives no value; each start tag counts wherever it stands and
  // unknown tags are passed over. The structure names and examples, written
  // escaped twice, take one more DecodeNumericEntities. The default UID is
  // StringCrc32 of the document with the declaration line put in front when
  // it lacks one. Everything the document names replaces the state; the
  // rest keeps the reset values. Column states and the sort order need the
  // tab; without it they are dropped, and with it an empty sort order gets
  // the first old column sort or the tab's first column ascending. Raises EInvalidSavedSearchesVersion,
  // EConvertError (core/numbers.h) for a number that does not convert, and
  // AssertionFailure ("SavedSearches") for a missing required value; with
  // peerText both of the latter become EInvalidSearchText.
  void ReadXml(std::string_view document, const TSearchReadOptions& options = {});
  // Reads the file at GetFilePath (or its extension spelt in another case
  // when only that exists); a negative icon is then taken from the file's
  // icon scan; in the portal edition an "IM" search of icon 5 gets 10. A
  // missing file leaves the state as it was (false).
  bool LoadFromFile(const TSearchReadOptions& options = {});
  // ReadXml, then the icon must be non-negative (internal check; with
  // peerText EInvalidSearchText).
  void ReadXmlText(std::string_view text, const TSearchReadOptions& options = {});
  // The element text at the state's nesting level, without the declaration.
  std::string WriteXml() const;
  // The declaration line and WriteXml, replacing the file atomically (the
  // folder and its parents made when missing; a read-only file is replaced
  // too, its permission bits kept). A file of the same name whose extension
  // is spelt in another case is removed afterwards, so no second copy stays.
  // Internal check when the folder is empty; std::runtime_error when the
  // file cannot be written (the old file is then unchanged).
  void SaveToFile() const;
  // A new state read back from WriteXml (same UID, icon, version, file name
  // and folder). `createServerTab` as in TSearchReadOptions.
  std::unique_ptr<TSearchState> Clone(bool createServerTab = true) const;

  // Comparisons and term operations (column states matched by their column
  // position; texts exactly unless said otherwise).
  // False when the other has fewer column states, another tab name, a column
  // state of this one without one of the same position and name in the
  // other, or a server part that differs.
  bool IsCompatible(const TSearchState& other) const;
  // IsCompatible without the server parts, and equal main and column texts.
  bool IsSameSearch(const TSearchState& other) const;
  // When compatible: the other's main and column texts; else false.
  bool TakeSearchTermsFrom(const TSearchState& other);
  // When compatible with base: every visible column whose name (ignoring
  // case) is a visible column of extra gets base's text + " " + extra's
  // text (no blank when one is empty); the main text likewise.
  bool MergeSearchTerms(const TSearchState& extra, const TSearchState& base);
  // When compatible: RemoveTerms of the other's texts from the main and
  // column texts.
  bool RemoveSearchTerms(const TSearchState& other);
  // What the user typed on top of the other state, whatever the two states'
  // columns: RemoveTerms of the other's main text, and of each column's text
  // the other's column of that name (ignoring case); a column the other
  // lacks keeps its text.
  void KeepOnlyTermsAddedTo(const TSearchState& other);

  // Turns the state into a search that other computers run against this one.
  // Raises std::runtime_error "Cannot convert to server search without tab"
  // when the tab is missing (nothing changes then). With createTab the tab of
  // the new tab name is created (AddUserTab) when missing; without it the tab
  // table is left alone.
  void ConvertToServerSearch(const std::string& host, int32_t port, const std::string& root,
                             const std::string& command, bool ssl, uint8_t originKind,
                             const std::string& templateText, const std::string& newBaseName,
                             int32_t pathFieldId, int32_t nameFieldId, int32_t flagsFieldId,
                             bool createTab = true);
  // Sets the server part from the state's server-search tab. Raises
  // std::runtime_error "Cannot setup server search without tab".
  void SetupServerSearchFromTab();

  std::string TabName;
  std::string Search;
  uint32_t SearchUID = 0;
  uint32_t SearchVersion = 1;
  int32_t IconIndex = -1;
  int32_t ListPaneWidth = 0;
  int32_t ListPaneHeight = 0;
  int32_t ViewSplitMode = 0;  // 0 preview right, 1 preview below, 2 list only
  int32_t HeaderRows = 1;
  int32_t NestingLevel = 0;
  uint8_t Type = kUserSearch;
  bool UseColumnData = true;
  bool UseSplitterData = true;
  bool UseSearchTermData = true;
  bool MainSplitterCollapsed = false;

 private:
  friend class TSearchStateReader;
  // The column state of other at this one's column position; null when none.
  const TColSearchState* MatchingColState(const TSearchState& other, const TColSearchState& mine) const;
  bool SameColumns(const TSearchState& other) const;

  std::string fileName_;
  std::string folder_;
  std::vector<std::unique_ptr<TColSearchState>> colStates_;
  TXMLSortSpec sortSpec_;
  TXMLServerSearch server_;
};

// The text with the first occurrence of `part` (found ignoring case through
// the program's fold, code point by code point) taken out, when it stands on
// its own: the character before it must be a blank or "(" and the one after
// it a blank or ")". The text before it, trimmed, then a blank and the
// trimmed text after it, with every "( )" made one blank. The whole text
// gives "". Otherwise (not found, touching, empty part) the text unchanged.
std::string RemoveTerms(const std::string& text, const std::string& part);

// Brings an old local saved search up to the per-source columns of its tab
// (the Source column, renamed and missing columns, renumbered rows and
// columns). False, and nothing changes, for a server search or a state
// whose tab is missing; else whether anything changed.
bool UpgradeSourceSearch(TSearchState& state);
// Whether UpgradeSourceSearch could change the state of a file whose head is
// `head` and whose column states carry `columnNames` (as written): false
// only when it would not (a server search, a missing tab, or a Source
// column, every name a caption of the tab and every caption named).
bool SourceUpgradeMayChange(const TSearchState& head, const std::vector<std::string>& columnNames);

}  // namespace ondo
