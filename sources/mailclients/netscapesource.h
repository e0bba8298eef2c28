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
#include "sources/mailclients/mboxscanner.h"
#include "sources/mailclients/netscapefolders.h"
#include "sources/mailclients/messageextractors.h"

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

class TNetscapeEmailScanner : public TMBoxEmailScanner {
 public:
  TNetscapeEmailScanner();
  ~TNetscapeEmailScanner() override;

  void FillFolderSelection(QObject* form, std::string& text) override;
  bool IsClientInstalled() override;

  TIncrementalNetscape* Walker() const { return static_cast<TIncrementalNetscape*>(MBoxWalker()); }

 protected:
  std::unique_ptr<TIncrementalMBox> MakeWalker() override;
};

// The one scanner of the program (made on the scanner thread); null before.
TNetscapeEmailScanner* CreateNetscapeEmailScanner();
TNetscapeEmailScanner* NetscapeEmailScanner();
void FreeNetscapeEmailScanner();

// The sorted excluded folder keys of source 4 from the caller's conduit copy.
std::vector<std::string> MozillaExcludedFolders();

class TNetscapeEmailBodyExtractor : public TMessageBodyExtractor {
 public:
  using TMessageBodyExtractor::TMessageBodyExtractor;

 protected:
  void Start() override;
  void Locate() override;

 private:
  std::string folderName_, profileName_;
  std::uint32_t uid_ = 0;
  std::int64_t position_ = 0;
  bool searched_ = false;
  std::unique_ptr<TNetscapeFolder> folder_;
};

class TNetscapeAttachmentExtractor : public TMessagePartExtractor {
 public:
  using TMessagePartExtractor::TMessagePartExtractor;

 protected:
  void Open() override;  // reads the row (state 1, or 3 without the All database)
  // The message at its stored position, else searched for in its folder by UID.
  bool FindMessage() override;
  void EndSearch() override { folder_.reset(); }

 private:
  std::string folderName_, profileName_;
  std::uint32_t parentUid_ = 0;
  std::int64_t position_ = 0;
  bool searched_ = false;
  std::unique_ptr<TNetscapeFolder> folder_;
};

std::unique_ptr<TEmailBodyExtractor> CreateNetscapeBodyExtractor(std::int32_t row);
std::unique_ptr<TAttachmentExtractor> CreateNetscapeAttachmentExtractor(std::int32_t row, bool complemented);

// Run at the conduit set-up (before the scanner thread runs): the scanner's
// creation joins the links' createScanners, and "Mozilla" gets its body and
// attachment extractors.
void InstallNetscapeEmailSource();

}  // namespace ondo
