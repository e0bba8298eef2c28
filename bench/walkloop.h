#pragma once
// The folder walk alone, without an index: the walk stack and one walker per
// folder, as the file scanner drives them.
#include <cstdint>
#include <string>

#include "scanning/files/folderwalk.h"
#include "scanning/files/walkstack.h"

namespace ondo::bench {

// Walks the tree below `root`; `indexEveryFile` answers the re-indexing
// test of every file (so each is pushed) or none. The entries popped that
// are no folder to expand; directory entries met go to `entriesSeen`.
inline std::int64_t WalkTreeAlone(const std::string& root, bool indexEveryFile, std::int64_t* entriesSeen) {
  TWalkStack stack;
  TFolderWalkContext context;
  context.stack = &stack;
  context.entriesSeen = entriesSeen;
  context.needsIndexing = [indexEveryFile](const std::string&, const std::string&, const TDirectoryEntry*,
                                           std::int32_t&) {
    return indexEveryFile;
  };
  stack.Push(root + "/", kExpandEntry);
  std::int64_t others = 0;
  TWalkEntry entry;
  while (stack.Pop(entry)) {
    if (entry.itemEntry || entry.path.back() != '/') {
      ++others;
      continue;
    }
    TDirectoryPusher walker(entry.path, true, context);
    while (walker.Step()) {
    }
  }
  return others;
}

}  // namespace ondo::bench
