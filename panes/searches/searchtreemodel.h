#pragma once
// The item model of a searches tree (search/tree/searchtree.h) for the tree views:
// two columns (the caption and the node values), the caption's icon from the
// searches' image lists (search/tree/searchimages.h). It follows the tree's
// changes as the tree's observer; one model per tree at a time. The tree
// must outlive the model. User-interface thread.
#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>
#include <map>
#include <memory>

namespace ondo {

class TSearchTree;
class TTreeNode;

// The icon of an image index of the searches' image lists; a null icon for
// none. Icons are read once and kept.
QIcon SearchImageIcon(int imageIndex);

// The tree measures captions and rows with the font (for fitting its column
// and its height).
void MeasureTreeWithFont(TSearchTree& tree, const QFont& font);

// Lets the image lists ask the desktop whether it has an icon for a file's
// type (FileSmallIcon). Start-up, before the node data are made.
void InstallFileTypeIconProbe();

class TSearchTreeModel : public QAbstractItemModel {
 public:
  explicit TSearchTreeModel(TSearchTree& tree, QObject* parent = nullptr);
  ~TSearchTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The node of an index (null for the root) and back.
  TTreeNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const TTreeNode* node, int column = 0) const;

 private:
  class Observer;
  TSearchTree& tree_;
  std::unique_ptr<Observer> observer_;
};

}  // namespace ondo
