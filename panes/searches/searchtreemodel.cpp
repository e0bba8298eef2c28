/*
 * Presents a searches tree to Qt's views without copying it: an index carries its node's pointer,
 * and rows, parents and texts are read from the tree when asked for. The nested observer turns the
 * tree's notices into Qt's model signals, a begin call before a change in shape and the matching
 * end call after it. Icons come from a cache that the models share, filled on first request and
 * emptied when the file-type probe is installed.
 */
#include "panes/searches/searchtreemodel.h"

#include <QFontMetrics>
#include <algorithm>

#include "core/widgets/iconlist.h"
#include "search/tree/searchimages.h"
#include "search/tree/searchtree.h"

namespace ondo {

namespace {

std::map<int, QIcon>& IconCache() {
  static std::map<int, QIcon> cache;
  return cache;
}

}  // namespace

QIcon SearchImageIcon(int imageIndex) {
  const auto& images = SearchImages();
  if (imageIndex < 0 || imageIndex >= static_cast<int>(images.size())) return {};
  auto found = IconCache().find(imageIndex);
  const TSearchImage& image = images[static_cast<std::size_t>(imageIndex)];
  if (found != IconCache().end()) return found->second;
  QIcon icon = image.iconFile.empty() ? FileSmallIcon(image.typeOfFile)
                                      : QIcon(QString::fromStdString(image.iconFile));
  // A null icon is kept as well, so an image without one is not looked up again.
  IconCache()[imageIndex] = icon;
  return icon;
}

void MeasureTreeWithFont(TSearchTree& tree, const QFont& font) {
  const QFontMetrics metrics(font);
  // The metrics are copied into the function, which outlives this call.
  tree.textWidth = [metrics](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
  // A font 14 high gives 16, raised to 18; one 20 high gives 22.
  tree.rowHeight = std::max(metrics.height() + 2, 18);
}

void InstallFileTypeIconProbe() {
  // Icons already kept are dropped, so later requests read them afresh.
  IconCache().clear();
  SetFileTypeIconProbe([](const std::string& path) { return !FileSmallIcon(path).isNull(); });
}

class TSearchTreeModel::Observer : public TTreeObserver {
 public:
  explicit Observer(TSearchTreeModel& model) : model_(model) {}
  void NodeAboutToBeAdded(TTreeNode* parent, int index) override {
    // A null parent, for a top node, becomes the invalid index, which Qt takes as the root.
    model_.beginInsertRows(model_.IndexOf(parent), index, index);
  }
  void NodeAdded(TTreeNode*) override { model_.endInsertRows(); }
  void NodeAboutToBeRemoved(TTreeNode* node) override {
    // Read before the removal, while the node still has its place in the parent.
    const int row = node->Index();
    model_.beginRemoveRows(model_.IndexOf(node->Parent()), row, row);
  }
  void NodeRemoved(TTreeNode*, int) override { model_.endRemoveRows(); }
  void ShapeAboutToChange() override { model_.beginResetModel(); }
  void ShapeChanged() override { model_.endResetModel(); }
  void NodeChanged(TTreeNode* node) override {
    emit model_.dataChanged(model_.IndexOf(node, 0), model_.IndexOf(node, 1));
  }

 private:
  TSearchTreeModel& model_;
};

TSearchTreeModel::TSearchTreeModel(TSearchTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), observer_(std::make_unique<Observer>(*this)) {
  tree_.SetObserver(observer_.get());
}

TSearchTreeModel::~TSearchTreeModel() {
  // Another model may have become the tree's observer since; it must stay.
  if (tree_.Observer() == observer_.get()) tree_.SetObserver(nullptr);
}

TTreeNode* TSearchTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TSearchTreeModel::IndexOf(const TTreeNode* node, int column) const {
  if (!node) return {};
  // The row is the node's place now, so an index kept across a change can be out of date.
  return createIndex(node->Index(), column, const_cast<TTreeNode*>(node));
}

QModelIndex TSearchTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column > 1 || row < 0) return {};
  if (parent.isValid() && parent.column() != 0) return {};
  TTreeNode* node = NodeOf(parent);
  const auto& children = node ? node->Children() : tree_.TopNodes();
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, column, children[static_cast<std::size_t>(row)]);
}

QModelIndex TSearchTreeModel::parent(const QModelIndex& child) const {
  TTreeNode* node = NodeOf(child);
  return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TSearchTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(tree_.TopNodes().size());
  // Children hang on column 0 alone, and views may ask about the other column too.
  if (parent.column() != 0) return 0;
  return NodeOf(parent)->ChildCount();
}

int TSearchTreeModel::columnCount(const QModelIndex&) const { return 2; }

QVariant TSearchTreeModel::data(const QModelIndex& index, int role) const {
  TTreeNode* node = NodeOf(index);
  if (!node) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return QString::fromStdString(node->Text(index.column()));
  if (role == Qt::DecorationRole && index.column() == 0) {
    const QIcon icon = SearchImageIcon(node->imageIndex);
    if (!icon.isNull()) return icon;
  }
  return {};
}

}  // namespace ondo
