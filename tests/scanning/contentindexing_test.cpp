// Document text end to end: the file scanner walks a folder of documents,
// the real text-extraction process reads them through the run's text client,
// and the All database's body field then finds each document by a word of
// its text.
#include <gtest/gtest.h>

#include <chrono>

#include "indexlib/ondolib.h"
#include "platform/winbus.h"
#include "scanning/scannerthread.h"
#include "scanning/textaccess.h"
#include "scanning/viewer.h"
#include "store/indexbinding.h"
#include "tests/scanning/documents.h"
#include "tests/scanning/filescanner_fixture.h"
#include "tests/scanning/textaccess_fixture.h"

namespace ondo::test {
namespace {

constexpr std::int32_t kBodyField = 7;

class ContentIndexingTest : public FileScannerTest {
 protected:
  void SetUp() override {
    FileScannerTest::SetUp();
    SetContentExtensions({".pdf", ".docx", ".odt", ".html", ".txt", ".zip"});
    // The viewer counts as there exactly when the built extractor passes the
    // start check the program makes of it.
    std::string line;
    const bool starts = ExtractorStarts(BuildPath("lib/ondo"), &line);
    ASSERT_TRUE(starts) << line;
    TFileSourceServices services;
    services.viewerInstalled = [] { return true; };
    services.viewerUsable = [] { return true; };
    SetFileSourceServices(services);
    CreateTextAccess();
  }
  void TearDown() override {
    FreeTextAccess();
    FileScannerTest::TearDown();
  }

  void Write(const std::string& relative, const std::string& bytes) {
    const std::string path = disk + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // One scan on a thread that acts as the scanner thread: its hidden window
  // takes the process's messages for the run's text client, and each round
  // is a manager step followed by the thread's messages. False when the scan
  // and its last text did not finish within the real-time limit.
  bool ScanWithText(int limitMs = 60000) {
    bool finished = false;
    OnScanner([&] {
      platform::MessageWindow window(kScannerWindowClass, "ContentIndexingTest", [](platform::Msg& msg) {
        return TextAccess() && RouteTextMessage(*TextAccess(), msg, true);
      });
      TTextAccessHooks hooks;
      hooks.scannerWindow = [&window] { return window.Handle(); };
      hooks.program = BuildPath("lib/ondo/ondo-textextractor");
      TextAccess()->SetHooks(hooks);
      SyncVarConduitToScanner();
      TFileScanner& scanner = CreateFileScanner();
      scanner.StartScan();
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
      while (std::chrono::steady_clock::now() < until) {
        if (scanner.GetState().GetState() == kScanComplete && !TextAccess()->IsBusy()) {
          finished = true;
          break;
        }
        bool idle = true;
        FinishPendingFileText();  // as every pass of the scanner thread does
        TScannerManager::Instance()->Step(idle);
        platform::PumpThreadMessages();
        if (idle) platform::WaitThreadMessage(5);
      }
      FinishPendingFileText();
    });
    return finished;
  }

  // The live items whose body field holds `word`, through the library's search.
  std::vector<std::int32_t> FindInBody(const std::string& word) {
    platform::ComPtr<platform::IClassFactory> factory;
    EXPECT_TRUE(platform::Succeeded(IndexLibraryClassObject()(&kClsidOndoSearch, &platform::IClassFactory::kIid,
                                                              factory.ReleaseAndGetVoidAddress())));
    platform::ComPtr<IOndoSearch> search;
    EXPECT_TRUE(platform::Succeeded(
        factory->CreateInstance(nullptr, IOndoSearch::kIid, search.ReleaseAndGetVoidAddress())));
    search->SetDatabase(database->Library());
    search->SetTerms(word, kBodyField);
    platform::ComPtr<IOndoItemResult> result;
    EXPECT_EQ(search->Run(result.ReleaseAndGetAddressOf()), platform::S_OK);
    std::vector<std::int32_t> items;
    if (!result) return items;
    const std::int32_t field = -1, descending = 0;
    platform::ComPtr<IOndoItemList> list;
    EXPECT_EQ(result->Sort(&field, &descending, 1, list.ReleaseAndGetAddressOf()), platform::S_OK);
    std::int32_t count = 0;
    if (list) list->Count(&count);
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t item = -1;
      list->ItemAt(i, &item);
      if (!database->IsItemDeleted(item)) items.push_back(item);
    }
    return items;
  }
};

TEST_F(ContentIndexingTest, AWordOfEachDocumentsBodyFindsIt) {
  Write("docs/paper.pdf", MakePdf("Quokka"));
  Write("docs/report.docx",
        MakeZip({{"[Content_Types].xml", "<Types/>"},
                 {"word/document.xml",
                  "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Wombat burrows</w:t></w:r></w:p>"
                  "</w:body></w:document>"}}));
  Write("docs/notes.odt",
        MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                 {"content.xml",
                  "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body><office:text>"
                  "<text:p>Platypus eggs</text:p></office:text></office:body></office:document-content>"}}));
  Write("docs/page.html", "<html><head><title>t</title></head><body><p>Koala&amp;gum</p></body></html>");
  Write("docs/plain.txt", "Kangaroo pouch\n");
  Write("docs/bundle.zip", MakeZip({{"inner/readme.txt", "Bandicoot inside"}, {"skip.bin", "Possum"}}));
  Write("docs/other.bin", "Dingo");
  ASSERT_TRUE(ScanWithText());

  const auto items = Items();
  const struct {
    const char* file;
    const char* word;
  } cases[] = {{"docs/paper.pdf", "quokka"},          {"docs/report.docx", "wombat"},
               {"docs/notes.odt", "platypus"},        {"docs/page.html", "koala"},
               {"docs/plain.txt", "kangaroo"},        {"docs/bundle.zip/inner/readme.txt", "bandicoot"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto found = items.find(disk + c.file);
    ASSERT_NE(found, items.end()) << Difference(IndexedPaths(), DiskPaths());
    EXPECT_EQ(FindInBody(c.word), std::vector<std::int32_t>{found->second});
    EXPECT_EQ(Field(80, found->second), "1");
    EXPECT_EQ(Field(11, found->second).substr(1, 1), "1");
  }
  EXPECT_TRUE(FindInBody("possum").empty()) << "a member without a content extension gives no text";
  EXPECT_TRUE(FindInBody("dingo").empty()) << "a file without a content extension gives no text";
  ASSERT_TRUE(items.count(disk + "docs/other.bin"));
  EXPECT_EQ(Field(80, items.at(disk + "docs/other.bin")), "7") << "its extension is not selected";
}

// A gzipped document is one item with its text (no members), and files
// whose reader finds no document of their format get the bad-file status.
TEST_F(ContentIndexingTest, ACompressedFileIsOneItemAndDocumentsThatAreNoneAreBadFiles) {
  SetContentExtensions({".gz", ".rtf", ".doc", ".txt"});
  std::string json = "{\"records\": [";
  for (int i = 0; i < 500; ++i) json += "{\"id\": " + std::to_string(i) + ", \"bird\": \"brolga\"},";
  json += "{\"last\": \"Jabiru\"}]}";
  Write("data/records.json.gz", MakeGzip(json));
  std::string noise(40000, '\0');
  std::uint32_t seed = 12345;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  for (const char* name : {"data/noise.rtf", "data/noise.doc", "data/noise.gz"}) Write(name, noise);
  ASSERT_TRUE(ScanWithText());
  const auto items = Items();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "") << "no member items";
  EXPECT_EQ(FindInBody("jabiru"), std::vector<std::int32_t>{items.at(disk + "data/records.json.gz")});
  for (const char* name : {"data/noise.rtf", "data/noise.doc", "data/noise.gz"}) {
    EXPECT_EQ(Field(80, items.at(disk + name)), "8") << name;
  }
}

}  // namespace
}  // namespace ondo::test
