#include "store/pim/pimtable.h"

#include <cmath>
#include <cstdio>

#include "core/startmodes.h"
#include "core/text/crc32.h"
#include "core/text/numbers.h"
#include "core/text/strings.h"
#include "store/dbaccesslock.h"
#include "store/fieldformat.h"

namespace ondo {

namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

std::string ValueText(const std::string& stored, int32_t format) {
  return format < 0 ? stored : FormatFieldValue(stored, format);
}

}  // namespace

int32_t PimFieldId(const TPimTableDef& table, std::string_view name) {
  for (std::size_t i = 0; i < table.fields.size(); ++i)
    if (name == table.fields[i].name) return static_cast<int32_t>(i);
  return -1;
}

TPimItem::TPimItem(const TPimTableDef& table)
    : table_(table), texts_(table.fields.size()), numbers_(table.fields.size(), 0.0) {}

bool TPimItem::Known(int32_t field) const {
  return field >= 0 && static_cast<std::size_t>(field) < table_.fields.size();
}

void TPimItem::SetText(int32_t field, std::string text) {
  if (Known(field)) texts_[static_cast<std::size_t>(field)] = std::move(text);
}

void TPimItem::SetNumber(int32_t field, double value) {
  if (Known(field)) numbers_[static_cast<std::size_t>(field)] = value;
}

const std::string& TPimItem::Text(int32_t field) const {
  return Known(field) ? texts_[static_cast<std::size_t>(field)] : EmptyText();
}

double TPimItem::Number(int32_t field) const { return Known(field) ? numbers_[static_cast<std::size_t>(field)] : 0.0; }

std::string TPimItem::GetFieldText(int32_t field) {
  if (!Known(field)) return "";
  const double number = numbers_[static_cast<std::size_t>(field)];
  switch (table_.fields[static_cast<std::size_t>(field)].value) {
    case TPimValue::Text: return texts_[static_cast<std::size_t>(field)];
    case TPimValue::DateTime:
    case TPimValue::Fraction: return FormatGeneral(number);
    case TPimValue::Minutes: return std::to_string(static_cast<long long>(std::llround(number)));
    case TPimValue::Unsigned: return std::to_string(static_cast<std::uint32_t>(number));
    case TPimValue::FolderName: return LastFolderElement(Text(table_.folderField));
    case TPimValue::Columns: return "";
  }
  return "";
}

bool TPimItem::HasFormattedText(int32_t field) {
  return Known(field) && table_.fields[static_cast<std::size_t>(field)].format >= 0;
}

std::string TPimItem::GetFormattedText(int32_t field) {
  if (!HasFormattedText(field)) return "";
  return FormatFieldValue(GetFieldText(field), table_.fields[static_cast<std::size_t>(field)].format);
}

int32_t TPimItem::MaxBodySize() { return StartValues().maxWordBytes; }

void TPimItem::Clear() {
  for (std::string& text : texts_) text.clear();
  for (double& number : numbers_) number = 0.0;
}

TPimDatabase::TPimDatabase(const TPimTableDef& table, const std::string& caption, const std::string& folder)
    : TFolderDatabase(table.id, caption, table.name, folder), table_(table) {
  SetFieldCount(static_cast<int32_t>(table.fields.size()));
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    const TPimFieldDef& f = table.fields[i];
    const bool block = f.value == TPimValue::Columns;
    DefineField(static_cast<int32_t>(i), f.name, f.dataType, f.fieldClass, block, !block, false, -1);
  }
}

std::string TPimDatabase::GetPreviewHtml(int32_t item, const std::string&) {
  TDBAccessGuard guard;
  if (!IsLoadState(kLoadStateLoaded)) return "<html><body></body></html>";
  return BuildPreview(item);
}

std::string TPimDatabase::BuiltPreview(int32_t item, std::span<const TPimPreviewLine> lines, int32_t notesField) {
  std::string html = "<HTML><BODY><CODE>";
  for (const TPimPreviewLine& line : lines) {
    html += std::string("<b>") + line.caption + "</b> ";
    html += EscapeHtml(ValueText(GetFieldText(line.field, item), line.format));
    html += "<br>";
  }
  html += "<b>Notes:</b> " + LineBreaksToBr(EscapeHtml(GetFieldText(notesField, item)));
  html += "</CODE></BODY></HTML>";
  return html;
}

std::string GetPimSourceKey(const TPimTableDef& table, int32_t row) {
  TDBAccessGuard guard;
  TDatabase* database = FindDatabase(table.id);
  if (!database) return "";
  return database->GetFieldText(table.eidField, row) + database->GetFieldText(table.eidField + 1, row) +
         database->GetFieldText(table.eidField + 2, row);
}

std::string ComputePimUid(const std::string& k1, const std::string& k2, const std::string& k3,
                          const std::string& k4, const std::string& k5, const std::string& k6,
                          const std::string& k7, const std::string& k8, const std::string& k9) {
  const std::uint32_t uid = StringCrc32(k1) ^ StringCrc32(k2) ^ StringCrc32(k3 + k4) ^ StringCrc32(k5) ^
                            StringCrc32(k6) ^ StringCrc32(k7) ^ StringCrc32(k8) ^ StringCrc32(k9);
  char text[9];
  std::snprintf(text, sizeof text, "%08X", uid);
  return text;
}

}  // namespace ondo
