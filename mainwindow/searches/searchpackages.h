#pragma once
// The saved searches that come with the program: the factory searches of the
// program folder (search/saved/factorysearches.h) and the standard and sample
// packages, saved-search files compiled into the program (Qt resources
// under ":/searches/standard" and ":/searches/sample") and written out into
// the saved-searches folder by TSearchesInstaller. Each is installed when
// its stored version ([General] FactorySearchesVer, StandardSearchesVer,
// SampleSearchesVer; missing reads "0") is older than the program's, and
// the two packages also when the saved-searches tree had to be rebuilt.
//
// One owner per name: where the standard package is installed (every
// edition but the portal one, whose standard package is empty) it owns
// "Documents", "Music" and "Pictures": the factory refresh leaves those
// names alone and the package replaces a factory copy instead of renaming
// it. User-interface thread, at start-up.
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ondo {

class TAdminIni;
class TTreeManager;

inline constexpr const char* kFactorySearchesVersion = "1852is";
inline constexpr const char* kStandardSearchesVersion = "1685";
inline constexpr const char* kPortalStandardSearchesVersion = "1852is";
inline constexpr const char* kSampleSearchesVersion = "1685";

// Raised when N2 .. N999 are all taken: "error installing seaches package
// named "<installer>"".
class ESearchesPackageClash : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The files of one package; a folder of resources (or of files, for tests).
class TSearchesInstaller {
 public:
  TSearchesInstaller(std::string name, std::string sourceFolder);

  const std::string& Name() const { return name_; }
  // The package's file names in order (sorted; empty for an empty package).
  const std::vector<std::string>& FileNames() const { return files_; }
  // Copies every file into the folder (made when missing): first the
  // file-exists event when the target exists, then the before-copy event;
  // either may skip the file. An existing target is replaced, read-only or
  // not. std::runtime_error when the folder cannot be made or a file not
  // written.
  void Install(const std::string& folder);

  std::function<void(const std::string& path, bool& skip)> onFileExists;
  std::function<void(const std::string& path, bool& skip)> onBeforeCopyFile;

 private:
  std::string name_;
  std::string source_;
  std::vector<std::string> files_;
};

// The program's packages by edition (the portal edition's standard package
// is empty; the workgroup-server edition's before-copy event lets only
// "documents.ondo", "music.ondo" and "pictures.ondo" through).
TSearchesInstaller StandardSearchesInstaller(int edition);
TSearchesInstaller SampleSearchesInstaller();
// The names the standard package owns (upper case); none in the portal
// edition.
std::set<std::string> StandardOwnedNames(int edition);

// One package into the folder and the tree: clashing searches of another
// type renamed (N2 .. N999, else ESearchesPackageClash before anything is
// copied), the files copied, typed and written, working copies merged or
// dropped, and missing nodes added under the folder path (top level
// without captions). Unreadable files go with their working copies.
void InstallSearchesPackage(TTreeManager& tree, TSearchesInstaller& installer,
                            const std::vector<std::string>& folderCaptions, uint8_t type,
                            const std::string& savedFolder, bool ownsFactoryNames = false);

// What the start-up decides by.
struct TPackageFacts {
  int edition = 0;
  bool adminMode = false;           // "-adminmode"
  bool adminInstalledSearches = false;  // an administrator install with "AdminInstalledSearches" not "No"
  std::string savedFolder;
  std::string programFolder;
};
TPackageFacts CurrentPackageFacts(bool adminMode);

// Before the tree loads: the factory searches by their version (skipped for
// an administrator's searches and in administration mode); true when any
// file was written. A file that cannot be read or written is reported as a
// non-crash and the version stays, so the next start tries again.
bool RefreshFactorySearches(TAdminIni& ini, const TPackageFacts& facts);
// After the tree loaded (`rebuilt`: its file was missing or did not read):
// the standard package, then (not in the workgroup-server edition) the
// sample package. A clash with every free name taken, or a file that
// cannot be written, is reported as a non-crash and ends the packages'
// install (their versions stay). True when the standard package was
// installed.
bool InstallShippedPackages(TAdminIni& ini, TTreeManager& tree, bool rebuilt, const TPackageFacts& facts);

}  // namespace ondo
