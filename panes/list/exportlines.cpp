/*
 * Turns results into export text in separate steps that can be used alone. BuildColumnOrder and
 * ExportRowCount fix the shape, CollectExportRows walks the items once into plain one-line fields,
 * ExportText adds quoting and delimiters, and SaveExportText writes the bytes. The collected rows
 * carry no target-specific escaping, so the workbook export can use them too.
 */
#include "panes/list/exportlines.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <charconv>


namespace ondo {

TColumnOrder BuildColumnOrder(const std::vector<TExportColumn>& columns, bool visibleOnly) {
  // The order always has one entry per column; unused places stay -1 at the end. With column 0 in
  // panel row 1, column 1 hidden and column 2 in panel row 0, the visible-only result is {2, 0,
  // -1}.
  TColumnOrder order(columns.size(), -1);
  if (!visibleOnly) {
    for (size_t i = 0; i < columns.size(); ++i) order[i] = static_cast<int>(i);
    return order;
  }
  std::vector<int> visible;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].visible) visible.push_back(static_cast<int>(i));
  // Stable sorting keeps columns with the same panel place in column order.
  std::stable_sort(visible.begin(), visible.end(), [&columns](int a, int b) {
    const TExportColumn& x = columns[a];
    const TExportColumn& y = columns[b];
    return x.panelRow != y.panelRow ? x.panelRow < y.panelRow : x.panelPos < y.panelPos;
  });
  std::copy(visible.begin(), visible.end(), order.begin());
  return order;
}

char ExportDelimiter(TDelimiterChoice choice, const std::string& otherText) {
  switch (choice) {
    case TDelimiterChoice::kTab: return '\t';
    case TDelimiterChoice::kComma: return ',';
    case TDelimiterChoice::kSemicolon: return ';';
    case TDelimiterChoice::kOther: return otherText.empty() ? ' ' : otherText[0];
    case TDelimiterChoice::kSpace:
    case TDelimiterChoice::kNone: break;
  }
  return ' ';
}

std::string ExportFileName(const std::string& chosen, int filterIndex) {
  return chosen + (ExportTargetOf(filterIndex) == TExportTarget::kCsvFile ? ".csv" : ".txt");
}

TExportTarget ExportTargetOf(int filterIndex) {
  return filterIndex == 1 ? TExportTarget::kCsvFile : TExportTarget::kTextFile;
}

int ExportRowCount(int32_t results, bool numberChosen, const std::string& numberText) {
  // A negative result count becomes 0 rows.
  int limit = std::clamp(results, 0, kExportRowLimit);
  if (numberChosen && !numberText.empty()) {
    int number = 0;
    const auto [end, error] = std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
    // The whole text has to be a number: "12a", or a value too big for int, is ignored and the
    // limit stays. A typed 0 is accepted and leaves only the header.
    if (error == std::errc() && end == numberText.data() + numberText.size() && number >= 0)
      limit = std::min(limit, number);
  }
  return limit;
}

std::string ExcelColumnLetters(int n) {
  std::string letters;
  // The letters form a base-26 count without a zero digit, hence the shifts by one. For n = 27,
  // rest is 28: 27 % 26 gives "B", then rest 1 gives "A", so the result is "AB". A negative n
  // counts as 0.
  for (int rest = std::max(n, 0) + 1; rest > 0; rest = (rest - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
  return letters;
}

namespace {

// Line breaks made blanks, blanks trimmed at both ends.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool ReadsAsNumber(const std::string& text) {
  double value = 0;
  // std::from_chars does not accept a leading plus, so it is stepped over.
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && begin != end;
}

}  // namespace

std::string ExportField(const std::string& text, char delimiter, TExportTarget target) {
  std::string field = text;
  // The apostrophe goes in before quoting, so it ends up inside the quotes. With ";" as delimiter,
  // =A;B becomes "'=A;B", while -5 reads as a number and stays bare.
  if (target == TExportTarget::kCsvFile && !field.empty() && std::string_view("=+-@").find(field[0]) != std::string::npos &&
      !ReadsAsNumber(field))
    field.insert(field.begin(), '\'');
  if (field.find(delimiter) == std::string::npos && field.find('"') == std::string::npos &&
      field.find_first_of("\r\n") == std::string::npos)
    return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::vector<std::vector<std::string>> CollectExportRows(IExportItems& items, const std::vector<TExportColumn>& columns,
                                                        const TColumnOrder& order, int rowCount,
                                                        const TExportFieldText& fieldText,
                                                        const TExportProgress& progress) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> header;
  for (int column : order)
    if (column >= 0 && column < static_cast<int>(columns.size())) header.push_back(OneLine(columns[column].caption));
  // The header is not counted in written, so a rowCount of 0 still returns one row.
  rows.push_back(std::move(header));
  int written = 0;
  for (int32_t item = items.FirstItem(); item >= 0 && written < rowCount; item = items.NextItem()) {
    std::vector<std::string> fields;
    for (int column : order)
      if (column >= 0 && column < static_cast<int>(columns.size())) fields.push_back(OneLine(fieldText(item, column)));
    rows.push_back(std::move(fields));
    ++written;
    if (written % 10 == 0 && progress.rowsWritten) progress.rowsWritten(written);
    // Events run before the question, because a Cancel click takes effect only once it has been
    // processed. A walk under 100 rows never asks.
    if (written % 100 == 0) {
      if (progress.pumpEvents) progress.pumpEvents();
      if (progress.cancelled && progress.cancelled()) break;
    }
  }
  return rows;
}

std::string ExportText(const std::vector<std::vector<std::string>>& rows, char delimiter, TExportTarget target) {
  std::string text = target == TExportTarget::kCsvFile ? "\xEF\xBB\xBF" : "";
  for (const auto& row : rows) {
    for (const std::string& field : row) {
      text += ExportField(field, delimiter, target);
      text += delimiter;
    }
    text += "\r\n";
  }
  return text;
}

bool SaveExportText(const std::string& path, const std::string& text) {
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves an existing file as it was.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace ondo
