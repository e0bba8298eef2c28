#include "install/installpaths.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/registry.h"

namespace ondo {
namespace {
constexpr const char* kProgramTail = "/lib/ondo";
}

std::string DefaultInstallPrefix(const std::string& forced, bool root, const std::string& home) {
  std::string prefix = !forced.empty() ? forced : root ? std::string("/usr/local") : home + "/.local";
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  return prefix;
}

std::string DefaultInstallPrefix() {
  const char* forced = std::getenv("ONDO_DEFAULT_PREFIX");
  const char* home = std::getenv("HOME");
  return DefaultInstallPrefix(forced ? forced : "", ::geteuid() == 0, home ? home : "");
}

std::string ProgramFolderOfPrefix(const std::string& prefix) { return prefix + kProgramTail; }

std::string PrefixOfProgramFolder(const std::string& programFolder) {
  std::string folder = programFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string tail = kProgramTail;
  if (folder.size() <= tail.size() || folder.compare(folder.size() - tail.size(), tail.size(), tail) != 0) return {};
  return folder.substr(0, folder.size() - tail.size());
}

void UseInstallationRegistry(const std::string& programFolder) {
  platform::SetInstallationProgramFolder(programFolder);
}

}  // namespace ondo
