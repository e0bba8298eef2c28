/*
 * Keeps the server folders of the saved-searches tree in step with what their servers publish. A
 * check is a chain driven by the poll timer: StartServerCheck picks folder and address, the names
 * reply is reconciled with the folder's nodes, changed searches are requested, and the texts that
 * arrive become files, tabs and nodes. underCheck_ holds the folder being checked and locks out
 * other checks; namesPoll_ and searchesPoll_ say which reply is awaited. EndCheck releases the
 * lock and looks for the next folder. Status changes also go to the add-server dialog, which may
 * delete the folder in answer.
 */
#include "search/client/serverfolders.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/logs/assertion.h"
#include "core/logs/usagelog.h"
#include "core/mainwindowhandlers.h"
#include "core/settings/adminini.h"
#include "core/startmodes.h"
#include "core/text/asciitext.h"
#include "core/text/htmlscanner.h"
#include "platform/folders.h"
#include "scanning/tabs/usertabs.h"
#include "search/saved/savedsearchtab.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchrandom.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtreecheck.h"
#include "search/tree/searchtrees.h"
#include "search/client/serverlist.h"
#include "search/tree/treemanager.h"
#include "search/tree/treemanagertexts.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

constexpr int kPollMs = 100;

TAddServerDialogLink*& DialogSlot() {
  static TAddServerDialogLink* link = nullptr;
  return link;
}

// A link that is set but whose dialog is closed counts as none, so callers need a single null
// test.
TAddServerDialogLink* OpenDialog() {
  TAddServerDialogLink* link = DialogSlot();
  return link && link->IsOpen() ? link : nullptr;
}

// Monotonic, so a change of the wall clock does not disturb check ages. The cast to 32 bits wraps
// after about 49.7 days; ages are therefore taken as unsigned differences.
uint32_t SteadyMs() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void Log(const std::string& line) { WriteForcedLogLine(line); }

void SetStatusValue(TTreeNode* folder, const std::string& status) { SetNodeValue(folder, "ServerStatus", status); }

// The file lies directly in the server's folder (links resolved).
bool InsideFolder(const std::string& folder, const std::string& path) {
  // weakly_canonical accepts a path whose last parts do not exist yet, which is the case for a
  // search not saved before. A path that cannot be resolved counts as outside, and so does one in
  // a subfolder.
  std::error_code error;
  const fs::path own = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path file = fs::weakly_canonical(path, error);
  return !error && file.parent_path() == own;
}

// Removes the tab of that name (a replaced version's), when it exists.
void RemoveTabNamed(const std::string& name) {
  if (name.empty()) return;
  const int32_t tabId = TabIdByName(0, name);
  // Ids below the first user tab are left alone. A failed removal is only logged, so that storing
  // the new version goes on.
  if (tabId < kFirstUserTabId) return;
  try {
    RemoveUserTab(tabId, 0);
  } catch (const std::exception& error) {
    Log(std::string("Server folders: could not remove an old tab: ") + error.what());
  }
}

// The downloaded text read again under the tab made for it, so that its
// column states and sort order bind to that tab's columns (a reader drops
// them without the tab): the text's tab name is replaced by the state's. The
// first reading is kept when the text does not read so again.
std::unique_ptr<TSearchState> ReadAgainUnderItsTab(std::unique_ptr<TSearchState> first, const std::string& xml,
                                                   const TSearchReadOptions& options,
                                                   const std::function<void(TSearchState&)>& useOwnServer) {
  const std::size_t tag = xml.find("<SearchState");
  const std::size_t attribute = tag == std::string::npos ? tag : xml.find(" TabName=\"", tag);
  const std::size_t close = tag == std::string::npos ? tag : xml.find('>', tag);
  // An attribute found after the closing bracket belongs to a later element, not to SearchState.
  if (attribute == std::string::npos || attribute > close) return first;
  // 10 is the length of the searched text: a space, TabName, the equals sign and the opening
  // quote. The leading space keeps a longer attribute name that ends in TabName from matching.
  const std::size_t start = attribute + 10;
  const std::size_t end = xml.find('"', start);
  if (end == std::string::npos || end > close) return first;
  const std::string text = xml.substr(0, start) + EscapeXmlText(first->TabName) + xml.substr(end);
  auto again = std::make_unique<TSearchState>();
  try {
    again->ReadXmlText(text, options);
    // Folder and file name were set on the first state after its reading, so they are carried over
    // by hand.
    again->SetFolder(first->Folder());
    again->SetFileName(first->FileName());
  } catch (const std::exception&) {
    return first;
  }
  if (again->TabName != first->TabName) return first;
  // The second reading took the server data from the text again, so the address is overwritten
  // once more.
  useOwnServer(*again);
  return again;
}

// The part up to the colon is a made-up prefix: "Invoices" may become "ServerSearch57:Invoices".
// StorePublishedSearch cuts a received tab name at its first colon to get the plain name back.
std::string NewTabName(const std::string& baseName) {
  return "ServerSearch" + std::to_string(SearchRandom(kSearchRandomBound)) + ":" + baseName;
}

}  // namespace

void SetAddServerDialogLink(TAddServerDialogLink* link) { DialogSlot() = link; }

std::string ServerStatusText(const std::string& status) {
  if (status == kServerComplete) return TreeText("NO_SEARCHES_AVAILABLE", "(no searches available)");
  if (status == kServerCannotConnect) return TreeText("CANNOT_CONNECT_TO_SERVER", "(unable to connect to server)");
  // Not loaded, first check and repeat check share this text.
  return TreeText("LOADING", "Loading...");
}

int32_t NextServerRequestId() {
  static int32_t id = 0;
  // The first id is 1, so none equals the -1 a new TServerFolders starts with.
  return ++id;
}

TServerFolders::TServerFolders(TTreeManager& manager, TServerSearch& client)
    : manager_(manager), client_(client), clock_(SteadyMs) {
  manager_.Tree().onExpanded = [this](TTreeNode* node) { OnExpanded(node); };
  manager_.Tree().onCollapsed = [this](TTreeNode* node) { OnCollapsed(node); };
  manager_.onRemoveServerFolder = [this](TTreeNode* folder) {
    // Removing the folder under check has to end the check, or underCheck_ would point to a
    // deleted node when the reply comes.
    if (folder == underCheck_) CancelServerRequests();
  };
  manager_.updateServerStatusLine = [this](TTreeNode* folder) { UpdateStatusLine(folder); };
}

TServerFolders::~TServerFolders() {
  // The callbacks capture this object, so they must go before it does; the manager therefore has
  // to outlive it.
  manager_.Tree().onExpanded = nullptr;
  manager_.Tree().onCollapsed = nullptr;
  manager_.onRemoveServerFolder = nullptr;
  manager_.updateServerStatusLine = nullptr;
}

void TServerFolders::StartTimers() {
  // Without a positive rate no check timer runs, and checks start only from expanding a folder,
  // from the add-server flow or after another check ends. A second call makes no second timer.
  if (manager_.serverCheckRate > 0 && !checkTimer_) {
    checkTimer_ = std::make_unique<QTimer>();
    QObject::connect(checkTimer_.get(), &QTimer::timeout, [this] { CheckServerFolders(); });
    checkTimer_->start(manager_.serverCheckInterval);
  }
  if (!pollTimer_) {
    pollTimer_ = std::make_unique<QTimer>();
    pollTimer_->setInterval(kPollMs);
    QObject::connect(pollTimer_.get(), &QTimer::timeout, [this] { Poll(); });
  }
  // Catches up with a request that was begun before the poll timer existed.
  UpdatePollTimer();
}

void TServerFolders::UpdatePollTimer() {
  if (!pollTimer_) return;
  const bool on = namesPoll_ || searchesPoll_;
  // Starting a QTimer that already runs would restart its interval, hence the test.
  if (on && !pollTimer_->isActive()) pollTimer_->start();
  if (!on && pollTimer_->isActive()) pollTimer_->stop();
}

// --- folders and status lines ---

TTreeNode* TServerFolders::AddServerFolder(TTreeManager& manager, const std::string& location, int entry) {
  if (&manager != &manager_ || !IsServerHostName(location)) return nullptr;
  TTreeNode* parent = nullptr;
  TTreeNode* selected = manager_.GetSingleSelection();
  // A selected folder takes the new one as its child; another selected node gets it as a sibling.
  // With no usable selection, or one inside a server folder, it goes to the top level.
  if (IsFolderNode(selected)) {
    parent = selected;
  } else if (selected && selected->Parent() && !IsServerFolderNode(selected->Parent())) {
    parent = selected->Parent();
  }
  // A sample folder anywhere above also sends the new folder to the top level.
  for (TTreeNode* up = parent; up; up = up->Parent())
    if (IsSampleFolderNode(up)) parent = nullptr;
  // The entry is needed by the later check: StartServerCheck and SetServerStatus look it up by the
  // folder's caption.
  if (!FindServerEntry(location)) AddServerEntry(location);
  if (parent) manager_.Tree().Expand(parent);
  TTreeNode* node = AddServerFolderNode(parent, location, entry);
  manager_.FitColumnWidth();
  manager_.Tree().MakeVisible(node);
  manager_.SetSingleSelection(node);
  CheckTrees("new server folder");
  return node;
}

void TServerFolders::ReconcileWithLocations(bool supported) {
  TSearchTree& tree = manager_.Tree();
  const std::vector<std::string> locations = supported ? GetServerLocations() : std::vector<std::string>{};
  std::vector<TTreeNode*> folders;
  // Collected first, because the loop below deletes nodes from the tree.
  for (TTreeNode* node : tree.Nodes())
    if (IsServerFolderNode(node)) folders.push_back(node);
  std::vector<TTreeNode*> matched(locations.size(), nullptr);
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    TTreeNode* folder = *it;
    size_t found = locations.size();
    for (size_t i = 0; i < locations.size() && found == locations.size(); ++i)
      if (!matched[i] && EqualsNoCase(folder->Caption(), locations[i])) found = i;
    if (found == locations.size()) {
      tree.Delete(folder);
      continue;
    }
    matched[found] = folder;
    // The number builds the keys read at the next check ("Loc2", "Port2" for 2), so it must follow
    // the location when the list was reordered.
    SetServerIniIndex(folder, static_cast<int32_t>(found));
    // Saved while a check ran (the program ended during it): none runs now.
    // A first check is made again; after a later one the last complete
    // check's searches stand until the next.
    const std::string status = GetServerStatus(folder);
    if (status == kServerFirstCheck) SetStatusValue(folder, kServerNotLoaded);
    if (status == kServerRepeatCheck) SetStatusValue(folder, kServerComplete);
    UpdateStatusLine(folder);
  }
  for (size_t i = 0; i < locations.size(); ++i) {
    if (!matched[i] && IsServerHostName(locations[i]))
      AddServerFolderNode(nullptr, locations[i], static_cast<int32_t>(i));
    // The folder kept for the location, else the one just added for it.
    TTreeNode* folder = matched[i] ? matched[i] : manager_.FindServerFolder(locations[i]);
    TServerFolderNodeData* entry = FindServerEntry(locations[i]);
    if (!folder || !entry) {
      WriteLogLine("Server location " + locations[i] + " has no server folder or server data; skipped");
      continue;
    }
    for (const auto& data : entry->searches) {
      bool held = false;
      for (const TTreeNode* child : folder->Children())
        if (IsSearchNode(child) && EqualsNoCase(GetNodeName(child), data->GetName())) held = true;
      // The node gets a plain pointer; the server entry goes on owning the data.
      if (!held) manager_.AddSearchNode(folder, data.get());
    }
    UpdateStatusLine(folder);
  }
}

TTreeNode* TServerFolders::AddServerFolderNode(TTreeNode* parent, const std::string& location, int entry) {
  TTreeNode* node = manager_.Tree().AddChild(parent);
  node->imageIndex = kServerFolderImage;
  SetNodeType(node, kServerFolderNodeType);
  node->SetText(0, location);
  SetServerIniIndex(node, entry);
  // The status comes before UpdateStatusLine, which takes the line's text from it.
  SetStatusValue(node, kServerNotLoaded);
  UpdateStatusLine(node);
  return node;
}

TSearchNodeData* TServerFolders::AddRemoteSearchNode(const std::string& name, const std::string& folder,
                                                     TTreeNode* serverFolder) {
  std::unique_ptr<TSearchNodeData> data =
      CreateSearchNodeData(platform::JoinPath(folder, name + kSearchFileExtension), false);
  TServerFolderNodeData* entry = FindServerEntry(data->GetLocation());
  ONDO_ASSERT(entry != nullptr, "TreeManager");
  // The pointer is taken before the move; afterwards the server entry owns the object and the node
  // only refers to it.
  TSearchNodeData* added = data.get();
  entry->AddSearch(std::move(data));
  manager_.AddSearchNode(serverFolder, added);
  return added;
}

void TServerFolders::UpdateStatusLine(TTreeNode* folder) {
  ONDO_ASSERT(IsServerFolderNode(folder), "TreeManager");
  // The status line stands first and alone. It goes once another child has joined it and comes
  // back when the folder is empty; with exactly one child nothing changes, and a new status text
  // is written by SetServerStatus instead.
  if (folder->ChildCount() > 1 && IsServerStatusNode(folder->FirstChild())) {
    manager_.DeleteNode(folder->FirstChild());
  } else if (folder->ChildCount() == 0) {
    TTreeNode* line = manager_.Tree().AddChild(folder);
    SetNodeType(line, kServerStatusNodeType);
    line->SetText(0, ServerStatusText(GetServerStatus(folder)));
  }
}

bool TServerFolders::SetServerStatus(TTreeNode* folder, const std::string& status) {
  ONDO_ASSERT(IsServerFolderNode(folder), "TreeManager");
  SetStatusValue(folder, status);
  if (status == kServerComplete || status == kServerCannotConnect) {
    // Failed checks count too, so an unreachable server is also left in peace for the check rate.
    if (TServerFolderNodeData* entry = FindServerEntry(folder->Caption())) entry->lastCheckEnd = clock_();
  }
  if (IsServerStatusNode(folder->FirstChild())) {
    folder->FirstChild()->SetText(0, ServerStatusText(status));
    if (folder->Expanded()) manager_.Tree().Repaint();
  }
  // The dialog is told last, since it may remove the folder. After a true result the caller must
  // not touch the node again. A repeat check is not reported.
  TAddServerDialogLink* dialog = OpenDialog();
  if (!dialog) return false;
  if (status == kServerFirstCheck) return dialog->SetState(TAddServerState::Connecting);
  if (status == kServerComplete) return dialog->SetState(TAddServerState::Done);
  if (status == kServerCannotConnect) return dialog->SetState(TAddServerState::Error);
  return false;
}

void TServerFolders::RefreshFolder(TTreeNode* folder, bool wasExpanded) {
  UpdateStatusLine(folder);
  if (wasExpanded) {
    // Expanding calls OnExpanded, which would set the status back to not loaded and start another
    // check. The raised count makes it return at once.
    ++manager_.noServerCheckCount;
    manager_.Tree().Expand(folder);
    --manager_.noServerCheckCount;
  }
  manager_.FitColumnWidth();
}

// --- starting checks ---

void TServerFolders::CheckServerFolders() {
  if (underCheck_) return;
  for (TTreeNode* node : std::vector<TTreeNode*>(manager_.Tree().Nodes())) {
    // Tree order decides: the first folder that can start wins, and the others wait for EndCheck
    // or the next timer tick.
    if (IsServerFolderNode(node) && node->Expanded() && StartServerCheck(node)) return;
  }
}

bool TServerFolders::StartServerCheck(TTreeNode* folder) {
  if (underCheck_ || !IsServerFolderNode(folder)) return false;
  const std::string status = GetServerStatus(folder);
  if (status == kServerNotLoaded) {
    // A folder not loaded yet is checked at once, whatever its last check's age.
    if (SetServerStatus(folder, kServerFirstCheck)) return false;
  } else {
    TServerFolderNodeData* entry = FindServerEntry(folder->Caption());
    // A folder still marked as being checked is refused; only a finished or failed one may be
    // repeated.
    if (!entry || (status != kServerComplete && status != kServerCannotConnect)) return false;
    // Unsigned subtraction stays right across the clock's wrap: an end at 4294967000 and a clock
    // of 704 give an age of 1000. The age must exceed the rate, and a negative rate counts as 0.
    if (clock_() - entry->lastCheckEnd <= static_cast<uint32_t>(std::max(manager_.serverCheckRate, 0))) return false;
    SetServerStatus(folder, kServerRepeatCheck);
  }
  underCheck_ = folder;
  const std::string n = std::to_string(GetServerIniIndex(folder));
  // Read once here and kept for the whole check; the address also goes into the stored searches,
  // so they point to the server that was asked.
  target_ = TServerTarget{};
  if (TAdminIni* ini = StateIni()) {
    target_.host = ini->ReadString("Servers", "Loc" + n, kLocalServerHost);
    target_.port = ini->ReadInteger("Servers", "Port" + n, 80);
    target_.root = ini->ReadString("Servers", "Root" + n, "/Ondo");
    target_.command = ini->ReadString("Servers", "Command" + n, kDefaultServerCommand);
    target_.ssl = ini->ReadBool("Servers", "SSL" + n, false);
  }
  published_.clear();
  fetch_.clear();
  fetched_.clear();
  requestId_ = NextServerRequestId();
  // Nothing is requested yet: the next poll tick makes the first call to the client.
  namesPoll_ = true;
  UpdatePollTimer();
  return true;
}

void TServerFolders::OnExpanded(TTreeNode* node) {
  if (!IsServerFolderNode(node) || manager_.noServerCheckCount > 0) return;
  // Expanding by hand asks for a fresh check without waiting for the check rate. A first check
  // keeps its status.
  if (GetServerStatus(node) != kServerFirstCheck) SetStatusValue(node, kServerNotLoaded);
  CheckServerFolders();
  manager_.FitColumnWidth();
}

void TServerFolders::OnCollapsed(TTreeNode* node) {
  if (!IsServerFolderNode(node) || manager_.noServerCheckCount > 0) return;
  const std::string status = GetServerStatus(node);
  // A folder that failed or came back empty forgets that result; one that holds searches stays
  // complete.
  if (status == kServerCannotConnect || (status == kServerComplete && IsServerStatusNode(node->FirstChild())))
    SetStatusValue(node, kServerNotLoaded);
  manager_.FitColumnWidth();
}

// --- the check ---

void TServerFolders::Poll() {
  if (namesPoll_) {
    PollPublishedNames();
  } else if (searchesPoll_) {
    PollPublishedSearches();
  }
  // The handlers may have ended one request and begun another, so the timer is settled after them.
  UpdatePollTimer();
}

void TServerFolders::PollPublishedNames() {
  const int32_t count = client_.RequestPublishedNames(target_, "", true, requestId_);
  // Negative means no answer yet: the next tick asks again with the same id.
  if (count < 0) return;
  // Cleared before reconciling, which may end this check and start the next one; that one sets the
  // flag again and must not lose it.
  namesPoll_ = false;
  published_.clear();
  for (int32_t i = 0; i < count; ++i)
    published_.push_back({client_.GetPublishedName(i), client_.GetPublishedUid(i), client_.GetPublishedVersion(i)});
  ReconcilePublishedNames(client_.LastSuccess());
}

// Matches nodes to published entries by uid, so a renamed search is recognised. If the server has
// A (version 3), B and C, and the folder holds A (version 2), an equal B and a D, then D is
// deleted and fetch_ becomes 0 and 2: A again, and the new C.
void TServerFolders::ReconcilePublishedNames(bool succeeded) {
  TTreeNode* folder = underCheck_;
  if (!folder) return;
  const bool wasExpanded = folder->Expanded();
  fetch_.clear();
  if (succeeded) {
    manager_.Tree().BeginUpdate();
    std::vector<bool> held(published_.size(), false);
    // A copy of the list, since DeleteNode changes the folder's children during the loop.
    for (TTreeNode* child : std::vector<TTreeNode*>(folder->Children())) {
      // The status line and searches whose saved state was not read are passed over: neither
      // deleted nor counted as held.
      if (!HasServerLocation(child) || !child->data || !child->data->StateRead()) continue;
      const uint32_t uid = child->data->GetSearchUID();
      std::size_t i = 0;
      while (i < published_.size() && published_[i].uid != uid) ++i;
      if (i < published_.size()) {
        held[i] = true;
        const std::string name = GetNodeName(child);
        // A published name that is not a valid search name is not taken over; the node keeps its
        // old one.
        if (published_[i].name != name && IsValidSearchName(published_[i].name))
          manager_.RenameSearch(child, name, published_[i].name);
        // Any difference counts, so a server that went back to a lower version is followed too.
        if (published_[i].version != child->data->GetSearchVersion()) fetch_.push_back(static_cast<int32_t>(i));
        continue;
      }
      const TCurSearchSelectionInfo& current = CurSearchSelectionInfo();
      // The deleted search is the one on screen: the main window is told and another search
      // selected before the node goes.
      if (current.GetName() == GetNodeName(child) && EqualsNoCase(current.GetLocation(), GetNodeServerLoc(child))) {
        PostToDesktopMainWindow(WM_INVALID_SEARCH_WARNING, 0, 0);
        manager_.SelectFirstSearch();
      }
      manager_.DeleteNode(child);
    }
    if (HasServerLocation(folder->FirstChild())) SortIntoPublishedOrder(folder);
    for (std::size_t i = 0; i < published_.size(); ++i) {
      if (!held[i] && std::find(fetch_.begin(), fetch_.end(), static_cast<int32_t>(i)) == fetch_.end())
        fetch_.push_back(static_cast<int32_t>(i));
    }
    // With downloads pending the folder keeps its checking status until StorePublishedSearches
    // sets the final one.
    if (fetch_.empty()) SetServerStatus(folder, kServerComplete);
    RefreshFolder(folder, wasExpanded);
    manager_.Tree().EndUpdate();
  } else if (!SetServerStatus(folder, kServerCannotConnect)) {
    // Reached only when the dialog did not remove the folder.
    RefreshFolder(folder, wasExpanded);
  }
  // After a failure the list is empty as well, so the check ends here.
  if (fetch_.empty()) {
    EndCheck();
  } else {
    FetchPublishedSearches(fetch_);
  }
}

void TServerFolders::SortIntoPublishedOrder(TTreeNode* folder) {
  if (!folder->FirstChild()) return;
  // Whichever of the two names stands first in the published list wins. Names are compared, so
  // renaming has to come before sorting.
  manager_.SortSiblings(folder->FirstChild(), true, [this](const TTreeNode* a, const TTreeNode* b) {
    const std::string first = GetNodeName(a);
    const std::string second = GetNodeName(b);
    for (const TPublishedName& name : published_) {
      if (name.name == first) return -1;
      if (name.name == second) return 1;
    }
    return -1;
  });
}

void TServerFolders::FetchPublishedSearches(std::vector<int32_t> indices) {
  fetch_ = std::move(indices);
  fetched_.clear();
  // The second stage is a request of its own and gets its own id; underCheck_ stays set
  // throughout.
  requestId_ = NextServerRequestId();
  searchesPoll_ = true;
  UpdatePollTimer();
  if (TAddServerDialogLink* dialog = OpenDialog()) dialog->SetState(TAddServerState::Downloading);
}

void TServerFolders::PollPublishedSearches() {
  const int32_t count = client_.RequestPublishedSearches(fetch_, requestId_);
  if (count < 0) return;
  // As with the names, cleared first because storing ends the check and may start the next.
  searchesPoll_ = false;
  fetched_.clear();
  for (int32_t i = 0; i < count; ++i) fetched_.push_back(client_.GetPublishedSearchXml(i));
  StorePublishedSearches(client_.LastSuccess());
}

// Reads the text, checks name and target path, and only then touches tabs, files and nodes. An
// exception is logged and costs this one search, not the rest of the batch. A replaced search
// gives false, because its node already exists.
bool TServerFolders::StorePublishedSearch(TTreeNode* folder, const std::string& xml) {
  const std::string folderPath = ServerSearchesFolder(StartValues().savedSearchesFolder, folder->Caption());
  if (folderPath.empty()) return false;
  auto work = std::make_unique<TSearchState>();
  std::string name;
  TSearchReadOptions options;
  // The reading makes no tab; CreateServerSearchTab does so once name and path have passed.
  options.createServerTab = false;
  options.peerText = true;
  try {
    work->ReadXmlText(xml, options);
    const std::size_t colon = work->TabName.find(':');
    // Only the first colon separates: "ServerSearch57:a:b" gives "a:b", and a name without a colon
    // is taken whole.
    name = colon == std::string::npos ? work->TabName : work->TabName.substr(colon + 1);
    work->SetBaseName(name);
  } catch (const std::exception& error) {
    Log("Server folders: a search from " + folder->Caption() + " was skipped: " + error.what());
    return false;
  }
  work->SetFolder(folderPath);
  if (!InsideFolder(folderPath, work->GetFilePath())) {
    Log("Server folders: a search from " + folder->Caption() + " was skipped: its name leaves the folder");
    return false;
  }
  // Replaces the server data found in the text by the address that was asked, so the text cannot
  // send later searches to another server.
  const auto useOwnServer = [this](TSearchState& state) {
    TXMLServerSearch& server = state.ServerPart();
    server.IsServerSearch = true;
    server.Location = target_.host;
    server.Port = std::to_string(target_.port);
    server.Root = target_.root;
    server.Command = target_.command;
    server.SSL = target_.ssl;
  };
  useOwnServer(*work);
  work->TabName = NewTabName(name);

  TSearchNodeData* known = FindSearchNodeData(TSearchLocator{name, false, target_.host});
  try {
    if (known) {
      TCurSearchSelectionInfo& current = CurSearchSelectionInfo();
      const bool wasCurrent = current.GetName() == name && EqualsNoCase(current.GetLocation(), target_.host);
      std::unique_ptr<TCurSearchSelectionInfo> kept;
      // The selection is copied and cleared before the search's states are replaced under it, and
      // put back afterwards.
      if (wasCurrent) {
        TreeHost().ClearSearchSelection();
        kept = current.Copy();
        current.Clear();
      }
      // Local changes belong to the replaced version, so the working state and its file both go.
      known->workingState.reset();
      const std::string workingCopy = known->GetWorkingCopyPath();
      std::error_code error;
      if (fs::exists(workingCopy, error)) {
        // A read-only file cannot be removed on some platforms, so write permission is added
        // first.
        fs::permissions(workingCopy, fs::perms::owner_write, fs::perm_options::add, error);
        fs::remove(workingCopy, error);
      }
      // Read now, since SetSavedState replaces the state that holds the name.
      const std::string oldTab = known->SavedState() ? known->SavedState()->TabName : std::string();
      CreateServerSearchTab(*work);
      // Needs the tab made on the line before, to which the columns bind.
      work = ReadAgainUnderItsTab(std::move(work), xml, options, useOwnServer);
      // Saved before the new state is handed over: if writing throws, the node data keeps its
      // former saved state.
      work->SaveToFile();
      known->SetSavedState(work->Clone(false));
      if (oldTab != work->TabName) RemoveTabNamed(oldTab);
      if (wasCurrent && kept) {
        current = *kept;
        // The selection goes back to the tree it came from, saved searches or favorites; the
        // latter's manager may be null.
        TTreeManager* tree = kept->place == kSelectionSavedTree ? &manager_ : FavoritesManager();
        if (tree) tree->SelectSearch(kept->locator, false, false, std::string());
      }
      return false;
    }
    CreateServerSearchTab(*work);
    work = ReadAgainUnderItsTab(std::move(work), xml, options, useOwnServer);
    std::error_code error;
    fs::create_directories(folderPath, error);
    work->SaveToFile();
    // The node data is created from the file's path, so the file is written first.
    AddRemoteSearchNode(name, folderPath, folder);
    return true;
  } catch (const std::exception& error) {
    Log("Server folders: a search from " + folder->Caption() + " could not be stored: " + error.what());
    return false;
  }
}

void TServerFolders::StorePublishedSearches(bool succeeded) {
  TTreeNode* folder = underCheck_;
  if (!folder) return;
  const bool wasExpanded = folder->Expanded();
  bool firstCheck = false;
  bool added = false;
  manager_.Tree().BeginUpdate();
  if (succeeded) {
    // The call stands left of the "or" on purpose: the other way round, the first added search
    // would stop the remaining ones from being stored.
    for (const std::string& xml : fetched_) added = StorePublishedSearch(folder, xml) || added;
    UpdateStatusLine(folder);
    // Has to be read before the next line overwrites the status.
    firstCheck = GetServerStatus(folder) == kServerFirstCheck;
    SetServerStatus(folder, kServerComplete);
    if (added) SortIntoPublishedOrder(folder);
    RefreshFolder(folder, wasExpanded);
  } else if (!SetServerStatus(folder, kServerCannotConnect)) {
    RefreshFolder(folder, wasExpanded);
  } else {
    // The dialog removed the folder; null keeps the code below from using the node.
    folder = nullptr;
  }
  EndCheck();
  manager_.Tree().EndUpdate();
  CheckTrees("sort");
  // Only a first check that brought searches moves the selection; a repeat check leaves the user's
  // place alone.
  if (folder && firstCheck && added && folder->FirstChild()) {
    manager_.SetSingleSelection(folder->FirstChild());
    manager_.ApplySelectionChange();
  }
}

void TServerFolders::EndCheck() {
  // Released first, since CheckServerFolders returns at once while a check is under way.
  underCheck_ = nullptr;
  CheckServerFolders();
}

void TServerFolders::CancelNamesRequest() {
  client_.CancelPublishedNames();
  namesPoll_ = false;
  underCheck_ = nullptr;
  UpdatePollTimer();
}

void TServerFolders::CancelSearchesRequest() {
  client_.CancelPublishedSearches();
  searchesPoll_ = false;
  underCheck_ = nullptr;
  UpdatePollTimer();
}

// A check waits for one of two replies, so both are cancelled. EndCheck is not called, so no other
// check starts from here.
void TServerFolders::CancelServerRequests() {
  CancelNamesRequest();
  CancelSearchesRequest();
}

// --- the program's ---

namespace {

std::unique_ptr<TServerFolders>& Folders() {
  static std::unique_ptr<TServerFolders> folders;
  return folders;
}

}  // namespace

void SetUpServerFolders() {
  TTreeManager* manager = SavedSearchesManager();
  if (!manager) return;
  Folders() = std::make_unique<TServerFolders>(*manager, ServerSearch());
  // The service is set before the timers start.
  SetServerFolderService(Folders().get());
  Folders()->StartTimers();
}

TServerFolders* ProgramServerFolders() { return Folders().get(); }

void FreeServerFolders() {
  if (!Folders()) return;
  // The service pointer is withdrawn and the requests are cancelled while the object still exists.
  // Its destructor then unhooks the tree manager, which must still be alive.
  SetServerFolderService(nullptr);
  Folders()->CancelServerRequests();
  Folders().reset();
}

}  // namespace ondo
