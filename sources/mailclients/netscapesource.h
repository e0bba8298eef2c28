#pragma once
// The Netscape, Mozilla and Thunderbird e-mail source: one e-mail client
// for the rest of the program (client number 4, client name "Mozilla" in
// field 8), its scanner with the incremental mbox walker, the body and
// attachment extractors that find a message again by its folder, stored
// position (field 78) and UID (field 68, 69 on attachment rows), and the
// install routine that wires it into the program.
//
// The scanner and its walker live on the scanner thread; the folder
// selection and the extractors run on the thread that calls them (the
// user-interface thread) and share nothing with the walker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "scanning/mail/emailscanner.h"
#include "sources/mailclients/netscapefolders.h"
#include "sources/mailclients/walkerscanner.h"

class QObject;

namespace ondo {

inline constexpr std::int32_t kMozillaEmailKind = 4;

class TIncrementalNetscape : public TIncrementalMBox {
 public:
  TIncrementalNetscape(TScanProgress& progress, TProgressScanner& scanner);

 protected:
  TFolderList GetFolderList() override { return DiscoverFolders(false); }
  std::vector<std::string> GetExcludedFolders() override;
  std::string GetClientName() override { return kMozillaClient; }
  std::unique_ptr<TMailFolder> CreateFolder(const TMBoxFolder& row) override;
  void ExtractAttachments(TEmailMessage& item, bool& mustWait, std::string& names) override;
};

class TNetscapeEmailScanner : public TWalkerEmailScanner {
 public:
  TNetscapeEmailScanner();
  ~TNetscapeEmailScanner() override;

  void FillFolderSelection(QObject* form, std::string& text) override;
  bool IsClientInstalled() override;

  TIncrementalNetscape* Walker() const { return static_cast<TIncrementalNetscape*>(BaseWalker()); }

 protected:
  std::string WalkName() const override { return "Netscape"; }
  std::unique_ptr<TIncrementalMBox> MakeWalker() override;
};

// The one scanner of the program (made on the scanner thread); null before.
TNetscapeEmailScanner* CreateNetscapeEmailScanner();
TNetscapeEmailScanner* NetscapeEmailScanner();
void FreeNetscapeEmailScanner();

// The sorted excluded folder keys of source 4 from the caller's conduit copy.
std::vector<std::string> MozillaExcludedFolders();

// Adds the folder tree's nodes to a "Folder Selection" model (the form's
// child model, which FillFolderSelection finds), each under its parent, a
// node's key as its folder id and checked unless it was excluded.
class TSelectTreeModel;
void FillSelectTreeModel(TSelectTreeModel& model, const std::vector<TFolderTreeNode>& nodes);

class TNetscapeEmailBodyExtractor : public TEmailBodyExtractor {
 public:
  explicit TNetscapeEmailBodyExtractor(std::int32_t row) : TEmailBodyExtractor(row) {}

 protected:
  void Start() override;
  void Locate() override;
  std::string GetBodyText() override;
  bool IsBodyHtml() override;

 private:
  std::string folderName_, profileName_;
  std::uint32_t uid_ = 0;
  std::int64_t position_ = 0;
  bool searched_ = false;
  std::unique_ptr<TNetscapeFolder> folder_;
  std::unique_ptr<TEmailMessage> message_;
};

class TNetscapeAttachmentExtractor : public TAttachmentExtractor {
 public:
  TNetscapeAttachmentExtractor(std::int32_t row, bool complemented) : TAttachmentExtractor(row, complemented) {}

 protected:
  void Open() override;     // reads the row (state 1, or 3 without the All database)
  void Extract() override;  // finds the parent message and its part (state 2, or 3)
  void Close() override;    // decodes for up to 50 ms per call; writes the file (state 3)

 private:
  std::string folderName_, profileName_;
  std::uint32_t parentUid_ = 0;
  std::int64_t position_ = 0;
  int partIndex_ = 0;
  bool searched_ = false;
  std::unique_ptr<TNetscapeFolder> folder_;
  std::unique_ptr<TEmailMessage> message_;
  TPartDecoder decoder_;
};

std::unique_ptr<TEmailBodyExtractor> CreateNetscapeBodyExtractor(std::int32_t row);
std::unique_ptr<TAttachmentExtractor> CreateNetscapeAttachmentExtractor(std::int32_t row, bool complemented);

// Run at the conduit set-up (before the scanner thread runs): the scanner's
// creation joins the links' createScanners, and "Mozilla" gets its body and
// attachment extractors.
void InstallNetscapeEmailSource();

}  // namespace ondo
