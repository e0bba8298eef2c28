#include "store/pim/panepage.h"

#include <cstdio>
#include <fstream>
#include <map>

#include "core/text/translations.h"
#include "core/text/textfiles.h"
#include "store/tabs/columnsets.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/fieldformat.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr TPaneLabel kPaneLabels[] = {
    {"CONTACTS", "Contacts"},
    {"DETAILS", "Details"},
    {"DEPARTMENT", "Department"},
    {"OFFICE", "Office"},
    {"PROFESSION", "Profession"},
    {"MANAGER_NAME", "Manager's Name"},
    {"ASSISTANT_NAME", "Assistant's Name"},
    {"NICKNAME", "Nickname"},
    {"SPOUSE_NAME", "Spouse's Name"},
    {"BIRTHDAY", "Birthday"},
    {"ANNIVERSARY", "Anniversary"},
    {"BUSINESS_PHONE", "Business Phone"},
    {"HOME_PHONE", "Home Phone"},
    {"BUSINESS_FAX", "Business Fax"},
    {"MOBILE_PHONE", "Mobile Phone"},
    {"BUSINESS_ADDRESS", "Business Address"},
    {"HOME_ADDRESS", "Home Address"},
    {"NOTES", "Notes"},
    {"CATEGORIES", "Categories"},
    {"FULL_NAME", "Full Name"},
    {"JOB_TITLE", "Job Title"},
    {"COMPANY", "Company"},
    {"EMAIL", "Email Address"},
    {"WEB_PAGE", "Web Page Address"},
    {"IM_ADDRESS", "IM Address"},
};

constexpr int32_t kContactNotesField = 57;

std::string LabelText(const TPaneLabel& label) {
  const std::string id = std::string("CONTACTS_") + label.id;
  std::string text = Translations().Has(id) ? Translate(id) : std::string(label.english);
  std::string out;
  for (char c : text) {
    if (c == ' ')
      out += "&nbsp;";
    else
      out += c;
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every "F" + digits + "V" of the page whose field has a value takes it, in
// one pass.
std::string FillFields(const std::string& page, const std::map<int32_t, std::string>& values) {
  std::string out;
  out.reserve(page.size());
  std::size_t from = 0;
  for (std::size_t at = page.find('F'); at != std::string::npos; at = page.find('F', at + 1)) {
    std::size_t end = at + 1;
    while (end < page.size() && IsDigit(page[end]) && end - at <= 9) ++end;
    if (end == at + 1 || end >= page.size() || page[end] != 'V') continue;
    const auto value = values.find(std::stoi(page.substr(at + 1, end - at - 1)));
    if (value == values.end()) continue;
    out.append(page, from, at - from);
    out += value->second;
    from = end + 1;
    at = end;
  }
  out.append(page, from, std::string::npos);
  return out;
}

}  // namespace

std::span<const TPaneLabel> PaneLabels() { return kPaneLabels; }

bool WritePanePage(int32_t tabId, int32_t item) {
  std::string pagePath;
  std::string templatePath;
  if (!PreviewPagePath(tabId, pagePath) || !PaneTemplatePath(tabId, templatePath)) return false;
  std::remove(pagePath.c_str());
  const TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab) return false;
  std::map<int32_t, std::string> values;
  {
    TDBAccessGuard guard;
    TDatabase* database = TabDatabase(*tab);
    if (!database || !database->IsLoadState(kLoadStateLoaded)) return false;
    for (const TColumnInfo& column : tab->Columns) {
      if (column.FieldId < 0 || values.count(column.FieldId)) continue;
      std::string text = database->GetFieldText(column.FieldId, item);
      if (column.Kind != kColumnOneLine) text = FormatFieldValue(text, column.Kind);
      values.emplace(column.FieldId, ScriptStringWithBreaks(text));
    }
    if (tabId == kContactTabId && tab->DatabaseId == kAllDatabaseId && !values.count(kContactNotesField))
      values.emplace(kContactNotesField, ScriptStringWithBreaks(database->GetFieldText(kContactNotesField, item)));
  }
  std::string page;
  if (!ReadWholeFile(templatePath, page)) return false;
  for (const TPaneLabel& label : kPaneLabels)
    ReplaceAllExact(page, std::string("F_") + label.id + "_V", LabelText(label));
  page = FillFields(page, values);
  std::ofstream out(pagePath, std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace ondo
