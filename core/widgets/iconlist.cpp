#include "core/widgets/iconlist.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QThread>

namespace ondo {

int TImageList::Add(const QIcon& icon) {
  icons_.push_back(icon);
  return Count() - 1;
}

QIcon TImageList::Icon(int index) const {
  return index >= 0 && index < Count() ? icons_[static_cast<size_t>(index)] : QIcon();
}

QIcon FileSmallIcon(const std::string& path) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return {};
  const QFileInfo info(QString::fromStdString(path));
  if (path.empty() || !info.exists()) return {};
  const QIcon icon = QFileIconProvider().icon(info);
  const QPixmap small = icon.pixmap(kSmallIconSize, kSmallIconSize);
  return small.isNull() ? QIcon() : QIcon(small);
}

int AddFileIcon(TImageList& list, const std::string& path) {
  const QIcon icon = FileSmallIcon(path);
  return icon.isNull() ? -1 : list.Add(icon);
}

void ClearIconList(TImageList& list) { list.Clear(); }

}  // namespace ondo
