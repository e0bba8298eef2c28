#include "mainwindow/window/focusring.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QGuiApplication>
#include <QShortcut>
#include <algorithm>
#include <vector>

#include "mainwindow/window/appmessage.h"
#include "mainwindow/commands/mainbars.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/searchbar/searchcombo.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerpanel.h"
#include "panes/header/headerstrip.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

bool Inside(const QWidget* widget, const QWidget* container) {
  return widget && container && (widget == container || container->isAncestorOf(widget));
}

bool Shown(const QWidget* widget) {
  return widget && widget->isVisible() && (!widget->parentWidget() || widget->parentWidget()->isVisible());
}

// The current tab's column search fields in their visual order (row by row,
// left to right), each with its sub-panel id.
std::vector<std::pair<int32_t, QLineEdit*>> ColumnFields(int32_t window) {
  std::vector<std::pair<int32_t, QLineEdit*>> fields;
  const TabInfoPtr tab = CurrentTabInfo(window);
  TCustomizePanel* panel = tab ? TabCustomizePanel(*tab) : nullptr;
  if (!panel) return fields;
  for (int32_t id : panel->Layout().TabOrder()) {
    for (const TColumnInfo& column : tab->Columns) {
      if (column.HeaderPanel && column.HeaderPanel->subPanelId == id && column.HeaderPanel->Inner())
        fields.emplace_back(id, column.HeaderPanel->Inner()->Edit());
    }
  }
  return fields;
}

}  // namespace

int StepRingPosition(int from, bool backwards, const std::array<bool, kRingPlaces>& usable) {
  int place = from;
  for (int step = 1; step < kRingPlaces; ++step) {
    place = (place + (backwards ? kRingPlaces - 1 : 1)) % kRingPlaces;
    if (usable[static_cast<size_t>(place)]) return place;
  }
  return from;
}

TFocusRing::TFocusRing(TMainForm& form) : QObject(&form), form_(form) { setObjectName("FocusRing"); }

void TFocusRing::SetControl(int place, QWidget* control) {
  if (place >= 3 && place < kRingPlaces) extra_[static_cast<size_t>(place)] = control;
}

QWidget* TFocusRing::Control(int place) const {
  switch (place) {
    case 0: return form_.SearchCombo();
    case 1: return form_.ListPane();
    case 2: return form_.ViewPanePanel();
    default: return place > 0 && place < kRingPlaces ? extra_[static_cast<size_t>(place)] : nullptr;
  }
}

QWidget* TFocusRing::ColumnPanel() const {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  return tab ? TabCustomizePanel(*tab) : nullptr;
}

int TFocusRing::PlaceOf(QWidget* focus) const {
  if (Inside(focus, Control(0))) return 0;
  if (focus && focus == Control(1)) return 1;
  if (Inside(focus, Control(2))) return 2;
  if (focus && focus == Control(3)) return 3;
  if (focus && focus == Control(4)) return 4;
  return -1;
}

bool TFocusRing::Usable(int place) const {
  QWidget* control = Control(place);
  if (!Shown(control)) return false;
  return place != 0 || Shown(form_.ListPanePanel());
}

bool TFocusRing::HandleTabKey(bool ctrl, bool shift) {
  if (ctrl) return false;
  QWidget* focus = QApplication::focusWidget();
  const int place = PlaceOf(focus);
  if (place < 0) return Inside(focus, ColumnPanel()) && WrapColumnFieldFocus(focus, shift);
  StepPaneFocus(place, shift);
  return true;
}

void TFocusRing::StepPaneFocus(int from, bool backwards) {
  std::array<bool, kRingPlaces> usable{};
  for (int place = 0; place < kRingPlaces; ++place) usable[static_cast<size_t>(place)] = Usable(place);
  const int target = StepRingPosition(from, backwards, usable);
  if (target == from && !usable[static_cast<size_t>(from)]) return;
  if (target == 0) {
    MoveFocusToSearchBox(form_.SearchCombo());
    if (QLineEdit* edit = form_.SearchCombo()->lineEdit()) edit->selectAll();
  } else if (target == 2) {
    // The preview of the selected row's kind; else its first control.
    if (TPreviewUpdate* preview = form_.Preview()) preview->FocusPreview();
    if (!Inside(QApplication::focusWidget(), form_.ViewPanePanel())) PreviewControl()->setFocus(Qt::TabFocusReason);
  } else if (QWidget* control = Control(target)) {
    control->setFocus(Qt::TabFocusReason);
  }
}

bool TFocusRing::WrapColumnFieldFocus(QWidget* focus, bool backwards) {
  const auto fields = ColumnFields(form_.InterfaceIndex());
  if (fields.empty()) return false;
  QLineEdit* last = backwards ? fields.front().second : fields.back().second;
  if (!Inside(focus, last)) return false;
  QLineEdit* next = backwards ? fields.back().second : fields.front().second;
  next->setFocus(Qt::TabFocusReason);
  return true;
}

void TFocusRing::ToggleSearchFieldFocus(QWidget* focus) {
  if (Inside(focus, form_.SearchCombo())) {
    FocusFirstColumnSearchField();
  } else if (Inside(focus, ColumnPanel())) {
    MoveFocusToSearchBox(form_.SearchCombo());
  }
}

void TFocusRing::FocusFirstColumnSearchField() {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  TCustomizePanel* panel = tab ? TabCustomizePanel(*tab) : nullptr;
  if (!panel) return;
  const auto& rows = panel->Layout().Rows();
  const int32_t firstId = rows.empty() || rows[0].empty() ? -1 : rows[0][0].id;
  QLineEdit* fallback = nullptr;
  for (const TColumnInfo& column : tab->Columns) {
    QLineEdit* edit = column.HeaderPanel && column.HeaderPanel->Inner() ? column.HeaderPanel->Inner()->Edit() : nullptr;
    if (!edit || !edit->isVisible()) continue;
    if (column.HeaderPanel->subPanelId == firstId) {
      edit->setFocus(Qt::OtherFocusReason);
      return;
    }
    if (!fallback) fallback = edit;
  }
  if (fallback) fallback->setFocus(Qt::OtherFocusReason);
}

void TFocusRing::RefocusPreview() {
  QWidget* focus = QApplication::focusWidget();
  if (!Inside(focus, form_.ViewPanePanel())) return;
  if (TPreviewUpdate* preview = form_.Preview()) {
    preview->FocusPreview();
    return;
  }
  PreviewControl()->setFocus(Qt::OtherFocusReason);
}

QWidget* TFocusRing::PreviewControl() const {
  // The e-mail browser when it shows, else the first shown control of the
  // preview (the file viewer), else the panel itself.
  if (QWidget* browser = form_.EmailBrowser(); browser && browser->isVisible()) return browser;
  for (QWidget* child : form_.ViewPanePanel()->findChildren<QWidget*>()) {
    if (child->isVisible() && child->focusPolicy() != Qt::NoFocus) return child;
  }
  return form_.ViewPanePanel();
}

void InstallFocusKeys(TMainForm& form) {
  auto* ring = new TFocusRing(form);
  if (form.Desktop()) {
    // The application's hook passes Tab and F6 here.
    TAppMessageHooks hooks = AppMessageHooks();
    hooks.handleTabKey = [ring = QPointer<TFocusRing>(ring)](bool backwards) {
      return ring && ring->HandleTabKey(QGuiApplication::keyboardModifiers() & Qt::ControlModifier, backwards);
    };
    SetAppMessageHooks(std::move(hooks));
  }
  auto toggle = [ring, &form](bool previewToo) {
    QWidget* focus = QApplication::focusWidget();
    if (previewToo && Inside(focus, form.ViewPanePanel())) {
      // Between the preview and its Actions toolbar.
      if (TMainCommands* commands = form.Commands()) commands->Bars().ToggleActionsFocus(focus);
      return;
    }
    if (Inside(focus, form.ListPanePanel()) || Inside(focus, form.SearchCombo()) ||
        Inside(focus, form.HeaderPanel()))
      ring->ToggleSearchFieldFocus(focus);
  };
  for (const char* keys : {"Ctrl+Tab", "Ctrl+Shift+Tab"}) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), &form);
    QObject::connect(shortcut, &QShortcut::activated, ring, [toggle] { toggle(true); });
  }
  for (const char* keys : {"Alt+D", "Alt+Shift+D"}) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), &form);
    QObject::connect(shortcut, &QShortcut::activated, ring, [toggle] { toggle(false); });
  }
}

TFocusRing* FocusRingOf(TMainForm& form) { return form.findChild<TFocusRing*>("FocusRing", Qt::FindDirectChildrenOnly); }

}  // namespace ondo
