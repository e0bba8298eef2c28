// The portal's address book over the index library and the HTTPS stand-in
// (tests/scripts/portal_standin.py): a full reply of 10,000 contacts
// scanned to complete (contacts per second), then a changes-only reply of
// 100 changes (50 edited, 50 deleted; seconds).
//
// ONDO_BENCH_PORTAL_CONTACTS sets the number of contacts (default 10000).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <string>
#include <thread>

#include "bench/scanbench.h"
#include "core/httpclient.h"
#include "scanning/threadroles.h"
#include "sources/portal/contactscanner.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalsession.h"

namespace {

// Builds one contact element. The text in change goes in front of the id, so it must be empty or
// attributes followed by a blank. Contact(3, "", 1) starts with id="c3" fn="First3" and ends with
// mt="1"; the same number gives the same id in both replies, which ties a change to its contact.
std::string Contact(int i, const char* change, int stamp) {
  return std::string("<ct ") + change + "id=\"c" + std::to_string(i) + "\" fn=\"First" + std::to_string(i) +
         "\" ln=\"Last" + std::to_string(i) + "\" e0=\"p" + std::to_string(i) +
         "@example.org\" ca=\"Friends\" co=\"Firm &amp; Co\" wc=\"Town\" ws=\"ST\" mt=\"" + std::to_string(stamp) +
         "\"/>";
}

// Runs one scan of the source on a scanner thread; seconds.
double RunScan(ondo::TAllDatabase& database, bool full) {
  double seconds = 0;
  std::thread worker([&] {
    // Each run has a new thread, so its id is registered before the scanner is used and cleared
    // again at the end.
    ondo::SetScannerThreadId(std::this_thread::get_id());
    ondo::SyncVarConduitToScanner();
    // Made by the first run and kept for the next one, so that the changes scan continues with the
    // state the full scan left in the scanner.
    static auto* made = new ondo::TTellanContactScanner();
    ondo::TTellanContactScanner& scanner = *made;
    // A full scan drops the stamp first; the changes scan keeps the one it finds.
    if (full) scanner.ResetSyncStamp();
    const auto start = std::chrono::steady_clock::now();
    scanner.StartScan();
    // The loop ends as soon as the state is no longer scanning, whether the scan completed or
    // failed. idle starts as true for every step and goes on to the check after it.
    while (scanner.GetState().GetState() == ondo::kScanScanning) {
      bool idle = true;
      scanner.Step(&database, idle);
      ondo::AfterCommitCheck(idle);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ondo::SetScannerThreadId(std::thread::id());
  });
  // The join makes it valid to read seconds here, as the worker writes it through a reference.
  worker.join();
  return seconds;
}

void BM_PortalAddressBook(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench_portalcontacts";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  ondo::bench::ScanSurroundings surroundings("portalcontacts", {});
  if (!surroundings.Bound()) {
    state.SkipWithError("no index library");
    return;
  }
  const char* countText = std::getenv("ONDO_BENCH_PORTAL_CONTACTS");
  // An unset variable, a text without a leading number, zero and negative numbers all give 10,000.
  const int count = countText && std::atoi(countText) > 0 ? std::atoi(countText) : 10000;
  const QString folder = QString::fromStdString(surroundings.disk);
  std::string full = "<ab rs=\"OK\" k=\"alice\" cc=\"" + std::to_string(count) + "\" lm=\"77\">";
  for (int i = 0; i < count; ++i) full += Contact(i, "", 1);
  full += "</ab>";
  std::string diff = "<ab rs=\"OK\" k=\"alice\" cc=\"100\" lm=\"78\">";
  // Contacts 0 to 49 come back edited with the newer stamp 2, and 50 to 99 as deleted. The full
  // reply holds all of these ids when count is at least 100.
  for (int i = 0; i < 50; ++i) diff += Contact(i, "e=\"1\" ", 2);
  for (int i = 50; i < 100; ++i) diff += Contact(i, "d=\"1\" ", 1);
  diff += "</ab>";
  QFile config(folder + "/config.json");
  config.open(QIODevice::WriteOnly);
  // The replies become JSON strings, so their quotes are escaped. They hold no backslashes or line
  // breaks, which would need the same.
  config.write(QByteArray("{\"routes\": [{\"match\": \"diffs=1\", \"body\": \"") +
               QByteArray::fromStdString(diff).replace("\"", "\\\"") + "\"}, {\"match\": \"v=XM\", \"body\": \"" +
               QByteArray::fromStdString(full).replace("\"", "\\\"") + "\"}]}");
  config.close();
  QProcess::execute("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem", "-days", "2", "-subj",
                                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  qputenv(ondo::kTestCaFileVariable, (folder + "/cert.pem").toLocal8Bit());
  QProcess standIn;
  standIn.start("python3", {QString(ONDO_BENCH_SOURCE_DIR) + "/tests/scripts/portal_standin.py", folder,
                            folder + "/cert.pem", folder + "/key.pem"});
  QDeadlineTimer deadline(20000);
  while (!QFile::exists(folder + "/port") && !deadline.hasExpired()) QThread::msleep(20);
  QFile portFile(folder + "/port");
  if (!portFile.open(QIODevice::ReadOnly)) {
    state.SkipWithError("the stand-in does not listen");
    return;
  }
  const std::string host = "127.0.0.1:" + portFile.readAll().trimmed().toStdString();
  ondo::TPortalEndpoints endpoints;
  endpoints.signOnUrl = "https://" + host;
  endpoints.addressBookHost = host;
  ondo::SetPortalEndpoints(endpoints);
  ondo::PortalSessionHost().StoreAccount({"alice", "pw", true, true});
  ondo::PortalSessionHost().PostSignOnTime(1);  // a session exists

  double first = 0, changes = 0;
  std::int32_t indexed = 0, afterChanges = 0;
  const auto live = [&] {
    std::shared_ptr<ondo::IItemResults> all = surroundings.Database().FindByField(2, "", -1);
    // No result counts as 0 contacts.
    return all ? all->Count() : 0;
  };
  for (auto _ : state) {
    first = RunScan(surroundings.Database(), true);
    indexed = live();
    // Must follow the full scan, which puts in the contacts that this reply edits and deletes.
    changes = RunScan(surroundings.Database(), false);
    afterChanges = live();
  }
  state.counters["indexed"] = indexed;
  state.counters["after_changes"] = afterChanges;
  state.counters["contacts"] = count;
  // 10,000 contacts in 4 s give 2,500 per second.
  state.counters["full_contacts_per_s"] = count / first;
  state.counters["diff_100_s"] = changes;
  standIn.kill();
  // Waits for the killed process to end before its QProcess object is destroyed.
  standIn.waitForFinished(5000);
}

}  // namespace

BENCHMARK(BM_PortalAddressBook)->Iterations(1)->Unit(benchmark::kSecond);
