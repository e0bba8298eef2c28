#include "store/mail/mimecodecs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "store/mail/mailcharset.h"

using namespace ondo;

namespace {

struct TextCase {
  std::string in;
  std::string out;
};

}  // namespace

TEST(MimeCodecs, DecodeEncodedWordsKeepsBytes) {
  const TextCase cases[] = {
      {"=?iso-8859-1?Q?caf=E9?=", "caf\xE9"},
      {"=?utf-8?B?SGVsbG8=?=", "Hello"},
      {"=?a?Q?x?= =?b?Q?y?=", "x y"},  // the blank between two words is kept
      {"=?x?Q?=41?=", "A"},            // an escape right before the closing "?="
      {"=?x?q?a_b=3Dc?=", "a b=c"},
      {"=?x?Q?=4g?=", "=4g"},          // Q keeps an escape that is not one
      {"=?x?Q?a=\r\n\r\nb?=", "ab"},   // "=" before line breaks drops them
      {"  plain text  ", "plain text"},
      {"=?x?U?#86)C?=", "abc"},
      {"=?x?Z?abc?=", "abc"},          // an unknown encoding reads as Q
      {"a =?x?Q?b", "a =?x?Q?b"},      // no closing "?=": the rest stays as it is
      {"=?x?B?PT9hP1E/Yj89?=", "=?a?Q?b?="},  // decoded bytes are not decoded again
      {"=?x?Q?a?= tail =?", "a tail =?"},
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(DecodeEncodedWords(c.in), c.out) << c.in;
}

TEST(MimeCodecs, DecodeEncodedWordsUtf8ConvertsEachWordFromItsCharset) {
  const TextCase cases[] = {
      {"=?iso-8859-1?Q?caf=E9?=", "caf\xC3\xA9"},
      {"=?koi8-r?B?8NLJ18XU?=", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},  // Привет
      // "€" (E2 82 AC) split across two words of one charset survives.
      {"=?utf-8?Q?=E2=82?= =?utf-8?Q?=AC?=", "\xE2\x82\xAC"},
      // Blanks between adjacent words drop; text around them stays.
      {"a =?utf-8?Q?b?=\r\n =?iso-8859-2?Q?=B1?= c", "a b\xC4\x85 c"},
      {"=?x-unknown?Q?caf=E9?=", "caf\xC3\xA9"},   // an unknown charset: Windows-1252
      {"=?us-ascii?Q?=E2=82=AC?=", "\xE2\x82\xAC"},  // bytes that do not fit, valid UTF-8
      {"raw caf\xE9", "raw caf\xC3\xA9"},             // raw 8-bit header bytes
      {"=?utf-8*en?Q?x?=", "x"},
      {"=?utf-8//IGNORE?Q?\x80?=", "\xE2\x82\xAC"},  // no options reach iconv
  };
  for (const TextCase& c : cases) EXPECT_EQ(DecodeEncodedWordsUtf8(c.in), c.out) << c.in;
}

TEST(MimeCodecs, MailTextToUtf8FallsBackInOrder) {
  EXPECT_EQ(MailTextToUtf8("caf\xE9", "iso-8859-1"), "caf\xC3\xA9");
  EXPECT_EQ(MailTextToUtf8("caf\xC3\xA9", "utf-8"), "caf\xC3\xA9");
  EXPECT_EQ(MailTextToUtf8("caf\xE9", "utf-8"), "caf\xC3\xA9");  // not valid UTF-8: Windows-1252
  EXPECT_EQ(MailTextToUtf8("\x80\x81", ""), "\xE2\x82\xAC\xC2\x81");
  EXPECT_EQ(MailTextToUtf8(std::string("a\0b", 3), ""), "ab");
  EXPECT_EQ(MailTextToUtf8("\xA4", "iso-8859-15"), "\xE2\x82\xAC");
  // Three bytes out for each byte in: the conversion's buffer grows.
  std::string euros;
  for (int i = 0; i < 1000; ++i) euros += "\xE2\x82\xAC";
  EXPECT_EQ(MailTextToUtf8(std::string(1000, '\x80'), "windows-1252"), euros);
}

TEST(MimeCodecs, DecodeEncodedWordsOfALongHeaderStaysLinear) {
  std::string header;
  for (int i = 0; i < 20000; ++i) header += "=?utf-8?Q?w=3D" + std::to_string(i % 10) + "?= ";
  const std::string decoded = DecodeEncodedWords(header);
  EXPECT_EQ(decoded.substr(0, 12), "w=0 w=1 w=2 ");
  EXPECT_EQ(decoded.size(), 20000u * 4 - 1);
  EXPECT_EQ(DecodeEncodedWordsUtf8(header).size(), 20000u * 3);  // the blanks between words dropped
}

TEST(MimeCodecs, QuotedPrintable) {
  EXPECT_EQ(DecodeQuotedPrintableLine("=4g"), "4g");
  EXPECT_EQ(DecodeQuotedPrintableLine("abc=\r\n"), "abc");
  EXPECT_EQ(DecodeQuotedPrintableLine("caf=E9 =3D\r\n"), "caf\xE9 =\r\n");
  EXPECT_EQ(DecodeQuotedPrintableLine("=e9="), "e9");  // lower-case digits are no escape
  EXPECT_EQ(DecodeQuotedPrintableLine("="), "");

  const std::string a80(80, 'a');
  EXPECT_EQ(EncodeQuotedPrintable(a80), std::string(72, 'a') + "=\r\n" + std::string(8, 'a'));
  EXPECT_EQ(EncodeQuotedPrintable("x=\xE9\r\ny"), "x=3D=E9\r\ny");
  // What the encoder writes, the line decoder reads back.
  std::string bytes;
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>(i * 7 % 256);
  const std::string encoded = EncodeQuotedPrintable(bytes);
  std::string decoded;
  for (std::size_t pos = 0; pos < encoded.size();) {
    std::size_t end = encoded.find("\r\n", pos);
    end = end == std::string::npos ? encoded.size() : end + 2;
    decoded += DecodeQuotedPrintableLine(std::string_view(encoded).substr(pos, end - pos));
    pos = end;
  }
  EXPECT_EQ(decoded, bytes);
}

TEST(MimeCodecs, Base64) {
  EXPECT_EQ(DecodeBase64("QUJD\r\n"), "ABC");
  EXPECT_EQ(DecodeBase64("QQ=="), "A");
  EXPECT_EQ(DecodeBase64("QUI="), "AB");
  EXPECT_EQ(DecodeBase64("Q U\tJ!D"), "ABC");  // bytes outside the alphabet skipped
  EXPECT_EQ(DecodeBase64("QUJDRA"), "ABC");    // an incomplete group dropped
  EXPECT_EQ(DecodeBase64("=QUJ"), "");

  std::string bytes;
  for (int i = 0; i < 199; ++i) bytes += static_cast<char>(i);
  std::string encoded;
  const std::size_t size = EncodeBase64Stream(bytes, encoded);
  EXPECT_EQ(size, encoded.size());
  EXPECT_EQ(encoded.substr(76, 2), "\r\n");
  EXPECT_TRUE(encoded.ends_with("==\r\n"));
  EXPECT_EQ(DecodeBase64(encoded), bytes);
  EXPECT_EQ(EncodeBase64Stream("", encoded), 0u);
}

TEST(MimeCodecs, Uudecode) {
  EXPECT_EQ(UudecodeLine("#86)C"), "abc");
  EXPECT_EQ(UudecodeLine("begin 644 x"), "");
  EXPECT_EQ(UudecodeLine("`"), "");
  EXPECT_EQ(UudecodeLine("M"), "");           // a count with no data
  EXPECT_EQ(UudecodeLine("#86"), "a");        // fewer data characters than counted
  std::string dest = "old";
  UudecodeText("#86)C\r\n\r\n#86)C", dest);
  EXPECT_EQ(dest, "abcabc");
}

TEST(MimeCodecs, BoundaryAndSafeFileName) {
  EXPECT_EQ(MakeBoundary(1), "boundary00000001");
  EXPECT_EQ(MakeBoundary(0xABCDEF12), "boundaryABCDEF12");
  EXPECT_EQ(MakeBoundary(0).size(), 16u);

  const TextCase cases[] = {
      {"a:b?.txt", "a_b_.txt"},
      {"  x/y\\z*\"<>|'.doc ", "x_y_z______.doc"},
      {"tab\there", "tab_here"},
      {".", "_"},
      {"..", "__"},
      {"...txt", "...txt"},
      {"", ""},
      {"   ", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(SafeMailFileName(c.in), c.out) << c.in;
  // The cut at 254 bytes never splits a UTF-8 sequence.
  std::string euros;
  for (int i = 0; i < 100; ++i) euros += "\xE2\x82\xAC";
  EXPECT_EQ(SafeMailFileName(euros).size(), 252u);
  EXPECT_EQ(SafeMailFileName(std::string(300, 'a')).size(), 254u);
}
