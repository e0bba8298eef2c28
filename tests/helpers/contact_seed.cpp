// Adds one address-book entry to a data folder's All database through the
// contact item, as an address-book source stores it, for a program started
// afterwards (the program must not be running):
//   contact_seed <data folder> <index library folder> <client> <full name> <e-mail> <company> <note>
// Standard output: "item=<the new item's number>". Exit status 0 on success,
// 2 for wrong arguments or a database that cannot be loaded, 3 when the index
// library cannot be bound, 4 when the item is not added.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "store/contact.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabtable.h"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: contact_seed <data folder> <index library folder> <client> <full name> <e-mail> <company> "
                 "<note>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  ondo::ProcessIdentity identity = ondo::Identity();
  identity.dataFolder = folder;
  ondo::SetIdentity(identity);
  ondo::TAdminIni ini(ondo::platform::JoinPath(folder, "state.ini"));
  ondo::SetStateIni(&ini);
  if (!ondo::BindIndexLibraryFrom(argv[2])) return 3;
  ondo::LoadTabTable(0);
  constexpr int32_t kContactsTab = 6;
  const ondo::TabInfoPtr tab = ondo::LookupTabInfo(0, kContactsTab);
  ondo::TDatabase* database = tab ? ondo::TabDatabase(*tab) : nullptr;
  if (!database || !database->Load()) return 2;
  ondo::TContact contact;
  contact.ClientName = argv[3];
  contact.FullName = argv[4];
  contact.FileAs = argv[4];
  contact.Email = argv[5];
  contact.Company = argv[6];
  contact.Notes = argv[7];
  contact.FolderPath = "Personal Address Book";
  contact.Eid1 = contact.Email;
  contact.Uid = ondo::ComputeContactUid(contact.Email, "", "", "", "", "", 0);
  int status = 0;
  if (database->AddItem(database->GetWriter(), contact, false) != 0) {
    status = 4;
  } else {
    while (database->NeedsFlush()) {
      bool idle = true;
      database->FlushStep(idle);
    }
    std::printf("item=%d\n", database->LastAddedItem());
  }
  ondo::ClearTabTable(0);
  ondo::FreeTabDatabases();
  ondo::SetStateIni(nullptr);
  return status;
}
