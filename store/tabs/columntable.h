#pragma once
// Look-ups in a tab's column table (by position, field id and caption), the
// captions handed to the tab's database, and the translated captions of the
// built-in tabs.
#include <cstdint>
#include <functional>
#include <string>

#include "store/tabs/tabtable.h"

namespace ondo {

// Whether two texts are equal ignoring case (any script; accents count).
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

// The field id of the column at the position; -1 outside the table.
int32_t ColumnFieldId(int32_t position, const TTabInfo& tab);
// The position of the first column showing the field; -1 when none.
int32_t ColumnIndexOfField(int32_t fieldId, const TTabInfo& tab);
// The caption of the first column showing the field; empty when none.
std::string ColumnCaptionOfField(int32_t fieldId, const TTabInfo& tab);
// The position of the first column with the caption, ignoring case; -1 none.
int32_t ColumnIndexOfCaption(const TTabInfo& tab, const std::string& caption);
// The caption at the position; empty outside the table.
std::string ColumnCaption(int32_t position, const TTabInfo& tab);
// The field id of the first column with the caption, ignoring case; -1 none.
int32_t ColumnFieldIdOfCaption(const std::string& caption, const TTabInfo& tab);

// Gives the tab's database each column's caption for its field (nothing when
// the tab has no database).
void SetColumnCaptions(const TTabInfo& tab);

// The translation key of a built-in column: "COL_IDS_" + database id, then
// "_00" + a field id up to 9 or "_0" + a larger one ("COL_IDS_100_005",
// "COL_IDS_100_014").
std::string ColumnTranslationKey(int32_t databaseId, int32_t fieldId);

// What the window shows of a translated column.
struct TColumnCaptionView {
  // The column's header panel shows its (new) caption.
  std::function<void(TTabInfo& tab, TColumnInfo& column)> showCaption;
  // The column's name label in the preview header gets `text` in bold with
  // the parent's font; its value label is emptied.
  std::function<void(TTabInfo& tab, TColumnInfo& column, const std::string& text)> setNameLabel;
  std::function<void(TTabInfo& tab)> layoutPreviewHeader;
  std::function<void(TTabInfo& tab)> refreshHeaderPanels;
};

// Translations of texts by key: the text, or empty when there is none.
using ColumnTranslator = std::function<std::string(const std::string& key)>;
// The program's translation table as a translator (unknown keys give empty).
ColumnTranslator ProgramColumnTranslator();

// For every built-in tab of the window and each of its columns: a
// translation that is not blank after trimming becomes the column's caption;
// for tabs other than Email and Contact the name label shows the caption
// followed by ":" and the preview header is laid out again.
void TranslateColumnCaptions(int32_t window, const ColumnTranslator& translator,
                             const TColumnCaptionView& view = {});

}  // namespace ondo
