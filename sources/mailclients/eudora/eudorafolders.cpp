#include "sources/mailclients/eudora/eudorafolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>

#include "core/settings/adminini.h"
#include "core/settings/memini.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "scanning/scanlog.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/mboxemail.h"
#include "store/mail/mailcharset.h"
#include "store/mail/mailmessage.h"

namespace ondo {

namespace {

constexpr char kQuote = '"';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsPlainComponent(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

// The descmap's lines, each cut at kMaxDescmapLine bytes.
std::vector<std::string> DescmapLines(const std::string& path) {
  std::string text;
  std::vector<std::string> lines;
  if (!ReadProfileFile(path, text)) return lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, std::min(end - start, kMaxDescmapLine)));
    start = end + 1;
  }
  return lines;
}

std::string ReadMailFolderSetting() {
  TAdminIni* ini = StateIni();
  return ini ? ini->ReadString("General", "EudoraFolder", "") : std::string();
}

std::string ReadCommandLine() {
  try {
    platform::TRegistry registry(platform::KEY_READ);
    registry.SetRootKey(platform::HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(kEudoraCommandLineKey)) return {};
    return registry.ReadString("current");
  } catch (const std::exception&) {
    return {};
  }
}

std::string ConduitMailFolder() {
  try {
    return GetScannerVarConduit(false)->GetEudoraFolder();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::string NextCommandLineToken(std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::string rest = text.substr(start);
  std::string token;
  if (!rest.empty() && rest[0] == kQuote) {
    const std::size_t close = rest.find(kQuote, 1);
    token = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    rest = close == std::string::npos ? std::string() : rest.substr(std::min(close + 2, rest.size()));
  } else {
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    token = rest.substr(0, end);
    rest = rest.substr(std::min(end + 1, rest.size()));
  }
  if (!token.empty()) text = rest;
  return token;
}

std::string LocateEudoraMailFolder() {
  const std::string setting = ReadMailFolderSetting();
  if (IsProfileFolder(setting)) return setting;
  std::string commandLine = ReadCommandLine();
  if (commandLine.empty()) return {};
  NextCommandLineToken(commandLine);  // the program
  const std::string folder = NextCommandLineToken(commandLine);
  if (!IsProfileFolder(folder)) return {};
  if (TAdminIni* ini = StateIni()) {
    ini->WriteString("General", "EudoraFolder", folder);
    ini->UpdateFile();
  }
  return folder;
}

std::string FindEntryNoCase(const std::string& folder, const std::string& name) {
  if (!IsPlainComponent(name)) return {};
  const std::string exact = platform::JoinPath(folder, name);
  struct stat info {};
  if (::stat(exact.c_str(), &info) == 0) return exact;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (SameNoCase(entry->d_name, name)) {
      found = platform::JoinPath(folder, entry->d_name);
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool ParseDescmapLine(const std::string& line, std::string& displayName, std::string& fileName, std::string& type) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() < 4) return false;
  const std::size_t n = fields.size();
  std::string name = fields[0];
  for (std::size_t i = 1; i + 3 < n; ++i) name += "," + fields[i];
  displayName = MailTextToUtf8(name, "");
  fileName = Trimmed(fields[n - 3]);
  type = Trimmed(fields[n - 2]);
  return true;
}

int WalkEudoraFolders(const std::string& folder, TFolderList& list, bool treeRows, int level,
                      const std::string& parentName, std::set<TFileIdentity>& entered) {
  if (level > kMaxEudoraDepth) return 0;
  TFileIdentity identity;
  if (!GetFileIdentity(folder, identity) || !entered.insert(identity).second) return 0;
  const std::string descmap = FindEntryNoCase(folder, "descmap.pce");
  if (descmap.empty()) return 0;
  int count = 0;
  for (const std::string& line : DescmapLines(descmap)) {
    std::string display, file, type;
    if (!ParseDescmapLine(line, display, file, type)) continue;
    const std::string name = parentName.empty() ? display : parentName + "\\" + display;
    const std::string path = FindEntryNoCase(folder, file);
    if (path.empty()) continue;
    if (SameNoCase(type, "F")) {
      if (!IsProfileFolder(path)) continue;
      if (treeRows) list.AddFolder(path, display, name, level, "");
      const int below = WalkEudoraFolders(path, list, treeRows, level + 1, name, entered);
      count += below;
      if (treeRows && below == 0) list.DeleteLast();
    } else if (IsRegularProfileFile(path)) {
      list.AddFolder(path, display, name, level, "");
      ++count;
    }
  }
  LogEmailScan("Found " + std::to_string(count) + " Eudora folders in " + folder, 1);
  return count;
}

TFolderList DiscoverEudoraFolders(bool treeRows, std::optional<std::string> mailFolder) {
  const std::string folder = mailFolder ? *mailFolder : ConduitMailFolder();
  TFolderList list;
  if (folder.empty()) return list;
  if (treeRows) {
    const std::string last = FileNameText(LastPathComponent(folder));
    list.AddFolder(folder, last, last, 0, "");
  }
  std::set<TFileIdentity> entered;
  WalkEudoraFolders(folder, list, treeRows, 1, "", entered);
  return list;
}

std::string GetEudoraAttachmentFolder(std::optional<std::string> mailFolder) {
  static std::mutex mutex;
  static std::string foundFor, found;
  const std::string folder = mailFolder ? *mailFolder : ConduitMailFolder();
  if (folder.empty()) return {};
  {
    std::lock_guard<std::mutex> guard(mutex);
    if (!found.empty() && foundFor == folder) return found;
  }
  std::string named;
  const std::string iniPath = FindEntryNoCase(folder, "eudora.ini");
  std::string text;
  if (!iniPath.empty() && ReadProfileFile(iniPath, text)) {
    TMemIniFile ini;
    ini.Parse(text);
    named = Trimmed(ini.Value("Settings", "AutoReceiveAttachmentsDirectory").value_or(""));
    if (!named.empty() && named[0] != '/') named = platform::JoinPath(folder, named);
  }
  std::string result = IsProfileFolder(named) ? named : FindEntryNoCase(folder, "attach");
  if (!IsProfileFolder(result)) return {};
  LogEmailScan("Using " + result + " for Eudora attachment folder.", 1);
  std::lock_guard<std::mutex> guard(mutex);
  foundFor = folder;
  found = result;
  return result;
}

std::string EudoraTocPath(const std::string& mailboxPath) {
  const std::size_t slash = mailboxPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : mailboxPath.substr(0, slash);
  std::string name = slash == std::string::npos ? mailboxPath : mailboxPath.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return FindEntryNoCase(folder, name + ".toc");
}

TEudoraFolder::TEudoraFolder(const TMBoxFolder& row) : file_(row.FileName), row_(row) {
  const std::string toc = EudoraTocPath(row.FileName);
  if (!toc.empty()) entries_ = TEudoraTOC(toc).ReadEntries(file_.GetSize());
}

bool TEudoraFolder::ReadNextMessage(TEmailMessage& item) {
  item.Uid = 0;
  if (index_ >= entries_.size()) return false;
  const TEudoraEntry& entry = entries_[index_];
  item.Position = static_cast<std::uint64_t>(entry.Offset);
  file_.Seek(entry.Offset);
  if (!file_.ReadMessage(entry.Length)) return false;
  if (TMailMessage2000* message = item.Message()) message->LoadFromBytes(file_.Text());
  item.ReadState = entry.Read ? "Read" : "Unread";
  FillEmailFromMime(item, file_.MessageLength(), row_.FolderName, entry.Date);
  ++index_;
  return true;
}

std::unique_ptr<TEudoraFolder> FindEudoraFolder(const std::string& folderName) {
  const TFolderList list = DiscoverEudoraFolders(false);
  const TMBoxFolder* row = list.Find("", folderName);
  if (!row) return nullptr;
  try {
    return std::make_unique<TEudoraFolder>(*row);
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    return nullptr;
  }
}

std::unique_ptr<TEmailMessage> ReadEudoraMessageAt(const std::string& folderName, std::int64_t position,
                                                   std::uint32_t uid) {
  const TFolderList list = DiscoverEudoraFolders(false);
  const TMBoxFolder* row = list.Find("", folderName);
  if (!row || position < 0) return nullptr;
  auto item = std::make_unique<TEmailMessage>(true);
  item->ClientName = kEudoraClient;
  try {
    TMBoxFile file(row->FileName);
    if (position >= file.GetSize()) return nullptr;
    file.Seek(position);
    if (!file.ReadMessage(0)) return nullptr;
    item->Message()->LoadFromBytes(file.Text());
    item->Position = static_cast<std::uint64_t>(position);
    for (const char* state : {"Read", "Unread"}) {
      item->ReadState = state;
      FillEmailFromMime(*item, file.MessageLength(), folderName, 0);
      if (item->Uid == uid) return item;
    }
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
  }
  return nullptr;
}

}  // namespace ondo
