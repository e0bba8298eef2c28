// Adds one task, calendar item, journal entry or note to its table in a data
// folder, through the table's item class, as an Outlook source stores it,
// for a program started afterwards (the program must not be running):
//   pim_seed <data folder> <index library folder> <tab id 7 to 10> [<field>=<value>...]
// A field is named as in the table's field list; the value of a date,
// fraction, minutes or number field is a number (a date as a day number).
// Standard output: "item=<the new item's number> fields=<the number of names
// in the table's field list>". Exit status 0 on success, 2 for wrong
// arguments, an unknown field or a table that cannot be loaded, 3 when the
// index library cannot be bound, 4 when the item is not added.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "store/pim/pimtables.h"
#include "tests/support/seed_folder.h"

namespace {

std::unique_ptr<ondo::TPimItem> ItemOf(int32_t tabId) {
  switch (tabId) {
    case 7: return std::make_unique<ondo::TAppointment>();
    case 8: return std::make_unique<ondo::TNote>();
    case 9: return std::make_unique<ondo::TJournal>();
    case 10: return std::make_unique<ondo::TOTask>();
    default: return nullptr;
  }
}

// Sets "<field>=<value>"; false for an unknown field or a number field
// whose value is no number.
bool SetField(ondo::TPimItem& item, const std::string& pair) {
  const size_t equals = pair.find('=');
  if (equals == std::string::npos) return false;
  const int32_t field = ondo::PimFieldId(item.Table(), pair.substr(0, equals));
  if (field < 0) return false;
  const std::string value = pair.substr(equals + 1);
  if (item.Table().fields[static_cast<size_t>(field)].value == ondo::TPimValue::Text) {
    item.SetText(field, value);
    return true;
  }
  try {
    size_t used = 0;
    const double number = std::stod(value, &used);
    if (used != value.size()) return false;
    item.SetNumber(field, number);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int NameCount(const std::string& list) {
  int count = 0;
  for (char c : list) count += c == '\n';
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<ondo::TPimItem> item = argc >= 4 ? ItemOf(std::atoi(argv[3])) : nullptr;
  if (!item) {
    std::fprintf(stderr, "usage: pim_seed <data folder> <index library folder> <tab id 7 to 10> [<field>=<value>...]\n");
    return 2;
  }
  for (int i = 4; i < argc; ++i) {
    if (!SetField(*item, argv[i])) {
      std::fprintf(stderr, "pim_seed: cannot set %s\n", argv[i]);
      return 2;
    }
  }
  ondo::test::TSeedFolder seed(argv[1], argv[2]);
  if (!seed.Bound()) return 3;
  ondo::TDatabase* database = seed.LoadedTabDatabase(item->Table().id);
  if (!database) return 2;
  if (database->AddItem(database->GetWriter(), *item, false) != 0) return 4;
  ondo::test::FlushAdded(*database);
  std::printf("item=%d fields=%d\n", database->LastAddedItem(), NameCount(database->GetFieldList()));
  return 0;
}
