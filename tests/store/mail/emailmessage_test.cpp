/*
 * Checks how raw mail text becomes the fields, cleaned body and preview pages that the store
 * keeps. The first tests parse a message into a TEmailMessage and read its headers and body into
 * fields; the next ones call free functions that split subjects and keys, compute UIDs and turn a
 * body into markup. The EmailRowTest fixture then adds rows to a database, because the functions
 * tested there take a row number and not just an item. Hooks, the log writer and the process
 * identity are set through free functions rather than on an item, so a test that changes them
 * resets them before it ends.
 */
#include "store/mail/emailmessage.h"

#include <filesystem>

#include "core/text/crc32.h"
#include "core/processstate.h"
#include "store/alldatabase.h"
#include "store/mail/emailbody.h"
#include "store/datafolder.h"
#include "store/mail/emailpreview.h"
#include "store/mail/mailmessage.h"
#include "store/tabs/previewtemplate.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

// The header lines differ in how a name is encoded: Q form, B form next to a bare address, a
// Cyrillic charset, and none. The subject holds raw UTF-8 bytes instead. In the body the single
// bytes E9 and 80 are not valid UTF-8, and Content-Type names no charset, so the reader has to
// choose one itself.
const char kMessage[] =
    "From: =?ISO-8859-1?Q?Jos=E9?= <jose@example.com>\r\n"
    "To: =?UTF-8?B?Wm/Dqw==?= <zoe@example.com>, plain@example.com\r\n"
    "Cc: =?KOI8-R?B?8NLJ18XU?= <ivan@example.ru>\r\n"
    "Reply-To: Help Desk <help@example.com>\r\n"
    "Subject: Re: Fwd: Caf\xc3\xa9 plans\r\n"
    "X-Priority: 2 (High)\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "caf\xe9 costs \x80 5\r\n";

TEST(EmailMessageTest, FieldsFromAMessageAreUtf8) {
  TEmailMessage item(true);
  item.Message()->ParseText(kMessage, true);
  item.ReadMimeHeaders();
  item.ReadMimeBody();
  // The subject goes in through its setter as decoded text. Fields 76 and 77 read it back cut into
  // prefix and remainder, and formatted field 14 gives the two joined again.
  item.SetSubject(item.Message()->GetSubjectUtf8());
  EXPECT_EQ(item.From, "Jos\xc3\xa9 [jose@example.com]");
  // A name with an address is written as name [address], a bare address stands alone, and the
  // comma between recipients becomes "; ".
  EXPECT_EQ(item.To, "Zo\xc3\xab [zoe@example.com]; plain@example.com");
  EXPECT_EQ(item.Cc, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 [ivan@example.ru]");
  EXPECT_EQ(item.ReplyTo, "Help Desk [help@example.com]");
  EXPECT_EQ(item.Importance, "High");
  EXPECT_EQ(item.GetFieldText(76), "Re: Fwd: ");
  EXPECT_EQ(item.GetFieldText(77), "Caf\xc3\xa9 plans");
  EXPECT_FALSE(item.BodyIsHtml);
  // Byte 80 is what tells the charsets apart: it is the euro sign in Windows-1252 but a control
  // code in ISO-8859-1. E9 is the same letter in both, so it could not show which table was used.
  EXPECT_EQ(item.Body, "caf\xc3\xa9 costs \xe2\x82\xac 5\r\n");  // unlabelled: read as Windows-1252
  EXPECT_EQ(item.GetFormattedText(14), "Re: Fwd: Caf\xc3\xa9 plans");
}

// The part's header gives no charset, so the only hint is the meta element inside the markup. The
// check looks for the first three letters of the word in UTF-8, six bytes in all.
TEST(EmailMessageTest, HtmlPartWithoutCharsetUsesItsMeta) {
  TEmailMessage item(true);
  item.Message()->ParseText(
      "Subject: x\r\nContent-Type: text/html\r\n\r\n"
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"></head>"
      "<body>\xf0\xd2\xc9\xd7\xc5\xd4</body></html>\r\n",
      true);
  // The body is read without ReadMimeHeaders before it, so it must not depend on the header fields
  // being filled.
  item.ReadMimeBody();
  EXPECT_TRUE(item.BodyIsHtml);
  EXPECT_NE(item.Body.find("\xd0\x9f\xd1\x80\xd0\xb8"), std::string::npos) << item.Body;
}

// Importance wins over X-Priority and is kept as written: "low" stays although the priority says
// 1. Alone, X-Priority 5 becomes Lowest and 3 becomes Normal, while text that is no number, or a
// number without a name such as 9, leaves the field empty.
TEST(EmailMessageTest, PriorityAndImportance) {
  struct Case {
    const char* headers;
    const char* importance;
  } cases[] = {{"Importance: low\r\nX-Priority: 1\r\n", "low"}, {"X-Priority: 5\r\n", "Lowest"},
               {"X-Priority: 3\r\n", "Normal"},  {"X-Priority: x\r\n", ""},
               {"X-Priority: 9\r\n", ""}};
  for (const Case& c : cases) {
    // Each case gets a new item, because a value left over from the case before could otherwise
    // make an expected empty result fail.
    TEmailMessage item(true);
    item.Message()->ParseText(std::string(c.headers) + "Subject: s\r\n\r\nbody\r\n", true);
    item.ReadMimeHeaders();
    EXPECT_EQ(item.Importance, c.importance) << c.headers;
  }
}

// The prefix takes in reply and forward marks, bracketed counters, colons, dashes and spaces, and
// ends before the first other text. A bare word is no prefix, so "Reply", "fwd" and "re" give
// none. In "Re[ab] x" the bracket still belongs to it but the letters do not, which leaves "Re[".
TEST(EmailMessageTest, SubjectPrefixes) {
  struct Case {
    const char* subject;
    const char* prefix;
  } cases[] = {{"Subject", ""},          {"Re[3]: x", "Re[3]: "},  {"RE[2]: x", "RE[2]: "},
               {"Re: Fwd: Hello", "Re: Fwd: "}, {"FW: - re:x", "FW: - re:"}, {"Re[ab] x", "Re["},
               {"Reply", ""},            {"fwd", ""},              {"Fwd:", "Fwd:"},
               {"re", ""},               {"  : x", "  : "}};
  for (const Case& c : cases) {
    std::string prefix, rest;
    SplitSubjectPrefix(c.subject, prefix, rest);
    EXPECT_EQ(prefix, c.prefix) << c.subject;
    // The two outputs joined must give back the input, so nothing may be trimmed or changed at the
    // cut.
    EXPECT_EQ(prefix + rest, c.subject);
  }
}

// The last sixteen characters form two parts of eight, and whatever stands before them is the
// first part. Sixteen characters leave that part empty and eighteen leave "XY"; fifteen are too
// few, so the whole key lands in the first part.
TEST(EmailMessageTest, KeySplit) {
  std::string a, b, c;
  SplitItemKey("0123456789abcdef", a, b, c);
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "01234567");
  EXPECT_EQ(c, "89abcdef");
  SplitItemKey("XY0123456789abcdef", a, b, c);
  EXPECT_EQ(a, "XY");
  EXPECT_EQ(b, "01234567");
  SplitItemKey("0123456789abcde", a, b, c);
  EXPECT_EQ(a, "0123456789abcde");
  // b and c still held the parts of the previous key, so this also shows that a short key clears
  // them.
  EXPECT_EQ(b + c, "");
}

TEST(EmailMessageTest, UidsAndTheirLogLines) {
  std::vector<std::string> lines;
  // The writer puts the level in front of the text, so "3a|b" below is level 3 and "1ERROR" is
  // level 1.
  SetEmailScanLogWriter([&](int level, const std::string& line) { lines.push_back(std::to_string(level) + line); });
  const uint32_t uid = ComputeEmailUid("a", "b", "c", "d", "e", "f", "g", 7);
  // The UID is the XOR of the CRCs and the number. The fourth and fifth texts are hashed as one,
  // "de", although the log line lists them apart.
  EXPECT_EQ(uid, StringCrc32("a") ^ StringCrc32("b") ^ StringCrc32("de") ^ StringCrc32("c") ^ StringCrc32("f") ^
                     StringCrc32("g") ^ 7u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "3a|b|d|e|c|f|g|7:" + std::to_string(uid));
  lines.clear();
  // An XOR of 0 is replaced by 1, and the replacement is logged as a second line, at level 1.
  EXPECT_EQ(ComputeEmailUid("", "", "", "", "", "", "", 0), 1u);  // every CRC of "" is 0
  // The writer holds a reference to the local vector, so it has to be removed before the vector is
  // destroyed.
  SetEmailScanLogWriter(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "1ERROR: UID = 0");
}

TEST(EmailMessageTest, FieldTextsAndClear) {
  TEmailMessage item(true);
  item.ClientName = "Mozilla";
  item.FolderPath = "Local/Inbox";
  // A date counts days, with the time as the fraction: 45000.25 is 6:00 in the morning of day
  // 45000. Field 4 prints five decimals, which is a step of about 0.86 seconds.
  item.Date = 45000.25;
  item.Position = 5000000000ull;  // above 4 GiB
  // This value fits 32 bits only when unsigned; a signed conversion on the way to text would print
  // a negative number.
  item.Uid = 4000000000u;
  item.Body = "text";
  SetEmailBodiesStoredHook(nullptr);
  EXPECT_EQ(item.GetFieldText(0), "Mozilla Email");
  EXPECT_EQ(item.GetFieldText(1), "Email");
  EXPECT_EQ(item.GetFieldText(4), "45000.25000");
  // Field 9 is only the last part of the folder path.
  EXPECT_EQ(item.GetFieldText(9), "Inbox");
  EXPECT_EQ(item.GetFieldText(78), "5000000000");
  EXPECT_EQ(item.AttachmentFieldText(68), "4000000000");
  // Field 6 depends on the hook as well as on Body: the text is there, but without a hook the
  // field reads as empty.
  EXPECT_EQ(item.GetFieldText(6), "");  // bodies not stored
  SetEmailBodiesStoredHook([] { return true; });
  EXPECT_EQ(item.GetFieldText(6), "<html><body><code>text</code></body></html>");
  SetEmailBodiesStoredHook(nullptr);
  // No subject was set on this item, so having a formatted text for field 14 does not depend on
  // the subject being filled.
  EXPECT_TRUE(item.HasFormattedText(14));
  EXPECT_FALSE(item.HasFormattedText(15));
  item.SetAttachmentsDone(true);
  // Clear drops the attachments mark along with the field values; if it stayed, an item used again
  // would count the next message's attachments as done.
  item.Clear();
  EXPECT_EQ(item.GetFieldText(8), "");
  EXPECT_FALSE(item.AttachmentsDone());
  EXPECT_NE(item.Message(), nullptr);  // the parsed message stays
}

// The key is the date with four decimals, the size, the start of the subject and the sender,
// joined by "|". The subject is cut after 32 characters, not bytes: 31 letters and the accented
// one take 33 bytes, so a cut at 32 bytes would leave half a character.
TEST(EmailMessageTest, MatchKeyCutsCharacters) {
  TEmailMessage item;
  item.Date = 1.5;
  item.Size = 42;
  item.Subject = std::string(31, 'a') + "\xc3\xa9xyz";
  item.From = "me";
  EXPECT_EQ(GetEmailMatchKey(item), "1.5000|42|" + std::string(31, 'a') + "\xc3\xa9|me");
}

// Plain text is escaped and wrapped in a code element, and addresses in it become links.
TEST(EmailBodyTest, PlainTextLinks) {
  EXPECT_EQ(EmailBodyToHtml("a < b & c", false), "<html><body><code>a &lt; b &amp; c</code></body></html>");
  EXPECT_EQ(EmailBodyToHtml("see www.example.com, (http://x.org/a?b=1)\nnext", false),
            "<html><body><code>see <A href=\"http://www.example.com\">www.example.com</A>, "
            "(<A href=\"http://x.org/a?b=1\">http://x.org/a?b=1</A>)<br>\r\nnext</code></body></html>");
  // An address counts only at the start of a word and with something after its opening, so both of
  // these stay text.
  EXPECT_EQ(EmailBodyToHtml("xhttp://no www. no", false), "<html><body><code>xhttp://no www. no</code></body></html>");
  // A lone CR is one line break, and LF followed by CR is one break too, not two.
  EXPECT_EQ(EmailBodyToHtml("a\rb\n\rc", false), "<html><body><code>a<br>\r\nb<br>\r\nc</code></body></html>");
}

TEST(EmailBodyTest, HostileHtmlLosesEverythingThatRuns) {
  const std::string hostile =
      "<html><head><meta http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/r\">"
      "<base href=\"http://127.0.0.1:9/\"><link rel=stylesheet href=\"http://127.0.0.1:9/l.css\">"
      "<style>body { background: url(http://127.0.0.1:9/bg.png) }</style></head>"
      "<body onload=\"alert(1)\" onUnload='x()'>text \" quote<script>alert(2)</script>"
      "<SCRIPT type=text/javascript>if (a < b) alert(3)</SCRIPT >"
      "<a href=\"javascript:alert(4)\" onclick=\"alert(5)\">j</a>"
      "<a href=\"jav&#x61;script:alert(6)\">e1</a><a href=\"&#106;avascript:alert(7)\">e2</a>"
      "<a href=\" java\tscript:alert(8)\">e3</a><a href=\"vbscript:x\">v</a>"
      "<a href=\"http://example.com/?a=1&amp;b=2\" target=_top>ok</a>"
      "<img src=\"x\" onerror=\"alert(9)\"><img src=\"http://127.0.0.1:9/i.png\" width=3>"
      "<img src=\"data:image/png;base64,AAAA\"><img src=\"data:text/html,<script>alert(10)</script>\">"
      "<iframe src=\"http://127.0.0.1:9/f\">inside</iframe><object data=x>o</object><embed src=x>"
      "<svg><script>alert(11)</script><a xlink:href=\"javascript:alert(12)\">s</a></svg>"
      "<form action=\"http://127.0.0.1:9/post\"><input name=a value=b><button formaction=x>b</button></form>"
      "<div style=\"width: expression(alert(13))\" title='a\"b'>d</div><p STYLE=\"color: red\">p</p>"
      "<a title=\">\" onmouseover=\"alert(14)\">t</a><!-- <script>alert(15)</script> -->"
      "</body></html>";
  const std::string out = EmailBodyToHtml(hostile, true);
  std::string lower = out;
  // The cast is needed because tolower is undefined for negative values other than EOF, and a
  // plain char above 127 may be negative.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The search runs on the lower-case copy, so the spelling in the input does not matter. "alert("
  // stands in the scripts, handlers, addresses, style and comment alike, so a single one left over
  // fails the test.
  for (const char* bad : {"<script", "<iframe", "<object", "<embed", "<svg", "<meta", "<base", "<link", "<form",
                          "<input", "<button", "javascript", "vbscript", "expression", "alert(", "data:text"}) {
    EXPECT_EQ(lower.find(bad), std::string::npos) << bad << " in " << out;
  }
  EXPECT_EQ(lower.find("onload"), std::string::npos);
  EXPECT_EQ(lower.find("onmouseover="), std::string::npos);
  EXPECT_EQ(lower.find("onerror"), std::string::npos);
  EXPECT_EQ(lower.find("onclick"), std::string::npos);
  // What stays: text, harmless markup, safe addresses (remote images too).
  EXPECT_NE(out.find("<body>text \" quote"), std::string::npos) << out;
  // The link keeps its address with the reference still escaped, while its target attribute is
  // dropped.
  EXPECT_NE(out.find("<a href=\"http://example.com/?a=1&amp;b=2\">ok</a>"), std::string::npos) << out;
  EXPECT_NE(out.find("<img src=\"http://127.0.0.1:9/i.png\" width=\"3\">"), std::string::npos) << out;
  EXPECT_NE(out.find("<img src=\"data:image/png;base64,AAAA\">"), std::string::npos) << out;
  EXPECT_NE(out.find("<p style=\"color: red\">p</p>"), std::string::npos) << out;
  // The input had this value in single quotes. The output uses double quotes, so the inner one
  // must be escaped or the value would end at it.
  EXPECT_NE(out.find("title=\"a&quot;b\""), std::string::npos) << out;
  // The text between the iframe tags goes together with the element.
  EXPECT_EQ(out.find("inside"), std::string::npos);
}

// How the cleaner reads names, attributes, quotes and the dropped elements'
// ends, case by case.
TEST(EmailBodyTest, CleanerReadings) {
  using namespace std::string_view_literals;
  // The pairs are string views because one body contains NUL bytes; as a C string it would end at
  // the first of them.
  const std::pair<std::string_view, std::string_view> cases[] = {
      // Names and kept attributes in lower case; handlers gone.
      {"<P CLASS=x ONCLICK=y Title='T'>a</P>", "<p class=\"x\" title=\"T\">a</p>"},
      // Names longer than any known one are unknown: tag gone, text kept.
      {"<averyveryverylongelementname class=x>t</averyveryverylongelementname><b averyveryverylongattribute=1 class=c>",
       "t<b class=\"c\">"},
      // Nested drops end at their own closing tag; empty and void ones drop no content.
      {"<svg><svg></svg><b>in</b></svg>after<iframe/>shown<embed>kept", "aftershownkept"},
      // Raw text runs to its closing name in any case (a longer name counts too).
      {"<XMP><b>x</b></XmP >y<script>a</scripts>z", "yz"},
      // A "<" that begins no tag is text.
      {"a</ b>c<//x>d< e<", "a&lt;/ b&gt;c&lt;//x&gt;d&lt; e&lt;"},
      // Addresses: image data URLs in any case, references decoded, NUL references dropped.
      {"<img src=\"DATA:image/PNG;base64,A\"><img src=\" data:text/html,x\"><img src=\"data:image/png\">"
       "<a href=\"&#0;&#x68;ttp://h\">",
       "<img src=\"DATA:image/PNG;base64,A\"><img><img><a href=\"http://h\">"},
      // NUL bytes become spaces, every line break CR LF.
      {"n\0ul\rcr\n\rlf<p>\0</p>"sv, "n ul\r\ncr\r\nlf<p> </p>"},
      {"<p style=\"color:red\" style=\"x:EXPRESSION(1)\" STYLE='a:@Import'>s</p>", "<p style=\"color:red\">s</p>"},
      // An empty value ends the attributes; a value may begin with ">".
      {"<p class=\"\" title=x>e</p><p title=x class=>f</p>", "<p>e</p><p title=\"x\" class=\"&gt;\">f</p>"},
      // Quotes count where a value begins: a quoted ">" stays inside the tag.
      {"<a title='a>b' href=x>q</a><a title=a\"b>r</a><a x=\"1>2\" y=\"3'>s",
       "<a title=\"a&gt;b\">q</a><a title=\"a&quot;b\">r</a><a>"},
      {"<td bgcolor=#fff width=\"100%\" onmouseover=\"x\" colspan=2>&lt;&amp;\"'</td><a href=\"mailto:a&amp;b\">m</a>",
       "<td bgcolor=\"#fff\" width=\"100%\" colspan=\"2\">&lt;&amp;\"'</td><a href=\"mailto:a&amp;b\">m</a>"},
  };
  // These bodies are fragments, and the results show that the HTML path adds no html or body
  // element of its own, unlike the path for plain text.
  for (const auto& [body, cleaned] : cases) EXPECT_EQ(EmailBodyToHtml(body, true), cleaned) << body;
}

// The text goes directly behind the body tag, whatever its case and attributes, or behind the html
// tag if there is no body tag. With neither, the call returns false and leaves the string alone.
TEST(EmailBodyTest, InsertAfterBodyTag) {
  std::string html = "<HTML><head></head><Body class=x>b</body></html>";
  EXPECT_TRUE(InsertAfterBodyTag("[H]", html));
  EXPECT_EQ(html, "<HTML><head></head><Body class=x>[H]b</body></html>");
  html = "<html>no body";
  EXPECT_TRUE(InsertAfterBodyTag("[H]", html));
  EXPECT_EQ(html, "<html>[H]no body");
  html = "<p>fragment</p>";
  EXPECT_FALSE(InsertAfterBodyTag("[H]", html));
  EXPECT_EQ(html, "<p>fragment</p>");
}

// Number 11 has a preview page but no pane template, and 1000 has no preview page. The output is
// written only on success, so a path the caller put there before survives a false result.
TEST(PreviewPathTest, PaneTemplateAndPreviewPaths) {
  std::string path = "unchanged";
  EXPECT_FALSE(PaneTemplatePath(11, path));
  EXPECT_EQ(path, "unchanged");
  EXPECT_TRUE(PaneTemplatePath(2, path));
  EXPECT_EQ(path, platform::JoinPath(platform::ProgramFolder(), "email_pane.html"));
  EXPECT_TRUE(PaneTemplatePath(7, path));
  EXPECT_TRUE(path.ends_with("/calendar_pane.html"));
  EXPECT_TRUE(PreviewPagePath(11, path));
  EXPECT_TRUE(path.ends_with("/im.html"));
  path = "x";
  EXPECT_FALSE(PreviewPagePath(1000, path));
  EXPECT_EQ(path, "x");
}

// The functions under test are given a row number and never the database, so all_ has to exist for
// the whole test although the test bodies do not name it.
class EmailRowTest : public IndexLibraryTest {
 protected:
  void SetUp() override {
    IndexLibraryTest::SetUp();
    all_ = std::make_unique<TAllDatabase>(100, "All", "all", Folder());
  }
  // Adds a row from field numbers and texts and returns its number. The check is not a fatal one
  // because gtest's ASSERT macros return no value and so cannot be used here; after a failure the
  // returned number need not belong to this item.
  int32_t AddRow(std::map<int32_t, std::string> fields) {
    TestItem item(std::move(fields));
    EXPECT_EQ(all_->AddItem(all_->GetWriter(), item, false), kTaken);
    return all_->LastAddedItem();
  }
  std::unique_ptr<TAllDatabase> all_;
};

TEST_F(EmailRowTest, LookUpsByUidAndRow) {
  const int32_t a = AddRow({{1, "Email"}, {8, "OE"}, {10, "Inbox"}, {15, "me"}, {77, "hi"}, {4, "45000.00005"},
                            {68, "4000000000"}, {71, "k1"}, {72, "k2"}, {73, "k3"}});
  AddRow({{69, "4000000000"}});
  const int32_t c = AddRow({{68, "4000000000"}});
  // The second row has the same number in field 69 and is not found, since only field 68 counts.
  EXPECT_EQ(FindItemsByUid(4000000000u), (std::vector<int32_t>{a, c}));
  EXPECT_TRUE(FindItemsByUid(5).empty());
  EXPECT_EQ(GetEmailSourceKey(a), "k1k2k3");
  TEmailMessage item;
  item.ClientName = "OE";
  item.FolderPath = "Inbox";
  item.From = "me";
  item.Subject = "hi";
  item.Date = 45000.0;
  // Dates need not be equal. The row is 0.00005 day away, about 4 seconds, and matches; below, the
  // gap is 0.00015 day, about 13 seconds, and does not.
  EXPECT_TRUE(IsSameEmailAsRow(item, a));
  item.Date = 45000.0002;
  EXPECT_FALSE(IsSameEmailAsRow(item, a));
}

// The text form joins fields 76 and 77 as the subject and leaves "<" alone, while the HTML form
// escapes it. The fraction .5 of the date is noon.
TEST_F(EmailRowTest, HeaderBlockForms) {
  const int32_t row = AddRow({{76, "Re: "}, {77, "a<b"}, {15, "Me [me@x]"}, {4, "45000.5"}, {16, "You"}});
  const std::string text = BuildEmailHeaderBlock(row, false);
  EXPECT_EQ(text, "Subject: Re: a<b\r\nSent: 2023-03-15 12:00 PM\r\nFrom: Me [me@x]\r\nTo: You\r\n");
  const std::string html = BuildEmailHeaderBlock(row, true);
  EXPECT_NE(html.find("<span class=\"header-Subject\">Re: a&lt;b</span>"), std::string::npos) << html;
  EXPECT_NE(html.find("<span class=\"data-caption\">To: </span><span class=\"data-text\">You</span>"),
            std::string::npos);
  // The row has no copy recipients or attachments, so their captions must be missing altogether,
  // not shown with an empty value.
  EXPECT_EQ(html.find("Cc: "), std::string::npos);
  EXPECT_EQ(html.find("Attachments"), std::string::npos);
  const int32_t full = AddRow({{77, "s"}, {17, "Cc person"}, {19, "a.pdf"}});
  EXPECT_NE(BuildEmailHeaderBlock(full, false).find("Cc: Cc person\r\nAttachments: a.pdf\r\n"), std::string::npos);
}

TEST_F(EmailRowTest, PreviewPageValuesAndBodyFile) {
  const std::string pane = platform::JoinPath(platform::ProgramFolder(), "email_pane.html");
  // The template has to lie in the program folder, where PaneTemplatePath points, and the data
  // folder has to exist because the body file is written there.
  std::filesystem::copy_file(SourcePath("store/data/email_pane.html"), pane,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories(StoreDataFolder());
  const int32_t row = AddRow({{77, "say \"hi\" </script>"}, {15, "line1\r\nline2\nline3"}, {16, "a<b>"}});
  ASSERT_TRUE(WriteEmailPreviewPage(row, false, "<html><body>B</body></html>"));
  std::string page;
  std::string pagePath;
  ASSERT_TRUE(PreviewPagePath(2, pagePath));
  page = ReadTestFile(pagePath);
  // The values stand in quoted strings on the page. A bare quote would end the string, and a
  // literal closing script tag would end a script element even inside a string.
  EXPECT_NE(page.find("subject: \"say \\\"hi\\\" &lt;/script&gt;\""), std::string::npos) << page;
  // CR LF and LF alone both become one <br>, as a raw line break would cut the quoted string.
  EXPECT_NE(page.find("from: \"line1<br>line2<br>line3\""), std::string::npos) << page;
  EXPECT_NE(page.find("to: \"a&lt;b&gt;\""), std::string::npos);
  EXPECT_EQ(page.find("EMAIL_BODY"), std::string::npos);
  // An empty sandbox attribute applies all of the frame's restrictions, so scripts and forms in
  // the framed body do not run.
  EXPECT_NE(page.find("sandbox=\"\" src=\"file://"), std::string::npos);
  const std::string body = ReadTestFile(platform::JoinPath(StoreDataFolder(), "emailbody.html"));
  // The charset and the policy come before the mail's own markup, so they hold before any of it is
  // read. The policy admits only data: images, so remote ones are not loaded although the cleaner
  // keeps their addresses.
  EXPECT_TRUE(body.starts_with("<meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\""));
  EXPECT_NE(body.find("img-src data:;"), std::string::npos);
  EXPECT_TRUE(body.ends_with("<html><body>B</body></html>"));
}

}  // namespace
}  // namespace ondo::test

namespace ondo::test {
namespace {

// In a file address "#" would begin a fragment and "%" an escape, and a quote would end the src
// attribute. They are therefore written as %23, %25 and %22, and the space as %20.
TEST_F(EmailRowTest, BodyAddressSurvivesAnOddDataFolder) {
  const std::string pane = platform::JoinPath(platform::ProgramFolder(), "email_pane.html");
  std::filesystem::copy_file(SourcePath("store/data/email_pane.html"), pane,
                             std::filesystem::copy_options::overwrite_existing);
  const ProcessIdentity saved = Identity();
  ProcessIdentity identity = saved;
  identity.dataFolder = platform::JoinPath(TestRoot(), "da#ta \"q\" 100%");
  std::filesystem::create_directories(identity.dataFolder);
  SetIdentity(identity);
  const int32_t row = AddRow({{77, "s"}});
  const bool written = WriteEmailPreviewPage(row, false, "<p>b</p>");
  std::string pagePath;
  PreviewPagePath(2, pagePath);
  const std::string page = ReadTestFile(pagePath);
  // The identity is restored before the ASSERT, which leaves the test on failure and would
  // otherwise keep later tests in the odd folder.
  SetIdentity(saved);
  ASSERT_TRUE(written);
  EXPECT_NE(page.find("/da%23ta%20%22q%22%20100%25/emailbody.html\""), std::string::npos) << page;
}

}  // namespace
}  // namespace ondo::test
