#pragma once
// The logic of the two dialogs that add to the saved-searches tree, without
// widgets: saving the search on screen under a new name and folder, and
// adding another search server (its address, its [Servers] entry, its server
// folder and the states of its first check). User-interface thread.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

class TTreeManager;
class TTreeNode;

// --- Save as ---

// One row of the folder list: "All Searches" (no node, level 0) and below it
// the saved-searches tree's folders but "Sample Searches" and what it holds,
// in order, at their level + 1.
struct TSaveAsFolder {
  std::string caption;
  int level = 0;
  TTreeNode* node = nullptr;
};
std::vector<TSaveAsFolder> SaveAsFolders(const TTreeManager& savedSearches);

// The message that refuses the trimmed name (the character message, or
// IDS_1142 for a name a local search has); empty when it is accepted.
std::string SaveAsNameRefusal(const TTreeManager& savedSearches, const std::string& name);

// Deletes name.Ondo / name.OndoB left without a node, selects the folder
// (null: the top level) and saves the search on screen there as a new
// search with the icon (not negative). False, the tree unchanged, when the
// search could not be written.
bool SaveSearchAs(TTreeManager& savedSearches, const std::string& name, TTreeNode* folder, int32_t iconIndex);

// --- Add server ---

struct TServerAddress {
  std::string host, root, url;  // url: scheme "://" host ":" port root
  int port = 0;
  bool ssl = false;
  bool valid = false;
};
// The edit's text normalised with the loopback host, port 80 and the root
// "/Ondo" as defaults. Only a host name or an IP address is valid (letters,
// digits, "-", "." and an IPv6 address's ":"; never "." or ".."): the host
// names a folder of the saved-searches folder.
TServerAddress ParseServerAddress(const std::string& text);
bool IsServerHostName(const std::string& host);

enum class TAddServerState { Idle = 0, Connecting = 1, Downloading = 2, Done = 3, Error = 4 };
// The status label's text of a state (empty for idle).
std::string AddServerStatusText(TAddServerState state);

// A configured location equal to the host ignoring case.
bool ServerAlreadyConfigured(const std::string& host);
// Writes the first free [Servers] entry (Name, Loc, Port, Root, SSL) and
// flushes the settings; its number, -1 without a settings store.
int WriteServerEntry(const TServerAddress& address);

// What the add-server flow asks of the server-search client; the default
// adds no folder (the add then fails).
class TServerFolderService {
 public:
  virtual ~TServerFolderService() = default;
  virtual TTreeNode* AddServerFolder(TTreeManager& /*manager*/, const std::string& /*host*/, int /*entry*/) {
    return nullptr;
  }
  virtual void StartServerCheck(TTreeManager& /*manager*/, TTreeNode* /*folder*/) {}
  virtual void CancelServerRequests() {}
};
// Null sets the default. Not owned.
void SetServerFolderService(TServerFolderService* service);
TServerFolderService& ServerFolderService();

// The add-server dialog's state machine.
class TAddServerFlow {
 public:
  explicit TAddServerFlow(TTreeManager& savedSearches) : manager_(savedSearches) {}

  // The edit changed: back to idle, the address parsed.
  void SetText(const std::string& text);
  const TServerAddress& Address() const { return address_; }
  // Empty for an empty text, else the normalised URL or "" when not valid.
  bool TextEmpty() const { return empty_; }

  // Adds the server: false with the message shown when it already exists
  // (or is not valid, or no folder could be added); then the state is
  // connecting (or what the check has set meanwhile).
  bool Add();
  // True for the error state (after CancelAdd).
  bool SetState(TAddServerState state);
  TAddServerState State() const { return state_; }
  // Removes a half-added server (its folder, entry and files) and goes idle;
  // nothing in idle or done.
  void CancelAdd();
  TTreeNode* AddedFolder() const { return folder_; }
  int Entry() const { return entry_; }
  // Enabled edit and button: not connecting or downloading.
  bool InputEnabled() const { return inputEnabled_; }

 private:
  TTreeManager& manager_;
  TServerAddress address_;
  bool empty_ = true;
  int entry_ = -1;
  TAddServerState state_ = TAddServerState::Idle;
  TTreeNode* folder_ = nullptr;
  bool inputEnabled_ = true;
};

}  // namespace ondo
