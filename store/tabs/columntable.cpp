#include "store/tabs/columntable.h"

#include <QString>
#include <algorithm>

#include "core/text/translations.h"
#include "store/database.h"

namespace ondo {

namespace {

const TColumnInfo* ColumnAt(int32_t position, const TTabInfo& tab) {
  if (position < 0 || position >= tab.ColumnCount()) return nullptr;
  return &tab.Columns[position];
}

template <class Match>
int32_t FirstColumn(const TTabInfo& tab, Match&& match) {
  for (int32_t i = 0; i < tab.ColumnCount(); ++i)
    if (match(tab.Columns[i])) return i;
  return -1;
}

int32_t IndexOfField(int32_t fieldId, const TTabInfo& tab) {
  return FirstColumn(tab, [&](const TColumnInfo& c) { return c.FieldId == fieldId; });
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  const auto ascii = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  // Plain ASCII (every built-in caption) needs no conversion.
  if (ascii(a) && ascii(b)) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
             return lower(x) == lower(y);
           });
  }
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

int32_t ColumnFieldId(int32_t position, const TTabInfo& tab) {
  const TColumnInfo* column = ColumnAt(position, tab);
  return column ? column->FieldId : -1;
}

int32_t ColumnIndexOfField(int32_t fieldId, const TTabInfo& tab) { return IndexOfField(fieldId, tab); }

std::string ColumnCaptionOfField(int32_t fieldId, const TTabInfo& tab) {
  return ColumnCaption(IndexOfField(fieldId, tab), tab);
}

int32_t ColumnIndexOfCaption(const TTabInfo& tab, const std::string& caption) {
  return FirstColumn(tab, [&](const TColumnInfo& c) { return EqualsIgnoringCase(c.Caption, caption); });
}

std::string ColumnCaption(int32_t position, const TTabInfo& tab) {
  const TColumnInfo* column = ColumnAt(position, tab);
  return column ? column->Caption : "";
}

int32_t ColumnFieldIdOfCaption(const std::string& caption, const TTabInfo& tab) {
  return ColumnFieldId(ColumnIndexOfCaption(tab, caption), tab);
}

void SetColumnCaptions(const TTabInfo& tab) {
  TDatabase* database = TabDatabase(tab);
  if (!database) return;
  for (const TColumnInfo& column : tab.Columns) database->SetColumnCaption(column.Caption, column.FieldId);
}

std::string ColumnTranslationKey(int32_t databaseId, int32_t fieldId) {
  return "COL_IDS_" + std::to_string(databaseId) + (fieldId <= 9 ? "_00" : "_0") + std::to_string(fieldId);
}

ColumnTranslator ProgramColumnTranslator() {
  return [](const std::string& key) { return Translations().Has(key) ? Translations().Text(key) : std::string(); };
}

void TranslateColumnCaptions(int32_t window, const ColumnTranslator& translator, const TColumnCaptionView& view) {
  for (const TabInfoPtr& tab : TabTable(window)) {
    if (tab->IsUserTab()) continue;
    const bool hasLabels = tab->TabId != kEmailTabId && tab->TabId != kContactTabId;
    for (TColumnInfo& column : tab->Columns) {
      const std::string translation = translator(ColumnTranslationKey(tab->DatabaseId, column.FieldId));
      if (!IsBlank(translation)) {
        column.Caption = translation;
        if (view.showCaption) view.showCaption(*tab, column);
      }
      if (hasLabels) {
        if (view.setNameLabel) view.setNameLabel(*tab, column, column.Caption + ":");
        if (view.layoutPreviewHeader) view.layoutPreviewHeader(*tab);
      }
      if (view.refreshHeaderPanels) view.refreshHeaderPanels(*tab);
    }
  }
}

}  // namespace ondo
