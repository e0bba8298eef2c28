#pragma once
// The proportional set size (PSS) of this process and every process below
// it, in kB, from /proc (0 for a process that cannot be read).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace ondo::test {

inline uint64_t ProcessTreePssKb() {
  std::set<int> tree{static_cast<int>(getpid())};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      std::getline(stat, line);
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      int parent = 0;
      std::istringstream(line.substr(close + 2)) >> state >> parent;
      if (tree.count(parent) && tree.insert(std::stoi(name)).second) grew = true;
    }
  }
  uint64_t total = 0;
  for (int pid : tree) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    while (in >> key) {
      if (key == "Pss:") {
        uint64_t kb = 0;
        in >> kb;
        total += kb;
        break;
      }
      in.ignore(4096, '\n');
    }
  }
  return total;
}

}  // namespace ondo::test
