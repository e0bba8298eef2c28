// The search server's "results" command in the server-search format, 15
// rows, over keep-alive loopback, on 100,000 file-like items of the All
// database served as "Files" (Name, Date, Folder visible): one search beside
// the same search run in process, a request of 8,000 words beside an
// ordinary one, a query of about 1,000 hits, one that every item matches
// sorted by date (newest first), and 50 concurrent clients of 200 requests
// each, every reply checked
// against the first one, with the process's resident memory and open
// descriptors before and after (requests/s as a counter).
//
// The server and the index run on a thread of their own, as on the
// program's user-interface thread. ONDO_BENCH_FILES sets the item count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scanning/usersearch/searchstate.h"
#include "scanning/threadroles.h"
#include "search/server/proxyrequest.h"
#include "search/saved/savedsearch.h"
#include "search/server/server.h"
#include "search/server/servercommands.h"
#include "store/alldatabase.h"
#include "store/tabs/columntable.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

using Clock = std::chrono::steady_clock;

// An unset or empty variable gives 100,000, while text that is not a number gives 0. The value is
// read afresh on every call: Build fills the index with it and the timed searches derive their
// expected totals from it, so it must not change during a run.
int ItemCount() {
  const char* value = std::getenv("ONDO_BENCH_FILES");
  return value && *value ? std::atoi(value) : 100000;
}

// Item i: "file <i>.txt" in a folder of its hundred, dated by i; its body
// holds "rare" for one item in a hundred and "common" always.
class NumberedFile : public TIndexItem {
 public:
  // The numbers are the index's fields; 2, 4 and 3 are the ones Build ties to the Name, Date and
  // Folder columns. Item 207, for example, is "file 207.txt" in "/home/user/folder2/", dated
  // 36207, with the body "rare common text of file 207".
  std::string GetFieldText(int32_t field) override {
    switch (field) {
      case 0: return "Files";
      case 2: return "file " + std::to_string(number) + ".txt";
      case 3: return "/home/user/folder" + std::to_string(number / 100) + "/";
      // Dates repeat after 9,000 items: items 0 and 9000 both get 36000, so a sort by date meets
      // many ties.
      case 4: return std::to_string(36000 + number % 9000);
      case 6: return std::string(number % 100 == 7 ? "rare " : "") + "common text of file " + std::to_string(number);
      case 11: return "000";
      default: return "";
    }
  }
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return ""; }
  int32_t MaxBodySize() override { return 0; }
  // Build reuses one object for the whole index and sets this before each AddItem.
  int number = 0;
};

// Makes a new state on each call and hands it to the caller. The captions must be those of the
// tab's columns in Build.
std::unique_ptr<TSearchState> FilesSearch() {
  auto state = std::make_unique<TSearchState>();
  state->TabName = "Files";
  for (const char* caption : {"Name", "Date", "Folder"}) {
    auto column = std::make_unique<TColSearchState>();
    column->Name = caption;
    column->Visible = true;
    state->AppendColState(std::move(column));
  }
  return state;
}

// Owns the thread, the index and the server. Database, server and timer are created and taken down
// on the thread by blocking calls through context; the benchmarks themselves stay on the calling
// thread.
struct TBench {
  std::string folder;
  QThread thread;
  // Lives on the server's thread, so functors invoked through it run there. It is deleted by the
  // destructor, and poll goes with it as its child.
  QObject* context = nullptr;
  QTimer* poll = nullptr;
  std::unique_ptr<TAllDatabase> db;
  std::unique_ptr<TServer> server;
  int port = 0;

  TBench() {
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does,
    // hence static.
    static int argc = 1;
    static char name[] = "bench_servercommands";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    folder = (std::filesystem::temp_directory_path() / ("ondo-bench-server-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder + "/program/server");
    // Checked before the thread starts: a throw from here leaves no running QThread to be
    // destroyed, which Qt treats as fatal.
    if (!BindIndexLibraryFrom(ONDO_BENCH_LIBRARY_DIR)) throw std::runtime_error("library not bound");
    thread.start();
    context = new QObject;
    context->moveToThread(&thread);
    // Blocks until Build has returned, so port and db are set once the constructor ends. The call
    // must come from another thread than the server's, or it would deadlock.
    QMetaObject::invokeMethod(context, [this] { Build(); }, Qt::BlockingQueuedConnection);
  }
  ~TBench() {
    // A QTimer can be stopped only from its own thread, hence the call. The timer goes first, as
    // its handler uses server; the server goes before the tab table and the database it answers
    // from.
    QMetaObject::invokeMethod(
        context,
        [this] {
          poll->stop();
          server.reset();
          ClearTabTable(0);
          db.reset();
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    // context may be deleted from this thread only once its own thread has finished.
    thread.wait();
    delete context;
    // With an error code the removal reports failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // On the server's thread.
  void Build() {
    SetMainThreadId(std::this_thread::get_id());
    db = std::make_unique<TAllDatabase>(100, "All", "all", folder);
    db->Load();
    {
      // The inner block ends the writer's life before the tab and the server are set up.
      Writer writer = db->GetWriter();
      NumberedFile item;
      for (int i = 0, n = ItemCount(); i < n; ++i) {
        item.number = i;
        db->AddItem(writer, item, false);
      }
    }
    TabInfoPtr tab = AppendTabInfo(0);
    tab->Name = "Files";
    tab->TabId = 0;
    tab->DatabaseId = 100;
    // The second value is the field that NumberedFile answers for. Folder is field 3 and Date
    // field 4, so the column order differs from the field order.
    const std::pair<const char*, int32_t> columns[] = {{"Name", 2}, {"Date", 4}, {"Folder", 3}};
    for (const auto& [caption, field] : columns) {
      tab->Columns.emplace_back();
      SetColumnInfo(tab->Columns.back(), caption, field, false, false, kColumnText, 100);
    }
    // Names other than "Files" get a null state; each match gets a state of its own.
    SetServedSearchLookup([](const std::string& name) { return name == "Files" ? FilesSearch() : nullptr; });
    TServerConfig config;
    config.listen = true;
    // Port 0 lets the system choose a free port, which is read back from the server below.
    config.port = 0;
    config.programFolder = folder + "/program";
    config.logFolder = folder;
    server = std::make_unique<TServer>(config, std::make_unique<TSearchServerCommands>());
    port = server->Port();
    poll = new QTimer(context);
    // With context as the receiver the handler runs on the server's thread, the same one that
    // destroys the server.
    QObject::connect(poll, &QTimer::timeout, context, [this] { server->Poll(); });
    poll->start(250);
  }
};

// The first benchmark to call this pays for the whole build, before its timing loop. Later ones
// share the same index and server.
TBench& Bench() {
  static TBench bench;
  return bench;
}

// A keep-alive connection of the calling thread.
class TConnection {
 public:
  // The socket is driven by blocking waits, so the calling thread needs no event loop. It must be
  // used on the thread that made it.
  explicit TConnection(int port) : port_(port) {
    socket_.connectToHost("127.0.0.1", static_cast<quint16>(port));
    if (!socket_.waitForConnected(10000)) throw std::runtime_error("no connection");
  }
  // One request, its whole reply's body.
  std::string Results(const std::string& query) {
    // The query goes into the request line as it stands, so callers must percent-encode it
    // themselves.
    const std::string request = "GET /ondo?cmd=results&search=Files&format=serversearch&count=15&" + query +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n";
    socket_.write(request.data(), static_cast<qint64>(request.size()));
    std::string bytes;
    std::size_t length = 0;
    while ((length = CompleteReplyLength(bytes)) == 0) {
      // The 30 seconds apply to each wait for more bytes, not to the whole reply.
      if (!socket_.waitForReadyRead(30000)) throw std::runtime_error("no reply");
      bytes += socket_.readAll().toStdString();
    }
    const std::size_t body = bytes.find("\r\n\r\n");
    // length counts head and body together. With the blank line found at 96 and a length of 500,
    // the body is the 400 bytes from 100 on.
    return bytes.substr(body + 4, length - body - 4);
  }

 private:
  QTcpSocket socket_;
  int port_;
};

// Takes one untimed reply, checks its total, and then holds every timed reply to it byte for byte.
void Timed(benchmark::State& state, const std::string& query, int expectedTotal) {
  TConnection connection(Bench().port);
  const std::string first = connection.Results(query);
  // A prefix test on the reply's first line. The closing "\r" matters: without it an expected 1000
  // would also accept 10000.
  if (first.rfind("1\t" + std::to_string(expectedTotal) + "\r", 0) != 0) {
    state.SkipWithError(("unexpected reply: " + first.substr(0, 40)).c_str());
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const std::string body = connection.Results(query);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // The manual time is in seconds and covers only the exchange, not the comparison below.
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
    if (body != first) state.SkipWithError("a reply differs");
  }
  std::sort(times.begin(), times.end());
  // For an even count this is the upper of the two middle values: index 100 of 200.
  state.counters["median_ms"] = times[times.size() / 2];
}

void ResultsOfAboutAThousandHits(benchmark::State& state) {
  const int n = ItemCount();
  // Counts the i below n with i % 100 == 7. For n = 250 that is 2 + 1 = 3 (7, 107, 207); for n =
  // 207 it is 2, as item 207 is not there.
  Timed(state, "term=rare&sort=1", n / 100 + (n % 100 > 7 ? 1 : 0));
}

void ResultsOfEveryItemByDate(benchmark::State& state) { Timed(state, "term=common&sort=Date-", ItemCount()); }

// The count includes the descriptor the iterator itself holds open, which cancels out when two
// counts are subtracted.
long OpenDescriptors() {
  long count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // atol skips the blanks after the six characters of "VmRSS:" and stops at the unit. If no such
    // line is found the result is 0.
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

void FiftyClientsOfTwoHundredRequests(benchmark::State& state) {
  constexpr int kClients = 50;
  constexpr int kRequests = 200;
  // %2B is an encoded plus; a bare one would be read as a space.
  const std::string query = "term=rare&sort=Name%2B";
  const std::string expected = TConnection(Bench().port).Results(query);
  QThread::msleep(600);  // the connection above is freed by the server's poll
  const long descriptorsBefore = OpenDescriptors();
  const long memoryBefore = ResidentKib();
  std::atomic<int> wrong{0};
  double seconds = 0;
  long requests = 0;
  for (auto _ : state) {
    std::vector<std::thread> clients;
    const Clock::time_point start = Clock::now();
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&] {
        try {
          // Each client makes its connection inside its own thread, since a socket belongs to the
          // thread that created it.
          TConnection connection(Bench().port);
          for (int r = 0; r < kRequests; ++r) {
            if (connection.Results(query) != expected) ++wrong;
          }
        } catch (const std::exception&) {
          // An exception leaving a thread would end the program. A failed client counts as 200
          // wrong replies on top of those it had already counted, so the counter can exceed the
          // true number.
          wrong += kRequests;
        }
      });
    }
    for (std::thread& client : clients) client.join();
    // The time includes starting the threads and connecting, not just the requests.
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    requests += kClients * kRequests;
  }
  // Longer than two of the 250 ms poll intervals, so that the clients' closed connections are gone
  // before descriptors and memory are counted.
  QThread::msleep(600);
  state.counters["requests_per_s"] = static_cast<double>(requests) / seconds;
  state.counters["wrong_replies"] = wrong.load();
  state.counters["descriptors_left"] = static_cast<double>(OpenDescriptors() - descriptorsBefore);
  state.counters["rss_growth_kib"] = static_cast<double>(ResidentKib() - memoryBefore);
  if (wrong.load() != 0) state.SkipWithError("some replies were wrong");
}

// One search answered by the server beside the same search run in process
// on the server's thread, in one run: what the server adds per request
// (parsing, the reply rows, the socket).
void ServerBesideInProcessSearch(benchmark::State& state) {
  TConnection connection(Bench().port);
  const std::string query = "term=rare&sort=1";
  std::vector<double> server, local;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    connection.Results(query);
    server.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    double ms = 0;
    // The blocking call makes the reference to ms valid. The clock starts inside the functor, so
    // the hop between threads is not counted.
    QMetaObject::invokeMethod(
        Bench().context,
        [&ms] {
          const Clock::time_point begin = Clock::now();
          TUserSearch search;
          search.SelectTab(Bench().db->GetId()).SetTerm("rare", -1);
          TSearchLastState last;
          bool changed = false;
          std::shared_ptr<IItemList> items;
          search.Run(kSearchForced, Bench().db.get(), nullptr, last, -1, -1, -1, changed, items);
          if (items) items->ItemAt(0);
          ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        },
        Qt::BlockingQueuedConnection);
    local.push_back(ms);
  }
  std::sort(server.begin(), server.end());
  std::sort(local.begin(), local.end());
  state.counters["server_median_ms"] = server[server.size() / 2];
  state.counters["in_process_median_ms"] = local[local.size() / 2];
  // The difference of the two medians, not the median of the differences.
  state.counters["server_adds_ms"] = server[server.size() / 2] - local[local.size() / 2];
}

// A request of 8,000 one-letter words and, 5 ms after it, an ordinary one
// on another connection: the answer time of each (the second waits behind
// the first on the server's thread).
void EightThousandWordsBesideAnotherRequest(benchmark::State& state) {
  std::string words;
  // Words are joined by plus signs and the letters cycle: "a+b+...+z+a+...", 15,999 characters in
  // all.
  for (int i = 0; i < 8000; ++i) words += std::string(i ? "+" : "") + static_cast<char>('a' + i % 26);
  std::vector<double> big, other;
  for (auto _ : state) {
    // Connected before the long request starts, so that connecting is not part of the measured
    // wait.
    TConnection second(Bench().port);
    double bigMs = 0;
    std::thread slow([&] {
      TConnection first(Bench().port);
      const Clock::time_point start = Clock::now();
      first.Results("term=" + words);
      bigMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point asked = Clock::now();
    second.Results("term=rare&sort=1");
    other.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
    // bigMs is written by the other thread and may be read only after the join.
    slow.join();
    big.push_back(bigMs);
  }
  std::sort(big.begin(), big.end());
  std::sort(other.begin(), other.end());
  state.counters["words_8000_ms"] = big[big.size() / 2];
  state.counters["other_request_ms"] = other[other.size() / 2];
  state.counters["other_request_max_ms"] = other.back();
}

BENCHMARK(ServerBesideInProcessSearch)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(EightThousandWordsBesideAnotherRequest)->Unit(benchmark::kMillisecond)->Iterations(10);
// UseManualTime belongs with the SetIterationTime call in Timed; without it the library would
// report its own clock.
BENCHMARK(ResultsOfAboutAThousandHits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(ResultsOfEveryItemByDate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(FiftyClientsOfTwoHundredRequests)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ondo
