// Build-time tool: writes the factory searches into the program folder with
// the saved-search writer, over window 0's built-in tabs (no databases).
//
//   ondo-factorysearches <program folder>
#include <cstdio>
#include <exception>

#include "search/saved/factorysearchfiles.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ondo-factorysearches <program folder>\n");
    return 2;
  }
  try {
    ondo::BuildFactorySearchTabs();
    for (const std::string& path : ondo::WriteFactorySearchFiles(argv[1])) std::printf("%s\n", path.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ondo-factorysearches: %s\n", error.what());
    return 1;
  }
  return 0;
}
