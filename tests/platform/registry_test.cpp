#include "platform/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QThread>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/eventlog.h"
#include "platform/regfile.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace ondo::platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const char* const kKey = "\\Software\\Ondo";

std::string ReadFile(const std::string& path) {
  return ondo::test::ReadAll(path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string RegistryDir() { return std::getenv("ONDO_REGISTRY_DIR"); }

// Moves the registry to a copy of its folder, so the next access reads the
// files from disk instead of from this process's cache.
void ReloadFromCopy() {
  static int n = 0;
  std::string copy = ondo::test::TestRoot() + "/registry-copy" + std::to_string(++n);
  fs::copy(RegistryDir(), copy, fs::copy_options::recursive);
  setenv("ONDO_REGISTRY_DIR", copy.c_str(), 1);
}

// Runs a helper program to its end; returns its exit code (-1 when it did not end normally).
int RunHelper(const QStringList& args, std::string* out = nullptr) {
  QProcess p;
  p.start(QString::fromStdString(ondo::test::HelperPath("registry_writer")), args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
  if (out) *out = p.readAllStandardOutput().toStdString();
  return p.exitCode();
}

TRegistry& Open(TRegistry& reg, RegRoot root = HKEY_CURRENT_USER, const std::string& key = kKey) {
  reg.SetRootKey(root);
  EXPECT_TRUE(reg.OpenKey(key, true));
  return reg;
}

std::string ReadValue(const std::string& name, RegRoot root = HKEY_CURRENT_USER) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(root);
  if (!reg.OpenKey(kKey, false)) return "<no key>";
  return reg.ReadString(name);
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

}  // namespace

TEST(Registry, EveryTypeRoundTripsThroughTheFile) {
  std::vector<std::uint8_t> longBlob;
  for (int i = 0; i < 300; ++i) longBlob.push_back(static_cast<std::uint8_t>(i));
  using Multi = std::vector<std::string>;
  struct Case {
    std::string name;
    std::function<void(TRegistry&, const std::string&)> write;
    std::function<void(TRegistry&, const std::string&)> check;
  };
  auto str = [](std::string v) {
    return Case{"", [v](TRegistry& r, const std::string& n) { r.WriteString(n, v); },
                [v](TRegistry& r, const std::string& n) {
                  EXPECT_EQ(r.GetDataType(n), TRegDataType::rdString) << n;
                  EXPECT_EQ(r.ReadString(n), v) << n;
                }};
  };
  auto multi = [](Multi v) {
    return Case{"", [v](TRegistry& r, const std::string& n) { r.WriteMultiString(n, v); },
                [v](TRegistry& r, const std::string& n) { EXPECT_EQ(r.ReadMultiString(n), v) << n; }};
  };
  auto integer = [](std::int32_t v) {
    return Case{"", [v](TRegistry& r, const std::string& n) { r.WriteInteger(n, v); },
                [v](TRegistry& r, const std::string& n) { EXPECT_EQ(r.ReadInteger(n), v) << n; }};
  };
  auto flt = [](double v) {
    return Case{"", [v](TRegistry& r, const std::string& n) { r.WriteFloat(n, v); },
                [v](TRegistry& r, const std::string& n) {
                  EXPECT_EQ(r.ReadFloat(n), v) << n;
                  EXPECT_EQ(r.GetDataSize(n), 8) << n;
                }};
  };
  auto binary = [](std::vector<std::uint8_t> v) {
    return Case{"", [v](TRegistry& r, const std::string& n) { r.WriteBinaryData(n, v); },
                [v](TRegistry& r, const std::string& n) { EXPECT_EQ(r.ReadBinaryData(n), v) << n; }};
  };
  std::vector<Case> cases = {
      str(""), str("plain"), str("back\\slash \"quoted\" = equals [x]"), str("Grüße 日本 🎉"),
      str("line\r\nbreak"), str("C:\\"),
      {"", [](TRegistry& r, const std::string& n) { r.WriteExpandString(n, "%HOME%\\x"); },
       [](TRegistry& r, const std::string& n) {
         EXPECT_EQ(r.GetDataType(n), TRegDataType::rdExpandString);
         EXPECT_EQ(r.ReadExpandString(n), "%HOME%\\x");
         EXPECT_EQ(r.ReadString(n), "%HOME%\\x");
       }},
      multi({}), multi({""}), multi({"a", "", "b", ""}), multi({"", "x"}), multi({"ü", "日本"}),
      integer(0), integer(-1), integer(INT_MAX), integer(INT_MIN),
      {"", [](TRegistry& r, const std::string& n) { r.WriteBool(n, true); },
       [](TRegistry& r, const std::string& n) {
         EXPECT_TRUE(r.ReadBool(n));
         EXPECT_EQ(r.ReadInteger(n), 1);
       }},
      {"", [](TRegistry& r, const std::string& n) { r.WriteBool(n, false); },
       [](TRegistry& r, const std::string& n) { EXPECT_FALSE(r.ReadBool(n)); }},
      flt(0.0), flt(-1.5), flt(1e300), flt(1.0 / 3.0),
      binary({}), binary(Bytes({0, 1, 255})), binary(longBlob),
  };
  std::vector<std::string> names = {"", "name with \\ \" = and ]", "Ünïcode 名前", "@", "plain"};
  {
    TRegistry reg;
    Open(reg);
    for (size_t i = 0; i < cases.size(); ++i) cases[i].write(reg, names[i % names.size()] + std::to_string(i));
    reg.WriteString("", "the default");
    for (size_t i = 0; i < cases.size(); ++i) cases[i].check(reg, names[i % names.size()] + std::to_string(i));
  }
  ReloadFromCopy();
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  for (size_t i = 0; i < cases.size(); ++i) cases[i].check(reg, names[i % names.size()] + std::to_string(i));
  EXPECT_EQ(reg.ReadString(""), "the default");
  EXPECT_TRUE(ParseRegText(ReadFile(RegistryHivePath(HKEY_CURRENT_USER))).problems.empty());
}

TEST(Registry, FileIsRegTextInItsPlace) {
  {
    TRegistry reg;
    Open(reg);
    reg.WriteInteger("Count", 42);
    reg.WriteString("Name", "a\"b");
    reg.WriteString("", "dflt");
    Open(reg, HKEY_LOCAL_MACHINE).WriteString("ExeLoc", "/opt/ondo");
  }
  std::string user = RegistryHivePath(HKEY_CURRENT_USER);
  EXPECT_EQ(user, RegistryDir() + "/user.reg");
  EXPECT_EQ(RegistryHivePath(HKEY_LOCAL_MACHINE), RegistryDir() + "/machine.reg");
  EXPECT_EQ(RegistryHivePath(HKEY_CLASSES_ROOT), RegistryDir() + "/classes.reg");
  EXPECT_EQ(ReadFile(user),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Ondo]\n"
            "\"Count\"=dword:0000002a\n"
            "\"Name\"=\"a\\\"b\"\n"
            "@=\"dflt\"\n\n");
  struct stat st {};
  ASSERT_EQ(stat(user.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(RegistryHivePath(HKEY_LOCAL_MACHINE).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  unsetenv("ONDO_REGISTRY_DIR");
  EXPECT_EQ(RegistryHivePath(HKEY_CURRENT_USER), std::string(std::getenv("XDG_CONFIG_HOME")) + "/ondo/registry/user.reg");
  // The test program is not installed: its folder's parent stands for the prefix.
  std::string prefix = fs::path(ondo::test::HelperPath("x")).parent_path().parent_path().parent_path().string();
  EXPECT_EQ(RegistryHivePath(HKEY_LOCAL_MACHINE), prefix + "/etc/ondo/machine.reg");
  EXPECT_EQ(RegistryHivePath(HKEY_CLASSES_ROOT), prefix + "/etc/ondo/classes.reg");
  {
    TRegistry reg;
    Open(reg).WriteString("x", "y");
  }
  ASSERT_EQ(stat(fs::path(RegistryHivePath(HKEY_CURRENT_USER)).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Registry, NamesCompareWithoutCaseAndKeepTheirFirstCase) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Ondo\\MixedCase", true));
  reg.WriteString("ValueÄÖ", "1");
  reg.WriteString("Σίσυφος", "g");
  reg.WriteString("VALUEäö", "2");  // the same value
  EXPECT_THAT(reg.GetValueNames(), ElementsAre("ValueÄÖ", "Σίσυφος"));
  EXPECT_EQ(reg.ReadString("valueäö"), "2");
  EXPECT_TRUE(reg.ValueExists("ΣΊΣΥΦΟΣ"));

  TRegistry other;
  for (const char* spelling : {"\\SOFTWARE\\ondo\\mixedcase", "software\\ONDO\\MIXEDCASE"}) {
    EXPECT_TRUE(other.KeyExists(spelling)) << spelling;
  }
  ASSERT_TRUE(other.OpenKey("\\software\\ONDO", true));
  ASSERT_TRUE(other.OpenKey("mixedCASE", true));  // relative to the open key
  EXPECT_EQ(other.CurrentPath(), "\\software\\ONDO\\mixedCASE");  // as the caller spelt it
  EXPECT_TRUE(other.OpenKey("\\SOFTWARE", false));
  EXPECT_THAT(other.GetKeyNames(), ElementsAre("Ondo"));
}

TEST(Registry, KeysOpenCreateAndDeleteWithTheirSubkeys) {
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(kKey));
  EXPECT_FALSE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(reg.HasOpenKey());
  EXPECT_TRUE(reg.CreateKey("\\Software\\Ondo\\A\\Deep\\Deeper"));
  EXPECT_FALSE(reg.HasOpenKey());
  ASSERT_TRUE(reg.OpenKey("Software\\Ondo\\A\\", false));
  reg.WriteString("v", "1");
  EXPECT_TRUE(reg.HasSubKeys());
  ASSERT_TRUE(reg.OpenKey("Deep", false));
  reg.WriteInteger("n", 5);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Ondo\\B", true));
  reg.WriteString("keep", "me");
  EXPECT_FALSE(reg.HasSubKeys());
  ASSERT_TRUE(reg.OpenKey("\\Software\\Ondo", false));
  EXPECT_THAT(reg.GetKeyNames(), ElementsAre("A", "B"));

  EXPECT_TRUE(reg.DeleteKey("a"));
  EXPECT_FALSE(reg.DeleteKey("A"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Ondo\\A\\Deep"));
  EXPECT_THAT(reg.GetKeyNames(), ElementsAre("B"));
  EXPECT_TRUE(reg.CreateKey("A"));  // comes back empty
  ASSERT_TRUE(reg.OpenKey("A", false));
  EXPECT_TRUE(reg.GetValueNames().empty());
  EXPECT_FALSE(reg.HasSubKeys());
  ASSERT_TRUE(reg.OpenKey("\\Software\\Ondo\\B", false));
  EXPECT_EQ(reg.ReadString("keep"), "me");
  EXPECT_TRUE(reg.DeleteValue("KEEP"));
  EXPECT_FALSE(reg.DeleteValue("keep"));
  EXPECT_FALSE(reg.ValueExists("keep"));

  // Writing to a key another object deleted fails as it would there.
  TRegistry other;
  EXPECT_TRUE(other.DeleteKey("\\Software\\Ondo\\B"));
  EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
  EXPECT_FALSE(reg.DeleteKey("\\"));
  EXPECT_THROW(reg.CreateKey("\\Software\\bad\nname"), ERegistryException);
  EXPECT_FALSE(reg.OpenKey("\\Software\\bad\nname", true));
}

TEST(Registry, TypedReadsRaiseOnMissingValuesAndOtherTypes) {
  TRegistry reg;
  Open(reg);
  reg.WriteString("text", "12");
  reg.WriteInteger("number", 12);
  reg.WriteBinaryData("four", Bytes({1, 2, 3, 4}));
  reg.WriteMultiString("list", {"a"});

  EXPECT_EQ(reg.ReadString("missing"), "");
  EXPECT_EQ(reg.GetDataSize("missing"), -1);
  EXPECT_EQ(reg.GetDataType("missing"), TRegDataType::rdUnknown);
  EXPECT_EQ(reg.GetDataSize("text"), 6);  // "12" in UTF-16 with its NUL
  EXPECT_EQ(reg.GetDataType("list"), TRegDataType::rdMultiString);
  TRegDataInfo info;
  ASSERT_TRUE(reg.GetDataInfo("four", info));
  EXPECT_EQ(info.RegData, TRegDataType::rdBinary);
  EXPECT_EQ(info.DataSize, 4);

  std::vector<std::pair<const char*, std::function<void()>>> raising = {
      {"integer of missing", [&] { reg.ReadInteger("missing"); }},
      {"bool of missing", [&] { reg.ReadBool("missing"); }},
      {"float of missing", [&] { reg.ReadFloat("missing"); }},
      {"binary of missing", [&] { reg.ReadBinaryData("missing"); }},
      {"multi of missing", [&] { reg.ReadMultiString("missing"); }},
      {"integer of text", [&] { reg.ReadInteger("text"); }},
      {"string of integer", [&] { reg.ReadString("number"); }},
      {"float of 4 bytes", [&] { reg.ReadFloat("four"); }},
      {"float of integer", [&] { reg.ReadFloat("number"); }},
      {"binary of text", [&] { reg.ReadBinaryData("text"); }},
      {"multi of text", [&] { reg.ReadMultiString("text"); }},
      {"string of multi", [&] { reg.ReadString("list"); }},
  };
  for (auto& [what, call] : raising) EXPECT_THROW(call(), ERegistryException) << what;

  TRegistry closed;
  EXPECT_FALSE(closed.ValueExists("text"));
  EXPECT_THROW(closed.ReadInteger("number"), ERegistryException);
  EXPECT_THROW(closed.WriteString("x", "y"), ERegistryException);
  EXPECT_THROW(reg.WriteString("bad\nname", "y"), ERegistryException);
}

TEST(Registry, ReadOnlyOpenRefusesChanges) {
  {
    TRegistry reg;
    Open(reg).WriteString("v", "old");
  }
  std::string before = ReadFile(RegistryHivePath(HKEY_CURRENT_USER));
  TRegistry ro;
  ASSERT_TRUE(ro.OpenKeyReadOnly(kKey));
  EXPECT_EQ(ro.ReadString("v"), "old");
  EXPECT_THROW(ro.WriteString("v", "new"), ERegistryException);
  EXPECT_FALSE(ro.DeleteValue("v"));
  EXPECT_FALSE(ro.DeleteKey(kKey));
  EXPECT_THROW(ro.CreateKey("\\Other"), ERegistryException);
  TRegistry query(KEY_READ);
  ASSERT_TRUE(query.OpenKey(kKey, false));
  EXPECT_THROW(query.WriteInteger("n", 1), ERegistryException);
  EXPECT_FALSE(query.OpenKeyReadOnly("\\Missing"));
  EXPECT_EQ(ReadFile(RegistryHivePath(HKEY_CURRENT_USER)), before);
}

TEST(Registry, NoWriteRightRefusesTheWriteLikeTheRegistryCall) {
  {
    TRegistry reg;
    Open(reg, HKEY_LOCAL_MACHINE).WriteString("Policy", "admin");
  }
  std::string hive = RegistryHivePath(HKEY_LOCAL_MACHINE);
  std::string before = ReadFile(hive);
  if (getuid() != 0) {
    chmod(RegistryDir().c_str(), 0555);
    chmod(hive.c_str(), 0444);
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey(kKey, true));
    EXPECT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadString("Policy"), "admin");
    chmod(RegistryDir().c_str(), 0755);
  } else {
    // As root every file is writable: run the writer as an ordinary user.
    chmod(ondo::test::TestRoot().c_str(), 0755);
    chmod(RegistryDir().c_str(), 0755);
    std::string out, err;
    auto asNobody = [&](const QStringList& args) {
      QProcess p;
      p.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                     QString::fromStdString(ondo::test::HelperPath("registry_writer"))} +
                             args);
      if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
      out = p.readAllStandardOutput().toStdString();
      err = p.readAllStandardError().toStdString();
      return p.exitCode();
    };
    if (asNobody({}) != 1 || err.find("usage: registry_writer") == std::string::npos) {
      GTEST_SKIP() << "cannot run the helper as nobody: " << err;
    }
    EXPECT_EQ(asNobody({"write", "HKLM", kKey, "Policy", "user"}), 3);
    EXPECT_EQ(asNobody({"read", "HKLM", kKey, "Policy"}), 0);
    EXPECT_EQ(out, "admin");
  }
  EXPECT_EQ(ReadFile(hive), before);
}

TEST(Registry, AnotherProcessSeesEachWriteAtOnce) {
  TRegistry reg;
  Open(reg).WriteString("v", "one");
  std::string out;
  ASSERT_EQ(RunHelper({"read", "HKCU", kKey, "v"}, &out), 0);
  EXPECT_EQ(out, "one");
  for (const char* value : {"two", "three", "four"}) {
    ASSERT_EQ(RunHelper({"write", "HKCU", kKey, "v", value}), 0);
    EXPECT_EQ(reg.ReadString("v"), value);
  }
  reg.WriteString("v", "five");
  ASSERT_EQ(RunHelper({"read", "HKCU", kKey, "v"}, &out), 0);
  EXPECT_EQ(out, "five");
}

// Inside a read batch another process's write is seen from the batch's
// next look on; the batch's own writes read the file again under the lock
// and keep the other process's values.
TEST(Registry, AReadBatchLooksAtTheFileOnceAndWritesStillReadIt) {
  TRegistry reg;
  Open(reg).WriteString("v", "one");
  {
    TRegistryReadBatch batch;
    EXPECT_EQ(ReadValue("v"), "one");
    ASSERT_EQ(RunHelper({"write", "HKCU", kKey, "v", "two"}), 0);
    {
      TRegistryReadBatch inner;  // nested: still the outer one's look
      EXPECT_EQ(ReadValue("v"), "one");
    }
    EXPECT_EQ(ReadValue("v"), "one");
    ASSERT_EQ(RunHelper({"write", "HKCU", kKey, "w", "other"}), 0);
    TRegistry writer;
    Open(writer).WriteString("x", "mine");
    EXPECT_EQ(ReadValue("v"), "two");
    EXPECT_EQ(ReadValue("w"), "other");
  }
  EXPECT_EQ(TRegistryReadBatch::Current(), 0u);
  ASSERT_EQ(RunHelper({"write", "HKCU", kKey, "v", "three"}), 0);
  EXPECT_EQ(ReadValue("v"), "three");
  EXPECT_EQ(ReadValue("x"), "mine");
}

TEST(Registry, ConcurrentWritersLoseNothing) {
  const int perWriter = 60;
  std::vector<std::unique_ptr<QProcess>> procs;
  for (const char* prefix : {"p", "q"}) {
    auto p = std::make_unique<QProcess>();
    p->start(QString::fromStdString(ondo::test::HelperPath("registry_writer")),
             {"many", kKey, prefix, QString::number(perWriter)});
    procs.push_back(std::move(p));
  }
  std::vector<std::thread> threads;
  for (const char* prefix : {"t", "u"}) {
    threads.emplace_back([prefix, perWriter] {
      for (int i = 0; i < perWriter; ++i) {
        TRegistry reg;
        if (reg.OpenKey(kKey, true)) reg.WriteInteger(prefix + std::to_string(i), i);
      }
    });
  }
  for (auto& t : threads) t.join();
  for (auto& p : procs) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0);
  }
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  for (const char* prefix : {"p", "q", "t", "u"}) {
    for (int i = 0; i < perWriter; ++i) {
      std::string name = prefix + std::to_string(i);
      ASSERT_TRUE(reg.ValueExists(name)) << name;
      EXPECT_EQ(reg.ReadInteger(name), i);
    }
  }
}

TEST(Registry, WriterKilledMidWriteLeavesOldOrNewHive) {
  {
    TRegistry reg;
    Open(reg);
    // A large hive, so that a write takes long enough to be cut.
    for (int i = 0; i < 400; ++i) reg.WriteString("filler" + std::to_string(i), std::string(200, 'x'));
  }
  std::string hive = RegistryHivePath(HKEY_CURRENT_USER);
  int last = 0;
  for (int round = 0; round < 4; ++round) {
    QProcess p;
    p.start(QString::fromStdString(ondo::test::HelperPath("registry_writer")), {"loop", kKey, "counter"});
    ASSERT_TRUE(p.waitForReadyRead(60000));
    // Let it write a few more times, then cut it at some point of a write.
    for (int polls = 0; polls < 2000; ++polls) {
      std::string v = ReadValue("counter");
      if (!v.empty() && std::atoi(v.c_str()) >= 3 + round) break;
      QThread::usleep(500);
    }
    QThread::usleep(static_cast<unsigned long>(round) * 700);
    p.kill();
    ASSERT_TRUE(p.waitForFinished(60000));

    RegFileContent content = ParseRegText(ReadFile(hive));
    EXPECT_TRUE(content.problems.empty()) << content.problems.front().line << ": " << content.problems.front().text;
    std::string v = ReadValue("counter");
    EXPECT_GE(std::atoi(v.c_str()), 1) << v;
    last = std::atoi(v.c_str());
    TRegistry reg(KEY_READ);
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.GetValueNames().size(), 401u);
    EXPECT_EQ(reg.ReadString("filler399"), std::string(200, 'x'));
  }
  EXPECT_GE(last, 1);
  // The next write clears temp files a killed writer left behind.
  {
    TRegistry reg;
    Open(reg).WriteString("after", "kill");
  }
  for (const auto& e : fs::directory_iterator(RegistryDir())) {
    EXPECT_THAT(e.path().filename().string(), ::testing::Not(HasSubstr(".tmp-")));
  }
}

TEST(Registry, MalformedHiveIsReadAroundItsBadLinesAndKeptAsBad) {
  std::string hive = RegistryHivePath(HKEY_CURRENT_USER);
  const std::string text =
      "Windows Registry Editor Version 5.00\n"                // 1
      "\n"                                                    // 2
      "[HKEY_CURRENT_USER\\Software\\Ondo]\n"                 // 3
      "\"good1\"=\"a\"\n"                                     // 4
      "\"bad\"=dwrd:1\n"                                      // 5
      "\"good2\"=dword:00000007\n"                            // 6
      "no equals sign here\n"                                 // 7
      "[HKEY_NOWHERE\\x]\n"                                   // 8
      "\"lost\"=\"z\"\n"                                      // 9
      "[HKEY_CURRENT_USER\\Software\\Ondo\\Sub\n"             // 10
      "[HKEY_CURRENT_USER\\Software\\Ondo\\Sub2]\n"           // 11
      "\"hex\"=hex:01,zz\n"                                   // 12
      "\"good3\"=hex:01,\\\n"                                 // 13
      "  02\n";                                               // 14
  fs::create_directories(RegistryDir());
  WriteFile(hive, text);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadString("good1"), "a");
  EXPECT_EQ(reg.ReadInteger("good2"), 7);
  EXPECT_FALSE(reg.ValueExists("bad"));
  EXPECT_THAT(reg.GetKeyNames(), ElementsAre("Sub2"));
  ASSERT_TRUE(reg.OpenKey("Sub2", false));
  EXPECT_EQ(reg.ReadBinaryData("good3"), Bytes({1, 2}));

  std::string log = ReadFile(EventLogPath());
  EXPECT_THAT(log, HasSubstr(hive + " is malformed at line 5"));
  EXPECT_THAT(log, HasSubstr("5 bad lines"));
  EXPECT_FALSE(fs::exists(hive + ".bad"));

  reg.WriteString("new", "value");
  EXPECT_EQ(ReadFile(hive + ".bad"), text);
  RegFileContent rewritten = ParseRegText(ReadFile(hive));
  EXPECT_TRUE(rewritten.problems.empty());
  ReloadFromCopy();
  TRegistry again;
  ASSERT_TRUE(again.OpenKey(kKey, false));
  EXPECT_EQ(again.ReadString("good1"), "a");
  EXPECT_TRUE(again.KeyExists("Sub2"));

  // No header at all is reported too, and the keys are still read.
  WriteFile(RegistryHivePath(HKEY_CLASSES_ROOT), "[HKEY_CLASSES_ROOT\\.ondo]\n@=\"OndoSavedSearch.1\"\n");
  TRegistry classes;
  classes.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(classes.OpenKey("\\.ondo", false));
  EXPECT_EQ(classes.ReadString(""), "OndoSavedSearch.1");
  EXPECT_THAT(ReadFile(EventLogPath()), HasSubstr("classes.reg is malformed at line 1"));
}

TEST(Registry, RegFilesImportAndExportTheSameTree) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Ondo\\Admin\\General", true));
    reg.WriteString("Name \\ \" =", "Grüße \"x\"");
    reg.WriteInteger("Count", -5);
    reg.WriteFloat("Ratio", 0.25);
    reg.WriteMultiString("List", {"a", "", "b", ""});
    reg.WriteExpandString("Path", "%HOME%/x");
    reg.WriteString("", "");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Ondo\\Empty", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Other", true));
    reg.WriteString("outside", "not exported");
  }
  std::string exported = ondo::test::TestRoot() + "/ondo.reg";
  ASSERT_TRUE(ExportRegFile(exported, HKEY_CURRENT_USER, "software\\ondo"));
  std::string first = ReadFile(exported);
  EXPECT_THAT(first, HasSubstr("[HKEY_CURRENT_USER\\Software\\Ondo\\Admin\\General]\n"));
  EXPECT_THAT(first, ::testing::Not(HasSubstr("outside")));
  TRegistry reg;
  ASSERT_TRUE(reg.DeleteKey("\\Software\\Ondo"));
  std::string error;
  ASSERT_TRUE(ImportRegFile(exported, &error)) << error;
  ASSERT_TRUE(ExportRegFile(exported, HKEY_CURRENT_USER, "\\Software\\Ondo"));
  EXPECT_EQ(ReadFile(exported), first);
  EXPECT_TRUE(reg.KeyExists("\\Software\\Ondo\\Empty"));
  EXPECT_FALSE(ExportRegFile(exported, HKEY_CURRENT_USER, "\\Software\\Missing", &error));
  EXPECT_THAT(error, HasSubstr("Missing"));
}

TEST(Registry, ImportTakesRegeditFilesWithDeletionsAndSeveralRoots) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Ondo\\Old", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Ondo", true));
    reg.WriteString("gone", "x");
    reg.WriteString("stays", "y");
  }
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "; a comment\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Ondo\\Old]\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Ondo]\r\n"
      "\"gone\"=-\r\n"
      "\"List\"=hex(7):61,00,00,00,62,00,\\\r\n"
      "  00,00,00,00\r\n"
      "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Ondo]\r\n"
      "\"AdminInstall\"=\"Yes\"\r\n"
      "\"Bad\"=dword:123456789\r\n";
  // regedit writes UTF-16LE with a byte order mark.
  QString q = QString::fromStdString(text);
  std::string utf16 = "\xFF\xFE";
  utf16.append(reinterpret_cast<const char*>(q.utf16()), static_cast<size_t>(q.size()) * 2);
  std::string file = ondo::test::TestRoot() + "/in.reg";
  WriteFile(file, utf16);
  std::string error;
  EXPECT_FALSE(ImportRegFile(file, &error));
  EXPECT_EQ(error, file + ":14: a dword value takes up to eight hex digits");

  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists("\\Software\\Ondo\\Old"));
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(reg.ValueExists("gone"));
  EXPECT_EQ(reg.ReadString("stays"), "y");
  EXPECT_THAT(reg.ReadMultiString("List"), ElementsAre("a", "b"));
  EXPECT_EQ(reg.ReadBinaryData("Big"), Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ReadValue("AdminInstall", HKEY_LOCAL_MACHINE), "Yes");
  EXPECT_FALSE(ImportRegFile(ondo::test::TestRoot() + "/none.reg", &error));

  // The older header gives string types in hex as 8-bit text.
  WriteFile(file,
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ondo]\n"
            "\"Old\"=hex(7):c3,bc,00,00,62,00,00\n\"Exp\"=hex(2):25,58,25,00\n");
  ASSERT_TRUE(ImportRegFile(file, &error)) << error;
  EXPECT_THAT(reg.ReadMultiString("Old"), ElementsAre("ü", "", "b"));
  EXPECT_EQ(reg.ReadExpandString("Exp"), "%X%");
  EXPECT_EQ(reg.GetDataSize("Exp"), 8);
}
