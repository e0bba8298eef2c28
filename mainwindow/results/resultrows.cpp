/*
 * Turns a result item into cell texts, hit marks and finally a painted row. Paint sends web rows
 * to PaintWebRow. For other rows it collects the column numbers from the layout, reads their texts
 * in one call, builds a TPaintCell per layout cell and lets PaintItemRow draw them into image_,
 * which is then copied to the caller's painter. The image and the text cache live on in the
 * painter object from row to row, while the flag for a missing database is shared by the whole
 * program.
 */
#include "mainwindow/results/resultrows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <stdexcept>

#include "core/logs/crashreport.h"
#include "mainwindow/results/rowicons.h"
#include "mainwindow/results/rowpainter.h"
#include "mainwindow/results/webrows.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "panes/mainformlink.h"
#include "panes/list/rowlayout.h"
#include "scanning/usersearch/searchterms.h"
#include "store/database.h"
#include "store/fieldformat.h"
#include "store/itemresults.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// The first row of a missing database is reported once in the run.
bool& MissingDatabaseReported() {
  static bool reported = false;
  return reported;
}

void ReportMissingDatabase(int32_t tabId) {
  if (MissingDatabaseReported()) return;
  // Set before the report is put together, so a further paint that comes while reporting returns
  // at the check above.
  MissingDatabaseReported() = true;
  // For tab 3 with databases 1 and 4 open the report reads "tab.id=3: 1 4 (NON CRASH)".
  std::string text = "tab.id=" + std::to_string(tabId) + ":";
  for (int32_t i = 0; i < DatabaseCount(); ++i) {
    if (TDatabase* database = DatabaseByIndex(i)) text += " " + std::to_string(database->GetId());
  }
  // The exception is built to carry the message and is handed over by pointer; nothing is thrown,
  // so painting goes on.
  const std::runtime_error error("GetDB is nil on paint");
  ReportException(text + " (NON CRASH)", &error, false);
}

// The UTF-16 index of each code point of the text, and the text's length
// after the last one.
std::vector<int> CodePointStarts(const QString& text) {
  // For "a", an emoji and "b" (four UTF-16 units) the result is 0, 1, 3, 4. The closing entry
  // makes the list one longer than the number of code points, so the end of the last one can be
  // looked up like any other.
  std::vector<int> starts;
  for (int i = 0; i < text.size(); ++i) {
    if (!text.at(i).isLowSurrogate()) starts.push_back(i);
  }
  starts.push_back(static_cast<int>(text.size()));
  return starts;
}

}  // namespace

std::string GetItemColumnText(const TTabInfo& tab, int32_t column, int32_t item) {
  // One column asked gives one entry back even when the database is missing, so front() has
  // something to return.
  return GetItemColumnTexts(tab, {column}, item).front();
}

std::vector<std::string> GetItemColumnTexts(const TTabInfo& tab, const std::vector<int32_t>& columns, int32_t item) {
  // Sized before any check: each early return still gives one empty text per column, and callers
  // may index by the column's place.
  std::vector<std::string> texts(columns.size());
  TDatabase* database = FindDatabase(tab.DatabaseId);
  if (!database || !database->IsLoadState(2)) return texts;
  std::vector<int32_t> fields;
  std::vector<size_t> asked;  // the place in `columns` of each field asked for
  for (size_t i = 0; i < columns.size(); ++i) {
    // A column outside the table is left out of the read and keeps its empty text. With columns
    // {2, -1, 5}, `asked` becomes {0, 2} and the second stored text lands in texts[2].
    if (columns[i] < 0 || columns[i] >= tab.ColumnCount()) continue;
    fields.push_back(tab.Columns[static_cast<size_t>(columns[i])].FieldId);
    asked.push_back(i);
  }
  if (fields.empty()) return texts;
  std::vector<std::string> stored = database->GetItemFieldTexts(item, fields);
  // Bounded by both sizes, so an answer shorter than the question leaves the remaining texts
  // empty.
  for (size_t k = 0; k < asked.size() && k < stored.size(); ++k) {
    const TColumnInfo& info = tab.Columns[static_cast<size_t>(columns[asked[k]])];
    if (!stored[k].empty()) texts[asked[k]] = FormatFieldValue(stored[k], info.Kind);
  }
  return texts;
}

// The database counts positions in code points from 1, while the spans count UTF-16 units from 0;
// `starts` translates. In "a", an emoji, "b", an entry with start 2, length 1 and both flags gives
// first 1 and last 1, hence the span from 1 to starts[2] = 3, two units long.
std::vector<THitSpan> CellHitSpans(TSearchTerms& terms, TDatabase& database, int32_t fieldId, const QString& text) {
  std::vector<THitSpan> spans;
  if (text.isEmpty()) return spans;
  const std::vector<int> starts = CodePointStarts(text);
  const int points = static_cast<int>(starts.size()) - 1;
  const std::string utf8 = text.toStdString();
  const int32_t count = terms.GetFindItemCount();
  for (int32_t i = 0; i < count; ++i) {
    OndoFindItemsParams term;
    if (!terms.GetFindItem(i, term)) continue;
    // Field -1 lets a term mark hits in whichever column is shown.
    if (term.field != -1 && term.field != fieldId) continue;
    const std::shared_ptr<IPositionResults> positions =
        database.FindHitPositions(term.termKind, term.termText, fieldId, utf8);
    if (!positions) continue;
    int open = -1;  // the code point where the hit being read began
    const int32_t n = positions->Count();
    for (int32_t p = 0; p < n; ++p) {
      OndoPosition position;
      if (positions->GetEntry(p, &position) != 0 || position.start < 1) continue;
      const int first = position.start - 1;
      // Bit 1 opens a hit and bit 2 closes it; one entry may carry both. A hit opened at start 1
      // and closed by an entry with start 7 and length 5 marks code points 0 to 10, the text
      // between included.
      if (position.flags & 1) open = first;
      if ((position.flags & 2) && open >= 0) {
        // Cut to the text's end, so last + 1 is at most `points`, the final index of `starts`. A
        // closing entry of length 0 at the opening place gives last < open and no span.
        const int last = std::min(points, first + std::max(0, position.length)) - 1;
        if (open < points && last >= open) {
          const int from = starts[static_cast<size_t>(open)];
          const int to = starts[static_cast<size_t>(last + 1)];
          spans.push_back(THitSpan{from, to - from, term.colourSlot});
        }
        open = -1;
      }
    }
  }
  return spans;
}

void TResultRowPainter::Paint(QPainter& painter, const TRowPaintRequest& row, TSearchTerms* terms,
                              bool highlightHits) {
  if (row.width <= 0 || row.height <= 0 || !row.layout) return;
  if (row.tabId == kWebTabId) {
    TUserSearch& search = GetSearchVarConduit().GetUserSearch();
    if (row.item >= 0 && row.item < search.WebRowCount()) {
      PaintWebRow(painter, search.WebRow(row.item), row.width, row.height, row.selected);
    }
    return;
  }
  const TabInfoPtr tab = LookupTabInfo(row.window, row.tabId);
  TDatabase* database = tab ? FindDatabase(tab->DatabaseId) : nullptr;
  if (!tab || !database) {
    ReportMissingDatabase(row.tabId);
    return;
  }
  // The same font, bold or not, must serve the measuring here and the drawing in PaintItemRow, or
  // texts would be shortened and placed by wrong widths.
  QFont font = painter.font();
  if (row.bold) font.setBold(true);
  const QFontMetrics metrics(font);
  const TTextMeasurer measure = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
  const bool marking = highlightHits && terms && terms->GetFindItemCount() > 0;

  // Every cell's text from one read of the item.
  std::vector<int32_t> columns;
  // The order of this walk must match the one below, which takes the texts one after another by
  // `next`.
  for (const auto& cells : row.layout->lines)
    for (const TRowCell& cell : cells) columns.push_back(cell.column);
  const std::vector<std::string> texts = GetItemColumnTexts(*tab, columns, row.item);
  size_t next = 0;

  std::vector<std::vector<TPaintCell>> lines;
  lines.reserve(row.layout->lines.size());
  for (const auto& cells : row.layout->lines) {
    std::vector<TPaintCell>& line = lines.emplace_back();
    line.reserve(cells.size());
    for (const TRowCell& cell : cells) {
      TPaintCell paint;
      paint.width = cell.width;
      // Taken before the column check, so a cell with an unknown column still uses up its text and
      // the later cells keep theirs. Such a cell stays blank but keeps its width.
      const std::string& text = texts[next++];
      if (cell.column >= 0 && cell.column < tab->ColumnCount()) {
        const TColumnInfo& column = tab->Columns[static_cast<size_t>(cell.column)];
        paint.text = QString::fromStdString(text);
        paint.rightAlign = column.RightAlign;
        paint.noTruncate = column.KeepRightEnd;
        if (marking) paint.hits = CellHitSpans(*terms, *database, column.FieldId, paint.text);
      }
      line.push_back(std::move(paint));
    }
  }

  TRowPaintContext context;
  context.selected = row.selected;
  context.focused = row.paneFocused;
  context.lineHeight = row.lineHeight;
  context.scrollX = row.scrollX;
  context.paneWidth = row.width;
  context.highlightHits = marking;
  context.palette = QApplication::palette();
  context.icon = RowIcon(*tab, *database, row.item);
  // Allocated anew when the row's size changes; otherwise the last row's pixels are still in it,
  // and PaintItemRow begins by filling the whole image.
  if (image_.size() != QSize(row.width, row.height)) image_ = QImage(row.width, row.height, QImage::Format_RGB32);
  context.font = font;
  context.textCache = &texts_;
  PaintItemRow(image_, lines, context, measure);
  painter.drawImage(0, 0, image_);
}

}  // namespace ondo
