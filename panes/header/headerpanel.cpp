/*
 * Paints one column's header cell and passes the user's typing, focus changes and clicks in it to
 * the window's main-window link. The link is looked up anew for each event, and without one the
 * event goes no further than the widget. Whoever makes the cell must set its window, column index
 * and field id, because the calls and the sort arrow depend on them. The cell stores no sort order
 * but asks for it while painting, so a changed order shows only after a repaint.
 */
#include "panes/header/headerpanel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/text/sortorder.h"
#include "core/widgets/windowhelpers.h"
#include "panes/resourcebitmaps.h"
#include "panes/header/customizepanel.h"
#include "panes/mainformlink.h"

namespace ondo {
namespace {

// Starts from the widget's own font, so attributes not set here are inherited. The search edit and
// the painted caption both use it and so look alike.
QFont CaptionFont(const QWidget* widget) {
  QFont font = widget->font();
  font.setFamily(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

}  // namespace

THeaderWidget::THeaderWidget(const std::string& caption, int32_t width, int32_t height, QWidget* parent)
    : QWidget(parent), caption_(caption), edit_(new QLineEdit(this)) {
  resize(width, height);
  edit_->setFrame(false);
  edit_->setFont(CaptionFont(this));
  // A cell 100 wide gets an edit 90 wide; below 10 the width stops at 0 instead of going negative.
  edit_->setGeometry(6, 19, std::max(0, width - 10), 14);
  edit_->installEventFilter(this);
  // textChanged also fires when code sets the text, so filling the box from a program reaches the
  // link just as typing does.
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (TMainFormLink* link = MainFormLink(window)) link->ColumnTextChange(columnIndex, text.toStdString());
  });
}

void THeaderWidget::SetCaption(const std::string& caption) {
  caption_ = caption;
  update();
}

void THeaderWidget::FitWidth() { edit_->setGeometry(6, 19, std::max(0, width() - 10), 14); }

void THeaderWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitWidth();
}

bool THeaderWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_) {
    TMainFormLink* link = MainFormLink(window);
    if (event->type() == QEvent::FocusIn) {
      if (link) link->ColumnEnter(columnIndex);
      update();
    } else if (event->type() == QEvent::FocusOut) {
      update();
    } else if (event->type() == QEvent::KeyRelease && link) {
      link->ColumnKeyUp(columnIndex, static_cast<QKeyEvent*>(event)->key());
    }
  }
  // The edit's events are only observed here: the base class returns false, so the edit still
  // handles them itself.
  return QWidget::eventFilter(watched, event);
}

void THeaderWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The background: the three-piece header picture, the "High" one while
  // the column's search edit has the focus.
  const bool high = edit_->isVisible() && edit_->hasFocus();
  const std::string suffix = high ? "High" : "";
  try {
    DrawThreePieceImage(painter, rect(), LoadResourceBitmap("StartColumnImage" + suffix), 0,
                        LoadResourceBitmap("ColumnFillerImage" + suffix), 0,
                        LoadResourceBitmap("ColumnRightImage" + suffix), 0);
  } catch (const std::exception&) {
    // A picture that fails to load costs only the background: the grey stands in, and the caption
    // and arrow are still drawn.
    painter.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
  }
  // The caption.
  const QFont font = CaptionFont(this);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QString caption = QString::fromStdString(caption_);
  const int captionWidth = painter.fontMetrics().horizontalAdvance(caption);
  painter.drawText(QRect(3, 1, captionWidth + 4, painter.fontMetrics().height()), Qt::AlignLeft | Qt::AlignTop,
                   caption);
  // The sort indicator: among the first three keys, its arrow (and rank).
  const TSortSpec* spec = sortSpec ? sortSpec() : nullptr;
  if (!spec) return;
  const int32_t rank = spec->IndexOfField(fieldId);
  if (rank < 0 || rank > 2) return;
  const TFieldSortInfo* key = spec->GetSortInfo(rank);
  // The arrow starts 24 pixels after the caption's width: a caption 40 wide puts it at 64, and the
  // rank digit then ends at 62.
  const int x = 2 + captionWidth + 7 + 15;
  const QImage arrow = LoadResourceBitmap(key && key->Backward() ? "SortDownImg" : "SortUpImg");
  painter.drawImage(x, 5, arrow);
  if (spec->Count() > 1) {
    painter.setPen(Qt::black);
    const QString digit = QString::number(rank + 1);
    const int digitWidth = painter.fontMetrics().horizontalAdvance(digit);
    painter.drawText(QRect(x - 2 - digitWidth, 0, digitWidth, 12), Qt::AlignRight | Qt::AlignTop, digit);
  }
}

void THeaderWidget::mouseReleaseEvent(QMouseEvent* event) {
  TMainFormLink* link = MainFormLink(window);
  if (!link) return;
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    link->HeaderClick(columnIndex, at.x(), at.y(), ModifierBits(event->modifiers()));
    // Runs after the link has handled the click, so the repaint it asks for reads the sort order
    // as the click left it.
    if (afterClick) afterClick();
  } else if (event->button() == Qt::RightButton) {
    link->HeaderPickerButtonClick(columnIndex);
  }
}

THeaderPanel::THeaderPanel(TCustomizePanel* owner, const std::string& caption, int32_t height, int32_t width)
    : inner_(new THeaderWidget(caption, width, height, owner)) {}

THeaderPanel::~THeaderPanel() {
  // The guarded pointer is null when the customise panel has already destroyed the widget.
  // deleteLater waits for the event loop, so a handler of the widget that is still running can
  // finish first.
  if (inner_) inner_->deleteLater();
}

void THeaderPanel::FitWidth() {
  if (inner_) inner_->FitWidth();
}

TTabPanel::TTabPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

}  // namespace ondo
