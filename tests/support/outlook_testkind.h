#pragma once
// A minimal Outlook kind for tests, benchmarks and outlook_driver: it takes
// every message as an All-database row of the Outlook e-mail source (name =
// subject, folder, profile, store id, UID = CRC-32 of the entry id), reads
// no bodies, and can be told folder names to leave out under a store's root
// and a folder selection of its own.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/text/crc32.h"
#include "platform/mapi/mapi.h"
#include "scanning/mail/attachments.h"
#include "scanning/scannermanager.h"
#include "scanning/threadroles.h"
#include "sources/outlook/incrementaloutlook.h"
#include "sources/outlook/outlookattachments.h"
#include "sources/outlook/outlookscanner.h"
#include "store/database.h"
#include "store/indexitem.h"

namespace ondo::test {

class TOutlookTestItem : public TIndexItem {
 public:
  std::string GetFieldText(int32_t field) override {
    auto it = fields.find(field);
    return it == fields.end() ? "" : it->second;
  }
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return ""; }
  int32_t MaxBodySize() override { return 0; }
  void Clear() override { fields.clear(); }
  std::map<int32_t, std::string> fields;
};

struct TOutlookTestOptions {
  std::set<std::string> excludedRootNames;
  // Replaces the var conduit's selection when set.
  bool ownSelection = false;
  TOutlookFolderSelection selection;
  // Set: every message's attachments are read and their items kept here.
  std::vector<std::unique_ptr<TAttachment>>* attachments = nullptr;
};

class TOutlookTestWalker : public TIncrementalOutlook {
 public:
  TOutlookTestWalker(TOutlookWalkerSetup setup, TOutlookTestOptions options)
      : TIncrementalOutlook(std::move(setup), Kind()), options_(std::move(options)) {}

  static TIncrementalSetup Kind() {
    TIncrementalSetup kind;
    kind.sourceName = "Outlook Email";
    kind.classPrefix = "IPM.Note";
    return kind;
  }

  std::string GetItemUid(const TMapiFolderItems& items) override {
    return std::to_string(StringCrc32(items.EntryId().GetEntryIdHex()));
  }

 protected:
  TOutlookFolderSelection LoadFolderSelection() override {
    return options_.ownSelection ? options_.selection : TIncrementalOutlook::LoadFolderSelection();
  }
  bool IsExcludedFolder(const TMapiFolder& folder) override { return options_.excludedRootNames.count(folder.name) > 0; }
  bool GetProps(TMapiFolderItems& items) override {
    if (!items.Message()) return false;
    platform::mapi::SPropValue subject;
    const bool has = platform::Succeeded(
        platform::mapi::HrGetOneProp(items.Message(), platform::mapi::PR_SUBJECT, &subject));
    item_.Clear();
    item_.fields = {{0, Kind().sourceName},       {1, "Email"},
                    {2, has ? subject.bin : ""},  {8, "Outlook"},
                    {10, items.FolderPath()},     {20, Owner()},
                    {68, items.Uid()},            {71, items.Eid1()},
                    {72, items.Eid2()},           {73, items.Eid3()},
                    {74, items.StoreEntryIdHex()}, {75, items.FolderEntryIdHex()},
                    {79, std::to_string(static_cast<std::uint32_t>(items.SourceId()))}};
    std::string names;
    if (options_.attachments && !IndexAttachments(items.Message(), names)) return false;
    if (!names.empty()) item_.fields[19] = names;
    return true;
  }
  std::unique_ptr<TAttachment> CreateAttachment(platform::mapi::IAttach* attachment,
                                                platform::ComPtr<platform::mapi::IMessage>& embedded,
                                                int number) override {
    auto item = std::make_unique<TAttachment>();
    item->fileName = GetAttachmentName(attachment);
    item->number = std::to_string(number);
    std::string subject;
    OpenAttachedMessage(attachment, embedded, subject);
    return item;
  }
  void QueueAttachment(std::unique_ptr<TAttachment> item) override { options_.attachments->push_back(std::move(item)); }
  TIndexItem& IndexItem() override { return item_; }
  bool IsRowOfCurrentItem(std::int32_t row) override {
    TDatabase* database = Database();
    return database && Items() && database->GetFieldText(10, row) == Items()->FolderPath() &&
           database->GetFieldText(74, row) == Items()->StoreEntryIdHex();
  }

 private:
  TOutlookTestOptions options_;
  TOutlookTestItem item_;
};

class TOutlookTestHelper : public TOutlookScanHelper {
 public:
  TOutlookTestHelper(TProgressScanner& scanner, TOutlookTestOptions options)
      : TOutlookScanHelper(scanner), options_(std::move(options)) {
    SetPstFilesSupported(true);
  }

 protected:
  std::unique_ptr<TIncrementalOutlook> CreateIncrementalScanner(const std::string& profile) override {
    TOutlookWalkerSetup setup;
    setup.scanner = &Scanner();
    setup.sharesEmailStores = true;
    auto walker = std::make_unique<TOutlookTestWalker>(setup, options_);
    walker->Create(profile);
    return walker;
  }

 private:
  TOutlookTestOptions options_;
};

// The Outlook e-mail source's identity (All database, kind 1).
class TOutlookTestScanner : public TOutlookScanner {
 public:
  explicit TOutlookTestScanner(TOutlookTestOptions options = {})
      : TOutlookScanner(100, "Outlook", "Outlook", "Outlook Email", 0, 1, "Outlook") {
    SetHelper(std::make_unique<TOutlookTestHelper>(*this, std::move(options)));
  }
};

// Runs scans of an Outlook scanner as the program does: the scanner's steps
// on a thread that stands for the scanner thread (with the index's commits),
// its logons queued to the calling thread, which stands for the
// user-interface thread, and run between rounds of steps.
class TOutlookScanRunner {
 public:
  TOutlookScanRunner() {
    SetOutlookLogonRunner([this](std::function<void()> logon) {
      std::lock_guard<std::mutex> hold(lock_);
      logons_.push_back(std::move(logon));
    });
  }
  ~TOutlookScanRunner() { SetOutlookLogonRunner(nullptr); }
  TOutlookScanRunner(const TOutlookScanRunner&) = delete;
  TOutlookScanRunner& operator=(const TOutlookScanRunner&) = delete;

  // Runs `work` as the scanner thread.
  static void OnScanner(const std::function<void()>& work) {
    std::thread worker([&] {
      SetScannerThreadId(std::this_thread::get_id());
      work();
      SetScannerThreadId(std::thread::id());
    });
    worker.join();
  }
  // Steps the scanner while it scans; its state at the end.
  std::uint8_t Run(TScannerBase& scanner, TDatabase& database) {
    std::uint8_t state = kScanScanning;
    while (state == kScanScanning) {
      OnScanner([&] {
        for (int i = 0; i < 1000 && scanner.GetState().GetState() == kScanScanning; ++i) {
          bool idle = true;
          scanner.Step(&database, idle);
          AfterCommitCheck(idle);
        }
        if (scanner.GetState().GetState() != kScanScanning) CommitIndexNow();
        state = scanner.GetState().GetState();
      });
      std::vector<std::function<void()>> queued;
      {
        std::lock_guard<std::mutex> hold(lock_);
        queued.swap(logons_);
      }
      for (auto& logon : queued) logon();
    }
    return state;
  }

 private:
  std::mutex lock_;
  std::vector<std::function<void()>> logons_;
};

}  // namespace ondo::test
