// Writes the pane page of one new item of the Contact (6) or Calendar (7)
// tab, with the pane templates of this program's own folder:
//   panepage_probe <data folder> <index library folder> <tab id>
// An old page "old" is put in place first. Standard output: "written=<0|1>"
// (what WritePanePage answered) and "page=<the page, or "(none)">".
// Exit status 0 on success, 2 for wrong arguments, 3 when the index library
// cannot be bound.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "store/pim/contact.h"
#include "store/database.h"
#include "store/pim/panepage.h"
#include "store/pim/pimtables.h"
#include "store/tabs/previewtemplate.h"
#include "tests/support/seed_folder.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: panepage_probe <data folder> <index library folder> <tab id>\n");
    return 2;
  }
  const int tabId = std::atoi(argv[3]);
  ondo::test::TSeedFolder session(argv[1], argv[2]);
  if (!session.Bound()) return 3;
  ondo::TDatabase* database = session.LoadedTabDatabase(tabId);
  if (!database) return 2;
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
  return 0;
}
