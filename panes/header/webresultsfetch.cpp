#include "panes/header/webresultsfetch.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

#include "core/httpclient.h"
#include "panes/list/listpanestate.h"
#include "scanning/usersearch/searchstate.h"
#include "search/web/websearch.h"

namespace ondo {

TWebResultsFetch::~TWebResultsFetch() { Cancel(); }

void TWebResultsFetch::Cancel() {
  ++generation_;
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  cancel_ = false;
  running_ = false;
}

std::string TWebResultsFetch::Address(const std::string& address) const {
  if (baseOverride.empty()) return address;
  const std::size_t scheme = address.find("://");
  const std::size_t path = scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
  return baseOverride + (path == std::string::npos ? std::string("/") : address.substr(path));
}

std::vector<std::string> TWebResultsFetch::Pages() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return pages_;
}

void TWebResultsFetch::Start(const std::string& address, QObject* receiver, std::function<void()> onArrived) {
  Cancel();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pages_.clear();
  }
  const std::uint64_t generation = generation_;
  running_ = true;
  worker_ = std::thread([this, url = Address(address), receiver, generation, onArrived = std::move(onArrived)] {
    THttpClient client;
    client.SetCancelCheck([this] { return cancel_.load(); });
    THttpRequest request;
    request.url = url;
    const THttpResponse response = client.Send(request);
    if (cancel_) return;
    if (response.completed && response.status == 200 && !response.tooLarge) {
      const std::lock_guard<std::mutex> lock(mutex_);
      pages_.push_back(response.body);
    }
    if (!receiver) return;
    QMetaObject::invokeMethod(
        receiver,
        [this, generation, onArrived] {
          // A newer Start or a Cancel since: this completion is stale.
          if (generation != generation_) return;
          running_ = false;
          if (onArrived) onArrived();
        },
        Qt::QueuedConnection);
  });
}

int32_t FillWebResults(const TWebSearch& engine, const std::vector<std::string>& pages, TUserSearch& search,
                       TListPaneState& pane, TWebResults* list) {
  TWebResults records;
  std::string nextPage;
  for (const std::string& page : pages) engine.ParsePage(page, records, nextPage);
  const auto count = static_cast<int32_t>(records.size());
  pane.SetWebResultCount(count);
  int32_t first = -1;
  if (count > 0) {
    search.EnsureWebRows(count);
    for (int32_t index = 0; index < count; ++index) {
      TWebRow& row = search.WebRow(index);
      DisposeGoogleResult(row.record);
      row.record = records[static_cast<std::size_t>(index)];
      row.state = 0;
      row.progress = 0;
      if (first < 0 && row.record && row.record->kind == kNormalWebResult) first = index;
    }
  }
  if (list) list->insert(list->end(), records.begin(), records.end());
  return first < 0 ? 0 : first;
}

}  // namespace ondo
