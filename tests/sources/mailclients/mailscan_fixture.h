#pragma once
// A mail source's scanner over the real index library: the scanner made on
// the scanner thread, whole passes run to their end, the e-mail scan log and
// the source's live items.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scanning/mail/emailscanner.h"
#include "store/database.h"
#include "tests/scanning/scanner_fixture.h"
#include "tests/sources/mailclients/profile_fixture.h"

namespace ondo::test {

template <class Scanner>
class MailScanTest : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    ResetEmailFolderScanTimes();
  }
  void TearDown() override {
    OnScanner([&] { scanner.reset(); });
    ResetEmailFolderScanTimes();
    ScannerTest::TearDown();
  }
  void MakeScanner() {
    OnScanner([&] { scanner = std::make_unique<Scanner>(); });
  }
  // One pass, run to its end.
  void Scan() {
    OnScanner([&] {
      scanner->StartScan();
      for (int i = 0; i < 100000 && scanner->GetState().GetState() == kScanScanning; ++i) {
        bool idle = true;
        scanner->Step(database.get(), idle);
      }
    });
    ASSERT_EQ(scanner->GetState().GetState(), kScanComplete) << Log();
  }
  std::string Log() { return ReadFileText(platform::JoinPath(dataFolder, "emailscan.log")); }
  // The live items whose client (field 8) is `client`, in item order.
  std::vector<std::int32_t> ClientItems(const std::string& client) {
    std::vector<std::int32_t> items;
    std::shared_ptr<IItemResults> all = database->FindByField(2, "", -1);
    std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
      if (database->GetFieldText(8, list->ItemAt(i)) == client) items.push_back(list->ItemAt(i));
    return items;
  }

  std::unique_ptr<Scanner> scanner;
};

}  // namespace ondo::test
