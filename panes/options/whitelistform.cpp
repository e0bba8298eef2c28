#include "panes/options/whitelistform.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/settings/adminini.h"
#include "core/text/translations.h"
#include "scanning/files/filescanner.h"
#include "scanning/files/filetypes.h"
#include "scanning/varconduit.h"

namespace ondo {

namespace {

constexpr const char* kForm = "TWhiteListForm";
constexpr int kFormatRole = Qt::UserRole + 1;  // the format's index; -1 for a group

QString Tr(const char* text) { return QString::fromStdString(Translate(text, kForm)); }

// The desktop's small icon for files with the extension.
QIcon ExtensionIcon(const std::string& extension) {
  static QMimeDatabase mimes;
  const QMimeType type =
      mimes.mimeTypeForFile(QString::fromStdString("dummy" + extension).toLower(), QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  return icon;
}

int FormatIndex(QTreeWidgetItem* item) { return item->data(0, kFormatRole).toInt(); }

}  // namespace

TWhiteListForm::TWhiteListForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TWhiteListForm");
  setWindowTitle(Tr("Specify File Types"));
  setMinimumSize(300, 400);
  resize(420, 520);
  auto* label1 = new QLabel(Tr("File types to be content-indexed"), this);
  label1->setObjectName("Label1");
  Label2 = new QLabel(Tr("Changes you make here will not take effect until the next File Index update."), this);
  Label2->setObjectName("Label2");
  Label2->setWordWrap(true);
  WhiteListTreeView = new QTreeWidget(this);
  WhiteListTreeView->setObjectName("WhiteListTreeView");
  WhiteListTreeView->setHeaderHidden(true);
  WhiteListTreeView->setUniformRowHeights(true);
  WhiteListTreeView->viewport()->installEventFilter(this);
  SelectAllButton = new QPushButton(Tr("&Select All"), this);
  SelectAllButton->setObjectName("SelectAllButton");
  DeselectAllButton = new QPushButton(Tr("&Deselect All"), this);
  DeselectAllButton->setObjectName("DeselectAllButton");
  auto* label3 = new QLabel(Tr("Additionally index all files with these extensions:"), this);
  label3->setObjectName("Label3");
  CustomWhiteListMemo = new QPlainTextEdit(this);
  CustomWhiteListMemo->setObjectName("CustomWhiteListMemo");
  CustomWhiteListMemo->setMaximumHeight(70);
  auto* label4 = new QLabel(Tr("(Enter extensions separated by comma and/or newline)"), this);
  label4->setObjectName("Label4");
  CloseButton = new QPushButton(Tr("&Close"), this);
  CloseButton->setObjectName("CloseButton");
  ScrollTimer = new QTimer(this);
  ScrollTimer->setInterval(250);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1);
  layout->addWidget(Label2);
  layout->addWidget(WhiteListTreeView, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(SelectAllButton);
  row->addWidget(DeselectAllButton);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(label3);
  layout->addWidget(CustomWhiteListMemo);
  layout->addWidget(label4);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(CloseButton);
  layout->addLayout(bottom);

  connect(SelectAllButton, &QPushButton::clicked, this, [this] { SetAllNodes(true); });
  connect(DeselectAllButton, &QPushButton::clicked, this, [this] { SetAllNodes(false); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseClicked(); });
  connect(ScrollTimer, &QTimer::timeout, this, [this] {
    QScrollBar* bar = WhiteListTreeView->verticalScrollBar();
    bar->setValue(bar->value() + scroll_);
  });
  Fill();
}

void TWhiteListForm::Fill() {
  BuildContentExtensionList(false);
  const auto& formats = ContentFormats();
  CustomWhiteListMemo->setPlainText(QString::fromStdString(CommaText(formats.custom)));
  WhiteListTreeView->setUpdatesEnabled(false);
  QTreeWidgetItem* group = nullptr;
  for (std::size_t i = 0; i < formats.formats.size(); ++i) {
    const auto& format = formats.formats[i];
    if (format.name.empty() || !IsFormatOffered(format)) continue;
    QTreeWidgetItem* parent = nullptr;
    if (!format.group.empty()) {
      if (!group || group->text(0).compare(QString::fromStdString(format.group), Qt::CaseInsensitive) != 0) {
        group = new QTreeWidgetItem(WhiteListTreeView);
        group->setText(0, QString::fromStdString(format.group));
        group->setData(0, kFormatRole, -1);
        group->setCheckState(0, Qt::Unchecked);
      }
      parent = group;
    } else {
      group = nullptr;
    }
    std::string extensions;
    for (const auto& e : format.extensions) extensions += (extensions.empty() ? "" : ",") + e;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(WhiteListTreeView);
    item->setText(0, QString::fromStdString(format.name + " (" + extensions + ")"));
    item->setData(0, kFormatRole, static_cast<int>(i));
    item->setCheckState(0, format.enabled ? Qt::Checked : Qt::Unchecked);
    if (!format.extensions.empty()) item->setIcon(0, ExtensionIcon(format.extensions.front()));
    if (parent) UpdateGroup(parent);
  }
  WhiteListTreeView->setUpdatesEnabled(true);
  locked_ = StateIni() && StateIni()->AdminSectionReadOnly("General", true, "GeneralFilesIndexingOptions");
  SelectAllButton->setEnabled(!locked_);
  DeselectAllButton->setEnabled(!locked_);
  Label2->setEnabled(!locked_);
}

QTreeWidgetItem* TWhiteListForm::ItemOfFormat(const std::string& name) const {
  const auto& formats = ContentFormats().formats;
  for (QTreeWidgetItemIterator it(WhiteListTreeView); *it; ++it) {
    const int index = FormatIndex(*it);
    if (index >= 0 && formats[static_cast<std::size_t>(index)].name == name) return *it;
  }
  return nullptr;
}

QRect TWhiteListForm::CheckBoxRect(QTreeWidgetItem* item) const {
  QStyleOptionViewItem option;
  option.initFrom(WhiteListTreeView);
  option.rect = WhiteListTreeView->visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  if (!item->icon(0).isNull()) option.features |= QStyleOptionViewItem::HasDecoration;
  option.decorationSize = WhiteListTreeView->iconSize();
  option.text = item->text(0);
  return WhiteListTreeView->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                                     WhiteListTreeView);
}

void TWhiteListForm::UpdateGroup(QTreeWidgetItem* group) {
  int checked = 0;
  for (int i = 0; i < group->childCount(); ++i) {
    if (group->child(i)->checkState(0) == Qt::Checked) ++checked;
  }
  group->setCheckState(0, checked == 0                   ? Qt::Unchecked
                          : checked == group->childCount() ? Qt::Checked
                                                           : Qt::PartiallyChecked);
}

void TWhiteListForm::SetNodeState(QTreeWidgetItem* item, bool checked, bool withChildren) {
  if (withChildren) {
    for (int i = 0; i < item->childCount(); ++i) SetNodeState(item->child(i), checked, true);
  }
  item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  const int index = FormatIndex(item);
  if (index >= 0 && ContentFormats().formats[static_cast<std::size_t>(index)].enabled != checked) {
    SetFormatEnabled(static_cast<std::size_t>(index), checked);
  }
}

void TWhiteListForm::ToggleNode(QTreeWidgetItem* item) {
  const bool checked = item->checkState(0) != Qt::Checked;
  SetNodeState(item, checked, FormatIndex(item) < 0);
  if (item->parent()) UpdateGroup(item->parent());
}

void TWhiteListForm::SetAllNodes(bool checked) {
  for (int i = 0; i < WhiteListTreeView->topLevelItemCount(); ++i) {
    SetNodeState(WhiteListTreeView->topLevelItem(i), checked, true);
  }
}

void TWhiteListForm::EndDrag() {
  dragging_ = false;
  scroll_ = 0;
  ScrollTimer->stop();
  lastToggled_ = nullptr;
}

bool TWhiteListForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != WhiteListTreeView->viewport()) return QDialog::eventFilter(watched, event);
  auto onCheckBox = [this](QMouseEvent* mouse) -> QTreeWidgetItem* {
    const QPoint pos = mouse->position().toPoint();
    QTreeWidgetItem* item = WhiteListTreeView->itemAt(pos);
    return item && CheckBoxRect(item).contains(pos) ? item : nullptr;
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (QTreeWidgetItem* item = onCheckBox(mouse)) {
        ToggleNode(item);
        dragging_ = true;
        lastToggled_ = item;
        WhiteListTreeView->viewport()->grabMouse();
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      if (!dragging_) break;
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint pos = mouse->position().toPoint();
      if (pos.y() < 0 || pos.y() >= WhiteListTreeView->viewport()->height()) {
        scroll_ = pos.y() < 0 ? -1 : 1;
        if (!ScrollTimer->isActive()) ScrollTimer->start();
      } else if (QTreeWidgetItem* item = onCheckBox(mouse)) {
        scroll_ = 0;
        ScrollTimer->stop();
        if (item != lastToggled_) {
          ToggleNode(item);
          lastToggled_ = item;
        }
      } else {
        scroll_ = 0;
        ScrollTimer->stop();
        lastToggled_ = nullptr;
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (dragging_) {
        WhiteListTreeView->viewport()->releaseMouse();
        EndDrag();
        return true;
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void TWhiteListForm::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    WhiteListTreeView->viewport()->releaseMouse();
    EndDrag();
  }
  QDialog::mouseReleaseEvent(event);
}

void TWhiteListForm::CloseClicked() {
  if (!locked_) {
    SetCustomExtensionText(CustomWhiteListMemo->toPlainText().toStdString());
    SaveContentFormats();
    BuildContentExtensionList(true);
    auto view = GetScannerVarConduit(true);
    view->QueueScannerThreadEvent(TScannerThreadEvent([] {
      if (TFileScanner* scanner = FileScanner()) scanner->RestartMonitoring();
    }));
  }
  accept();
}

}  // namespace ondo
