// A user tab's rows indexed through the scan's slices over the real index
// library: a 1,000,000-row, 5-column tab-separated file, and the same rows
// from a data source on the loopback interface, first inserted, then each
// updated by its unique field. Rows per second are the items processed.
#include "scanning/tabs/tabdatascanner.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "bench/scanningbench.h"
#include "store/tabs/tabdefinition.h"
#include "store/tabs/tabtable.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 1000000;

std::string Row(int i) {
  const std::string n = std::to_string(i);
  return n + "\tname " + n + "\t" + std::to_string(i % 977) + "\tpath/to/item" + n + "\tnote for row " + n;
}

// The application object, the data folder, and both thread roles on this thread.
struct BenchEnvironment : ondo::bench::TScanningBenchProcess {
  const std::string folder = data.Folder();
  ondo::TAdminIni* ini = ondo::StateIni();
  BenchEnvironment() : TScanningBenchProcess("tabscan") { ondo::SetScannerThreadId(std::this_thread::get_id()); }
};

BenchEnvironment& Environment() {
  static BenchEnvironment environment;
  return environment;
}

// A user tab of that id over the data file, its index loaded.
ondo::TabInfoPtr UserTab(int32_t id, const std::string& file) {
  ondo::TabInfoPtr tab = ondo::AppendTabInfo(0);
  tab->Name = "Bench" + std::to_string(id);
  tab->TabId = tab->DatabaseId = id;
  tab->IniKey = "Tab" + std::to_string(id - 1001);
  if (!ondo::DefineTabFromFile(*tab, tab->IniKey, file, nullptr)) std::abort();
  ondo::TDatabase* database = ondo::FindDatabase(id);
  if (!database) std::abort();
  ondo::WaitForDatabaseLoad(database, ondo::IndexCore());
  if (!database->Load()) std::abort();
  return tab;
}

// Slices until the source is caught up; the rows taken.
int64_t ScanToEnd(ondo::TTabInfo& tab, ondo::TScannerBase& scanner) {
  ondo::TTabData& data = *tab.TabData;
  data.OpenRequested = true;  // as the scanner's request leaves it
  ondo::OpenDataSource(data, tab);
  bool idle = false;
  while (!ondo::ScanStep(data, scanner, idle)) {
    idle = false;
  }
  const int64_t taken = data.SavedPosition;
  ondo::CloseDataSource(data);
  return taken;
}

void BM_FileTabScan(benchmark::State& state) {
  BenchEnvironment& environment = Environment();
  const std::string file = environment.folder + "/rows.txt";
  {
    std::ofstream out(file);
    out << "Id\tName\tCount\tPath\tNote\n";
    for (int i = 0; i < kRows; ++i) out << Row(i) << "\n";
  }
  ondo::TabInfoPtr tab = UserTab(1001, file);
  ondo::TGenericScanner scanner(1001, 1);
  for (auto _ : state) {
    environment.ini->WriteString(ondo::TabScanSection(1001), "byte", "0");
    ScanToEnd(*tab, scanner);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_FileTabScan)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Serves one connection: reads the request, sends the rows with the verb, then "wait".
void Serve(int listener, const std::string& verb) {
  const int peer = ::accept(listener, nullptr, nullptr);
  char request[64];
  (void)::recv(peer, request, sizeof request, 0);
  std::string block;
  for (int i = 0; i < kRows; ++i) {
    const std::string row = Row(i);
    block += verb + "\t" + std::to_string(i + 1) + "\t";
    size_t from = 0;
    for (int c = 0; c < 5; ++c) {
      const size_t tab = row.find('\t', from);
      block += "f" + std::to_string(c) + "\t" + row.substr(from, tab - from) + (c < 4 ? "\t" : "\n");
      from = tab + 1;
    }
    if (block.size() > (1 << 16) || i == kRows - 1) {
      if (i == kRows - 1) block += "wait\n";
      for (size_t sent = 0; sent < block.size();) {
        const ssize_t n = ::send(peer, block.data() + sent, block.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      block.clear();
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ::close(peer);
}

void BM_SocketTabScan(benchmark::State& state) {
  BenchEnvironment& environment = Environment();
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
  ::listen(listener, 4);
  socklen_t length = sizeof at;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
  const std::string file = environment.folder + "/feed.txt";
  std::ofstream(file) << "Id\tName\tCount\tPath\tNote\n";
  std::ofstream(file + ".ini") << "[INet]\nUniqueField=0\nDBLocation=127.0.0.1\nDBPort=" << ntohs(at.sin_port)
                               << "\n";
  ondo::TabInfoPtr tab = UserTab(1002, file);
  ondo::TGenericScanner scanner(1002, 1);
  const bool update = state.range(0) != 0;
  if (update) {  // the rows to update are in the index first
    std::thread source(Serve, listener, "insert");
    ScanToEnd(*tab, scanner);
    source.join();
  }
  for (auto _ : state) {
    std::thread source(Serve, listener, update ? "update" : "insert");
    environment.ini->WriteString(ondo::TabScanSection(1002), "byte", "0");
    ScanToEnd(*tab, scanner);
    state.PauseTiming();
    source.join();
    state.ResumeTiming();
  }
  ::close(listener);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_SocketTabScan)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
