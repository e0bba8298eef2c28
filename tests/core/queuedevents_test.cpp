#include "core/queuedevents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdlib>

#include "core/messages.h"
#include "platform/messagebox.h"

using namespace ondo;
using ::testing::ElementsAre;

namespace {

void ProcessPosted() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A main window: queued events through its queue; each handled event shows
// a box, during which the message loop keeps running.
class QueuedEventsTest : public ::testing::Test {
 protected:
  QueuedEventsTest()
      : queue_([this](int code, platform::LPARAM value) { Handle(code, value); }, [this] { return closing; }),
        window_([this](platform::Msg& msg) { return queue_.HandleMessage(msg); }) {}
  void SetUp() override { ASSERT_NE(QueuedEventMessage(), 0u); }
  void TearDown() override {
    UnregisterQueuedEventWindow(window_.Handle());
    platform::SetMessageBoxDisplay({});
    setenv("ONDO_HEADLESS", "1", 1);
  }

  void Handle(int code, platform::LPARAM value) {
    handled.emplace_back(code, value);
    ShowMessageDialog("event " + std::to_string(code), TMsgDlgType::Error, mbOK, 0, mrOk);
  }

  bool closing = false;
  std::vector<std::pair<int, platform::LPARAM>> handled;
  TQueuedEventQueue queue_;
  platform::MessageWindow window_;
};

TEST_F(QueuedEventsTest, WithoutRecipientsNothingIsPosted) {
  EXPECT_FALSE(PostQueuedEvent(kEventLowDiskSpace));
  ProcessPosted();
  EXPECT_TRUE(handled.empty());
}

TEST_F(QueuedEventsTest, RegisteringTwiceDeliversOnce) {
  RegisterQueuedEventWindow(window_.Handle());
  RegisterQueuedEventWindow(window_.Handle());
  EXPECT_TRUE(PostQueuedEvent(kEventDataFilesLarge, 100));
  ProcessPosted();
  EXPECT_THAT(handled, ElementsAre(std::make_pair(2, platform::LPARAM{100})));
}

TEST_F(QueuedEventsTest, EventsPostedWhileABoxIsOpenAreHandledOnceInOrder) {
  RegisterQueuedEventWindow(window_.Handle());
  // The box of the first event posts two more and runs the message loop, as
  // a modal box does.
  setenv("ONDO_HEADLESS", "0", 1);
  int boxes = 0;
  platform::SetMessageBoxDisplay([&](const platform::MessageBoxRequest&) {
    if (++boxes == 1) {
      PostQueuedEvent(kEventCommitError);
      PostQueuedEvent(kEventIndexesRebuilt);
      ProcessPosted();
      EXPECT_EQ(handled.size(), 1u);  // nothing nests
    }
    return platform::MessageBoxReply{platform::IDOK, false};
  });
  PostQueuedEvent(kEventIndexLoadError);
  ProcessPosted();
  EXPECT_THAT(handled, ElementsAre(std::make_pair(0, platform::LPARAM{0}), std::make_pair(1, platform::LPARAM{0}),
                                   std::make_pair(6, platform::LPARAM{0})));
  EXPECT_EQ(boxes, 3);
}

TEST_F(QueuedEventsTest, EventsWhileClosingShowNothing) {
  RegisterQueuedEventWindow(window_.Handle());
  closing = true;
  EXPECT_TRUE(PostQueuedEvent(kEventLowDiskSpace));
  ProcessPosted();
  EXPECT_TRUE(handled.empty());
}

TEST_F(QueuedEventsTest, DirectPostsAndPayloadRecords) {
  EXPECT_TRUE(PostQueuedEventTo(window_.Handle(), kEventShowPortalSignIn));
  ProcessPosted();
  EXPECT_THAT(handled, ElementsAre(std::make_pair(7, platform::LPARAM{0})));

  std::string received;
  platform::MessageWindow receiver([&](platform::Msg& msg) {
    if (auto* record = dynamic_cast<TStringDataStruct*>(msg.payload.get())) received = record->text;
    return true;
  });
  auto record = std::make_unique<TStringDataStruct>("password please");
  const auto address = reinterpret_cast<platform::LPARAM>(record.get());
  ASSERT_TRUE(platform::PostMessage(receiver.Handle(), platform::WM_USER + 1, 0, address, std::move(record)));
  ProcessPosted();
  EXPECT_EQ(received, "password please");
}

}  // namespace
