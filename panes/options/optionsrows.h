#pragma once
// The options dialog's tree of pages and its table of rows, without widgets.
//
// The tree has 21 nodes in a fixed order and nesting (row n is node n); row
// 21 is the developer page, which has no node. Each row names its page, the
// banner description (a translation id or a literal text, also the row's
// section in the administrator files), and for the indexing sources the tab
// kind and source id. The table is process-wide: it survives between
// openings of the dialog and is re-initialised at every creation. Main
// thread only.
#include <QDateTime>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

enum TOptionsPage : int {
  kPageBasic = 0,
  kPageIndexing = 1,
  kPageSource = 2,
  kPageEmail = 3,
  kPageDeveloper = 4,
  kPageDisplay = 5,
  kPageShortcuts = 6,
  kPageServer = 7,
  kPageContacts = 8,
  kPageSearching = 9,
  kPagePortal = 10,
  kPageMemory = 11,
  kPageCount = 12,
};

inline constexpr int kOptionNodeCount = 21;
inline constexpr int kOptionRowCount = 22;

// Rows that other parts name.
enum TOptionsRow : int {
  kRowRoot = 0,
  kRowBasic = 1,
  kRowDisplay = 2,
  kRowIndexing = 3,
  kRowPortal = 4,
  kRowAddressBook = 5,
  kRowMessenger = 6,
  kRowFiles = 7,
  kRowEmail = 8,
  kRowOutlookEmail = 9,
  kRowLotusEmail = 13,
  kRowContacts = 14,
  kRowOutlookContacts = 15,
  kRowLotusContacts = 16,
  kRowShortcuts = 17,
  kRowMemory = 18,
  kRowSearching = 19,
  kRowServer = 20,
  kRowDeveloper = 21,
};

// Administrator states of a node or a control (also the state-picture
// indexes).
inline constexpr int kAdminReadWrite = 3;
inline constexpr int kAdminHidden = 4;
inline constexpr int kAdminReadOnly = 5;

struct TNodeSettings {
  int page = kPageBasic;
  std::string description;  // empty: the row has none
  int tabKind = -1;
  int source = -1;
  int scanType = 0;         // 0 manual, 1 every N minutes, 2 daily
  int interval = 0;         // minutes
  double dailyTime = 0;     // fraction of a day
  bool changed = false;
  bool locked = false;
  int postponeMode = 0;     // 0 never delay, 1 up to N minutes, 2 always
  int postponeMinutes = 0;
  bool ignorePublic = false;
  bool realTime = false;
  bool hidden = false;      // the source's scanner is disabled
  // Administrator mode: the state of each mark of the row's page, by the
  // name of the marked control.
  std::map<std::string, int> markStates;

  bool HasSource() const { return tabKind >= 0 && source >= 0; }
};

struct TOptionNodeDef {
  int parent;           // -1 for the root
  const char* caption;  // translation id or literal; empty: the product name
};

// The 21 nodes in tree order.
const std::array<TOptionNodeDef, kOptionNodeCount>& OptionNodes();
// The row table's fixed columns (page, description, tab kind, source) with
// every other field cleared.
std::array<TNodeSettings, kOptionRowCount> DefaultOptionRows();
// The process-wide table.
std::array<TNodeSettings, kOptionRowCount>& OptionRows();

// A node's translated caption (the root: the product name).
std::string OptionNodeCaption(int node);
// The banner title: the captions of the node's ancestors below the root and
// its own, joined by " - " ("Indexing - Contacts - Outlook"). The root's own
// caption for the root.
std::string BannerTitle(int node);

// What decides which nodes the dialog keeps.
struct TOptionTreeFilter {
  bool portalFeaturesOn = false;
  bool workgroupServer = false;  // the workgroup-server edition
  // Rows whose section in "adminoptions.ini" says nodeState=hidden.
  std::vector<int> adminHiddenRows;
};
// Which nodes stay; a removed node takes its children with it. Removed are
// the nodes of hidden rows, the portal node without the portal features and
// the Memory node with them, Email and Contacts in the workgroup-server
// edition and Server in every other edition, and the nodes the
// administrator hid.
std::array<bool, kOptionNodeCount> KeptOptionNodes(const std::array<TNodeSettings, kOptionRowCount>& rows,
                                                   const TOptionTreeFilter& filter);

// The node a start-page code selects (low 16 bits: 1 Files, 3 Email,
// 4 Contacts, 5 the portal node, 6 Messenger, 14 Address Book, 15 Contacts
// Outlook, 16 Contacts Lotus); Basic Options for other codes and for a node
// that is not kept.
int StartNodeForCode(std::uint32_t code, const std::array<bool, kOptionNodeCount>& kept);
// Bit 1 of the code's third byte: open the file-types dialog at once.
inline bool FileTypesAtOnce(std::uint32_t code) { return (code & 0x20000u) != 0; }

// The postpone list's entry for a number of minutes: "15", "30", "60",
// "90", "120" for values up to each, "240" above.
std::string PostponeEntryFor(int minutes);

// The texts of the source page for one scanner state (1 scanning, 2 paused,
// otherwise idle).
struct TSourceStatusTexts {
  std::string button;      // "%s" filled with the node caption
  std::string lastUpdate;
  std::string nextUpdate;
};
struct TSourceStatusInput {
  int scanState = 0;
  QDateTime lastFullScan;               // invalid: none yet
  int storedScanType = 0;
  std::optional<QDateTime> intervalStart;  // the current interval's start
  int intervalMinutes = 0;
  double dailyTime = 0;
  QDateTime now;
};
TSourceStatusTexts SourceStatusTexts(const std::string& caption, const TSourceStatusInput& in);
// "yyyy-mm-dd h:nn AM/PM".
std::string ScanTimeText(const QDateTime& time);
// The next daily scan: today at the time, or tomorrow when the time of day
// has passed.
QDateTime NextDailyScan(const QDateTime& now, double dailyTime);

}  // namespace ondo
