#include "core/queuedevents.h"

#include <algorithm>
#include <vector>

namespace ondo {
namespace {

std::mutex& RecipientLock() {
  static std::mutex lock;
  return lock;
}
std::vector<platform::HWND>& Recipients() {
  static std::vector<platform::HWND> recipients;
  return recipients;
}

}  // namespace

std::uint32_t QueuedEventMessage() {
  // Asked at each use (the message layer keeps the table's numbers), so the
  // number always comes from the table of the current message folder.
  return platform::RegisterWindowMessage(kQueuedEventMessageName);
}

void RegisterQueuedEventWindow(platform::HWND window) {
  std::lock_guard<std::mutex> guard(RecipientLock());
  auto& list = Recipients();
  if (std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
}

void UnregisterQueuedEventWindow(platform::HWND window) {
  std::lock_guard<std::mutex> guard(RecipientLock());
  auto& list = Recipients();
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

bool PostQueuedEvent(int code, platform::LPARAM value) {
  std::vector<platform::HWND> recipients;
  {
    std::lock_guard<std::mutex> guard(RecipientLock());
    recipients = Recipients();
  }
  bool posted = false;
  for (platform::HWND window : recipients) posted = PostQueuedEventTo(window, code, value);
  return posted;
}

bool PostQueuedEventTo(platform::HWND window, int code, platform::LPARAM value) {
  const std::uint32_t message = QueuedEventMessage();
  if (message == 0) return false;
  return platform::PostMessage(window, message, static_cast<platform::WPARAM>(code), value);
}

TQueuedEventQueue::TQueuedEventQueue(Handler handler, std::function<bool()> closing)
    : handler_(std::move(handler)), closing_(std::move(closing)) {
  if (!closing_) closing_ = [] { return false; };
}

bool TQueuedEventQueue::HandleMessage(const platform::Msg& msg) {
  if (msg.message == 0 || msg.message != QueuedEventMessage()) return false;
  OnQueuedEvent(static_cast<int>(msg.wParam), msg.lParam);
  return true;
}

void TQueuedEventQueue::OnQueuedEvent(int code, platform::LPARAM value) {
  if (closing_()) return;
  pending_.emplace_back(code, value);
  if (pending_.size() > 1) return;  // a handler further up the stack takes it
  while (!pending_.empty()) {
    const auto [first, firstValue] = pending_.front();
    if (!closing_()) handler_(first, firstValue);
    pending_.pop_front();
  }
}

}  // namespace ondo
