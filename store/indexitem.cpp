/*
 * Connects an item to the reference-counted object through which the index library reads it. The
 * item creates that object and detaches it on destruction, so a reference the library still holds
 * then yields empty answers and not a call into a dead item.
 */
#include "store/indexitem.h"

namespace ondo {

// A path that ends in a separator gives an empty text: "Mail/Inbox/" yields "", "Mail/Inbox"
// yields "Inbox".
std::string LastFolderElement(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TIndexItem::TIndexItem() : implementation_(new TIndexItemImplementation(this)) {}

TIndexItem::~TIndexItem() { implementation_->Detach(); }

IOndoIndexItem* TIndexItem::Interface() const { return implementation_.Get(); }

HRESULT TIndexItemImplementation::GetFieldText(int32_t field, std::string* text) {
  if (!text) return platform::S_OK;
  // Cleared first, so that a detached item does not leave the caller's earlier text in place.
  text->clear();
  if (item_) *text = item_->GetFieldText(field);
  return platform::S_OK;
}

HRESULT TIndexItemImplementation::HasFormattedText(int32_t field, bool* has) {
  if (has) *has = item_ && item_->HasFormattedText(field);
  return platform::S_OK;
}

HRESULT TIndexItemImplementation::GetFormattedText(int32_t field, std::string* text) {
  if (!text) return platform::S_OK;
  text->clear();
  if (item_) *text = item_->GetFormattedText(field);
  return platform::S_OK;
}

HRESULT TIndexItemImplementation::MaxBodySize(int32_t* bytes) {
  if (bytes) *bytes = item_ ? item_->MaxBodySize() : 0;
  return platform::S_OK;
}

// Unlike the other operations this one can fail: E_POINTER for a null argument, E_NOTIMPL when the
// item is gone or names no fields. The array handed out belongs to the item and must not be used
// after it.
HRESULT TIndexItemImplementation::GivenFields(const int32_t** fields, int32_t* count) {
  if (!fields || !count) return platform::E_POINTER;
  const std::vector<int32_t>* given = item_ ? item_->GivenFields() : nullptr;
  if (!given) return platform::E_NOTIMPL;
  *fields = given->data();
  *count = static_cast<int32_t>(given->size());
  return platform::S_OK;
}

}  // namespace ondo
