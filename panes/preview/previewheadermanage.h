#pragma once
// The preview header above the preview pane: the selected item's most
// telling fields as name-and-value label pairs. Which fields a tab shows and
// where comes from "previewheader.ini" in the program folder ("Tab<id>General"
// with "NumRowsInColumn<c>" and "Column<c>NameXPos" for header columns 0 and
// 1, and "Tab<id>Column<c>Row<r>" "FieldNum" per row); the labels are the
// tab's columns' NameLabel and ValueLabel (QLabels; a column without them
// takes no part). A row whose field names no column of the tab takes no row.
// A label's property "tabId" names the tab that placed it.
//
// User-interface thread only.
#include <cstdint>
#include <string>

class QWidget;

namespace ondo {

struct TTabInfo;

// Makes the labels of every column of a tab with an id below 1000 other
// than Email (2) and Contacts (6), as children of `panel`, hidden: a bold
// name label with the caption and ":" and an empty value label. Columns that
// have labels keep them.
void MakePreviewHeaderLabels(TTabInfo& tab, QWidget* panel);

// Places the tab's labels from the file at `iniPath` (empty: the program
// folder's "previewheader.ini"); nothing when it cannot be read. A
// server-search tab of files lays out its name and path columns in two rows
// at x 20 instead.
void LayoutPreviewHeader(TTabInfo& tab, const std::string& iniPath = {});
// Shows the tab's labels, empties the values, and returns the height they
// take (the lowest name label's bottom edge; 0 when there are none).
int32_t ShowPreviewHeaderFields(TTabInfo& tab);
// Fills the visible value labels with the item's field texts from the tab's
// database (negative item: empty texts). The All database's date (field 4)
// reads as "yyyy-mm-dd h:nn AM/PM".
void FillPreviewHeader(TTabInfo& tab, int32_t item);
// The text a value label shows for a field's stored text.
std::string PreviewHeaderValueText(int32_t databaseId, int32_t field, const std::string& text);

}  // namespace ondo
