/*
 * Runs HTTP requests one at a time on a worker thread and hands each answer back through a state
 * block guarded by a mutex. Start places a job, the worker takes it, sends it without holding the
 * lock and sets the finished flag, and TakeReply clears that flag. The block is shared by pointer,
 * so a worker that Stop gives up on can still use it after the owner has let go.
 */
#include "search/client/serversearchthread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace ondo {

// The mutex guards the job, the flags and the reply. The thread handle is used by the owner alone,
// and the one condition variable serves both the waiting worker and a waiting Stop, hence
// notify_all.
struct TServerSearchThread::TShared {
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<THttpRequest> job;  // waiting to be sent
  bool running = false;             // a request is being sent
  bool finished = false;            // the last request ended; reply holds its answer
  bool stop = false;                // the running request is to end
  bool quit = false;                // the worker is to end
  TServerReply reply;
  std::thread thread;
};

namespace {

TServerReply ReplyOf(const THttpResponse& response) {
  TServerReply reply;
  reply.sent = response.status != 0 && !response.cancelled;
  reply.status = response.status;
  reply.error = response.error;
  if (reply.sent && response.completed) {
    reply.body = response.body;
  } else if (reply.sent) {
    // A cut or broken body is no reply.
    reply.sent = false;
  }
  reply.protocolVersion = response.Header("X-Ondo-Protocol-Version");
  reply.protocolError = response.Header("X-Ondo-Protocol-Error");
  return reply;
}

void WorkerLoop(const std::shared_ptr<TServerSearchThread::TShared>& shared);

}  // namespace

TServerSearchThread::TServerSearchThread() = default;

TServerSearchThread::~TServerSearchThread() {
  if (!shared_) return;
  Stop();
  // Stop drops shared_ when the worker did not end in time; there is then nothing left to join.
  if (!shared_) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->quit = true;
  }
  shared_->wake.notify_all();
  if (shared_->thread.joinable()) shared_->thread.join();
}

void TServerSearchThread::EnsureWorker() {
  if (shared_) return;
  shared_ = std::make_shared<TShared>();
  // The lambda holds its own shared pointer, which keeps the state alive for a detached worker.
  shared_->thread = std::thread([shared = shared_] { WorkerLoop(shared); });
}

void TServerSearchThread::Start(THttpRequest request) {
  // Busy also covers a finished reply nobody took, which is dropped here.
  if (Busy()) Stop();
  EnsureWorker();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->reply = TServerReply{};
    shared_->finished = false;
    // Stop leaves this flag set, and the cancel check would end the new request at once if it
    // stayed so.
    shared_->stop = false;
    shared_->job = std::move(request);
  }
  shared_->wake.notify_all();
}

bool TServerSearchThread::Finished() const {
  if (!shared_) return false;
  std::lock_guard lock(shared_->mutex);
  return shared_->finished;
}

bool TServerSearchThread::Busy() const {
  if (!shared_) return false;
  std::lock_guard lock(shared_->mutex);
  return shared_->job || shared_->running || shared_->finished;
}

TServerReply TServerSearchThread::TakeReply() {
  if (!shared_) return {};
  std::lock_guard lock(shared_->mutex);
  if (!shared_->finished) return {};
  shared_->finished = false;
  return std::move(shared_->reply);
}

bool TServerSearchThread::Stop(int waitMs) {
  if (!shared_) return true;
  std::unique_lock lock(shared_->mutex);
  shared_->job.reset();
  shared_->stop = true;
  // The wait releases the mutex, which the worker needs to clear `running`.
  const bool ended = shared_->wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                                            [this] { return !shared_->running; });
  shared_->finished = false;
  shared_->reply = TServerReply{};
  if (ended) return true;
  // Left running on its own; it ends when its call returns.
  shared_->quit = true;
  // The lock must go before shared_ is reset, since the mutex lives in that block. Detaching comes
  // first too, because destroying a joinable std::thread ends the program.
  lock.unlock();
  shared_->thread.detach();
  shared_.reset();
  return false;
}

namespace {

void WorkerLoop(const std::shared_ptr<TServerSearchThread::TShared>& shared) {
  THttpClient client;
  // Takes the mutex itself, so Send must be called without it; the mutex is not recursive.
  client.SetCancelCheck([&shared] {
    std::lock_guard lock(shared->mutex);
    return shared->stop || shared->quit;
  });
  for (;;) {
    THttpRequest request;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->quit || shared->job.has_value(); });
      if (shared->quit) return;
      request = std::move(*shared->job);
      shared->job.reset();
      shared->running = true;
    }
    const THttpResponse response = client.Send(request);
    {
      std::lock_guard lock(shared->mutex);
      shared->running = false;
      // The answer to a stopped request is thrown away, so it cannot be taken for the next one's.
      if (!shared->stop && !shared->quit) {
        shared->reply = ReplyOf(response);
        shared->finished = true;
      }
    }
    shared->wake.notify_all();
  }
}

}  // namespace

}  // namespace ondo
