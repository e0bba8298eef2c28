// The file scanner's walks through the scanner manager: full scans to
// complete, rescans after changes, strict mode, the viewer wait, the
// monitoring flags and the text client's handed-back paths.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scanning/files/fileentry.h"
#include "scanning/files/filescanner.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/scanschedule.h"
#include "tests/scanning/filescanner_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// A text client that takes every request and reports what it was asked.
class FakeTextClient : public TFileTextClient {
 public:
  bool Enabled() override { return true; }
  // Keeps the scanner's callback so that a test can hand a path back through it.
  void SetAbandonCallback(TTextAccess::AbandonCallback callback) override { abandon = std::move(callback); }
  void Claim() override {}
  void ProcessReply() override {}
  bool IsBusy() override { return false; }
  // Accepts the request and drops the callbacks, so no text ever arrives and an item keeps the
  // fields the scanner gave it at the handover.
  bool RequestText(const std::string& path, std::int32_t item, std::uint8_t mode, TTextAccess::ContainerFilter,
                   TTextAccess::MemberCallback, TTextAccess::ErrorCallback, bool useContentList) override {
    requests.push_back({path, item, mode, useContentList});
    return true;
  }
  void CancelOwnRequest() override { ++cancels; }
  // Returns the path and empties it in one step, so it is handed out a single time.
  std::string TakeLastNotTaken() override { return std::exchange(lastNotTaken, std::string()); }
  std::int32_t DeliveriesOfCurrent() override { return 0; }
  std::int32_t FilesCompleted() override { return completed; }
  std::int32_t Failures() override { return 0; }
  void ResetCounters() override { completed = 0; }

  struct Request {
    std::string path;
    std::int32_t item;
    std::uint8_t mode;
    bool useContentList;
  };
  std::vector<Request> requests;
  std::string lastNotTaken;
  TTextAccess::AbandonCallback abandon;
  int cancels = 0;
  int completed = 0;
};

TEST_F(FileScannerTest, AFullScanIndexesTheDiskAndCompletes) {
  MakeFile("a/one.txt", 100);
  MakeFile("a/b/two.bin", 2000);
  MakeFile("three.doc", 0);
  // Folders are items of their own, so one without files must be indexed too.
  fs::create_directories(disk + "empty");
  RunScan();
  EXPECT_EQ(IndexedPaths(), DiskPaths());
  EXPECT_TRUE(Exists("allFiles-fullscancomplete.dat"));
  WithScanner([](TFileScanner& scanner) {
    EXPECT_TRUE(scanner.Gathering());
    EXPECT_TRUE(scanner.ChangesComplete());
    EXPECT_TRUE(scanner.CanScanIncrementally()) << "the next scan walks only the changes";
  });
}

TEST_F(FileScannerTest, ARescanFollowsDeletionsAdditionsAndChanges) {
  const std::string changed = MakeFile("a/changed.bin", 10);
  const std::string gone = MakeFile("a/gone.bin");
  MakeFile("a/sub/inner.bin");
  MakeFile("kept.bin");
  RunScan();
  ASSERT_EQ(IndexedPaths(), DiskPaths());
  // The number is noted before the changes, to tell an item left alone from one deleted and added
  // again.
  const std::int32_t kept = Items().at(disk + "kept.bin");

  fs::remove(gone);
  fs::remove_all(disk + "a/sub");
  MakeFile("new/n.bin", 3);
  std::filesystem::resize_file(changed, 99);
  RunScan();
  EXPECT_EQ(IndexedPaths(), DiskPaths());
  EXPECT_EQ(Field(5, Items().at(changed)), "99");
  EXPECT_EQ(Items().at(disk + "kept.bin"), kept) << "an unchanged file keeps its item";
}

TEST_F(FileScannerTest, StrictModeExpandsNoFolder) {
  MakeFile("a/x.bin");
  TFileSourceServices services;
  // Answers true for this one option and gives the default back for the others.
  services.adminOption = [](const std::string& section, const std::string& key, bool def) {
    return section == "Options" && key == "StrictMode" ? true : def;
  };
  SetFileSourceServices(services);
  RunScan();
  // The root itself is indexed, but neither the folder a nor the file in it.
  EXPECT_EQ(IndexedPaths(), std::vector<std::string>{disk});
}

TEST_F(FileScannerTest, AnExcludedFolderIsWalkedThroughToAListedOneBelowIt) {
  MakeFile("off/x.bin");
  MakeFile("off/on/y.bin");
  ListFolders({{disk + "off/", kFolderNothing}, {disk + "off/on/", kFolderNames}});
  RunScan();
  // The folder off/ and its x.bin stay out while on/ and its file get in, so a folder that is not
  // indexed may still have to be walked.
  EXPECT_EQ(IndexedPaths(), (std::vector<std::string>{disk, disk + "off/on/", disk + "off/on/y.bin"}));
}

TEST_F(FileScannerTest, AContentFileWaitsForTheViewerAndTheWalkRestartsWhenItComes) {
  MakeFile("v/doc.txt", 50);
  MakeFile("v/plain.bin", 50);
  bool usable = false;
  TFileSourceServices services;
  // Captured by reference, so setting usable later changes the answer without installing the
  // services again.
  services.viewerUsable = [&] { return usable; };
  SetFileSourceServices(services);
  SetViewerWaitText([] { return "Downloading the viewer"; });
  ASSERT_TRUE(RunScanUntil([](TFileScanner& scanner) {
    return scanner.GetState().GetStatusText().find("Downloading the viewer") != std::string::npos;
  }));
  WithScanner([&](TFileScanner& scanner) {
    // Waiting for the viewer still counts as scanning; the status text is what shows the wait.
    EXPECT_EQ(scanner.GetState().GetState(), kScanScanning);
    // The answer turns true before the scanner is told, so the new walk finds the viewer usable.
    // The call leaves a restart pending, and the RunScan below carries it out.
    usable = true;
    scanner.OnViewerAvailable();
    EXPECT_TRUE(scanner.RestartPending());
  });
  RunScan();
  SetViewerWaitText(nullptr);
  EXPECT_EQ(IndexedPaths(), DiskPaths());
  // This test sets no text client, so the content file ends with 10, a status without a text.
  EXPECT_EQ(Field(80, Items().at(disk + "v/doc.txt")), "10");
}

TEST_F(FileScannerTest, ContentFilesAreHandedToTheTextClient) {
  FakeTextClient client;
  // The shared state holds a plain pointer to a local object, so it is cleared again at the end of
  // the test.
  FileSourceState().textClient = &client;
  const std::string text = MakeFile("t/a.txt", 50);
  MakeFile("t/b.bin", 50);
  // Everything in this folder is content, so b.bin is requested as well and two requests are
  // expected.
  ListFolders({{disk + "t/", kFolderEverything}});
  RunScan();
  ASSERT_EQ(client.requests.size(), 2u);
  for (const auto& request : client.requests) {
    EXPECT_EQ(request.item, Items().at(request.path)) << request.path;
    EXPECT_EQ(request.mode, 1);
    EXPECT_FALSE(request.useContentList) << "everything is content here";
    // The item is marked at the handover: status 1, and flags 010 for Indexed. The client never
    // answers, so no later delivery can have written these values.
    EXPECT_EQ(Field(80, request.item), "1");
    EXPECT_EQ(Field(11, request.item), "010");
  }
  EXPECT_TRUE(static_cast<bool>(client.abandon));
  EXPECT_GE(client.cancels, 1);
  FileSourceState().textClient = nullptr;
}

TEST_F(FileScannerTest, AFileKeptByNameWithoutExtractorStaysUntilTheExtractorComes) {
  const std::string text = MakeFile("k/a.txt", 50);
  MakeFile("k/b.bin", 50);
  RunScan();
  // Maps each path to its item number, so comparing whole maps catches an item that was made anew
  // under the same path.
  const std::map<std::string, std::int32_t> first = Items();
  ASSERT_EQ(Field(80, first.at(text)), "10");
  // Full walks, which meet the unchanged file again.
  WithScanner([](TFileScanner& scanner) { scanner.StopMonitoring(); });
  RunScan();
  EXPECT_EQ(Items(), first) << "nothing changed, so no item is made anew";

  // A walk passes the file, then the extractor comes: the pass starts over
  // and this time the file goes to the extractor.
  FakeTextClient client;
  WithScanner([&](TFileScanner& scanner) {
    scanner.StopMonitoring();
    scanner.StartScan();
    const TFileSourceState& state = FileSourceState();
    bool idle = true;
    // Steps until counting is over, the stack is empty and no walker is open: the files have been
    // passed, but the scan has not completed. The body runs first because these conditions may
    // already hold before the first step.
    do {
      TScannerManager::Instance()->Step(idle);
    } while (state.counting || !state.stack.Empty() || state.walker);
    ASSERT_EQ(scanner.GetState().GetState(), kScanScanning);
    EXPECT_EQ(Items(), first);
    // The client is in place before the call, so the repeated pass finds it.
    FileSourceState().textClient = &client;
    scanner.OnViewerAvailable();
    EXPECT_TRUE(scanner.RestartPending());
  });
  RunScan();
  FileSourceState().textClient = nullptr;
  // One request and not two, because b.bin is no content file here; the last check shows that it
  // keeps its item.
  ASSERT_EQ(client.requests.size(), 1u);
  EXPECT_EQ(client.requests[0].path, text);
  EXPECT_EQ(client.requests[0].item, Items().at(text));
  EXPECT_EQ(Field(80, Items().at(text)), "1");
  EXPECT_EQ(Items().at(disk + "k/b.bin"), first.at(disk + "k/b.bin"));
}

TEST_F(FileScannerTest, AHandedBackPathIsProcessedOnce) {
  FakeTextClient client;
  FileSourceState().textClient = &client;
  const std::string text = MakeFile("h/a.txt", 50);
  RunScan();
  const std::size_t before = client.requests.size();
  WithScanner([&](TFileScanner& scanner) {
    scanner.StartScan();
    bool idle = false;
    TScannerManager::Instance()->Step(idle);  // the scan's first step
    // The file is deleted before its path is handed back, so handling the path must lead to no new
    // request.
    fs::remove(text);
    client.lastNotTaken = text;
    // A few steps give the scanner time to fetch the path. The empty lastNotTaken then proves that
    // it did, since taking the path clears it.
    for (int i = 0; i < 3; ++i) TScannerManager::Instance()->Step(idle);
    EXPECT_TRUE(client.lastNotTaken.empty());
    // The second way back is the callback the scanner installed, here with a path that was never
    // on the disk.
    client.abandon(5, disk + "h/missing.txt");
    TScannerManager::Instance()->Step(idle);
  });
  EXPECT_EQ(client.requests.size(), before);
  FileSourceState().textClient = nullptr;
}

TEST_F(FileScannerTest, TheStartUpMakesTheFileScannerFirstAndLinksIt) {
  std::vector<std::string> made;
  TScanningLinks links;
  links.createScanners = [&] { made.push_back(FileScanner() ? "after the file scanner" : "before it"); };
  SetScanningLinks(links);
  // Installing keeps the createScanners set above and runs it after making the file scanner, so
  // that link has to be set first. The links are then fetched again to get the new function.
  InstallFileScanner();
  links = ScanningLinks();
  EXPECT_EQ(links.fileScanner, &FileScannerLink());
  OnScanner([&] { links.createScanners(); });
  EXPECT_EQ(made, std::vector<std::string>{"after the file scanner"});
  ASSERT_NE(FileScanner(), nullptr);
  EXPECT_EQ(FileScanner()->GetClientId(), kFileScannerClientId);
  EXPECT_EQ(FileScanner()->GetKeyName(), "Files");
}

TEST_F(FileScannerTest, MonitoringFlags) {
  WithScanner([&](TFileScanner& scanner) {
    EXPECT_FALSE(scanner.Gathering());
    scanner.RestartMonitoring();
    EXPECT_FALSE(scanner.Gathering()) << "restarting needs gathering on";
    const TDateTime start = scanner.StartMonitoring();
    EXPECT_EQ(start, clock.Now());
    for (const auto& monitor : scanner.Monitors()) ASSERT_TRUE(monitor->WaitReady(10000));
    // Changes are complete only if monitoring had begun by the moment a full scan covers. A moment
    // before the start leaves a gap that nobody watched; exactly the start leaves none.
    scanner.NoteFullScanCovered(start - 1);
    EXPECT_FALSE(scanner.ChangesComplete());
    scanner.NoteFullScanCovered(start);
    EXPECT_TRUE(scanner.ChangesComplete());
    // Without this step the new start would equal the old one, as the test clock does not move by
    // itself.
    clock.Advance(1000);
    scanner.RestartMonitoring();
    EXPECT_FALSE(scanner.ChangesComplete());
    EXPECT_GT(scanner.MonitoringStart(), start);
    // Makes the changes complete again, so that the erase below has something to undo.
    scanner.NoteFullScanCovered(scanner.MonitoringStart());
    scanner.OnIndexErased();
    EXPECT_FALSE(scanner.Gathering());
    EXPECT_FALSE(scanner.ChangesComplete());
    EXPECT_EQ(scanner.MonitoringStart(), 0);
  });
}

TEST_F(FileScannerTest, AStoppedScanIsNotComplete) {
  MakeFile("a/x.bin");
  RunScan(3);
  // Ends a scan that has not finished its walk. No file may be left behind, since start-up no
  // longer launches the scan by itself once a full one has completed.
  WithScanner([](TFileScanner& scanner) { scanner.CompleteScan(); });
  EXPECT_FALSE(Exists("allFiles-fullscancomplete.dat"));
}

// A copy of the names and sizes of a real documentation tree: a full walk
// indexes it exactly, and a rescan after changes matches the disk again.
TEST_F(FileScannerTest, AcceptanceOverACopyOfADocumentationTree) {
  const fs::path source = "/usr/share/doc";
  if (!fs::is_directory(source)) GTEST_SKIP() << "no documentation tree";
  const std::string copy = disk + "doc/";
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(source, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path target = copy + fs::relative(it->path(), source).string();
    // Comes before the folder check, which follows links: a link to a folder would otherwise
    // become a real folder in the copy.
    if (it->is_symlink()) continue;
    if (it->is_directory()) {
      fs::create_directories(target);
    } else if (it->is_regular_file()) {
      // Creates an empty file and then stretches it to the original's size, so no contents are
      // copied.
      std::ofstream(target).close();
      fs::resize_file(target, it->file_size());
    }
  }
  RunScan();
  const std::vector<std::string> disk1 = DiskPaths();
  EXPECT_EQ(Difference(IndexedPaths(), disk1), "");
  EXPECT_TRUE(Exists("allFiles-fullscancomplete.dat"));
  // The counter is read from the ini, so the sync has to come first. The default of -1 makes a
  // missing entry fail too.
  SyncVarConduitToUI();
  EXPECT_GT(ini->AdminReadInteger("General", "InitiallyIndexedFiles", -1, false), 0);

  // Every item has the fields of its kind.
  for (const auto& [path, item] : Items()) {
    const bool folder = path.back() == '/';
    ASSERT_FALSE(Field(2, item).empty()) << path;
    // Fields 3 and 2 are path and name, so the stored uid must match one computed again from the
    // item itself.
    ASSERT_EQ(Field(68, item), std::to_string(FileItemUid(Field(3, item), Field(2, item)))) << path;
    ASSERT_NE(Field(4, item), "0") << path;
    ASSERT_EQ(Field(1, item).rfind("File (", 0), 0u) << path;
    if (folder) {
      ASSERT_EQ(Field(11, item), "001") << path;
      ASSERT_EQ(Field(80, item), "0") << path;
    } else {
      ASSERT_EQ(Field(5, item), std::to_string(fs::file_size(path))) << path;
      // 0 is the status of folders, and 1 is what a handover to a text client leaves; no client is
      // set here.
      ASSERT_NE(Field(80, item), "0") << path;
      ASSERT_NE(Field(80, item), "1") << path;
    }
  }

  // Delete, add and change some files.
  int n = 0;
  std::vector<std::string> files;
  for (const std::string& path : disk1) {
    if (path.back() != '/') files.push_back(path);
  }
  // Takes one file in 97 and rotates the change: file 0 is removed, 97 grows by 5 bytes, 194 gets
  // another date, 291 is removed again. The list dates from before the changes, so removals do not
  // shift it.
  for (std::size_t i = 0; i < files.size(); i += 97, ++n) {
    if (n % 3 == 0) fs::remove(files[i]);
    if (n % 3 == 1) fs::resize_file(files[i], fs::file_size(files[i]) + 5);
    // 1500000000 is 14 July 2017 in Unix time. The size stays the same, so the rescan has to
    // notice the date alone, even if it is older than before.
    if (n % 3 == 2) SetModified(files[i], 1500000000);
  }
  MakeFile("doc/added/new.txt", 77);
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  for (const auto& [path, item] : Items()) {
    if (path.back() == '/') continue;
    ASSERT_EQ(Field(5, item), std::to_string(fs::file_size(path))) << path;
    TDirectoryEntry entry;
    ASSERT_TRUE(ReadDirectoryEntry(path, entry));
    // 1e-6 days is about 0.09 seconds, which allows for rounding in the stored text.
    ASSERT_NEAR(std::stod(Field(4, item)), EntryModifiedTime(entry), 1e-6) << path;
  }
}

// Each start of the program starts the file scan until a full scan has
// completed once (unless the user paused it); after that the saved state and
// the timer decide.
TEST_F(FileScannerTest, TheProgramStartsTheFileScanUntilItCompletedOnce) {
  MakeFile("a/x.bin");
  WithScanner([](TFileScanner& scanner) { scanner.PauseScan(); });
  OnScanner([] { SetupScanners(ProgramStart(), ProgramSetupWorld()); });
  WithScanner([](TFileScanner& scanner) { EXPECT_EQ(scanner.GetState().GetState(), kScanPaused); });
  // Ends the paused scan without a finished walk, so no full scan counts as completed and the next
  // start launches one.
  WithScanner([](TFileScanner& scanner) { scanner.CompleteScan(); });
  OnScanner([] { SetupScanners(ProgramStart(), ProgramSetupWorld()); });
  WithScanner([](TFileScanner& scanner) { EXPECT_EQ(scanner.GetState().GetState(), kScanScanning); });
  RunScan();
  ASSERT_TRUE(Exists("allFiles-fullscancomplete.dat"));
  // The same pause after a completed scan: start-up must leave this one alone too.
  WithScanner([](TFileScanner& scanner) { scanner.PauseScan(); });
  OnScanner([] { SetupScanners(ProgramStart(), ProgramSetupWorld()); });
  WithScanner([](TFileScanner& scanner) { EXPECT_EQ(scanner.GetState().GetState(), kScanPaused); });
}

// An erased index (a damaged one found at start, say) is indexed again at
// once, not at the next scheduled scan.
TEST_F(FileScannerTest, AfterAnEraseTheScanStartsAgainAtOnce) {
  MakeFile("a/x.bin");
  RunScan();
  ASSERT_TRUE(Exists("allFiles-fullscancomplete.dat"));
  WithScanner([this](TFileScanner& scanner) {
    database->Erase("CommitError");
    // The erase has to clear this mark, or an empty index would still pass for a fully scanned
    // one.
    EXPECT_FALSE(scanner.GetState().IsFullScanComplete());
    scanner.PollDirectoryMonitors();  // the next pass of the scanner thread
    EXPECT_EQ(scanner.GetState().GetState(), kScanScanning);
  });
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
}

// Paths up to the system's limit are kept whole; a longer one is skipped
// (and logged), never stored cut.
TEST_F(FileScannerTest, LongPathsAreKeptWholeAndLongerOnesSkipped) {
  // Folders of 200-byte names, made one inside the other (the full path
  // of the deepest is more than the system takes at once).
  const std::string part(200, 'd');
  int folder = open(disk.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  std::string path = WithoutTrailingSlash(disk);
  std::vector<int> chain;
  // The 20 spare bytes leave room for short.bin, which has 9, below the capacity. Each level adds
  // 201 bytes: the slash and the name.
  while (path.size() + 1 + part.size() + 1 < kFilePathCapacity - 20) {
    ASSERT_EQ(mkdirat(folder, part.c_str(), 0700), 0);
    const int inner = openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(inner, 0);
    // The parent is kept before folder moves on, so the deepest folder is not in the chain and is
    // closed separately at the end.
    chain.push_back(folder);
    folder = inner;
    path += "/" + part;
  }
  const std::string deep = path + "/";
  ASSERT_GT(deep.size(), 1024u);
  // Brings the full path to exactly 10 bytes over the capacity. The loop leaves deep at most 221
  // bytes short of it, so the name has at most 231 bytes and stays under the usual limit of 255
  // for a single name.
  const std::string longName(kFilePathCapacity - deep.size() + 10, 'n');
  for (const std::string& name : {std::string("short.bin"), longName}) {
    const int file = openat(folder, name.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(file, 0);
    close(file);
  }
  RunScan();
  const auto items = Items();
  EXPECT_TRUE(items.count(deep + "short.bin")) << "the deepest folder's file, its path whole";
  EXPECT_TRUE(items.count(deep));
  // Checks the whole index, so the long path cannot have slipped in at full length under any item.
  for (const auto& [indexed, item] : items) EXPECT_LT(indexed.size(), kFilePathCapacity) << indexed.substr(0, 80);
  std::stringstream log;
  log << std::ifstream(platform::JoinPath(dataFolder, "filescan.log")).rdbuf();
  EXPECT_NE(log.str().find("Path longer than"), std::string::npos);
  // The long name cannot be removed by its full path: it goes here.
  EXPECT_EQ(unlinkat(folder, longName.c_str(), 0), 0);
  close(folder);
  for (int fd : chain) close(fd);
}

}  // namespace
}  // namespace ondo::test
