// The installed program serving a real indexed folder to curl: the saved
// searches and the favourites tree are on disk before it starts. The row
// formats byte for byte (paging, count, selnum, sorting), the HTML rows,
// hits in a page, the published lists, item removal and scanner options,
// and document conversion: a PDF's wait page, wait image and converted
// page, its path over copy-data, a dropped browser's conversion killed
// with its folder, and a conversion over the export time-out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "core/settings/buildidentity.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "search/saved/savedsearch.h"
#include "search/server/proxyrequest.h"
#include "search/server/serverrequest.h"
#include "tests/scanning/documents.h"
#include "tests/support/installed_program.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// The temporary stream is flushed and closed at the end of the statement, so the whole file is
// there before a program is started on it.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Port 0 lets the system choose. The probe closes its listener when it goes out of scope, which
// leaves the number for the program to bind.
int FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// Polls about every 100 ms and looks once more after the last sleep, so 0 seconds still means one
// check. The time that done() itself takes, such as a curl call, comes on top of the limit.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (done()) return true;
    QThread::msleep(100);
  }
  return done();
}

// Returns the pieces that are closed by `end`; text after the last one is dropped, so "a\rb" gives
// just "a". Callers that split a row into cells therefore add a tab to keep the last cell.
std::vector<std::string> Lines(const std::string& text, char end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + 1)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

// SetUp puts the files, saved searches and converter script on disk but starts nothing. A test
// calls Start when its own files are ready, and may call it again after Stop, on the same port and
// data folder.
class ServerCommandsInstalledTest : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the set-up would go on with paths that were not prepared.
    if (HasFatalFailure()) return;
    tree_ = platform::JoinPath(TestRoot(), "tree") + "/";
    fs::create_directories(tree_);
    // The word stands once in an attribute and twice in the text. The hits test below counts on
    // this: two marks, and the attribute unchanged.
    Write(tree_ + "alpha report.htm", "<html><body><p title=\"report\">first report and second report</p></body></html>");
    Write(tree_ + "beta.txt", "a report of beta\n");
    Write(tree_ + "gamma.txt", "another report\n");
    Write(tree_ + "paper.pdf", MakePdf("Quokka"));
    Write(tree_ + "slow.doc", "Wallaby slow document\n");
    fs::create_directories(Saved());
    fs::permissions(Data(), fs::perms::owner_all);
    SaveSearch("Docs", "Files");
    SaveSearch("Mail", "Email");
    // The &#13; references stand for the carriage returns between the values. Written raw in an
    // attribute, an XML parser would turn them into blanks and the values would run together.
    Write(platform::JoinPath(Data(), "favtree.ini"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchestree version=\"1\">\n"
          " <node order=\"0\" image=\"1\" expanded=\"0\" caption=\"Docs\" "
          "values=\"NodeType=s&#13;Name=Docs&#13;InLocalSearches=t&#13;\"/>\n"
          " <node order=\"1\" image=\"1\" expanded=\"0\" caption=\"Mail\" "
          "values=\"NodeType=s&#13;Name=Mail&#13;InLocalSearches=t&#13;\"/>\n"
          "</searchestree>\n");
    // The viewer kit of the test: the installed export program, except for
    // a "slow" document, whose conversion takes 30 s.
    viewer_ = platform::JoinPath(TestRoot(), "viewer");
    fs::create_directories(viewer_ + "/Filters");
    // The script goes by its first argument, so a document is slow by having "slow" in its name.
    // With exec the shell is replaced by sleep or the real converter, so ending the started
    // process ends the work too and leaves no child behind.
    Write(viewer_ + "/Filters/HTMLExport", "#!/bin/sh\ncase \"$1\" in *slow*) exec sleep 30;; esac\nexec \"" + prefix_ +
                                               "/lib/ondo/Stellent/Filters/HTMLExport\" \"$@\"\n");
    chmod((viewer_ + "/Filters/HTMLExport").c_str(), 0755);
    port_ = FreePort();
  }
  // Also runs after a failed ASSERT, so the program does not outlive its test. A second Stop does
  // nothing, since the process is no longer running.
  void TearDown() override { Stop(); }

  std::string Data() const { return DataFolder(); }
  std::string Saved() const { return platform::JoinPath(Data(), "saved searches"); }

  // Path is saved as a hidden column on purpose: the rows checked below must carry it all the
  // same, after the visible ones.
  void SaveSearch(const std::string& name, const std::string& tab) {
    TSearchState state(7, 4, 1);
    state.TabName = tab;
    const std::pair<const char*, bool> columns[] = {{"Name", true}, {"Date/Time", true}, {"Path", false}};
    for (const auto& [caption, visible] : columns) {
      auto column = std::make_unique<TColSearchState>();
      column->Name = caption;
      column->Visible = visible;
      column->Width = 100;
      state.AppendColState(std::move(column));
    }
    // SaveToFile takes no path, so the folder and base name have to be set before it.
    state.SetFolder(Saved());
    state.SetBaseName(name);
    state.SaveToFile();
  }

  void Start(const std::string& extraSettings) {
    // The settings file is written afresh at each start. The extra settings come last, inside
    // [General], so a caller who needs another section must open it, as
    // "[Server]\nExportTimeout=1\n" does. The folder name is entered without the slash that ends
    // tree_.
    Write(platform::JoinPath(Data(), "state.ini"),
          "[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=" +
              tree_.substr(0, tree_.size() - 1) + "\n000001.State=4\n[General]\nServerMode=1\nServerPort=" +
              std::to_string(port_) + "\nShowServerWarning=0\nStellent=" + viewer_ + "\n" + extraSettings);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    ASSERT_TRUE(Launch(program_));
    // Version 2 is refused with a fixed text, which shows that the server answers before anything
    // is indexed. While nobody listens, curl prints nothing and the wait goes on.
    ASSERT_TRUE(WaitFor([&] { return Curl("ondo?cmd=x&v=2").find("not supported") != std::string::npos; }, 60))
        << program_.readAll().toStdString();
    // Indexed: the three files with "report" and the PDF's word.
    ASSERT_TRUE(WaitFor(
        [&] {
          // rfind from position 0 tests the beginning of the reply. The \r belongs to the
          // comparison: without it a count of 30 would pass for 3.
          return Rows("term=report").rfind("1\t3\r", 0) == 0 && Rows("term=quokka").rfind("1\t1\r", 0) == 0 &&
                 Rows("term=slow").rfind("1\t1\r", 0) == 0;
        },
        120))
        << Rows("term=report") << ReadAll(platform::JoinPath(Data(), "usage.log"));
  }
  void Stop() {
    if (program_.state() == QProcess::NotRunning) return;
    // terminate asks the program to end and gives it 60 s to finish its work and write its files;
    // kill is for one that does not. The last wait collects the ended process, so that program_
    // can be started again.
    program_.terminate();
    if (!program_.waitForFinished(60000)) program_.kill();
    program_.waitForFinished(10000);
  }

  // curl's whole output (with -i the headers too) for a target below the
  // server; the options follow it (a second address there is asked for on
  // the same connection).
  std::string Curl(const std::string& target, const QStringList& options = {}) {
    // curl gives up after 30 s, before the 40 s wait here ends, so the wait does not normally cut
    // it off. A failed request shows as empty or partial text, not as an error. Each call is a new
    // process and so a new connection.
    QProcess curl;
    curl.start("curl", QStringList{"-s", "-m", "30",
                                   QString::fromStdString("http://127.0.0.1:" + std::to_string(port_) + "/" + target)} +
                           options);
    curl.waitForFinished(40000);
    return curl.readAllStandardOutput().toStdString();
  }
  // The query goes into the address as it stands, so callers encode it themselves: "sort=Name%2B"
  // means Name+, while a bare plus would be read as a blank.
  std::string Rows(const std::string& query, const std::string& format = "serversearch") {
    return Curl("ondo?cmd=results&search=Docs&format=" + format + "&" + query);
  }
  // The item number of the file of this name (found by its first word).
  std::string ItemOf(const std::string& name) {
    // "paper.pdf" is searched as "paper" and "alpha report.htm" as "alpha". Since other files may
    // hold the word too, the whole name must then equal the third cell; the second cell is the
    // item number. The count line has just two cells and is passed over.
    for (const std::string& line : Lines(Rows("term=" + name.substr(0, name.find_first_of(". "))), '\r')) {
      const std::vector<std::string> cells = Lines(line + "\t", '\t');
      if (cells.size() > 2 && cells[2] == name) return cells[1];
    }
    return "";
  }
  // A browser's connection that asked for `target` and got its reply
  // (left in `reply`); it stays open while it lives.
  std::unique_ptr<QTcpSocket> Browser(const std::string& target, std::string& reply) {
    // A socket and not curl, because the connection has to stay open after the reply. Reading goes
    // on until the reply is complete, or until 30 s bring nothing new or the other side closes.
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost("127.0.0.1", static_cast<quint16>(port_));
    if (!socket->waitForConnected(10000)) return socket;
    const std::string request = "GET /" + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n";
    socket->write(request.data(), static_cast<qint64>(request.size()));
    reply.clear();
    while (CompleteReplyLength(reply) == 0 && socket->waitForReadyRead(30000)) reply += socket->readAll().toStdString();
    return socket;
  }
  std::string CopyData(const std::string& query) {
    QProcess helper;
    helper.setProcessEnvironment(env_);
    helper.start(QString::fromStdString(HelperPath("server_copydata")), {QString::fromStdString(query)});
    helper.waitForFinished(30000);
    return helper.readAllStandardOutput().toStdString();
  }
  std::string ConversionFolder(const std::string& name) {
    const std::string temp = platform::JoinPath(env_.value("TMPDIR", "/tmp").toStdString(),
                                                "ondo-" + std::to_string(getuid()));
    std::error_code error;
    // The error code takes the place of an exception: when the folder does not exist yet, the loop
    // is not entered and the answer is the empty string, which callers read as "no such
    // conversion".
    for (fs::recursive_directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
      if (it->is_directory() && it->path().filename() == name) return it->path().string();
    }
    return "";
  }

  std::string tree_, viewer_;
  int port_ = 0;
  QProcess program_;
};

TEST_F(ServerCommandsInstalledTest, FormatsListsCommandsAndConversions) {
  Start("");
  // ---- server-search rows: header, rows by name, paging, selnum, sorting ----
  const std::string rows = Rows("term=report&sort=Name%2B");
  const std::vector<std::string> lines = Lines(rows, '\r');
  ASSERT_EQ(lines.size(), 5u) << rows;
  // Lines drops an unclosed end, so the count of five does not show by itself that the last row is
  // closed.
  EXPECT_EQ(rows.back(), '\r');
  EXPECT_EQ(lines[0], "1\t3");
  // The visible columns, then the hidden ones of fields 2, 3 and 11.
  EXPECT_EQ(lines[1].substr(0, 25), "-1\t-1\tName\tDate/Time\tPath") << lines[1];
  // The groups are the row number, the item number, the name and the date, followed by the folder.
  // The inner replace puts a backslash before each special character of the folder's path, so that
  // a dot in it matches a dot and nothing else.
  const std::regex row("(\\d+)\t(\\d+)\t([^\t]+)\t(\\d+(\\.\\d+)?)\t" + std::regex_replace(tree_, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") + "(\t.*)?");
  const char* names[] = {"alpha report.htm", "beta.txt", "gamma.txt"};
  std::vector<std::string> items;
  for (int n = 0; n < 3; ++n) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[2 + n], match, row)) << lines[2 + n];
    EXPECT_EQ(match[1].str(), std::to_string(n));
    EXPECT_EQ(match[3].str(), names[n]);
    items.push_back(match[2].str());
  }
  // The total stays 3 though one row is sent. Gamma was row 2 ascending and is row 0 descending,
  // so the row is put together anew: number 0, the item, the name, and what follows the 10
  // characters of "\tgamma.txt" in the earlier row.
  EXPECT_EQ(Rows("term=report&sort=Name-&count=1"), lines[0] + "\r" + lines[1] + "\r0\t" + items[2] + "\tgamma.txt" +
                                                       lines[4].substr(lines[4].find("\tgamma.txt") + 10) + "\r");
  // A number names a visible column counted from 1, and a minus before it sorts downwards, so -1
  // is the same as Name-.
  EXPECT_EQ(Rows("term=report&sort=-1&count=1"), Rows("term=report&sort=Name-&count=1"));
  // The minus of an unknown caption is dropped with it: the rows come by the first column,
  // ascending.
  EXPECT_EQ(Rows("term=report&sort=Nope-&count=1"), Rows("term=report&sort=Name%2B&count=1"));
  EXPECT_EQ(Rows("term=report&sort=Name%2B&count=5000"), rows);
  // Three hits are rows 0 to 2, so a first row of 3 is past the end. That is no error: the total
  // and the header still come.
  EXPECT_EQ(Rows("term=report&firstRow=3"), lines[0] + "\r" + lines[1] + "\r");
  // The selected item is sent even though it lies outside the page. Row 0 comes for count=1, then
  // gamma with its real place, row 2, and not renumbered as row 1.
  EXPECT_EQ(Rows("term=report&sort=Name%2B&count=1&selnum=" + items[2]), lines[0] + "\r" + lines[1] + "\r" + lines[2] +
                                                                            "\r" + lines[4] + "\r");
  const std::string tab = Rows("term=report&sort=Name%2B", "tab");
  EXPECT_EQ(tab.rfind("1\t3\rItem\tName\tDate/Time\tPath", 0), 0u) << tab;
  EXPECT_NE(tab.find("\r" + items[1] + "\tbeta.txt\t"), std::string::npos) << tab;

  // ---- the HTML rows and hits in a page ----
  const std::string page = Rows("term=quokka", "html");
  // The closing 0 matters when there is one hit: in JavaScript, new Array(5) makes five empty
  // places, while new Array(5,0) holds the number 5.
  EXPECT_NE(page.find("var items = new Array(" + ItemOf("paper.pdf") + ",0);"), std::string::npos) << page;
  const std::string hits = Curl("ondo?cmd=contents&tab=0&search=Docs&term=report&item=" + items[0]);
  EXPECT_NE(hits.find("<p title=\"report\">"), std::string::npos) << hits;
  EXPECT_NE(hits.find("_ondo_m_000001\">report</a></span> and second "), std::string::npos) << hits;
  EXPECT_NE(hits.find("_ondo_m_000002\">report</a></span></p>"), std::string::npos) << hits;
  EXPECT_EQ(hits.find("_ondo_m_000003"), std::string::npos) << hits;

  // ---- published lists, removal, scanner options ----
  // The first start copied the factory searches, so the default favourites
  // joined the two of favtree.ini, all sorted once by the standard order.
  EXPECT_EQ(Curl("ondo?cmd=publishednames"),
            "11\r\nEmail\r\nInbox\r\nSent Items\r\nAttachments\r\nDocuments\r\nPictures\r\nMusic\r\nContacts\r\nAll\r\n"
            "Docs\r\nMail\r\n");
  const std::string published = Curl("ondo?cmd=publishedsearches&names=Docs%0D%0AMail");
  ASSERT_EQ(published.substr(0, 3), "1\r\n") << published;  // the e-mail tab's search is left out
  // Three characters are the count line and five are the closing line with its dot. The sizes are
  // unsigned, so a reply shorter than 8 would make the subtraction below wrap round.
  ASSERT_GE(published.size(), 8u);
  EXPECT_EQ(published.substr(published.size() - 5), "\r\n.\r\n");
  const std::string xml = platform::JoinPath(TestRoot(), "published.xml");
  Write(xml, published.substr(3, published.size() - 8));
  QProcess lint;
  lint.start("xmllint", {"--noout", QString::fromStdString(xml)});
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString() << published;
  const QStringList guard = {"-H", QString(kWriteGuardHeader) + ": 1"};
  // The first line is the number of items removed and the second a code, 0 for success. With the
  // guard header the request gets as far as its parameters and fails on those.
  EXPECT_EQ(Curl("ondo?cmd=removeitem", guard), "0\r\n259\r\n");
  EXPECT_EQ(Curl("ondo?cmd=removeitem"), "Unauthorized request") << "a write without the guard header";
  EXPECT_EQ(Curl("ondo?cmd=scanopt&source=Nope&getstate=1", guard), "error=Invalid source: Nope\r\n");
  // The file scanner is client "Files" of source "Files".
  EXPECT_EQ(Curl("ondo?cmd=scanopt&source=Files&client=Nope&getstate=1", guard), "error=Invalid client: Nope\r\n");
  // The answers come in a fixed order, not in that of the request: scantype is asked for last and
  // printed first. Values are set before they are read, so the new 9 comes back at once.
  EXPECT_EQ(Curl("ondo?cmd=scanopt&source=Files&client=Files&setpostponeenable=on&getpostponeenable=1"
                 "&setpostponevalue=9&getpostponevalue=1&getscantype=1",
                 guard),
            "error=success\r\nscantype=interval\r\npostponeenable=on\r\npostponevalue=9\r\n");

  // ---- a PDF: the wait page, then on the same connection the wait image
  // (once the conversion has ended), then the converted page ----
  const std::string pdf = ItemOf("paper.pdf");
  ASSERT_FALSE(pdf.empty());
  const std::string contents = "ondo?cmd=contents&tab=0&search=Docs&term=quokka&s=5&item=" + pdf;
  // Both addresses are fetched over one connection. The wait image is answered when the conversion
  // has ended, so the next request for the page can expect the converted text without a sleep.
  const std::string waited =
      Curl(contents, {"-i", QString::fromStdString("http://127.0.0.1:" + std::to_string(port_) + "/ondo?cmd=wait&search=Docs&item=" + pdf + "&s=5&unique=1")});
  EXPECT_NE(waited.find("HTTP/1.1 200 Conversion in progress\r\n"), std::string::npos) << waited;
  EXPECT_NE(waited.find("src=\"ondo?cmd=wait&search=Docs&item=" + pdf + "&s=5&unique="), std::string::npos) << waited;
  EXPECT_NE(waited.find("Content-Type: image/png"), std::string::npos) << waited;
  // The folders are numbered by conversion and not by the s parameter: the request with s=5 gets
  // s1, and the one with s=6 below gets s2.
  EXPECT_FALSE(ConversionFolder("s1").empty());
  const std::string converted = Curl(contents);
  EXPECT_NE(converted.find("\">Quokka</a></span>"), std::string::npos) << converted;
  EXPECT_NE(CopyData("cmd=contents&tab=0&search=Docs&item=" + pdf).find(tree_ + "paper.pdf"), std::string::npos);

  // ---- a browser that goes away: its conversion killed, its folder gone ----
  {
    // The block is what makes the browser go away: at its closing brace the socket is destroyed
    // and the connection drops while the converter still sleeps.
    std::string reply;
    const auto browser = Browser("ondo?cmd=contents&tab=0&search=Docs&s=6&item=" + ItemOf("slow.doc"), reply);
    EXPECT_NE(reply.find("Conversion in progress"), std::string::npos) << reply;
    EXPECT_FALSE(ConversionFolder("s2").empty());
  }
  const std::string log = platform::JoinPath(Data(), "server.log");
  // The limit of 20 s is shorter than the converter's sleep of 30 s, so the folder cannot be gone
  // because the conversion came to its own end.
  EXPECT_TRUE(WaitFor([&] { return ConversionFolder("s2").empty(); }, 20));
  EXPECT_NE(ReadAll(log).find("Terminating orphaned export process "), std::string::npos) << ReadAll(log);
  // The settings are read after the program has ended, so that what it writes on its way out is
  // looked at as well.
  Stop();
  const std::string settings = ReadAll(platform::JoinPath(Data(), "state.ini"));
  EXPECT_EQ(settings.find("TabServerSearch"), std::string::npos) << "publishedsearches made no tab";

  // ---- a conversion over the export time-out ----
  Start("[Server]\nExportTimeout=1\n");
  const std::string slow = "ondo?cmd=contents&tab=0&search=Docs&s=7&item=" + ItemOf("slow.doc");
  std::string reply;
  // This browser has to live to the end of the test. If it were dropped, the conversion would be
  // ended as an orphan and the time-out would not be what stops it.
  const auto browser = Browser(slow, reply);  // waits on while the time-out passes
  EXPECT_NE(reply.find("Conversion in progress"), std::string::npos) << reply;
  EXPECT_TRUE(WaitFor([&] { return ReadAll(log).find("Timeout waiting for export process ") != std::string::npos; }, 20));
  EXPECT_NE(Curl(slow).find("Sorry, this file is too large to preview."), std::string::npos);
  // The first conversion of this run is s1 again; the next s2.
  EXPECT_FALSE(ConversionFolder("s1").empty());
}

// Replaces the startup flags of a program file in place (its value area
// after "<marker> ": the value, NUL, blanks).
void PatchStartupFlags(const std::string& program, const std::string& flags) {
  std::string image = ReadAll(program);
  const std::string prefix = std::string(kStartupFlagsMarker) + " ";
  const std::size_t at = image.find(prefix);
  ASSERT_NE(at, std::string::npos);
  // The value is padded to the full area, so the file keeps its length and nothing behind it
  // moves: "WGSERVER" takes 8 bytes, the NUL one more, and blanks fill the rest. The flags and
  // their NUL must fit into the area.
  std::string filled = flags + '\0';
  filled.resize(kStartupFlagsValueArea, ' ');
  image.replace(at + prefix.size(), kStartupFlagsValueArea, filled);
  const fs::perms mode = fs::status(program).permissions();
  Write(program, image);
  fs::permissions(program, mode);
}

// The workgroup-server edition (whose index holds the files' access words)
// behind the real proxy with a PAM stack of the test: "nobody" gets exactly
// the files nobody may read, and the others' contents as missing items.
TEST_F(ServerCommandsInstalledTest, AUserThroughTheProxyInTheWorkgroupServerEdition) {
  // Must come before Start: the program is started with these flags, and the index built in that
  // run has to hold the access words.
  PatchStartupFlags(platform::JoinPath(prefix_, "lib/ondo/ondo"), "WGSERVER");
  const std::pair<const char*, mode_t> files[] = {
      {"open.htm", 0644}, {"closed.htm", 0600}, {"foruser.htm", 0600}, {"forgroup.htm", 0600}};
  for (const auto& [name, mode] : files) {
    Write(tree_ + name, std::string("<p>koala ") + name + "</p>");
    chmod((tree_ + name).c_str(), mode);
  }
  QProcess acl;
  // Both files have mode 0600, so any right that nobody has comes from the entry alone: once by
  // user, here, and once through the group, below. The entries are set before the start, so that
  // the first scan finds them.
  acl.start("setfacl", {"-m", "u:65534:r", QString::fromStdString(tree_ + "foruser.htm")});
  ASSERT_TRUE(acl.waitForFinished(10000));
  ASSERT_EQ(acl.exitCode(), 0) << acl.readAllStandardError().toStdString();
  acl.start("setfacl", {"-m", "g:nogroup:r", QString::fromStdString(tree_ + "forgroup.htm")});
  ASSERT_TRUE(acl.waitForFinished(10000));
  ASSERT_EQ(acl.exitCode(), 0) << acl.readAllStandardError().toStdString();
  LetOthersPass(tree_);
  Start("");
  // Start waited for the words of the other files, not for these four. The request goes straight
  // to the server from the account that runs it, so closed.htm is counted too.
  ASSERT_TRUE(WaitFor([&] { return Rows("term=koala").rfind("1\t4\r", 0) == 0; }, 120)) << Rows("term=koala");
  // Who may read a published search is who may read its file.
  ASSERT_EQ(chmod((Saved() + "/Docs" + kSearchFileExtension).c_str(), 0644), 0);
  ASSERT_EQ(chmod((Saved() + "/Mail" + kSearchFileExtension).c_str(), 0600), 0);

  // The proxy in front, with one password for nobody.
  const std::string pam = platform::JoinPath(TestRoot(), "pam.d");
  fs::create_directories(pam);
  Write(platform::JoinPath(TestRoot(), "passwords"), "nobody:right horse\n");
  const std::string check = platform::JoinPath(TestRoot(), "check-password");
  // pam_exec hands the password over on standard input and the user in PAM_USER; tr takes out a
  // NUL that may end it. grep compares whole lines as plain text, so neither a part of the
  // password nor a pattern passes, and its exit code is the script's.
  Write(check, "#!/bin/sh\npassword=$(tr -d \"\\000\")\ngrep -qxF \"$PAM_USER:$password\" " +
                   platform::JoinPath(TestRoot(), "passwords") + "\n");
  chmod(check.c_str(), 0755);
  Write(pam + "/ondo-authproxy", "auth required pam_exec.so expose_authtok quiet " + check +
                                     "\naccount required pam_permit.so\n");
  QProcess writer;
  QProcessEnvironment writerEnv = env_;
  writerEnv.insert("ONDO_REGISTRY_DIR", QString::fromStdString(prefix_ + "/etc/ondo"));
  writer.setProcessEnvironment(writerEnv);
  // Port 0 lets the proxy take a free one, which the test then reads from its output. The value
  // must be written before the proxy starts.
  writer.start(QString::fromStdString(HelperPath("registry_writer")),
               {"write", "HKLM", "\\Software\\Ondo\\AuthProxy", "ListenPort", "0"});
  ASSERT_TRUE(writer.waitForFinished(10000));
  QProcess proxy;
  proxy.setProcessEnvironment(env_);
  proxy.setProcessChannelMode(QProcess::MergedChannels);
  proxy.start(QString::fromStdString(prefix_ + "/lib/ondo/ondo-authproxy"),
              {"--pam-confdir", QString::fromStdString(pam)});
  std::string proxyOut;
  ASSERT_TRUE(WaitFor(
      [&] {
        proxy.waitForReadyRead(100);
        proxyOut += proxy.readAll().toStdString();
        // The line end is waited for as well, because output can arrive in pieces and a port such
        // as 45123 might be read as 45.
        return proxyOut.find("Listening on") != std::string::npos && proxyOut.find('\n', proxyOut.find("Listening on")) != std::string::npos;
      },
      20))
      << proxyOut;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(proxyOut, match, std::regex("Listening on .*:([0-9]+)")));
  const std::string proxyBase = "http://127.0.0.1:" + match[1].str() + "/Ondo/ondoproxy.dll?v=1&";
  const auto asNobody = [&](const std::string& query, const QStringList& options = {}) {
    QProcess curl;
    curl.start("curl", QStringList{"-s", "-m", "30", "-u", "nobody:right horse", QString::fromStdString(proxyBase + query)} +
                           options);
    curl.waitForFinished(40000);
    return curl.readAllStandardOutput().toStdString();
  };
  const auto names = [](const std::string& rows) {
    std::vector<std::string> found;
    const std::vector<std::string> lines = Lines(rows, '\r');
    // Starts behind the count line and the header. The name is the third cell, and at() throws on
    // a row that is too short instead of reading past it.
    for (std::size_t i = 2; i < lines.size(); ++i) found.push_back(Lines(lines[i] + "\t", '\t').at(2));
    return found;
  };
  const std::string query = "cmd=results&search=Docs&format=serversearch&term=koala&sort=Name%2B";
  const std::string rows = asNobody(query);
  EXPECT_EQ(names(rows), (std::vector<std::string>{"forgroup.htm", "foruser.htm", "open.htm"})) << rows;
  // The identity comes from the login: a user or SIDs written into the query by the client, even
  // those of the account that owns the files, leave the rows as they were.
  EXPECT_EQ(asNobody(query + "&user=" + std::to_string(getuid()) + "&sids=S-1-22-1-" + std::to_string(getuid())), rows);
  EXPECT_EQ(asNobody(query + "&user=root"), rows);
  const std::string open = ItemOf("open.htm");
  // The number is asked for directly as the owner, because nobody's own search does not show this
  // file.
  const std::string closed = ItemOf("closed.htm");
  EXPECT_NE(asNobody("cmd=contents&tab=0&search=Docs&term=koala&item=" + open).find("\">koala</a></span>"),
            std::string::npos);
  const std::string refused = asNobody("cmd=contents&tab=0&search=Docs&item=" + closed);
  // The same words as for an item that does not exist, so a reader cannot tell from the reply that
  // the file is there.
  EXPECT_EQ(refused, "<html><body><p>The requested item (" + closed + ") was not found.</body></html>");
  EXPECT_EQ(asNobody("cmd=publishednames"), "1\r\nDocs\r\n");
  EXPECT_EQ(asNobody("cmd=removeitem&search=Docs&itemnum=" + closed), "Unauthorized request");
  const QStringList guard = {"-H", QString(kWriteGuardHeader) + ": 1"};
  EXPECT_EQ(asNobody("cmd=removeitem&search=Docs&itemnum=" + closed + "&v=1", guard), "Unauthorized request")
      << "the guard does not make a reader an administrator";
  // The same request made directly by the owner goes through, which shows that the refusals above
  // were about the user and not the item. The comparison leaves out the first digit and checks the
  // code 0.
  EXPECT_EQ(Curl("ondo?cmd=removeitem&search=Docs&itemnum=" + closed, guard).substr(1), "\r\n0\r\n");
  proxy.terminate();
  proxy.waitForFinished(10000);

  // Another local account straight to the server is anonymous.
  if (geteuid() == 0) {
    // runuser needs root, so this part is skipped for other accounts. No user is named in the
    // request: the server has to tell by the connection that it comes from another account. curl
    // throws the body away and prints the status.
    QProcess other;
    other.start("runuser", {"-u", "nobody", "--", "curl", "-s", "-o", "/dev/null", "-w", "%{http_code}",
                            QString::fromStdString("http://127.0.0.1:" + std::to_string(port_) +
                                                   "/ondo?cmd=results&search=Docs&format=serversearch&term=koala")});
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.readAllStandardOutput().toStdString(), "403");
  }
}

}  // namespace
}  // namespace ondo::test
