/*
 * Reads the process's resident and private memory from the kernel's text files. ProcessWorkingSet
 * and ProcessPrivateBytes use FindCounterPath purely as a gate: an empty path means the process
 * has another name, and the answer is 0. Past the gate, the two Read functions choose the fields
 * and SumKbFields parses them.
 */
#include "core/logs/processmemory.h"

#include <fstream>

#include "platform/folders.h"

namespace ondo {
namespace {

constexpr const char* kProgramInstanceSuffix = "Ondo";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Sum of the "<field>: <n> kB" lines named, in bytes.
std::uint64_t SumKbFields(const std::string& path, std::initializer_list<const char*> fields) {
  std::ifstream in(path);
  std::string line;
  std::uint64_t total = 0;
  bool found = false;
  while (std::getline(in, line)) {
    for (const char* field : fields) {
      const std::string name = std::string(field) + ":";
      // The name must stand at the start of the line, and its colon keeps a longer field name with
      // the same beginning from matching.
      if (line.rfind(name, 0) == 0) {
        // strtoull skips the blanks and stops before " kB", so "VmRSS:   2048 kB" adds 2097152.
        // With two fields named, 100 kB clean and 300 kB dirty sum to 409600.
        total += std::strtoull(line.c_str() + name.size(), nullptr, 10) * 1024u;
        found = true;
      }
    }
  }
  return found ? total : 0;
}

std::string OwnProcessName() {
  const std::string path = platform::ProgramPath();
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FindCounterPath(const std::string& object, const std::string& counter,
                            const std::string& instanceSuffix, const std::string& processName) {
  if (object != "Process" || (counter != "Working Set" && counter != "Private Bytes")) return {};
  const std::string name = processName.empty() ? OwnProcessName() : processName;
  const std::string lowerName = Lower(name), suffix = Lower(instanceSuffix);
  // The length test must come first: with a name shorter than the suffix the unsigned difference
  // would wrap, and compare throws for a position past the end. "MyOndo" passes for the suffix
  // "ondo"; an empty suffix passes for any name.
  if (lowerName.size() < suffix.size() || lowerName.compare(lowerName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return {};
  // The name keeps its own case here; the lower-case copies serve the comparison alone.
  return "\\" + object + "(" + name + ")\\" + counter;
}

std::uint64_t ReadWorkingSetBytes(const std::string& statusPath) { return SumKbFields(statusPath, {"VmRSS"}); }

std::uint64_t ReadPrivateBytes(const std::string& smapsRollupPath) {
  return SumKbFields(smapsRollupPath, {"Private_Clean", "Private_Dirty"});
}

std::uint64_t ProcessWorkingSet() {
  if (FindCounterPath("Process", "Working Set", kProgramInstanceSuffix).empty()) return 0;
  return ReadWorkingSetBytes();
}

std::uint64_t ProcessPrivateBytes() {
  if (FindCounterPath("Process", "Private Bytes", kProgramInstanceSuffix).empty()) return 0;
  return ReadPrivateBytes();
}

}  // namespace ondo
