#pragma once
// TServerSearchThread: the server-search client's worker. One thread holds
// the client's HTTP session (its kept-alive connections) and sends one
// prepared request at a time, reading the reply headers and the whole body
// whatever the status. The user-interface thread starts a request, tests
// the finish flag without waiting and takes the reply once it is set; it
// never touches the reply before.
//
// Stopping asks the request to end (the HTTP client's cancel check, polled
// every 20 ms) and waits for it a bounded time. A worker that has not ended
// by then is never killed: it is left running detached with its own state,
// ends on its own when its blocked call returns, and the next request gets
// a new worker.
#include <cstdint>
#include <memory>
#include <string>

#include "core/httpclient.h"

namespace ondo {

struct TServerReply {
  bool sent = false;   // the server answered (any status)
  int status = 0;
  std::string body;
  std::string protocolVersion;  // "X-Ondo-Protocol-Version"
  std::string protocolError;    // "X-Ondo-Protocol-Error"
  std::string error;            // why nothing came (empty when sent)
};

class TServerSearchThread {
 public:
  TServerSearchThread();
  // Stops a running request (Stop with the default wait) and ends the
  // worker.
  ~TServerSearchThread();
  TServerSearchThread(const TServerSearchThread&) = delete;
  TServerSearchThread& operator=(const TServerSearchThread&) = delete;

  // Sends the request on the worker. A request still running is stopped
  // first.
  void Start(THttpRequest request);
  // The running request has ended (its reply can be taken). False when
  // none was started.
  bool Finished() const;
  // The reply of the ended request (moved out); empty before.
  TServerReply TakeReply();
  // A request is running or ended without being taken.
  bool Busy() const;
  // Asks the running request to stop and waits up to `waitMs` for it. True
  // when it ended in time (or none ran); false when the worker was left
  // detached.
  bool Stop(int waitMs = 1000);

  // The worker's state, shared with a worker left detached.
  struct TShared;

 private:
  void EnsureWorker();
  std::shared_ptr<TShared> shared_;
};

}  // namespace ondo
