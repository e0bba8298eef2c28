/*
 * Holds the record of the last run and the user's terms with their web rows. Terms pass from one
 * search to another as text: CopyFrom splits off the database id, binds it through SelectTab, then
 * sets the rest as the main term.
 */
#include "scanning/usersearch/searchstate.h"

#include <string_view>

#include "core/settings/adminini.h"
#include "core/text/numbers.h"
#include "scanning/threadroles.h"
#include "store/database.h"

namespace ondo {
namespace {

constexpr std::int32_t kDefaultMaxWebResults = 30;

std::int32_t MaxWebResults() {
  TAdminIni* ini = OnScannerThread() ? nullptr : StateIni();
  return ini ? ini->ReadInteger("General", "MaxWebResults", kDefaultMaxWebResults) : kDefaultMaxWebResults;
}

}  // namespace

void TSearchLastState::Assign(const TSearchLastState& source) {
  if (&source == this) return;
  databaseId = source.databaseId;
  resultCount = source.resultCount;
  SetSortSpec(source.sortSpec.get());
  changeCount = source.changeCount;
  termsText = source.termsText;
  rerun = source.rerun;
}

void TSearchLastState::SetSortSpec(const TSortSpec* spec) {
  // Passing the held keys back must change nothing: the reset below would free them before they
  // could be copied.
  if (spec && spec == sortSpec.get()) return;
  sortSpec.reset();
  if (spec) sortSpec = TSortSpec::CreateCopy(spec);
}

TUserSearch::TUserSearch() : terms_(std::make_unique<TSearchTerms>()) { EnsureWebRows(MaxWebResults()); }

TSearchTerms& TUserSearch::SelectTab(std::int32_t databaseId) {
  terms_->SetDatabase(FindDatabase(databaseId));
  return *terms_;
}

std::int32_t TUserSearch::EnsureWebRows(std::int32_t count) {
  if (count > WebRowCount()) {
    webRows_.resize(GrowCapacity(webRows_.size(), static_cast<std::size_t>(count)));
  }
  return count;
}

void TUserSearch::CopyFrom(TUserSearch& other) {
  const std::string text = other.GetTerms().GetText();
  // Only the first colon splits: "12: tax: may" gives id 12 and the text "tax: may".
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return;
  // Converted before anything is bound, so a prefix that raises leaves this search as it was.
  const std::uint32_t id = StrToCard(std::string_view(text).substr(0, colon));
  SelectTab(static_cast<std::int32_t>(id));
  std::string rest = text.substr(colon + 1);
  // The text form puts one blank after the colon.
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  // An empty rest, as from "12:", clears the main box.
  terms_->SetTerm(rest, -1);
}

}  // namespace ondo
