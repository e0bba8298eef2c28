// Adds items to an index database for ever, committing every few items,
// until it is killed. After each commit it prints "committed <n>", n being
// the last item number that is now on disk. Item n has the name "item<n>"
// and the body "word<n>".
// Usage: index_writer <path of libondolib.so> <database folder>
#include <cstdio>
#include <exception>

#include "tests/indexlib/library.h"

using namespace ondo;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: index_writer <library> <folder>\n");
    return 2;
  }
  try {
    auto core = test::CreateLibraryObject<IOndo>(test::LoadIndexLibrary(argv[1]), kClsidOndoCore);
    platform::ComPtr<IOndoDatabase> db;
    if (platform::Failed(core->CreateDatabase(7, "Caption", "name", 0, argv[2], "vantrel",
                                              db.ReleaseAndGetAddressOf()))) {
      std::puts("failed");
      return 1;
    }
    test::DefineTestFields(db.Get());
    int32_t last = -1;
    if (platform::Failed(db->LastAddedItem(&last))) return 1;
    for (int32_t n = last + 1;; ++n) {
      const std::string tag = std::to_string(n);
      if (test::AddTestItem(db.Get(), {{test::kName, "item" + tag}, {test::kBody, "word" + tag + " filler text"}}) !=
          n) {
        std::puts("failed");
        return 1;
      }
      if (n % 7 == 0) {
        bool done = false;
        core->CommitStep(&done);
        std::printf("committed %d\n", n);
        std::fflush(stdout);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
