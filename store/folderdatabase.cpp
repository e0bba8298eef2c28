/*
 * Adds to the index database a list of scanned folders with a small record for each. Keys of the
 * form "profile|folder" sit sorted in folders_, and props_ holds the record of each key at the
 * same index, so both must change together. The load events read the list when an index load
 * completes and save or discard it when the load is finished; the destructor saves it once more.
 * On disk the list takes two files and the records a third.
 */
#include "store/folderdatabase.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <cctype>

#include "platform/folders.h"

namespace ondo {
namespace {

constexpr int32_t kIndexBlock = 64;
constexpr int32_t kBulkBlock = 0x10000;

// Writes the low byte first whatever the machine's own order: 0x0102 in two bytes is 02, 01.
// GetLittle reads it back.
void PutLittle(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetLittle(const unsigned char* in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint64_t(in[i]) << (8 * i);
  return value;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

TFolderDatabase::TFolderDatabase(int32_t id, const std::string& caption, const std::string& name,
                                 const std::string& folder)
    : TUIDatabase(id, caption, name, folder),
      propsPath_(platform::JoinPath(folder, name + "fprop.dat")),
      offsetsPath_(platform::JoinPath(folder, name + "fprop-offs.dat")) {
  SetLoadEvents(std::make_unique<TFolderLoadEvents>());
}

TFolderDatabase::~TFolderDatabase() {
  // With the events gone, none of them can load, save or discard the list while it is being closed
  // here.
  SetLoadEvents(nullptr);
  // The index commits what it holds when it closes: the folder list made
  // since the last flush goes with it, or the next session would not know
  // the folders of this one's last scan.
  try {
    // An exception leaving a destructor would end the process, so a failed save is swallowed.
    SaveFolderProps();
  } catch (...) {
  }
  DiscardFolderProps();
}

// Cuts the four characters of ".dat", so "Xfprop.dat" leads to "Xfprop-obj.dat". OnReset finds the
// file by the shared beginning of its name.
std::string TFolderDatabase::ObjectPath() const { return propsPath_.substr(0, propsPath_.size() - 4) + "-obj.dat"; }

std::unique_ptr<TFileStream> TFolderDatabase::OpenObjectFile() {
  const std::string path = ObjectPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  try {
    return CreateFileWithRetry(path, TFileMode::OpenRead, retrySleep_);
  } catch (const TFileStreamError&) {
    return nullptr;  // still held by someone else: read as if there were no file
  }
}

void TFolderDatabase::LoadFolderProps() {
  // A second load does nothing and so keeps changes not yet saved.
  if (folders_) return;
  auto list = std::make_unique<TDSWordListCaseIns>();
  list->Sorted = true;
  list->SetIndexBlockSize(kIndexBlock);
  list->SetBulkBlockSize(kBulkBlock);
  props_.clear();
  std::error_code ec;
  if (std::filesystem::exists(propsPath_, ec)) {
    list->LoadFromFiles(propsPath_, offsetsPath_);
    std::unique_ptr<TFileStream> objects = OpenObjectFile();
    bool reading = objects != nullptr;
    for (int32_t i = 0; i < list->Count(); ++i) {
      auto props = std::make_unique<TFolderProps>();
      if (reading) {
        // A record is 16 bytes: count in 4, extra in 4 and lastScan in 8. Records have no key and
        // belong to the words purely by their order.
        unsigned char record[16];
        if (objects->Read(record, sizeof record) == sizeof record) {
          props->count = static_cast<int32_t>(GetLittle(record, 4));
          props->extra = static_cast<int32_t>(GetLittle(record + 4, 4));
          props->lastScan = GetLittle(record + 8, 8);
        } else {
          reading = false;  // this one and every later folder start from zero
        }
      }
      // Added even when the records have run out, so that props_ stays as long as the word list.
      props_.push_back(std::move(props));
    }
  }
  // Set last: if reading raises, folders_ is still null and the list counts as not loaded.
  folders_ = std::move(list);
}

TFolderProps& TFolderDatabase::GetFolderProps(const std::string& profile, const std::string& folder) {
  if (!folders_) throw std::runtime_error("No FolderProps");
  const std::string key = profile + "|" + folder;
  int32_t index = 0;
  // When the key is missing, Find leaves in index the place where it belongs. Both inserts below
  // use it, which keeps the order and the pairing. The record returned is held by pointer, so
  // later inserts do not move it.
  if (folders_->Find(key, index)) return *props_[index];
  folders_->Insert(index, key);
  props_.insert(props_.begin() + index, std::make_unique<TFolderProps>());
  return *props_[index];
}

void TFolderDatabase::RemoveFolderProps(const std::string& profile, const std::string& folder) {
  if (!folders_) return;
  int32_t index = 0;
  if (!folders_->Find(profile + "|" + folder, index)) return;
  folders_->Delete(index);
  props_.erase(props_.begin() + index);
}

std::vector<std::string> TFolderDatabase::ListUnder(const std::string& prefix) {
  if (!folders_) throw std::runtime_error("No FolderProps");
  std::vector<std::string> names;
  for (int32_t i = 0; i < folders_->Count(); ++i) {
    const std::string key = folders_->GetWord(i);
    // The prefix is matched without regard to case and cut off: "P|" on the key "p|Docs" gives
    // "Docs".
    if (StartsWithNoCase(key, prefix)) names.push_back(key.substr(prefix.size()));
  }
  return names;
}

std::vector<std::string> TFolderDatabase::ListFolders(const std::string& profile) { return ListUnder(profile + "|"); }

std::vector<std::string> TFolderDatabase::ListSubFolders(const std::string& profile, const std::string& folder) {
  return ListUnder(profile + "|" + folder + "|");
}

void TFolderDatabase::SaveFolderProps() {
  if (!folders_) return;
  folders_->SaveToFiles(propsPath_, offsetsPath_);
  std::string bytes;
  // Written in the order of the words, as LoadFolderProps expects. The seen flag is not stored.
  for (const auto& props : props_) {
    PutLittle(bytes, static_cast<uint32_t>(props->count), 4);
    PutLittle(bytes, static_cast<uint32_t>(props->extra), 4);
    PutLittle(bytes, props->lastScan, 8);
  }
  std::ofstream out(ObjectPath(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also raises when the file could not be opened, since the stream is then already in a failed
  // state.
  if (!out.flush()) throw std::runtime_error("Could not write " + ObjectPath());
}

void TFolderDatabase::DiscardFolderProps() {
  props_.clear();
  folders_.reset();
}

bool TFolderDatabase::Under(int32_t index, const std::string& value, int32_t field) const {
  // Field -1 takes in every folder. Otherwise value is compared with the profile part, and the "|"
  // keeps "Work" from matching "Workshop|Docs".
  return field == -1 || StartsWithNoCase(folders_->GetWord(index), value + "|");
}

bool TFolderDatabase::MarkUnseenByField(TScanner* scanner, const std::string& value, int32_t field) {
  const bool result = TUIDatabase::MarkUnseenByField(scanner, value, field);
  // The flags are cleared only if the base class marked its documents. DeleteUnseenByField later
  // removes the folders whose flag is still clear.
  if (result && folders_)
    for (int32_t i = 0; i < folders_->Count(); ++i)
      if (Under(i, value, field)) props_[i]->seen = false;
  return result;
}

int32_t TFolderDatabase::DeleteUnseenByField(TScanner* scanner, const std::string& value, int32_t field) {
  const int32_t removed = TUIDatabase::DeleteUnseenByField(scanner, value, field);
  if (folders_) {
    // Runs backwards, so a deletion does not shift the entries still to be visited. The result
    // counts what the base class removed, not these folders.
    for (int32_t i = folders_->Count() - 1; i >= 0; --i) {
      if (!Under(i, value, field) || props_[i]->seen) continue;
      folders_->Delete(i);
      props_.erase(props_.begin() + i);
    }
  }
  return removed;
}

void TFolderDatabase::OnReset() {
  TUIDatabase::OnReset();
  const std::string folder = GetFolder();
  const std::string prefix = GetName() + "fprop";
  std::error_code ec;
  // With the error code a folder that cannot be read gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    // "<name>fprop*.*": a dot must follow the prefix somewhere.
    if (file.starts_with(prefix) && file.find('.', prefix.size()) != std::string::npos)
      std::filesystem::remove(entry.path(), ec);
  }
}

void TFolderLoadEvents::OnLoadCompleting(int32_t, bool) {
  // The cast gives null for another kind of database, which is then left alone.
  if (auto* database = dynamic_cast<TFolderDatabase*>(Database())) database->LoadFolderProps();
}

void TFolderLoadEvents::OnLoadFinished(int32_t, bool save, bool discard) {
  auto* database = dynamic_cast<TFolderDatabase*>(Database());
  if (!database || !database->FolderPropsLoaded()) return;
  // Saving must come first, because discarding empties the list and a save after it would do
  // nothing.
  if (save) database->SaveFolderProps();
  if (discard) database->DiscardFolderProps();
}

}  // namespace ondo
