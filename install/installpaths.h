#pragma once
// Where installations live. An installation's program folder is
// "<prefix>/lib/ondo"; its machine registry "<prefix>/etc/ondo" (the
// registry layer's rule) and its link "<prefix>/bin/ondo".
#include <string>

namespace ondo {

// The default installation's prefix: `forced` when not empty, else
// "/usr/local" for root and "<home>/.local" for anyone else.
std::string DefaultInstallPrefix(const std::string& forced, bool root, const std::string& home);
// The same for this process ($ONDO_DEFAULT_PREFIX, the user id, $HOME).
std::string DefaultInstallPrefix();
std::string ProgramFolderOfPrefix(const std::string& prefix);
// The prefix of a program folder "<prefix>/lib/ondo", "" for any other folder.
std::string PrefixOfProgramFolder(const std::string& programFolder);

// Points the machine registry roots at the installation of `programFolder`.
void UseInstallationRegistry(const std::string& programFolder);

}  // namespace ondo
