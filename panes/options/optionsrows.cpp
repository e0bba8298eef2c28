/*
 * Describes the options tree as two tables and answers questions about it. A node number indexes
 * both: one table gives its parent and caption, the other its page, description and source.
 * Captions and banner titles are built by following the parents, and KeptOptionNodes uses the same
 * links to drop whole branches before StartNodeForCode picks a node that is left. The last
 * functions turn scan settings and times into the texts shown for a source. OptionRows hands out
 * the one table that callers can change.
 */
#include "panes/options/optionsrows.h"

#include <cmath>

#include "core/processstate.h"
#include "core/text/translations.h"

namespace ondo {

namespace {

constexpr const char* kForm = "TOptionsForm2";

std::string Tr(const std::string& id) { return Translate(id, kForm); }

// Only the first placeholder is replaced, and a text without one comes back unchanged.
std::string Replaced(std::string text, const std::string& caption) {
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, caption);
  return text;
}

}  // namespace

// The position is the node number, and each parent stands before its children, which
// KeptOptionNodes needs. Node 9 leads to 8, then 3, then the root 0.
const std::array<TOptionNodeDef, kOptionNodeCount>& OptionNodes() {
  static const std::array<TOptionNodeDef, kOptionNodeCount> nodes = {{
      {-1, ""},
      {0, "Basic Options"},
      {0, "Display"},
      {0, "OT_INDEXING"},
      {3, "OT_TELLAN"},
      {4, "IDS_27"},
      {4, "OT_IM"},
      {3, "OT_FILES"},
      {3, "OT_EMAIL"},
      {8, "IDS_22"},
      {8, "Outlook Express"},
      {8, "Eudora"},
      {8, "Mozilla Clients"},
      {8, "IDS_28"},
      {3, "OT_CONTACTS"},
      {14, "IDS_22"},
      {14, "IDS_28"},
      {0, "Keyboard Shortcuts"},
      {0, "Memory"},
      {0, "Searching"},
      {0, "Server"},
  }};
  return nodes;
}

// Rows follow the order of OptionNodes. The extra last row, the developer page, has no node in the
// tree.
std::array<TNodeSettings, kOptionRowCount> DefaultOptionRows() {
  struct Fixed {
    int page;
    const char* description;
    int tabKind, source;
  };
  static const Fixed fixed[kOptionRowCount] = {
      {kPageBasic, "", -1, -1},
      {kPageBasic, "IDS_1000", -1, -1},
      {kPageDisplay, "Set display options", -1, -1},
      {kPageIndexing, "IDS_1001", -1, -1},
      {kPagePortal, "IDS_1015", -1, -1},
      {kPageSource, "IDS_1014", 6, 12},
      {kPageSource, "IDS_1016", 11, 13},
      {kPageSource, "IDS_1002", 0, 11},
      {kPageEmail, "IDS_1003", -1, -1},
      {kPageSource, "IDS_1004", 2, 1},
      {kPageSource, "IDS_1005", 2, 2},
      {kPageSource, "IDS_1006", 2, 3},
      {kPageSource, "IDS_1007", 2, 4},
      {kPageSource, "Set options for indexing Lotus Email", 2, 5},
      {kPageContacts, "IDS_1008", -1, -1},
      {kPageSource, "IDS_1009", 6, 6},
      {kPageSource, "Set options for indexing Lotus Contacts", 6, 10},
      {kPageShortcuts, "IDS_1010", -1, -1},
      {kPageMemory, "IDS_1017", -1, -1},
      {kPageSearching, "IDS_1011", -1, -1},
      {kPageServer, "IDS_1013", -1, -1},
      {kPageDeveloper, "", -1, -1},
  };
  std::array<TNodeSettings, kOptionRowCount> rows;
  for (int i = 0; i < kOptionRowCount; ++i) {
    rows[i].page = fixed[i].page;
    rows[i].description = fixed[i].description;
    rows[i].tabKind = fixed[i].tabKind;
    rows[i].source = fixed[i].source;
  }
  return rows;
}

// Created from the defaults on first use and shared from then on, so a change through this
// reference is seen by later callers.
std::array<TNodeSettings, kOptionRowCount>& OptionRows() {
  static std::array<TNodeSettings, kOptionRowCount> rows = DefaultOptionRows();
  return rows;
}

std::string OptionNodeCaption(int node) {
  if (node <= 0) return ProductName();
  return Tr(OptionNodes()[node].caption);
}

// Puts each parent in front while climbing, stopping before the root: node 9 gives the captions of
// 3, 8 and 9 joined by " - ".
std::string BannerTitle(int node) {
  if (node <= 0) return OptionNodeCaption(0);
  std::string title;
  for (int n = node; n > 0; n = OptionNodes()[n].parent) {
    title = title.empty() ? OptionNodeCaption(n) : OptionNodeCaption(n) + " - " + title;
  }
  return title;
}

// The filters only ever clear entries, so their order does not matter, but the pass over the
// parents must come last. One pass is enough: clearing 3 clears 8, which then clears 9.
std::array<bool, kOptionNodeCount> KeptOptionNodes(const std::array<TNodeSettings, kOptionRowCount>& rows,
                                                   const TOptionTreeFilter& filter) {
  std::array<bool, kOptionNodeCount> kept;
  kept.fill(true);
  for (int n = 0; n < kOptionNodeCount; ++n) {
    if (rows[n].hidden) kept[n] = false;
  }
  for (int row : filter.adminHiddenRows) {
    // Hidden rows may include the developer row, which lies past the end of this array.
    if (row >= 0 && row < kOptionNodeCount) kept[row] = false;
  }
  if (!filter.portalFeaturesOn) kept[kRowPortal] = false;
  if (filter.portalFeaturesOn) kept[kRowMemory] = false;
  if (filter.workgroupServer) {
    kept[kRowEmail] = false;
    kept[kRowContacts] = false;
  } else {
    kept[kRowServer] = false;
  }
  // Parents come before their children in tree order.
  for (int n = 1; n < kOptionNodeCount; ++n) {
    if (!kept[OptionNodes()[n].parent]) kept[n] = false;
  }
  return kept;
}

// Only the low 16 bits count, so 0x10005 acts as 5 and selects the portal row. Unknown codes and
// removed nodes lead to the basic options.
int StartNodeForCode(std::uint32_t code, const std::array<bool, kOptionNodeCount>& kept) {
  int node = kRowBasic;
  switch (code & 0xFFFF) {
    case 1: node = kRowFiles; break;
    case 3: node = kRowEmail; break;
    case 4: node = kRowContacts; break;
    case 5: node = kRowPortal; break;
    case 6: node = kRowMessenger; break;
    case 14: node = kRowAddressBook; break;
    case 15: node = kRowOutlookContacts; break;
    case 16: node = kRowLotusContacts; break;
    default: break;
  }
  return kept[node] ? node : kRowBasic;
}

// Rounds up to the next entry: 40 gives "60", 0 gives "15" and 121 gives "240".
std::string PostponeEntryFor(int minutes) {
  for (int entry : {15, 30, 60, 90, 120}) {
    if (minutes <= entry) return std::to_string(entry);
  }
  return "240";
}

std::string ScanTimeText(const QDateTime& time) {
  return time.toString("yyyy-MM-dd h:mm AP").toStdString();
}

// dailyTime is a fraction of a day, so 0.75 means 18:00. At 18:30 the result is tomorrow, while at
// exactly 18:00 it is still today.
QDateTime NextDailyScan(const QDateTime& now, double dailyTime) {
  // The remainder turns a value that rounds up to a full day into midnight, since 86400000 is not
  // a valid time of day.
  const int ms = static_cast<int>(std::llround(dailyTime * 86400000.0)) % 86400000;
  const QTime at = QTime::fromMSecsSinceStartOfDay(ms);
  QDateTime next(now.date(), at);
  if (now.time() > at) next = next.addDays(1);
  return next;
}

// State 1 leaves nextUpdate empty and state 2 fills all three texts from fixed messages; only the
// other states look at the schedule.
TSourceStatusTexts SourceStatusTexts(const std::string& caption, const TSourceStatusInput& in) {
  TSourceStatusTexts texts;
  if (in.scanState == 1) {
    texts.button = Replaced(Tr("IDS_55"), caption);
    texts.lastUpdate = Tr("IDS_56");
    return texts;
  }
  if (in.scanState == 2) {
    texts.button = Replaced(Tr("IDS_57"), caption);
    texts.lastUpdate = Tr("IDS_58");
    texts.nextUpdate = Tr("IDS_59");
    return texts;
  }
  texts.button = Replaced(Tr("IDS_16"), caption);
  texts.lastUpdate = in.lastFullScan.isValid() ? ScanTimeText(in.lastFullScan) : Tr("IDS_62");
  std::string next;
  if (in.storedScanType == 1) {
    // A start of 10:00 with 90 minutes adds 5400 seconds and shows 11:30. The 64-bit product keeps
    // long intervals from overflowing.
    next = in.intervalStart && in.intervalStart->isValid()
               ? ScanTimeText(in.intervalStart->addSecs(std::int64_t{in.intervalMinutes} * 60))
               : Tr("IDS_63");
  } else if (in.storedScanType == 2) {
    next = ScanTimeText(NextDailyScan(in.now, in.dailyTime));
  } else {
    next = Tr("IDS_64");
  }
  texts.nextUpdate = Tr("IDS_65") + next + ")";
  return texts;
}

}  // namespace ondo
