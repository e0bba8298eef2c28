#pragma once
// Holders of MAPI objects the Outlook walks keep: an entry id (TMapiItem)
// and one store or folder found by a walk (TMapiFolder).
#include <memory>
#include <string>

#include "platform/mapi/mapi.h"

namespace ondo {

class TMapiItem {
 public:
  TMapiItem() = default;
  virtual ~TMapiItem() = default;
  TMapiItem(const TMapiItem&) = default;
  TMapiItem& operator=(const TMapiItem&) = default;

  // Copies `count` bytes; nothing is kept for absent bytes or a count below
  // 1. Running out of memory is reported as a handled error and raised
  // again.
  void SetEntryId(const void* bytes, int count);
  void SetEntryId(const std::string& bytes) { SetEntryId(bytes.data(), static_cast<int>(bytes.size())); }
  // Two hex digits per byte; an odd last digit is one more byte of its own
  // value ("ABC" gives AB 0C).
  void SetEntryIdHex(const std::string& hex);
  // Two upper-case digits per byte.
  std::string GetEntryIdHex() const;
  bool SameEntryId(const TMapiItem& other) const { return entryId_ == other.entryId_; }
  void Clear() { entryId_.clear(); }
  const std::string& EntryId() const { return entryId_; }
  int EntryIdSize() const { return static_cast<int>(entryId_.size()); }

 private:
  std::string entryId_;
};

class TMapiFolder : public TMapiItem {
 public:
  TMapiFolder() = default;
  TMapiFolder(const TMapiFolder&) = delete;
  TMapiFolder& operator=(const TMapiFolder&) = delete;

  // The store item of this folder; a store item (and a new folder) is its
  // own.
  TMapiFolder* StoreItem() { return storeItem_ ? storeItem_ : this; }
  const TMapiFolder* StoreItem() const { return storeItem_ ? storeItem_ : this; }
  void SetStoreItem(TMapiFolder* store) { storeItem_ = store == this ? nullptr : store; }

  std::string name;
  int itemCount = 0;  // PR_CONTENT_COUNT, 0 when unknown
  int depth = 0;      // 0 stores, 1 the root of the message tree, one more per level
  std::string path;   // "" for the store and its root, "\" + name below the root
  platform::ComPtr<platform::mapi::IMsgStore> messageStore;  // a store item's, once opened
  bool isPublicStore = false;
  bool isImapFolder = false;
  bool classAccepted = false;
  bool isDefaultStore = false;
  bool isBcmStore = false;
  bool hasSubfolders = false;
  bool inIncludedSubtree = false;
  bool inExcludedSubtree = false;

 private:
  friend std::unique_ptr<TMapiFolder> CopyMapiFolder(const TMapiFolder& folder);
  TMapiFolder* storeItem_ = nullptr;        // null: itself
  std::unique_ptr<TMapiFolder> ownStore_;  // a copy's own copy of its store item
};

// A copy that stays valid after the walker of `folder` is gone: a folder of
// another store item gets its own copy of that store item.
std::unique_ptr<TMapiFolder> CopyMapiFolder(const TMapiFolder& folder);

}  // namespace ondo
