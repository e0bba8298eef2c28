// Office documents: the XML packages through libarchive and Qt's XML reader,
// the binary Word, Excel and PowerPoint files through catdoc, xls2csv and
// catppt run as child processes.
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <regex>
#include <utility>

#include "scanning/textextractor/archive.h"
#include "scanning/textextractor/textformats.h"
#include "scanning/textextractor/xmlfeed.h"
#include "scanning/extraction/textprotocol.h"

namespace ondo::extractor {
namespace {

// Wall-clock time, unlike the CPU seconds budgeted in main.cpp: waiting for a child uses hardly
// any CPU of this process, so that budget alone would not end the wait.
constexpr int kConverterLimitMs = 15000;

// The pattern must cover the whole name, so "word/document.xml" matches while
// "word/document.xml.rels" does not.
bool Matches(const std::string& name, const char* pattern) { return std::regex_match(name, std::regex(pattern)); }

// The number in a member name ("slide12.xml" gives 12), for ordering.
int NumberIn(const std::string& name) {
  // The expression is tied to the end of the name, so digits elsewhere do not count; a name
  // without a number, such as "word/footnotes.xml", gives 0.
  std::smatch m;
  return std::regex_search(name, m, std::regex("(\\d+)\\.xml$")) ? std::stoi(m[1]) : 0;
}

// Cell values of a worksheet that are not indexes into the shared strings.
std::string SheetText(const std::string& bytes) {
  TFedXmlReader fed(bytes);
  QXmlStreamReader& reader = fed.Reader();
  std::string out;
  // A cell with t="s" holds an index into the shared strings, whose text comes from
  // xl/sharedStrings.xml; printing the index would add meaningless numbers.
  bool sharedCell = false;
  bool inValue = false;
  while (!fed.AtEnd() && out.size() < kMaxTextBytes) {
    const auto token = fed.Next();
    if (token == QXmlStreamReader::StartElement) {
      if (reader.name() == u"c") sharedCell = reader.attributes().value("t") == u"s";
      else if (reader.name() == u"v" || reader.name() == u"t") inValue = true;
    } else if (token == QXmlStreamReader::EndElement) {
      if (reader.name() == u"v" || reader.name() == u"t") {
        inValue = false;
        // The tab is written for shared cells too: <c><v>42</v></c> gives "42" and a tab, <c
        // t="s"><v>5</v></c> the tab alone.
        out.push_back('\t');
      } else if (reader.name() == u"row") {
        out.push_back('\n');
      }
    } else if (token == QXmlStreamReader::Characters && inValue && !sharedCell) {
      AppendText(out, reader.text().toString().toStdString());
    }
  }
  return out;
}

}  // namespace

// The extension alone picks the package layout; one that is neither OpenDocument, Word nor Excel
// is searched for slides.
Extracted OfficeXmlText(const std::string& extension, const std::string& bytes) {
  const char first = extension[0];
  const bool word = extension.rfind("do", 0) == 0;
  const bool sheet = extension.rfind("xl", 0) == 0;
  const bool slides = first == 'p';
  // StarOffice 6 and OpenOffice.org 1 files are the same packages as
  // OpenDocument ones.
  const bool odf = first == 'o' || extension.rfind("sx", 0) == 0 || extension == "stw";
  std::map<std::pair<int, std::string>, std::string> parts;  // ordered by kind, then number
  auto wanted = [&](const std::string& name) {
    if (odf) return name == "content.xml";
    if (word) return Matches(name, "word/(document|footnotes|endnotes|header\\d*|footer\\d*)\\.xml");
    if (sheet) return name == "xl/sharedStrings.xml" || Matches(name, "xl/worksheets/sheet\\d+\\.xml");
    return Matches(name, "ppt/(slides/slide|notesSlides/notesSlide)\\d+\\.xml");
  };
  // The key sorts by kind first: slide12 gets 12 and notesSlide3 gets 100003, so notes follow the
  // slides, and slide2 precedes slide10, which name order would reverse. Names separate equal
  // numbers, as with header1 and footer1.
  const bool read = ReadPackageMembers(bytes, wanted, [&](ArchiveMember& member) {
    int kind = 0;
    if (word) kind = member.name == "word/document.xml" ? 0 : 1;
    if (sheet) kind = member.name == "xl/sharedStrings.xml" ? 0 : 1;
    if (slides) kind = member.name.find("notesSlide") != std::string::npos ? 1 : 0;
    parts[{kind * 100000 + NumberIn(member.name), member.name}] = std::move(member.bytes);
  });
  if (!read || parts.empty()) return {{}, kExtractBadFile};
  std::string out;
  bool anyWellFormed = false;
  for (const auto& [key, xml] : parts) {
    bool wellFormed = true;
    std::string text;
    // SheetText does not report damage, so wellFormed stays true here and a workbook with a
    // worksheet but no text gives empty text, not an error.
    if (sheet && key.second != "xl/sharedStrings.xml") {
      text = SheetText(xml);
    } else {
      // One list serves the different packages: p is a paragraph in Word, slides and OpenDocument,
      // si a shared string, tr a table row, while h, table-row and list-item belong to
      // OpenDocument.
      static const std::vector<std::string_view> kBlocks = {"p", "h", "si", "tr", "table-row", "list-item"};
      text = XmlToText(xml, kBlocks, &wellFormed);
    }
    anyWellFormed = anyWellFormed || wellFormed;
    AppendText(out, text);
    if (!AppendText(out, "\n")) break;
  }
  // Text found before the damage is kept. The test looks for more than blanks because the loop
  // adds a newline for each part, so out is not empty even when no part gave text.
  if (!anyWellFormed && out.find_first_not_of(" \t\n") == std::string::npos) return {{}, kExtractBadFile};
  return {std::move(out), 0};
}

// Also runs Ghostscript for PostScriptText. kExtractUnsupportedFormat means here that the program
// did not start, which LegacyOfficeText turns into another error.
Extracted RunConverter(const std::string& program, const std::vector<std::string>& arguments, int limitMs,
                       const std::function<void(QProcess&)>& prepare) {
  QProcess converter;
  converter.setProcessChannelMode(QProcess::SeparateChannels);
  converter.setStandardInputFile(QProcess::nullDevice());
  converter.setStandardErrorFile(QProcess::nullDevice());
  // Must come before start(): the working folder, environment and child limits set by the caller
  // apply only to a process not yet started.
  if (prepare) prepare(converter);
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  converter.start(QString::fromStdString(program), list);
  if (!converter.waitForStarted(limitMs)) return {{}, kExtractUnsupportedFormat};
  std::string out;
  QDeadlineTimer deadline(limitMs);
  while (converter.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    converter.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    // Output past the limit is still read and dropped; left unread, it would pile up in QProcess's
    // buffer.
    const QByteArray chunk = converter.readAllStandardOutput();
    if (out.size() < kMaxTextBytes) out.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
  }
  if (converter.state() != QProcess::NotRunning) {
    converter.kill();
    converter.waitForFinished(1000);
    return {{}, kExtractFilterTimeout};
  }
  // Picks up what arrived between the last read in the loop and the exit.
  const QByteArray rest = converter.readAllStandardOutput();
  out.append(rest.constData(), static_cast<std::size_t>(rest.size()));
  // A non-zero exit code is accepted if there is text; a crash is not. Exit code 0 without output
  // is an empty document, not an error.
  if (converter.exitStatus() != QProcess::NormalExit || (converter.exitCode() != 0 && out.empty())) {
    return {{}, kExtractBadFile};
  }
  if (out.size() > kMaxTextBytes) out.resize(kMaxTextBytes);
  return {std::move(out), 0};
}

Extracted LegacyOfficeText(const std::string& extension, const std::string& bytes) {
  const char* program = extension == "xls" ? "xls2csv" : extension == "doc" ? "catdoc" : "catppt";
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) return {{}, kExtractUnsupportedFormat};
  // This error stands if the callback below is not run.
  Extracted result{{}, kExtractBadFile};
  WithTempFile(bytes, extension, [&](const std::string& file) {
    result = RunConverter(path.toStdString(), {"-d", "utf-8", file}, kConverterLimitMs);
    // A converter that does not start is a document it could not read.
    if (result.error == kExtractUnsupportedFormat) result.error = kExtractBadFile;
    if (!result.error) result.text = TextToUtf8(result.text);
  });
  return result;
}

}  // namespace ondo::extractor
