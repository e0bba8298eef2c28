#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mapi/mapi.h"
#include "platform/mapi/mapilog.h"
#include "platform/mapi/storedump.h"
#include "tests/support/pstfixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

const std::string kFixture = PstFixturePath();

// A damaged copy of the fixture: cut at `cut` bytes (npos: whole), then
// every byte at `flips` inverted.
std::string DamagedCopy(const std::string& name, std::size_t cut, const std::vector<std::size_t>& flips) {
  std::string bytes = ReadAll(kFixture);
  if (cut != std::string::npos) bytes.resize(std::min(cut, bytes.size()));
  for (std::size_t at : flips)
    if (at < bytes.size()) bytes[at] = static_cast<char>(~bytes[at]);
  const std::string path = TestRoot() + "/" + name + ".pst";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(DamagedPstTest, EachDamageIsOneMapiErrorAndOneLogLine) {
  const std::size_t size = ReadAll(kFixture).size();
  struct Case {
    const char* name;
    std::size_t cut;
    std::vector<std::size_t> flips;
  };
  const std::vector<Case> cases = {
      {"empty", 0, {}},
      {"signature only", 4, {}},
      {"header cut", 300, {}},
      {"first page", 4096, {}},
      {"half", size / 2, {}},
      {"tail gone", size - 4096, {}},
      {"root pointers flipped", std::string::npos, {0xE0, 0xE8, 0xF0, 0xF8}},
      {"header and node tree flipped", std::string::npos, {0xB8, 0xC0, 0xC8, 0xD0, 0xD8}},
      {"file kind flipped", std::string::npos, {10, 11}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    SetMapiLogSink([&](const std::string& line) { log.push_back(line); });
    const std::string path = DamagedCopy(c.name, c.cut, c.flips);
    ComPtr<IMsgStore> store;
    HRESULT hr = OpenStoreFile(path, store.ReleaseAndGetAddressOf());
    if (Succeeded(hr)) {
      std::ostringstream out;
      hr = DumpStore(store.Get(), out);
    }
    SetMapiLogSink(nullptr);
    EXPECT_TRUE(Failed(hr)) << c.name;
    EXPECT_EQ(log.size(), 1u) << c.name;
  }
}

TEST(DamagedPstTest, AStoreThatChangedOnDiskIsReadAnew) {
  const std::string path = DamagedCopy("changing", std::string::npos, {});
  ComPtr<IMsgStore> first, again;
  ASSERT_EQ(OpenStoreFile(path, first.ReleaseAndGetAddressOf()), S_OK);
  // Replaced by something that is no longer a store: the next opening sees it.
  const std::string replacement = TestRoot() + "/replacement";
  std::ofstream(replacement, std::ios::binary) << "!BDN but nothing else";
  ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
  EXPECT_EQ(OpenStoreFile(path, again.ReleaseAndGetAddressOf()), MAPI_E_CORRUPT_STORE);
  // What was open goes on reading the file it opened.
  std::ostringstream out;
  EXPECT_EQ(DumpStore(first.Get(), out), S_OK);
}

}  // namespace
}  // namespace ondo::test
