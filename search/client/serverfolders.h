#pragma once
// Server folders of the saved-searches tree: one folder per configured
// search server ([Servers] entry n of "state.ini"), holding the searches that
// server publishes, downloaded as saved-search files into "saved
// searches/<location>", or a status line while it has none. A check asks the
// server for its published names (through the server-search client), renames,
// re-fetches or deletes the folder's searches to match, and downloads the new
// and changed ones, 20 per request. Only one server is under check at a time;
// each request is polled every 100 ms; the check timer (10 s) starts the next
// check of an expanded folder whose last check is older than the check rate.
//
// Downloaded searches are text from another machine: a search is stored only
// under a valid search name, inside its server's folder, and only when its
// XML reads; each one that fails is logged and skipped. A replaced version's
// old tab is removed, so one tab stands for one downloaded search.
//
// User-interface thread. The clock is injectable (tests); the timers run
// only after StartTimers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/client/serversearch.h"
#include "search/tree/treedialogs.h"

class QTimer;

namespace ondo {

class TSearchNodeData;
class TTreeManager;
class TTreeNode;

// The private message that tells the main window that a search on screen
// was removed by its server.
inline constexpr uint32_t WM_INVALID_SEARCH_WARNING = 0x606;

// Server folder states (ServerStatus).
inline constexpr const char* kServerNotLoaded = "nl";
inline constexpr const char* kServerFirstCheck = "l";
inline constexpr const char* kServerRepeatCheck = "r";
inline constexpr const char* kServerComplete = "c";
inline constexpr const char* kServerCannotConnect = "e";

// The add-server dialog while it is open (it follows the first check).
class TAddServerDialogLink {
 public:
  virtual ~TAddServerDialogLink() = default;
  virtual bool IsOpen() = 0;
  // True when the error state was taken (the dialog removed its folder).
  virtual bool SetState(TAddServerState state) = 0;
};
// Null: no dialog. Not owned.
void SetAddServerDialogLink(TAddServerDialogLink* link);

// The status text of a server folder's state.
std::string ServerStatusText(const std::string& status);

class TServerFolders : public TServerFolderService {
 public:
  // Hooks the manager's tree (expanding and collapsing server folders), its
  // status-line update on mouse-up and its server-folder removal; unhooked
  // when destroyed. Neither is owned.
  TServerFolders(TTreeManager& manager, TServerSearch& client);
  ~TServerFolders() override;
  TServerFolders(const TServerFolders&) = delete;
  TServerFolders& operator=(const TServerFolders&) = delete;

  void SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
  // The check timer (the manager's server-check interval) when server
  // searches are supported, and the 100 ms poll while a request runs.
  void StartTimers();
  // Start-up: every server folder of the tree, last first, whose caption
  // equals a configured location ignoring case is kept (entry number
  // renewed, status line renewed; an expanded folder stays expanded, so
  // that the check timer goes on checking it; a status saved during a check
  // is taken back: "l" to "nl", "r" to "c"); the others lose their nodes
  // (their files and entries stay). Then each configured location gets a
  // folder when none matched and every saved search of its server entry
  // that the folder does not hold by name. Without `supported` every
  // server-folder node goes. A location without a folder or server data is
  // logged and skipped; the others load.
  void ReconcileWithLocations(bool supported);

  // TServerFolderService.
  TTreeNode* AddServerFolder(TTreeManager& manager, const std::string& location, int entry) override;
  void StartServerCheck(TTreeManager& /*manager*/, TTreeNode* folder) override { StartServerCheck(folder); }
  void CancelServerRequests() override;

  TTreeNode* AddServerFolderNode(TTreeNode* parent, const std::string& location, int entry);
  TSearchNodeData* AddRemoteSearchNode(const std::string& name, const std::string& folder, TTreeNode* serverFolder);
  void UpdateStatusLine(TTreeNode* serverFolder);
  // True when the add-server dialog took its error state and removed the
  // folder (which is then gone).
  bool SetServerStatus(TTreeNode* serverFolder, const std::string& status);

  // Starts the check of the first expanded server folder that may be
  // checked, unless one is under way.
  void CheckServerFolders();
  bool StartServerCheck(TTreeNode* folder);
  // One tick of the 100 ms poll: the names or the searches request.
  void Poll();
  void PollPublishedNames();
  void PollPublishedSearches();
  void CancelNamesRequest();
  void CancelSearchesRequest();

  void OnExpanded(TTreeNode* node);
  void OnCollapsed(TTreeNode* node);

  TTreeNode* FolderUnderCheck() const { return underCheck_; }
  bool NamesPollEnabled() const { return namesPoll_; }
  bool SearchesPollEnabled() const { return searchesPoll_; }

 private:
  void ReconcilePublishedNames(bool succeeded);
  void FetchPublishedSearches(std::vector<int32_t> indices);
  void StorePublishedSearches(bool succeeded);
  // One downloaded search; true when it added a node.
  bool StorePublishedSearch(TTreeNode* folder, const std::string& xml);
  void SortIntoPublishedOrder(TTreeNode* folder);
  void RefreshFolder(TTreeNode* folder, bool wasExpanded);
  void EndCheck();
  void UpdatePollTimer();

  TTreeManager& manager_;
  TServerSearch& client_;
  std::function<uint32_t()> clock_;
  TTreeNode* underCheck_ = nullptr;
  TServerTarget target_;
  int32_t requestId_ = -1;
  std::vector<TPublishedName> published_;
  std::vector<int32_t> fetch_;
  std::vector<std::string> fetched_;
  bool namesPoll_ = false;
  bool searchesPoll_ = false;
  std::unique_ptr<QTimer> checkTimer_;
  std::unique_ptr<QTimer> pollTimer_;
};

// The request id counter of the whole program, raised before every new names
// or searches request.
int32_t NextServerRequestId();

// Makes the server folders of the saved-searches tree, sets them as the
// add-server flow's service and starts their timers. Start-up, after the
// trees; FreeServerFolders at shutdown.
void SetUpServerFolders();
void FreeServerFolders();
// The program's (null before SetUpServerFolders and after FreeServerFolders).
TServerFolders* ProgramServerFolders();

}  // namespace ondo
