// The small dialogs lay out their contents whole at the screen's font
// resolution: every shown child lies inside the dialog and is at least as
// tall as it asks to be (run under QT_FONT_DPI=144 as well as 96). With
// ONDO_DIALOG_SHOTS naming a folder, each dialog's picture is kept there.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "core/widgets/messagewidgets.h"
#include "core/widgets/reportforms.h"
#include "panes/dialogs/sendfiledialog.h"
#include "panes/header/columnchooserform.h"
#include "panes/list/exportform.h"
#include "panes/options/filetreeform.h"
#include "panes/options/optionsform.h"
#include "panes/options/whitelistform.h"
#include "panes/dialogs/smalldialogs.h"
#include "tests/panes_widgets/widget_fixture.h"

namespace ondo {
namespace {

class DialogFitTest : public test::DialogTest {};

// Shows the dialog without running it modally, measures it and hides it again. The checks are
// EXPECTs, so one bad child does not keep the others from being reported.
void ExpectWhole(QWidget& dialog, const char* name) {
  SCOPED_TRACE(name);
  dialog.show();
  // The children have their final places only after the pending show and layout events have run.
  QApplication::processEvents();
  const QRect inside = dialog.rect();
  for (QWidget* child : dialog.findChildren<QWidget*>()) {
    // Only visible buttons and labels are measured; other widgets, such as containers and lists,
    // are passed over.
    if (!child->isVisible() || !(qobject_cast<QAbstractButton*>(child) || qobject_cast<QLabel*>(child))) continue;
    // A child's own position is relative to its parent. mapTo turns it into dialog coordinates,
    // without which a label inside a group box would be measured from the wrong corner.
    const QRect place(child->mapTo(&dialog, QPoint(0, 0)), child->size());
    EXPECT_TRUE(inside.contains(place)) << child->metaObject()->className() << " \""
                                        << child->property("text").toString().toStdString() << "\" at "
                                        << place.y() << "+" << place.height() << " in " << inside.height();
    // A word-wrapped label needs more height the narrower it is, so it is asked for the height at
    // its present width. Other widgets give a fixed minimum.
    const int wanted = child->hasHeightForWidth() ? child->heightForWidth(child->width())
                                                  : child->minimumSizeHint().height();
    EXPECT_GE(child->height(), wanted) << child->metaObject()->className() << " \""
                                       << child->property("text").toString().toStdString() << "\"";
  }
  if (const char* folder = std::getenv("ONDO_DIALOG_SHOTS")) {
    QDir().mkpath(folder);
    // The resolution is part of the name, as in export-144dpi.png, so runs at different settings
    // keep their pictures side by side. An unset or empty variable counts as 96.
    dialog.grab().save(QString("%1/%2-%3dpi.png").arg(folder, name).arg(qgetenv("QT_FONT_DPI").isEmpty() ? QByteArray("96") : qgetenv("QT_FONT_DPI")));
  }
  dialog.hide();
}

TEST_F(DialogFitTest, TheSmallDialogsShowTheirContentsWhole) {
  // The list holds factories and not finished dialogs, so each one is built, measured and
  // destroyed before the next is made.
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
      {"new-messages", [] { return std::make_unique<TNewEventViewerMsgsDlg>(); }},
      {"alert-min", [] { return std::make_unique<TAlertMinForm>(); }},
      {"attachments-indexing", [] { return std::make_unique<TAttachmentsIndexingDialog>(); }},
      {"export", [] { return std::make_unique<TExportXlsForm>(0, TExportSource{}); }},
      {"send-file", [] { return std::make_unique<TSendFileDialog>(); }},
      {"column-layout", [] { return std::make_unique<TColumnChooserForm>(); }},
      {"crash-query", [] { return std::make_unique<TCrashQueryForm>("Access violation at 0000", ""); }},
      {"options", [] { return std::make_unique<TOptionsForm2>(0, 0, false, false); }},
      {"indexing-scope", [] {
         // Given roots keep the tree's top level from depending on the disks and network of the
         // machine that runs the test.
         TScopeEnvironment env;
         env.localRoots = [] { return std::vector<std::string>{"/"}; };
         env.networkRoots = [] { return std::vector<std::string>{}; };
         auto form = std::make_unique<TFileTreeForm>(nullptr, env);
         form->Prepare();
         return form;
       }},
  };
  for (const auto& [name, make] : dialogs) {
    const std::unique_ptr<QWidget> dialog = make();
    ExpectWhole(*dialog, name);
  }
}

}  // namespace
}  // namespace ondo
