/*
 * Puts the searches shipped with the program into the saved-searches folder and the tree.
 * RefreshFactorySearches works on files before the tree loads, and InstallShippedPackages runs
 * after it, since it renames, updates and adds nodes. A stored version decides whether work is
 * due, and the new version is written only after the install returned, so a failed one is due
 * again at the next start. The lower functions throw; these two entry points catch, report and let
 * the start go on.
 */
#include "mainwindow/searches/searchpackages.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>

#include "core/atomicwrite.h"
#include "core/logs/crashreport.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/shell.h"
#include "core/startmodes.h"
#include "core/text/asciitext.h"
#include "core/text/strings.h"
#include "core/text/versiontexts.h"
#include "platform/folders.h"
#include "search/saved/factorysearches.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchstatefile.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStandardResources = ":/searches/standard";
constexpr const char* kSampleResources = ":/searches/sample";

bool Older(TAdminIni& ini, const char* key, const char* programVersion) {
  // Strictly older: a stored "1685" against a program version "1685" compares as 0 and gives
  // false.
  return CompareVersionTexts(ini.AdminReadString("General", key, "0", false), programVersion) < 0;
}

TTreeNode* LocalNode(TTreeManager& tree, const std::string& name) {
  return tree.FindNode(TSearchLocator(name, true, ""), false);
}

// The first of N2 .. N999 that no node has; "" when all are taken.
std::string FreeName(TTreeManager& tree, const std::string& name) {
  // For "Music" the first candidate is "Music2", then "Music3" if that has a node. The empty
  // result is the caller's sign to give up.
  for (int n = 2; n <= 999; ++n) {
    const std::string candidate = name + std::to_string(n);
    if (!LocalNode(tree, candidate)) return candidate;
  }
  return {};
}

void DeleteQuietly(const std::string& path) {
  // The error code keeps a failing existence check from throwing; a missing file is simply passed
  // over.
  std::error_code error;
  if (fs::exists(path, error)) ShellDeleteFile(path, true);
}

}  // namespace

TSearchesInstaller::TSearchesInstaller(std::string name, std::string sourceFolder)
    : name_(std::move(name)), source_(std::move(sourceFolder)) {
  // An empty source means an empty package: files_ stays empty, and Install then only makes the
  // folder.
  if (source_.empty()) return;
  const QStringList entries =
      QDir(QString::fromStdString(source_)).entryList({"*" + QString(kSearchFileExtension)}, QDir::Files, QDir::Name);
  for (const QString& entry : entries) files_.push_back(entry.toStdString());
}

void TSearchesInstaller::Install(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  // The result of create_directories is not looked at, because an already existing folder is fine
  // too; this check alone decides.
  if (!fs::is_directory(folder, error)) throw std::runtime_error("Unable to create folder " + folder);
  for (const std::string& file : files_) {
    const std::string target = platform::JoinPath(folder, file);
    bool skip = false;
    // Once the file-exists handler skips a file, the before-copy handler is not asked about it.
    if (fs::exists(target, error) && onFileExists) onFileExists(target, skip);
    if (!skip && onBeforeCopyFile) onBeforeCopyFile(target, skip);
    if (skip) continue;
    QFile source(QString::fromStdString(source_ + "/" + file));
    if (!source.open(QIODevice::ReadOnly)) throw std::runtime_error("Unable to read " + file + " of " + name_);
    // The whole source is read before the target is touched. When a later file throws, the files
    // already copied stay.
    const QByteArray bytes = source.readAll();
    std::string why;
    if (!ReplaceFileAtomically(target, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &why))
      throw std::runtime_error("Unable to write " + target + ": " + why);
  }
}

TSearchesInstaller StandardSearchesInstaller(int edition) {
  if (edition == kEditionPortal) return TSearchesInstaller("murraStandardSearchesInstaller", "");
  TSearchesInstaller installer("standardSearchesInstaller", kStandardResources);
  if (edition == kEditionWorkgroupServer) {
    // Names are compared in upper case, so "Music.Ondo" passes and "Email.ondo" is skipped. A
    // skipped file still stands in FileNames(), so InstallSearchesPackage goes through it as well.
    installer.onBeforeCopyFile = [](const std::string& path, bool& skip) {
      const std::string name = AsciiUpperText(fs::path(path).filename().string());
      skip = !(name == "DOCUMENTS.ONDO" || name == "MUSIC.ONDO" || name == "PICTURES.ONDO");
    };
  }
  return installer;
}

TSearchesInstaller SampleSearchesInstaller() { return TSearchesInstaller("sampleSearchesInstaller", kSampleResources); }

std::set<std::string> StandardOwnedNames(int edition) {
  if (edition == kEditionPortal) return {};
  return {"DOCUMENTS", "MUSIC", "PICTURES"};
}

void InstallSearchesPackage(TTreeManager& tree, TSearchesInstaller& installer,
                            const std::vector<std::string>& folderCaptions, uint8_t type,
                            const std::string& savedFolder, bool ownsFactoryNames) {
  // The flag alone decides here, so the names are asked for with an edition that owns them.
  const std::set<std::string> owned = ownsFactoryNames ? StandardOwnedNames(kEditionStandard) : std::set<std::string>{};
  for (const std::string& file : installer.FileNames()) {
    const std::string name = NameBeforeFirstDot(file);
    TTreeNode* node = LocalNode(tree, name);
    // A node of the package's own type is no clash: it keeps its name and is updated in the second
    // loop.
    if (!node || !node->data || GetNodeSearchType(node) == type) continue;
    // The package owns the name: its file replaces the factory copy.
    if (GetNodeSearchType(node) == kFactorySearch && owned.count(AsciiUpperText(name))) continue;
    const std::string freeName = FreeName(tree, name);
    if (freeName.empty())
      throw ESearchesPackageClash("error installing seaches package named \"" + installer.Name() + "\"");
    // Renaming comes before Install, which replaces files of the same name. A search "Email" of
    // another type becomes "Email2", leaving "Email" to the package. Renames already made stay
    // when a later name finds no free one.
    tree.RenameSearch(node, name, freeName);
  }
  installer.Install(savedFolder);
  // A null target stands for the top level of the tree.
  TTreeNode* target = folderCaptions.empty() ? nullptr : tree.EnsureFolderPath(folderCaptions);
  for (const std::string& file : installer.FileNames()) {
    const std::string name = NameBeforeFirstDot(file);
    const std::string path = platform::JoinPath(savedFolder, file);
    const std::string workingCopy = platform::JoinPath(savedFolder, name + kWorkingCopyExtension);
    std::unique_ptr<TSearchState> state;
    try {
      state = LoadSearchStateFile(path);
    } catch (const std::exception&) {
      state.reset();
    }
    // A load that threw and one that gave null end alike: the files are deleted and the loop goes
    // on with the next name.
    if (!state) {
      DeleteQuietly(path);
      DeleteQuietly(workingCopy);
      continue;
    }
    // The type is set after loading and written back, so the file on disk says which package it
    // belongs to.
    state->Type = type;
    state->SaveToFile();
    std::unique_ptr<TSearchState> working;
    try {
      working = LoadSearchStateFile(workingCopy);
    } catch (const std::exception&) {
      working.reset();
    }
    if (working) {
      // A compatible working copy is kept but takes the package's search terms; one that does not
      // fit the new file is deleted. With no readable working copy there is nothing to do.
      if (working->IsCompatible(*state)) {
        working->TakeSearchTermsFrom(*state);
        working->SaveToFile();
      } else {
        DeleteQuietly(workingCopy);
      }
    }
    if (TTreeNode* node = LocalNode(tree, name); node && node->data) {
      // A replaced copy: the node's search is the package's from now on.
      node->data->type = type;
      node->data->SetSavedState(std::move(state));
      // The working state in memory is dropped because its file may just have been rewritten or
      // deleted above.
      node->data->workingState.reset();
      continue;
    }
    std::unique_ptr<TSearchNodeData> data = CreateSearchNodeData(path, true);
    if (!data) {
      DeleteQuietly(path);
      continue;
    }
    // The plain pointer is taken before the move. LocalSearches() then owns the data while the
    // tree node refers to it, and the pointer stays valid when the list grows.
    TSearchNodeData* added = data.get();
    LocalSearches().push_back(std::move(data));
    tree.AddSearchNode(target, added);
  }
}

TPackageFacts CurrentPackageFacts(bool adminMode) {
  TPackageFacts facts;
  facts.edition = Edition();
  facts.adminMode = adminMode;
  // Both conditions are needed. A missing value reads "No" and gives false; any text other than
  // exactly "No" counts as yes.
  facts.adminInstalledSearches =
      IsAdminInstall() && ReadProductRegString("AdminInstalledSearches", "No", false) != "No";
  facts.savedFolder = StartValues().savedSearchesFolder;
  facts.programFolder = platform::ProgramFolder();
  return facts;
}

bool RefreshFactorySearches(TAdminIni& ini, const TPackageFacts& facts) {
  if (facts.adminInstalledSearches || facts.adminMode) return false;
  const bool older = Older(ini, "FactorySearchesVer", kFactorySearchesVersion);
  try {
    // The call is made at every start that gets here, with `older` telling it whether the version
    // is behind, so files can be written even when the version is current.
    const bool written =
        InstallFactorySearches(older, facts.programFolder, facts.savedFolder, StandardOwnedNames(facts.edition));
    if (older) ini.AdminWriteString("General", "FactorySearchesVer", kFactorySearchesVersion, false);
    return written;
  } catch (const std::exception& error) {
    // A full disk or a folder that cannot be written: the start goes on
    // with the searches already there; the next start tries again.
    ReportException("InstallFactorySearches (NON CRASH)", &error, false);
    return false;
  }
}

bool InstallShippedPackages(TAdminIni& ini, TTreeManager& tree, bool rebuilt, const TPackageFacts& facts) {
  // Unlike the factory refresh, administration mode does not stop the packages.
  if (facts.adminInstalledSearches) return false;
  bool standardInstalled = false;
  const char* standardVersion =
      facts.edition == kEditionPortal ? kPortalStandardSearchesVersion : kStandardSearchesVersion;
  try {
    // A rebuilt tree has lost its nodes, so the package is installed again even when its version
    // is current.
    if (rebuilt || Older(ini, "StandardSearchesVer", standardVersion)) {
      TSearchesInstaller standard = StandardSearchesInstaller(facts.edition);
      // No captions, so new nodes go to the top level. The package owns its names in editions
      // where StandardOwnedNames is not empty.
      InstallSearchesPackage(tree, standard, {}, kStandardSearch, facts.savedFolder,
                             !StandardOwnedNames(facts.edition).empty());
      ini.AdminWriteString("General", "StandardSearchesVer", standardVersion, false);
      standardInstalled = true;
    }
    // This return comes before the sample version is looked at, so that version stays unwritten in
    // this edition.
    if (facts.edition == kEditionWorkgroupServer) return standardInstalled;
    // Both packages share one try block: a failure in the standard package also skips the sample
    // one, while a failure here still returns true if the standard package went in.
    if (rebuilt || Older(ini, "SampleSearchesVer", kSampleSearchesVersion)) {
      TSearchesInstaller sample = SampleSearchesInstaller();
      InstallSearchesPackage(tree, sample, {"Sample Searches", "Multi-Line"}, kSampleSearch, facts.savedFolder);
      ini.AdminWriteString("General", "SampleSearchesVer", kSampleSearchesVersion, false);
    }
  } catch (const std::exception& error) {
    // Every free name taken, or a file that cannot be written (a full
    // disk): the start goes on without that package's remaining files.
    ReportException("InstallSearchesPackage (NON CRASH)", &error, false);
  }
  return standardInstalled;
}

}  // namespace ondo
