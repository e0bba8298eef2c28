#pragma once
// Removing rows of another search server's file tab: each row becomes one
// request to that server, queued, sent one after the other through the
// server-search client (TServerSearch::RemoveItem) and polled every 100 ms,
// each with a new id of the program's request sequence.
// When a request has finished, a failure is told ("IDS_REMOTEDELETEFAILURE"
// with the server's error code in usage.log, or "IDS_015" without one) and
// the server-search results are reset, so that the tab asks for its rows
// again.
//
// User-interface thread only.
#include <QObject>
#include <cstdint>
#include <deque>
#include <string>

#include "search/client/serversearch.h"

class QTimer;

namespace ondo {

struct TRemoteRemovalRequest {
  TServerTarget target;
  std::string searchName;  // the tab's origin (the served search's name)
  std::string pathColumn;  // the Path column's caption for a folder row; empty for a file
  int32_t item = -1;
};

class TRemoteRemovals : public QObject {
 public:
  // The program's server-search client when `client` is null.
  explicit TRemoteRemovals(QObject* parent = nullptr, TServerSearch* client = nullptr);

  // Queues one request and starts the timer.
  void Enqueue(TRemoteRemovalRequest request);
  // One tick: the front request sent or polled; a finished one leaves the
  // queue (the next is sent at the next tick). The timer stops when the
  // queue is empty.
  void Poll();
  std::size_t Pending() const { return queue_.size(); }
  bool Active() const;
  // The results of the finished requests in order (for the caller's tests).
  int32_t LastResult() const { return lastResult_; }

 private:
  TServerSearch& Client() const;

  TServerSearch* client_;
  QTimer* timer_;
  std::deque<TRemoteRemovalRequest> queue_;
  int32_t requestId_ = -1;
  bool sent_ = false;
  int32_t lastResult_ = -1;
};

}  // namespace ondo
