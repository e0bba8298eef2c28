// The text-extraction process itself, driven through the client: each
// format gives a known word from a small document made here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/tempfiles.h"

#include "tests/scanning/documents.h"
#include "tests/scanning/textextractor_fixture.h"

namespace ondo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test::MakePdf;
using test::MakeDeflatedZip;
using test::MakeZip;

// Small documents, one for each format, go through the real process, and one known word is looked
// for in the text that comes back. The substring check leaves the readers free in the blanks and
// line ends they put around the word.
TEST_F(TextExtractorTest, EachFormatGivesItsText) {
  // The first word is split over two runs of one paragraph, as happens when formatting changes
  // inside a word. The reader has to join the runs without a blank, so "Wom" and "bat" give
  // "Wombat".
  const std::string docx = MakeZip(
      {{"[Content_Types].xml", "<Types/>"},
       {"word/document.xml",
        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Wom</w:t></w:r><w:r><w:t>bat</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>docx</w:t></w:r></w:p></w:body></w:document>"}});
  // The blank between the two words exists only as the text:s element. A reader that merely drops
  // elements would give "Platypusodt" and miss the expected "Platypus odt".
  const std::string odt = MakeZip(
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"content.xml",
        "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body><office:text>"
        "<text:p>Platypus<text:s/>odt</text:p></office:text></office:body></office:document-content>"}});
  // The cell marked t="s" holds 0, an index into the shared strings, where entry 0 is Echidna; the
  // other cell holds its number itself. Both are checked: 4711 in the table below, Echidna after
  // the loop.
  const std::string xlsx = MakeZip(
      {{"xl/sharedStrings.xml", "<sst><si><t>Echidna</t></si></sst>"},
       {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c><c><v>4711</v></c></row>"
                                    "</sheetData></worksheet>"}});
  const std::string pptx = MakeZip({{"ppt/slides/slide1.xml", "<p:sld xmlns:p=\"p\" xmlns:a=\"a\"><a:p><a:t>Numbat</a:t></a:p></p:sld>"}});
  // Each row has a file name, the bytes and the UTF-8 text expected. The Latin-1 row must be
  // converted: byte E8 becomes C3 A8. Its \x65 and \x61 are plain e and a, escaped because the hex
  // escape before them would otherwise take them in as digits. In the RTF row 8364 is code point
  // 20AC, so E2 82 AC is expected. The row without an extension can be known as a PDF only by its
  // bytes.
  struct Case {
    std::string name, bytes, word;
  } cases[] = {
      {"plain.txt", "Kangaroo text\n", "Kangaroo"},
      {"latin1.txt", "Caf\xe9 cr\xe8me br\xfbl\xe9\x65 \xe0 la fran\xe7\x61ise, tr\xe8s d\xe9licieux\n",
       "cr\xc3\xa8me"},
      {"page.html", "<html><head><style>p{}</style><script>var x='<b>';</script></head>"
                    "<body><p>Koala&amp;friends</p></body></html>",
       "Koala"},
      {"letter.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dingo\\par caf\\'e9 \\u8364?}", "caf\xc3\xa9 \xe2\x82\xac"},
      {"report.docx", docx, "Wombat"},
      {"notes.odt", odt, "Platypus odt"},
      {"sheet.xlsx", xlsx, "4711"},
      {"deck.pptx", pptx, "Numbat"},
      {"paper.pdf", MakePdf("Quokka"), "Quokka"},
      {"noext", "%PDF" + MakePdf("Bilby").substr(4), "Bilby"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Extract takes a new item number at each call, so the text checked here is that of this case
    // alone.
    EXPECT_THAT(Extract(Write(c.name, c.bytes)), HasSubstr(c.word));
  }
  EXPECT_THAT(Extract(Write("sheet2.xlsx", xlsx)), HasSubstr("Echidna"));
  // cases[2] is the HTML row, so a row put in above it moves this index. The word "var" stands
  // only in the script, whose code must not reach the index.
  EXPECT_THAT(Extract(Write("page2.html", cases[2].bytes)), Not(HasSubstr("var")));
  // A blank between the runs would leave the word in the index as two halves, and a search for the
  // whole word would miss it.
  EXPECT_THAT(Extract(Write("report2.docx", docx)), Not(HasSubstr("Wom bat")));
}

TEST_F(TextExtractorTest, PlainRequestsReadAnyFileAsText) {
  // One file is read in both modes: mode 0 keeps the markup as it stands in the file, mode 1 goes
  // through the HTML reader and drops it.
  const std::string path = Write("page.htm", "<p>Wallaby</p>");
  EXPECT_THAT(Extract(path, 0), HasSubstr("<p>Wallaby"));
  EXPECT_THAT(Extract(path, 1), Not(HasSubstr("<p>")));
}

TEST_F(TextExtractorTest, ErrorsForMissingAndUnreadableFiles) {
  // The name is never written, so the failure comes from opening the file and has a code of its
  // own, apart from the one for damaged content.
  EXPECT_EQ(Extract(platform::JoinPath(test::TestRoot(), "missing.txt")), "error 7");
  EXPECT_EQ(Extract(Write("broken.pdf", "%PDF-1.4 nothing else")), "error 9");
  // The length is given because the bytes contain zeros; built from the bare literal, the string
  // would end after its first byte.
  EXPECT_EQ(Extract(Write("binary.xyz", std::string("\x01\x00\x02\x00\xff", 5))), "error 14");
  // The first two letters are those of a ZIP, but no archive follows. The answer is the same code
  // as for the broken PDF above.
  EXPECT_EQ(Extract(Write("bad.docx", "PK not a zip")), "error 9");
}

// Four members go in and three are reported: the name that climbs out of the archive with ".." is
// left out. The reported ones get items 100, 101 and 102 in archive order.
TEST_F(TextExtractorTest, ZipMembersBecomeItemsWithTheirText) {
  // This document is itself a ZIP, so as a member it makes an archive within an archive. It must
  // be read as one document and not be opened into further members.
  const std::string inner = MakeZip({{"word/document.xml", "<w:document xmlns:w=\"w\"><w:p><w:t>Quoll</w:t></w:p></w:document>"}});
  const std::string path = Write("bundle.zip", MakeZip({{"a/readme.txt", "Bandicoot readme"},
                                                        {"../escape.txt", "Outside"},
                                                        {"b/report.docx", inner},
                                                        {"c/skip.bin", "Possum"}}));
  std::vector<std::string> members;
  std::int32_t nextItem = 100;
  // The callback hands out the item number through its last parameter, and the member's text is
  // later delivered under that number. Name, size and day are kept as one string to compare below.
  auto memberCallback = [&](const std::string& member, std::uint32_t size, bool, TDateTime date,
                            std::int32_t& item) {
    members.push_back(member + " " + std::to_string(size) + " " + FormatDateTime("yyyy-mm-dd", date));
    item = nextItem++;
    return true;
  };
  // Everything is accepted here, so the member missing from the result was not dropped by this
  // filter.
  auto filter = [](const std::string&) { return true; };
  // Hooks() builds a new set, so the program and the cleared arguments are set again as in SetUp;
  // only the list of extensions differs.
  access->SetHooks([&] {
    TTextAccessHooks hooks = Hooks();
    hooks.program = test::BuildPath("lib/ondo/ondo-textextractor");
    hooks.extraArguments.clear();
    // Each extension ends with a bar, the last one too. ".bin" is not in the list, so that member
    // becomes an item but its text stays out.
    hooks.contentExtensions = [] { return std::string(".txt|.docx|"); };
    return hooks;
  }());
  ASSERT_TRUE(access->RequestText(0, 0, 7, path, 1, 1, filter, memberCallback, {}, false, true));
  ASSERT_TRUE(PumpUntilDone(30000));
  // The checks below index into the vector, so a wrong count must end the test here.
  ASSERT_EQ(members.size(), 3u);
  // The size is that of the unpacked member: "Bandicoot readme" has 16 bytes.
  EXPECT_EQ(members[0], path + "/a/readme.txt 16 2024-06-15");
  // "/b/report.docx" has 14 characters. The comparison stops there because the size of the inner
  // archive depends on how the helper packs it.
  EXPECT_EQ(members[1].substr(0, path.size() + 14), path + "/b/report.docx");
  EXPECT_THAT(index.TextOf(100), HasSubstr("Bandicoot"));
  EXPECT_THAT(index.TextOf(101), HasSubstr("Quoll"));
  EXPECT_EQ(index.TextOf(102).find("Possum"), std::string::npos);
  // The archive counts as one completed file, however many members it gave.
  EXPECT_EQ(access->FilesCompleted(), 1);
}

// A huge Latin-1 member of a small ZIP: the extractor reads only the front
// of it, and the client stops at the full body and closes the item.
TEST_F(TextExtractorTest, AHugeTextMemberGivesABoundedBody) {
  // The phrase is repeated up to 255 MiB, which deflate packs very well; the next check makes sure
  // that the file on disk stays under 4 MiB.
  const std::string path = Write("huge.zip", MakeDeflatedZip("big.txt", "caf\xe9 cr\xe8me ", 255ul << 20));
  ASSERT_LT(std::filesystem::file_size(path), 4u << 20);
  // The index takes 1 MiB of text for an item, far less than the member holds, so the end of the
  // body is set by this limit and not by the end of the data.
  index.bodyLimit = 1u << 20;
  std::int32_t memberItem = -1;
  auto memberCallback = [&](const std::string&, std::uint32_t size, bool, TDateTime, std::int32_t& item) {
    EXPECT_EQ(size, 255u << 20);
    // memberItem stays -1 if the callback never runs, which the ASSERT after the request catches.
    item = memberItem = 50;
    return true;
  };
  ASSERT_TRUE(access->RequestText(0, 0, 7, path, 1, 1, [](const std::string&) { return true; }, memberCallback, {},
                                  false, false));
  ASSERT_TRUE(PumpUntilDone(60000));
  ASSERT_EQ(memberItem, 50);
  std::size_t held = 0, deliveries = 0;
  for (const auto& d : index.deliveries) {
    // The archive has item 1 of its own; only what was delivered for the member counts towards the
    // limit.
    if (d.item != 50) continue;
    held += d.text.size();
    ++deliveries;
  }
  // The delivery that reaches the limit is still taken whole, so the body may pass 1 MiB, but by
  // less than one delivery.
  EXPECT_GE(held, 1u << 20);
  EXPECT_LT(held, (1u << 20) + kTextDeliverySize);
  ASSERT_FALSE(index.deliveries.empty());
  EXPECT_EQ(index.deliveries.back().item, 50);
  EXPECT_TRUE(index.deliveries.back().last) << "the full item is closed";
  // The text arrives as UTF-8 although only part of the member was read: E9 became C3 A9 and E8
  // became C3 A8.
  EXPECT_THAT(index.TextOf(50), HasSubstr("caf\xc3\xa9 cr\xc3\xa8me"));
  EXPECT_EQ(access->FilesCompleted(), 1);
}

TEST_F(TextExtractorTest, InvertedFilesAreReadBack) {
  std::string bytes = "Cassowary inverted";
  // Every bit is turned over, so "C", 43 in hex, is stored as BC. Doing the same again gives the
  // text back.
  for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
  const std::string path = Write("attachment.tmp.txt", bytes);
  // The request is made directly because Extract passes requester 0 and false for the argument
  // before the last, which is true here for the inverted file.
  ASSERT_TRUE(access->RequestText(0, kAttachmentRequester, 7, path, 9, 1, {}, {}, {}, true, false));
  ASSERT_TRUE(PumpUntilDone(30000));
  EXPECT_THAT(index.TextOf(9), HasSubstr("Cassowary"));
}

// The HTML output mode: the shown text (tags out, entities read) is the
// extracted text, for a plain and for an inverted file.
TEST_F(TextExtractorTest, TheHtmlAndTextModesShowExactlyTheExtractedText) {
  // The XML entities stand for real angle brackets and an ampersand in the document's text. The
  // HTML output must escape them again, or they would be taken for markup.
  const std::string docx = MakeZip(
      {{"[Content_Types].xml", "<Types/>"},
       {"word/document.xml",
        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Wombat &lt;b&gt; &amp; \"q\"</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>second line</w:t></w:r></w:p></w:body></w:document>"}});
  const std::string odt = MakeZip(
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"content.xml",
        "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body><office:text>"
        "<text:p>Platypus<text:s/>odt</text:p><text:p>a &lt; b</text:p></office:text></office:body>"
        "</office:document-content>"}});
  // Everything from an opening to a closing angle bracket is skipped and the rest kept, line
  // breaks included. This works because a bracket that belongs to the text is written as an
  // entity.
  const auto shown = [](std::string html) {
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
      if (html[i] == '<') {
        i = html.find('>', i) + 1;
        continue;
      }
      text += html[i++];
    }
    // The ampersand comes last. A text that literally reads "&lt;" is written as "&amp;lt;"; with
    // the ampersand read first it would turn into "&lt;" and then wrongly into a bracket.
    for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
      for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), c);
    }
    return text;
  };
  // The program is started directly here, without the client. The mode is added to the input's
  // name for the output, so the HTML and text results of one document do not overwrite each other.
  const auto html = [&](const std::string& input, bool inverted, int& exitCode, const char* mode = "--html") {
    const std::string output = input + mode;
    QStringList arguments{mode};
    if (inverted) arguments << "--inverted";
    arguments << QString::fromStdString(input) << QString::fromStdString(output) << "s1/";
    QProcess process;
    process.start(QString::fromStdString(test::BuildPath("lib/ondo/ondo-textextractor")), arguments);
    process.waitForFinished(60000);
    // A crash gives -1, so it cannot pass for a clean exit with code 0.
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // If the program wrote no output file, the stream does not open and the result is an empty
    // string.
    std::ifstream in(output, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::pair<std::string, std::string> cases[] = {
      {"paper.pdf", MakePdf("Quokka")}, {"report.docx", docx}, {"notes.odt", odt}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = Write(name, bytes);
    ASSERT_FALSE(Extract(path).empty());
    // The pieces as delivered, joined without the index's blanks; the
    // client drops the separator at which it ends a delivery (here the
    // last line break), which the HTML keeps.
    std::string text;
    // Extract raised next_ after using it, so next_ - 1 is the item just read; deliveries for
    // other items are passed over.
    for (const auto& d : index.deliveries) {
      if (d.item == next_ - 1) text += d.text;
    }
    text += "\n";
    int exitCode = 0;
    const std::string page = html(path, false, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(shown(page), text);
    // Without this check, output with no markup at all could pass the comparison above, since
    // there would be no tags to take out.
    EXPECT_THAT(page, HasSubstr("<p>"));
    // The text mode writes the same text without markup.
    EXPECT_EQ(html(path, false, exitCode, "--text"), text);
    EXPECT_EQ(exitCode, 0);
    std::string inverted = bytes;
    for (char& c : inverted) c = static_cast<char>(~static_cast<unsigned char>(c));
    // The prefix goes in front so that the extension stays at the end of the name.
    const std::string invertedPath = Write("inverted-" + name, inverted);
    EXPECT_EQ(shown(html(invertedPath, true, exitCode)), text);
    EXPECT_EQ(exitCode, 0);
  }
  int exitCode = 0;
  html(platform::JoinPath(test::TestRoot(), "missing.pdf"), false, exitCode);
  EXPECT_NE(exitCode, 0);
}

// Damaged documents of every reader: the process never hangs past its
// limits, and the client always gets an answer and goes on.
TEST_F(TextExtractorTest, DamagedDocumentsNeverStopTheClient) {
  // The seed is fixed, so each run makes the same damage and a failing round can be repeated.
  std::mt19937 random(20240615);
  const std::string seeds[] = {MakePdf("Fuzz"), MakeZip({{"word/document.xml", "<w:p><w:t>x</w:t></w:p>"}}),
                               MakeZip({{"content.xml", "<text:p>y</text:p>"}}), "{\\rtf1 {\\b bold}}",
                               "<html><p>z</p></html>"};
  const char* names[] = {"f.pdf", "f.docx", "f.odt", "f.rtf", "f.html"};
  for (int round = 0; round < 40; ++round) {
    // Five seeds and two kinds of damage share no factor, so ten rounds pair each seed with both
    // kinds, and forty rounds do so four times. The PDF, for one, gets changed bytes in round 0
    // and is cut in round 5.
    const std::size_t kind = static_cast<std::size_t>(round) % std::size(seeds);
    std::string bytes = seeds[kind];
    if (round % 2) {
      // The new length lies between 0 and the full length, both included, so an empty file can
      // occur.
      bytes.resize(random() % (bytes.size() + 1));  // truncated
    } else {
      for (int flips = 0; flips < 8 && !bytes.empty(); ++flips) {
        bytes[random() % bytes.size()] = static_cast<char>(random());
      }
    }
    SCOPED_TRACE(std::to_string(round) + " " + names[kind]);
    const std::string result = Extract(Write(std::to_string(round) + names[kind], bytes));
    // Some damage leaves a readable document, so a text and an error code are both good answers;
    // only no answer at all fails.
    EXPECT_NE(result, "refused");
    EXPECT_NE(result, "timeout");
  }
  EXPECT_THAT(Extract(Write("after.txt", "Still working")), HasSubstr("Still working"));
}

// A reader that finds no document of its format gives the bad-file error,
// not the bytes as text; a gzipped document is one document with its text.
TEST_F(TextExtractorTest, FormatsWithoutAValidDocumentAreBadFiles) {
  std::mt19937 random(4711);
  std::string noise(150000, '\0');
  // The values run from 1 to 255, so the noise holds no zero byte that would give it away as
  // binary.
  for (char& c : noise) c = static_cast<char>(random() % 255 + 1);
  EXPECT_EQ(Extract(Write("noise.rtf", noise)), "error 9");
  EXPECT_EQ(Extract(Write("noise.doc", noise)), "error 9");
  EXPECT_EQ(Extract(Write("noise.xls", noise)), "error 9");
  // The content decides over the name: RTF saved with the extension of another format is still
  // read as RTF.
  EXPECT_THAT(Extract(Write("saved-as.doc", "{\\rtf1\\ansi Wallaroo here\\par}")), HasSubstr("Wallaroo"));
  EXPECT_THAT(Extract(Write("spaced.rtf", "\r\n{\\rtf1 Quinkan here\\par}")), HasSubstr("Quinkan"));
}

TEST_F(TextExtractorTest, ACompressedFileIsOneDocumentAndGarbageIsNoArchive) {
  std::vector<std::string> members;
  auto memberCallback = [&](const std::string& member, std::uint32_t, bool, TDateTime, std::int32_t& item) {
    members.push_back(member);
    // The name is added first, so the first member gets item 501.
    item = 500 + static_cast<std::int32_t>(members.size());
    return true;
  };
  auto filter = [](const std::string&) { return true; };
  // The result is the error code as text, or "" for success. Members of the previous run are
  // cleared first, so each check sees only its own file.
  auto run = [&](const std::string& path, std::int32_t item) {
    members.clear();
    std::string error;
    auto onError = [&error](std::int32_t, std::uint32_t code, const std::string&) { error = std::to_string(code); };
    if (!access->RequestText(0, 0, 7, path, item, 1, filter, memberCallback, onError, false, false)) return std::string("refused");
    if (!PumpUntilDone(30000)) return std::string("timeout");
    return error;
  };
  std::string json = "{\"records\": [";
  for (int i = 0; i < 2000; ++i) json += "{\"id\": " + std::to_string(i) + ", \"name\": \"Brolga\"},";
  // This word stands only at the very end, after some 60 KB of records, so finding it shows that
  // the stream was unpacked to its end.
  json += "{\"last\": \"Jabiru\"}]}";
  EXPECT_EQ(run(Write("data.json.gz", test::MakeGzip(json)), 7), "");
  EXPECT_TRUE(members.empty()) << members.size() << " members, the first " << (members.empty() ? "" : members[0]);
  EXPECT_THAT(index.TextOf(7), HasSubstr("Jabiru"));
  EXPECT_THAT(index.TextOf(7), HasSubstr("Brolga"));

  std::mt19937 random(99);
  std::string noise(20000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // The extension promises a compressed file, but the noise must give an error and no member.
  EXPECT_EQ(run(Write("noise.gz", noise), 8), "9");
  EXPECT_TRUE(members.empty());

  // A compressed tar is an archive of members all the same.
  EXPECT_EQ(run(Write("bundle.tar.gz", test::MakeGzip(test::MakeTar({{"in/a.txt", "Galah text"}}))), 9), "");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_THAT(members[0], HasSubstr("bundle.tar.gz/in/a.txt"));
  EXPECT_THAT(index.TextOf(501), HasSubstr("Galah"));
}

// The extractor writes no core file and works in the private temp folder.
TEST_F(TextExtractorTest, TheExtractorDumpsNoCoreAndWorksInTheTempFolder) {
  // The extraction comes first because it gets the process running, and its entries under /proc
  // are read below.
  EXPECT_THAT(Extract(Write("plain.txt", "Kookaburra text\n")), HasSubstr("Kookaburra"));
  const pid_t pid = access->ProcessId();
  ASSERT_GT(pid, 0);
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string line, core;
  while (std::getline(limits, line)) {
    if (line.rfind("Max core file size", 0) == 0) core = line;
  }
  // The two zeros are the soft and the hard limit; with the hard one at 0 too, an unprivileged
  // process cannot raise it again.
  EXPECT_THAT(core, ::testing::MatchesRegex("Max core file size +0 +0 .*"));
  std::error_code error;
  const auto cwd = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
  // The link target has no slash at its end while the temp folder's name has one, so it is added
  // before comparing.
  EXPECT_EQ(cwd.string() + "/", ProductTempFolder());
}

}  // namespace
}  // namespace ondo
