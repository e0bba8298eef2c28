// Adds one instant-message conversation to a data folder's All database, with
// the fields the portal's message archive gives a conversation, for a program
// started afterwards (the program must not be running):
//   im_seed <data folder> <index library folder> <from> <to> <message> <archive type>
// The archive type is "Log" for a conversation, "Conference Log" for a
// conference. Standard output: "item=<the new item's number>". Exit status 0
// on success, 2 for wrong arguments or a database that cannot be loaded, 3
// when the index library cannot be bound, 4 when the item is not added.
#include <cstdio>
#include <map>
#include <string>

#include "core/text/crc32.h"
#include "store/indexitem.h"
#include "tests/support/seed_folder.h"

namespace {

// A conversation: its texts by All-database field id.
class TConversation : public ondo::TIndexItem {
 public:
  explicit TConversation(std::map<int32_t, std::string> fields) : fields_(std::move(fields)) {}
  std::string GetFieldText(int32_t field) override {
    const auto found = fields_.find(field);
    return found == fields_.end() ? std::string() : found->second;
  }
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return {}; }
  int32_t MaxBodySize() override { return 65536; }

 private:
  std::map<int32_t, std::string> fields_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: im_seed <data folder> <index library folder> <from> <to> <message> <archive type>\n");
    return 2;
  }
  ondo::test::TSeedFolder seed(argv[1], argv[2]);
  if (!seed.Bound()) return 3;
  constexpr int32_t kIMTab = 11;
  ondo::TDatabase* database = seed.LoadedTabDatabase(kIMTab);
  if (!database) return 2;
  const std::string from = argv[3], to = argv[4], message = argv[5];
  // Source, type, name, body, client, from, to, archive type, message, UID.
  TConversation conversation({{0, "IM"},
                              {1, "IM"},
                              {2, from + " - " + to},
                              {6, message},
                              {8, "Tellan!"},
                              {15, from},
                              {16, to},
                              {59, argv[6]},
                              {60, message},
                              {68, std::to_string(ondo::StringCrc32(from + "\t" + to + "\t" + message))}});
  if (database->AddItem(database->GetWriter(), conversation, false) != 0) return 4;
  ondo::test::FlushAdded(*database);
  std::printf("item=%d\n", database->LastAddedItem());
  return 0;
}
