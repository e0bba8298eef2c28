#pragma once
// The terms of a search: one search object of the index library (made
// through the library's class-object entry point, class kClsidOndoSearch)
// bound to a database, with the text of the main search box (field -1) and
// of each column's search box (by field id). The library gives the whole
// search back in its text form, "<database id>: <text>" (indexlib/search.h),
// and answers the hit terms that the previews and rows highlight.
//
// A terms object is used by one thread at a time (its owner serialises); the
// library object itself takes the library's lock. Failed library calls give
// the fallback named per operation; nothing raises.
#include <cstdint>
#include <map>
#include <string>

#include "indexlib/ondolib.h"

namespace ondo {

class TDatabase;

class TSearchTerms {
 public:
  // Makes the library's search object. When that fails (no library bound,
  // no such class, no instance) the user is told (CreateFailureText, a
  // forced box) and the process ends with exit code 11: it does not return.
  TSearchTerms();
  ~TSearchTerms();
  TSearchTerms(const TSearchTerms&) = delete;
  TSearchTerms& operator=(const TSearchTerms&) = delete;

  // Binds the search to the database (null: none). The texts stay.
  void SetDatabase(TDatabase* database);
  // Field -1 sets the main text, another field id that column's text; an
  // empty text clears that box.
  void SetTerm(const std::string& text, int32_t fieldId);
  // The whole search in the library's text form; empty when the call fails
  // (no database bound).
  std::string GetText();
  // 0 when the call fails.
  int32_t GetFindItemCount();
  // Clears `item`, then fills it; false (item cleared) when the call fails.
  bool GetFindItem(int32_t index, OndoFindItemsParams& item);
  // The terms as a query in the named format ("murra": the web query);
  // empty when the call fails.
  std::string FormatQuery(const std::string& formatName);

  // The texts given through SetTerm, by field id (-1 the main box); boxes
  // set empty are not held.
  const std::map<int32_t, std::string>& Texts() const { return texts_; }
  IOndoSearch* Library() const { return search_.Get(); }

  // "An error occurred while trying to create the Ondo search." CR LF
  // "Please reinstall <product> and try again."
  static std::string CreateFailureText();

 private:
  platform::ComPtr<IOndoSearch> search_;
  std::map<int32_t, std::string> texts_;
};

}  // namespace ondo
