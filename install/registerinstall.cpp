/*
 * Records a finished program folder: registry entries first, then the link, then the file list.
 * RegisterInstallation runs the three in that order and stops at the first failure, leaving what
 * earlier steps wrote. The first two helpers report trouble by exceptions, which it turns into
 * error texts; WriteInstallFileList reports through `error` itself. Both the link and the list are
 * made under a temporary name and renamed into place.
 */
#include "install/registerinstall.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/processstate.h"
#include "core/settings/buildidentity.h"
#include "core/settings/datafolder.h"
#include "core/text/versiontexts.h"
#include "install/installpaths.h"
#include "platform/registry.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

void WriteRegistryEntries(const std::string& program) {
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  // The start-up looks for the entry of the product word (which every base
  // name's run finds), the uninstaller for the base name's.
  for (const std::string& name : {ReplaceProductWord("Ondo"), BaseName()}) {
    // Creates the key when it is missing; when both names are equal, the second round merely
    // writes the same values again.
    if (!reg.OpenKey(std::string(kUninstallKeyPath) + name, true)) throw std::runtime_error("uninstall key");
    reg.WriteString("DisplayName", ProductDisplayName());
    reg.WriteString("DisplayIcon", program);
    reg.WriteString("UninstallString", "\"" + program + "\" -uninstall");
    reg.CloseKey();
  }
  if (!reg.OpenKey("\\Software\\" + BaseName(), true)) throw std::runtime_error("product key");
  reg.WriteString("ExeLoc", program);
  reg.WriteString("Ver", RawVersionText());
  reg.CloseKey();
  // The document viewer that ships in the program folder: its filter folder
  // and its class registration.
  const std::string folder = program.substr(0, program.find_last_of('/'));
  if (!reg.OpenKey("\\SOFTWARE\\Oix\\OutsideX", true)) throw std::runtime_error("viewer key");
  reg.WriteString("FilterPath", folder + "/Stellent/Filters");
  reg.CloseKey();
  if (!reg.OpenKey("\\SOFTWARE\\Classes\\CLSID\\{071C268F-F571-11D1-A771-00A02474F207}\\Version", true))
    throw std::runtime_error("viewer class key");
  reg.WriteString("", "800a");
  reg.CloseKey();
  // The MAPI layer's profiles stand for Outlook's: its set-up key tells the
  // program that mail profiles may be used (a "MailSupport" of 0 written
  // there later turns them off).
  reg.CreateKey("\\Software\\Microsoft\\Office\\11.0\\Outlook\\Setup");
}

// "<prefix>/bin/ondo" -> "../lib/ondo/ondo", replacing what is there.
void LinkProgram(const std::string& programFolder) {
  const std::string prefix = PrefixOfProgramFolder(programFolder);
  // A folder that is not "<prefix>/lib/ondo" has no place for a link; that is no error.
  if (prefix.empty()) return;
  const fs::path bin = fs::path(prefix) / "bin";
  fs::create_directories(bin);
  const fs::path link = bin / ProgramFileName();
  const fs::path temp = bin / ("." + ProgramFileName() + ".link");
  std::error_code ec;
  // create_symlink fails on an existing name, so a leftover from a broken run has to go first.
  fs::remove(temp, ec);
  // The relative target is resolved from the bin folder, so the link still holds when the whole
  // prefix is moved.
  fs::create_symlink(fs::path("../lib/ondo") / ProgramFileName(), temp);
  // The rename replaces an old link in one step, with no moment in which the command is missing.
  fs::rename(temp, link);
}

}  // namespace

bool WriteInstallFileList(const std::string& programFolder, std::string& error) {
  // The list names itself from the start, because on a first install the file does not exist yet.
  // The walk skips it, so it appears once on later runs too.
  std::vector<std::string> files{kInstallFileListName};
  std::error_code ec;
  // A failing step sets `ec` and ends the walk; the check after the loop then refuses to write an
  // incomplete list.
  for (auto it = fs::recursive_directory_iterator(programFolder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // is_regular_file follows links, so links to files need the second test to be left out.
    if (!it->is_regular_file() || it->is_symlink()) continue;
    const std::string relative = fs::relative(it->path(), programFolder).generic_string();
    // Leaves out temporary files and the unpack stage, such as ".install-42-a.so"; the test looks
    // at the start of the relative path.
    if (relative != kInstallFileListName && relative.rfind(".install-", 0) != 0) files.push_back(relative);
  }
  if (ec) {
    error = "cannot list " + programFolder + ": " + ec.message();
    return false;
  }
  // Byte order puts "Z.txt" before "a.txt".
  std::sort(files.begin(), files.end());
  const fs::path target = fs::path(programFolder) / kInstallFileListName;
  const fs::path temp = fs::path(programFolder) / ".install-list";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << "[exepath]\r\n";
    for (const std::string& file : files) out << file << "\r\n";
    // Closed before the test, so that a failed flush is noticed while the old list is still in
    // place.
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      return false;
    }
  }
  fs::permissions(temp, fs::perms(0644), ec);
  fs::rename(temp, target, ec);
  if (ec) {
    error = "cannot write " + target.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool RegisterInstallation(const std::string& programFolder, std::string& error) {
  // Trailing slashes go, so that the program path gets no "//"; a lone "/" stays.
  std::string folder = programFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  try {
    WriteRegistryEntries(folder + "/" + ProgramFileName());
  } catch (const std::exception& failure) {
    error = std::string("cannot write the registry: ") + failure.what();
    return false;
  }
  try {
    LinkProgram(folder);
  } catch (const std::exception& failure) {
    error = std::string("cannot link the program: ") + failure.what();
    return false;
  }
  // Comes last, so a list is written only for a folder whose registry entries and link succeeded.
  return WriteInstallFileList(folder, error);
}

}  // namespace ondo
