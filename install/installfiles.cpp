#include "install/installfiles.h"

#include <algorithm>

namespace ondo {

const std::vector<std::string>& InstallProgramFiles() {
  static const std::vector<std::string> files = {
      "ondo",          "ondo-textextractor", "ondo-systray", "ondo-authproxy", "ondo-mapi",
      "libondolib.so", "Stellent/Filters/HTMLExport",
  };
  return files;
}

mode_t InstallFileMode(const std::string& relativePath) {
  const auto& files = InstallProgramFiles();
  return std::find(files.begin(), files.end(), relativePath) != files.end() ? 0755 : 0644;
}

}  // namespace ondo
