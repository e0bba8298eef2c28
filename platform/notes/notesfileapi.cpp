// The file-backed Notes layer (notesapi.h) over a Notes program folder
// (notesfolder.h).
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/notes/notesapi.h"
#include "platform/notes/notesdatabase.h"
#include "platform/notes/notesfolder.h"

namespace ondo::platform::notes {

namespace {

namespace fs = std::filesystem;

// The entry points the layer binds, by the Notes C API's names.
constexpr const char* kEntryPoints[] = {
    "NotesInit",        "NotesTerm",         "NotesInitThread",   "NotesTermThread",       "NSFDbOpen",
    "NSFDbClose",       "NSFDbPathGet",      "NSFNoteOpen",       "NSFNoteClose",          "NSFItemInfo",
    "NSFItemGetText",   "NSFItemGetTime",    "NSFItemGetNumber",  "NSFNoteDelete",         "NIFFindDesignNote",
    "NIFOpenCollection", "NIFReadEntries",   "MailGetMessageItem", "NSFNoteExtractFile",   "NSFDbGetUnreadNoteTable",
    "NSFDbUpdateUnread", "NSFDbSetUnreadNoteTable", "OSGetEnvironmentString", "NAMEGetAddressBooks",
    "NSGetServerList",  "NSFSearch",         "SECKFMGetUserName",
};

std::string Ini(const std::string& folder) { return (fs::path(folder) / kNotesIniName).string(); }

// The first PATH entry that holds "notes.ini".
std::string FolderOnPath() {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::stringstream in(path);
  std::string entry;
  while (std::getline(in, entry, ':')) {
    std::error_code error;
    if (!entry.empty() && fs::is_regular_file(Ini(entry), error)) return entry;
  }
  return {};
}

class TFileNotesApi : public INotesApi {
 public:
  ~TFileNotesApi() override {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& [token, password] : holders_) sodium_memzero(password.data(), password.size());
  }

  bool Bind() override {
    const std::string folder = FolderOnPath();
    {
      std::lock_guard<std::mutex> hold(lock_);
      folder_.clear();
      bindError_.clear();
      if (folder.empty()) {
        bindError_ = "no Notes program folder on PATH";
        return false;
      }
    }
    const TNotesIni ini(Ini(folder));
    // Every entry point is looked up; a test switch takes one away.
    const std::string missing = ini.Get("Layer", "Missing");
    for (const char* name : kEntryPoints) {
      if (missing != name) continue;
      std::lock_guard<std::mutex> hold(lock_);
      bindError_ = std::string("entry point ") + name + " not found";
      return false;
    }
    // NotesInit: a test switch may hold it until the switch is removed.
    while (TNotesIni(Ini(folder)).Get("Layer", "Init") == "hang")
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> hold(lock_);
    if (TNotesIni(Ini(folder)).Get("Layer", "Bind") == "fail") {
      bindError_ = "NotesInit failed";
      return false;
    }
    folder_ = folder;
    return true;
  }
  bool IsBound() const override {
    std::lock_guard<std::mutex> hold(lock_);
    return !folder_.empty();
  }
  std::string LastBindError() const override {
    std::lock_guard<std::mutex> hold(lock_);
    return bindError_;
  }
  std::string ProgramFolder() const override {
    std::lock_guard<std::mutex> hold(lock_);
    return folder_;
  }
  void InitThread() override { Folder(); }
  void TermThread() override {}
  void Unload() override {
    std::lock_guard<std::mutex> hold(lock_);
    folder_.clear();
  }

  bool InstallPasswordAddin(const std::string& ourProgramFolder) override {
    const std::string folder = ProgramFolder();
    if (folder.empty()) return false;
    std::error_code error;
    const fs::path installed = fs::path(folder) / kPasswordAddinName;
    if (!fs::is_regular_file(installed, error)) {
      const fs::path ours = fs::path(ourProgramFolder) / kPasswordAddinName;
      if (ourProgramFolder.empty() || !fs::is_regular_file(ours, error)) return false;
      fs::copy_file(ours, installed, fs::copy_options::overwrite_existing, error);
      if (error) return false;
    }
    TNotesIni ini(Ini(folder));
    const std::string list = ini.Get("Notes", kAddinsKey);
    if (AddinListed(list, kPasswordAddinName)) return true;
    ini.Set("Notes", kAddinsKey, WithAddin(list, kPasswordAddinName));
    return ini.Save();
  }

  std::unique_ptr<INotesDatabase> NewDatabase() override {
    return NewFileNotesDatabase(Folder(), [this] { return PasswordAvailable(); });
  }
  std::string EnvironmentString(const std::string& name) override { return TNotesIni(Ini(Folder())).Get("Notes", name); }
  std::vector<std::string> AddressBooks() override {
    std::string names = EnvironmentString("NAMES");
    if (names.empty()) names = "names.nsf";
    std::vector<std::string> books;
    std::stringstream in(names);
    std::string book;
    while (std::getline(in, book, ',')) {
      const size_t first = book.find_first_not_of(' ');
      if (first != std::string::npos) books.push_back(book.substr(first, book.find_last_not_of(' ') - first + 1));
    }
    return books;
  }
  std::vector<std::string> ServerList() override {
    const fs::path root = fs::path(NotesDataFolder(Folder())) / "servers";
    std::vector<std::string> servers;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (it->path().filename() != kServerMarkName || !it->is_regular_file()) continue;
      std::ifstream in(it->path());
      std::string name;
      if (std::getline(in, name) && !name.empty()) servers.push_back(name);
    }
    std::sort(servers.begin(), servers.end());
    return servers;
  }
  std::vector<TDirectoryEntry> WalkDirectory(const std::string& server, const std::string& folder) override {
    std::optional<std::string> root = NotesServerFolder(Folder(), server);
    if (!root) throw ENotesError(kStatusInvalidName, "the server name may not be used");
    fs::path start(*root);
    if (!folder.empty()) {
      const std::optional<std::string> below = NotesDatabaseFile(Folder(), server, folder);
      if (!below) throw ENotesError(kStatusInvalidName, "the folder name may not be used");
      start = *below;
    }
    std::vector<TDirectoryEntry> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(start, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (server.empty() && it->path() == fs::path(*root) / "servers") {
        it.disable_recursion_pending();
        continue;
      }
      if (it->path().filename() == kServerMarkName) continue;
      std::string name = fs::relative(it->path(), start).generic_string();
      for (char& c : name) c = c == '/' ? '\\' : c;
      entries.push_back({name, it->is_directory()});
    }
    return entries;
  }

  std::uint64_t HandOverPassword(const std::string& password, bool check) override {
    const std::string folder = Folder();
    if (check) {
      const std::string key = TNotesIni(Ini(folder)).Get("Notes", "KeyFilename");
      if (!key.empty()) {
        const fs::path path(key);
        const std::string file = (path.is_absolute() ? path : fs::path(NotesDataFolder(folder)) / path).string();
        const int answer = CheckNotesIdFile(file, password);
        if (answer < 0) throw ENotesError(kStatusFileNotFound, "the ID file cannot be read");
        if (answer == 0) return 0;
      }
    }
    std::lock_guard<std::mutex> hold(lock_);
    const std::uint64_t token = ++lastToken_;
    holders_[token] = password;
    return token;
  }
  void ReleasePassword(std::uint64_t token) override {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = holders_.find(token);
    if (it == holders_.end()) return;
    sodium_memzero(it->second.data(), it->second.size());
    holders_.erase(it);
  }
  bool PasswordAvailable() override {
    std::string folder;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (holders_.empty() || folder_.empty()) return false;
      folder = folder_;
    }
    return AddinListed(TNotesIni(Ini(folder)).Get("Notes", kAddinsKey), kPasswordAddinName);
  }

 private:
  std::string Folder() const {
    std::string folder = ProgramFolder();
    if (folder.empty()) throw ENotesError(kStatusNotBound, "the Notes layer is not bound");
    return folder;
  }

  mutable std::mutex lock_;
  std::string folder_;
  std::string bindError_;
  std::uint64_t lastToken_ = 0;
  std::map<std::uint64_t, std::string> holders_;
};

std::atomic<INotesApi*> g_override{nullptr};

}  // namespace

std::unique_ptr<INotesApi> NewFileNotesApi() { return std::make_unique<TFileNotesApi>(); }

INotesApi& NotesApi() {
  if (INotesApi* api = g_override.load()) return *api;
  // Never destroyed: a thread may still hold it while the process ends.
  static INotesApi* const process = NewFileNotesApi().release();
  return *process;
}

void SetNotesApi(INotesApi* api) { g_override.store(api); }

}  // namespace ondo::platform::notes
