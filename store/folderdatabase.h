#pragma once
// Tab databases that keep per-folder state of mail and PIM stores beside the
// index: "<name>fprop.dat" and "<name>fprop-offs.dat" (the folder keys as a
// word-list pair, each entry's value written as 0) and "<name>fprop-obj.dat"
// (16 bytes per entry in list order: count, extra, last scan, little-endian),
// all in the database's folder. Keys are profile + "|" + folder, compared
// without regard to letter case.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/retry.h"
#include "store/lists/dswordlistcaseins.h"
#include "store/uidatabase.h"

namespace ondo {

struct TFolderProps {
  bool seen = false;       // met in the current pass; not stored
  int32_t count = 0;       // item count at the last scan
  int32_t extra = 0;       // source-specific
  uint64_t lastScan = 0;   // FILETIME; 0 = never scanned
};

class TFolderDatabase : public TUIDatabase {
 public:
  // `folder` is the data folder the database and its files live in.
  TFolderDatabase(int32_t id, const std::string& caption, const std::string& name, const std::string& folder);
  // Saves the list when it is loaded.
  ~TFolderDatabase() override;

  // Reads the three files (once). The object file is opened with retries
  // while another program holds it; when that fails the folders start from
  // zero.
  void LoadFolderProps();
  // How the retries wait (a real sleep unless set).
  void SetRetrySleep(SleepFunction sleep) { retrySleep_ = std::move(sleep); }
  bool FolderPropsLoaded() const { return folders_ != nullptr; }
  // Raises std::runtime_error "No FolderProps" before the list is loaded.
  TFolderProps& GetFolderProps(const std::string& profile, const std::string& folder);
  void RemoveFolderProps(const std::string& profile, const std::string& folder);
  std::vector<std::string> ListFolders(const std::string& profile);
  std::vector<std::string> ListSubFolders(const std::string& profile, const std::string& folder);

  // Writes the three files from the list (when loaded).
  void SaveFolderProps();
  // Frees the list; the next LoadFolderProps reads the files again.
  void DiscardFolderProps();

  bool MarkUnseenByField(TScanner* scanner, const std::string& value, int32_t field) override;
  int32_t DeleteUnseenByField(TScanner* scanner, const std::string& value, int32_t field) override;
  void OnReset() override;

  const std::string& PropsPath() const { return propsPath_; }
  const std::string& OffsetsPath() const { return offsetsPath_; }
  std::string ObjectPath() const;

 private:
  std::vector<std::string> ListUnder(const std::string& prefix);
  std::unique_ptr<TFileStream> OpenObjectFile();
  bool Under(int32_t index, const std::string& value, int32_t field) const;

  std::unique_ptr<TDSWordListCaseIns> folders_;
  std::vector<std::unique_ptr<TFolderProps>> props_;  // entry i belongs to word i
  std::string propsPath_;
  std::string offsetsPath_;
  SleepFunction retrySleep_;
};

class TFolderLoadEvents : public TLoadEvents {
 public:
  void OnLoadCompleting(int32_t databaseId, bool flag) override;
  void OnLoadFinished(int32_t databaseId, bool save, bool discard) override;
};

}  // namespace ondo
