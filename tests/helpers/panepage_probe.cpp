// Writes the pane page of one new item of the Contact (6) or Calendar (7)
// tab, with the pane templates of this program's own folder:
//   panepage_probe <data folder> <index library folder> <tab id>
// An old page "old" is put in place first. Standard output: "written=<0|1>"
// (what WritePanePage answered) and "page=<the page, or "(none)">".
// Exit status 0 on success, 2 for wrong arguments, 3 when the index library
// cannot be bound.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "store/contact.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/panepage.h"
#include "store/pimtables.h"
#include "store/previewtemplate.h"
#include "store/tabtable.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: panepage_probe <data folder> <index library folder> <tab id>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int tabId = std::atoi(argv[3]);
  std::filesystem::create_directories(folder);
  ondo::ProcessIdentity identity = ondo::Identity();
  identity.dataFolder = folder;
  ondo::SetIdentity(identity);
  ondo::TAdminIni ini(ondo::platform::JoinPath(folder, "state.ini"));
  ondo::SetStateIni(&ini);
  if (!ondo::BindIndexLibraryFrom(argv[2])) return 3;
  ondo::LoadTabTable(0);
  const ondo::TabInfoPtr tab = ondo::LookupTabInfo(0, tabId);
  ondo::TDatabase* database = tab ? ondo::TabDatabase(*tab) : nullptr;
  if (!database || !database->Load()) return 2;
  ondo::TContact contact;
  contact.FullName = "probe";
  ondo::TAppointment appointment;
  appointment.SetText(0, "probe");
  ondo::TIndexItem& item = tabId == 6 ? static_cast<ondo::TIndexItem&>(contact) : appointment;
  database->AddItem(database->GetWriter(), item, false);
  std::string page;
  ondo::PreviewPagePath(tabId, page);
  std::ofstream(page) << "old";
  const bool written = ondo::WritePanePage(tabId, database->LastAddedItem());
  std::string text = "(none)";
  if (std::filesystem::exists(page)) {
    std::ifstream in(page);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  std::printf("written=%d\npage=%s\n", written ? 1 : 0, text.c_str());
  ondo::ClearTabTable(0);
  ondo::FreeTabDatabases();
  ondo::SetStateIni(nullptr);
  return 0;
}
