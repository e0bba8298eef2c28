#pragma once
// The pane pages of the Contact tab (6) and the Calendar tab (7): the
// program folder's pane template ("contacts_pane.html", "calendar_pane.html")
// filled for one item and written to the data folder ("contact.html",
// "appt.html"), where the preview browser is sent.
//
// Template placeholders (matched with their letter case):
// - "F_" + X + "_V" for each label X of PaneLabelIds(): the translated text
//   of "CONTACTS_" + X (the English text when the table has none), every
//   blank made "&nbsp;";
// - "F" + field id + "V" ("F23V"): the item's text of that field of the
//   tab's database, formatted by the column's kind (a column of kind 8 as
//   stored), escaped line by line for a double-quoted script string and its
//   line breaks made "<br>" (ScriptStringWithBreaks). The templates set these
//   values as elements' inner HTML. The contact tab also fills field 57 (the
//   notes), unformatted. Each placeholder is replaced where its exact text
//   stands in the template; text taken from an item is never searched for
//   placeholders again. A placeholder of a field the tab does not show stays.
#include <cstdint>
#include <span>
#include <string>

namespace ondo {

struct TPaneLabel {
  const char* id;       // X of "CONTACTS_" + X and "F_" + X + "_V"
  const char* english;  // its text in English
};
// The 25 labels in their order of replacement.
std::span<const TPaneLabel> PaneLabels();

// Deletes the tab's old page, then writes the page of the item. User-interface
// thread; takes the UI database access lock while it reads the item. No page
// is written (false) for a tab other than 6 and 7, when the tab or its
// database is missing or not loaded, or the template cannot be read; a page
// that cannot be saved gives false as well (nothing is shown to the user).
bool WritePanePage(int32_t tabId, int32_t item);

}  // namespace ondo
