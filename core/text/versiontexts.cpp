#include "core/text/versiontexts.h"

#include <sys/stat.h>

#include "core/text/asciitext.h"
#include "core/settings/buildidentity.h"
#include "platform/folders.h"

namespace ondo {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string OwnFileVersion(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "Unknown";
  if (FolderOf(path) != platform::ProgramFolder()) return "Unknown";
  std::string version = RawVersionText();
  return version.empty() ? "Unknown" : version;
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

std::string FileVersionOf(const std::string& path) { return OwnFileVersion(path); }
std::string ProductVersionOf(const std::string& path) { return OwnFileVersion(path); }

int CompareVersionTexts(std::string_view a, std::string_view b) {
  auto split = [](std::string_view text, long long* number) {
    size_t digits = 0;
    *number = 0;
    while (digits < text.size() && IsAsciiDigit(text[digits])) {
      if (*number < 100000000000000LL) *number = *number * 10 + (text[digits] - '0');
      ++digits;
    }
    return text.substr(digits);
  };
  long long na = 0, nb = 0;
  std::string_view ra = split(a, &na), rb = split(b, &nb);
  if (na != nb) return na < nb ? -1 : 1;
  return Sign(LowerCaseText(ra).compare(LowerCaseText(rb)));
}

std::string ProductDisplayName() {
  if (Edition() == kEditionPortal) return EditionNamesFor(kEditionPortal).productName;
  return "Ondo Desktop Search";
}

std::string ReplaceProductWord(std::string_view text) {
  int edition = Edition();
  if (edition != kEditionPortal && edition != kEditionWorkgroupServer) return std::string(text);
  const std::string name = EditionNamesFor(edition).productName;
  const std::string_view word = "Ondo";
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    if (!name.empty() && text.substr(pos, name.size()) == name) {
      out += name;
      pos += name.size();
    } else if (text.substr(pos, word.size()) == word) {
      out += name;
      pos += word.size();
    } else {
      out += text[pos++];
    }
  }
  return out;
}

}  // namespace ondo
