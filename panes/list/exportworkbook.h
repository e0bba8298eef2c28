#pragma once
// The export's rows as a spreadsheet workbook (.xlsx, through libxlsxwriter):
// one sheet, the header row bold and centred, per column the alignment and
// number format of its display kind. A cell holds the display text: a
// number where a number kind's text reads as one, a date serial where a date
// kind's text reads as a date ("yyyy-mm-dd" with an optional "h:nn AM/PM"),
// else a string. No cell is ever a formula.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

inline constexpr const char* kWorkbookMimeType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
inline constexpr const char* kExcelExportFailed = "Cannot export to Excel. May be bad Excel installation!";

// The number format of a display kind: 1 "0", 2 "m/d/yyyy h:mm", 4
// "m/d/yyyy", 5 "h:mm", 6 "0,00%", any other "0"; right-aligned for those
// five kinds, left for the others.
const char* WorkbookNumberFormat(int32_t kind);
bool WorkbookRightAligned(int32_t kind);

// The workbook's date serial (days since 1899-12-30, the time as a
// fraction) of a date or date-time display text; false when it reads as none.
bool WorkbookDateSerial(const std::string& text, double& serial);

// rows[0] is the header; kinds[i] the kind of output column i. False when
// the file cannot be written (nothing usable is left at the path then).
bool WriteExportWorkbook(const std::string& path, const std::vector<std::vector<std::string>>& rows,
                         const std::vector<int32_t>& kinds);

}  // namespace ondo
