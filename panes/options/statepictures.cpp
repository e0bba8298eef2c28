#include "panes/options/statepictures.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace ondo {

namespace {

QPixmap Blank() {
  QPixmap pixmap(kStatePictureSize, kStatePictureSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void DrawBox(QPainter& painter, QStyle::State state, const QWidget* widget) {
  QStyleOptionButton option;
  option.rect = QRect(1, 1, kStatePictureSize - 2, kStatePictureSize - 2);
  option.state = state | QStyle::State_Enabled;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
}

}  // namespace

QPixmap CheckStatePicture(int state, const QWidget* widget) {
  QPixmap pixmap = Blank();
  if (state < 1 || state > 3) return pixmap;
  QPainter painter(&pixmap);
  DrawBox(painter, state == 1 ? QStyle::State_Off : QStyle::State_On, widget);
  if (state == 3) {
    painter.fillRect(QRect(5, 5, 6, 6), QColor(192, 192, 192));
  }
  return pixmap;
}

QPixmap AdminStatePicture(int state, const QWidget* widget) {
  QPixmap pixmap = Blank();
  QPainter painter(&pixmap);
  if (state == 5) {
    // Read-only: a checked box, greyed.
    DrawBox(painter, QStyle::State_On, widget);
    painter.fillRect(pixmap.rect(), QColor(128, 128, 128, 110));
  } else if (state == 4) {
    // Hidden: a box crossed out.
    DrawBox(painter, QStyle::State_Off, widget);
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.drawLine(3, 3, 12, 12);
    painter.drawLine(12, 3, 3, 12);
  } else {
    DrawBox(painter, QStyle::State_Off, widget);
  }
  return pixmap;
}

QPixmap ScopeStatePicture(int state, bool setHere, bool overridden) {
  QPixmap pixmap = Blank();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (state == 4) {
    painter.setPen(QPen(QColor(110, 110, 110), 2));
    painter.drawLine(3, 3, 12, 12);
    painter.drawLine(12, 3, 3, 12);
    return pixmap;
  }
  QColor color;
  switch (state) {
    case 1: color = QColor(200, 40, 40); break;   // nothing
    case 2: color = QColor(230, 170, 20); break;  // names
    case 5: color = QColor(40, 90, 210); break;   // everything
    default: color = QColor(40, 160, 60); break;  // content
  }
  const QRectF box(2.5, 2.5, 11, 11);
  if (setHere) {
    painter.setBrush(color);
    painter.setPen(QPen(color.darker(140), 1));
  } else {
    painter.setBrush(color.lighter(170));
    painter.setPen(QPen(color, 1, Qt::DashLine));
  }
  painter.drawRoundedRect(box, 2, 2);
  if (overridden) {
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(QRectF(9, 9, 6, 6));
  }
  return pixmap;
}

QRect ItemPictureRect(const QTreeWidget* tree, QTreeWidgetItem* item) {
  QStyleOptionViewItem option;
  option.initFrom(tree);
  option.rect = tree->visualItemRect(item);
  option.decorationSize = tree->iconSize();
  option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  option.icon = item->icon(0);
  option.text = item->text(0);
  option.showDecorationSelected = false;
  return tree->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, tree);
}

}  // namespace ondo
