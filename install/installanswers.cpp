#include "install/installanswers.h"

#include <cstdlib>
#include <sstream>

#include "core/text/asciitext.h"

namespace ondo {
namespace {

std::optional<bool> Choice(const std::string& value, const char* yes, const char* no) {
  if (EqualsNoCase(value, yes)) return true;
  if (EqualsNoCase(value, no)) return false;
  return std::nullopt;
}

}  // namespace

TInstallAnswers ParseInstallAnswers(const std::string& text) {
  TInstallAnswers answers;
  std::stringstream pairs(text);
  std::string pair;
  while (std::getline(pairs, pair, ';')) {
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = pair.substr(0, equals);
    const std::string value = pair.substr(equals + 1);
    if (EqualsNoCase(key, "folder")) answers.folder = value;
    else if (EqualsNoCase(key, "downgrade")) answers.downgrade = Choice(value, "yes", "no");
    else if (EqualsNoCase(key, "restart")) answers.restartNow = Choice(value, "now", "later");
    else if (EqualsNoCase(key, "runafter")) answers.runAfter = Choice(value, "on", "off");
  }
  return answers;
}

TInstallAnswers InstallAnswers() {
  const char* text = std::getenv("ONDO_INSTALL_ANSWERS");
  return ParseInstallAnswers(text ? text : "");
}

}  // namespace ondo
