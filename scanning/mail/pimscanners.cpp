#include "scanning/mail/pimscanners.h"

#include <memory>
#include <mutex>
#include <vector>

#include "scanning/progressscanner.h"
#include "scanning/scanlinks.h"
#include "scanning/scanlog.h"
#include "store/alldatabase.h"
#include "store/tabs/columnsets.h"
#include "store/pim/contact.h"
#include "store/tabs/tabfacts.h"

namespace ondo {

namespace {

struct TContactSource {
  int32_t kind;
  const char* key;
  const char* client;
  const char* source;
};
constexpr TContactSource kContactSources[] = {{7, "ContactsOE", "OE", "OE Contacts"},
                                              {8, "ContactsEudora", "Eudora", "Eudora Contacts"},
                                              {9, "ContactsMozilla", "Mozilla", "Mozilla Contacts"}};

std::vector<std::unique_ptr<TProgressScanner>>& ContactScanners() {
  static std::vector<std::unique_ptr<TProgressScanner>> scanners;
  return scanners;
}

std::mutex& MakersMutex() {
  static std::mutex mutex;
  return mutex;
}

TPimScannerMakers& Makers() {
  static TPimScannerMakers makers;
  return makers;
}

void RunMaker(std::function<void()> TPimScannerMakers::*which) {
  std::function<void()> maker;
  {
    std::lock_guard lock(MakersMutex());
    maker = Makers().*which;
  }
  if (maker) maker();
}

}  // namespace

void CreateContactScanners() {
  if (!ContactScanners().empty()) return;
  for (const TContactSource& s : kContactSources)
    ContactScanners().push_back(
        std::make_unique<TProgressScanner>(kAllDatabaseIdValue, s.key, s.client, s.source, 0, s.kind));
}

void FreeContactScanners() { ContactScanners().clear(); }

void SetPimScannerMakers(TPimScannerMakers makers) {
  std::lock_guard lock(MakersMutex());
  Makers() = std::move(makers);
}

void CreateTaskScanners() { RunMaker(&TPimScannerMakers::tasks); }
void CreateCalendarScanners() { RunMaker(&TPimScannerMakers::calendar); }
void CreateOutlookJournalScanner() { RunMaker(&TPimScannerMakers::journal); }
void CreateOutlookNotesScanner() { RunMaker(&TPimScannerMakers::notes); }

void CreatePimScanners() {
  if (IsPimTabEnabled(kCalendarTabId)) CreateCalendarScanners();
  if (IsPimTabEnabled(kJournalTabId)) CreateOutlookJournalScanner();
  if (IsPimTabEnabled(kNotesTabId)) CreateOutlookNotesScanner();
  if (IsPimTabEnabled(kTasksTabId)) CreateTaskScanners();
}

void InstallContactServices() {
  SetContactScanLogWriter([](int level, const std::string& line) { LogContactScan(line, level); });
  AllPreviewWriters writers = CurrentAllPreviewWriters();
  writers.contact = [](int32_t row) { WriteContactPreviewPage(row); };
  SetAllPreviewWriters(std::move(writers));
  TScanningLinks links = ScanningLinks();
  links.createScanners = [before = links.createScanners] {
    if (before) before();
    CreateContactScanners();
    CreatePimScanners();
  };
  SetScanningLinks(links);
}

}  // namespace ondo
