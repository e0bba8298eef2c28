#pragma once
// Lists of small file icons, as the list views of the panes show them.
#include <string>
#include <vector>

#include <QIcon>

namespace ondo {

// Icons kept by index.
class TImageList {
 public:
  int Add(const QIcon& icon);
  int Count() const { return static_cast<int>(icons_.size()); }
  // The icon at an index; a null icon outside the list.
  QIcon Icon(int index) const;
  void Clear() { icons_.clear(); }

 private:
  std::vector<QIcon> icons_;
};

// The size of a small icon, in pixels.
inline constexpr int kSmallIconSize = 16;

// The small desktop icon of an existing file or folder; a null icon when
// there is none (or no widget application is running).
QIcon FileSmallIcon(const std::string& path);

// Adds a file's small icon to a list; its index, or -1 when there is none.
int AddFileIcon(TImageList& list, const std::string& path);

// Takes every icon out of a list, freeing each.
void ClearIconList(TImageList& list);

}  // namespace ondo
