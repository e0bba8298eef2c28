#include "sources/mailclients/mboxscanner.h"

#include <algorithm>

#include "scanning/scanclock.h"
#include "scanning/scanlinks.h"
#include "scanning/scanlog.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"

namespace ondo {

namespace {

std::vector<std::string> MailFolderList(std::int32_t kind, bool selected) {
  try {
    std::vector<std::string> list = GetScannerVarConduit(false)->GetFolderList(selected, kAllDatabaseIdValue, kind, false);
    std::sort(list.begin(), list.end());
    return list;
  } catch (const std::exception&) {
    return {};  // no scan state for the source yet
  }
}

}  // namespace

TMBoxEmailScanner::TMBoxEmailScanner(std::int32_t kind, std::string clientTitle)
    : TEmailScanner(kind), clientTitle_(std::move(clientTitle)) {}

TMBoxEmailScanner::~TMBoxEmailScanner() = default;

void TMBoxEmailScanner::OnScanStart() {
  walker_.reset();
  TEmailScanner::OnScanStart();
}

void TMBoxEmailScanner::OnScanIdle(bool& idle) {
  if (!walker_) {
    LogEmailScan(std::string(50, '*'), 1);
    LogEmailScan("Starting Incremental " + clientTitle_ + " Scan", 1);
    walker_ = MakeWalker();
    walker_->Begin();
    idle = false;
    BeginFullScan(walker_->Active());
    return;
  }
  idle = false;
  TScanClock& clock = ScanClock();
  const std::uint32_t started = clock.TickCount();
  do {
    BeforeStep();
    if (walker_->PrecheckStep()) continue;
    if (walker_->Step()) {
      if (walker_->AttachmentsPending() && KeepOpenForViewer()) {
        SetStatusText(ViewerStatusText());
        idle = true;
        return;
      }
      EndFullScan();  // stops the scan: the walker is freed
      return;
    }
    if (walker_->MessagePending()) return;
  } while (walker_ && clock.TickCount() - started < kStepMs);
}

void TMBoxEmailScanner::OnScanStop() {
  walker_.reset();
  LogEmailScan("Done Incrementally Scanning " + clientTitle_, 1);
  FlushEmailFolderScanTimes();
  ScanStopped();
}

void TMBoxEmailScanner::OnViewerAvailable() {
  if (walker_ && walker_->AttachmentsPending()) Rescan(false);
}

void TMBoxEmailScanner::FillSelectionModel(QObject* form, const TFolderList& treeRows,
                                           const std::vector<std::string>& excluded) {
  LogEmailScan("Enumerating " + clientTitle_ + " folders for folder selection dialog...", 1);
  TSelectTreeModel* model = form ? form->findChild<TSelectTreeModel*>() : nullptr;
  if (model) FillSelectTreeModel(*model, FillFolderTree(treeRows, excluded));
}

std::vector<std::string> ExcludedMailFolders(std::int32_t kind) { return MailFolderList(kind, false); }

std::vector<std::string> SelectedMailFolders(std::int32_t kind) { return MailFolderList(kind, true); }

void FillSelectTreeModel(TSelectTreeModel& model, const std::vector<TFolderTreeNode>& nodes) {
  std::vector<int> made;
  made.reserve(nodes.size());
  for (const TFolderTreeNode& node : nodes) {
    const int parent = node.Parent >= 0 && static_cast<std::size_t>(node.Parent) < made.size()
                           ? made[static_cast<std::size_t>(node.Parent)]
                           : -1;
    const int state = node.StateImage == 1 ? kSelectUnchecked : kSelectChecked;
    made.push_back(model.AddNode(parent, node.Caption, state, TSelectTreeData{node.Key, 0, "", false, false}));
  }
}

void AddMailScannerMaker(void (*createScanner)()) {
  TScanningLinks links = ScanningLinks();
  links.createScanners = [others = links.createScanners, createScanner] {
    if (others) others();
    createScanner();
  };
  SetScanningLinks(links);
}

void InstallMBoxEmailSource(const std::string& clientName, void (*createScanner)(), BodyExtractorFactory bodies,
                            TAttachmentExtractorFactory attachments) {
  AddMailScannerMaker(createScanner);
  SetBodyExtractorFactory(clientName, std::move(bodies));
  RegisterAttachmentExtractorFactory(clientName, attachments);
  RegisterAttachmentFileFactory(clientName, [attachments](std::int32_t row, bool complemented, bool& isTemporary,
                                                          std::string& path) {
    std::unique_ptr<TAttachmentExtractor> extractor = attachments(row, complemented);
    extractor->RunToEnd();
    path = extractor->Result();
    isTemporary = !path.empty();
  });
}

}  // namespace ondo
