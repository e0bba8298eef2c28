// .pst files written by the mkpst helper from store fixtures, read by two
// independent readers (pff-tools and pst-utils) and by this layer.
#include <gtest/gtest.h>
#include <iconv.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mapi/mapi.h"
#include "platform/mapi/sqlitestore.h"
#include "platform/mapi/storedump.h"
#include "platform/mapi/storejson.h"
#include "tests/support/mapistream.h"
#include "tests/support/pstexport.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

constexpr char kMinimal[] = R"({"root": {"folders": [{"name": "Top of Personal Folders", "role": "ipm_subtree",
  "folders": [{"name": "Inbox", "messages": [{"subject": "Only one"}]}]}]}})";

// Folders to three levels, roles, recipients, a file and an embedded message
// with its own recipient, named properties, 8-bit texts in two code pages,
// and a body and an attachment of several blocks each (@BODY@, @DATA@).
constexpr char kFull[] = R"({"store": {"name": "Fixture Store"}, "root": {"folders": [
  {"name": "Top of Personal Folders", "role": "ipm_subtree", "folders": [
    {"name": "Inbox", "class": "IPF.Note", "messages": [
      {"subject": "Grüße aus Köln", "sender": "Jürgen Müller", "sender_address": "jm@example.de", "body": "Servus",
       "created": 132000000000000000, "modified": 132000000010000000,
       "recipients": [{"name": "Alice Example", "address": "alice@example.org", "type": 1},
                      {"name": "Bob", "address": "bob@example.org", "type": 2}],
       "named": [{"guid": "00062008-0000-0000-c000-000000000046", "lid": 34070, "type": "long", "value": 7},
                 {"guid": "00020329-0000-0000-c000-000000000046", "name": "x-ondo-tag", "type": "string",
                  "value": "hello"}]},
      {"subject": "Café à Paris", "sender": "Zoé", "codepage": 1252, "body": "Déjà vu"},
      {"subject": "Big body", "sender": "Carol", "body": "@BODY@", "attachments": [
        {"name": "notes.txt", "data_base64": "@DATA@"},
        {"name": "Forwarded", "message": {"subject": "Inner message", "sender": "Dave", "body": "inner",
          "recipients": [{"name": "Erin", "address": "erin@example.org", "type": 1}]}}]}],
     "folders": [{"name": "Projects", "messages": [{"subject": "Кириллица", "sender": "Иван", "codepage": 1251}]}]},
    {"name": "Deleted Items", "role": "wastebasket"},
    {"name": "Sent Items", "role": "sentmail", "messages": [{"subject": "日本語の件名", "sender": "Me"}]}]},
  {"name": "Search Root", "role": "finder"}]}})";

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}
const std::string kBigBody = Repeat("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ", 400);
const std::string kBigData = Repeat("line of notes\n", 1500);

std::string FullFixture() {
  std::string json = kFull;
  json.replace(json.find("@BODY@"), 6, kBigBody);
  json.replace(json.find("@DATA@"), 6, QByteArray::fromStdString(kBigData).toBase64().toStdString());
  return json;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::string Converted(const std::string& text, const std::string& toCode, const std::string& fromCode) {
  iconv_t cd = iconv_open(toCode.c_str(), fromCode.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(text.size() * 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size(), outLeft = out.size();
  char* to = out.data();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string InCodePage(const std::string& utf8, int codepage) {
  return Converted(utf8, "CP" + std::to_string(codepage), "UTF-8");
}

// pffexport reads every 8-bit text in the file's code page (windows-1252),
// whatever the message's own code page is.
std::string AsPffexportReads(const std::string& utf8, int codepage) {
  return codepage ? Converted(InCodePage(utf8, codepage), "UTF-8", "CP1252") : utf8;
}

// What each reader should list, walked from the fixture itself.
struct Expected {
  std::vector<std::string> folders;     // paths from the root
  std::vector<std::string> messages;    // "path|subject|sender"
  std::vector<std::string> pffMessages; // the same, as pffexport reads 8-bit texts
  std::vector<std::string> leafItems;   // "folder name|subject" below the IPM subtree (UTF-8)
  std::vector<std::string> leafItems8;  // the same, 8-bit subjects in their code page
  std::vector<std::string> details;     // the dump's recipient, attachment and embedded lines
};

void WalkMessage(const QJsonObject& m, const std::string& path, Expected* e) {
  const std::string subject = m["subject"].toString().toStdString();
  for (const QJsonValue& r : m["recipients"].toArray())
    e->details.push_back("recipient\t" + path + "\t" + subject + "\t" + r["name"].toString().toStdString() + "\t" +
                         r["address"].toString().toStdString());
  int number = 0;
  for (const QJsonValue& a : m["attachments"].toArray()) {
    const std::string n = std::to_string(number++);
    e->details.push_back("attachment\t" + path + "\t" + subject + "\t" + n + "\t" + a["name"].toString().toStdString());
    if (!a["message"].isObject()) continue;
    const QJsonObject inner = a["message"].toObject();
    e->details.push_back("embedded\t" + path + "\t" + subject + "\t" + n + "\t" +
                         inner["subject"].toString().toStdString());
    WalkMessage(inner, path, e);
  }
}

void WalkFolder(const QJsonObject& folder, const std::string& path, bool belowSubtree, Expected* e) {
  const std::string leaf = folder["name"].toString().toStdString();
  for (const QJsonValue& v : folder["messages"].toArray()) {
    const QJsonObject m = v.toObject();
    const std::string subject = m["subject"].toString().toStdString();
    const std::string sender = m["sender"].toString().toStdString();
    const int codepage = m["codepage"].toInt();
    e->messages.push_back(path + "|" + subject + "|" + sender);
    e->pffMessages.push_back(path + "|" + AsPffexportReads(subject, codepage) + "|" +
                             AsPffexportReads(sender, codepage));
    if (belowSubtree) {
      e->leafItems.push_back(leaf + "|" + subject);
      e->leafItems8.push_back(leaf + "|" + (codepage ? InCodePage(subject, codepage) : subject));
    }
    WalkMessage(m, path, e);
  }
  for (const QJsonValue& v : folder["folders"].toArray()) {
    const QJsonObject child = v.toObject();
    const std::string sub = path + "\\" + child["name"].toString().toStdString();
    e->folders.push_back(sub);
    WalkFolder(child, sub, belowSubtree || child["role"].toString() == "ipm_subtree", e);
  }
}

Expected ExpectedOf(const std::string& json) {
  Expected e;
  WalkFolder(QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["root"].toObject(), "", false, &e);
  return e;
}

std::string RunTool(const QString& program, const QStringList& args, int* exitCode) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  if (!p.waitForFinished(60000)) {
    *exitCode = -1;
    return {};
  }
  *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return p.readAllStandardOutput().toStdString();
}

// "folder name|subject" of lspst's listing (texts as the file holds them).
std::vector<std::string> LspstItems(const std::string& listing) {
  std::vector<std::string> items;
  std::string folder;
  for (std::string line : Lines(listing)) {
    line.erase(0, line.find_first_not_of(" \t"));
    if (line.rfind("Folder \"", 0) == 0) folder = line.substr(8, line.size() - 9);
    const std::size_t subject = line.find("Subject: ");
    if (subject != std::string::npos) items.push_back(folder + "|" + line.substr(subject + 9));
  }
  return items;
}

// A header value with its RFC 2047 words decoded (readpst writes base64 UTF-8).
std::string Decoded(const std::string& value) {
  static const QRegularExpression word("=\\?utf-8\\?B\\?([^?]*)\\?=", QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = word.match(QString::fromStdString(value));
  if (!m.hasMatch()) return value;
  return QByteArray::fromBase64(m.captured(1).toLatin1()).toStdString();
}

// "folder name|subject" of readpst's mailboxes: the first subject after each
// separator line is that message's (embedded messages come later, in its body).
std::vector<std::string> ReadpstItems(const QString& dir) {
  std::vector<std::string> items;
  QDirIterator it(dir, {"*.mbox"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const std::string folder = QFileInfo(path).completeBaseName().toStdString();
    bool wantSubject = false;
    for (const std::string& line : Lines(ReadAll(path.toStdString()))) {
      if (line.rfind("From ", 0) == 0) wantSubject = true;
      if (wantSubject && line.rfind("Subject: ", 0) == 0) {
        items.push_back(folder + "|" + Decoded(line.substr(9)));
        wantSubject = false;
      }
    }
  }
  return items;
}

std::string DumpOf(IMsgStore* store) {
  std::ostringstream out;
  EXPECT_EQ(DumpStore(store, out), S_OK);
  return out.str();
}

// The dump with entry ids left out, in order, to compare stores of the same fixture.
std::vector<std::string> WithoutIds(const std::string& dump) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(dump)) {
    std::vector<std::string> f = Fields(line);
    if (f[0] == "store" || f[0] == "folder" || f[0] == "message") f[1] = "-";
    std::string joined;
    for (const std::string& field : f) joined += (joined.empty() ? "" : "\t") + field;
    lines.push_back(joined);
  }
  return Sorted(lines);
}

std::string WritePst(const std::string& fixture, const std::string& name) {
  const std::string json = TestRoot() + "/" + name + ".json";
  const std::string pst = TestRoot() + "/" + name + ".pst";
  QFile f(QString::fromStdString(json));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(fixture.data(), static_cast<qint64>(fixture.size()));
  f.close();
  int rc = 0;
  RunTool(QString::fromStdString(HelperPath("mkpst")), {QString::fromStdString(json), QString::fromStdString(pst)}, &rc);
  EXPECT_EQ(rc, 0) << "mkpst failed on " << name;
  return pst;
}

struct Case {
  const char* name;
  std::string fixture;
};

class GeneratedPstTest : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratedPstTest, IndependentReadersAndTheDumpListTheFixture) {
  const Case& c = GetParam();
  const std::string pst = WritePst(c.fixture, c.name);
  const Expected want = ExpectedOf(c.fixture);
  const QString root = QString::fromStdString(TestRoot());
  int rc = 0;

  RunTool("pffinfo", {QString::fromStdString(pst)}, &rc);
  EXPECT_EQ(rc, 0) << "pffinfo (pff-tools) refused the file";
  RunTool("pffexport", {"-q", "-t", root + "/x", QString::fromStdString(pst)}, &rc);
  ASSERT_EQ(rc, 0) << "pffexport (pff-tools) refused the file";
  std::vector<std::string> folders, messages;
  ReadExport(root + "/x.export", &folders, &messages);
  EXPECT_EQ(Sorted(folders), Sorted(want.folders));
  EXPECT_EQ(Sorted(messages), Sorted(want.pffMessages));

  const std::string listing = RunTool("lspst", {QString::fromStdString(pst)}, &rc);
  EXPECT_EQ(rc, 0) << "lspst (pst-utils) refused the file";
  EXPECT_EQ(Sorted(LspstItems(listing)), Sorted(want.leafItems8));
  ASSERT_TRUE(QDir().mkpath(root + "/r"));
  RunTool("readpst", {"-q", "-o", root + "/r", QString::fromStdString(pst)}, &rc);
  EXPECT_EQ(rc, 0) << "readpst (pst-utils) refused the file";
  EXPECT_EQ(Sorted(ReadpstItems(root + "/r")), Sorted(want.leafItems));

  const std::string dump =
      RunTool(QString::fromStdString(BuildPath("lib/ondo/ondo-mapi")), {"store", "dump", QString::fromStdString(pst)}, &rc);
  ASSERT_EQ(rc, 0) << dump;
  std::vector<std::string> ourFolders, ourMessages, details;
  for (const std::string& line : Lines(dump)) {
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "store" || f[0] == "folder" || f[0] == "message") {
      EXPECT_EQ(f.at(1).size(), 48u) << line;
      EXPECT_EQ(f.at(1).find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
    }
    if (f[0] == "folder") ourFolders.push_back(f.at(2));
    else if (f[0] == "message") ourMessages.push_back(f.at(2) + "|" + f.at(3) + "|" + f.at(4));
    else if (f[0] != "store") details.push_back(line);
  }
  EXPECT_EQ(ourFolders, want.folders);  // in the fixture's order, too
  EXPECT_EQ(Sorted(ourMessages), Sorted(want.messages));
  EXPECT_EQ(Sorted(details), Sorted(want.details));

  // The same fixture in the writable store dumps the same but for entry ids.
  const std::string sqlite = TestRoot() + "/" + c.name + ".store";
  const std::string storeName =
      QJsonDocument::fromJson(QByteArray::fromStdString(c.fixture)).object()["store"].toObject()["name"].toString().toStdString();
  ASSERT_EQ(CreateSqliteStore(sqlite, storeName.empty() ? "Personal Folders" : storeName), S_OK);
  std::string error;
  ASSERT_EQ(ImportStoreJson(sqlite, c.fixture, &error), S_OK) << error;
  ComPtr<IMsgStore> writable;
  ASSERT_EQ(OpenSqliteStore(sqlite, writable.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(WithoutIds(DumpOf(writable.Get())), WithoutIds(dump));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GeneratedPstTest,
                         ::testing::Values(Case{"minimal", kMinimal}, Case{"full", FullFixture()}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Values over one block come back whole, named properties through the
// file's map, 8-bit texts as UTF-8.
TEST(GeneratedPstValuesTest, BigValuesNamedPropertiesAndCodePages) {
  const std::string pst = WritePst(FullFixture(), "values");
  int rc = 0;
  RunTool("pffexport", {"-q", "-t", QString::fromStdString(TestRoot()) + "/x", QString::fromStdString(pst)}, &rc);
  ASSERT_EQ(rc, 0);
  QDirIterator files(QString::fromStdString(TestRoot()) + "/x.export", {"*notes.txt"}, QDir::Files,
                     QDirIterator::Subdirectories);
  ASSERT_TRUE(files.hasNext());
  EXPECT_EQ(ReadAll(files.next().toStdString()), kBigData);

  ComPtr<IMsgStore> store;
  ASSERT_EQ(OpenStoreFile(pst, store.ReleaseAndGetAddressOf()), S_OK);
  std::map<std::string, std::string> ids;  // subject -> entry id
  for (const std::string& line : Lines(DumpOf(store.Get()))) {
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "message") ids[f.at(3)] = QByteArray::fromHex(QByteArray::fromStdString(f.at(1))).toStdString();
  }
  auto open = [&](const std::string& subject) {
    ComPtr<IUnknown> object;
    ComPtr<IMessage> message;
    ULONG type = 0;
    EXPECT_EQ(store->OpenEntry(ids[subject], &IMessage::kIid, 0, &type, object.ReleaseAndGetAddressOf()), S_OK);
    if (object) object.As(&message);
    return message;
  };
  struct Want {
    const char* subject;
    ULONG tag;
    std::string text;
  };
  for (const Want& w : {Want{"Big body", PR_BODY, kBigBody}, Want{"Café à Paris", PR_BODY, "Déjà vu"},
                        Want{"Café à Paris", PR_SENDER_NAME, "Zoé"}, Want{"Кириллица", PR_SENDER_NAME, "Иван"}}) {
    ComPtr<IMessage> message = open(w.subject);
    ASSERT_TRUE(message) << w.subject;
    // Whole through a stream: the big body is over what GetProps hands back.
    std::string text;
    ASSERT_EQ(ReadWholeProperty(message.Get(), w.tag, &text), S_OK) << w.subject;
    EXPECT_EQ(text, w.text) << w.subject;
  }

  SPropTagArray tags;
  ASSERT_EQ(store->GetIDsFromNames({MAPINAMEID{MakeGuid("00062008-0000-0000-C000-000000000046"), false, 34070, {}},
                                    MAPINAMEID{MakeGuid("00020329-0000-0000-C000-000000000046"), true, 0, "x-ondo-tag"}},
                                   0, &tags),
            S_OK);
  ComPtr<IMessage> message = open("Grüße aus Köln");
  ASSERT_TRUE(message);
  SPropValue number, text;
  ASSERT_EQ(HrGetOneProp(message.Get(), PROP_TAG(PT_LONG, PROP_ID(tags.at(0))), &number), S_OK);
  EXPECT_EQ(number.l, 7);
  ASSERT_EQ(HrGetOneProp(message.Get(), PROP_TAG(PT_STRING8, PROP_ID(tags.at(1))), &text), S_OK);
  EXPECT_EQ(text.bin, "hello");
}

TEST(GeneratedPstValuesTest, AFixtureItCannotWriteLeavesNoFile) {
  const std::string pst = TestRoot() + "/refused.pst";
  for (const char* fixture :
       {"not json", R"({"root": {"folders": [{"name": "x", "role": "nowhere"}]}})",
        R"({"root": {"messages": [{"subject": "s", "named": [{"guid": "x", "lid": 1, "type": "long"}]}]}})",
        R"({"root": {"messages": [{"subject": "s", "codepage": 99999}]}})",
        R"({"root": {"messages": [{"subject": "\u65e5", "codepage": 1252}]}})"}) {
    const std::string json = TestRoot() + "/refused.json";
    QFile f(QString::fromStdString(json));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(fixture);
    f.close();
    int rc = 0;
    RunTool(QString::fromStdString(HelperPath("mkpst")), {QString::fromStdString(json), QString::fromStdString(pst)}, &rc);
    EXPECT_EQ(rc, 1) << fixture;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pst))) << fixture;
  }
}

}  // namespace
}  // namespace ondo::test
