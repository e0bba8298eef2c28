/*
 * Checks the functions that work on one header line at a time: tidying it, reading its main value
 * or a parameter, and writing either back. They take and return plain strings, so the tests share
 * no state. A missing name or a line without a colon yields an empty string, not an error.
 */
#include "store/mail/mailheaders.h"

#include <gtest/gtest.h>

#include <string>

using namespace ondo;

TEST(MailHeaders, Normalise) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only the name is recased, the value keeps its case. Runs of blanks shrink to one and trailing
  // blanks go, except between double quotes.
  const Case cases[] = {
      {"content-type: TEXT/Plain", "Content-Type: TEXT/Plain"},
      {"MESSAGE-ID: <a@b>", "Message-ID: <a@b>"},
      {"Content-id:<x>", "Content-ID:<x>"},
      {"x-idiot: 1", "X-Idiot: 1"},
      {"Subject: a  b   \"c  d\"  e  ", "Subject: a b \"c  d\" e"},
      {"no colon  here", "No colon  here"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseHeaderLine(c.in), c.out) << c.in;
}

TEST(MailHeaders, ValuesAndParameters) {
  const std::string line = "Content-Type: text/plain; charset=\"utf-8\"; name=\"a;b.txt\"; x='q'";
  EXPECT_TRUE(HeaderLineHasName(line, "content-type"));
  EXPECT_FALSE(HeaderLineHasName(line, "Content"));
  EXPECT_EQ(HeaderMainValue(line), "text/plain");
  EXPECT_EQ(HeaderParamValue(line, "CHARSET"), "utf-8");
  EXPECT_EQ(HeaderParamValue(line, "name"), "a;b.txt");
  EXPECT_EQ(HeaderParamValue(line, "x"), "q");
  EXPECT_EQ(HeaderParamValue(line, "missing"), "");
  EXPECT_EQ(HeaderMainValue("Subject: \"'quoted'\""), "quoted");
  EXPECT_EQ(HeaderMainValue("Subject: 'x'"), "x");
  // A quoted pair with nothing inside is left as it stands.
  EXPECT_EQ(HeaderMainValue("Subject: ''"), "''");
  EXPECT_EQ(HeaderWholeValue("Subject: a; b"), "a; b");
  EXPECT_EQ(HeaderMainValue("Broken"), "");

  EXPECT_EQ(WithHeaderMainValue("Content-Type: text/plain; charset=x", " text/html "),
            "Content-Type: text/html; charset=x");
  // The value is written as given, so the caller supplies the quotes.
  EXPECT_EQ(WithHeaderParam("Content-Type: text/plain; charset=x", "charset", "\"y\""),
            "Content-Type: text/plain; charset=\"y\"");
  // The semicolon already at the end is reused, not doubled.
  EXPECT_EQ(WithHeaderParam("Content-Type: text/plain;", "name", "\"n\""), "Content-Type: text/plain; name=\"n\"");
}

TEST(MailHeaders, Rfc2231Parameters) {
  std::string charset;
  EXPECT_EQ(HeaderParamValue("Content-Disposition: attachment; filename*=utf-8''%E2%82%AC.pdf", "filename", &charset),
            "\xE2\x82\xAC.pdf");
  EXPECT_EQ(charset, "utf-8");
  // Numbered pieces joined in order, only the encoded ones percent-decoded.
  EXPECT_EQ(HeaderParamValue("Content-Type: a/b; name*1=\"%41.txt\"; name*0*=iso-8859-1'fr'%E9t%E9", "name", &charset),
            "\xE9t\xE9%41.txt");
  EXPECT_EQ(charset, "iso-8859-1");
  // A gap in the numbering ends the value; the plain form wins over both.
  EXPECT_EQ(HeaderParamValue("X: a; n*0=a; n*2=c", "n"), "a");
  EXPECT_EQ(HeaderParamValue("X: a; n*=x''y; n=plain", "n", &charset), "plain");
  // The charset still held iso-8859-1 from the earlier call, so a plain value must clear it.
  EXPECT_EQ(charset, "");
  // Incomplete escapes stay as text: "%" and "%4" join to "%%4".
  EXPECT_EQ(HeaderParamValue("X: a; n*0*=%; n*1*=%4", "n"), "%%4");
}
