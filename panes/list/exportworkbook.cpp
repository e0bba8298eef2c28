/*
 * Writes collected rows to an .xlsx file with libxlsxwriter. Row 0 is the header; in later rows a
 * column's kind picks the cell format and whether the text is converted to a number. Text that
 * does not convert is written as it stands, so an odd value does not fail the export.
 */
#include "panes/list/exportworkbook.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "store/fieldformat.h"

namespace ondo {

namespace {

bool IsDateKind(int32_t kind) { return kind == kColumnDateTime || kind == kColumnDate; }

bool ReadNumber(std::string text, double& value) {
  // Commas are dropped as group separators, so "1,234" reads as 1234. The text is a copy, and the
  // caller still has the original to write when parsing fails.
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* WorkbookNumberFormat(int32_t kind) {
  switch (kind) {
    case kColumnDateTime: return "m/d/yyyy h:mm";
    case kColumnDate: return "m/d/yyyy";
    case kColumnDuration: return "h:mm";
    case kColumnPercent: return "0,00%";
    default: return "0";
  }
}

bool WorkbookRightAligned(int32_t kind) {
  return kind == kColumnNumber || kind == kColumnDateTime || kind == kColumnDate || kind == kColumnDuration ||
         kind == kColumnPercent;
}

bool WorkbookDateSerial(const std::string& text, double& serial) {
  const QString value = QString::fromStdString(text).trimmed();
  // Counting from this day gives the spreadsheet's day numbers from March 1900 on. "2024-01-01
  // 6:00 AM" becomes 45292 + 0.25 = 45292.25.
  const QDate epoch(1899, 12, 30);
  const QDate date = QDate::fromString(value.left(10), "yyyy-MM-dd");
  if (!date.isValid()) return false;
  serial = static_cast<double>(epoch.daysTo(date));
  const QString rest = value.mid(10).trimmed();
  if (rest.isEmpty()) return true;
  const QTime time = QTime::fromString(rest, "h:mm AP");
  // serial already holds the day here, so callers must use it only when the result is true.
  if (!time.isValid()) return false;
  serial += time.msecsSinceStartOfDay() / 86400000.0;
  return true;
}

bool WriteExportWorkbook(const std::string& path, const std::vector<std::vector<std::string>>& rows,
                         const std::vector<int32_t>& kinds) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (!workbook) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* header = workbook_add_format(workbook);
  format_set_bold(header);
  format_set_align(header, LXW_ALIGN_CENTER);
  // The workbook owns these formats and frees them when it closes; the vector only finds them by
  // column.
  std::vector<lxw_format*> formats;
  for (int32_t kind : kinds) {
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format(format, WorkbookNumberFormat(kind));
    format_set_align(format, WorkbookRightAligned(kind) ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
    formats.push_back(format);
  }
  bool ok = sheet != nullptr;
  for (size_t r = 0; ok && r < rows.size(); ++r) {
    for (size_t c = 0; ok && c < rows[r].size(); ++c) {
      const std::string& text = rows[r][c];
      const auto row = static_cast<lxw_row_t>(r);
      const auto col = static_cast<lxw_col_t>(c);
      if (r == 0) {
        ok = worksheet_write_string(sheet, row, col, text.c_str(), header) == LXW_NO_ERROR;
        continue;
      }
      // A row may be wider than kinds; the extra cells are plain text without a format.
      const int32_t kind = c < kinds.size() ? kinds[c] : kColumnText;
      lxw_format* format = c < formats.size() ? formats[c] : nullptr;
      double value = 0;
      lxw_error written;
      if (text.empty())
        written = worksheet_write_blank(sheet, row, col, format);
      else if (IsDateKind(kind) && WorkbookDateSerial(text, value))
        written = worksheet_write_number(sheet, row, col, value, format);
      else if (kind == kColumnNumber && ReadNumber(text, value))
        written = worksheet_write_number(sheet, row, col, value, format);
      else
        written = worksheet_write_string(sheet, row, col, text.c_str(), format);
      ok = written == LXW_NO_ERROR;
    }
  }
  // Closing writes the file and frees the workbook, so it runs even after a failed cell. Only then
  // can the incomplete file be removed.
  if (workbook_close(workbook) != LXW_NO_ERROR) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace ondo
