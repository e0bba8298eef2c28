#pragma once
// The base of every item handed to the index library, and the object through
// which the library reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "indexlib/ondolib.h"

namespace ondo {

class TIndexItemImplementation;

// The last element of a folder path: the text after its last "/" or "\"
// (the whole path when it has neither).
std::string LastFolderElement(const std::string& path);

class TIndexItem {
 public:
  TIndexItem();
  virtual ~TIndexItem();
  TIndexItem(const TIndexItem&) = delete;
  TIndexItem& operator=(const TIndexItem&) = delete;

  virtual std::string GetFieldText(int32_t field) = 0;
  virtual bool HasFormattedText(int32_t field) = 0;
  virtual std::string GetFormattedText(int32_t field) = 0;
  virtual int32_t MaxBodySize() = 0;
  virtual void Clear() {}
  // The fields, in increasing order, outside which GetFieldText is always
  // empty and HasFormattedText false; null when any field may have a text.
  virtual const std::vector<int32_t>* GivenFields() const { return nullptr; }

  IOndoIndexItem* Interface() const;

 private:
  platform::ComPtr<TIndexItemImplementation> implementation_;
};

// Every operation answers S_OK; after its item is gone it gives empty answers.
class TIndexItemImplementation : public platform::ComObject<IOndoIndexItem, IOndoItemFields> {
 public:
  explicit TIndexItemImplementation(TIndexItem* item) : item_(item) {}
  void Detach() { item_ = nullptr; }
  HRESULT GetFieldText(int32_t field, std::string* text) override;
  HRESULT HasFormattedText(int32_t field, bool* has) override;
  HRESULT GetFormattedText(int32_t field, std::string* text) override;
  HRESULT MaxBodySize(int32_t* bytes) override;
  HRESULT GivenFields(const int32_t** fields, int32_t* count) override;

 private:
  TIndexItem* item_;
};

}  // namespace ondo
