#include "core/text/textfiles.h"

#include "core/atomicwrite.h"

#include <fstream>
#include <sstream>

namespace ondo {

bool ReadWholeFile(const std::string& path, std::string& text) {
  text.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return true;
}

bool ReplaceFileText(const std::string& path, const std::string& text) {
  return ReplaceFileAtomically(path, text, nullptr);
}

}  // namespace ondo
