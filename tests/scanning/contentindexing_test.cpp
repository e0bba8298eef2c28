// Document text end to end: the file scanner walks a folder of documents,
// the real text-extraction process reads them through the run's text client,
// and the All database's body field then finds each document by a word of
// its text.
#include <gtest/gtest.h>

#include <chrono>

#include "indexlib/ondolib.h"
#include "platform/winbus.h"
#include "scanning/mail/attachments.h"
#include "scanning/scannerthread.h"
#include "scanning/extraction/textaccess.h"
#include "scanning/extraction/viewer.h"
#include "store/indexbinding.h"
#include "tests/scanning/attachment_email_fake.h"
#include "tests/scanning/documents.h"
#include "tests/scanning/filescanner_fixture.h"
#include "tests/scanning/textaccess_fixture.h"

namespace ondo::test {
namespace {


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

  // Work on a thread that acts as the scanner thread: its hidden window
  // takes the process's messages for the run's text client. `start` runs
  // once; each round is `step` (true when the work is done; it clears `idle`
  // when it did something) followed by the thread's messages. False when the
  // work did not finish within the real-time limit.
  bool RunWithText(const std::function<void()>& start, const std::function<bool(bool& idle)>& step,
                   int limitMs = 60000) {
    bool finished = false;
    OnScanner([&] {
      platform::MessageWindow window(kScannerWindowClass, "ContentIndexingTest", [](platform::Msg& msg) {
        return TextAccess() && RouteTextMessage(*TextAccess(), msg, true);
      });
      TTextAccessHooks hooks;
      hooks.scannerWindow = [&window] { return window.Handle(); };
      hooks.program = BuildPath("lib/ondo/ondo-textextractor");
      TextAccess()->SetHooks(hooks);
      start();
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
      while (std::chrono::steady_clock::now() < until) {
        bool idle = true;
        if (step(idle)) {
          finished = true;
          break;
        }
        platform::PumpThreadMessages();
        if (idle) platform::WaitThreadMessage(5);
      }
    });
    return finished;
  }

  // One scan: each round is a manager step; done when the scan and its last
  // text have finished.
  bool ScanWithText(int limitMs = 60000) {
    TFileScanner* scanner = nullptr;
    const bool finished = RunWithText(
        [&] {
          SyncVarConduitToScanner();
          scanner = &CreateFileScanner();
          scanner->StartScan();
        },
        [&](bool& idle) {
          if (scanner->GetState().GetState() == kScanComplete && !TextAccess()->IsBusy()) return true;
          FinishPendingFileText();  // as every pass of the scanner thread does
          TScannerManager::Instance()->Step(idle);
          return false;
        },
        limitMs);
    OnScanner([] { FinishPendingFileText(); });
    return finished;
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


// The attachments of a message reach the index through the queue and the
// text process: an item each, and one per member of a ZIP attachment, found
// by the words of their text; a damaged document does not stop the queue.
// The member rows of an attachment stored as a file lead back to the member.
// The queue's last attachment gets its text when the queue goes idle, not
// only when a later request goes out (the pass may end there).
TEST_F(ContentIndexingTest, TheLastAttachmentsTextIsInTheIndexOnceTheQueueIsIdle) {
  TAttachmentQueueHooks queueHooks;
  queueHooks.attachmentsTab = [] { return true; };
  SetAttachmentQueueHooks(queueHooks);
  TFakeAttachmentEmail email({{"orchard.txt", "Platypus orchard list\n", "text/plain"}});
  bool stop = false;
  std::string names;
  const bool finished = RunWithText([] {}, [&](bool& idle) {
    if (!email.AttachmentsDone()) {
      QueueMessageAttachments(email, stop, names);
      idle = false;
    }
    return !AttachmentQueueStep() && email.AttachmentsDone();
  });
  SetAttachmentQueueHooks({});
  ASSERT_TRUE(finished);
  std::shared_ptr<IItemList> all = database->FindByField(2, "", -1)->Sort(nullptr);
  ASSERT_EQ(all->Count(), 1);
  EXPECT_EQ(FindInBody("platypus"), std::vector<std::int32_t>{all->ItemAt(0)});
}

TEST_F(ContentIndexingTest, AttachmentsAndTheMembersOfTheirZipsAreFoundByTheirWords) {
  TAttachmentQueueHooks queueHooks;
  queueHooks.attachmentsTab = [] { return true; };
  SetAttachmentQueueHooks(queueHooks);
  Write("zipsrc/one.txt", "Numbat one\n");
  Write("zipsrc/two.txt", "Bilby two\n");
  ASSERT_EQ(std::system(("cd '" + disk + "zipsrc' && zip -q -fd ../bundle.zip one.txt two.txt").c_str()), 0);
  std::ifstream in(disk + "bundle.zip", std::ios::binary);
  const std::string bundle((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string docx = MakeZip(
      {{"[Content_Types].xml", "<Types/>"},
       {"word/document.xml",
        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Wombat burrows</w:t></w:r></w:p></w:body></w:document>"}});
  TFakeAttachmentEmail email({{"paper.pdf", MakePdf("Quokka"), "application/pdf"},
                              {"broken.pdf", "%PDF-1.4\n1 0 obj <<", "application/pdf"},
                              {"report.docx", docx},
                              {"bundle.zip", bundle, "application/zip"}});
  auto stored = std::make_unique<TAttachment>();
  stored->clientName = "Eudora";
  stored->kindText = "Email";
  stored->fileName = "stored.zip";
  stored->path = disk + "bundle.zip";
  stored->size = static_cast<std::int64_t>(bundle.size());
  bool stop = false;
  std::string names;
  const bool finished = RunWithText([&] { TAttachment::Enqueue(std::move(stored)); },
                                    [&](bool& idle) {
                                      FinishFailedAttachment();
                                      if (!email.AttachmentsDone()) {
                                        QueueMessageAttachments(email, stop, names);
                                        idle = false;
                                      }
                                      return !AttachmentQueueStep() && email.AttachmentsDone();
                                    });
  SetAttachmentQueueHooks({});
  ASSERT_TRUE(finished);
  EXPECT_EQ(names, "paper.pdf,broken.pdf,report.docx,bundle.zip");

  std::multimap<std::string, std::int32_t> byName;
  std::shared_ptr<IItemList> all = database->FindByField(2, "", -1)->Sort(nullptr);
  for (std::int32_t i = 0; i < all->Count(); ++i) byName.emplace(Field(2, all->ItemAt(i)), all->ItemAt(i));
  EXPECT_EQ(byName.size(), 9u);
  for (const char* name : {"paper.pdf", "broken.pdf", "report.docx", "bundle.zip", "stored.zip"})
    EXPECT_EQ(byName.count(name), 1u) << name;
  EXPECT_EQ(byName.count("one.txt"), 2u);
  EXPECT_EQ(byName.count("two.txt"), 2u);
  EXPECT_EQ(FindInBody("quokka"), std::vector<std::int32_t>{byName.find("paper.pdf")->second});
  EXPECT_EQ(FindInBody("wombat"), std::vector<std::int32_t>{byName.find("report.docx")->second});
  EXPECT_EQ(FindInBody("numbat").size(), 2u);
  EXPECT_EQ(FindInBody("bilby").size(), 2u);
  int fromStored = 0;
  for (const char* member : {"one.txt", "two.txt"}) {
    for (auto [it, end] = byName.equal_range(member); it != end; ++it) {
      EXPECT_EQ(Field(5, it->second), it->first == "one.txt" ? "11" : "10");
      if (Field(3, it->second) != disk + "bundle.zip") continue;
      ++fromStored;
      EXPECT_TRUE(IsZipMemberAttachment(it->second));
      bool temporary = false;
      std::string path;
      GetAttachmentFilePath(it->second, false, temporary, path);
      ASSERT_FALSE(path.empty()) << member;
      std::ifstream file(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      std::ifstream original(disk + "zipsrc/" + member, std::ios::binary);
      EXPECT_EQ(bytes, std::string((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>()));
    }
  }
  EXPECT_EQ(fromStored, 2);
}

}  // namespace
}  // namespace ondo::test
