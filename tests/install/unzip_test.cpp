#include "install/unzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "core/tempfiles.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  return ondo::test::ReadAll(path);
}

void WriteFile(const std::string& path, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

std::string Complemented(std::string data) {
  for (char& c : data) c = static_cast<char>(~static_cast<unsigned char>(c));
  return data;
}

std::string Root() { return ondo::test::TestRoot(); }

// Runs zip in `folder` over `what`, making `archive`.
void Zip(const std::string& folder, const std::string& archive, const std::string& options, const std::string& what) {
  const std::string command = "cd '" + folder + "' && zip -q " + options + " '" + archive + "' " + what;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Every regular non-empty file below `folder`, by relative path.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.file_size() > 0)
      files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
  }
  return files;
}

std::size_t TempFileCount() {
  std::size_t count = 0;
  const std::string temp = ondo::ProductTempFolder();
  for (const auto& entry : fs::recursive_directory_iterator(temp))
    if (entry.is_regular_file()) ++count;
  return count;
}

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string RawDeflate(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, data.size()) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// A hand-made member: local header and data only.
struct TRawMember {
  TRawMember(std::string n, std::string d, unsigned m = 8, std::optional<std::uint32_t> declared = std::nullopt,
             std::optional<std::uint32_t> c = std::nullopt)
      : name(std::move(n)), data(std::move(d)), method(m), declaredSize(declared), crc(c) {}
  std::string name;
  std::string data;
  unsigned method;
  std::optional<std::uint32_t> declaredSize;
  std::optional<std::uint32_t> crc;
};

std::string RawArchive(const std::vector<TRawMember>& members) {
  std::string out;
  for (const TRawMember& m : members) {
    const std::string stored = m.method == 8 ? RawDeflate(m.data) : m.data;
    PutLe(out, 0x04034B50, 4);
    PutLe(out, 20, 2);
    PutLe(out, 0, 2);
    PutLe(out, m.method, 2);
    PutLe(out, 0, 4);
    PutLe(out, m.crc.value_or(crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size()))), 4);
    PutLe(out, static_cast<std::uint32_t>(stored.size()), 4);
    PutLe(out, m.declaredSize.value_or(static_cast<std::uint32_t>(m.data.size())), 4);
    PutLe(out, static_cast<std::uint32_t>(m.name.size()), 2);
    PutLe(out, 0, 2);
    out += m.name + stored;
  }
  return out;
}

// The sample tree: folders, an empty file and files worth compressing.
std::string MakeSampleTree() {
  const std::string src = Root() + "/src";
  WriteFile(src + "/readme.txt", "read me\n");
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + " of the big file\n";
  WriteFile(src + "/docs/big.txt", big);
  WriteFile(src + "/images/deep/bg_bar.gif", std::string("GIF89a\0\1\2\3", 10));
  WriteFile(src + "/empty.txt", "");
  fs::create_directories(src + "/emptyfolder");
  return src;
}

TEST(ExtractZipMembers, WritesWhatUnzipListsPlainComplementedAndWithDataDescriptors) {
  const std::string src = MakeSampleTree();
  const std::map<std::string, std::string> expected = Tree(src);
  for (const std::string options : {"-r", "-r -fd"}) {
    for (const bool complemented : {false, true}) {
      SCOPED_TRACE(options + (complemented ? " complemented" : ""));
      const std::string archive = Root() + "/a.zip";
      fs::remove(archive);
      Zip(src, archive, options, ".");
      if (options == "-r -fd") {
        // Streaming writers put sizes in descriptors only (flag bit 3).
        ASSERT_EQ(std::system(("cat '" + src + "/docs/big.txt' | (cd '" + Root() +
                               "' && zip -q -fd a.zip - >/dev/null)").c_str()), 0);
      }
      const std::string unzipDir = Root() + "/unzipped";
      fs::remove_all(unzipDir);
      ASSERT_EQ(std::system(("unzip -qq -o '" + archive + "' -d '" + unzipDir + "'").c_str()), 0);
      if (complemented) WriteFile(archive, Complemented(ReadFile(archive)));
      const std::string target = Root() + "/out";
      fs::remove_all(target);
      const std::string result = ondo::ExtractZipMembers(archive, target, false, true);
      EXPECT_EQ(result.find(ondo::kZipErrorMarker), std::string::npos) << result;
      std::map<std::string, std::string> written = Tree(target);
      std::map<std::string, std::string> wanted = Tree(unzipDir);
      ASSERT_EQ(written.size(), wanted.size()) << result;
      for (auto& [path, bytes] : written) {
        EXPECT_EQ(complemented ? Complemented(bytes) : bytes, wanted[path]) << path;
        EXPECT_NE(result.find(target + "/" + path), std::string::npos) << path;
      }
      EXPECT_EQ(wanted.count("docs/big.txt"), 1u);
      EXPECT_EQ(expected.size() + (options == "-r -fd" ? 1 : 0), wanted.size());
      EXPECT_FALSE(fs::exists(target + "/empty.txt"));
    }
  }
}

TEST(ExtractZipMembers, SingleMemberByBaseNameIgnoringCase) {
  const std::string src = MakeSampleTree();
  const std::string archive = Root() + "/a.zip";
  Zip(src, archive, "-r", ".");
  const std::string path = ondo::ExtractZipMembers(archive, "BIG.TXT", false, false);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(ReadFile(path), ReadFile(src + "/docs/big.txt"));
  EXPECT_EQ(ondo::ExtractZipMembers(archive, "empty.txt", false, false), "");
  EXPECT_EQ(ondo::ExtractZipMembers(archive, "missing.txt", false, false), "");
  EXPECT_EQ(ondo::ExtractZipMembers(Root() + "/none.zip", "a", false, false), "");
}

TEST(ExtractZipMembers, NestedSearchFindsInnerMemberAndDeletesTheCopies) {
  const std::string src = MakeSampleTree();
  WriteFile(Root() + "/inner/installtext.ini", "[Text]\nA=1\n");
  Zip(Root() + "/inner", Root() + "/inner.zip", "", "installtext.ini");
  fs::copy_file(Root() + "/inner.zip", src + "/zz_inner.zip");
  const std::string archive = Root() + "/outer.zip";
  Zip(src, archive, "-r", ".");
  for (const bool complemented : {false, true}) {
    if (complemented) WriteFile(archive, Complemented(ReadFile(archive)));
    const std::size_t before = TempFileCount();
    const std::string path = ondo::ExtractZipMembers(archive, "installtext.ini", true, false);
    ASSERT_FALSE(path.empty());
    const std::string text = ReadFile(path);
    EXPECT_EQ(complemented ? Complemented(text) : text, "[Text]\nA=1\n");
    EXPECT_EQ(TempFileCount(), before + 1);
  }
  EXPECT_EQ(ondo::ExtractZipMembers(archive, "installtext.ini", false, false), "");
}

TEST(ExtractZipMembers, NestingStopsAtEightLevels) {
  std::string archive = RawArchive({{"deep.txt", "found", 0}});
  for (int level = 0; level < 10; ++level) archive = RawArchive({{"level.zip", archive, 0}});
  WriteFile(Root() + "/deep.zip", archive);
  const std::size_t before = TempFileCount();
  EXPECT_EQ(ondo::ExtractZipMembers(Root() + "/deep.zip", "deep.txt", true, false), "");
  EXPECT_EQ(TempFileCount(), before);
  std::string shallow = RawArchive({{"deep.txt", "found", 0}});
  for (int level = 0; level < 5; ++level) shallow = RawArchive({{"level.zip", shallow, 0}});
  WriteFile(Root() + "/shallow.zip", shallow);
  EXPECT_EQ(ReadFile(ondo::ExtractZipMembers(Root() + "/shallow.zip", "deep.txt", true, false)), "found");
}

TEST(ExtractZipMembers, AMemberAskedForByNameLandsInTheTempFolderWhateverItsPath) {
  // The one-member mode (a row's archive member shown or opened) takes the
  // base name only: folder parts that leave the folder are dropped.
  const std::string outside = Root() + "/outside-single";
  fs::create_directories(outside);
  for (const char* name :
       {"../outside-single/evil.txt", "a/../../outside-single/evil.txt", "..\\outside-single\\evil.txt"}) {
    SCOPED_TRACE(name);
    WriteFile(Root() + "/single.zip", RawArchive({{name, "payload", 0}}));
    const std::string path = ondo::ExtractZipMembers(Root() + "/single.zip", "evil.txt", false, false);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), ondo::ProductTempFolder())) << path;
    EXPECT_EQ(ReadFile(path), "payload");
    fs::remove(path);
  }
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST(ExtractZipMembers, HostileArchivesStayInsideTheTargetAndEndWithTheResultText) {
  const std::string outside = Root() + "/outside";
  fs::create_directories(outside);
  const std::string ok = "first member\n";
  struct TCase {
    const char* what;
    std::vector<TRawMember> members;
    const char* expectedTail;  // what the result ends with after the first member's path
  };
  std::string bombData(1 << 20, '\0');
  const std::vector<TCase> cases = {
      {"traversal", {{"ok.txt", ok}, {"../outside/evil.txt", "x"}}, "ok.txt**Error**"},
      {"deep traversal", {{"ok.txt", ok}, {"a/../../outside/evil.txt", "x"}}, "ok.txt**Error**"},
      {"absolute", {{"ok.txt", ok}, {"/tmp/ondo-evil.txt", "x"}}, "ok.txt**Error**"},
      {"backslash traversal", {{"ok.txt", ok}, {"..\\outside\\evil.txt", "x"}}, "ok.txt**Error**"},
      {"drive prefix", {{"ok.txt", ok}, {"C:evil.txt", "x"}}, "ok.txt**Error**"},
      {"link folder in target", {{"ok.txt", ok}, {"link/evil.txt", "x"}}, "ok.txt**Error**"},
      {"link file in target", {{"ok.txt", ok}, {"filelink", "x"}}, "filelink**Error**"},
      {"bomb beyond its declared size", {{"ok.txt", ok}, {"bomb.bin", bombData, 8, 100}}, "ok.txt"},
      {"declared 4 GB", {{"ok.txt", ok}, {"big.bin", "tiny", 8, 0xFFFFFFF0u}}, "ok.txt"},
      {"method other than 0 and 8", {{"ok.txt", ok}, {"bz.bin", "xxxx", 12}}, "ok.txt"},
      {"crc mismatch", {{"ok.txt", ok}, {"bad.txt", "some text", 8, std::nullopt, 1234u}}, "ok.txt"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = Root() + "/target";
    fs::remove_all(target);
    fs::create_directories(target);
    fs::create_directory_symlink(outside, target + "/link");
    fs::create_symlink(outside + "/linked.txt", target + "/filelink");
    WriteFile(Root() + "/h.zip", RawArchive(c.members));
    const std::string result = ondo::ExtractZipMembers(Root() + "/h.zip", target, false, true);
    EXPECT_EQ(result.rfind(target + "/ok.txt", 0), 0u) << result;
    const std::string tail = c.expectedTail;
    EXPECT_EQ(result.substr(result.size() - std::min(result.size(), tail.size())), tail) << result;
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists("/tmp/ondo-evil.txt"));
    EXPECT_EQ(ReadFile(target + "/ok.txt"), ok);
    for (const auto& entry : fs::directory_iterator(target)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "ok.txt" || name == "link" || name == "filelink") << name;
    }
  }
}

TEST(ExtractZipMembers, TruncationAndGarbageEndTheWalk) {
  const std::string archive = RawArchive({{"a.txt", "aaaa"}, {"b.txt", std::string(5000, 'b')}});
  const std::string target = Root() + "/t";
  WriteFile(Root() + "/cut.zip", archive.substr(0, archive.size() - 5));
  EXPECT_EQ(ondo::ExtractZipMembers(Root() + "/cut.zip", target, false, true), target + "/a.txt");
  EXPECT_FALSE(fs::exists(target + "/b.txt"));
  WriteFile(Root() + "/garbage.zip", std::string(4096, 'g'));
  EXPECT_EQ(ondo::ExtractZipMembers(Root() + "/garbage.zip", target, false, true), "");
  EXPECT_EQ(ondo::ExtractZipMembers(Root() + "/garbage.zip", "a.txt", false, false), "");
}

TEST(InflateRawBuffer, TrueOnlyForAWholeStreamOfTheGivenSize) {
  const std::string data(10000, 'q');
  const std::string packed = RawDeflate(data);
  std::string out(data.size(), '\0');
  EXPECT_TRUE(ondo::InflateRawBuffer(packed.data(), packed.size(), out.data(), out.size()));
  EXPECT_EQ(out, data);
  EXPECT_FALSE(ondo::InflateRawBuffer(packed.data(), packed.size() / 2, out.data(), out.size()));
  EXPECT_FALSE(ondo::InflateRawBuffer(packed.data(), packed.size(), out.data(), out.size() - 1));
}

}  // namespace
