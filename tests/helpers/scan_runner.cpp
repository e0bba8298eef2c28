// Runs one full file scan of <root>/disk into the All database in
// <root>/data, committing as the scanner thread does, and prints
// "items <n>" after each step (n the last item number added). At the end it writes the path of every live item, one a
// line and sorted, to <root>/items.txt and prints "done".
// Usage: scan_runner <root> <index library folder>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/scanbench.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scan_runner <root> <library folder>\n");
    return 2;
  }
  const std::string root = argv[1];
  ondo::bench::ScanSurroundings surroundings(root, argv[2], {".txt"});
  if (!surroundings.Bound()) {
    std::puts("no library");
    return 1;
  }
  ondo::TAllDatabase& database = surroundings.Database();
  ondo::bench::RunFullScan([&] {
    std::printf("items %d\n", database.LastAddedItem());
    std::fflush(stdout);
  });
  std::vector<std::string> paths;
  for (std::int32_t item = 0; database.ItemExists(item); ++item) {
    if (!database.IsItemDeleted(item)) paths.push_back(database.GetFieldText(3, item) + database.GetFieldText(2, item));
  }
  std::sort(paths.begin(), paths.end());
  std::ofstream out(root + "/items.txt");
  for (const auto& path : paths) out << path << "\n";
  std::puts("done");
  return 0;
}
