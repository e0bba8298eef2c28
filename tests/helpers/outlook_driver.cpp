// The Outlook bases from outside the program, over the MAPI profiles of the
// registry that $ONDO_REGISTRY_DIR names and the index in a data folder.
// MAPI profiles count as supported (an installation's "MailSupport" is the
// program's question, not this driver's). Plain lines on stdout:
//
//   outlook_driver [options] walk         "store\t<name>" for every store of the
//                                         profile, then "folder\t<depth>\t<path>"
//                                         in walk order
//   outlook_driver [options] iterate      "row\t<folder path>\t<entry id>" for
//                                         every message of a full pass
//   outlook_driver [options] scan test    one scan of the test kind
//                                         (tests/support/outlook_testkind.h);
//                                         "scan <state>" at its end
//   outlook_driver [options] dump-index   "row\t<folder>\t<subject>" for every row
//                                         of the Outlook e-mail source, sorted
// Options: --data DIR (the data folder: index, settings, scan logs),
// --profile NAME (walk, iterate: "" the default), --depth N (walk),
// --exclude NAME (folder names left out under a store's root, repeatable),
// --now DAYS (the local date-time of the scans' clock, a day number),
// --last-full DAYS (the scan's last complete full scan; the stored one when
// not given, none in a new data folder).
// Exit status 0, 1 when the index cannot be opened, 2 on bad arguments.
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scanbench.h"
#include "core/logs/usagelog.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "scanning/scanclock.h"
#include "scanning/scanner.h"
#include "scanning/scannermanager.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/outlookprobes.h"
#include "store/alldatabase.h"
#include "store/indexbinding.h"
#include "tests/support/outlook_testkind.h"

namespace {

using namespace ondo;
using namespace ondo::test;

struct Options {
  std::string data;
  std::string profile;
  int depth = -1;
  TOutlookTestOptions kind;
  double now = 0;
  double lastFull = -1;
  std::vector<std::string> command;
};

// The system's tick count and sleeps with a date-time that starts at the
// given day number.
class TDriverClock : public TScanClock {
 public:
  TDriverClock(TScanClock& system, TDateTime start) : system_(system), start_(start) {}
  std::uint32_t TickCount() override { return system_.TickCount(); }
  TDateTime Now() override { return start_; }
  void Sleep(std::uint32_t ms) override { system_.Sleep(ms); }
  void WaitForMessage(std::uint32_t ms) override { system_.WaitForMessage(ms); }
  bool WaitEvent(platform::SyncEvent& event, std::uint32_t ms) override { return system_.WaitEvent(event, ms); }

 private:
  TScanClock& system_;
  TDateTime start_;
};

int Walk(const Options& o, bool iterate) {
  TOutlookWalkerSetup setup;
  TOutlookTestWalker walker(setup, o.kind);
  walker.Logon(o.profile);
  walker.WalkAll(o.depth);
  for (const auto& store : walker.Stores()) std::printf("store\t%s\n", store->name.c_str());
  for (const auto& folder : walker.Folders()) {
    if (!iterate) {
      std::printf("folder\t%d\t%s\n", folder->depth, folder->path.c_str());
      continue;
    }
    struct Lister : TFolderItemsWalker {
      void LogLine(const std::string&, int) override {}
      void ReportMapiError(const std::string&, platform::HRESULT, platform::IUnknown*) override {}
      bool AcceptItemClass(const std::string&) override { return true; }
      int CurrentSourceId(const TMapiFolderItems&) override { return 0; }
      std::string GetItemUid(const TMapiFolderItems&) override { return ""; }
      bool CheckUidCollision(const TMapiFolderItems&) override { return false; }
      bool ServesEmailTab() const override { return true; }
    } lister;
    TMapiFolderItems items(lister, true, *folder);
    while (items.GetNext())
      if (!items.Eid1().empty()) std::printf("row\t%s\t%s\n", folder->path.c_str(), items.EntryId().GetEntryIdHex().c_str());
  }
  return 0;
}

// The index library, the All database and the scanning links over the
// data folder, for the scan and the dump.
class TIndexSurroundings {
 public:
  explicit TIndexSurroundings(const std::string& data) {
    SetMainThreadId(std::this_thread::get_id());
    CreateVarConduits();
    ProcessIdentity identity = Identity();
    identity.dataFolder = data;
    SetIdentity(identity);
    UsageLogContext context;
    context.dataFolder = [data] { return data; };
    SetUsageLogContext(context);
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    bound_ = BindIndexLibraryFrom((exe.parent_path().parent_path().parent_path() / "lib/ondo").string());
    if (!bound_) return;
    bench::InstallScanningLinks();
    ini_ = std::make_unique<TAdminIni>(data + "/state.ini");
    SetStateIni(ini_.get());
    database_ = std::make_unique<TAllDatabase>(100, "All", "all", data);
    WaitForDatabaseLoad(database_.get(), IndexCore());
    database_->Load();
  }
  ~TIndexSurroundings() {
    database_.reset();
    SetStateIni(nullptr);
    SetScannerServices(nullptr);
    SetScanningLinks({});
  }
  bool Bound() const { return bound_; }
  TAllDatabase& Database() { return *database_; }

 private:
  bool bound_ = false;
  std::unique_ptr<TAdminIni> ini_;
  std::unique_ptr<TAllDatabase> database_;
};

int Scan(const Options& o, TIndexSurroundings& index) {
  TOutlookScanRunner runner;
  std::unique_ptr<TOutlookTestScanner> scanner;
  runner.OnScanner([&] {
    scanner = std::make_unique<TOutlookTestScanner>(o.kind);
    if (o.lastFull >= 0) scanner->GetState().SetLastFullTime(o.lastFull);
    scanner->StartScan();
  });
  const std::uint8_t state = runner.Run(*scanner, index.Database());
  std::printf("scan %s\n", state == kScanComplete ? "complete" : state == kScanPaused ? "paused" : "stopped");
  runner.OnScanner([&] { scanner.reset(); });
  CleanupMAPI();
  UninitializeMAPI();
  return 0;
}

int DumpIndex(TIndexSurroundings& index) {
  TAllDatabase& database = index.Database();
  std::vector<std::string> rows;
  std::shared_ptr<IItemResults> all = database.FindByField(1, "Outlook Email", 0);
  std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
  for (std::int32_t i = 0; list && i < list->Count(); ++i) {
    const std::int32_t item = list->ItemAt(i);
    rows.push_back("row\t" + database.GetFieldText(10, item) + "\t" + database.GetFieldText(2, item));
  }
  std::sort(rows.begin(), rows.end());
  for (const std::string& row : rows) std::printf("%s\n", row.c_str());
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: outlook_driver [--data DIR] [--profile NAME] [--depth N] [--exclude NAME]... [--now DAYS]\n"
               "                      [--last-full DAYS]\n"
               "                      walk | iterate | scan test | dump-index\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool value = i + 1 < argc;
    if (arg == "--data" && value) {
      o.data = argv[++i];
    } else if (arg == "--profile" && value) {
      o.profile = argv[++i];
    } else if (arg == "--depth" && value) {
      o.depth = std::atoi(argv[++i]);
    } else if (arg == "--exclude" && value) {
      o.kind.excludedRootNames.insert(argv[++i]);
    } else if (arg == "--now" && value) {
      o.now = std::atof(argv[++i]);
    } else if (arg == "--last-full" && value) {
      o.lastFull = std::atof(argv[++i]);
    } else {
      o.command.push_back(arg);
    }
  }
  SetProfilesSupported(true);
  const std::string command = o.command.empty() ? "" : o.command[0];
  if ((command == "walk" || command == "iterate") && o.command.size() == 1) return Walk(o, command == "iterate");
  const bool scan = command == "scan" && o.command.size() == 2 && o.command[1] == "test";
  if ((!scan && !(command == "dump-index" && o.command.size() == 1)) || o.data.empty()) return Usage();
  std::filesystem::create_directories(o.data);
  TDriverClock clock(ScanClock(), o.now > 0 ? o.now : ScanNow());
  if (o.now > 0) SetScanClock(&clock);
  TIndexSurroundings index(o.data);
  if (!index.Bound()) {
    std::fprintf(stderr, "outlook_driver: no index library\n");
    return 1;
  }
  const int status = scan ? Scan(o, index) : DumpIndex(index);
  SetScanClock(nullptr);
  return status;
}
