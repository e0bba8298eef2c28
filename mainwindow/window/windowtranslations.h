#pragma once
// The window's texts in the program's language (core/text/translations.h):
// the link and bar captions that have translation ids, the searches trees'
// factory and standard searches, the favourites bar's buttons, the tabs'
// column captions, and what shows them (title, folder commands, result
// count, list, preview). Run at start-up once the bars and the trees exist;
// running it again after the table's language changed shows the new texts.
// User-interface thread.
#include <functional>

namespace ondo {

class TMainForm;
class TMainBars;
class TSearchTree;

// Every saved-search node whose data is missing or a factory or standard
// search: its caption becomes the translation of "Favorites" + its name
// when the table has one. `changed` runs after each node changed (the
// saved-searches tree refreshes the favourites with it). Returns how many
// nodes changed.
int TranslateSearchTreeCaptions(TSearchTree& tree, const std::function<void()>& changed = {});

void ApplyTranslations(TMainForm& form, TMainBars& bars);

}  // namespace ondo
