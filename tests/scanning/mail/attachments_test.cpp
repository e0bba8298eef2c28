// The attachments of a parsed message become queued items: names, the
// Attachments tab, the viewer check and the complemented temporary files.
#include "scanning/mail/attachments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/scanning/attachment_email_fake.h"
#include "tests/scanning/filescanner_fixture.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

class AttachmentQueueTest : public FileScannerTest {
 protected:
  void SetUp() override {
    FileScannerTest::SetUp();
    SetTab(true);
  }
  void TearDown() override {
    ClearAttachmentQueue();
    SetAttachmentQueueHooks({});
    FileScannerTest::TearDown();
  }
  static void SetTab(bool exists) {
    TAttachmentQueueHooks hooks;
    hooks.attachmentsTab = [exists] { return exists; };
    SetAttachmentQueueHooks(hooks);
  }
  static void SetViewer(bool installed) {
    TFileSourceServices services;
    services.viewerInstalled = [installed] { return installed; };
    SetFileSourceServices(services);
  }
  static std::string Read(const std::string& path) {
    return ondo::test::ReadAll(path);
  }
};

TEST_F(AttachmentQueueTest, AMessageWithoutAttachmentsIsDoneAtOnce) {
  TFakeAttachmentEmail email({});
  bool stop = false;
  std::string names = "old";
  QueueMessageAttachments(email, stop, names);
  EXPECT_TRUE(email.AttachmentsDone());
  EXPECT_FALSE(stop);
  EXPECT_EQ(names, "");
  EXPECT_EQ(AttachmentQueueLength(), 0u);
}

TEST_F(AttachmentQueueTest, QueuesEachNamedPartWithTheEmailsFieldsAndAComplementedTempFile) {
  SetViewer(true);
  const std::string text = std::string("notes\0\xff text", 12);
  TFakeAttachmentEmail email({{"notes.txt", text, "text/plain"},
                              {"", "Subject: inner\r\n\r\nbody\r\n", "message/rfc822"},
                              {"", "nameless", "application/octet-stream"},
                              {"data.bin", "1234", "application/octet-stream"}});
  email.fields[77] = "../../etc/passwd";
  bool stop = false;
  std::string names;
  QueueMessageAttachments(email, stop, names);
  ASSERT_TRUE(email.AttachmentsDone());
  EXPECT_EQ(names, "notes.txt,.._.._etc_passwd.eml,data.bin");
  ASSERT_EQ(AttachmentQueueLength(), 3u);
  const TAttachment& notes = *AttachmentQueueItem(0);
  EXPECT_EQ(notes.fileName, "notes.txt");
  EXPECT_EQ(notes.size, static_cast<std::int64_t>(text.size()));
  EXPECT_EQ(notes.parentUid, 4242u);
  EXPECT_EQ(notes.number, "1");
  EXPECT_EQ(const_cast<TAttachment&>(notes).GetFieldText(0), "Eudora Email");
  ASSERT_TRUE(notes.tempFile);
  EXPECT_EQ(notes.tempFile->Flag(), 1);
  std::string complemented = text;
  ComplementStreamBytes(complemented);
  EXPECT_EQ(Read(notes.tempFile->Path()), complemented);
  const TAttachment& eml = *AttachmentQueueItem(1);
  EXPECT_EQ(eml.fileName, ".._.._etc_passwd.eml");
  EXPECT_EQ(eml.number, "2");
  EXPECT_EQ(AttachmentQueueItem(2)->number, "4");
}

TEST_F(AttachmentQueueTest, WithoutTheAttachmentsTabNothingIsQueuedButTheNamesAreBuilt) {
  SetTab(false);
  TFakeAttachmentEmail email({{"a.bin", "x"}, {"b.bin", "y"}});
  bool stop = false;
  std::string names;
  QueueMessageAttachments(email, stop, names);
  EXPECT_TRUE(email.AttachmentsDone());
  EXPECT_EQ(names, "a.bin,b.bin");
  EXPECT_EQ(AttachmentQueueLength(), 0u);
}

TEST_F(AttachmentQueueTest, AMissingViewerStopsAtTheContentIndexedPartAndTheNextCallResumes) {
  SetContentExtensions({".pdf"});
  SetViewer(false);
  TFakeAttachmentEmail email({{"report.pdf", std::string(3 << 20, 'p')}});
  bool stop = false;
  std::string names;
  QueueMessageAttachments(email, stop, names);
  EXPECT_TRUE(stop);
  EXPECT_FALSE(email.AttachmentsDone());
  EXPECT_EQ(AttachmentQueueLength(), 0u);
  SetViewer(true);
  stop = false;
  while (!email.AttachmentsDone()) QueueMessageAttachments(email, stop, names);
  EXPECT_FALSE(stop);
  EXPECT_EQ(names, "report.pdf");
  ASSERT_EQ(AttachmentQueueLength(), 1u);
  EXPECT_EQ(AttachmentQueueItem(0)->fileName, "report.pdf");
}

TEST_F(AttachmentQueueTest, AZipMemberRowIsTakenOutOfItsClientsTemporaryZip) {
  const std::string folder = TestRoot() + "/zipped";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/a.txt") << "alpha\n";
  ASSERT_EQ(std::system(("cd '" + folder + "' && zip -q -fd mail.zip a.txt").c_str()), 0);
  std::int32_t row = -1;
  OnScanner([&] {
    TAttachment member;
    member.clientName = "OE";
    member.kindText = "Email";
    member.fileName = "a.txt";
    Writer writer = database->GetWriter();
    ASSERT_TRUE(writer);
    ASSERT_NE(database->AddItem(writer, member, false), 1);
    row = database->LastAddedItem();
  });
  std::string copy;
  RegisterAttachmentFileFactory("OE", [&](std::int32_t, bool, bool& temporary, std::string& path) {
    copy = TestRoot() + "/copy.zip";
    std::filesystem::copy_file(folder + "/mail.zip", copy);
    path = copy;
    temporary = true;
  });
  bool temporary = false;
  std::string path;
  GetAttachmentFilePath(row, false, temporary, path);
  RegisterAttachmentFileFactory("OE", nullptr);
  EXPECT_EQ(Read(path), "alpha\n");
  EXPECT_TRUE(temporary);
  EXPECT_FALSE(std::filesystem::exists(copy)) << "the temporary ZIP is deleted";
  GetAttachmentFilePath(-1, false, temporary, path);
  EXPECT_EQ(path, "");
}

// Rows of the All database for the look-ups: e-mails keyed by field 68,
// attachments pointing at them through field 69, and a file row with neither.
class AttachmentLookupTest : public AttachmentQueueTest {
 protected:
  std::int32_t Add(std::map<std::int32_t, std::string> fields) {
    std::int32_t row = -1;
    OnScanner([&] {
      TestItem item(std::move(fields));
      Writer writer = database->GetWriter();
      ASSERT_TRUE(writer);
      ASSERT_NE(database->AddItem(writer, item, false), 1);
      row = database->LastAddedItem();
    });
    return row;
  }
  std::int32_t Email(const std::string& uid) { return Add({{0, "Eudora Email"}, {2, "mail"}, {68, uid}}); }
  std::int32_t Attachment(const std::string& parentUid, const std::string& name) {
    return Add({{0, "Eudora Email"}, {2, name}, {69, parentUid}});
  }
  void Delete(std::int32_t row) {
    OnScanner([&] {
      Writer writer = database->GetWriter();
      ASSERT_TRUE(writer);
      database->DeleteItem(writer, row);
    });
  }
};

TEST_F(AttachmentLookupTest, AttachmentsAndTheirParentFindEachOtherByUid) {
  const std::int32_t first = Email("4242");
  const std::int32_t second = Email("17");
  const std::int32_t a = Attachment("4242", "a.txt");
  const std::int32_t other = Attachment("17", "b.txt");
  const std::int32_t b = Attachment("4242", "c.pdf");
  const std::int32_t near = Attachment("424", "d.txt");  // a prefix of the UID is another e-mail's
  EXPECT_EQ(FindAttachmentParent(a), first);
  EXPECT_EQ(FindAttachmentParent(b), first);
  EXPECT_EQ(FindAttachmentParent(other), second);
  EXPECT_EQ(FindAttachmentParent(near), -1);
  EXPECT_EQ(FindMessageAttachments(first), (std::vector<std::int32_t>{a, b}));
  EXPECT_EQ(FindMessageAttachments(second), (std::vector<std::int32_t>{other}));

  Delete(a);
  Delete(second);
  EXPECT_EQ(FindMessageAttachments(first), (std::vector<std::int32_t>{b})) << "deleted rows are not found";
  EXPECT_EQ(FindAttachmentParent(other), -1);
}

TEST_F(AttachmentLookupTest, RowsWithoutAKeyOrOutsideTheDatabaseFindNothing) {
  const std::int32_t email = Email("4242");
  Attachment("4242", "a.txt");
  const std::int32_t file = Add({{0, "Files"}, {2, "plain.txt"}});
  const std::int32_t keyless = Email("");
  EXPECT_EQ(FindAttachmentParent(file), -1) << "an empty parent UID must not match every row without a UID";
  EXPECT_EQ(FindAttachmentParent(email), -1);
  EXPECT_TRUE(FindMessageAttachments(keyless).empty());
  EXPECT_TRUE(FindMessageAttachments(file).empty());
  EXPECT_EQ(FindAttachmentParent(-1), -1);
  EXPECT_TRUE(FindMessageAttachments(-1).empty());
}

}  // namespace
}  // namespace ondo::test
