#pragma once
// The indexing-scope dialog ("Indexing Options") without widgets: the
// folder tree with the state each node shows, the working copy of the
// indexed-folder list, the override counts, the lazy fill of the "has
// children" marks, the content-size conversion and the commit into the var
// conduit. Main thread only.
//
// A node shows one of the states nothing (1), names (2), content of the
// selected extensions (3), everything (5), or "cannot be chosen" (4, read as
// nothing), in a look: inherited or set here, each with or without
// overriding subfolders (the override count above 0). The working list holds
// a path (with its trailing "/") and state per folder that has a setting of
// its own; it is copied from the conduit when the model is made and written
// back only by Commit. The Recycle Bin choice, the size and the list are
// all discarded when the dialog is cancelled.
#include <QDateTime>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

inline constexpr int kScopeNothing = 1;
inline constexpr int kScopeNames = 2;
inline constexpr int kScopeContent = 3;
inline constexpr int kScopeCannotChoose = 4;
inline constexpr int kScopeEverything = 5;

// What the tree is made of; each empty member has the program's answer.
struct TScopeEnvironment {
  // The local disk roots (the mount table's local disks).
  std::function<std::vector<std::string>()> localRoots;
  // The network mount points.
  std::function<std::vector<std::string>()> networkRoots;
  std::function<bool(const std::string& path)> isNetworkPath;
  // Whether the network root of a path answers (tries of 100 ms; 0: once).
  std::function<bool(const std::string& path, int tries)> rootReachable;
  std::function<void(const std::string& path)> resetNetworkRoot;
  // The names of the folder's subfolders; the product temp folder and
  // "nethood", "recycled", "recycler" (any case) are left out afterwards.
  std::function<std::vector<std::string>(const std::string& path)> subfolders;
  std::string productTempFolder;  // "" when unknown: the program's
  std::string recycleBinCaption;  // "" : the translated "IDS_01"
  bool portalEdition = false;
  bool allowNetworkIndex = true;  // adminoptions.ini [Options] AllowNetworkIndexCheck
  bool strictMode = false;
};
TScopeEnvironment ProgramScopeEnvironment();

struct TScopeNode {
  int parent = -1;
  std::vector<int> children;
  std::string caption;
  std::string path;  // "/" form with a trailing "/"; the caption for the Recycle Bin
  int state = kScopeContent;  // the state shown
  bool setHere = false;
  int overrideCount = 0;
  bool hasChildren = false;  // the "has children" mark
  bool recycleBin = false;
  bool networkTop = false;
  bool removed = false;
  bool Overridden() const { return overrideCount > 0; }
};

class TScopeTreeModel {
 public:
  explicit TScopeTreeModel(TScopeEnvironment env = ProgramScopeEnvironment());

  // Copies the conduit's list, size and Recycle Bin state and makes the top
  // level: listed network folders, the disk roots, the network mounts (when
  // allowed or listed), the Recycle Bin last.
  void Load();
  // The same from given values (tests).
  void LoadFrom(const std::vector<std::pair<std::string, std::uint32_t>>& folders, std::int32_t maxContentSize,
                int recycleBinState);

  const TScopeNode& Node(int n) const { return nodes_.at(n); }
  std::vector<int> TopLevel() const;
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  int FindByPath(const std::string& path) const;

  // The state a node stands for: its shown state, 1 for "cannot be chosen".
  int NodeState(int n) const;
  void SetNodeState(int n, int state, bool override);

  enum TAnswer { kYes, kNo, kCancel };
  // The user chose a state. `ask` is asked (Yes, No, Cancel) when folders
  // below override the node; Cancel changes nothing. False then.
  bool ApplyState(int n, int state, const std::function<TAnswer()>& ask);
  // A click on the state icon: names -> content -> everything -> nothing ->
  // names. Nothing for a node that cannot be chosen or is locked.
  bool CycleState(int n, const std::function<TAnswer()>& ask);

  // Adds the node's subfolders (once).
  void FillChildren(int n);
  // Sets the "has children" marks of pending nodes for up to `budgetMs`;
  // true while nodes remain pending.
  bool LazyFillStep(int budgetMs);
  bool FillPending() const { return !pending_.empty(); }

  // A network path typed by the user: a new top-level node with state 3
  // when its root answers. False otherwise.
  bool AddNetworkPath(const std::string& text);
  // Delete on a node: only top-level network nodes go. False otherwise.
  bool RemoveNetworkNode(int n);

  // Locks (the administrator's sections).
  bool localLocked = false;
  bool networkLocked = false;
  bool sizeLocked = false;
  bool Locked(int n) const;

  // The size controls: the stored maximum as a number and unit.
  struct TSize {
    std::int64_t number = 25;
    bool megabytes = false;
  };
  static TSize SizeFromStored(std::int32_t maxContentSize);
  // The number clamped to 1..2048, minus one byte.
  static std::int32_t SizeToStored(std::int64_t number, bool megabytes);
  TSize size;
  void SetSize(std::int64_t number, bool megabytes);

  bool Modified() const { return modified_; }
  void MarkModified() { modified_ = true; }
  int RecycleBinState() const { return recycleState_; }
  const std::map<std::string, std::uint32_t>& WorkingList() const { return working_; }

  // OK: when modified, writes the size (unless locked), the list and the
  // Recycle Bin state into the UI conduit and sorts the list; true then. An
  // unmodified dialog writes nothing and answers false.
  bool Commit();

  // The folder box's text: paths longer than 30 characters as "..." and
  // their last 27 characters.
  static std::string ShortPath(const std::string& path);

 private:
  int AddNode(int parent, const std::string& caption, const std::string& path);
  int CountBelow(const std::string& path) const;
  void PassDown(int n, bool override);
  void SetLook(int n, int state, bool setHere);
  void AdjustAncestors(int n, int delta);
  bool HasSubfolders(const std::string& path) const;
  std::vector<std::string> ChildFolders(const std::string& path) const;

  TScopeEnvironment env_;
  std::vector<TScopeNode> nodes_;
  std::vector<int> pending_;
  std::map<std::string, std::uint32_t> working_;
  int recycleState_ = 0;
  bool modified_ = false;
};

}  // namespace ondo
