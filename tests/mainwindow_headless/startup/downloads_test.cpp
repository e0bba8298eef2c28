/*
 * Checks what HandleDownloadedFile does with a finished download by looking at the word it
 * returns, the callbacks it makes and whether the file is still there. The fixture makes a new key
 * pair for each test and fills TDownloadHandling with callbacks that record into its vectors.
 * Tests write a file into the test root, may put a signature beside it, and then hand over the
 * path. Viewer state and key are read through callbacks, so a test can change them between two
 * calls.
 */
#include "mainwindow/startup/downloads.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

class DownloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // sodium_init returns 1 when the library is already initialised, as for a later test in the
    // same process; only a negative result is a failure.
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey_, secretKey_);
    // Two hex digits for each key byte plus the terminating zero: 32 bytes need 65 characters.
    char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, publicKey_, sizeof publicKey_);
    keyHex_ = hex;
    handling_.handOver = [this](const std::string& path) { handedOver_.push_back(path); };
    handling_.viewerInstalled = [] { return false; };
    handling_.installFilterPack = [this](const std::string& path) { filterPacks_.push_back(path); };
    // Reads keyHex_ at the time of the call, so a test that clears or replaces the key after SetUp
    // is served the new value.
    handling_.signingKey = [this] { return keyHex_; };
    handling_.closeProgress = [this](bool ok) { progress_.push_back(ok); };
  }
  std::string File(const std::string& name, const std::string& content = "installer bytes") {
    const std::string path = platform::JoinPath(test::TestRoot(), name);
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Signs the content passed in, not what the file holds. Passing other content gives a
  // well-formed signature that does not match the file. The raw signature goes to the path with
  // ".sig" appended.
  void Sign(const std::string& path, const std::string& content = "installer bytes") {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                         secretKey_);
    std::ofstream(path + ".sig", std::ios::binary).write(reinterpret_cast<const char*>(signature), sizeof signature);
  }

  unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
  std::string keyHex_;
  TDownloadHandling handling_;
  std::vector<std::string> handedOver_;
  std::vector<std::string> filterPacks_;
  std::vector<bool> progress_;
};

TEST_F(DownloadsTest, ASignedInstallerIsHandedOver) {
  const std::string path = File("OndoSetup.exe");
  Sign(path);
  EXPECT_EQ(HandleDownloadedFile(path, handling_), "handed over");
  EXPECT_EQ(handedOver_, std::vector<std::string>{path});
  EXPECT_EQ(progress_, std::vector<bool>{true});
}

TEST_F(DownloadsTest, UnsignedBadlySignedOrUnkeyedInstallersNeverRun) {
  const std::string unsigned_ = File("OndoSetup.exe");
  EXPECT_EQ(HandleDownloadedFile(unsigned_, handling_), "refused");
  EXPECT_FALSE(fs::exists(unsigned_));

  // The file holds "installer bytes" but the signature covers "other bytes", so it is refused and
  // deleted like an unsigned one.
  const std::string tampered = File("ondo-2.bin");
  Sign(tampered, "other bytes");
  EXPECT_EQ(HandleDownloadedFile(tampered, handling_), "refused");
  EXPECT_FALSE(fs::exists(tampered));

  const std::string signedFile = File("ONDOsetup");
  Sign(signedFile);
  keyHex_.clear();  // no key set: nothing is ever handed over
  EXPECT_EQ(HandleDownloadedFile(signedFile, handling_), "refused");
  keyHex_ = "zz";
  EXPECT_FALSE(DownloadSignatureValid(signedFile, keyHex_));

  // Neither an installer nor a filter pack despite its name's beginning: the result is empty and
  // the file stays.
  const std::string doFile = File("Ondo.do");
  EXPECT_EQ(HandleDownloadedFile(doFile, handling_), "");
  EXPECT_TRUE(fs::exists(doFile));
  EXPECT_TRUE(handedOver_.empty());
}

TEST_F(DownloadsTest, AFilterPackGoesToTheViewerOnlyWhileItIsMissing) {
  const std::string pack = File("filts.zip");
  EXPECT_EQ(HandleDownloadedFile(pack, handling_), "filter pack");
  handling_.viewerInstalled = [] { return true; };
  EXPECT_EQ(HandleDownloadedFile(pack, handling_), "");
  EXPECT_EQ(filterPacks_, std::vector<std::string>{pack});
  EXPECT_EQ(HandleDownloadedFile("", handling_), "");
  // One entry for each call above: both passes of the pack close the progress with true, the empty
  // path with false.
  EXPECT_EQ(progress_, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace ondo
