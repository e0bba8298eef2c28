/*
 * Picks the message for an empty list by working through the cases in order: web tab, server
 * search, no database, database still loading, database with items, and last the state of its
 * scanners. The order matters, as each test relies on the earlier ones having failed. Painting is
 * separate and draws whatever text it is given.
 */
#include "mainwindow/results/emptylist.h"

#include <QFont>
#include <QPainter>
#include <QRect>

#include "core/text/translations.h"
#include "scanning/curscanstate.h"
#include "scanning/scanlinks.h"
#include "scanning/scannerstate.h"
#include "scanning/varconduit.h"
#include "search/client/serversearchdatabase.h"
#include "store/database.h"
#include "store/tabs/tabtable.h"

namespace ondo {

std::uint8_t DatabaseScanState(int32_t databaseId) {
  bool paused = false;
  const IScannerVarConduit conduit = GetScannerVarConduit(true);
  for (int i = 0; i < conduit->ScanOrderCount(); ++i) {
    TConduitScanner* scanner = conduit->ScanOrderScanner(i);
    if (!scanner || (databaseId != -1 && scanner->ConduitDatabaseId() != databaseId)) continue;
    try {
      const std::uint8_t state = conduit->GetCurScanState(scanner->ConduitDatabaseId(), scanner->ConduitClientId()).ScannerState;
      // A scanning scanner settles the answer at once, while a paused one is only remembered,
      // because a later one may be scanning: paused then scanning gives scanning, paused then idle
      // gives paused.
      if (state == kScanScanning) return kScanScanning;
      paused = paused || state == kScanPaused;
    } catch (const std::exception&) {
      // A scanner without a state yet tells nothing.
    }
  }
  return paused ? kScanPaused : 0;
}

std::string ServerSearchEmptyText(const std::string& reason) {
  // The reason is compared as text, so this works only while the caller's string comes from the
  // same ServerSearchReasonText wording.
  if (reason == ServerSearchReasonText(kServerReasonNoConnection) || reason == ServerSearchReasonText(kServerReasonFailed)) {
    return reason;
  }
  if (reason == ServerSearchReasonText(kServerReasonReady)) return Translate("IDS_451");
  return "Loading results from the server...";
}

std::string EmptyListText(int32_t window, bool webSearchRunning) {
  const TabInfoPtr tab = CurrentTabInfo(window);
  if (tab && tab->TabId == kWebTabId) return Translate(webSearchRunning ? "IDS_452" : "IDS_451");
  if (tab && tab->Kind == kServerSearchTab) return ServerSearchEmptyText(ServerSearchReason(tab->DatabaseId));
  TDatabase* database = tab ? TabDatabase(*tab) : nullptr;
  // A missing tab or database reads as a search without results, not as loading.
  if (!database) return Translate("IDS_451");
  if (!database->IsReady()) return Translate("IDS_453");
  // Anything ever added: the search found nothing (cheaper than counting).
  if (database->LastAddedItem() >= 0) return Translate("IDS_451");
  // Reached only for a ready database whose last added item is negative, so the scanners are not
  // asked while a search merely found nothing.
  switch (DatabaseScanState(database->GetId())) {
    case kScanScanning: return Translate("IDS_454");
    case kScanPaused: return Translate("IDS_455");
    default: return Translate("IDS_456");
  }
}

void PaintEmptyList(QPainter& painter, const QRect& area, const QFont& font, const std::string& text, bool bold) {
  painter.fillRect(area, Qt::white);
  // The weight is set on a copy, so the caller's font stays as it was.
  QFont shown = font;
  shown.setBold(bold);
  painter.setFont(shown);
  painter.setPen(Qt::black);
  // The margin is taken off all four sides: an area 200 wide leaves 180 for the wrapped text,
  // while the white fill above covers the full area.
  painter.drawText(area.adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromStdString(text));
}

}  // namespace ondo
