#pragma once
// The Outlook Express e-mail source: client number 2, client name "OE" in
// field 8. Its scanner walks the folders of "folders.dbx" with the
// incremental mbox walker (each folder file a TOEFolderItems), the body and
// attachment extractors find a message again by its folder path (field 10)
// and UID (68; 69 on attachment rows), and the install routine wires it in.
//
// A folder's key (selection dialog, excluded and selected lists) is the
// FolderId in decimal, "\" and its Path; items and the folder database know
// a folder by its Path. The folder with FolderId 5 and everything below it
// is left out unless the user selected it.
//
// The scanner and its walker live on the scanner thread; the folder
// selection and the extractors run on the calling thread with files of
// their own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "scanning/mail/emailscanner.h"
#include "sources/mailclients/incrementalmbox.h"
#include "sources/mailclients/outlookexpress/oestore.h"
#include "sources/mailclients/mboxscanner.h"
#include "sources/mailclients/messageextractors.h"

class QObject;

namespace ondo {

inline constexpr std::int32_t kOEEmailKind = 2;
inline constexpr const char* kOEClient = "OE";

// "<FolderId>\<Path>".
std::string OEFolderKey(const TOEFolderInfo& folder);

// The item's fields from a message record (field 8 "OE", 10, 75, 22, 15, 4,
// 76, 77, 5, 79 and the UID 68 over the message id and match key, with "#"
// and the counter for a further copy).
void OEMessageToItem(TEmailMessage& item, const TOEFolderInfo& folder, const TOEMessageInfo& record,
                     int duplicate = 0);

// The keys with every folder whose children all are listed (the selection
// tree writes its leaves only: a parent counts as chosen when all below it
// are).
std::unordered_set<std::string> ListedWithParents(const TOEFolderList& folders, const std::vector<std::string>& keys);
// Leaves out the folders below FolderId 5 unless selected (keys), and every
// folder without a file.
void PruneFolders(TOEFolderList& folders, const std::vector<std::string>& selected);

class TOEFolderItems;
// What a walker knows of the folder files it opened: the one being read (the
// last made, cleared when it is freed) and whether one nested too deep.
struct TOEWalkState {
  TOEFolderItems* reading = nullptr;
  bool tooDeep = false;
};

// The message list of one folder file, as the walker reads it: the records
// are read in steps of up to 50 ms (a step gives no message), then given in
// order.
class TOEFolderItems : public TMailFolder {
 public:
  TOEFolderItems(const TOEFolderInfo& folder, const std::string& storeRoot, TOEWalkState* state = nullptr);
  ~TOEFolderItems() override;
  TOEFolderItems(const TOEFolderItems&) = delete;
  TOEFolderItems& operator=(const TOEFolderItems&) = delete;
  bool IsOpen() const { return file_.IsOpen(); }

  bool ReadNextMessage(TEmailMessage& item) override;
  bool LoadBody(TEmailMessage& item) override;
  std::int64_t GetPosition() override { return index_ + 1; }
  std::int64_t GetSize() override { return file_.ItemCount() > 0 ? file_.ItemCount() : 0; }
  bool HasChanged() override;
  bool EndedEarly() override { return failed_; }
  TFolderStamp Stamp() override { return file_.Stamp(); }

  // Reads every record now (look-ups).
  void LoadAll();
  const TOEMessageList& Records() const { return records_; }
  const TOEMessageInfo* Current() const;
  TOEFile& File() { return file_; }
  bool TooDeep() const { return file_.TooDeep(); }

 private:
  void LoadStep();

  TOEFolderInfo folder_;
  TOEFile file_;
  TOEWalkState* state_;
  TOEMessageList records_;
  TOEPendingList pending_;
  bool started_ = false;
  bool loading_ = true;
  bool failed_ = false;
  std::int64_t index_ = -1;
};

class TIncrementalOE : public TIncrementalMBox {
 public:
  TIncrementalOE(TScanProgress& progress, TProgressScanner& scanner);
  // Set when a folder file nested too deep in this scan.
  bool TooDeep() const { return state_.tooDeep; }

 protected:
  TFolderList GetFolderList() override;
  std::vector<std::string> GetExcludedFolders() override;
  std::string GetClientName() override { return kOEClient; }
  std::unique_ptr<TMailFolder> CreateFolder(const TMBoxFolder& row) override;
  void ExtractAttachments(TEmailMessage& item, bool& mustWait, std::string& names) override;
  void RekeyDuplicate(TEmailMessage& item, std::int64_t size, int duplicate) override;
  bool KeepsFolderProps(const TMBoxFolder& row) override { return !row.FolderName.empty(); }
  // Without "folders.dbx" the scan ends at once, as complete, keeping the items.
  bool FolderListRead() override { return listRead_; }

 private:
  std::string root_;
  TOEFolderList folders_;  // by the rows' order
  TOEFolderList all_;      // as read, before the pruning
  TOEWalkState state_;
  bool listRead_ = false;
};

class TOEEmailScanner : public TMBoxEmailScanner {
 public:
  TOEEmailScanner();
  ~TOEEmailScanner() override;

  void FillFolderSelection(QObject* form, std::string& text) override;
  void OnScanStart() override;
  bool IsClientInstalled() override;

  TIncrementalOE* Walker() const { return static_cast<TIncrementalOE*>(MBoxWalker()); }

 protected:
  std::unique_ptr<TIncrementalMBox> MakeWalker() override;
  // The main window's notice of a file nesting too deep, once per scan.
  void BeforeStep() override;

 private:
  bool noticeShown_ = false;
};

TOEEmailScanner* CreateOEEmailScanner();
TOEEmailScanner* OEEmailScanner();
void FreeOEEmailScanner();

// Source 2's folder lists from the caller's conduit copy (sorted keys).
std::vector<std::string> OEExcludedFolders();
std::vector<std::string> OESelectedFolders();

// The folder with this Path (case-sensitive), from "folders.dbx"; false
// when none.
bool FindOEFolderByPath(const std::string& path, TOEFolderInfo& folder);
// The message with this UID in the folder, its body read; null when none.
std::unique_ptr<TEmailMessage> FindOEMessage(std::uint32_t uid, const std::string& folderPath);

class TOEEmailBodyExtractor : public TMessageBodyExtractor {
 public:
  using TMessageBodyExtractor::TMessageBodyExtractor;

 protected:
  void Start() override;
  void Locate() override;
  // The body FindOEMessage read.
  std::string GetBodyText() override;

 private:
  std::string folderPath_;
  std::uint32_t uid_ = 0;
};

class TOEAttachmentExtractor : public TMessagePartExtractor {
 public:
  using TMessagePartExtractor::TMessagePartExtractor;

 protected:
  void Open() override;
  bool FindMessage() override;

 private:
  std::string folderPath_;
  std::uint32_t parentUid_ = 0;
};

std::unique_ptr<TEmailBodyExtractor> CreateOEBodyExtractor(std::int32_t row);
std::unique_ptr<TAttachmentExtractor> CreateOEAttachmentExtractor(std::int32_t row, bool complemented);

// Run at the conduit set-up (before the scanner thread runs): the scanner
// joins the links' createScanners, "OE" gets its extractors and its ".eml"
// writer.
void InstallOEEmailSource();

}  // namespace ondo
