#include "core/appendedfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "core/text/asciitext.h"
#include "core/tempfiles.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// A payload held in memory, names compared without ASCII case.
class FakePayload : public IAppendedPayload {
 public:
  explicit FakePayload(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}
  bool HasEntry(const std::string& name) const override { return Find(name) != nullptr; }
  bool ExtractToFile(const std::string& name, const std::string& destination) override {
    const std::string* data = Find(name);
    if (!data) return false;
    std::ofstream out(destination, std::ios::binary);
    out << *data;
    return bool(out);
  }

 private:
  const std::string* Find(const std::string& name) const {
    for (auto& [key, value] : entries_)
      if (EqualsNoCase(key, name)) return &value;
    return nullptr;
  }
  std::map<std::string, std::string> entries_;
};

using ondo::test::ReadAll;

class AppendedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetAppendedPayloadOpener([this](const std::string& program) {
      opened_ = program;
      return std::make_unique<FakePayload>(std::map<std::string, std::string>{{"InstallText.ini", "texts"}});
    });
  }
  void TearDown() override { SetAppendedPayloadOpener(previous_); }
  AppendedPayloadOpener previous_;
  std::string opened_;
};

TEST_F(AppendedFileTest, FindsTheEntryInAnyCaseAndWritesItWhereAsked) {
  const std::string target = std::string(std::getenv("TMPDIR"));
  const std::string path = ExtractAppendedFile("/prog/ondo", "installtext.INI", target + "/");
  EXPECT_EQ(opened_, "/prog/ondo");
  EXPECT_EQ(path, target + "/installtext.INI");
  EXPECT_EQ(ReadAll(path), "texts");

  const std::string temp = ExtractAppendedFile("/prog/ondo", "installtext.ini");
  EXPECT_EQ(temp.rfind(ProductTempFolder(), 0), 0u) << temp;
  EXPECT_EQ(ReadAll(temp), "texts");
}

TEST_F(AppendedFileTest, NoEntryNoReaderOrAnUnsafeNameGiveNothing) {
  const std::string target = std::getenv("TMPDIR");
  EXPECT_EQ(ExtractAppendedFile("/prog/ondo", "missing.txt", target), "");
  for (const char* name : {"", ".", "..", "../installtext.ini", "a/b"})
    EXPECT_EQ(ExtractAppendedFile("/prog/ondo", name, target), "") << name;
  SetAppendedPayloadOpener(nullptr);
  EXPECT_EQ(ExtractAppendedFile("/prog/ondo", "installtext.ini", target), "");
}

}  // namespace
}  // namespace ondo
