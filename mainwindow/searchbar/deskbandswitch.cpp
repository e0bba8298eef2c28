#include "mainwindow/searchbar/deskbandswitch.h"

#include <QString>

namespace ondo {
namespace {

class TTokenReader {
 public:
  TTokenReader(const std::string& text, std::size_t position) : text_(text), position_(position) {}

  std::string Next() {
    while (position_ < text_.size() && text_[position_] == ' ') ++position_;
    if (position_ >= text_.size()) return {};
    if (text_[position_] == '"') {
      const std::size_t end = text_.find('"', position_ + 1);
      const std::size_t stop = end == std::string::npos ? text_.size() : end;
      std::string token = text_.substr(position_ + 1, stop - position_ - 1);
      position_ = end == std::string::npos ? text_.size() : end + 1;
      return token;
    }
    const std::size_t end = std::min(text_.find(' ', position_), text_.size());
    std::string token = text_.substr(position_, end - position_);
    position_ = end;
    return token;
  }

  std::string Rest() const {
    std::size_t start = position_;
    if (start < text_.size() && text_[start] == ' ') ++start;
    std::string rest = start < text_.size() ? text_.substr(start) : std::string();
    if (!rest.empty() && rest.front() == '"') {
      rest.erase(0, 1);
      if (!rest.empty() && rest.back() == '"') rest.pop_back();
    }
    return rest;
  }

 private:
  const std::string& text_;
  std::size_t position_;
};

}  // namespace

TDeskbandSearch ParseDeskbandSearchSwitch(const std::string& commandLine) {
  TDeskbandSearch result;
  static const std::string kSwitch = "-deskbandsearch";
  const std::string lower = QString::fromStdString(commandLine).toLower().toStdString();
  const std::size_t at = lower.size() == commandLine.size() ? lower.find(kSwitch) : std::string::npos;
  if (at == std::string::npos) return result;
  result.given = true;
  TTokenReader reader(commandLine, at + kSwitch.size());
  bool ok = false;
  const int type = QString::fromStdString(reader.Next()).toInt(&ok);
  result.searchType = ok ? type : -1;
  if (result.searchType >= -1 || result.searchType < -4) return result;
  std::string name, location, local = "true";
  if (result.searchType == -4) result.origin = reader.Next();
  name = reader.Next();
  if (result.searchType != -2) {
    location = reader.Next();
    local = reader.Next();
  }
  result.searchText = reader.Rest();
  result.locator = TSearchLocator(name, local == "true", location);
  return result;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument.find(' ') == std::string::npos ? argument : "\"" + argument + "\"";
  }
  return line;
}

}  // namespace ondo
