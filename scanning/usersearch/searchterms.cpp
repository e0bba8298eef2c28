/*
 * Wraps one search object of the index library. The constructor either obtains it or ends the
 * process, so the other methods use the pointer without testing it. Terms are passed on to the
 * library, with the texts also kept here by field; the getters turn a failed call into an empty or
 * zero result.
 */
#include "scanning/usersearch/searchterms.h"

#include "core/exitcodes.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "store/database.h"
#include "store/indexbinding.h"

namespace ondo {
namespace {

using platform::ComPtr;
using platform::Failed;

constexpr std::uint8_t kExitSearchUnavailable = 11;

// Each failure, exceptions included, comes back as an empty pointer, so the constructor has a
// single case to test.
ComPtr<IOndoSearch> MakeLibrarySearch() {
  ComPtr<IOndoSearch> search;
  try {
    DllGetClassObjectFunc entry = IndexLibraryClassObject();
    if (!entry) return search;
    ComPtr<platform::IClassFactory> factory;
    if (Failed(
            entry(&kClsidOndoSearch, &platform::IClassFactory::kIid, factory.ReleaseAndGetVoidAddress())) ||
        !factory)
      return search;
    if (Failed(factory->CreateInstance(nullptr, IOndoSearch::kIid, search.ReleaseAndGetVoidAddress())))
      search.Reset();
  } catch (...) {
    // Dropped because the exception may have come after the pointer was filled.
    search.Reset();
  }
  return search;
}

}  // namespace

std::string TSearchTerms::CreateFailureText() {
  return "An error occurred while trying to create the Ondo search.\r\nPlease reinstall " + ProductName() +
         " and try again.";
}

TSearchTerms::TSearchTerms() : search_(MakeLibrarySearch()) {
  if (search_) return;
  ShowMessageDialog(CreateFailureText(), TMsgDlgType::Error, mbOK, 0, mrOk, true);
  ExitProgram(kExitSearchUnavailable);
}

TSearchTerms::~TSearchTerms() = default;

void TSearchTerms::SetDatabase(TDatabase* database) {
  search_->SetDatabase(database ? database->Library() : nullptr);
}

void TSearchTerms::SetTerm(const std::string& text, int32_t fieldId) {
  if (text.empty()) {
    texts_.erase(fieldId);
  } else {
    texts_[fieldId] = text;
  }
  // The library is told of an empty text too; erasing the map entry alone would leave the old term
  // in its search.
  search_->SetTerms(text, fieldId);
}

std::string TSearchTerms::GetText() {
  std::string text;
  // Returns a new empty string, not `text`, which a failed call might have partly written.
  if (Failed(search_->GetTerms(&text))) return {};
  return text;
}

int32_t TSearchTerms::GetFindItemCount() {
  int32_t count = 0;
  if (Failed(search_->FindItemCount(&count))) return 0;
  return count;
}

bool TSearchTerms::GetFindItem(int32_t index, OndoFindItemsParams& item) {
  item = OndoFindItemsParams{};
  if (!Failed(search_->GetFindItem(index, &item))) return true;
  // Cleared a second time, since the failed call may have filled some fields.
  item = OndoFindItemsParams{};
  return false;
}

std::string TSearchTerms::FormatQuery(const std::string& formatName) {
  std::string query;
  if (Failed(search_->ExportQuery(formatName, &query))) return {};
  return query;
}

}  // namespace ondo
