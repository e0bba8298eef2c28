#include "store/tabs/buffereddatasocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/support/loopback_source.h"

namespace ondo::test {
namespace {

class BufferedDataSocketTest : public ::testing::Test {
 protected:
  std::unique_ptr<TBufferedDataSocket> Make(int port, const std::string& host = "127.0.0.1") {
    return std::make_unique<TBufferedDataSocket>(host, port, [this] { return tick.load(); });
  }
  // Waits for a row (true) or until `ms` pass.
  static bool WaitRow(TBufferedDataSocket& data, int ms = 10000) {
    bool row = false;
    LoopbackSource::WaitFor([&] { return row = data.HasRow(); }, {}, ms);
    return row;
  }
  struct Row {
    int state;
    std::string text;
    int64_t id;
  };
  static Row Take(TBufferedDataSocket& data) {
    Row row{};
    data.ReadRow(row.state, row.text);
    row.id = data.GetPosition();
    return row;
  }

  std::atomic<uint32_t> tick{1000000};
  LoopbackSource source;
};

TEST_F(BufferedDataSocketTest, SendsTheRequestLineAndParsesTheVerbs) {
  EXPECT_EQ(TBufferedDataSocket::RequestLine(17, 4), "2\t17\t4\t\n");
  auto data = Make(source.Port());
  data->SetPosition(17);
  data->SetLastId(4);
  EXPECT_FALSE(data->HasRow());
  EXPECT_EQ(data->State(), kSourceConnecting);
  const auto drive = [&] { data->HasRow(); };
  ASSERT_TRUE(source.Accept(drive));
  EXPECT_EQ(source.Read(8, drive), "2\t17\t4\t\n");

  source.Send("Insert\t9\tname\tBob\tsize\t12\nOK: fine\nupdate\t10\tname\tAnn\r\nOK:\n");
  ASSERT_TRUE(WaitRow(*data));
  Row row = Take(*data);
  EXPECT_EQ(row.state, kRowInsert);
  EXPECT_EQ(row.text, "Bob\t12\t");
  EXPECT_EQ(row.id, 9);
  ASSERT_TRUE(WaitRow(*data));
  row = Take(*data);
  EXPECT_EQ(row.state, kRowUpdate);
  EXPECT_EQ(row.text, "Ann\t");  // the CR ends the last field
  EXPECT_EQ(row.id, 10);

  // Not a number, or negative: id 0. An unknown verb keeps the state before.
  source.Send("delete\tx\tname\tAnn\nfrobnicate\t-3\tname\tEve\nexpect\t250\n");
  ASSERT_TRUE(WaitRow(*data));
  row = Take(*data);
  EXPECT_EQ(row.state, kRowDelete);
  EXPECT_EQ(row.id, 0);
  ASSERT_TRUE(WaitRow(*data));
  row = Take(*data);
  EXPECT_EQ(row.state, kRowDelete);
  EXPECT_EQ(row.text, "Eve\t");
  ASSERT_TRUE(WaitRow(*data));
  row = Take(*data);
  EXPECT_EQ(row.state, kRowExpect);
  EXPECT_EQ(row.text, "250");
  EXPECT_EQ(row.id, 0) << "an expect line keeps the position";

  // A line without its line feed waits for it; "wait" gives no row.
  source.Send("insert\t11\tname\tZo");
  EXPECT_FALSE(WaitRow(*data, 100));
  source.Send("e\nwait\n");
  ASSERT_TRUE(WaitRow(*data));
  EXPECT_EQ(Take(*data).text, "Zoe\t");
  EXPECT_FALSE(WaitRow(*data, 100));
  EXPECT_EQ(data->State(), kSourceWait);
  EXPECT_FALSE(data->AtEnd());

  // The source closes after a complete "wait": still caught up.
  source.Hangup();
  LoopbackSource::WaitFor([&] { return !data->HasRow() && data->ReconnectCount() == 0; }, {}, 10000);
  EXPECT_EQ(data->State(), kSourceWait);
}

TEST_F(BufferedDataSocketTest, AClosedOrFloodingConnectionIsDroppedAndTriedAgainAtOnce) {
  auto data = Make(source.Port());
  const auto drive = [&] { data->HasRow(); };
  ASSERT_TRUE(source.Accept(drive));
  EXPECT_EQ(source.Read(7, drive), "2\t0\t0\t\n");
  source.Send("insert\t1\tname\tA\n");
  ASSERT_TRUE(WaitRow(*data));
  Take(*data);
  // Closed before "wait": connecting again, at once since a line came.
  source.Hangup();
  ASSERT_TRUE(source.Accept(drive));
  EXPECT_EQ(data->Attempts(), 2);
  EXPECT_EQ(data->State(), kSourceConnecting);
  EXPECT_EQ(source.Read(7, drive), "2\t1\t0\t\n") << "on from the row taken";

  // A line longer than the limit without a line feed drops the connection.
  source.Send("insert\t2\tname\tA\n");
  ASSERT_TRUE(WaitRow(*data));
  Take(*data);
  source.Send(std::string(TBufferedDataSocket::kMaxLineLength + 40000, 'x'));
  ASSERT_TRUE(source.Accept(drive)) << "dropped and connected again";
  EXPECT_EQ(data->Attempts(), 3);
}

TEST_F(BufferedDataSocketTest, FailedAttemptsFollowTheReconnectDelays) {
  auto data = Make(LoopbackSource::RefusedPort());
  // Attempts at 0, 10 s, 60 s later, then every 600 s.
  const std::vector<uint32_t> delays = {0, 10000, 60000, 600000, 600000};
  const std::vector<std::string> texts = {"10 seconds", "1 minute", "10 minutes", "10 minutes", "10 minutes"};
  for (size_t i = 0; i < delays.size(); ++i) {
    SCOPED_TRACE(i);
    if (delays[i] > 0) {
      tick += delays[i] - 1;
      for (int k = 0; k < 20; ++k) data->HasRow();
      EXPECT_EQ(data->Attempts(), static_cast<int>(i)) << "not before its delay";
      tick += 1;
    }
    ASSERT_TRUE(LoopbackSource::WaitFor([&] { return data->Attempts() == static_cast<int>(i + 1); },
                                        [&] { data->HasRow(); }, 10000));
    // The refusal arrives; the socket is dropped without a reset of the delays.
    ASSERT_TRUE(LoopbackSource::WaitFor([&] { return data->ReconnectCount() > 0 && !data->HasRow(); },
                                        [&] { data->HasRow(); }, 100));
    for (int k = 0; k < 50; ++k) data->HasRow();
    EXPECT_EQ(data->Attempts(), static_cast<int>(i + 1));
    EXPECT_EQ(data->NextAttemptText(), texts[i]);
    EXPECT_EQ(data->State(), kSourceConnecting);
  }
}

TEST_F(BufferedDataSocketTest, AHostThatCannotBeFoundConnectsNowhere) {
  // A listener on every local address would take a connection to 0.0.0.0.
  auto data = Make(source.Port(), "no-such-host.invalid");
  data->HasRow();
  EXPECT_EQ(data->Attempts(), 1);
  EXPECT_FALSE(LoopbackSource::WaitFor([&] { return source.Pending(); }, [&] { data->HasRow(); }, 2000));
  EXPECT_FALSE(source.Pending());
  EXPECT_EQ(data->State(), kSourceConnecting);
  EXPECT_EQ(data->Attempts(), 1) << "the next attempt waits 10 s";
  // A host of digits and dots that is no address fails at once.
  auto bad = Make(source.Port(), "1.2.3.4.5");
  bad->HasRow();
  bad->HasRow();
  EXPECT_EQ(bad->NextAttemptText(), "10 seconds");
  EXPECT_FALSE(source.Pending());
}

}  // namespace
}  // namespace ondo::test
