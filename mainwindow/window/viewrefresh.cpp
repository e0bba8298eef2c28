/*
 * Walks the parts of a main window and asks each one present to reload, repaint or rebuild itself.
 */
#include "mainwindow/window/viewrefresh.h"

#include <QTextBrowser>
#include <QWebEngineView>

#include "mainwindow/window/mainform.h"
#include "mainwindow/window/mainforms.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/window/splitter1.h"
#include "panes/preview/multibrowser.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// A null widget is accepted, so callers can pass panes the window lacks. update() only queues a
// paint, and several requests before the next paint merge into one.
void Redraw(QWidget* widget) {
  if (widget) widget->update();
}

}  // namespace

void RefreshViews(TMainForm& form) {
  Redraw(form.ListPane());
  QWidget* browser = form.EmailBrowser();
  // A browser with an empty address has shown no page yet, so it is left alone.
  if (auto* web = qobject_cast<QWebEngineView*>(browser); web && !web->url().isEmpty()) {
    web->reload();
  } else if (auto* text = qobject_cast<QTextBrowser*>(browser); text && !text->source().isEmpty()) {
    text->reload();
  }
  if (const TabInfoPtr tab = CurrentTabInfo(form.InterfaceIndex()); tab && tab->Browser) tab->Browser->RefreshCurrent();
}

void RepaintViews(TMainForm& form) {
  if (TPreviewUpdate* preview = form.Preview()) preview->UpdateRightPane(false);
  // The cast gives the list's elements one common type, QWidget*, which the loop needs.
  for (QWidget* pane : {form.HeaderPanel(), form.ListPane(), static_cast<QWidget*>(form.Splitter1()),
                        form.ViewPanePanel(), form.ListPanePanel()})
    Redraw(pane);
  Redraw(&form);
}

void UpdateEveryPreview() {
  for (int window : {0, 1}) {
    TMainForm* form = MainFormOf(window);
    if (TPreviewUpdate* preview = form ? form->Preview() : nullptr) preview->UpdateRightPane(true);
  }
}

}  // namespace ondo
