// Mail headers in the shapes people write, read to the values the RFCs give
// them: senders and recipients (RFC 5322 section 3.4 and appendix A, RFC
// 2047 names), dates (RFC 5322 section 3.3) and MIME parameters (RFC 2231).
#include <gtest/gtest.h>

#include <string>

#include "core/text/dates.h"
#include "store/mail/emailmessage.h"
#include "store/mail/maildates.h"
#include "store/mail/mailheaders.h"
#include "store/mail/mailmessage.h"
#include "tests/support/timezone_guard.h"

namespace ondo::test {
namespace {

// The From, To and Reply-To fields of a message with the given header lines.
struct Fields {
  // Read fills these by position, so a change of their order would swap the values without a
  // compile error.
  std::string from, to, replyTo;
};

// The subject line is appended directly, so the given headers must end in CR LF or it would run
// into the last of them.
Fields Read(const std::string& headers) {
  TEmailMessage item(true);
  item.Message()->ParseText(headers + "Subject: s\r\n\r\nbody\r\n", true);
  item.ReadMimeHeaders();
  return {item.From, item.To, item.ReplyTo};
}

// The name comes from the words before the angle brackets, or from a comment in parentheses if
// there are none. When both are present the comments are dropped, also those inside the address.
// An address without a name is written without square brackets.
TEST(HeaderShapes, Senders) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // Quotes around a name are removed and its backslash escapes undone, but a quoted local part
  // with a space keeps its quotes, as the address would be invalid without them. Spaces around
  // dots and the at sign go, and so does a route before the colon. White space between two encoded
  // words is dropped, so the space in the two-word name comes from the underscore in the second.
  const Case cases[] = {
      {"bbb@ddd.com (John X. Doe)", "John X. Doe [bbb@ddd.com]"},
      {"John Doe <jdoe@machine.example>", "John Doe [jdoe@machine.example]"},
      {"\"Doe, John\" <jd@x.org>", "Doe, John [jd@x.org]"},
      {"\"Joe Q. Public\" <john.q.public@example.com>", "Joe Q. Public [john.q.public@example.com]"},
      {"\"Giant; \\\"Big\\\" Box\" <sysservices@example.net>", "Giant; \"Big\" Box [sysservices@example.net]"},
      {"Pete(A nice \\) chap) <pete(his account)@silly.test(his host)>", "Pete [pete@silly.test]"},
      {"(Comment only) <c@x.org>", "Comment only [c@x.org]"},
      {"<jd@x.org>", "jd@x.org"},
      {"jd@x.org", "jd@x.org"},
      {"john . doe @ example . com", "john.doe@example.com"},
      {"\"john doe\"@example.com", "\"john doe\"@example.com"},
      {"<@route.one,@route.two:jd@x.org>", "jd@x.org"},
      {"=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>", "Andr\xC3\xA9 Pirard [PIRARD@vm1.ulg.ac.be]"},
      {"=?utf-8?Q?J=C3=B6rg?= =?utf-8?Q?_M=C3=BCller?= <jm@x.org>", "J\xC3\xB6rg M\xC3\xBCller [jm@x.org]"},
      {"\"=?utf-8?B?SsO2cmc=?=\" <j@x.org>", "J\xC3\xB6rg [j@x.org]"},
      {"jd@x.org (=?utf-8?Q?J=C3=B6rg?=)", "J\xC3\xB6rg [jd@x.org]"},
  };
  // The same value is read through all three headers, so a single address must come out alike
  // whether the header holds a sender or a list.
  for (const Case& c : cases) {
    const std::string value = c.value;
    EXPECT_EQ(Read("From: " + value + "\r\n").from, c.expected) << c.value;
    EXPECT_EQ(Read("Reply-To: " + value + "\r\n").replyTo, c.expected) << c.value;
    EXPECT_EQ(Read("To: " + value + "\r\n").to, c.expected) << c.value;
  }
}

// A group gives its members and loses its label, and an empty group gives an empty field. A
// semicolon separates addresses outside a group too. Commas and colons inside quotes or comments
// separate nothing, and empty entries between commas are skipped.
TEST(HeaderShapes, RecipientLists) {
  struct Case {
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"A Group:Ed Jones <c@a.test>,joe@where.test,John <jdoe@one.test>;, Mary Smith <mary@x.test>",
       "Ed Jones [c@a.test]; joe@where.test; John [jdoe@one.test]; Mary Smith [mary@x.test]"},
      {"Undisclosed recipients:;", ""},
      {"a@x.org; \"Doe, John\" <jd@y.org>", "a@x.org; Doe, John [jd@y.org]"},
      {"a@x.org (Ann, the first), b@x.org (Bob)", "Ann, the first [a@x.org]; Bob [b@x.org]"},
      {"\"Mary Smith: Personal Account\" <smith@home.example>, ,", "Mary Smith: Personal Account [smith@home.example]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(std::string("To: ") + c.value + "\r\n").to, c.expected) << c.value;
  // The first address of a list is the sender, a group's as well.
  EXPECT_EQ(Read("From: Team: Ed Jones <c@a.test>, joe@where.test;\r\n").from, "Ed Jones [c@a.test]");
}

// With the zone set to UTC, local time and UTC agree, so the expected texts do not depend on the
// machine's own zone.
TEST(HeaderShapes, Dates) {
  TimeZoneGuard zone("UTC");
  struct Case {
    const char* value;
    const char* utc;
  };
  // The offset is subtracted to reach UTC: 00:01:02 at +0100 is 23:01:02 of the day before, here
  // also the year before, and 23:32:54 at -0330 is 03:02:54 of the next day. The zone may follow
  // the time without a space, seconds may be missing, and the year 97 is read as 1997.
  const Case cases[] = {
      {"01 Jan 2001 00:01+0000", "2001-01-01 00:01:00"},
      {"1 Jan 2001 00:01:02+0100", "2000-12-31 23:01:02"},
      {"Mon, 5 Jul 2004 12:00-0500", "2004-07-05 17:00:00"},
      {"6 Jan 2004 10:30:00GMT", "2004-01-06 10:30:00"},
      {"Fri, 21 Nov 1997 09:55:06 -0600", "1997-11-21 15:55:06"},
      {"Thu, 13 Feb 1969 23:32:54 -0330", "1969-02-14 03:02:54"},
      {"Tue, 1 Jul 2003 10:52:37 +0200", "2003-07-01 08:52:37"},
      {"21 Nov 97 09:55:06 GMT", "1997-11-21 09:55:06"},
  };
  for (const Case& c : cases) {
    const TDateTime value = ParseMailDate(c.value);
    // A zero value is printed as "0", so a date that was not read shows up as such in the failure
    // text and not as some early date.
    EXPECT_EQ(value == 0 ? "0" : FormatDateTime("yyyy-mm-dd hh:nn:ss", value), c.utc) << c.value;
  }
}

// A name ending in a star has a value of charset, language and percent-escaped text, parted by
// single quotes; numbered pieces are joined in order. So boundary*0* gives "==" and boundary*1
// adds "sig". A piece without the final star is taken as it stands, and names match in any case,
// as "url" finds URL*0.
TEST(HeaderShapes, Parameters) {
  struct Case {
    const char* line;
    const char* param;
    const char* value;
    const char* charset;
  };
  const Case cases[] = {
      {"Content-Type: multipart/signed; boundary*=us-ascii''%3D%3Dsig%20one", "boundary", "==sig one", "us-ascii"},
      {"Content-Type: multipart/signed; micalg=pgp-sha256; boundary*0*=us-ascii''%3D%3D; boundary*1=sig",
       "boundary", "==sig", "us-ascii"},
      {"Content-Type: application/x-stuff; title*0*=us-ascii'en'This%20is%20even%20more%20; "
       "title*1*=%2A%2A%2Afun%2A%2A%2A%20; title*2=\"isn't it!\"",
       "title", "This is even more ***fun*** isn't it!", "us-ascii"},
      {"Content-Type: message/external-body; access-type=URL; URL*0=\"ftp://\"; "
       "URL*1=\"cs.utk.edu/pub/moore/bulk-mailer/bulk-mailer.tar\"",
       "url", "ftp://cs.utk.edu/pub/moore/bulk-mailer/bulk-mailer.tar", ""},
      {"Content-Type: application/x-stuff; title*=us-ascii'en-us'This%20is%20%2A%2A%2Afun%2A%2A%2A", "title",
       "This is ***fun***", "us-ascii"},
      {"Content-Disposition: attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf", "filename",
       "r\xC3\xA9sum\xC3\xA9.pdf", "UTF-8"},
      {"Content-Type: text/plain; charset=\"us-ascii\"; format=flowed", "format", "flowed", ""},
  };
  for (const Case& c : cases) {
    // The old text shows that the output is always overwritten in these cases: a value without a
    // charset of its own must leave it empty. In the last case the header's separate charset
    // parameter must not be reported for "format" either.
    std::string charset = "stale";
    EXPECT_EQ(HeaderParamValue(c.line, c.param, &charset), c.value) << c.line;
    EXPECT_EQ(charset, c.charset) << c.line;
  }
}

// A signed message whose boundary is given in RFC 2231 pieces over folded
// lines has its text part found.
TEST(HeaderShapes, SignedMessageWithAnExtendedBoundaryHasItsBody) {
  // The two boundary pieces join to "==sigpart", so the parts are divided by lines of "--" and
  // that text. The text part's own charset parameter is in the extended form with nothing after
  // the quotes, and its body must be found all the same.
  const std::string message =
      "From: a@x.org\r\nSubject: signed\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/signed; micalg=pgp-sha256;\r\n"
      "\tprotocol=\"application/pgp-signature\";\r\n"
      "\tboundary*0*=us-ascii''%3D%3Dsig;\r\n"
      "\tboundary*1=part\r\n"
      "\r\n"
      "This is an OpenPGP/MIME signed message (RFC 4880 and 3156)\r\n"
      "--==sigpart\r\n"
      "Content-Type: text/plain; charset*=utf-8''; format=flowed\r\n"
      "\r\n"
      "signed body words\r\n"
      "--==sigpart\r\n"
      "Content-Type: application/pgp-signature; name*=us-ascii''signature.asc\r\n"
      "\r\n"
      "-----BEGIN PGP SIGNATURE-----\r\nabc\r\n-----END PGP SIGNATURE-----\r\n"
      "--==sigpart--\r\n";
  TEmailMessage item(true);
  item.Message()->ParseText(message, true);
  item.ReadMimeBody();
  EXPECT_NE(item.Body.find("signed body words"), std::string::npos) << item.Body;
  // The body check alone would also pass if the message were taken undivided, since the words
  // stand in it either way; the boundary shows that the pieces were joined.
  EXPECT_EQ(item.Message()->GetBoundary(), "==sigpart");
}

}  // namespace
}  // namespace ondo::test
