#include "sources/mailclients/outlookexpress/oestore.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "core/shell.h"
#include "core/shellpaths.h"
#include "core/tempfiles.h"
#include "platform/registry.h"
#include "scanning/mail/emailbodyextractor.h"
#include "scanning/scanlog.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/emailmessage.h"
#include "store/mail/mailcharset.h"
#include "store/mail/maildates.h"
#include "store/mail/mailmessage.h"

namespace ondo {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kNodeHeader = 24;
constexpr std::uint64_t kNodeEntry = 12;
constexpr std::uint64_t kObjectHeader = 12;

std::uint32_t U32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A u32 that the format reads as signed: 0 or negative is none.
bool Positive(std::uint32_t value) { return value != 0 && value < 0x80000000u; }

bool IsTextByte(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r' || (byte >= 0x20 && byte != 0x7F); }

// A value of the data area (its offset the property's upper 24 bits); null
// when `width` bytes are not all inside the data read.
const unsigned char* DataAt(const std::string& data, std::uint32_t offset, std::size_t width) {
  if (offset > data.size() || data.size() - offset < width) return nullptr;
  return reinterpret_cast<const unsigned char*>(data.data()) + offset;
}

std::uint64_t FileTimeAt(const std::string& data, std::uint32_t offset) {
  const unsigned char* at = DataAt(data, offset, 8);
  return at ? static_cast<std::uint64_t>(U32(at)) | static_cast<std::uint64_t>(U32(at + 4)) << 32 : 0;
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string StoreRootFromRegistry() {
  platform::TRegistry reg(platform::KEY_READ);
  std::string root;
  if (reg.OpenKeyReadOnly("\\Identities")) {
    const std::string id = reg.ReadString("Default User ID");
    reg.CloseKey();
    if (!id.empty() &&
        reg.OpenKeyReadOnly("\\Identities\\" + id + "\\Software\\Microsoft\\Outlook Express\\5.0")) {
      const std::string value = reg.ReadString("Store Root");
      if (!ExpandEnvironmentVars(value, &root)) root = value;
      reg.CloseKey();
    }
  }
  std::error_code error;
  if (root.empty() || !fs::is_directory(root, error)) {
    root.clear();
    if (reg.OpenKeyReadOnly("\\Software\\Microsoft\\Outlook Express")) root = reg.ReadString("Store Root");
  }
  // A Windows path ("C:\...") names no folder here: the client is not installed.
  if (root.empty() || !fs::is_directory(root, error)) return {};
  return WithSlash(root);
}

std::mutex g_rootLock;
bool g_rootKnown = false;
std::string g_root;

}  // namespace

// ---- TOEBulk ----

void* TOEBulk::Alloc(std::size_t size) {
  if (size > kChunkSize) return nullptr;
  if (chunks_.empty() || used_ + size >= kChunkSize) {
    chunks_.push_back(std::make_unique<char[]>(kChunkSize));  // zero-filled
    used_ = 0;
  }
  void* at = chunks_.back().get() + used_;
  used_ += size;
  return at;
}

std::string_view TOEBulk::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* at = static_cast<char*>(Alloc(text.size() + 1));
  if (!at) return {};
  std::memcpy(at, text.data(), text.size());
  return std::string_view(at, text.size());
}

// ---- TOEFile ----

TOEFile::TOEFile(const std::string& fileName, const std::string& storeRoot)
    : fullName_(storeRoot + fileName), storeRoot_(storeRoot) {
  std::error_code error;
  if (fileName.empty() || !fs::is_regular_file(fullName_, error)) return;
  try {
    file_ = std::make_unique<TBufferedFile>(fullName_, 0);
  } catch (const EBufferedFileError&) {
    file_.reset();
    return;
  }
  ReadFolderStamp(fullName_, stamp_);
  ReadHeader();
}

TOEFile::~TOEFile() = default;

void TOEFile::ReadHeader() {
  itemCount_ = 0;
  size_ = 0;
  if (!file_) return;
  TBufferedFileInformation information;
  if (!file_->GetFileInformation(information)) return;
  size_ = information.size;
  unsigned char count[4];
  if (size_ >= 200 && ReadAt(196, count, 4)) itemCount_ = static_cast<std::int32_t>(U32(count));
}

bool TOEFile::CheckChanged() {
  if (!file_) return false;
  TFolderStamp now;
  if (!ReadFolderStamp(fullName_, now) || now == stamp_) return false;
  // Opened anew: the buffer may hold the old bytes, or the path now names
  // another file.
  try {
    file_ = std::make_unique<TBufferedFile>(fullName_, 0);
  } catch (const EBufferedFileError&) {
    file_.reset();
  }
  stamp_ = now;
  ReadHeader();
  return true;
}

bool TOEFile::RefusePastEnd(std::uint64_t offset, std::uint64_t n) {
  if (size_ >= 0 && offset <= static_cast<std::uint64_t>(size_) && n <= static_cast<std::uint64_t>(size_) - offset)
    return false;
  LogEmailScan("Attempt to read past end of " + fullName_, 1);
  return true;
}

bool TOEFile::ReadAt(std::uint64_t offset, void* destination, std::uint64_t n) {
  if (!file_ || RefusePastEnd(offset, n)) return false;
  try {
    file_->Seek(static_cast<std::int64_t>(offset));
    return file_->Read(destination, static_cast<std::int64_t>(n)) == static_cast<std::int64_t>(n);
  } catch (const EBufferedFileError& error) {
    LogEmailScan("Error reading " + fullName_ + ": " + error.what(), 1);
    return false;
  }
}

std::uint32_t TOEFile::RootOffset() {
  unsigned char root[4];
  return ReadAt(48, root, 4) ? U32(root) : 0;
}

// The object's property list and its data area (at most kMaxDataArea bytes,
// no more than the file holds after the list).
bool TOEFile::ReadObject(std::uint32_t offset, std::vector<std::uint32_t>& properties, std::string& data,
                         bool folder) {
  unsigned char header[kObjectHeader];
  if (!ReadAt(offset, header, kObjectHeader) || U32(header) != offset) return false;
  const std::uint64_t length = U32(header + 4);
  const std::uint64_t count = header[10];
  if ((!folder && count == 0) || length < count * 4) return false;
  std::vector<unsigned char> list(count * 4);
  if (count > 0 && !ReadAt(offset + kObjectHeader, list.data(), list.size())) return false;
  properties.resize(count);
  for (std::size_t i = 0; i < count; ++i) properties[i] = U32(list.data() + i * 4);
  const std::uint64_t start = offset + kObjectHeader + count * 4;
  const std::uint64_t left = static_cast<std::uint64_t>(size_) - std::min<std::uint64_t>(start, size_);
  const std::uint64_t wanted = std::min<std::uint64_t>({length - count * 4, kMaxDataArea, left});
  data.resize(wanted);
  return wanted == 0 || ReadAt(start, data.data(), wanted);
}

void TOEFile::ReadFolderInfo(std::uint32_t offset, TOEFolderList& folders) {
  std::vector<std::uint32_t> properties;
  std::string data;
  if (!ReadObject(offset, properties, data, true)) return;
  const bool isFolder = std::any_of(properties.begin(), properties.end(), [](std::uint32_t p) {
    return (p & 0xFF) == 3 || (p & 0xFF) == 6;
  });
  if (!isFolder) return;
  TOEFolderInfo info;
  for (const std::uint32_t property : properties) {
    const std::uint32_t value = property >> 8;
    switch (property & 0xFF) {
      case 0x80: info.FolderId = static_cast<std::int32_t>(value); break;
      case 0x81: info.ParentId = static_cast<std::int32_t>(value); break;
      case 2: info.Name = OEText(data, value); break;
      case 3: info.FileName = OEText(data, value); break;
      default: break;
    }
  }
  if (!info.FileName.empty()) {
    // The file name stays inside the store folder.
    const fs::path name = fs::path(info.FileName).filename();
    std::error_code error;
    if (name.string() != info.FileName || !fs::is_regular_file(storeRoot_ + info.FileName, error)) return;
  }
  folders.push_back(std::move(info));
}

bool TOEFile::ReadMessageInfo(std::uint32_t offset, TOEMessageList& messages) {
  std::vector<std::uint32_t> properties;
  std::string data;
  if (!ReadObject(offset, properties, data, false)) return false;
  TOEMessageInfo info;
  info.Self = offset;
  auto text = [&](std::uint32_t at) { return bulk_.Keep(OEText(data, at)); };
  for (const std::uint32_t property : properties) {
    const std::uint32_t value = property >> 8;
    switch (property & 0xFF) {
      case 0x80: info.Index = value; break;
      case 1:
        if (const unsigned char* at = DataAt(data, value, 3))
          info.Flags = at[0] | static_cast<std::uint32_t>(at[1]) << 8 | static_cast<std::uint32_t>(at[2]) << 16;
        break;
      case 0x81: info.Flags = value; break;
      case 2: info.Time2 = FileTimeAt(data, value); break;
      case 4:
        if (const unsigned char* at = DataAt(data, value, 4)) info.BodyOffset = U32(at);
        break;
      case 0x84: info.BodyOffset = value; break;
      case 7: info.MessageId = text(value); break;
      case 8: info.Subject = text(value); break;
      case 13: info.Sender = text(value); break;
      case 18: info.Received = FileTimeAt(data, value); break;
      case 0x91: info.Size = value; break;
      default: break;
    }
  }
  messages.push_back(info);
  return true;
}

bool TOEFile::WalkNode(const TOEPendingNode& node, TOEFolderList* folders, TOEMessageList* messages,
                       TOEPendingList& pending) {
  if (node.Depth > kMaxDepth) {
    tooDeep_ = true;
    LogUsage("********************");
    LogUsage("Recurse error during OE scan");
    LogUsage("********************");
    LogEmailScan("Folder index of " + fullName_ + " nests deeper than " + std::to_string(kMaxDepth) +
                     " levels; the rest of the file is left out.",
                 1);
    pending.clear();
    return false;
  }
  if (!visited_.insert(node.Offset).second) return true;
  // Every node takes 24 bytes at least: more walked nodes than that are a
  // crafted file.
  if (++walked_ > static_cast<std::uint64_t>(size_) / kNodeHeader) {
    LogEmailScan("Too many index nodes in " + fullName_, 1);
    pending.clear();
    return false;
  }
  unsigned char header[kNodeHeader];
  if (!ReadAt(node.Offset, header, kNodeHeader)) return messages == nullptr;
  if (U32(header) != node.Offset) return true;
  auto follow = [&](std::uint32_t offset) {
    if (Positive(offset) && !visited_.count(offset)) pending.push_back({offset, node.Depth + 1});
  };
  // Pushed in reverse so that the stack walks them in the format's order.
  std::vector<std::uint32_t> later;
  const std::uint64_t count = header[17];
  std::vector<unsigned char> entries(count * kNodeEntry);
  if (count > 0 && !ReadAt(node.Offset + kNodeHeader, entries.data(), entries.size())) return messages == nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = entries.data() + i * kNodeEntry;
    const std::uint32_t object = U32(entry);
    if (Positive(object)) {
      if (folders) ReadFolderInfo(object, *folders);
      if (messages && !ReadMessageInfo(object, *messages)) return false;
    }
    later.push_back(U32(entry + 4));
  }
  for (auto child = later.rbegin(); child != later.rend(); ++child) follow(*child);
  follow(U32(header + 8));
  follow(U32(header + 12));
  return true;
}

bool TOEFile::ReadFolders(TOEFolderList& folders) {
  if (!file_ || itemCount_ <= 0) return false;
  visited_.clear();
  walked_ = 0;
  tooDeep_ = false;
  TOEPendingList pending;
  const std::uint32_t root = RootOffset();
  if (Positive(root)) pending.push_back({root, 1});
  while (!pending.empty()) {
    const TOEPendingNode node = pending.back();
    pending.pop_back();
    WalkNode(node, &folders, nullptr, pending);
  }
  ResolveFolderPaths(folders);
  return true;
}

bool TOEFile::ReadMessagesStep(TOEMessageList& messages, TOEPendingList& pending, bool& started) {
  if (!started) {
    started = true;
    visited_.clear();
    walked_ = 0;
    tooDeep_ = false;
    walkFailed_ = false;
    pending.clear();
    if (!file_ || itemCount_ < 1) return false;
    const std::uint32_t root = RootOffset();
    if (!Positive(root)) return false;
    pending.push_back({root, 1});
  }
  if (pending.empty()) return false;
  const TOEPendingNode node = pending.back();
  pending.pop_back();
  const bool ok = WalkNode(node, nullptr, &messages, pending);
  walkFailed_ = walkFailed_ || !ok;
  if (pending.empty()) visited_.clear();
  return ok;
}

bool TOEFile::ReadBlockChain(std::uint32_t blockOffset, std::string& text) {
  text.clear();
  std::unordered_set<std::uint32_t> seen;
  const std::uint64_t maxBlocks = static_cast<std::uint64_t>(size_) / kBlockSize;
  for (std::uint32_t offset = blockOffset; Positive(offset);) {
    if (!seen.insert(offset).second || seen.size() > maxBlocks) break;
    unsigned char block[kBlockSize];
    if (!ReadAt(offset, block, kBlockSize)) return false;
    if (U32(block) != offset) break;
    const std::uint32_t count = std::min<std::uint32_t>(U32(block + 8), 512);
    const std::size_t room = static_cast<std::size_t>(kMaxBodyBytes) - text.size();
    text.append(reinterpret_cast<const char*>(block + 16), std::min<std::size_t>(count, room));
    if (text.size() >= static_cast<std::size_t>(kMaxBodyBytes)) {
      LogEmailScan("Message at " + std::to_string(blockOffset) + " of " + fullName_ + " keeps its first " +
                       std::to_string(kMaxBodyBytes) + " bytes",
                   1);
      break;
    }
    offset = U32(block + 12);
  }
  return true;
}

bool TOEFile::ReadMessageBody(std::uint32_t blockOffset, TEmailMessage& item) {
  if (!Positive(blockOffset)) return true;
  item.Body.clear();
  std::string text;
  if (itemCount_ > 0 && !ReadBlockChain(blockOffset, text)) return false;
  TMailMessage2000* mime = item.Message();
  if (!mime) return true;
  mime->LoadFromBytes(std::move(text));
  mime->IndexParts();
  return true;
}

// ---- texts and folders ----

std::string OEText(std::string_view data, std::uint32_t offset) {
  if (offset >= data.size()) return {};
  const std::size_t limit = std::min<std::size_t>(data.size() - offset, TOEFile::kMaxDataArea);
  std::size_t end = 0;
  while (end < limit && IsTextByte(static_cast<unsigned char>(data[offset + end]))) ++end;
  return MailTextToUtf8(data.substr(offset, end), {});
}

void ResolveFolderPaths(TOEFolderList& folders) {
  std::unordered_map<std::int32_t, std::size_t> byId;
  for (std::size_t i = 0; i < folders.size(); ++i) byId.emplace(folders[i].FolderId, i);
  std::vector<bool> done(folders.size());
  for (std::size_t i = 0; i < folders.size(); ++i) done[i] = !folders[i].Path.empty();
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (done[i]) continue;
    // Up from the folder to a resolved parent, a top folder, a missing
    // parent or a cycle (whose last folder met is taken as a top).
    std::vector<std::size_t> chain{i};
    std::unordered_set<std::size_t> onChain{i};
    bool underResolved = false;
    for (;;) {
      const TOEFolderInfo& folder = folders[chain.back()];
      if (folder.ParentId == 0) break;
      const auto parent = byId.find(folder.ParentId);
      if (parent == byId.end() || onChain.count(parent->second)) break;
      chain.push_back(parent->second);
      if (done[parent->second]) {
        underResolved = true;
        break;
      }
      onChain.insert(parent->second);
    }
    std::size_t k = chain.size() - 1;
    if (!underResolved) {
      folders[chain[k]].Path = folders[chain[k]].Name;
      folders[chain[k]].Level = 0;
      done[chain[k]] = true;
    }
    while (k-- > 0) {
      TOEFolderInfo& folder = folders[chain[k]];
      const TOEFolderInfo& parent = folders[chain[k + 1]];
      folder.Path = parent.Path + "\\" + folder.Name;
      folder.Level = parent.Level + 1;
      done[chain[k]] = true;
    }
  }
}

TOEFolderList ReadAllFolders(const std::string& storeRoot) {
  TOEFolderList folders;
  if (storeRoot.empty()) return folders;
  TOEFile file("folders.dbx", storeRoot);
  file.ReadFolders(folders);
  return folders;
}

TOEFolderList ReadAllFolders() { return ReadAllFolders(GetStoreRoot()); }

std::string GetStoreRoot() {
  std::lock_guard<std::mutex> lock(g_rootLock);
  if (!g_rootKnown) {
    g_root = StoreRootFromRegistry();
    g_rootKnown = !g_root.empty();
  }
  return g_root;
}

void ResetStoreRoot() {
  std::lock_guard<std::mutex> lock(g_rootLock);
  g_rootKnown = false;
  g_root.clear();
}

// ---- the ".eml" file ----

std::string EmlHeaderValue(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (const char c : value)
    if (c != '\r' && c != '\n') text += c;
  return text;
}

namespace {

// The single address of a From field ("Name [address]"), else the field.
std::string SingleAddress(const std::string& from) {
  if (from.find(';') != std::string::npos) return from;
  const std::size_t open = from.find('['), close = from.rfind(']');
  if (open != std::string::npos && close != std::string::npos && close > open) return from.substr(open + 1, close - open - 1);
  return from;
}

}  // namespace

std::string WriteEmlFile(std::int32_t row, const std::string& fileName, bool inTempFolder) {
  std::string date, to, from, subject;
  {
    TDBAccessGuard guard;
    TDatabase* all = FindDatabase(kAllDatabaseIdValue);
    if (!all) return {};
    date = all->GetFieldText(4, row);
    to = all->GetFieldText(16, row);
    from = all->GetFieldText(15, row);
    subject = all->GetFieldText(76, row) + all->GetFieldText(77, row);
  }
  std::string html;
  GetEmailBodyHtml(row, false, html);
  const std::string path = inTempFolder ? UniqueTempPath(fs::path(fileName).filename().string(), false) : fileName;
  if (path.empty()) return {};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return {};
  double when = 0;
  try {
    when = date.empty() ? 0 : std::stod(date);
  } catch (const std::exception&) {
    when = 0;
  }
  const std::string dateText = when != 0 ? FormatMailDate(when) : std::string();
  if (!dateText.empty()) out << "Date: " << EmlHeaderValue(dateText) << "\r\n";
  out << "To: " << EmlHeaderValue(to) << "\r\n";
  out << "From: " << EmlHeaderValue(SingleAddress(from)) << "\r\n";
  out << "Subject: " << EmlHeaderValue(subject) << "\r\n";
  out << "Content-Type: text/html; charset=utf-8\r\n\r\n" << html;
  out.flush();
  return out ? path : std::string();
}

bool OpenMessageAsEml(std::int32_t row) {
  std::string subject;
  {
    TDBAccessGuard guard;
    if (TDatabase* all = FindDatabase(kAllDatabaseIdValue)) subject = all->GetFieldText(77, row);
  }
  std::string name = subject.empty() ? std::string("msg") : subject;
  if (!SafeFileName(name)) name = "msg";
  const std::string path = WriteEmlFile(row, name + ".eml", true);
  return !path.empty() && OpenWithAssociatedApp(path);
}

}  // namespace ondo
