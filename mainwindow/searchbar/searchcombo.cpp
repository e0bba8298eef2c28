/*
 * Routes the search box's Qt events and signals to whichever window the box serves at that moment.
 * The event filter and two signal connections call the holder's handlers, and each handler looks
 * its target up again in a two-slot table, so a changed index or target counts from the next event
 * on. Typing reaches the target twice: as a change when the edit reports it, and on key release,
 * where the search-while-typing decision is taken. That decision compares against one last
 * searched text shared by both windows.
 */
#include "mainwindow/searchbar/searchcombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <array>

#include "panes/header/processchores.h"

namespace ondo {

namespace {

std::array<TSearchComboTarget*, 2> g_targets{};
// Becomes null by itself when the box deletes its child holder, so a later binding makes a new one
// instead of using a dead pointer.
QPointer<TSearchComboHolder> g_holder;
int (*g_pressedKeys)() = &CountPressedKeys;

constexpr int kVkReturn = 13, kVkEscape = 27, kVkDown = 40;

}  // namespace

void SetSearchComboTarget(int interfaceIndex, TSearchComboTarget* target) {
  if (interfaceIndex == 0 || interfaceIndex == 1) g_targets[static_cast<size_t>(interfaceIndex)] = target;
}

TSearchComboTarget* SearchComboTarget(int interfaceIndex) {
  return interfaceIndex == 0 || interfaceIndex == 1 ? g_targets[static_cast<size_t>(interfaceIndex)] : nullptr;
}

// Null puts the real counter back, so g_pressedKeys can be called without a check.
void SetPressedKeyCounter(int (*counter)()) { g_pressedKeys = counter ? counter : &CountPressedKeys; }

// Qt's codes for the main-row digits and the letters equal the virtual-key numbers and pass
// through. Keypad digits are shifted to 96 and up: keypad 7 gives 96 + 7 = 103.
int VirtualKeyOf(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kVkReturn;
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_Down: return kVkDown;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Equal: return 187;
    // Outside the keypad plus and equals share one number, since a virtual key names the key and
    // not the character typed.
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Semicolon: return 186;
    default: return 0;
  }
}

// Enter and Escape are tested before the tab, so they search and clear on the web tab as well.
TBoxKeyPress DecideKeyPress(char32_t typed, int32_t tabId) {
  if (typed == kVkReturn) return TBoxKeyPress::Go;
  if (typed == kVkEscape) return TBoxKeyPress::Clear;
  return tabId == kWebSearchTabId ? TBoxKeyPress::PingWeb : TBoxKeyPress::None;
}

bool KeyUpCountsUse(int virtualKey) {
  return (virtualKey >= 48 && virtualKey <= 57) || (virtualKey >= 65 && virtualKey <= 90) || virtualKey == 109 ||
         virtualKey == 189 || virtualKey == 187;
}

// With "ab" searched last, releasing the c of "abc" gives Run; releasing an arrow key afterwards
// finds the same text and gives Same.
TKeyUpSearch DecideKeyUpSearch(const std::string& text, const std::string& lastSearched, int32_t desktopTabId) {
  if (desktopTabId == kWebSearchTabId) return TKeyUpSearch::Stop;
  if (!text.empty() && text[0] == ';') return TKeyUpSearch::Stop;
  return text != lastSearched ? TKeyUpSearch::Run : TKeyUpSearch::Same;
}

std::string& LastSearchedText() {
  static std::string text;
  return text;
}

TSearchComboHolder::TSearchComboHolder(QComboBox* box) : QObject(box), box_(box) {
  // The box is its edit's focus proxy: keys and the focus come to the box,
  // which passes them on to the edit.
  box->installEventFilter(this);
  // textEdited and activated fire for the user's actions only; textChanged would also report texts
  // set by the program.
  if (QLineEdit* edit = box->lineEdit()) connect(edit, &QLineEdit::textEdited, this, [this] { Change(); });
  connect(box, qOverload<int>(&QComboBox::activated), this, [this] { Change(); });
  // The popup list is a widget of its own, and its Show event is what tells that the list has
  // opened.
  box->view()->installEventFilter(this);
}

TSearchComboHolder::~TSearchComboHolder() = default;

TSearchComboTarget* TSearchComboHolder::Target() const { return SearchComboTarget(interfaceIndex_); }

// The filter sees a key before the box does, so on a key press the box still holds the old text.
// Returning false lets the box handle the event as usual; only the Alt case swallows it.
bool TSearchComboHolder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_->view()) {
    if (event->type() == QEvent::Show) DropDown();
    return false;
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // An Alt+letter is a mnemonic: the window's menus and buttons take
      // theirs before the box sees the key, one that names none is not typed.
      const Qt::KeyboardModifiers held = key->modifiers();
      // Alt together with Ctrl is let through, because AltGr can arrive that way and types
      // ordinary characters on many layouts.
      if ((held & Qt::AltModifier) && !(held & Qt::ControlModifier) && !key->text().isEmpty()) return true;
      const int vk = VirtualKeyOf(key->key(), key->modifiers() & Qt::KeypadModifier);
      // Enter and Escape carry no printable text, so they are recognised by key number before the
      // text is looked at.
      if (vk == kVkReturn || vk == kVkEscape) {
        KeyPress(static_cast<char32_t>(vk));
      } else if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
        KeyPress(key->text().toUcs4().value(0));
      }
      break;
    }
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // X repeats a held key as release and press pairs; the key goes up once.
      if (!key->isAutoRepeat()) KeyUp(VirtualKeyOf(key->key(), key->modifiers() & Qt::KeypadModifier));
      break;
    }
    case QEvent::FocusIn: Enter(); break;
    default: break;
  }
  return false;
}

void TSearchComboHolder::KeyPress(char32_t typed) {
  TSearchComboTarget* target = Target();
  if (!target) return;
  switch (DecideKeyPress(typed, target->CurrentTabId())) {
    case TBoxKeyPress::Go:
      target->GoButtonClick();
      target->StartFocusToTreeTimer();
      break;
    case TBoxKeyPress::Clear: target->ClearButtonClick(); break;
    case TBoxKeyPress::PingWeb: target->PingWebEngineHost(); break;
    case TBoxKeyPress::None: break;
  }
}

void TSearchComboHolder::DropDown() {
  if (TSearchComboTarget* target = Target()) target->ClearFocusFlags();
}

void TSearchComboHolder::Enter() {
  if (TSearchComboTarget* target = Target()) target->NoteSearchEntered(static_cast<int>(box_->currentText().size()));
}

void TSearchComboHolder::Change() {
  TSearchComboTarget* target = Target();
  if (!target) return;
  target->ClearFocusFlags();
  target->SearchTextChanged(static_cast<int>(box_->currentText().toStdString().size()));
}

// The steps build on each other: the use is counted and a deferred preview released before the
// text is judged, because a Stop decision returns early and would skip them.
void TSearchComboHolder::KeyUp(int virtualKey) {
  TSearchComboTarget* target = Target();
  if (!target) return;
  if (KeyUpCountsUse(virtualKey)) target->RecordUse();
  if (virtualKey == kVkDown) target->FocusListPane();
  // The order of the two tests matters: while another key is down the deferred flag is not taken,
  // so it stays set for the release of the last key.
  if (g_pressedKeys() == 0 && target->TakePimPreviewDeferred()) target->UpdateRightPane();
  const std::string text = box_->currentText().toStdString();
  const TKeyUpSearch decision = DecideKeyUpSearch(text, LastSearchedText(), target->DesktopHeaderTabId());
  if (decision == TKeyUpSearch::Stop) return;
  if (decision == TKeyUpSearch::Run) target->GoButtonClick();
  // Stored for Run and Same alike, from the copy read before the search ran.
  LastSearchedText() = text;
  const bool inBrowser = target->FocusInEmailBrowser();
  if (inBrowser || target->FocusInListPane()) {
    if (inBrowser) target->FocusEmailBrowser();
    if (QLineEdit* edit = box_->lineEdit()) edit->setCursorPosition(static_cast<int>(edit->text().size()));
  }
}

void BindMainSearchCombo(QComboBox* box, int interfaceIndex) {
  if (!box) return;
  // Binding the same box again only changes the served index; a second holder on it would handle
  // each event twice.
  if (!g_holder || g_holder->Box() != box) g_holder = new TSearchComboHolder(box);
  g_holder->Serve(interfaceIndex);
}

TSearchComboHolder* SearchComboHolder() { return g_holder.data(); }

void MoveFocusToSearchBox(QComboBox* box) {
  if (!box) return;
  // The window is activated first, since a widget gets the keyboard only in an active window.
  if (QWidget* window = box->window()) window->activateWindow();
  box->setFocus(Qt::OtherFocusReason);
  if (QLineEdit* edit = box->lineEdit()) {
    edit->deselect();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
  }
}

}  // namespace ondo
