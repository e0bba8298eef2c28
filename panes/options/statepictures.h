#pragma once
// The state pictures of the dialogs' trees, drawn with the style's check
// box (16 x 16): unchecked, checked and mixed (a check box with a silver
// square over its middle); the administrator states read-write, read-only
// and hidden; and the looks of the indexing-scope tree (a state in one of
// four looks, and "cannot be chosen"). Main thread only; needs a widget
// application.
#include <QIcon>
#include <QPixmap>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ondo {

inline constexpr int kStatePictureSize = 16;

// Check states 1 unchecked, 2 checked, 3 mixed; 0 gives a blank picture.
QPixmap CheckStatePicture(int state, const QWidget* widget = nullptr);
// Administrator states 3 read-write, 4 hidden, 5 read-only.
QPixmap AdminStatePicture(int state, const QWidget* widget = nullptr);
// A scope-tree state (1 nothing, 2 names, 3 content, 5 everything, 4 cannot
// be chosen), set here or inherited, with or without overriding subfolders.
QPixmap ScopeStatePicture(int state, bool setHere, bool overridden);

// Where the tree's style draws the item's picture (its icon), in the
// coordinates of the tree's viewport: the place a click on the state
// picture lands in.
QRect ItemPictureRect(const QTreeWidget* tree, QTreeWidgetItem* item);

}  // namespace ondo
