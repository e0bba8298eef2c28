#pragma once
// The Eudora e-mail source: one e-mail client for the rest of the program
// (client number 3, client name "Eudora" in field 8), its scanner with the
// incremental mbox walker over the mailboxes of the mail folder (each read
// at the offsets of its ".toc"), the body extractor that finds a message
// again by its folder, position (field 78) and UID (68), and the install
// routine that wires it into the program. Attachment rows hold the file's
// own path, so there is no attachment extractor.
//
// The scanner and its walker live on the scanner thread; the folder
// selection and the body extractor run on the thread that calls them (the
// user-interface thread) and share nothing with the walker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scanning/mail/emailbodyextractor.h"
#include "sources/mailclients/eudora/eudorafolders.h"
#include "sources/mailclients/mboxscanner.h"
#include "sources/mailclients/messageextractors.h"

class QObject;

namespace ondo {

inline constexpr std::int32_t kEudoraEmailKind = 3;

class TIncrementalEudora : public TIncrementalMBox {
 public:
  TIncrementalEudora(TScanProgress& progress, TProgressScanner& scanner);

 protected:
  TFolderList GetFolderList() override { return DiscoverEudoraFolders(false); }
  std::vector<std::string> GetExcludedFolders() override;
  std::string GetClientName() override { return kEudoraClient; }
  // Null when the mailbox file is gone.
  std::unique_ptr<TMailFolder> CreateFolder(const TMBoxFolder& row) override;
  void ExtractAttachments(TEmailMessage& item, bool& mustWait, std::string& names) override;
};

class TEudoraEmailScanner : public TMBoxEmailScanner {
 public:
  TEudoraEmailScanner();
  ~TEudoraEmailScanner() override;

  void FillFolderSelection(QObject* form, std::string& text) override;
  // The var conduit holds a mail folder.
  bool IsClientInstalled() override;

  TIncrementalEudora* Walker() const { return static_cast<TIncrementalEudora*>(MBoxWalker()); }

 protected:
  std::unique_ptr<TIncrementalMBox> MakeWalker() override;
  // A pass whose attachments wait for the document viewer stays open,
  // showing the viewer's status, until the viewer comes.
  bool KeepOpenForViewer() override { return true; }
  std::string ViewerStatusText() override;
};

// The one scanner of the program (made on the scanner thread; disabled at
// once in the portal edition); null before.
TEudoraEmailScanner* CreateEudoraEmailScanner();
TEudoraEmailScanner* EudoraEmailScanner();
void FreeEudoraEmailScanner();

// The sorted excluded folder keys of source 3 from the caller's conduit copy.
std::vector<std::string> EudoraExcludedFolders();

class TEudoraEmailBodyExtractor : public TMessageBodyExtractor {
 public:
  using TMessageBodyExtractor::TMessageBodyExtractor;

 protected:
  void Start() override;
  void Locate() override;

 private:
  std::string folderName_;
  std::uint32_t uid_ = 0;
  std::int64_t position_ = 0;
  bool searched_ = false;
  std::unique_ptr<TEudoraFolder> folder_;
};

std::unique_ptr<TEmailBodyExtractor> CreateEudoraBodyExtractor(std::int32_t row);

// Run at the conduit set-up (before the scanner thread runs): the scanner's
// creation joins the links' createScanners, "Eudora" gets its body
// extractor, and the file source's Eudora mail folder service becomes
// LocateEudoraMailFolder. `viewerStatus` gives the document viewer's
// download status for a pass that waits for it (empty: a fixed text).
void InstallEudoraEmailSource(std::function<std::string()> viewerStatus = {});

}  // namespace ondo
