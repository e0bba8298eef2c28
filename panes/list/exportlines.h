#pragma once
// The lines of a result-list export, without widgets: which columns go out
// in which order, the header and data fields, the delimiter and file name the
// dialog's choices give, and the two text targets' line forms.
//
// Fields are display texts with line breaks made blanks and trimmed. In both
// text targets a field holding the delimiter or a double quote is quoted
// (quotes doubled); every field, the last one too, is followed by the
// delimiter; lines end with CR LF and the file is UTF-8 (with a byte-order
// mark for .csv). The .csv target also puts "'" before a field that begins
// with "=", "+", "-" or "@" and does not read as a number, so that a
// spreadsheet opening it does not run it as a formula.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondo {

// At most this many data rows go out, for every target.
inline constexpr int kExportRowLimit = 65535;

// The results in display order (the result list's own walk:
// panes/list/listpaneexport.h).
class IExportItems {
 public:
  virtual ~IExportItems() = default;
  virtual int32_t Count() = 0;
  virtual int32_t FirstItem() = 0;  // -1 when there is none
  virtual int32_t NextItem() = 0;   // -1 after the last
};

struct TExportColumn {
  std::string caption;
  int32_t kind = 0;  // the column's display kind (store/fieldformat.h)
  bool visible = true;
  int panelRow = 0;  // the header's place in the column panel
  int panelPos = 0;
};

// For each output position the column written there, -1 for a skipped one.
using TColumnOrder = std::vector<int>;

// All: position i writes column i. Visible only: the visible columns at the
// places of their headers in the panel (rows top to bottom, headers left to
// right), the remaining positions -1.
TColumnOrder BuildColumnOrder(const std::vector<TExportColumn>& columns, bool visibleOnly);

enum class TExportTarget { kTextFile, kCsvFile };

enum class TDelimiterChoice { kNone, kTab, kComma, kSemicolon, kSpace, kOther };
// "Other" takes the first character of its box, a blank when it is empty;
// no choice is a blank.
char ExportDelimiter(TDelimiterChoice choice, const std::string& otherText);

// The chosen name with ".txt" for the first filter (0) or ".csv" for the
// second, appended whatever the name ends with.
std::string ExportFileName(const std::string& chosen, int filterIndex);
// .csv for the second filter.
TExportTarget ExportTargetOf(int filterIndex);

// The number of data rows: the smaller of the result count and 65535, and
// of the typed number when "Number to export" is chosen and the box holds
// digits.
int ExportRowCount(int32_t results, bool numberChosen, const std::string& numberText);

// "A".."Z", "AA".."ZZ", "AAA"...: the sheet column of position n (from 0).
std::string ExcelColumnLetters(int n);

// A field as one target writes it (quoted and guarded as above).
std::string ExportField(const std::string& text, char delimiter, TExportTarget target);

// What an export run reports and asks while it collects rows.
struct TExportProgress {
  std::function<void(int)> rowsWritten;  // after every 10 rows
  std::function<void()> pumpEvents;      // after every 100 rows
  std::function<bool()> cancelled;       // asked after every 100 rows
};

// The display text of column's field for an item.
using TExportFieldText = std::function<std::string(int32_t item, int column)>;

// The header and up to rowCount data rows (fields, by the column order) in
// display order. A cancel keeps the rows collected so far.
std::vector<std::vector<std::string>> CollectExportRows(IExportItems& items, const std::vector<TExportColumn>& columns,
                                                        const TColumnOrder& order, int rowCount,
                                                        const TExportFieldText& fieldText,
                                                        const TExportProgress& progress = {});

// The rows as the target's text: lines of fields each followed by the
// delimiter, ended by CR LF; the .csv target starts with a byte-order mark.
std::string ExportText(const std::vector<std::vector<std::string>>& rows, char delimiter, TExportTarget target);

// Writes the text to the path; false when the file cannot be written.
bool SaveExportText(const std::string& path, const std::string& text);

}  // namespace ondo
