// TUserSearch::Run and its local or remote branch.
#include <atomic>

#include "scanning/scanlinks.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/usersearch/serversearchlink.h"
#include "store/database.h"
#include "store/uidatabase.h"

namespace ondo {
namespace {

std::atomic<IServerSearchClient*> g_client{nullptr};

// A sort that changes the library's order: its first key is not field -1
// ascending.
bool IsRealSort(const TSortSpec& spec) {
  if (spec.Count() == 0) return false;
  const TFieldSortInfo* first = spec.GetSortInfo(0);
  return first && (first->FieldNumber() != -1 || first->Backward());
}

void PostWarning(std::uint32_t message, std::int32_t databaseId) {
  if (platform::HWND window = ScanningLinks().mainWindow)
    platform::PostMessage(window, message, 0, static_cast<platform::LPARAM>(databaseId));
}

}  // namespace

void SetServerSearchClient(IServerSearchClient* client) { g_client.store(client); }
IServerSearchClient* ServerSearchClient() { return g_client.load(); }

void TUserSearch::Run(std::int32_t mode, TDatabase* db, const TSortSpec* sortSpec,
                      TSearchLastState& lastState, std::int32_t firstRow, std::int32_t rowCount,
                      std::int32_t selectedItem, bool& changed, std::shared_ptr<IItemList>& items) {
  items.reset();
  if (!db || !db->IsLoadState(kLoadStateLoaded)) {
    changed = true;
    return;
  }
  const std::int32_t id = db->GetId();
  changed = id != lastState.databaseId;
  lastState.databaseId = id;

  if (sortSpec) {
    changed = changed || !lastState.sortSpec || !sortSpec->SameAs(lastState.sortSpec.get());
  } else {
    changed = changed || (lastState.sortSpec && IsRealSort(*lastState.sortSpec));
  }
  lastState.SetSortSpec(sortSpec);

  const std::string text = terms_->GetText();
  changed = changed || text != lastState.termsText;
  lastState.termsText = text;

  const std::int32_t count = db->ChangeCount();
  changed = changed || count != lastState.changeCount;
  lastState.changeCount = count;

  changed = changed || lastState.rerun;

  std::shared_ptr<IItemResults> results =
      RunTermsSearch(*terms_, mode, db, sortSpec, lastState, changed, firstRow, rowCount, selectedItem);
  if (!results) return;
  const std::int32_t found = results->Count();
  changed = changed || found != lastState.resultCount;
  lastState.resultCount = found;
  if (changed || mode == kSearchForced) items = results->Sort(sortSpec);
}

std::shared_ptr<IItemResults> RunTermsSearch(TSearchTerms& terms, std::int32_t mode, TDatabase* db,
                                             const TSortSpec* sortSpec, TSearchLastState& lastState,
                                             bool changed, std::int32_t firstRow, std::int32_t rowCount,
                                             std::int32_t selectedItem) {
  lastState.rerun = false;
  if (dynamic_cast<IServerSearchDatabase*>(db)) {
    IServerSearchClient* client = ServerSearchClient();
    if (!client) return nullptr;
    TServerSearchReply reply =
        client->RequestResults(db, terms.GetText(), terms.Texts(), sortSpec, firstRow, rowCount, selectedItem);
    if (reply.unauthorized) {
      PostWarning(WM_UNAUTHORIZED_SEARCH_WARNING, db->GetId());
    } else if (reply.unpublished) {
      PostWarning(WM_UNPUBLISHED_SEARCH_WARNING, db->GetId());
    }
    return reply.results;
  }
  if (!changed && mode != kSearchForced) return nullptr;
  std::shared_ptr<IItemResults> results;
  lastState.rerun = !RunIndexSearch(terms.Library(), results, mode == kSearchIncremental);
  return results;
}

}  // namespace ondo
