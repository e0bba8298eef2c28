/*
 * Builds and edits the tree of folders to index in memory, and reaches the scanner's stored
 * settings only in Load and Commit. LoadFrom fills working_, a path-sorted map of explicit
 * settings, and makes the top-level nodes; FillChildren adds deeper levels on demand and looks
 * each child up in the same map. A user's choice goes through ApplyState, which lets SetNodeState
 * change shown states and override counts and then brings working_ into line. Nodes are addressed
 * by their index in nodes_, and pending_ queues those whose child mark LazyFillStep has yet to
 * check.
 */
#include "panes/options/scopetreemodel.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>

#include <algorithm>

#include "core/settings/buildidentity.h"
#include "core/tempfiles.h"
#include "core/text/translations.h"
#include "scanning/files/filescanner.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/files/mounts.h"
#include "scanning/files/networkroots.h"
#include "scanning/varconduit.h"

namespace ondo {

namespace {

bool SkippedName(const std::string& name) {
  std::string lower = name;
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes of non-ASCII names can be where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "nethood" || lower == "recycled" || lower == "recycler";
}

// A text shorter than head compares unequal, so no length check is needed. Folder paths end in
// "/", which keeps "/data/" from matching "/database/".
bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

std::vector<std::string> ListSubfolders(const std::string& path) {
  std::vector<std::string> names;
  // Lists one level only. Leaving out symbolic links keeps a link to a parent folder from making
  // the tree endless.
  QDirIterator it(QString::fromStdString(path), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  while (it.hasNext()) {
    it.next();
    names.push_back(it.fileName().toStdString());
  }
  return names;
}

}  // namespace

// Leaves the function members empty, so the constructor fills in the real disk and mount lookups.
TScopeEnvironment ProgramScopeEnvironment() {
  TScopeEnvironment env;
  env.portalEdition = Edition() == kEditionPortal;
  env.allowNetworkIndex = AdminOptionBool("Options", "AllowNetworkIndexCheck", true);
  env.strictMode = AdminOptionBool("Options", "StrictMode", false);
  return env;
}

TScopeTreeModel::TScopeTreeModel(TScopeEnvironment env) : env_(std::move(env)) {
  // Each empty member gets the program's own answer, so a caller can replace single ones.
  // subfolders stays empty on purpose: ChildFolders and HasSubfolders test it to choose between
  // the caller's list and the disk.
  if (!env_.localRoots) env_.localRoots = [] { return LocalDiskRoots(); };
  if (!env_.networkRoots) {
    env_.networkRoots = [] {
      std::vector<std::string> roots;
      for (const auto& m : CurrentMounts()) {
        if (m.kind == TMountKind::Network) roots.push_back(m.mountPoint);
      }
      return roots;
    };
  }
  if (!env_.isNetworkPath) env_.isNetworkPath = [](const std::string& p) { return IsNetworkPath(p); };
  if (!env_.rootReachable) {
    env_.rootReachable = [](const std::string& p, int tries) { return WaitForNetworkRoot(p, tries); };
  }
  if (!env_.resetNetworkRoot) env_.resetNetworkRoot = [](const std::string& p) { ResetNetworkRoot(p); };
  if (env_.productTempFolder.empty()) env_.productTempFolder = ProductTempFolder();
  // Brought to the same form as the child paths, because the temp folder is recognised by plain
  // string equality.
  if (!env_.productTempFolder.empty()) env_.productTempFolder = NormalizeFolderPath(env_.productTempFolder);
  if (env_.recycleBinCaption.empty()) env_.recycleBinCaption = Translate("IDS_01", "TFileTreeForm");
}

void TScopeTreeModel::Load() {
  std::vector<std::pair<std::string, std::uint32_t>> folders;
  std::int32_t maxSize = 0;
  int recycle = 0;
  {
    // The inner block ends the view's lifetime before LoadFrom goes on to list disks and mounts;
    // LoadFrom works on the copies.
    auto view = GetScannerVarConduit(true);
    EnsureIndexedFolders(*view);
    for (int i = 0; i < view->IndexedFolderCount(); ++i) {
      folders.emplace_back(view->GetIndexedFolder(i), view->GetIndexedFolderState(i) & kFolderStateBits);
    }
    maxSize = view->GetMaxContentIndexSize();
    recycle = view->GetIndexRecycleBin();
  }
  LoadFrom(folders, maxSize, recycle);
}

// Starts from nothing, so node indexes a caller kept from an earlier load no longer hold. working_
// must be filled before the first node is made, since CountBelow and the state lookups read it.
void TScopeTreeModel::LoadFrom(const std::vector<std::pair<std::string, std::uint32_t>>& folders,
                               std::int32_t maxContentSize, int recycleBinState) {
  nodes_.clear();
  pending_.clear();
  working_.clear();
  for (const auto& [path, state] : folders) working_.emplace(path, state & kFolderStateBits);
  size = SizeFromStored(maxContentSize);
  recycleState_ = recycleBinState;
  modified_ = false;

  if (!env_.portalEdition) {
    std::string lastTop;
    for (const auto& [path, state] : working_) {
      if (!env_.isNetworkPath(path)) continue;
      // The map is sorted, so a folder comes directly before the paths below it and comparing with
      // the last top is enough. With "/net/a/" and "/net/a/b/" listed, only the first becomes a
      // top node; the second counts as an override below it.
      if (!lastTop.empty() && StartsWith(path, lastTop)) continue;
      lastTop = path;
      const int n = AddNode(-1, path, path);
      nodes_[n].networkTop = true;
      nodes_[n].hasChildren = true;
      nodes_[n].overrideCount = CountBelow(path);
      nodes_[n].setHere = true;
      SetNodeState(n, static_cast<int>(state), false);
    }
  }
  std::vector<std::string> roots;
  for (const auto& root : env_.localRoots()) roots.push_back(NormalizeFolderPath(root));
  std::sort(roots.begin(), roots.end());
  std::vector<std::string> outermost;
  for (const auto& root : roots) {
    // Sorting puts an outer root before the roots inside it. From "/" and "/home/" only "/"
    // remains, and "/home/" is reached as its child.
    if (!outermost.empty() && StartsWith(root, outermost.back())) continue;
    outermost.push_back(root);
  }
  for (const auto& root : outermost) {
    const int n = AddNode(-1, root, root);
    nodes_[n].overrideCount = CountBelow(root);
    pending_.push_back(n);
    const auto listed = working_.find(root);
    // State 0 stands for "no setting of its own"; outside strict mode SetNodeState shows it as
    // content (3) on a disk root.
    SetNodeState(n, listed != working_.end() ? static_cast<int>(listed->second) : 0, false);
  }
  if (!env_.portalEdition) {
    for (const auto& mount : env_.networkRoots()) {
      const std::string root = NormalizeFolderPath(mount);
      if (FindByPath(root) >= 0) continue;
      const auto listed = working_.find(root);
      // With network indexing not allowed, a mount still appears if the list already holds it, so
      // that its setting can be seen and changed.
      if (!env_.allowNetworkIndex && listed == working_.end()) continue;
      const int n = AddNode(-1, root, root);
      nodes_[n].networkTop = true;
      // Assumed without asking the network. These nodes are not queued in pending_ here;
      // ApplyState queues them when the user picks a state.
      nodes_[n].hasChildren = true;
      nodes_[n].overrideCount = CountBelow(root);
      SetNodeState(n, listed != working_.end() ? static_cast<int>(listed->second) : kScopeNothing, false);
    }
  }
  const int bin = AddNode(-1, env_.recycleBinCaption, env_.recycleBinCaption);
  nodes_[bin].recycleBin = true;
  SetNodeState(bin, recycleState_, false);
}

// The push_back may move the whole vector, so references into nodes_ do not survive this call; the
// index returned does. A child starts with its parent's state.
int TScopeTreeModel::AddNode(int parent, const std::string& caption, const std::string& path) {
  TScopeNode node;
  node.parent = parent;
  node.caption = caption;
  node.path = path;
  if (parent >= 0) node.state = nodes_[parent].state;
  nodes_.push_back(std::move(node));
  const int n = static_cast<int>(nodes_.size()) - 1;
  if (parent >= 0) nodes_[parent].children.push_back(n);
  return n;
}

std::vector<int> TScopeTreeModel::TopLevel() const {
  std::vector<int> top;
  for (int i = 0; i < NodeCount(); ++i) {
    if (nodes_[i].parent < 0 && !nodes_[i].removed) top.push_back(i);
  }
  return top;
}

int TScopeTreeModel::FindByPath(const std::string& path) const {
  for (int i = 0; i < NodeCount(); ++i) {
    if (!nodes_[i].removed && nodes_[i].path == path) return i;
  }
  return -1;
}

// Counts the listed paths that start with the given one, leaving out the path itself. With "/a/",
// "/a/b/" and "/a/c/" listed, the answer for "/a/" is 2. The trailing "/" keeps "/ab/" out.
int TScopeTreeModel::CountBelow(const std::string& path) const {
  int count = 0;
  for (auto it = working_.lower_bound(path); it != working_.end() && StartsWith(it->first, path); ++it) ++count;
  if (working_.count(path)) --count;
  return count;
}

int TScopeTreeModel::NodeState(int n) const {
  const int state = nodes_.at(n).state;
  return state == kScopeCannotChoose ? kScopeNothing : state;
}

void TScopeTreeModel::SetLook(int n, int state, bool setHere) {
  nodes_[n].state = state;
  nodes_[n].setHere = setHere;
}

// Starts at the parent: a node's overrideCount covers what lies below it, not its own setting.
void TScopeTreeModel::AdjustAncestors(int n, int delta) {
  for (int p = nodes_[n].parent; p >= 0; p = nodes_[p].parent) {
    nodes_[p].overrideCount = std::max(0, nodes_[p].overrideCount + delta);
  }
}

void TScopeTreeModel::PassDown(int n, bool override) {
  for (int c : nodes_[n].children) {
    auto& child = nodes_[c];
    // Without override, a child with its own setting shields its whole subtree, as everything
    // below inherits from it and not from n.
    if (!override && child.setHere) continue;
    child.setHere = false;
    child.state = nodes_[n].state;
    if (override) child.overrideCount = 0;
    PassDown(c, override);
  }
}

// Changes only what the nodes show; ApplyState keeps working_ in step. For a child, state 0 or the
// parent's state means "inherit". Under a parent at 3, choosing 2 sets the child here and adds 1
// to each ancestor's count; choosing 3 again takes that 1 back.
void TScopeTreeModel::SetNodeState(int n, int state, bool override) {
  auto& node = nodes_.at(n);
  // Strict mode has no inheritance: the node shows its own state, with 0 as nothing, and neither
  // its ancestors' counts nor its children change.
  if (env_.strictMode) {
    const int shown = state <= kScopeNothing ? kScopeNothing : state;
    SetLook(n, shown, node.recycleBin ? state >= kScopeNames : state != kScopeContent);
    return;
  }
  if (override) {
    // The listed folders below stop counting for the nodes above.
    AdjustAncestors(n, -node.overrideCount);
    node.overrideCount = 0;
  }
  if (state == kScopeCannotChoose) {
    SetLook(n, kScopeCannotChoose, false);
  } else if (node.parent >= 0) {
    const int parentState = nodes_[node.parent].state;
    // Read before SetLook overwrites it. The ancestors' counts move only when the mark flips, so
    // going from 2 to 5 does not count the same folder twice.
    const bool wasSetHere = node.setHere;
    if (state != 0 && state != parentState) {
      SetLook(n, state, true);
      if (!wasSetHere) AdjustAncestors(n, +1);
    } else {
      SetLook(n, parentState, false);
      if (wasSetHere) AdjustAncestors(n, -1);
    }
  } else if (node.recycleBin) {
    if (state <= kScopeNothing) {
      SetLook(n, kScopeNothing, false);
    } else {
      SetLook(n, state, true);
    }
  } else if (state == 0 || state == kScopeContent) {
    // Content is the default of a top-level folder and so does not count as set here, even for a
    // network node.
    SetLook(n, kScopeContent, false);
  } else {
    SetLook(n, state, true);
  }
  PassDown(n, override);
}

bool TScopeTreeModel::ApplyState(int n, int state, const std::function<TAnswer()>& ask) {
  auto& node = nodes_.at(n);
  // A network node marked as having children but without loaded ones gets its root reset and is
  // queued once more, so LazyFillStep can check it.
  if (node.networkTop && node.hasChildren && node.children.empty()) {
    env_.resetNetworkRoot(node.path);
    if (std::find(pending_.begin(), pending_.end(), n) == pending_.end()) pending_.push_back(n);
  }
  bool override = false;
  if (node.overrideCount > 0) {
    // Without an ask function the answer is No, which keeps the settings below. Cancel returns
    // before the modified mark, the shown states or working_ change.
    const TAnswer answer = ask ? ask() : kNo;
    if (answer == kCancel) return false;
    override = answer == kYes;
  }
  modified_ = true;
  SetNodeState(n, state, override);
  const std::string path = nodes_[n].path;
  if (override) {
    // Drops the settings of the folder and everything below it; the folder's own entry is put back
    // further down if it needs one.
    for (auto it = working_.lower_bound(path); it != working_.end() && StartsWith(it->first, path);) {
      it = working_.erase(it);
    }
  }
  if (nodes_[n].recycleBin) {
    // The Recycle Bin has a caption for a path, so its state is kept apart from the folder list.
    recycleState_ = state;
  } else if (nodes_[n].networkTop || nodes_[n].setHere) {
    // A network node is stored even in the default state, because LoadFrom makes top nodes from
    // the listed paths. Another folder that matches what it would inherit loses its entry.
    working_[path] = static_cast<std::uint32_t>(state);
  } else {
    working_.erase(path);
  }
  return true;
}

bool TScopeTreeModel::Locked(int n) const {
  if (localLocked && networkLocked) return true;
  const auto& node = nodes_.at(n);
  // The Recycle Bin counts as local, and its caption is not passed to the path test.
  const bool network = !node.recycleBin && env_.isNetworkPath(node.path);
  return network ? networkLocked : localLocked;
}

bool TScopeTreeModel::CycleState(int n, const std::function<TAnswer()>& ask) {
  const auto& node = nodes_.at(n);
  if (node.state == kScopeCannotChoose || Locked(n)) return false;
  int next = kScopeNames;
  switch (node.state) {
    case kScopeNames: next = kScopeContent; break;
    case kScopeContent: next = kScopeEverything; break;
    case kScopeEverything: next = kScopeNothing; break;
    default: next = kScopeNames; break;
  }
  return ApplyState(n, next, ask);
}

std::vector<std::string> TScopeTreeModel::ChildFolders(const std::string& path) const {
  std::vector<std::string> names = env_.subfolders ? env_.subfolders(path) : ListSubfolders(path);
  // The same names are left out in HasSubfolders. If the two differed, a node could be marked as
  // having children and then open empty.
  std::erase_if(names, [&](const std::string& name) {
    return SkippedName(name) || NormalizeFolderPath(path + name) == env_.productTempFolder;
  });
  std::sort(names.begin(), names.end());
  return names;
}

// Stops at the first folder that counts instead of listing them all, which keeps LazyFillStep
// cheap on large folders.
bool TScopeTreeModel::HasSubfolders(const std::string& path) const {
  if (env_.subfolders) return !ChildFolders(path).empty();
  QDirIterator it(QString::fromStdString(path), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  while (it.hasNext()) {
    it.next();
    const std::string name = it.fileName().toStdString();
    if (!SkippedName(name) && NormalizeFolderPath(path + name) != env_.productTempFolder) return true;
  }
  return false;
}

void TScopeTreeModel::FillChildren(int n) {
  if (!nodes_.at(n).children.empty() || nodes_[n].recycleBin) return;
  // A copy, because AddNode in the loop can move nodes_ and leave a reference dangling.
  const std::string path = nodes_[n].path;
  // An unreachable root returns before hasChildren is cleared, so the node can be opened again
  // later.
  if (env_.isNetworkPath(path) && !env_.rootReachable(path, 10)) return;
  for (const auto& name : ChildFolders(path)) {
    const std::string childPath = NormalizeFolderPath(path + name);
    const int c = AddNode(n, name, childPath);
    nodes_[c].hasChildren = true;
    nodes_[c].overrideCount = CountBelow(childPath);
    pending_.push_back(c);
    const auto listed = working_.find(childPath);
    if (listed != working_.end()) {
      // Setting the mark first makes SetNodeState see an existing setting and not add 1 to the
      // ancestors, whose counts came from CountBelow.
      nodes_[c].setHere = true;  // already counted by the nodes above
      SetNodeState(c, static_cast<int>(listed->second), false);
    } else {
      SetNodeState(c, 0, false);
    }
  }
  if (nodes_[n].children.empty()) nodes_[n].hasChildren = false;
}

// Meant to be called repeatedly. Nodes not reached within the budget stay queued in order, behind
// the unreachable network ones.
bool TScopeTreeModel::LazyFillStep(int budgetMs) {
  QElapsedTimer timer;
  timer.start();
  std::vector<int> left;
  std::size_t i = 0;
  for (; i < pending_.size() && timer.elapsed() < budgetMs; ++i) {
    auto& node = nodes_[pending_[i]];
    if (node.removed) continue;
    // Zero tries asks once without waiting, so a dead server does not use up the time meant for
    // other nodes.
    if (env_.isNetworkPath(node.path) && !env_.rootReachable(node.path, 0)) {
      left.push_back(pending_[i]);
      continue;
    }
    if (node.children.empty()) node.hasChildren = HasSubfolders(node.path);
  }
  left.insert(left.end(), pending_.begin() + static_cast<std::ptrdiff_t>(i), pending_.end());
  pending_ = std::move(left);
  return !pending_.empty();
}

bool TScopeTreeModel::AddNetworkPath(const std::string& text) {
  if (text.empty()) return false;
  modified_ = true;
  const std::string path = NormalizeFolderPath(text);
  if (!env_.rootReachable(path, 10)) return false;
  working_[path] = kScopeContent;
  const int n = AddNode(-1, path, path);
  nodes_[n].networkTop = true;
  nodes_[n].hasChildren = true;
  pending_.push_back(n);
  SetNodeState(n, kScopeContent, false);
  // Set after SetNodeState, which clears the mark for a top-level node in state 3.
  nodes_[n].setHere = true;
  return true;
}

bool TScopeTreeModel::RemoveNetworkNode(int n) {
  auto& node = nodes_.at(n);
  if (node.parent >= 0 || !node.networkTop) return false;
  modified_ = true;
  std::erase(pending_, n);
  std::vector<int> stack = {n};
  while (!stack.empty()) {
    const int x = stack.back();
    stack.pop_back();
    // Nodes are marked and not erased, since erasing would shift the indexes held in children and
    // pending_. Descendants still queued are skipped by LazyFillStep.
    nodes_[x].removed = true;
    for (int c : nodes_[x].children) stack.push_back(c);
  }
  // A top-level network node has its path as caption, so this clears the folder and all settings
  // below it.
  for (auto it = working_.lower_bound(node.caption); it != working_.end() && StartsWith(it->first, node.caption);) {
    it = working_.erase(it);
  }
  return true;
}

// The stored value is one byte below the limit, and the sum is made in 64 bits so the largest
// value does not overflow. Stored 25599 gives 25 KB; 2097151 is still 2048 KB, and 3145727 gives 3
// MB.
TScopeTreeModel::TSize TScopeTreeModel::SizeFromStored(std::int32_t maxContentSize) {
  const std::int64_t bytes = std::int64_t{maxContentSize} + 1;
  if (bytes > 2097152) return {bytes / 1048576, true};
  return {bytes / 1024, false};
}

// The clamp makes the largest result fit exactly: 2048 MB is 2147483648 bytes, and minus one that
// is the highest 32-bit signed value.
std::int32_t TScopeTreeModel::SizeToStored(std::int64_t number, bool megabytes) {
  const std::int64_t n = std::clamp<std::int64_t>(number, 1, 2048);
  return static_cast<std::int32_t>(n * (megabytes ? 1048576 : 1024) - 1);
}

void TScopeTreeModel::SetSize(std::int64_t number, bool megabytes) {
  size = {number, megabytes};
  modified_ = true;
}

bool TScopeTreeModel::Commit() {
  if (!modified_) return false;
  auto view = GetScannerVarConduit(true);
  if (!sizeLocked) view->SetMaxContentIndexSize(SizeToStored(size.number, size.megabytes));
  if (view->IndexedFoldersMissing()) view->CreateIndexedFolders();
  // The list is replaced as a whole, so folders whose entries were erased from working_ disappear
  // from the conduit too.
  view->ClearIndexedFolders();
  for (const auto& [path, state] : working_) view->AddIndexedFolder(path, state);
  SortIndexedFolders(*view);
  view->SetIndexRecycleBin(recycleState_);
  // The event captures nothing and looks the scanner up when it runs, so it does not depend on
  // this model still existing.
  view->QueueScannerThreadEvent(TScannerThreadEvent([] {
    if (TFileScanner* scanner = FileScanner()) scanner->RestartMonitoring();
  }));
  return true;
}

std::string TScopeTreeModel::ShortPath(const std::string& path) {
  if (path.size() <= 30) return path;
  // Three dots and 27 characters make 30, the longest length shown unshortened.
  return "..." + path.substr(path.size() - 27);
}

}  // namespace ondo
