// The server's settings and its one object: restarts, the port handed to
// the proxy, an occupied port, the privacy warning and the message hooks.
#include <QTcpServer>

#include "core/settings/adminini.h"
#include "core/startmodes.h"
#include "platform/eventlog.h"
#include "platform/registry.h"
#include "search/server/serversettings.h"
#include "tests/search/server_fixture.h"

namespace ondo::test {
namespace {

// Port 0 lets the system choose. The probe stops listening when it goes out of scope, which leaves
// the port for the server under test to bind.
int FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// Gives each test its own state.ini, installed process-wide, with the privacy warning switched off
// so that starting a server does not bring it up.
class ServerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini = std::make_unique<TAdminIni>(TestPath("state.ini"));
    SetStateIni(ini.get());
    ini->WriteBool("General", "ShowServerWarning", false);
  }
  // The server goes first, while the settings are still installed. The ini pointer is withdrawn
  // before the fixture's destructor deletes the object, and embeddedMode is reset because it would
  // carry over into the next test.
  void TearDown() override {
    FreeSearchServer();
    StartValues().embeddedMode = false;
    SetStateIni(nullptr);
  }
  // Owned here; SetStateIni gets the bare pointer, so the object must live until TearDown
  // withdraws it.
  std::unique_ptr<TAdminIni> ini;
};

TEST_F(ServerSettingsTest, ThePortGoesToTheProxyAfterEveryStartOnAnotherPort) {
  const int first = FreePort();
  SetServerPort(first);  // not listening: stored only
  EXPECT_EQ(GetServerPort(), first);
  // 0 means that no port has been handed to the proxy yet.
  EXPECT_EQ(StoredProxyServerPort(), 0);
  SetServerMode(true);
  ASSERT_TRUE(IsSearchServerListening());
  EXPECT_EQ(SearchServer()->Port(), first);
  EXPECT_EQ(StoredProxyServerPort(), first);
  // Kept to tell a restart from a call without effect: the same pointer afterwards means that the
  // server object was not replaced.
  TServer* before = SearchServer();
  SetServerMode(true);  // already on: nothing restarts
  EXPECT_EQ(SearchServer(), before);
  const int second = FreePort();
  SetServerPort(second);  // while listening: a restart on the new port
  ASSERT_TRUE(IsSearchServerListening());
  EXPECT_EQ(SearchServer()->Port(), second);
  EXPECT_EQ(StoredProxyServerPort(), second);
  // Stop, change, start: the proxy follows at the start.
  SetServerMode(false);
  ASSERT_NE(SearchServer(), nullptr);  // still answers copy-data
  EXPECT_FALSE(IsSearchServerListening());
  const int third = FreePort();
  SetServerPort(third);
  // The new port is stored but the proxy still has the second one, as nothing listens on the third
  // until the next start.
  EXPECT_EQ(StoredProxyServerPort(), second);
  SetServerMode(true);
  ASSERT_TRUE(IsSearchServerListening());
  EXPECT_EQ(SearchServer()->Port(), third);
  EXPECT_EQ(StoredProxyServerPort(), third);
}

TEST_F(ServerSettingsTest, LocalOnlyChangesAtOnceAndEmbeddedModeServes) {
  SetServerPort(FreePort());
  // Embedded mode alone makes GetServerMode true; SetServerMode is not called in this test, so the
  // server has to be started by RestartSearchServer.
  StartValues().embeddedMode = true;
  EXPECT_TRUE(GetServerMode());
  RestartSearchServer();
  ASSERT_TRUE(IsSearchServerListening());
  EXPECT_TRUE(SearchServer()->LocalOnly());
  SetServerLocal(false);
  // The server is fetched anew instead of through a kept pointer, so the check holds whether or
  // not the change replaced the object.
  EXPECT_FALSE(SearchServer()->LocalOnly());
  EXPECT_FALSE(GetServerLocal());
}

TEST_F(ServerSettingsTest, AnOccupiedPortTellsTheUserAndCopyDataGets404) {
  // Holds the port on the IPv4 wildcard address for as long as it listens, so the server's own
  // attempt to listen fails.
  QTcpServer holder;
  ASSERT_TRUE(holder.listen(QHostAddress::AnyIPv4, 0));
  SetServerPort(holder.serverPort());
  SetServerMode(true);
  // A failed start leaves no server object, unlike switching the mode off, which keeps one that
  // does not listen.
  EXPECT_EQ(SearchServer(), nullptr);
  const std::string events = ReadTestFile(platform::EventLogPath());
  EXPECT_NE(events.find("Unable to start Ondo Server!  The most likely reason is that some other process is already "
                        "using port " +
                        std::to_string(holder.serverPort()) + "."),
            std::string::npos)
      << events;
  // Collects the reply texts. The handler copies each into a string, so they can be examined after
  // the message is over.
  std::vector<std::string> received;
  platform::MessageWindow sender([&](platform::Msg& msg) {
    const auto* cds = reinterpret_cast<const platform::COPYDATASTRUCT*>(msg.lParam);
    if (cds->dwData == kServerCopyDataReply) received.emplace_back(static_cast<const char*>(cds->lpData));
    return true;
  });
  HandleServerCopyDataRequest(sender.Handle(), getpid(), 0, "cmd=results&search=Email");
  // No event loop runs in between, so the reply has arrived by the time the call returns, even
  // without a server object.
  ASSERT_EQ(received.size(), 1u);
  // 29 is the length of the status line with its "\r\n".
  EXPECT_EQ(received[0].substr(0, 29), "HTTP/1.1 404 File not found\r\n");
  EXPECT_EQ(BodyOf(received[0]), "File not found: OndoServer");
  // Another start tries again.
  holder.close();
  // The mode is already on, but nothing listens, so this call does start a server; with one
  // listening it would change nothing.
  SetServerMode(true);
  EXPECT_TRUE(IsSearchServerListening());
}

TEST_F(ServerSettingsTest, TheWarningIsShownUntilTheUserTicksItOff) {
  ini->WriteBool("General", "ShowServerWarning", true);
  int shown = 0;
  // Stands in for the dialog: counts how often it is shown and acts as a user who ticks the box
  // and confirms.
  class Form : public TModalForm {
   public:
    explicit Form(int& shown) : shown_(shown) {}
    int ShowModal() override {
      ++shown_;
      StoreServerWarningChoice(true);
      return mrOk;
    }
    QWidget* Widget() const override { return nullptr; }

   private:
    int& shown_;
  };
  SetServerWarningFormFactory([&shown]() -> std::unique_ptr<TModalForm> { return std::make_unique<Form>(shown); });
  const bool headless = platform::IsHeadless();
  MaybeShowServerWarning();
  if (headless) {
    // Nothing waits for a click: the warning goes to the event log.
    EXPECT_NE(ReadTestFile(platform::EventLogPath()).find(kServerWarningText), std::string::npos);
    // No form ran to store the choice, so the test does it, and the checks below fit both
    // branches.
    StoreServerWarningChoice(true);
  } else {
    EXPECT_EQ(shown, 1);
  }
  // The default is true, so a missing key would fail here: false must really have been written.
  EXPECT_FALSE(ini->ReadBool("General", "ShowServerWarning", true));
  MaybeShowServerWarning();
  EXPECT_LE(shown, 1);
  // The factory refers to the local counter and has to be gone before the test returns.
  SetServerWarningFormFactory({});
}

TEST_F(ServerSettingsTest, MessageBoxesKnowWhenTheServerListens) {
  InstallServerMessageHooks();
  // The context holds functions that are asked at the moment of use, so the same hooks give
  // different answers as the server starts and goes.
  EXPECT_FALSE(CurrentMessageContext().serverModeSetting());
  SetServerPort(FreePort());
  SetServerMode(true);
  EXPECT_TRUE(CurrentMessageContext().serverModeSetting());
  EXPECT_TRUE(CurrentMessageContext().searchServerListening());
  FreeSearchServer();
  EXPECT_FALSE(CurrentMessageContext().searchServerListening());
  // The context is process-wide; the empty one keeps these hooks out of later tests.
  SetMessageContext({});
}

}  // namespace
}  // namespace ondo::test
