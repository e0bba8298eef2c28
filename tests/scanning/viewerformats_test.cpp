// The viewer formats read by the extraction process: real documents of each
// format give the words they hold, renamed ones are still read by their
// content, and damaged ones give an error while the next file goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/scanning/documents.h"
#include "tests/scanning/textextractor_fixture.h"

namespace ondo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Sample(const std::string& name) {
  return test::FixturePath(name);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ViewerFormatsTest : public TextExtractorTest {
 protected:
  void SetUp() override {
    TextExtractorTest::SetUp();
    if (!std::filesystem::exists(Sample("README.md"))) GTEST_SKIP() << "no sample documents beside the tree";
  }
};

struct Case {
  const char* file;
  std::vector<std::string> words;
};

const Case kCases[] = {
    {"testWordPerfect.wpd", {"APPENDIX"}},
    {"testWordPerfect_5_1.wp", {"Western Gulf of Alaska"}},
    {"testWORKS.wps", {"Microsoft Works Word Processor 7.0"}},
    {"testWORKSWordProcessor3.0.wps", {"Microsoft Works Word Processor 7.0"}},
    {"testLotus123.wk1", {"OBSERV"}},
    {"testLotus123.wk3", {"VMC5_10"}},
    {"testQUATTRO.qpw", {"Quattro Pro X3"}},
    {"testStarOffice-5.2-writer.sdw", {"example StarOffice 5.2 document"}},
    {"testStarOffice-5.2-calc.sdc", {"spreadsheet"}},
    {"testVISIO.vsd", {"I am a test view"}},
    {"testACCESS.mdb", {"Titles", "TrackName"}},
    {"testDBF.dbf", {"Whan that aprill", "\xE6\x99\xAE\xE6\x9E\x97\xE6\x96\xAF\xE9\xA1\xBF"}},
    {"testFramemakerMif.mif", {"habitasse platea dictumst"}},
    {"testMSG.msg", {"MIME registry use cases", "Jukka Zitting", "tika-dev@lucene.apache.org"}},
    {"test-outlook2003.msg", {"Welcome to Microsoft Office Outlook 2003"}},
    {"testMSG_att_doc.msg", {"test pi\xC3\xA8" "ce jointe", "test-unicode.doc", "\xC3\xA9" "cole"}},
    // Big5 in the message's code page.
    {"testMSG_chinese.msg", {"\xE6\xA0\xBC\xE5\xBC\x8F\xE6\xB8\xAC\xE8\xA9\xA6", "Search word testing by Lydia"}},
    {"testPST.pst", {"Feature Generators", "J\xC3\xB6rn Kottmann"}},
    {"testRFC822_multipart_attachments.eml", {"EML 1", "This is test email for EML1", "Test TxtA.txt",
                                              "This is Test TXTA File for parser"}},
    {"testThunderbirdEml.eml", {"JUnit test message", "Dear Vladimir"}},
    {"testMHTMLFirefox.mhtml", {"Aperture Framework", "a Java framework for getting data and metadata"}},
    {"testTIFF.tif", {"cat, garden"}},
    {"testPSD_xmp.psd", {"Adobe Photoshop CC 2014"}},
    {"testAI_PS.ai", {"Some title", "FreeHand 8.0"}},
    {"testDXF_ascii.dxf", {"Biorobotics Lab"}},
    {"testICalendar.ics", {"Susi Hyldgaard", "Banque Nationale Stage"}},
};

TEST_F(ViewerFormatsTest, EachSampleGivesItsWords) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string text = Extract(Sample(c.file));
    for (const std::string& word : c.words) EXPECT_THAT(text, HasSubstr(word));
  }
}

// Pictures and metafiles without text are read without an error, an
// ImageMagick picture under FrameMaker's extension too.
TEST_F(ViewerFormatsTest, SamplesWithoutTextAreNoErrors) {
  for (const char* file : {"testBMP.bmp", "testGIF.gif", "testPNG.png", "testWMF.wmf", "testEMF.emf"}) {
    SCOPED_TRACE(file);
    EXPECT_THAT(Extract(Sample(file)), Not(HasSubstr("error")));
  }
  const std::string miff("id=ImageMagick  version=1.0\nclass=DirectClass  columns=1  rows=1\n\f\n:\x1a\xff\0\0", 72);
  EXPECT_THAT(Extract(Write("picture.mif", miff)), Not(HasSubstr("error")));
}

// The content decides, not the name: a document under another extension,
// or none, is read by what it is.
TEST_F(ViewerFormatsTest, RenamedDocumentsAreReadByTheirContent) {
  const struct {
    const char* file;
    const char* renamed;
    const char* word;
  } renamed[] = {
      {"testWordPerfect.wpd", "letter.doc", "APPENDIX"},
      {"testVISIO.vsd", "drawing.bin", "I am a test view"},
      {"testLotus123.wk3", "sheet.wks", "VMC5_10"},
      {"testStarOffice-5.2-writer.sdw", "old.sxw", "example StarOffice 5.2 document"},
      {"testMSG.msg", "mail", "MIME registry use cases"},
      {"testVISIO.vsd", "drawing.xls", "I am a test view"},
      {"testMSG.msg", "message.doc", "MIME registry use cases"},
      {"testThunderbirdEml.eml", "message", "JUnit test message"},
  };
  for (const auto& r : renamed) {
    SCOPED_TRACE(r.renamed);
    EXPECT_THAT(Extract(Write(r.renamed, ReadAll(Sample(r.file)))), HasSubstr(r.word));
  }
}

// The forms a format's files take besides its classic one: Illustrator
// files that are PDF documents, StarOffice 6 packages, saved pages that
// name their charset in their head, cards after blank lines.
TEST_F(ViewerFormatsTest, OtherFormsOfAListedFormatAreRead) {
  const struct {
    const char* name;
    std::string bytes;
    const char* word;
  } forms[] = {
      {"drawing.ai", test::MakePdf("Wallaby"), "Wallaby"},
      {"letter.sxw",
       test::MakeZip({{"mimetype", "application/vnd.sun.xml.writer"},
                      {"content.xml", "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body>"
                                      "<text:p>Echidna letter</text:p></office:body></office:document-content>"}}),
       "Echidna letter"},
      // A saved page whose charset only its head names (KOI8-R).
      {"page.mht",
       "From: <Saved by a browser>\r\nSubject: Page\r\nMIME-Version: 1.0\r\n"
       "Content-Type: multipart/related; boundary=\"p\"; type=\"text/html\"\r\n\r\n--p\r\n"
       "Content-Type: text/html\r\n\r\n<html><head><meta http-equiv=\"Content-Type\" "
       "content=\"text/html; charset=koi8-r\"></head><body><p>\xf0\xd2\xc9\xd7\xc5\xd4</p></body></html>\r\n--p--\r\n",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"card.vcf", "\r\n\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Quokka Island\r\nEND:VCARD\r\n", "Quokka Island"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    EXPECT_THAT(Extract(Write(form.name, form.bytes)), HasSubstr(form.word));
  }
}

// Little-endian fields, for the metafiles made below.
std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// A WMF whose one record writes "Numbat" (TextOut), then the end record.
std::string MakeWmf() {
  const std::string text = "Numbat";
  std::string record = Le(9, 4) + Le(0x0521, 2) + Le(static_cast<std::uint32_t>(text.size()), 2) + text + Le(10, 2) +
                       Le(20, 2);
  const std::string end = Le(3, 4) + Le(0, 2);
  const std::string body = record + end;
  return Le(1, 2) + Le(9, 2) + Le(0x0300, 2) + Le(static_cast<std::uint32_t>((18 + body.size()) / 2), 4) + Le(0, 2) +
         Le(9, 4) + Le(0, 2) + body;
}

// An EMF with one ExtTextOutW record writing "Quoll", then the end record.
std::string MakeEmf() {
  std::string header = Le(1, 4) + Le(88, 4) + std::string(32, '\0') + " EMF" + std::string(44, '\0');
  const std::string text("Q\0u\0o\0l\0l\0\0\0", 12);
  std::string record = Le(84, 4) + Le(76 + 12, 4) + std::string(36, '\0') + Le(5, 4) + Le(76, 4) +
                       std::string(24, '\0') + text;
  const std::string end = Le(14, 4) + Le(20, 4) + std::string(12, '\0');
  return header + record + end;
}

// The small readers on documents made here: the samples' metafiles hold no
// text records, and there is no DIF sample.
TEST_F(ViewerFormatsTest, TheSmallReadersFindTheTextOfMadeDocuments) {
  const struct {
    const char* name;
    std::string bytes;
    const char* word;
  } made[] = {
      {"picture.wmf", MakeWmf(), "Numbat"},
      {"picture.emf", MakeEmf(), "Quoll"},
      {"table.dif",
       "TABLE\r\n0,1\r\n\"Budget\"\r\nVECTORS\r\n0,2\r\n\"\"\r\nTUPLES\r\n0,1\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n"
       "-1,0\r\nBOT\r\n1,0\r\n\"Bilby\"\r\n0,42\r\nV\r\n-1,0\r\nEOD\r\n",
       "Bilby\t42"},
      {"drawing.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nMTEXT\n  1\n{\\fArial|b0;Dugong}\\Pshore\n  0\nENDSEC\n  0\nEOF\n",
       "Dugong\nshore"},
  };
  for (const auto& document : made) {
    SCOPED_TRACE(document.name);
    EXPECT_THAT(Extract(Write(document.name, document.bytes)), HasSubstr(document.word));
  }
}

// An Outlook folders file is read where it lies: it may be far larger than
// a document read into memory (here a sparse tail makes it 300 MB).
TEST_F(ViewerFormatsTest, ALargeFoldersFileIsReadWhereItLies) {
  const std::string path = Write("large.pst", ReadAll(Sample("testPST.pst")));
  std::filesystem::resize_file(path, 300u << 20);
  EXPECT_THAT(Extract(path), HasSubstr("Feature Generators"));
}

TEST_F(ViewerFormatsTest, TheFurtherArchivesNameTheirMembersWithTheirText) {
  for (const char* file : {"test-documents.rar", "test-documents.cab", "test-documents.cpio", "test-documents.tar.Z"}) {
    SCOPED_TRACE(file);
    std::string error;
    const std::vector<Member> members = ReadMembers(Sample(file), &error);
    EXPECT_EQ(error, "");
    ASSERT_FALSE(members.empty());
    bool anyText = false;
    for (const Member& member : members) {
      EXPECT_EQ(member.path.rfind(Sample(file) + "/", 0), 0u) << member.path;
      anyText = anyText || !member.text.empty();
    }
    EXPECT_TRUE(anyText);
  }
}

// Archives inside archives are followed three levels down, their members
// named below them; the fourth level is named but not opened.
TEST_F(ViewerFormatsTest, NestedArchivesAreFollowedThreeLevelsDown) {
  std::string archive = test::MakeZip({{"deep.txt", "Cassowary at the bottom"}});
  for (int level = 3; level >= 0; --level) {
    archive = test::MakeZip({{"level" + std::to_string(level) + ".txt", "Emu " + std::to_string(level)},
                             {"inner" + std::to_string(level) + ".zip", archive}});
  }
  const std::string path = Write("nested.zip", archive);
  const std::vector<Member> members = ReadMembers(path);
  std::vector<std::string> names;
  for (const Member& member : members) names.push_back(member.path.substr(path.size()));
  EXPECT_THAT(names, ::testing::Contains("/inner0.zip/inner1.zip/level2.txt"));
  EXPECT_THAT(names, ::testing::Contains("/inner0.zip/inner1.zip/inner2.zip/level3.txt"));
  EXPECT_THAT(names, ::testing::Contains("/inner0.zip/inner1.zip/inner2.zip/inner3.zip"));
  EXPECT_THAT(names, Not(::testing::Contains("/inner0.zip/inner1.zip/inner2.zip/inner3.zip/deep.txt")));
  for (const Member& member : members) {
    if (member.path.ends_with("/level3.txt")) {
      EXPECT_THAT(member.text, HasSubstr("Emu 3"));
    }
  }
}

// An archive bomb of archives inside archives: 4 x 4 x 4 inner archives,
// each holding 1 MB of text packed into 1 kB. The request ends
// inside the extractor's limits with every member named, and the next file
// is read.
TEST_F(ViewerFormatsTest, ANestedArchiveBombEndsWithinTheLimits) {
  const std::string zeros = test::MakeDeflatedZip("zeros.txt", "0", 1u << 20);
  std::string level = zeros;
  for (int depth = 0; depth < 3; ++depth) {
    std::vector<std::pair<std::string, std::string>> copies;
    for (int i = 0; i < 4; ++i) copies.emplace_back("copy" + std::to_string(depth) + std::to_string(i) + ".zip", level);
    level = test::MakeZip(copies);
  }
  std::string error;
  const std::vector<Member> members = ReadMembers(Write("bomb.zip", level), &error);
  EXPECT_EQ(error, "");
  // 4 + 16 + 64 inner archives and the 64 documents at the bottom.
  EXPECT_EQ(members.size(), 148u);
  EXPECT_THAT(Extract(Write("after-bomb.txt", "Still reading")), HasSubstr("Still reading"));
}

// A message with the word in its body and the document attached.
std::string MailWith(const std::string& word, const std::string& attachmentName, const std::string& attachment) {
  std::string mail = "From: a@example.org\r\nSubject: " + word + "\r\nMIME-Version: 1.0\r\n"
                     "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                     "Content-Type: text/plain\r\n\r\nBody of " + word + "\r\n";
  if (!attachmentName.empty()) {
    const QByteArray encoded = QByteArray::fromStdString(attachment).toBase64();
    mail += "--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename=\"" + attachmentName + "\"\r\n\r\n" +
            encoded.toStdString() + "\r\n";
  }
  return mail + "--b--\r\n";
}

// Attachments are read three levels down: messages attached to messages
// give their text, the fourth level its name only.
TEST_F(ViewerFormatsTest, AttachmentsInsideAttachmentsAreReadThreeLevelsDown) {
  std::string mail = MailWith("Pademelon4", "", "");
  for (int level = 3; level >= 0; --level) {
    mail = MailWith("Pademelon" + std::to_string(level), "level" + std::to_string(level + 1) + ".eml", mail);
  }
  const std::string text = Extract(Write("outer.eml", mail));
  for (const char* word : {"Pademelon0", "Pademelon1", "Pademelon2", "Pademelon3", "level4.eml"}) {
    EXPECT_THAT(text, HasSubstr(word));
  }
  EXPECT_THAT(text, Not(HasSubstr("Pademelon4")));
}

// A compound file of the named streams, as Outlook saves a message.
std::string MakeCompoundFile(const std::vector<std::pair<std::string, std::string>>& streams) {
  gsf_init();
  GsfOutput* sink = gsf_output_memory_new();
  GsfOutfile* file = gsf_outfile_msole_new(sink);
  for (const auto& [name, bytes] : streams) {
    GsfOutput* child = gsf_outfile_new_child(file, name.c_str(), FALSE);
    gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(child);
    g_object_unref(child);
  }
  gsf_output_close(GSF_OUTPUT(file));
  g_object_unref(file);
  const auto* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
  std::string out(reinterpret_cast<const char*>(data), static_cast<std::size_t>(gsf_output_size(sink)));
  g_object_unref(sink);
  return out;
}

// A message whose only body is compressed RTF: one reference into the
// format's preset dictionary ("{\rtf1\ansi\mac"), literals, the end mark.
TEST_F(ViewerFormatsTest, AnOutlookMessageWithOnlyACompressedRtfBodyGivesItsText) {
  const std::string literals = " Platypus body\\par}";
  std::string data;
  data += '\x01';
  data += std::string("\x00\x0D", 2) + literals.substr(0, 7);
  data += '\x00';
  data += literals.substr(7, 8);
  data += '\x10';
  data += literals.substr(15, 4) + "\x0F\x10";
  const std::string compressed = Le(static_cast<std::uint32_t>(data.size() + 12), 4) + Le(34, 4) +
                                 Le(0x75465A4C, 4) + Le(0, 4) + data;
  const std::string subject("R\0t\0f\0 \0o\0n\0l\0y\0", 16);
  const std::string message = MakeCompoundFile({{"__properties_version1.0", std::string(32, '\0')},
                                                {"__substg1.0_0037001F", subject},
                                                {"__substg1.0_10090102", compressed}});
  const std::string text = Extract(Write("rtf.msg", message));
  EXPECT_THAT(text, HasSubstr("Rtf only"));
  EXPECT_THAT(text, HasSubstr("Platypus body"));
}

// Truncated and flipped copies of each sample: every one ends in text or an
// error, never a stop, and the next file is read.
TEST_F(ViewerFormatsTest, DamagedSamplesNeverStopTheExtractor) {
  std::mt19937 random(74);
  const char* files[] = {"testWordPerfect.wpd", "testWORKS.wps", "testLotus123.wk1", "testQUATTRO.qpw",
                         "testStarOffice-5.2-writer.sdw", "testVISIO.vsd", "testACCESS.mdb", "testDBF.dbf",
                         "testMSG.msg", "testPST.pst", "testRFC822_multipart_attachments.eml", "testTIFF.tif",
                         "testPSD_xmp.psd", "testWMF.wmf", "testEMF.emf", "testDXF_ascii.dxf",
                         "testFramemakerMif.mif", "testAI_PS.ai", "testICalendar.ics", "test-documents.rar",
                         "test-documents.cab"};
  int round = 0;
  for (const char* file : files) {
    const std::string whole = ReadAll(Sample(file));
    for (int damage = 0; damage < 2; ++damage, ++round) {
      std::string bytes = whole;
      if (damage == 0) {
        bytes.resize(bytes.size() / 3 + random() % (bytes.size() / 3 + 1));
      } else {
        for (int flips = 0; flips < 24; ++flips) bytes[random() % bytes.size()] = static_cast<char>(random());
      }
      const std::string name = std::to_string(round) + "-" + file;
      SCOPED_TRACE(name);
      const std::string result = Extract(Write(name, bytes));
      EXPECT_NE(result, "refused");
      EXPECT_NE(result, "timeout");
    }
  }
  EXPECT_THAT(Extract(Sample("testWordPerfect.wpd")), HasSubstr("APPENDIX"));
}

// Documents that name themselves one format but hold nothing of it are bad
// files, not text.
TEST_F(ViewerFormatsTest, NoDocumentOfTheNamedFormatIsABadFile) {
  std::mt19937 random(1974);
  std::string noise(40000, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 255 + 1);
  for (const char* name : {"noise.wpd", "noise.vsd", "noise.mdb", "noise.msg", "noise.pst", "noise.dbf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Extract(Write(name, noise)), "error 9");
  }
}

}  // namespace
}  // namespace ondo
