#pragma once
// The file source over the real index library: an All database in the
// test's folder, a mount table whose one local disk is a folder of the
// test's root, content extensions ".txt" and ".doc", and helpers to make
// files, read back the items and run the file scanner through the scanner
// manager's steps.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/adminini.h"
#include "indexlib/ondolib.h"
#include "store/indexbinding.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/fileentry.h"
#include "scanning/files/filescanner.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/mounts.h"
#include "scanning/scannersetup.h"
#include "tests/scanning/scanner_fixture.h"
#include "tests/support/index_search.h"

namespace ondo::test {

// The scanner set-up of a start that erases nothing, every source
// incremental, each scan state saved by the run before.
inline TSetupScannersStruct ProgramStart() {
  TSetupScannersStruct setup;
  setup.scanTypes.fill(1);
  setup.stateSaved.fill(true);
  return setup;
}

class FileScannerTest : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    ini = std::make_unique<TAdminIni>(platform::JoinPath(dataFolder, "state.ini"));
    SetStateIni(ini.get());
    disk = platform::JoinPath(TestRoot(), "disk") + "/";
    std::filesystem::create_directories(disk);
    const std::string table = platform::JoinPath(TestRoot(), "mountinfo");
    std::ofstream(table) << "22 1 8:1 / " << disk.substr(0, disk.size() - 1) << " rw - ext4 /dev/sda1 rw\n";
    SetMountTablePath(table);
    SetFileSourceServices({});
    ResetFileSourceState();
    SetContentExtensions({".txt", ".doc"});
    PreloadIndexAsText();
  }
  void TearDown() override {
    OnScanner([] { FreeFileScanner(); });
    ResetFileSourceState();
    ForgetIndexAsText();
    SetFileSourceServices({});
    SetMountTablePath("");
    ScannerTest::TearDown();
    ini.reset();
  }

  static void SetContentExtensions(const std::vector<std::string>& extensions) {
    GetScannerVarConduit(true)->SetContentExtensions(&extensions);
  }
  // Lists folders with their states (the UI copy; merged at the next sync).
  static void ListFolders(const std::vector<TIndexedFolderEntry>& entries) {
    IScannerVarConduit view = GetScannerVarConduit(true);
    if (view->IndexedFoldersMissing()) view->CreateIndexedFolders();
    view->ClearIndexedFolders();
    view->AddIndexedFolders(entries);
    SortIndexedFolders(*view);
  }

  // A file below the disk with `size` bytes (sparse), its folders made.
  std::string MakeFile(const std::string& relative, std::uint64_t size = 10) {
    const std::string path = disk + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path).close();
    std::filesystem::resize_file(path, size);
    return path;
  }
  static void SetModified(const std::string& path, std::int64_t seconds) {
    struct utimbuf times {};
    times.actime = seconds;
    times.modtime = seconds;
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }

  // The live file items: full path (a folder's with "/") -> item number.
  std::map<std::string, std::int32_t> Items() {
    std::map<std::string, std::int32_t> items;
    database->SetLookupField(0);
    auto found = database->FindByField(1, "Files", 0);
    auto list = found ? found->Sort(nullptr) : nullptr;
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
      const std::int32_t item = list->ItemAt(i);
      if (database->IsItemDeleted(item)) continue;
      items[FullPath(item)] = item;
    }
    return items;
  }
  std::string FullPath(std::int32_t item) {
    const std::string path = Field(3, item);
    const std::string flags = Field(11, item);
    return flags.size() == 3 && flags[2] == '1' ? path : path + Field(2, item);
  }
  std::string Field(std::int32_t field, std::int32_t item) { return database->GetFieldText(field, item); }

  // The live items whose body field holds `word`, through the library's search.
  std::vector<std::int32_t> FindInBody(const std::string& word) { return SearchItems(database->Library(), word, 7); }

  // The files and folders below the disk as the index should hold them:
  // full paths, the disk itself included.
  std::vector<std::string> DiskPaths() {
    std::vector<std::string> paths{disk};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(disk)) {
      paths.push_back(entry.path().string() + (entry.is_directory() ? "/" : ""));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  std::vector<std::string> IndexedPaths() {
    std::vector<std::string> paths;
    for (const auto& [path, item] : Items()) paths.push_back(path);
    return paths;
  }

  // The paths only one of the two lists holds (empty when they are alike).
  static std::string Difference(const std::vector<std::string>& indexed, const std::vector<std::string>& onDisk) {
    std::vector<std::string> extra, missing;
    std::set_difference(indexed.begin(), indexed.end(), onDisk.begin(), onDisk.end(), std::back_inserter(extra));
    std::set_difference(onDisk.begin(), onDisk.end(), indexed.begin(), indexed.end(), std::back_inserter(missing));
    std::string text;
    for (const std::string& path : extra) text += "indexed only: " + path + "\n";
    for (const std::string& path : missing) text += "missing: " + path + "\n";
    return text;
  }

  // Makes the file scanner and runs one scan through the manager's steps
  // until it is complete or `maxSteps` ran; the number of steps.
  int RunScan(int maxSteps = 1000000) {
    int steps = 0;
    OnScanner([&] {
      SyncVarConduitToScanner();
      TFileScanner& scanner = CreateFileScanner();
      scanner.StartScan();
      while (steps < maxSteps && scanner.GetState().GetState() != kScanComplete) {
        bool idle = true;
        TScannerManager::Instance()->Step(idle);
        ++steps;
      }
    });
    return steps;
  }
  // Runs scan steps until `reached` holds for the scanner (or the scan is
  // complete), however many steps that takes: the steps may wait for the
  // monitors' threads. Gives up after a minute, which a test then reports.
  bool RunScanUntil(const std::function<bool(TFileScanner&)>& reached) {
    bool done = false;
    OnScanner([&] {
      SyncVarConduitToScanner();
      TFileScanner& scanner = CreateFileScanner();
      scanner.StartScan();
      const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (!(done = reached(scanner)) && scanner.GetState().GetState() != kScanComplete &&
             std::chrono::steady_clock::now() < until) {
        bool idle = true;
        TScannerManager::Instance()->Step(idle);
      }
    });
    return done;
  }
  // Runs `work` with the scanner on the scanner thread.
  void WithScanner(const std::function<void(TFileScanner&)>& work) {
    OnScanner([&] {
      SyncVarConduitToScanner();
      work(CreateFileScanner());
    });
  }

  std::unique_ptr<TAdminIni> ini;
  std::string disk;
};

}  // namespace ondo::test
