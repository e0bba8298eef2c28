#pragma once
// TMBoxEmailScanner: the scanner of an mbox e-mail source, the part every
// such client shares: the walker (made by the client) lives from the first
// step of a pass until the pass stops; each step runs the walker's phases
// for up to kStepMs of the scan clock; the pass ends when every folder is
// read. A pass whose attachments had to wait for the document viewer either
// ends (the next pass tries again) or, with KeepOpenForViewer, stays open
// showing ViewerStatusText until the viewer becomes available, which starts
// a new pass. Also the folder-selection tree model filling, the folder
// lists and the install routine they share.
//
// Scanner thread (the install routine: at the conduit set-up).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "scanning/mail/emailscanner.h"
#include "sources/mailclients/incrementalmbox.h"

class QObject;

namespace ondo {

class TSelectTreeModel;

class TMBoxEmailScanner : public TEmailScanner {
 public:
  // A step of the walk lasts up to this long (scan clock).
  static constexpr std::uint32_t kStepMs = 100;

  // `clientTitle` names the client in the log ("Netscape", "Eudora").
  TMBoxEmailScanner(std::int32_t kind, std::string clientTitle);
  ~TMBoxEmailScanner() override;

  void OnScanStart() override;
  void OnScanIdle(bool& idle) override;
  void OnScanStop() override;
  void OnViewerAvailable() override;

  TIncrementalMBox* MBoxWalker() const { return walker_.get(); }

 protected:
  virtual std::unique_ptr<TIncrementalMBox> MakeWalker() = 0;
  // Whether a pass whose attachments wait for the viewer stays open.
  virtual bool KeepOpenForViewer() { return false; }
  virtual std::string ViewerStatusText() { return {}; }
  // Before each walker step.
  virtual void BeforeStep() {}
  // The tree of a folder list with tree rows into the form's "Folder
  // Selection" model (none: nothing), the excluded keys unchecked.
  void FillSelectionModel(QObject* form, const TFolderList& treeRows, const std::vector<std::string>& excluded);

 private:
  std::string clientTitle_;
  std::unique_ptr<TIncrementalMBox> walker_;
};

// The sorted excluded folder keys of the All database's source `kind` from
// the caller's conduit copy; empty before the source has a scan state.
std::vector<std::string> ExcludedMailFolders(std::int32_t kind);
// The same of the folders the user selected to be scanned.
std::vector<std::string> SelectedMailFolders(std::int32_t kind);

// Adds the folder tree's nodes to a "Folder Selection" model (the form's
// child model, which FillFolderSelection finds), each under its parent, a
// node's key as its folder id and checked unless it was excluded.
void FillSelectTreeModel(TSelectTreeModel& model, const std::vector<TFolderTreeNode>& nodes);

// Run at the conduit set-up (before the scanner thread runs): the source's
// scanner joins the links' createScanners.
void AddMailScannerMaker(void (*createScanner)());
// The same, and the client gets its body and attachment extractors (the
// attachment's file runs the extractor to its end).
void InstallMBoxEmailSource(const std::string& clientName, void (*createScanner)(), BodyExtractorFactory bodies,
                            TAttachmentExtractorFactory attachments);

}  // namespace ondo
