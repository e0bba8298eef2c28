// Adds one address-book entry to a data folder's All database through the
// contact item, as an address-book source stores it, for a program started
// afterwards (the program must not be running):
//   contact_seed <data folder> <index library folder> <client> <full name> <e-mail> <company> <note>
//                [<messenger id>]
// Standard output: "item=<the new item's number>". Exit status 0 on success,
// 2 for wrong arguments or a database that cannot be loaded, 3 when the index
// library cannot be bound, 4 when the item is not added.
#include <cstdio>
#include <string>

#include "store/pim/contact.h"
#include "tests/support/seed_folder.h"

int main(int argc, char** argv) {
  if (argc != 8 && argc != 9) {
    std::fprintf(stderr,
                 "usage: contact_seed <data folder> <index library folder> <client> <full name> <e-mail> <company> "
                 "<note> [<messenger id>]\n");
    return 2;
  }
  ondo::test::TSeedFolder seed(argv[1], argv[2]);
  if (!seed.Bound()) return 3;
  constexpr int32_t kContactsTab = 6;
  ondo::TDatabase* database = seed.LoadedTabDatabase(kContactsTab);
  if (!database) return 2;
  ondo::TContact contact;
  contact.ClientName = argv[3];
  contact.FullName = argv[4];
  contact.FileAs = argv[4];
  contact.Email = argv[5];
  contact.Company = argv[6];
  contact.Notes = argv[7];
  if (argc == 9) contact.IMAddress = argv[8];
  contact.FolderPath = "Personal Address Book";
  contact.Eid1 = contact.Email;
  contact.Uid = ondo::ComputeContactUid(contact.Email, "", "", "", "", "", 0);
  if (database->AddItem(database->GetWriter(), contact, false) != 0) return 4;
  ondo::test::FlushAdded(*database);
  std::printf("item=%d\n", database->LastAddedItem());
  return 0;
}
