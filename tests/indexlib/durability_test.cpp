// What survives: a process killed while adding loses no committed item and
// the database opens again; a damaged file is reported, never a crash, and
// erasing starts it afresh; a file made before the full-text table had its
// prefix index is read as it is, and one of an older merge setting takes
// the new one; a file that cannot be written is read, asks for no work and
// is written again once it can be, and one in a folder that cannot be
// written opens once it can be; the write-ahead log stays bounded while
// items are written, even past a reader that held it, and goes at the close.
#include <gmock/gmock.h>

#include <QProcess>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "indexlib/ondolib.h"
#include "tests/indexlib/fielditem.h"
#include "tests/indexlib/fixture.h"
#include "tests/support/ordinary_user.h"

namespace ondo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DurabilityTest : public IndexTest {
 protected:
  std::string DatabaseFile(int32_t id = 7) { return platform::JoinPath(folder_, "ondoidx-" + std::to_string(id) + ".db"); }

  // Overwrites `length` bytes at `offset` of the file with garbage.
  static void Scribble(const std::string& path, std::streamoff offset, std::streamsize length) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file);
    file.seekp(offset);
    const std::string garbage(static_cast<size_t>(length), '\x5A');
    file.write(garbage.data(), length);
  }

  // Opens the database and loads it, the file opened as it is (no reset).
  ComPtr<IOndoDatabase> LoadAsItIs() {
    auto db = OpenDatabase();
    auto events = platform::MakeCom<RecordingLoadEvents>();
    db->SetLoadEvents(events.Get());
    bool ok = false;
    EXPECT_EQ(db->Load(&ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_THAT(events->events, ElementsAre("starting 7 1", "completing 7 1", "finished 7 3"));
    db->SetLoadEvents(nullptr);
    return db;
  }

  // Runs the writer helper until it reports at least `commits` commits,
  // kills it, and gives the last item it reported committed.
  int32_t RunAndKill(int commits) {
    QProcess writer;
    writer.start(QString::fromStdString(HelperPath("index_writer")),
                 {QString::fromStdString(IndexLibraryPath()), QString::fromStdString(folder_)});
    EXPECT_TRUE(writer.waitForStarted(10000));
    std::string output;
    int seen = 0;
    while (seen < commits && writer.waitForReadyRead(20000)) {
      output += writer.readAllStandardOutput().toStdString();
      seen = 0;
      for (size_t at = output.find("committed"); at != std::string::npos; at = output.find("committed", at + 1)) ++seen;
    }
    writer.kill();
    writer.waitForFinished(10000);
    output += writer.readAllStandardOutput().toStdString();
    EXPECT_EQ(output.find("failed"), std::string::npos) << output;
    const size_t at = output.rfind("committed ");
    if (at == std::string::npos) return -1;
    return std::stoi(output.substr(at + 10));
  }
};

// Items written and committed as a first scan does: the log is copied into
// the file as it grows and cut back, so it stays far below what was written;
// a reader that held it only delays the cut until it is done.
TEST_F(DurabilityTest, TheLogStaysBoundedWhileItemsAreWrittenAndGoesAtTheClose) {
  auto db = OpenDatabase();
  bool ok = false;
  ASSERT_EQ(db->Load(&ok), S_OK);
  const std::string wal = DatabaseFile() + "-wal";
  std::uintmax_t largest = 0;
  std::uint64_t written = 0;
  sqlite3* reader = nullptr;
  std::uint32_t seed = 7;
  auto word = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return "w" + std::to_string(seed % 200000);
  };
  for (int32_t n = 0; n < 3000; ++n) {
    std::string body;
    while (body.size() < 8000) body += word() + " ";
    written += body.size();
    auto item = platform::MakeCom<FieldItem>(std::map<int32_t, std::string>{{kName, "f" + std::to_string(n)}, {kBody, body}});
    int32_t status = 0;
    ASSERT_EQ(db->AddItem(Writer(db.Get()).Get(), item.Get(), false, &status), S_OK);
    if (n % 100 != 99) continue;
    Commit(core_.Get());
    std::error_code error;
    largest = std::max(largest, std::filesystem::file_size(wal, error));
    // A reader of another connection holds the log for a while.
    if (n == 999) {
      ASSERT_EQ(sqlite3_open_v2(DatabaseFile().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    if (n == 1499) {
      sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(reader);
      reader = nullptr;
    }
  }
  const std::uintmax_t bound = 64ull << 20;
  EXPECT_GT(written, 20ull << 20);
  EXPECT_LT(largest, bound) << "of " << written << " bytes written";
  RecordProperty("largest_log_bytes", std::to_string(largest));
  std::error_code error;
  EXPECT_LT(std::filesystem::file_size(wal, error), 32ull << 20) << "cut back once the reader was done";
  db.Reset();
  core_.Reset();
  EXPECT_FALSE(std::filesystem::exists(wal)) << "the close removes the log";
}

TEST_F(DurabilityTest, AKilledWriterLosesNoCommittedItem) {
  int32_t committed = -1;
  for (const int commits : {3, 40, 11}) {
    const int32_t reported = RunAndKill(commits);
    ASSERT_GT(reported, committed) << "each run adds on top of the last";
    committed = reported;
    core_ = MakeCore();
    auto db = OpenDatabase();
    bool ok = false;
    ASSERT_EQ(db->Load(&ok), S_OK);
    ASSERT_TRUE(ok);
    int32_t last = -1;
    ASSERT_EQ(db->LastAddedItem(&last), S_OK);
    EXPECT_GE(last, committed);
    for (int32_t n = 0; n <= committed; ++n) ASSERT_EQ(Field(db.Get(), kName, n), "item" + std::to_string(n)) << n;
    for (const int32_t n : {0, committed / 2, committed}) {
      EXPECT_THAT(SearchFor(db.Get(), "word" + std::to_string(n)), ElementsAre(n));
    }
    bool raised = true;
    db->CommitFailed(&raised);
    EXPECT_FALSE(raised);
    db = nullptr;
    core_ = nullptr;
  }
}

// Rewrites the stored definition of the full-text table without its prefix
// index, as files were made before it had one.
void DropPrefixIndexDefinition(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* read = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'fts'", -1, &read, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
  std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
  sqlite3_finalize(read);
  const size_t from = sql.find(", prefix='");
  ASSERT_NE(from, std::string::npos) << sql;
  sql.erase(from, sql.find('\'', from + 10) + 1 - from);
  sqlite3_stmt* write = nullptr;
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE sqlite_master SET sql = ?1 WHERE name = 'fts'", -1, &write, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(write, 1, sql.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(write), SQLITE_DONE);
  sqlite3_finalize(write);
  sqlite3_exec(db, "PRAGMA writable_schema=OFF", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST_F(DurabilityTest, AFileWithoutThePrefixIndexIsReadAsItIsWithTheSameResults) {
  const std::vector<std::map<int32_t, std::string>> items = {
      {{kName, "invoice-march.pdf"}, {kBody, "Total due in March"}},
      {{kName, "inventory.ods"}, {kBody, "\xD0\xB6\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9 lamp"}},  // жёлтый
      {{kName, "notes.txt"}, {kBody, "an invitation to tea"}},
      {{kName, "i.txt"}, {kBody, "Inbox"}},
  };
  const std::vector<std::string> typed = {
      "i", "in", "inv", "invo", "invoice=", "m", "ma", "\xD0\xB6", "\xD0\xB6\xD1\x91", "\"due in\"", "\"due i",
      "@0:i", "in -inv", "t OR l",
  };
  const auto searchAll = [&](IOndoDatabase* db) {
    std::vector<std::vector<int32_t>> found;
    for (const std::string& text : typed) found.push_back(SearchFor(db, text));
    return found;
  };
  std::vector<std::vector<int32_t>> before;
  {
    auto db = OpenDatabase();
    for (const auto& item : items) AddTestItem(db.Get(), item);
    Commit(core_.Get());
    before = searchAll(db.Get());
    db = nullptr;
    core_ = MakeCore();
  }
  EXPECT_THAT(before[0], ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(before[7], ElementsAre(1));
  DropPrefixIndexDefinition(DatabaseFile());

  auto db = LoadAsItIs();
  EXPECT_EQ(searchAll(db.Get()), before);
  // It also takes new items as it is.
  EXPECT_EQ(AddTestItem(db.Get(), {{kName, "ink.txt"}}), 4);
  EXPECT_THAT(SearchFor(db.Get(), "in"), ElementsAre(0, 1, 2, 3, 4));
}

// Runs SQL on a closed database file directly.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The first column of the first row `sql` reads from a closed file; "no
// file" or "none" when there is none.
std::string StoredValue(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return "no file";
  }
  std::string value = "none";
  sqlite3_stmt* read = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &read, nullptr) == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW &&
      sqlite3_column_type(read, 0) != SQLITE_NULL) {
    value = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
  }
  sqlite3_finalize(read);
  sqlite3_close(db);
  return value;
}

// The engine's merge setting as stored in a closed file.
std::string StoredMergeSetting(const std::string& path) {
  return StoredValue(path, "SELECT v FROM fts_config WHERE k = 'usermerge'");
}

// Files made when segments were merged eight at a time (and new words were
// written out at the engine's default size) keep their items and take the
// settings of this build when they are opened.
TEST_F(DurabilityTest, AFileWithAnOlderMergeSettingTakesTheNewOneAndKeepsItsItems) {
  {
    auto db = OpenDatabase();
    for (int i = 0; i < 3; ++i) AddTestItem(db.Get(), {{kName, "kept" + std::to_string(i)}});
    Commit(core_.Get());
    db = nullptr;
    core_ = MakeCore();
  }
  const std::string made = StoredMergeSetting(DatabaseFile());
  ASSERT_NE(made, "none");
  ASSERT_NE(made, "8");
  const std::string pending = StoredValue(DatabaseFile(), "SELECT v FROM fts_config WHERE k = 'hashsize'");
  ASSERT_NE(pending, "none");
  RunSql(DatabaseFile(), "UPDATE fts_config SET v = 8 WHERE k = 'usermerge'");
  RunSql(DatabaseFile(), "DELETE FROM fts_config WHERE k = 'hashsize'");
  {
    auto db = LoadAsItIs();
    EXPECT_THAT(SearchFor(db.Get(), "kept"), ElementsAre(0, 1, 2));
    EXPECT_EQ(AddTestItem(db.Get(), {{kName, "kept3"}}), 3);
    Commit(core_.Get());
    db = nullptr;
    core_ = MakeCore();
  }
  EXPECT_EQ(StoredMergeSetting(DatabaseFile()), made);
  EXPECT_EQ(StoredValue(DatabaseFile(), "SELECT v FROM fts_config WHERE k = 'hashsize'"), pending);
}

TEST_F(DurabilityTest, AFileThatIsNoDatabaseIsReportedAndErasedAfresh) {
  std::filesystem::create_directories(folder_);
  {
    std::ofstream junk(DatabaseFile(), std::ios::binary);
    junk << std::string(8192, '\x42');
  }
  auto db = OpenDatabase();
  auto events = platform::MakeCom<RecordingLoadEvents>();
  db->SetLoadEvents(events.Get());
  bool ok = true, raised = false, loaded = true;
  ASSERT_EQ(db->Load(&ok), S_OK);
  EXPECT_FALSE(ok);
  ASSERT_EQ(db->CommitFailed(&raised), S_OK);
  EXPECT_TRUE(raised);
  ASSERT_EQ(db->IsLoadState(kLoadStateLoaded, &loaded), S_OK);
  EXPECT_FALSE(loaded);
  ComPtr<IOndoWriter> writer;
  EXPECT_EQ(db->GetWriter(writer.ReleaseAndGetAddressOf()), platform::E_FAIL);
  EXPECT_FALSE(writer);
  ComPtr<IOndoItemResult> result;
  EXPECT_NE(db->FindByField(kFindAll, "", -1, result.ReleaseAndGetAddressOf()), S_OK);
  bool ready = true;
  ASSERT_EQ(db->IsReady(&ready), S_OK);
  EXPECT_FALSE(ready);
  db->ClearCommitFailed();
  db->CommitFailed(&raised);
  EXPECT_FALSE(raised);

  // What the program does on that condition: erase, which starts afresh.
  ASSERT_EQ(db->Erase(), S_OK);
  EXPECT_THAT(events->events,
              ElementsAre("starting 7 1", "completing 7 1", "reset 7", "finished 7 1"));
  EXPECT_EQ(AddTestItem(db.Get(), {{kName, "fresh"}}), 0);
  EXPECT_THAT(SearchFor(db.Get(), "fresh"), ElementsAre(0));
}

TEST_F(DurabilityTest, DamageInsideTheFileIsReportedNotACrash) {
  {
    auto db = OpenDatabase();
    for (int i = 0; i < 300; ++i) {
      AddTestItem(db.Get(), {{kName, "name" + std::to_string(i)}, {kPath, "/p/" + std::to_string(i % 9) + "/"},
                             {kBody, std::string(200, 'a' + i % 26) + " body"}});
    }
    Commit(core_.Get());
    bool idle = true, finished = false;
    ASSERT_EQ(db->FlushStep(&idle, &finished), S_OK);
    db = nullptr;
    core_ = MakeCore();
  }
  const auto size = static_cast<std::streamoff>(std::filesystem::file_size(DatabaseFile()));
  ASSERT_GT(size, 16 * 4096);
  // Every page past the schema page: items, indexes and full text.
  for (std::streamoff page = 2; page * 4096 < size; ++page) Scribble(DatabaseFile(), page * 4096 + 100, 600);

  auto db = OpenDatabase();
  bool ok = false;
  db->Load(&ok);
  // Every operation answers; the damage shows as the unrecoverable condition.
  ComPtr<IOndoItemResult> result;
  db->FindByField(kFindPrefix, "/p/3/", kPath, result.ReleaseAndGetAddressOf());
  db->FindByField(kFindAll, "", -1, result.ReleaseAndGetAddressOf());
  if (result) Items(result.Get());
  std::string text;
  for (int32_t n = 0; n < 300; n += 37) db->GetFieldText(kName, n, &text);
  auto search = CreateLibraryObject<IOndoSearch>(IndexLibrary(), kClsidOndoSearch);
  search->SetDatabase(db.Get());
  search->SetTerms("body", -1);
  search->Run(result.ReleaseAndGetAddressOf());
  AddTestItem(db.Get(), {{kName, "more"}});
  bool done = false;
  core_->CommitStep(&done);
  bool raised = false;
  ASSERT_EQ(db->CommitFailed(&raised), S_OK);
  EXPECT_TRUE(raised);
  ASSERT_EQ(db->Erase(), S_OK);
  EXPECT_THAT(Find(db.Get(), kFindAll, "", -1), IsEmpty());
  EXPECT_EQ(AddTestItem(db.Get(), {{kName, "again"}}), 0);
}

// A file that had to be made afresh, or one written by the older format,
// holds none of the items the program's own files name: a reset.
// A file of the previous layout, whose column block held a copy of every
// column field's words behind its own, is upgraded when it opens: its items
// stay, the block keeps only its own words, and searches find what they
// found before.
TEST_F(DurabilityTest, AFileWithCopiedColumnBlocksIsUpgradedAndKeepsItsItems) {
  const std::map<int32_t, std::string> first = {
      {kName, "alpha.txt"}, {kPath, "/beta/"}, {kBody, "gamma"}, {kColumns, "own words"}};
  const std::map<int32_t, std::string> second = {{kName, "beta"}, {kBody, "alpha"}, {kTopic, "delta"}};
  {
    auto db = OpenDatabase();
    ASSERT_EQ(AddTestItem(db.Get(), first), 0);
    ASSERT_EQ(AddTestItem(db.Get(), second), 1);
    ASSERT_EQ(AddTestItem(db.Get(), {{kBody, "no columns"}}), 2);
    Commit(core_.Get());
    db = nullptr;
    core_ = MakeCore();
  }
  // The rows as the previous layout wrote them: the block's own words, a
  // line end and each column field's words with a line end.
  std::string block = "''";
  for (const int32_t f : {kName, kPath, kDate, kSize, kPrefix, kTopic, kAllow}) {
    const std::string c = "c" + std::to_string(f);
    block = "(" + block + " || coalesce(" + c + " || char(10), ''))";
  }
  RunSql(DatabaseFile(), "UPDATE fts_content SET c8 = CASE WHEN " + block + " = '' THEN c8 WHEN c8 IS NULL THEN " +
                             block + " ELSE c8 || char(10) || " + block + " END");
  RunSql(DatabaseFile(), "UPDATE meta SET value = replace(value, 'ondoidx 3', 'ondoidx 2')");
  ASSERT_EQ(StoredValue(DatabaseFile(), "SELECT c8 FROM fts_content WHERE id = 1"), "beta\ndelta\n");

  auto listener = platform::MakeCom<RecordingListener>();
  core_->SetEventListener(listener.Get());
  {
    auto db = LoadAsItIs();
    EXPECT_THAT(Find(db.Get(), kFindAll, "", -1), ElementsAre(0, 1, 2));
    EXPECT_THAT(SearchFor(db.Get(), "alpha"), ElementsAre(0, 1));
    EXPECT_THAT(SearchFor(db.Get(), "alpha", kColumns), ElementsAre(0));
    EXPECT_THAT(SearchFor(db.Get(), "delta", kColumns), ElementsAre(1));
    EXPECT_THAT(SearchFor(db.Get(), "own", kColumns), ElementsAre(0));
    EXPECT_THAT(SearchFor(db.Get(), "alpha.txt", kColumns), ElementsAre(0));
    EXPECT_THAT(SearchFor(db.Get(), "gamma", kColumns), IsEmpty());
    EXPECT_THAT(SearchFor(db.Get(), "column*"), ElementsAre(2));
    EXPECT_EQ(AddTestItem(db.Get(), {{kName, "epsilon"}}), 3);
    EXPECT_THAT(SearchFor(db.Get(), "epsilon", kColumns), ElementsAre(3));
    Commit(core_.Get());
    db = nullptr;
    core_ = MakeCore();
  }
  bool logged = false;
  for (const std::string& line : listener->lines) logged = logged || line.find("upgraded") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_EQ(StoredValue(DatabaseFile(), "SELECT c8 FROM fts_content WHERE id = 0"), "own words");
  EXPECT_EQ(StoredValue(DatabaseFile(), "SELECT coalesce(c8, 'none') FROM fts_content WHERE id = 1"), "none");
  EXPECT_EQ(StoredValue(DatabaseFile(), "SELECT substr(value, 1, 9) FROM meta WHERE key = 'schema'"), "ondoidx 3");
  // Opened again, the file is of this layout and is read as it is.
  auto db = LoadAsItIs();
  EXPECT_THAT(SearchFor(db.Get(), "beta", kColumns), ElementsAre(0, 1));
}

TEST_F(DurabilityTest, AFileMadeAfreshOrOfAnOlderFormatIsAReset) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"emptied", [&] { std::filesystem::resize_file(DatabaseFile(), 0); }},
      {"deleted", [&] { std::filesystem::remove(DatabaseFile()); }},
      // A kill during Erase: the file is gone, its log is still there.
      {"erase killed",
       [&] {
         std::filesystem::remove(DatabaseFile());
         std::filesystem::rename(folder_ + "/kept-wal", DatabaseFile() + "-wal");
       }},
      {"older tokenizer",
       [&] { RunSql(DatabaseFile(), "UPDATE meta SET value = replace(value, 'ondoidx 3', 'ondoidx 1')"); }},
  };
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(folder_);
    {
      auto db = OpenDatabase();
      for (int i = 0; i < 4; ++i) AddTestItem(db.Get(), {{kName, "old" + std::to_string(i)}});
      Commit(core_.Get());
      if (std::string(name) == "erase killed") {
        // The log as a kill leaves it (a clean close folds it into the file).
        std::filesystem::copy_file(DatabaseFile() + "-wal", folder_ + "/kept-wal");
        ASSERT_GT(std::filesystem::file_size(folder_ + "/kept-wal"), 0u);
      } else {
        bool idle = true, finished = false;
        ASSERT_EQ(db->FlushStep(&idle, &finished), S_OK);
      }
      db = nullptr;
      core_ = MakeCore();
    }
    damage();
    auto db = OpenDatabase();
    auto events = platform::MakeCom<RecordingLoadEvents>();
    db->SetLoadEvents(events.Get());
    bool ok = false;
    ASSERT_EQ(db->Load(&ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_THAT(events->events, ElementsAre("starting 7 1", "reset 7", "completing 7 1", "finished 7 1"));
    EXPECT_THAT(Find(db.Get(), kFindAll, "", -1), IsEmpty());
    EXPECT_THAT(SearchFor(db.Get(), "old1"), IsEmpty());
    EXPECT_EQ(AddTestItem(db.Get(), {{kName, "new"}}), 0);
    db->SetLoadEvents(nullptr);
    db = nullptr;
    core_ = MakeCore();
  }
}

// Text delivered to an item whose text has not ended is not kept for good:
// the item is dropped at the next load (its number not reused), so that the
// next scan adds it again whole; nothing answers success for lost text.
TEST_F(DurabilityTest, AnItemWhoseTextDidNotEndIsDroppedAtTheNextLoad) {
  int32_t open = -1, whole = -1;
  {
    auto db = OpenDatabase();
    auto writer = Writer(db.Get());
    whole = AddTestItem(db.Get(), {{kName, "whole.txt"}}, true);
    int32_t status = kNotTaken;
    ASSERT_EQ(db->AddText(writer.Get(), whole, "finished text", -1, true, &status), S_OK);
    open = AddTestItem(db.Get(), {{kName, "open.txt"}, {kPath, "/p/"}}, true);
    ASSERT_EQ(db->AddText(writer.Get(), open, "half of the text", -1, false, &status), S_OK);
    EXPECT_EQ(status, kTaken);
    Commit(core_.Get());
    bool idle = true, finished = false;
    ASSERT_EQ(db->FlushStep(&idle, &finished), S_OK);
    writer = nullptr;
    db = nullptr;
    core_ = MakeCore();  // as a kill after the commit leaves the file
  }
  auto listener = platform::MakeCom<RecordingListener>();
  core_->SetEventListener(listener.Get());
  auto db = OpenDatabase();
  bool deleted = false;
  ASSERT_EQ(db->IsItemDeleted(open, &deleted), S_OK);
  EXPECT_TRUE(deleted);
  EXPECT_THAT(Find(db.Get(), kFindExact, "/p/", kPath), IsEmpty());
  EXPECT_THAT(SearchFor(db.Get(), "half"), IsEmpty());
  EXPECT_THAT(SearchFor(db.Get(), "finished"), ElementsAre(whole));
  int32_t status = kTaken;
  ASSERT_EQ(db->AddText(Writer(db.Get()).Get(), open, "rest", -1, true, &status), S_OK);
  EXPECT_EQ(status, kNotTaken);
  EXPECT_EQ(AddTestItem(db.Get(), {{kName, "open.txt"}}), open + 1);
  bool logged = false;
  for (const std::string& line : listener->lines) logged = logged || line.find("did not end") != std::string::npos;
  EXPECT_TRUE(logged);
}

// Damage inside the full-text index's own pages (the tables stay readable)
// is found by the check that runs as a merge slice.
TEST_F(DurabilityTest, ADamagedFullTextPageIsReported) {
  {
    auto db = OpenDatabase();
    for (int i = 0; i < 60; ++i)
      AddTestItem(db.Get(), {{kName, "n" + std::to_string(i)}, {kBody, "word7 and filler " + std::to_string(i)}});
    Commit(core_.Get());
    bool idle = true, finished = false;
    ASSERT_EQ(db->FlushStep(&idle, &finished), S_OK);
    EXPECT_EQ(SearchFor(db.Get(), "word7").size(), 60u);
    db = nullptr;
    core_ = MakeCore();
  }
  // Every byte past the leaf header of every segment page is changed.
  RunSql(DatabaseFile(),
         "UPDATE fts_data SET block = substr(block, 1, 4) || randomblob(length(block) - 4) "
         "WHERE id > 10 AND length(block) > 8");
  auto db = OpenDatabase();
  bool ok = false;
  ASSERT_EQ(db->Load(&ok), S_OK);
  ASSERT_TRUE(ok);
  bool started = false;
  ASSERT_EQ(db->StartMerge(&started), S_OK);
  EXPECT_TRUE(started);
  bool finished = false;
  for (int slice = 0; slice < 100 && !finished; ++slice) {
    bool idle = true;
    db->MergeStep(&idle, &finished);
  }
  bool raised = false;
  ASSERT_EQ(db->CommitFailed(&raised), S_OK);
  EXPECT_TRUE(raised);
  ComPtr<IOndoWriter> writer;
  EXPECT_NE(db->GetWriter(writer.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(db->Erase(), S_OK);
  EXPECT_EQ(AddTestItem(db.Get(), {{kName, "again"}}), 0);
}

// An intact index passes the check and merges to the end.
TEST_F(DurabilityTest, AnIntactIndexPassesItsCheck) {
  {
    auto db = OpenDatabase();
    for (int i = 0; i < 60; ++i) AddTestItem(db.Get(), {{kName, "n" + std::to_string(i)}, {kBody, "word7 \xE4\xBD\x8F\xE3\x82\x93"}});
    Commit(core_.Get());
    db = nullptr;
    core_ = MakeCore();
  }
  auto db = OpenDatabase();
  bool ok = false;
  ASSERT_EQ(db->Load(&ok), S_OK);
  bool started = false;
  ASSERT_EQ(db->StartMerge(&started), S_OK);
  EXPECT_TRUE(started);
  bool finished = false;
  for (int slice = 0; slice < 100 && !finished; ++slice) {
    bool idle = true;
    ASSERT_EQ(db->MergeStep(&idle, &finished), S_OK);
  }
  EXPECT_TRUE(finished);
  bool raised = true;
  ASSERT_EQ(db->CommitFailed(&raised), S_OK);
  EXPECT_FALSE(raised);
  ASSERT_EQ(db->StartMerge(&started), S_OK);
  EXPECT_FALSE(started);  // checked once a load
  EXPECT_EQ(SearchFor(db.Get(), "word7").size(), 60u);
}

// Commit slices until the core says done; how many it took (at most 100).
int CommitSlices(IOndo* core) {
  bool done = false;
  int slices = 0;
  while (!done && slices < 100) {
    EXPECT_EQ(core->CommitStep(&done), S_OK);
    ++slices;
  }
  return slices;
}

// A file opened read-only: searches work, writers are refused, and no
// commit asks for merge or checkpoint slices; an item whose text did not end
// waits for the writable load. Once the file may be written, the next
// GetWriter opens it anew, that item is dropped and writes go on.
TEST_F(DurabilityTest, AFileOpenedReadOnlyRefusesWritersUntilItCanBeWritten) {
  {
    auto db = OpenDatabase();
    ASSERT_EQ(AddTestItem(db.Get(), {{kName, "first"}, {kBody, "alpha"}}), 0);
    ASSERT_EQ(AddTestItem(db.Get(), {{kName, "open.txt"}}, true), 1);
    Commit(core_.Get());
    db = nullptr;
    core_ = nullptr;  // as a kill while the text of item 1 is read
  }
  const std::string file = DatabaseFile();
  RunAsOrdinaryUser([&] {
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    auto core = MakeCore();
    auto db = OpenDatabase(7, core.Get());
    bool ready = false;
    ASSERT_EQ(db->IsReady(&ready), S_OK);
    ASSERT_TRUE(ready);
    EXPECT_THAT(SearchFor(db.Get(), "alpha"), ElementsAre(0));
    bool deleted = true;
    ASSERT_EQ(db->IsItemDeleted(1, &deleted), S_OK);
    EXPECT_FALSE(deleted);
    ComPtr<IOndoWriter> writer;
    EXPECT_EQ(db->GetWriter(writer.ReleaseAndGetAddressOf()), platform::E_FAIL);
    EXPECT_EQ(CommitSlices(core.Get()), 1);
    bool started = true;
    ASSERT_EQ(db->StartMerge(&started), S_OK);
    EXPECT_FALSE(started);

    // The engine made its side files as the file was: all three back.
    for (const std::string& path : {file, file + "-wal", file + "-shm"}) chmod(path.c_str(), 0644);
    EXPECT_EQ(AddTestItem(db.Get(), {{kName, "second"}, {kBody, "beta"}}), 2);
    Commit(core.Get());
    ASSERT_EQ(db->IsItemDeleted(1, &deleted), S_OK);
    EXPECT_TRUE(deleted);
    EXPECT_THAT(SearchFor(db.Get(), "beta"), ElementsAre(2));
    EXPECT_THAT(SearchFor(db.Get(), "alpha"), ElementsAre(0));
  });
}

// A folder that cannot be written when the file (closed cleanly, so without
// its log's side files) is opened: the engine cannot open it, which is
// reported once while it stays so; once the folder can be written the next
// look opens it, with its items, without a restart.
TEST_F(DurabilityTest, AFileInAFolderThatCannotBeWrittenOpensOnceItCanBe) {
  {
    auto db = OpenDatabase();
    ASSERT_EQ(AddTestItem(db.Get(), {{kName, "first"}, {kBody, "alpha"}}), 0);
    Commit(core_.Get());
    db = nullptr;
    core_ = nullptr;
  }
  ASSERT_FALSE(std::filesystem::exists(DatabaseFile() + "-wal"));
  RunAsOrdinaryUser([&] {
    ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
    auto core = MakeCore();
    auto db = OpenDatabase(7, core.Get());
    bool ready = true, raised = false;
    for (int look = 0; look < 3; ++look) {
      ASSERT_EQ(db->IsReady(&ready), S_OK);
      EXPECT_FALSE(ready);
      ASSERT_EQ(db->LoadFailed(&raised), S_OK);
      EXPECT_EQ(raised, look == 0);
      ASSERT_EQ(db->ClearLoadFailed(), S_OK);
    }
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    ASSERT_EQ(db->IsReady(&ready), S_OK);
    EXPECT_TRUE(ready);
    EXPECT_THAT(SearchFor(db.Get(), "alpha"), ElementsAre(0));
    EXPECT_EQ(AddTestItem(db.Get(), {{kName, "second"}, {kBody, "beta"}}), 1);
    Commit(core.Get());
    EXPECT_THAT(SearchFor(db.Get(), "beta"), ElementsAre(1));
  });
  chmod(folder_.c_str(), 0755);
}

}  // namespace
}  // namespace ondo::test
