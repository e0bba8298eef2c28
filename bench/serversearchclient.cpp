// The server-search client: reading a 1,000-row page, and a 50-row page from
// a loopback search server through the authentication proxy (credentials
// held by the client, the proxy's memory filled by the first request) until
// it is ready in the tab's database. The server runs on a thread of its own
// and answers every page from memory, so the figure is the client's, the
// proxy's and the transport's.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/benchdatafolder.h"
#include "bench/benchproxy.h"
#include "search/server/server.h"
#include "search/server/servercommands.h"
#include "search/server/serverrequest.h"
#include "search/client/serversearch.h"
#include "search/client/serversearchdatabase.h"
#include "search/saved/savedsearchtab.h"
#include "store/fieldformat.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"

namespace {

// Builds a reply in the results format: a status and total line, a column line, then one line per
// row, each ended by "\r" with tabs between fields. Page(50, 50) gives rows 50 to 99, and row 50
// ends in the size 1050. The total stays 100000 whatever the row count.
std::string Page(int rows, int first) {
  std::string body = "1\t100000\r-1\t-1\tName\tType\tPath\tDate\tSize\r";
  for (int n = first; n < first + rows; ++n) {
    const std::string i = std::to_string(n);
    body += i + "\t" + i + "\tdocument number " + i + ".txt\ttext\t/home/user/documents/folder " + i +
            "/document number " + i + ".txt\t2026-12-28 10:00\t" + std::to_string(1000 + n) + "\r";
  }
  return body;
}

void BM_ParseServerSearchPage1000(benchmark::State& state) {
  const std::string body = Page(1000, 0);
  for (auto _ : state) {
    const ondo::TResultsReply reply = ondo::ParseResultsReply(body);
    if (!reply.ok || reply.rows.size() != 1000) state.SkipWithError("page did not read");
    // Keeps the compiler from dropping the parse as unused work.
    benchmark::DoNotOptimize(reply.rows.data());
  }
}
BENCHMARK(BM_ParseServerSearchPage1000)->Unit(benchmark::kMillisecond);

// Answers every results request with 50 rows from its first row.
class TPageCommands : public ondo::TServerCommands {
 public:
  void Handle(ondo::TServer&, ondo::TClient& client, const std::string& path, const ondo::TCommand& command,
              const std::vector<std::string>&) override {
    if (path != "results") return client.SendStatus(404, "Invalid search", "Invalid search");
    // Without a firstRow argument the page starts at 0. The page has 50 rows whatever count is
    // asked for, which matches the 50 that fetch requests.
    client.SendStatus(200, "OK", Page(50, ondo::GetRequestIntArg(command, "firstRow", 0)));
  }
};

void BM_ProxiedPage50ReadyInTheDatabase(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_serversearchclient";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  ondo::bench::TBenchDataFolder data("serversearch");
  ondo::bench::TBenchSearchServer f;
  f.Start("program", std::make_unique<TPageCommands>(), ONDO_BENCH_PROXY);
  // Without a proxy the run is skipped, yet still reaches Stop at the end.
  if (f.proxyPort == 0) {
    state.SkipWithError("no proxy");
  } else {
    ondo::TabInfoPtr tab = ondo::AppendTabInfo(0);
    tab->Name = "ServerSearch1:Files";
    tab->TabId = 1001;
    tab->DatabaseId = 1001;
    tab->Kind = ondo::kServerSearchTab;
    for (const char* caption : {"Name", "Type", "Path", "Date", "Size"}) {
      tab->Columns.emplace_back();
      // The size after emplace_back less one is the column's index: Name gets field 0 and Size
      // field 4, the order of the column line in Page.
      ondo::SetColumnInfo(tab->Columns.back(), caption, static_cast<int32_t>(tab->Columns.size() - 1), false, false,
                          ondo::kColumnText, 100);
    }
    tab->TabData = std::make_shared<ondo::TTabData>(1001, 1001, true, std::string());
    tab->TabData->Location = "127.0.0.1";
    // The proxy's port, not the server's own, so that every page passes through the
    // authentication.
    tab->TabData->Port = std::to_string(f.proxyPort);
    tab->TabData->ServerTexts[ondo::kServerTextOrigin] = "Files";
    ondo::TServerSearchDatabase db(*tab);
    // Installed before the first request, so the client gets its credentials without a dialog.
    ondo::SetCredentialsPrompt([](const std::string&, std::string& user, std::string& password) {
      user = "bench";
      password = "bench";
      return true;
    });
    ondo::TServerSearch client;
    const std::map<int32_t, std::string> boxes{{-1, "report"}};
    int32_t first = 0;
    const auto fetch = [&] {
      // Alternates between rows 50 and 0, starting with 50, so no fetch asks for the page that the
      // one before it brought.
      first = first == 0 ? 50 : 0;
      client.RequestResults(&db, "report", boxes, nullptr, first, 50, -1);
      // The same request is repeated until nothing is pending. The 50 microsecond pause keeps the
      // loop from spinning and limits how finely the end is seen.
      while (client.RequestKind() != ondo::kServerRequestNone) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        client.RequestResults(&db, "report", boxes, nullptr, first, 50, -1);
      }
      // Page numbers its items by row, so position 50 must hold item 50. A page left from the
      // fetch before would not pass.
      return db.RowCount() == 50 && db.ItemAtPosition(first) == first;
    };
    // This untimed fetch fills the proxy's memory of the credentials, so the loop does not measure
    // the first authentication.
    if (!fetch()) state.SkipWithError("no page");
    for (auto _ : state) {
      if (!fetch()) state.SkipWithError("no page");
    }
    // The prompt is global and is removed here, so that it does not outlast this run.
    ondo::SetCredentialsPrompt({});
    ondo::ClearTabTable(0);
  }
  f.Stop();
}
// Each of the five repetitions runs the whole function, including the start of server and proxy,
// but only the 200 fetches are timed.
BENCHMARK(BM_ProxiedPage50ReadyInTheDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
