#pragma once
// The main search box's events. One box (the desktop window's SearchCombo)
// serves one window at a time; BindMainSearchCombo moves its handlers to the
// window of the given interface index (0 desktop, 1 embedded). The handlers:
// - key press: Enter runs the served window's Go and starts its header's
//   focus-to-tree timer; Escape runs its Clear; any other character on the
//   web tab warms up the web engine's host;
// - drop-down (the list pops up): the window's focus flags are cleared;
// - enter (the box takes the focus): search activity noted at level 0;
// - change (the user's edits and picks from the list, never the program's
//   own setEditText): the window's change steps;
// - key up: a search runs when the text differs from the last searched
//   text, except on the web tab and for a text beginning with ";".
// The decisions are the headless functions below; the holder only maps Qt
// events onto them. User-interface thread.
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QKeyEvent;

namespace ondo {

// What the handlers ask of the window the box serves. The main window
// implements it (mainwindow/searchbar/searchtarget.h); tests fake it.
class TSearchComboTarget {
 public:
  virtual ~TSearchComboTarget() = default;
  // The window's header runs its search (Go).
  virtual void GoButtonClick() = 0;
  virtual void StartFocusToTreeTimer() = 0;
  virtual void ClearButtonClick() = 0;
  // The window's current tab, and the desktop header's; -1 when none.
  virtual int32_t CurrentTabId() = 0;
  virtual int32_t DesktopHeaderTabId() = 0;
  // The web engine's host fetched in the background (throttled).
  virtual void PingWebEngineHost() = 0;
  // The "list should hold focus" and "preview may hold focus" flags cleared.
  virtual void ClearFocusFlags() = 0;
  // Change steps 1, 2, 3, 5 and 6 (search page, no search run yet, search
  // activity, the highlighted rows, the caption); the flags come apart.
  virtual void SearchTextChanged(int textLength) = 0;
  virtual void NoteSearchEntered(int textLength) = 0;
  virtual void RecordUse() = 0;
  virtual void FocusListPane() = 0;
  // Clears the deferred PIM preview and answers whether it was set.
  virtual bool TakePimPreviewDeferred() = 0;
  virtual void UpdateRightPane() = 0;
  // Where the keyboard is after a key-up, and giving it back.
  virtual bool FocusInEmailBrowser() = 0;
  virtual bool FocusInListPane() = 0;
  virtual void FocusEmailBrowser() = 0;
};

// Null removes the window's target. Not owned.
void SetSearchComboTarget(int interfaceIndex, TSearchComboTarget* target);
TSearchComboTarget* SearchComboTarget(int interfaceIndex);

inline constexpr int32_t kWebSearchTabId = 1;

// Windows virtual-key numbers of a Qt key event (digits 48-57, letters
// 65-90, Enter 13, Escape 27, Down 40, the minus keys 109 and 189, the
// plus-equals key 187, Shift 16, Ctrl 17, Alt 18); 0 for others.
int VirtualKeyOf(int qtKey, bool keypad);

// The key-press decision on the typed character.
enum class TBoxKeyPress { None, Go, Clear, PingWeb };
TBoxKeyPress DecideKeyPress(char32_t typed, int32_t tabId);

// The key-up decisions: whether the released key counts a use, and whether
// the text runs a search against the text searched last.
// Stop: the web tab (web searches run on Enter) or a text beginning with
// ";", the last searched text kept; Run: the text differs from the last
// searched one; Same: no search. Run and Same make the text the last one.
bool KeyUpCountsUse(int virtualKey);
enum class TKeyUpSearch { Stop, Run, Same };
TKeyUpSearch DecideKeyUpSearch(const std::string& text, const std::string& lastSearched, int32_t desktopTabId);

// The box's text when the last search-while-typing decision was taken (a
// tab switch sets it too). One for the process.
std::string& LastSearchedText();

// Counts the keys held down (panes/header/processchores.h); tests replace it.
void SetPressedKeyCounter(int (*counter)());

class TSearchComboHolder : public QObject {
 public:
  explicit TSearchComboHolder(QComboBox* box);
  ~TSearchComboHolder() override;

  int InterfaceIndex() const { return interfaceIndex_; }
  void Serve(int interfaceIndex) { interfaceIndex_ = interfaceIndex; }
  QComboBox* Box() const { return box_; }

  // The handlers (public for the event filter and the tests).
  void KeyPress(char32_t typed);
  void DropDown();
  void Enter();
  void Change();
  void KeyUp(int virtualKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TSearchComboTarget* Target() const;

  QComboBox* box_;
  int interfaceIndex_ = 0;
};

// Makes the holder on the first call (owned by the box) and serves the
// window of the index from now on.
void BindMainSearchCombo(QComboBox* box, int interfaceIndex);
// The holder; null before the first binding or once the box is gone.
TSearchComboHolder* SearchComboHolder();

// Gives the box the keyboard and puts the caret at the end of its text with
// nothing selected.
void MoveFocusToSearchBox(QComboBox* box);

}  // namespace ondo
