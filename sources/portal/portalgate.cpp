#include "sources/portal/portalgate.h"

#include "core/startmodes.h"
#include "scanning/scanlinks.h"
#include "scanning/varconduit.h"
#include "search/web/zelquery.h"
#include "store/alldatabase.h"
#include "sources/portal/contactscanner.h"
#include "sources/portal/portalpages.h"
#include "sources/portal/portalsession.h"

namespace ondo {

namespace {

constexpr std::uint8_t kRequestStopWithReason = 3;

}  // namespace

std::string PortalGateRefusal() {
  if (PortalUnreachable()) return "Unable to authenticate while offline";
  if (PortalSignOnFormOpen()) return "Already waiting for authentication";
  return {};
}

void RunAfterPortalSignOn(std::int32_t kind, const std::function<void(int)>& setter, int go, bool force, int fail) {
  std::string reason = PortalGateRefusal();
  if (reason.empty()) {
    if (EnsurePortalSignOn(force)) {
      setter(go);
      return;
    }
    reason = "User cancelled authentication";
  }
  try {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    TCurScanState state = conduit->GetCurScanState(kAllDatabaseIdValue, kind);
    state.SetScanState(kRequestStopWithReason);
    state.SetScanStateWhy(reason);
    conduit->WriteCurScanState(state);
  } catch (const std::exception&) {
    // no scan state for the source: only the setter tells it
  }
  setter(fail);
}

void ResumeContactScanAfterSignOn() { RunAfterPortalSignOn(kPortalContactKind, QueueContactScanGo, 1, false, 0); }

void InstallPortalContactSource() {
  TScanningLinks links = ScanningLinks();
  links.createScanners = [others = links.createScanners] {
    if (others) others();
    TTellanContactScanner* scanner = CreatePortalContactScanner();
    if (!StartValues().portalFeaturesOn) scanner->Disable();
  };
  SetScanningLinks(links);
  SetPortalUserRemoval(QueueRemovePortalUserItems);
}

}  // namespace ondo
