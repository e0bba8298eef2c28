#include "sources/outlook/mapiitem.h"

#include <new>

#include "core/text/numbers.h"
#include "scanning/scanlog.h"

namespace ondo {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void CopyFields(const TMapiFolder& from, TMapiFolder& to) {
  to.SetEntryId(from.EntryId());
  to.name = from.name;
  to.itemCount = from.itemCount;
  to.depth = from.depth;
  to.path = from.path;
  to.messageStore = from.messageStore;
  to.isPublicStore = from.isPublicStore;
  to.isImapFolder = from.isImapFolder;
  to.classAccepted = from.classAccepted;
  to.isDefaultStore = from.isDefaultStore;
  to.isBcmStore = from.isBcmStore;
  to.hasSubfolders = from.hasSubfolders;
  to.inIncludedSubtree = from.inIncludedSubtree;
  to.inExcludedSubtree = from.inExcludedSubtree;
}

}  // namespace

void TMapiItem::SetEntryId(const void* bytes, int count) {
  entryId_.clear();
  if (!bytes || count <= 0) return;
  try {
    entryId_.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
  } catch (const std::bad_alloc& error) {
    ReportNonCrashException("TMapiItem.SetEntryId: size = " + std::to_string(count), error);
    throw;
  }
}

void TMapiItem::SetEntryIdHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    bytes.push_back(static_cast<char>(i + 1 < hex.size() ? high * 16 + HexValue(hex[i + 1]) : high));
  }
  SetEntryId(bytes);
}

std::string TMapiItem::GetEntryIdHex() const { return BytesToHex(entryId_.data(), entryId_.size()); }

std::unique_ptr<TMapiFolder> CopyMapiFolder(const TMapiFolder& folder) {
  auto copy = std::make_unique<TMapiFolder>();
  CopyFields(folder, *copy);
  const TMapiFolder* store = folder.StoreItem();
  if (store != &folder) {
    copy->ownStore_ = std::make_unique<TMapiFolder>();
    CopyFields(*store, *copy->ownStore_);
    copy->storeItem_ = copy->ownStore_.get();
  }
  return copy;
}

}  // namespace ondo
