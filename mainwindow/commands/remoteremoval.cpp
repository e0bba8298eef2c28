#include "mainwindow/commands/remoteremoval.h"

#include <QTimer>

#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "mainwindow/commands/filedeletion.h"
#include "search/client/serverfolders.h"

namespace ondo {
namespace {

constexpr int kPollMs = 100;

}  // namespace

TRemoteRemovals::TRemoteRemovals(QObject* parent, TServerSearch* client)
    : QObject(parent), client_(client), timer_(new QTimer(this)) {
  timer_->setInterval(kPollMs);
  connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
}

TServerSearch& TRemoteRemovals::Client() const { return client_ ? *client_ : ServerSearch(); }

bool TRemoteRemovals::Active() const { return timer_->isActive(); }

void TRemoteRemovals::Enqueue(TRemoteRemovalRequest request) {
  queue_.push_back(std::move(request));
  if (!timer_->isActive()) timer_->start();
}

void TRemoteRemovals::Poll() {
  if (queue_.empty()) {
    timer_->stop();
    return;
  }
  const TRemoteRemovalRequest& front = queue_.front();
  // The client is shared with the searches tree's server checks: an id of
  // the program's one sequence is never taken for one of theirs.
  if (!sent_) {
    requestId_ = NextServerRequestId();
    sent_ = true;
  }
  const int32_t result = Client().RemoveItem(front.target, requestId_, front.searchName, front.pathColumn, front.item);
  if (result == -1) return;
  sent_ = false;
  lastResult_ = result;
  queue_.pop_front();
  if (queue_.empty()) timer_->stop();
  if (result == 0) {
    if (const int32_t code = Client().GetRemoveErrorCode(); code != 0) {
      try {
        WriteLogLine("Server search (remove) response error: " + std::to_string(static_cast<uint32_t>(code)));
      } catch (const std::exception&) {
        // The message below still tells the user.
      }
      ShowMessageDialog(ProductText("IDS_REMOTEDELETEFAILURE", "The file(s) could not be removed from the server at this time."),
                        TMsgDlgType::Information, mbOK, 0, mrOk);
    } else {
      ShowMessageDialog(ProductText("IDS_015", "The file(s) will be removed from %s's index shortly."),
                        TMsgDlgType::Information, mbOK, 0, mrOk);
    }
  }
  ResetServerSearchResults(nullptr);
}

}  // namespace ondo
