#include "mainwindow/window/statusbar.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "mainwindow/window/statustext.h"

namespace ondo {
namespace {

QFont StatusFont() {
  QFont font("Tahoma");
  font.setPixelSize(11);
  return font;
}

QLabel* Panel(QStatusBar* bar, const char* name, int width) {
  auto* label = new QLabel(bar);
  label->setObjectName(name);
  label->setFixedWidth(width);
  label->setFont(StatusFont());
  bar->addWidget(label);
  return label;
}

std::function<void(int)>& ShowOptionsHandler() {
  static std::function<void(int)> show;
  return show;
}

int g_lastPage = 0;

}  // namespace

void SetShowOptions(std::function<void(int page)> show) { ShowOptionsHandler() = std::move(show); }

void ShowOptions(int page) {
  g_lastPage = page;
  if (ShowOptionsHandler()) ShowOptionsHandler()(page);
}

int LastOptionsPageAsked() { return g_lastPage; }

TStatusLinkPanel::TStatusLinkPanel(QWidget* parent) : QWidget(parent) {
  setFont(StatusFont());
  setMouseTracking(true);
}

void TStatusLinkPanel::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void TStatusLinkPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, Qt::white);
  const TStatusLinkText parts = SplitStatusText(text_);
  const QString plain = QString::fromStdString(parts.plain);
  const QString link = QString::fromStdString(parts.link);
  QFont underlined = font();
  underlined.setUnderline(true);
  const QFontMetrics plainMetrics(font());
  const QFontMetrics linkMetrics(underlined);
  const int x = std::max(area.left() + 5, (area.left() + area.right() - plainMetrics.horizontalAdvance(plain) -
                                           linkMetrics.horizontalAdvance(link) - progressWidth_) / 2);
  painter.setPen(Qt::black);
  painter.setFont(font());
  painter.drawText(QPoint(x, area.top() + 1 + plainMetrics.ascent()), plain);
  code_ = parts.code;
  linkRect_ = QRect(x + plainMetrics.horizontalAdvance(plain), area.top() + 1, linkMetrics.horizontalAdvance(link),
                    linkMetrics.height());
  if (link.isEmpty()) linkRect_ = QRect();
  painter.setFont(underlined);
  painter.setPen(notPressed_ ? Qt::blue : Qt::black);
  painter.drawText(QPoint(linkRect_.left(), area.top() + 1 + linkMetrics.ascent()), link);
}

bool TStatusLinkPanel::InLink(const QPoint& point) const {
  // The edges count as inside.
  return !linkRect_.isNull() && point.x() >= linkRect_.left() && point.x() <= linkRect_.left() + linkRect_.width() &&
         point.y() >= linkRect_.top() && point.y() <= linkRect_.top() + linkRect_.height();
}

void TStatusLinkPanel::mousePressEvent(QMouseEvent* event) {
  if (!InLink(event->position().toPoint())) return;
  notPressed_ = false;
  update();
}

void TStatusLinkPanel::mouseReleaseEvent(QMouseEvent* event) {
  const bool pressed = !notPressed_;
  notPressed_ = true;
  update();
  if (!pressed || !InLink(event->position().toPoint())) return;
  const int page = OptionsPageOfStatusLink(code_);
  if (page != 0 && openOptions_) openOptions_(page);
}

void TStatusLinkPanel::mouseMoveEvent(QMouseEvent* event) {
  if (InLink(event->position().toPoint())) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(kStatusLinkHint);
  } else {
    unsetCursor();
    setToolTip({});
    QToolTip::hideText();
  }
}

TMainStatusBar::TMainStatusBar(QStatusBar* bar) {
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, Qt::white);
  bar->setPalette(palette);
  bar->setAutoFillBackground(true);
  bar->setFont(StatusFont());
  count_ = Panel(bar, "StatusPanel0", 150);
  title_ = Panel(bar, "StatusPanel1", 150);
  link_ = new TStatusLinkPanel(bar);
  link_->setObjectName("StatusPanel2");
  link_->setMinimumWidth(50);
  bar->addWidget(link_, 1);
}

void TMainStatusBar::SetPanelText(int panel, const std::string& text) {
  if (panel == 0) count_->setText(QString::fromStdString(text));
  if (panel == 1) title_->setText(QString::fromStdString(text));
  if (panel == 2) link_->SetText(text);
}

std::string TMainStatusBar::PanelText(int panel) const {
  if (panel == 0) return count_->text().toStdString();
  if (panel == 1) return title_->text().toStdString();
  return link_->Text();
}

}  // namespace ondo
