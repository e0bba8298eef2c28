#include "mainwindow/searchbar/externalsearch.h"

#include <algorithm>
#include <cctype>

#include "core/text/numbers.h"
#include "core/text/translations.h"

namespace ondo {

namespace {

bool ParseKind(const std::string& text, int32_t& kind) {
  std::int64_t value = 0;
  if (text.empty() || !TextToInt64(text, value) || value < INT32_MIN || value > INT32_MAX) return false;
  kind = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::string SearchNameOfKind(int32_t kind) {
  switch (kind) {
    case 0: return "All";
    case 1: return "Attachments";
    case 2: return "Contacts";
    case 3: return "Email";
    case 4: return "Files";
    default: return {};
  }
}

TExternalSearchRequest RequestFromFields(const std::vector<std::string>& fields, std::string searchText) {
  TExternalSearchRequest request;
  request.searchText = std::move(searchText);
  if (fields.empty() || !ParseKind(fields[0], request.kind)) request.kind = -1;
  auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  switch (request.kind) {
    case -2:
      request.named = true;
      request.locator = TSearchLocator(field(1), true, "");
      request.origin = "Unknown";
      break;
    case -3:
      request.named = true;
      request.locator = TSearchLocator(field(1), field(3) == "true", field(2));
      request.origin = "Unknown";
      break;
    case -4:
      request.named = true;
      request.origin = field(1);
      request.locator = TSearchLocator(field(2), field(4) == "true", field(3));
      break;
    default: break;
  }
  return request;
}

TExternalSearchRequest ParseCopyDataSearchRequest(std::string_view data) {
  data = data.substr(0, std::min(data.find('\0'), data.size()));
  const std::size_t lastTab = data.rfind('\t');
  if (lastTab == std::string_view::npos) return RequestFromFields({}, {});
  std::vector<std::string> fields;
  std::string_view head = data.substr(0, lastTab);
  for (std::size_t pos = 0;;) {
    const std::size_t tab = head.find('\t', pos);
    fields.emplace_back(head.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
    if (tab == std::string_view::npos) break;
    pos = tab + 1;
  }
  return RequestFromFields(fields, std::string(data.substr(lastTab + 1)));
}

bool IsDeskbandSwitch(const std::string& argument1) { return argument1.find("-deskband") != std::string::npos; }
bool IsDeskbandHelpSwitch(const std::string& argument1) { return argument1 == "-deskbandhelp"; }
bool IsDeskbandSearchSwitch(const std::string& argument1) { return argument1 == "-deskbandsearch"; }

std::string WindowCaptionText(const std::string& productName, const std::string& searchName,
                              const std::string& searchText) {
  std::string title = productName;
  if (searchName.empty()) return title;
  const std::string id = "Favorites" + searchName;
  std::string shown = Translations().Has(id) ? Translate(id) : std::string();
  const bool blank = std::all_of(shown.begin(), shown.end(), [](unsigned char c) { return std::isspace(c); });
  title += " - " + (blank ? searchName : shown);
  if (!searchText.empty()) title += " - " + searchText;
  return title;
}

}  // namespace ondo
