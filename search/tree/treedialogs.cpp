// The save-as and add-server dialogs' logic.
#include "search/tree/treedialogs.h"

#include <QString>
#include <filesystem>

#include "core/logs/assertion.h"
#include "core/messages.h"
#include "core/settings/adminini.h"
#include "core/shell.h"
#include "core/startmodes.h"
#include "core/text/asciitext.h"
#include "core/text/urls.h"
#include "platform/folders.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodevalues.h"
#include "search/client/serverlist.h"
#include "search/tree/treeinteraction.h"
#include "search/tree/treemanager.h"
#include "search/tree/treemanagertexts.h"

namespace ondo {

namespace {

constexpr int kMaxServerEntries = 1000;

// Walks depth first, so a folder comes directly before its subfolders: top folder A holding B
// gives A at level 1 and B at level 2. The early return also cuts off all that lies below the
// sample folder.
void AddFolderRows(TTreeNode* node, int level, std::vector<TSaveAsFolder>& rows) {
  if (!IsFolderNode(node) || IsSampleFolderNode(node)) return;
  rows.push_back({node->Caption(), level, node});
  for (TTreeNode* child : node->Children()) AddFolderRows(child, level + 1, rows);
}

std::string TrimmedName(const std::string& name) { return QString::fromStdString(name).trimmed().toStdString(); }

TServerFolderService*& ServiceSlot() {
  static TServerFolderService* service = nullptr;
  return service;
}

bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Deleting the Name key frees the number again, because WriteServerEntry takes the first entry
// whose Name is empty. An entry of -1 (nothing written) does nothing.
void EraseServerEntry(int entry) {
  TAdminIni* ini = StateIni();
  if (!ini || entry < 0) return;
  const std::string n = std::to_string(entry);
  for (const char* key : {"Name", "Loc", "Port", "Root", "SSL"}) ini->DeleteKey("Servers", key + n);
  ini->UpdateFile();
}

}  // namespace

std::vector<TSaveAsFolder> SaveAsFolders(const TTreeManager& savedSearches) {
  std::vector<TSaveAsFolder> rows{{"All Searches", 0, nullptr}};
  for (TTreeNode* node : savedSearches.Tree().TopNodes()) AddFolderRows(node, 1, rows);
  return rows;
}

// Judges the name as SaveSearchAs will use it: "  Mail " is tested as "Mail". The characters are
// checked before the tree is searched.
std::string SaveAsNameRefusal(const TTreeManager& savedSearches, const std::string& name) {
  const std::string trimmed = TrimmedName(name);
  if (!IsValidSearchName(trimmed)) return SearchNameCharacterMessage();
  if (savedSearches.FindNode(TSearchLocator{trimmed, true, {}}, true)) {
    return TreeText("IDS_1142", "A saved search by that name already exists in the tree. Please use another name.");
  }
  return {};
}

bool SaveSearchAs(TTreeManager& savedSearches, const std::string& name, TTreeNode* folder, int32_t iconIndex) {
  const std::string trimmed = TrimmedName(name);
  const std::string base = platform::JoinPath(StartValues().savedSearchesFolder, trimmed);
  for (const char* extension : {".Ondo", ".OndoB"}) {
    std::error_code error;
    if (std::filesystem::exists(base + extension, error)) ShellDeleteFile(base + extension, true);
  }
  ONDO_ASSERT(iconIndex >= 0, "savesearchform");
  // While the count is raised, ApplySelectionChange does not hand the carry-over flag to the node
  // it selects. The selection below and NewSearch can both change the selection, so both stand
  // inside, and the count must come down again whether or not the save succeeds.
  ++savedSearches.saveAsCount;
  savedSearches.SetSingleSelection(folder);
  const bool saved = savedSearches.NewSearch(trimmed, true, iconIndex, false) != nullptr;
  --savedSearches.saveAsCount;
  return saved;
}

// A colon decides which rule applies. "::1" passes as hex digits and colons, with dots also
// allowed for an embedded IPv4 part; without a colon, letters, digits, "-" and "." pass, but
// "a..b" fails on the double dot.
bool IsServerHostName(const std::string& host) {
  if (host.empty() || host == "." || host == "..") return false;
  if (host.find(':') != std::string::npos) {
    // An IPv6 address (given without its brackets).
    for (char c : host) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (char c : host) {
    if (!HostCharacter(c)) return false;
  }
  return host.find("..") == std::string::npos;
}

// When valid is false, url stays empty, but host, port and root may still hold what NormalizeUrl
// put there, so test valid before using them.
TServerAddress ParseServerAddress(const std::string& text) {
  TServerAddress address;
  std::string url = text;
  address.valid = NormalizeUrl(url, "localhost", 80, "/Ondo", address.host, address.port, address.root, address.ssl);
  if (address.valid && !IsServerHostName(address.host)) address.valid = false;
  if (address.valid) address.url = url;
  return address;
}

std::string AddServerStatusText(TAddServerState state) {
  switch (state) {
    case TAddServerState::Connecting:
      return TreeText("STATUS_CONNECTING", "Connecting to server...");
    case TAddServerState::Downloading:
      return TreeText("STATUS_DOWNLOADING", "Downloading searches...");
    case TAddServerState::Done:
      return TreeText("STATUS_DONE", "Server successfully added.");
    case TAddServerState::Error:
      return TreeText("STATUS_ERROR", "Unable to connect to server...please try again...");
    case TAddServerState::Idle:
      break;
  }
  return {};
}

// Compares the host alone: the same host with another port or root counts as already configured.
bool ServerAlreadyConfigured(const std::string& host) {
  for (const std::string& location : GetServerLocations()) {
    if (EqualsNoCase(location, host)) return true;
  }
  return false;
}

int WriteServerEntry(const TServerAddress& address) {
  TAdminIni* ini = StateIni();
  if (!ini) return -1;
  int entry = 0;
  // An entry is free when its Name is empty, so gaps are filled first: with Name0 and Name2 set,
  // the new server becomes entry 1.
  while (entry < kMaxServerEntries && !ini->ReadString("Servers", "Name" + std::to_string(entry), "").empty()) {
    ++entry;
  }
  const std::string n = std::to_string(entry);
  ini->WriteString("Servers", "Name" + n, address.host);
  ini->WriteString("Servers", "Loc" + n, address.host);
  ini->WriteInteger("Servers", "Port" + n, address.port);
  ini->WriteString("Servers", "Root" + n, address.root);
  ini->WriteBool("Servers", "SSL" + n, address.ssl);
  ini->UpdateFile();
  return entry;
}

void SetServerFolderService(TServerFolderService* service) { ServiceSlot() = service; }

TServerFolderService& ServerFolderService() {
  static TServerFolderService none;
  return ServiceSlot() ? *ServiceSlot() : none;
}

void TAddServerFlow::SetText(const std::string& text) {
  // Text that arrives while input is disabled is dropped, so the address of a running add cannot
  // change under it.
  if (!inputEnabled_) return;
  if (state_ != TAddServerState::Idle) state_ = TAddServerState::Idle;
  empty_ = text.empty();
  address_ = ParseServerAddress(text);
}

bool TAddServerFlow::Add() {
  if (!address_.valid) return false;
  if (ServerAlreadyConfigured(address_.host)) {
    ShowMessageBox(0, TreeText("SERVER_EXISTS", "The server you are trying to add already exists."),
                   TreeText("ADD_SERVER", "Add Server"), platform::MB_OK, platform::IDOK);
    return false;
  }
  // The entry is written before the folder is made because AddServerFolder needs its number.
  entry_ = WriteServerEntry(address_);
  if (entry_ < 0) return false;
  TServerFolderService& service = ServerFolderService();
  folder_ = service.AddServerFolder(manager_, address_.host, entry_);
  if (!folder_) {
    // Undone by hand because CancelAdd returns at once in the idle state, which is the usual state
    // here. Resetting entry_ also keeps CancelAdd from erasing a second time when the state is
    // still Error from an earlier try.
    EraseServerEntry(entry_);
    entry_ = -1;
    SetState(TAddServerState::Error);
    return false;
  }
  manager_.SaveToFile();
  service.CancelServerRequests();
  inputEnabled_ = false;
  // Set before the check starts: the check may call SetState before it returns, and a later
  // assignment would overwrite its result.
  state_ = TAddServerState::Connecting;
  service.StartServerCheck(manager_, folder_);
  return true;
}

bool TAddServerFlow::SetState(TAddServerState state) {
  if (state == TAddServerState::Error) {
    // CancelAdd ends in idle, so the error state has to be set after it.
    CancelAdd();
    state_ = TAddServerState::Error;
    inputEnabled_ = true;
    return true;
  }
  state_ = state;
  if (state == TAddServerState::Idle) inputEnabled_ = true;
  return false;
}

void TAddServerFlow::CancelAdd() {
  if (state_ == TAddServerState::Idle || state_ == TAddServerState::Done) return;
  // Requests stop before the folder is deleted, so that no running check is left working on a node
  // that is gone.
  ServerFolderService().CancelServerRequests();
  if (folder_) {
    manager_.DeleteNode(folder_);
    folder_ = nullptr;
  }
  EraseServerEntry(entry_);
  entry_ = -1;
  state_ = TAddServerState::Idle;
  inputEnabled_ = true;
}

}  // namespace ondo
