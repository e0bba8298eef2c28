// Defines a user tab from a data file as the program does, without a window:
//   usertab_probe <data folder> <data file>
// The data folder holds "state.ini", the tab's index and the saved searches.
// The tabs already in the settings are loaded first; the new tab's index is
// then loaded as its scanner would load it, which makes its database file.
// What the window and the searches would do is printed to standard error as
// "host: ..." lines; standard output gets the settings the tab wrote: the
// "General" "TabIDCount" and every key of the "Tabs" section, one a line.
// Exit status 0 on success, 2 for wrong arguments, 3 when the index library
// cannot be bound.
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "core/settings/adminini.h"
#include "core/processstate.h"
#include "core/startmodes.h"
#include "platform/folders.h"
#include "scanning/threadroles.h"
#include "scanning/tabs/usertabs.h"
#include "scanning/varconduit.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"
#include "tests/store/recordinghost.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: usertab_probe <data folder> <data file>\n");
    return 2;
  }
  const std::string folder = std::filesystem::absolute(argv[1]).string();
  const std::string dataFile = std::filesystem::absolute(argv[2]).string();
  std::filesystem::create_directories(folder);
  ondo::ProcessIdentity identity = ondo::Identity();
  identity.dataFolder = folder;
  ondo::SetIdentity(identity);
  ondo::StartValues().savedSearchesFolder = ondo::platform::JoinPath(folder, "saved searches");
  ondo::TAdminIni ini(ondo::platform::JoinPath(folder, "state.ini"));
  ondo::SetStateIni(&ini);
  ondo::SetMainThreadId(std::this_thread::get_id());
  ondo::CreateVarConduits();
  const std::string library = (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
                               ".." / ".." / "lib" / "ondo")
                                  .lexically_normal()
                                  .string();
  if (!ondo::BindIndexLibraryFrom(library)) {
    std::fprintf(stderr, "the index library cannot be bound from %s\n", library.c_str());
    return 3;
  }
  ondo::test::TRecordingHost host;
  host.echo = [](const std::string& line) { std::fprintf(stderr, "host: %s\n", line.c_str()); };
  ondo::SetUserTabHost(&host);

  ondo::InstallUserTabs();
  ondo::LoadTabTable(0);
  const ondo::TabInfoPtr tab = ondo::AddUserTab(dataFile, 0, nullptr);
  if (ondo::TDatabase* database = ondo::FindDatabase(tab->DatabaseId)) database->Load();

  std::printf("TabIDCount=%d\n", ini.ReadInteger("General", "TabIDCount", 1000));
  for (const std::string& line : ini.ReadSectionValues("Tabs")) std::printf("%s\n", line.c_str());
  ondo::ClearTabTable(0);
  ondo::FreeTabDatabases();
  ondo::SetUserTabHost(nullptr);
  ondo::SetStateIni(nullptr);
  return 0;
}
