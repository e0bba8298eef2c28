/*
 * Checks TMailMessage2000 from raw text to usable content. ParseText splits headers, body and
 * nested parts; IndexParts then decides which part is the text, which the HTML and which are
 * attachments, and so has to run before those are asked for. Transfer encodings are undone later
 * and per part, by DecodeBody or line by line. The remaining tests cover addresses, dates, file
 * names, size and nesting limits, and input that is broken or incomplete.
 */
#include "store/mail/mailmessage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/text/crc32.h"
#include "store/mail/mimecodecs.h"

using namespace ondo;

namespace {

// Puts a bar after each entry, so that empty entries and wrong splits show up in the comparison.
std::string Words(TDSWordList& list) {
  std::string all;
  for (int32_t i = 0; i < list.Count(); ++i) all += std::string(list.GetWord(i)) + "|";
  return all;
}

}  // namespace

TEST(MailMessage, HeadersAndBody) {
  const std::string text =
      "Subject: a\r\n\tb\r\ncontent-type: TEXT/Plain\r\nX-Empty:\r\n\r\nline 1\r\nline 2";
  // The text must outlive the message, because the body is still read from it after parsing.
  TMailMessage2000 m;
  m.ParseText(text, true);
  // Four physical lines make three headers: the line starting with a tab continues Subject, and
  // X-Empty counts although it has no value.
  ASSERT_EQ(m.HeaderLines().size(), 3u);
  EXPECT_EQ(m.HeaderLines()[0], "Subject: a b");
  EXPECT_EQ(m.HeaderLines()[1], "Content-Type: TEXT/Plain");
  // The getter lower-cases the type, while the stored header line keeps the sender's case.
  EXPECT_EQ(m.GetContentType(), "text/plain");
  EXPECT_EQ(m.GetSubject(), "a b");
  EXPECT_EQ(m.RawBody(), "line 1\r\nline 2");
  // The raw body is a range of the caller's buffer, not a copy.
  EXPECT_EQ(m.RawBody().data(), text.data() + text.find("line 1"));
  // Parsing marks the part index as stale and IndexParts clears the mark.
  EXPECT_TRUE(m.PartsChanged());
  m.IndexParts();
  EXPECT_FALSE(m.PartsChanged());
  // A message without subparts is its own text part, hence the same pointer and no attachment.
  EXPECT_EQ(m.TextPart(), &m);
  EXPECT_EQ(Words(m.TextLines()), "line 1|line 2|");
  EXPECT_EQ(m.Attachments().Count(), 0);

  TMailMessage2000 noBody;
  noBody.ParseText("Subject: x\r\nFrom: y", true);
  EXPECT_EQ(noBody.HeaderLines().size(), 2u);
  EXPECT_EQ(noBody.RawBody(), "");

  // An empty first line ends the headers at once, so what follows is body even if it looks like a
  // header.
  TMailMessage2000 noHeaders;
  noHeaders.ParseText("\r\nbody: not a header\r\n", true);
  EXPECT_TRUE(noHeaders.HeaderLines().empty());
  EXPECT_EQ(noHeaders.RawBody(), "body: not a header\r\n");
}

TEST(MailMessage, SetHeaderAndParam) {
  TMailMessage2000 m;
  m.ParseText("Content-Type: text/plain; charset=x\r\n\r\n", true);
  // Only the main value is replaced; the charset parameter stays until the next call changes it.
  // The name is matched in any case.
  m.SetHeader("content-type", "text/html");
  m.SetHeaderParam("Content-Type", "charset", "\"utf-8\"");
  m.SetHeader("X-New", "v");
  EXPECT_EQ(m.HeaderLines()[0], "Content-Type: text/html; charset=\"utf-8\"");
  EXPECT_EQ(m.HeaderLines()[1], "X-New: v");
  // Setting an empty value removes the whole line.
  m.SetHeader("X-New", "");
  EXPECT_FALSE(m.HasHeader("X-New"));
  EXPECT_TRUE(m.HasHeaderParam("Content-Type", "charset"));
  EXPECT_FALSE(m.HasHeaderParam("Content-Type", "name"));
}

TEST(MailMessage, MultipartKeepsPreambleAndDropsEpilogue) {
  const std::string text =
      "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
      "preamble\r\n"
      "--b1\r\nContent-Type: text/plain\r\n\r\none\r\n"
      "--b1\r\n\r\nno headers\r\n"
      "--b1--\r\nepilogue\r\n--b1\r\nnot a part\r\n";
  TMailMessage2000 m;
  m.ParseText(text, true);
  // For a multipart message the raw body holds just the text before the first delimiter.
  EXPECT_EQ(m.RawBody(), "preamble\r\n");
  // After "--b1--" nothing is read any more, so the later "--b1" does not start a third part.
  ASSERT_EQ(m.SubParts().Count(), 2);
  // The line break before a delimiter belongs to the delimiter, so the body is "one" and not
  // "one\r\n".
  EXPECT_EQ(m.SubParts().GetPart(0)->RawBody(), "one");
  EXPECT_EQ(m.SubParts().GetPart(0)->Delimiter(), "b1");
  EXPECT_TRUE(m.SubParts().GetPart(1)->HeaderLines().empty());
  EXPECT_EQ(m.SubParts().GetPart(1)->RawBody(), "no headers");
  // An index past the end gives null.
  EXPECT_EQ(m.SubParts().GetPart(2), nullptr);
  m.IndexParts();
  EXPECT_EQ(m.MixedPart(), &m);
  EXPECT_EQ(m.TextPart(), m.SubParts().GetPart(0));
  // The part without a type is not taken as a body: it is an attachment.
  ASSERT_EQ(m.Attachments().Count(), 1);
  EXPECT_EQ(m.Attachments().GetPart(0), m.SubParts().GetPart(1));
}

TEST(MailMessage, BrokenBoundaries) {
  // No closing delimiter: the last part runs to the end.
  TMailMessage2000 open;
  open.ParseText("Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nlast", true);
  ASSERT_EQ(open.SubParts().Count(), 1);
  EXPECT_EQ(open.SubParts().GetPart(0)->RawBody(), "last");
  // The boundary never comes: everything is the raw body.
  TMailMessage2000 none;
  none.ParseText("Content-Type: multipart/mixed; boundary=zz\r\n\r\n--b\r\nx\r\n", true);
  EXPECT_EQ(none.SubParts().Count(), 0);
  EXPECT_EQ(none.RawBody(), "--b\r\nx\r\n");
  none.IndexParts();
  // The declared type alone makes it the mixed part, even with no subparts found, and the unsplit
  // text does not turn into an attachment.
  EXPECT_EQ(none.MixedPart(), &none);
  EXPECT_EQ(none.Attachments().Count(), 0);
  // A boundary longer than 99 characters still tells its parts from its end.
  const std::string b(120, 'q');
  TMailMessage2000 longBoundary;
  longBoundary.ParseText("Content-Type: multipart/mixed; boundary=" + b + "\r\n\r\n--" + b + "\r\n\r\none\r\n--" + b +
                             "\r\n\r\ntwo\r\n--" + b + "--\r\n",
                         true);
  // Had the closing line been taken for another delimiter, there would be three parts.
  EXPECT_EQ(longBoundary.SubParts().Count(), 2);
}

TEST(MailMessage, UuencodedMessageBecomesMultipart) {
  const std::string text =
      "Subject: uu\r\n\r\nHello\r\nbegin 644 report.txt\r\n#86)C\r\n`\r\nend\r\ntrailer\r\n";
  TMailMessage2000 m;
  m.ParseText(text, true);
  EXPECT_EQ(m.GetContentType(), "multipart/mixed");
  EXPECT_EQ(m.GetBoundary(), "boundary00000001");
  // The text before "begin" and the file become one part each. The line after "end" shows up in
  // neither of them.
  ASSERT_EQ(m.SubParts().Count(), 2);
  TMailPart* body = m.SubParts().GetPart(0);
  EXPECT_EQ(body->GetContentType(), "text/plain");
  EXPECT_EQ(body->GetHeaderParam("Content-Type", "charset"), "iso-8859-1");
  EXPECT_EQ(body->GetHeaderValue("Content-Transfer-Encoding"), "quoted-printable");
  TMailPart* file = m.SubParts().GetPart(1);
  EXPECT_EQ(file->GetFileName(), "report.txt");
  EXPECT_EQ(file->GetContentType(), "text/plain");
  EXPECT_EQ(file->GetHeaderValue("Content-Transfer-Encoding"), "base64");
  // The file is recoded, not copied. In "#86)C" the "#" says 3 bytes (35 - 32), and the four
  // characters after it carry 24, 22, 9 and 35, six bits each, which make "abc", or "YWJj" in
  // base64.
  EXPECT_EQ(file->RawBody(), "YWJj\r\n");
  m.IndexParts();
  EXPECT_EQ(m.TextPart(), body);
  EXPECT_EQ(Words(m.TextLines()), "Hello|");
  ASSERT_EQ(m.Attachments().Count(), 1);
  // The part now says base64, so it decodes like any other attachment.
  file->DecodeBody();
  EXPECT_EQ(file->DecodedBody(), "abc");
}

TEST(MailMessage, TransferEncodings) {
  struct Case {
    const char* encoding;
    const char* raw;
    const char* decoded;
  };
  // Encoding names match in any case. A "=" at the end of a quoted-printable line joins it to the
  // next, so "caf=E9=" and " au lait" become one line. With 8bit or an unknown encoding the body
  // passes through unchanged, "=E9" included.
  const Case cases[] = {
      {"BASE64", "QUJD\r\nREVG\r\n", "ABCDEF"},
      {"Quoted-Printable", "caf=E9=\r\n au lait\r\n", "caf\xE9 au lait\r\n"},
      {"uucode", "begin 644 x\r\n#86)C\r\nend\r\n", "abc"},
      {"8bit", "as=E9 is\r\n", "as=E9 is\r\n"},
      {"x-unknown", "QUJD", "QUJD"},
  };
  for (const Case& c : cases) {
    TMailMessage2000 m;
    const std::string text = std::string("Content-Type: application/x\r\nContent-Transfer-Encoding: ") + c.encoding +
                             "\r\n\r\n" + c.raw;
    m.ParseText(text, true);
    // BeginDecode has to come first; DecodeNextLine then returns false while there is more to do
    // and true once the body is complete.
    m.BeginDecode();
    int steps = 0;
    while (!m.DecodeNextLine()) ++steps;
    EXPECT_EQ(m.DecodedBody(), c.decoded) << c.encoding;
    EXPECT_TRUE(m.Decoded());
    // A further call after the end is harmless and reports completion again.
    EXPECT_TRUE(m.DecodeNextLine());
  }
  // A decoded uucode body is kept as base64.
  TMailMessage2000 uu;
  uu.ParseText("Content-Type: application/x\r\nContent-Transfer-Encoding: uucode\r\n\r\nbegin 644 x\r\n#86)C\r\nend\r\n", true);
  uu.DecodeBody();
  // Header and raw body change together, so the part still describes itself correctly after
  // decoding.
  EXPECT_EQ(uu.GetHeaderValue("Content-Transfer-Encoding"), "base64");
  EXPECT_EQ(uu.RawBody(), "YWJj\r\n");
}

TEST(MailMessage, Recipients) {
  TMailMessage2000 m;
  m.ParseText(
      "To: a@x.org, \"Doe, John\" <john@y.org>; =?utf-8?Q?J=C3=BCrgen?= <j@z.de>,\r\n"
      "From: \"Sender Name\" <s@x.org>\r\nCc: <only@bracket>\r\nReply-To: plain@r.org\r\n\r\n",
      true);
  // Commas and semicolons both separate addresses, but not inside quotes, so "Doe, John" stays one
  // name. The comma at the end of the line adds no fourth entry.
  ASSERT_EQ(m.To.Count(), 3);
  EXPECT_EQ(m.To.GetName(0), "");
  EXPECT_EQ(m.To.GetAddress(0), "a@x.org");
  EXPECT_EQ(m.To.GetName(1), "Doe, John");
  EXPECT_EQ(m.To.GetAddress(1), "john@y.org");
  EXPECT_EQ(m.To.GetName(2), "J\xC3\xBCrgen");
  EXPECT_EQ(m.To.GetNameUtf8(2), "J\xC3\xBCrgen");
  // Reading past the last recipient gives an empty string.
  EXPECT_EQ(m.To.GetAddress(3), "");
  EXPECT_EQ(m.Cc.Count(), 1);
  // An address in brackets without a name loses its brackets.
  EXPECT_EQ(m.Cc.GetAddress(0), "only@bracket");
  EXPECT_EQ(m.Bcc.Count(), 0);
  EXPECT_EQ(m.GetFromName(), "Sender Name");
  EXPECT_EQ(m.GetFromAddress(), "s@x.org");
  EXPECT_EQ(m.GetReplyToName(), "");
  EXPECT_EQ(m.GetReplyToAddress(), "plain@r.org");
  EXPECT_EQ(GetHeaderDisplayName(m, "To", 1), "Doe, John");
  EXPECT_EQ(GetHeaderAddress(m, "To", 2), "j@z.de");
  // A change of the headers is seen by the next read.
  m.SetHeader("Cc", "new@x.org, other@x.org");
  EXPECT_EQ(m.Cc.Count(), 2);
  EXPECT_EQ(m.Cc.GetAddress(1), "other@x.org");
}

TEST(MailMessage, DateFallsBackToTheEarliestHop) {
  // Dates come out in local time, so the zone is set to UTC to make the expected text fixed.
  setenv("TZ", "UTC", 1);
  TMailMessage2000 m;
  m.ParseText(
      "Received: from a.example (a [10.0.0.1]) by b.example (Postfix) with ESMTP id 1 for <u@b>; "
      "Tue, 6 Jan 2004 10:30:00 +0000\r\n"
      "Received: from c.example by d.example; Mon, 5 Jan 2004 08:00:00 +0000\r\n"
      "Date: Tue, 6 Foo 2004 10:00:00 GMT\r\n\r\n",  // an unknown month: unreadable
      true);
  ASSERT_EQ(m.ReceivedCount(), 2);
  const TReceived hop = m.GetReceived(0);
  EXPECT_EQ(hop.From, "a.example");
  EXPECT_EQ(hop.By, "b.example");
  EXPECT_EQ(hop.For, "u@b");
  // The Date header cannot be read, so the hops decide: 5 January 08:00 is earlier than 6 January
  // 10:30, although it stands second.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", m.GetDate()), "2004-01-05 08:00");
  // A hop that does not exist comes back with a zero date.
  EXPECT_EQ(m.GetReceived(5).Date, 0.0);
  unsetenv("TZ");
}

TEST(MailMessage, FileNames) {
  struct Case {
    const char* headers;
    const char* name;
    const char* utf8;
  };
  // The first name keeps the bytes of the header's charset, the second is UTF-8: E9 in iso-8859-1
  // becomes C3 A9. Characters such as ":", "?" and "<" turn into "_", and ".." becomes "__", so it
  // cannot name a parent directory. "readme" gets its extension from the type, and a part without
  // a name falls back to its Content-ID.
  const Case cases[] = {
      {"Content-Type: application/pdf; name=\"a:b?.pdf\"", "a_b_.pdf", "a_b_.pdf"},
      {"Content-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"=?iso-8859-1?Q?r=E9sum=E9?=.pdf\"",
       "r\xE9sum\xE9.pdf", "r\xC3\xA9sum\xC3\xA9.pdf"},
      {"Content-Type: application/pdf\r\nContent-Disposition: attachment; filename*=utf-8''%E2%82%AC.pdf",
       "\xE2\x82\xAC.pdf", "\xE2\x82\xAC.pdf"},
      {"Content-Type: text/plain; name*0*=iso-8859-1''%E9t%E9; name*1=.txt", "\xE9t\xE9.txt", "\xC3\xA9t\xC3\xA9.txt"},
      {"Content-Type: text/plain; name=readme", "readme.txt", "readme.txt"},
      {"Content-Type: image/png\r\nContent-ID: <img1>", "_img1_.png", "_img1_.png"},
      {"Content-Type: image/png; name=\"..\"", "__", "__"},
      {"Content-Type: image/png", "", ""},
  };
  for (const Case& c : cases) {
    TMailMessage2000 m;
    m.ParseText(std::string(c.headers) + "\r\n\r\nx", true);
    EXPECT_EQ(m.GetFileName(), c.name) << c.headers;
    EXPECT_EQ(m.GetFileNameUtf8(), c.utf8) << c.headers;
  }
}

TEST(MailMessage, DeepNestingStopsAtTheLimit) {
  // 200 nested multiparts, each the only part of the one above.
  std::string text = "Content-Type: text/plain\r\n\r\ndeepest";
  // Builds from the inside out, so level 0 ends up outermost. Each level has its own boundary, or
  // an inner delimiter would end an outer part.
  for (int level = 199; level >= 0; --level) {
    const std::string b = "=_" + std::to_string(level) + "_=";
    text = "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n--" + b + "\r\n" + text + "\r\n--" + b + "--";
  }
  TMailMessage2000 m;
  m.ParseText(text, true);
  const TMailPart* part = &m;
  int depth = 0;
  while (part->SubParts().Count() == 1) {
    part = part->SubParts().GetPart(0);
    ++depth;
  }
  EXPECT_EQ(depth, TMailPart::kMaxMultipartNesting);
  // At the limit the part is kept whole: it still says multipart but has no subparts.
  EXPECT_TRUE(part->Opaque());
  EXPECT_EQ(part->GetContentType(), "multipart/mixed");
  m.IndexParts();
  ASSERT_EQ(m.Attachments().Count(), 1);
  EXPECT_EQ(m.Attachments().GetPart(0), part);
  // The only text lies inside the part that was not split, so the message has no text part and
  // that part is its one attachment.
  EXPECT_EQ(m.TextPart(), nullptr);
}

TEST(MailMessage, HtmlLineLongerThanAWordListRecordIsStoredInPieces) {
  std::string line = "<img src=\"data:image/png;base64,";
  line.append(3 * 1024 * 1024, 'A');
  line += "\">";
  const std::string text = "Content-Type: text/html\r\n\r\n<p>a</p>\r\n" + line + "\r\nend";
  TMailMessage2000 m;
  m.ParseText(text, true);
  m.IndexParts();
  ASSERT_EQ(m.HtmlPart(), &m);
  TDSWordList& lines = m.HtmlLines();
  ASSERT_EQ(lines.Count(), 6);  // one line, four pieces of the long one, one line
  std::string joined;
  // Entries 1 to 4 are the pieces of the long line. Joined without separators they must give it
  // back byte for byte.
  for (int i = 1; i < 5; ++i) {
    EXPECT_LE(std::string(lines.GetWord(i)).size(), TMailMessage2000::kMaxLinePiece);
    joined += lines.GetWord(i);
  }
  EXPECT_EQ(joined, line);
  EXPECT_STREQ(lines.GetWord(5), "end");
}

TEST(MailMessage, RelatedAndAlternativeParts) {
  const std::string text =
      "Content-Type: multipart/alternative; boundary=a\r\n\r\n"
      "--a\r\nContent-Type: text/plain\r\n\r\nplain\r\n"
      "--a\r\nContent-Type: multipart/related; boundary=r\r\n\r\n"
      "--r\r\nContent-Type: text/html\r\n\r\n<b>x</b>\r\n"
      "--r\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <i@x>\r\n\r\nR0lGODlh\r\n"
      "--r--\r\n"
      "--a--\r\n";
  TMailMessage2000 m;
  m.ParseText(text, true);
  m.IndexParts();
  EXPECT_EQ(m.AlternativePart(), &m);
  ASSERT_NE(m.RelatedPart(), nullptr);
  EXPECT_EQ(Words(m.TextLines()), "plain|");
  EXPECT_EQ(Words(m.HtmlLines()), "<b>x</b>|");
  // The image inside the related part still counts as an attachment; Embedded tells it from a file
  // the user attached.
  ASSERT_EQ(m.Attachments().Count(), 1);
  TMailPart* image = m.Attachments().GetPart(0);
  EXPECT_TRUE(image->Embedded);
  image->DecodeBody();
  EXPECT_EQ(image->DecodedBody(), "GIF89a");
}

TEST(MailMessage, LoadFromStreamKeepsItsOwnBuffer) {
  TMailMessage2000 m;
  {
    std::istringstream stream("Subject: s\r\nContent-Type: text/plain\r\n\r\nbody");
    m.LoadFromStream(stream);
  }
  EXPECT_EQ(m.GetSubject(), "s");
  // The stream is gone by now, so the body has to come from a buffer the message holds itself.
  EXPECT_EQ(m.RawBody(), "body");
  int calls = 0;
  std::int64_t last = -1;
  m.OnProgress = [&](TMailPart*, std::int64_t total, std::int64_t current) {
    ++calls;
    EXPECT_LE(current, total);
    last = current;
  };
  m.ParseText("Subject: t\r\n\r\nx", true);
  EXPECT_GE(calls, 3);
  // Progress ends at the full length: 12 bytes of Subject line, 2 of blank line and 1 of body make
  // 15.
  EXPECT_EQ(last, 15);
}

TEST(MailMessage, PartWithoutMessageRaises) {
  // A part without an owning message can be built and named, but it refuses to parse. The error
  // text starts with its name.
  TMailPart orphan(nullptr, nullptr);
  orphan.Name = "Part1";
  try {
    orphan.ParseText("x", true);
    FAIL();
  } catch (const EMailPartError& e) {
    EXPECT_STREQ(e.what(), "Part1: TMailPart must be owned by a TMailMessage2000");
  }
}
