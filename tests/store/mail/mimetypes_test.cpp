/*
 * Checks how a file name maps to a MIME type and a MIME type back to an extension. The first test
 * works with nothing registered by the test; the second writes values under the classes root and
 * expects them to win over the desktop's database. A file type is looked up under a key named by
 * the extension, an extension under a key named by the type.
 */
#include "store/mail/mimetypes.h"

#include <gtest/gtest.h>

#include "platform/registry.h"

using namespace ondo;

namespace {

void WriteClassesRootValue(const std::string& key, const std::string& name, const std::string& value) {
  platform::TRegistry registry;
  registry.SetRootKey(platform::HKEY_CLASSES_ROOT);
  ASSERT_TRUE(registry.OpenKey(key, true));
  registry.WriteString(name, value);
}

}  // namespace

TEST(MimeTypes, DesktopDatabaseAndDefaults) {
  EXPECT_EQ(MimeTypeOfFile("report.pdf"), "application/pdf");
  EXPECT_EQ(MimeTypeOfFile("/some/folder/notes.TXT"), "text/plain");
  EXPECT_EQ(MimeTypeOfFile("no-extension"), "application/octet-stream");
  EXPECT_EQ(MimeTypeOfFile("strange.zz9q"), "application/octet-stream");
  EXPECT_EQ(MimeTypeOfFile("dot."), "application/octet-stream");
  EXPECT_EQ(ExtensionOfMimeType("text/plain"), ".txt");
  EXPECT_EQ(ExtensionOfMimeType("image/png"), ".png");
  EXPECT_EQ(ExtensionOfMimeType("x-not/known"), "");
  EXPECT_EQ(ExtensionOfMimeType(""), "");
  // A backslash separates registry keys, so a type holding one could reach a nested key; it must
  // give no extension.
  EXPECT_EQ(ExtensionOfMimeType("a\\b"), "");
}

TEST(MimeTypes, RegistryEntriesComeFirst) {
  WriteClassesRootValue("\\.pdf", "Content Type", "application/x-own-pdf");
  WriteClassesRootValue("\\MIME\\Database\\Content Type\\text/plain", "Extension", ".text");
  EXPECT_EQ(MimeTypeOfFile("report.pdf"), "application/x-own-pdf");
  EXPECT_EQ(ExtensionOfMimeType("text/plain"), ".text");
  // An empty registered value falls through to the desktop's database.
  WriteClassesRootValue("\\.png", "Content Type", "");
  EXPECT_EQ(MimeTypeOfFile("a.png"), "image/png");
}
