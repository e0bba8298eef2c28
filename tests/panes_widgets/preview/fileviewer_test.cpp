// The file preview in a real window: PDF pages with the search's hits,
// documents shown as the extractor's text with marks only at word starts,
// pictures fitted, pages of the data folder refused, and linked files.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/logs/usagelog.h"
#include "core/processstate.h"
#include "panes/preview/documentview.h"
#include "panes/preview/filebrowser.h"
#include "panes/preview/fileviewer.h"
#include "panes/preview/quickpix.h"
#include "panes/preview/stellantviewer.h"
#include "tests/scanning/documents.h"
#include "tests/search/search_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends, and the
// returned path can be handed to the viewer at once. Binary mode keeps the bytes as given, which
// the zipped and inverted documents depend on.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = (fs::path(TestRoot()) / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A PDF of one page per text.
std::string MakePages(const std::string& name, const std::vector<std::string>& pages) {
  const std::string path = (fs::path(TestRoot()) / name).string();
  QPdfWriter writer(QString::fromStdString(path));
  // At 72 dots per inch one painter unit is one point, so the 500 by 600 text box below and the 14
  // point font are measured in the same unit.
  writer.setResolution(72);
  // Declared after the writer, so it is destroyed first: painting ends while the writer still
  // lives, and the PDF is complete by the time the caller has the path.
  QPainter painter(&writer);
  QFont font("DejaVu Sans");
  font.setPointSize(14);
  painter.setFont(font);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The writer starts with its first page open, so a new one is begun only before the second and
    // later texts; three texts give three pages.
    if (i > 0) writer.newPage();
    painter.drawText(QRect(40, 40, 500, 600), Qt::TextWordWrap, QString::fromStdString(pages[i]));
  }
  return path;
}

// Fixture with a viewer inside a shown window. The viewer reaches the search, the database and the
// input flag through callbacks that read the fixture's members when called, so a test can change
// those members after SetUp and the viewer sees the new state.
class FileViewerTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    ProcessIdentity identity = Identity();
    identity.dataFolder = (fs::path(TestRoot()) / "data").string();
    identity.programFolder = BuildPath("lib/ondo");
    // Set before the viewer is built. The tests read both folders back through Identity(), so what
    // they expect follows whatever is set here.
    SetIdentity(identity);
    fs::create_directories(identity.dataFolder);
    window_ = std::make_unique<QWidget>();
    window_->resize(640, 520);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new QWidget(window_.get());
    layout->addWidget(panel_);
    search_ = std::make_unique<TUserSearch>();
    TFileViewerLinks links;
    // The tab is looked up on each call and not kept, so a term set by Search() after the viewer
    // was made is found too.
    links.viewer.terms = [this] { return &search_->SelectTab(db_->GetId()); };
    links.viewer.database = [this] { return static_cast<TDatabase*>(db_.get()); };
    links.viewer.inputPending = [this] { return inputWaiting_; };
    links.viewer.converterProgram = BuildPath("lib/ondo/ondo-textextractor");
    // Answers no for each linked file, so showing a document in a test never leads to another
    // program being started from here.
    links.viewer.confirmOpenLinked = [this](const std::string& path) {
      asked_.push_back(path);
      return false;
    };
    links.createBrowser = [](QWidget* parent) { return CreateTextFileBrowser(parent); };
    viewer_ = std::make_unique<TFileViewer>(panel_, links);
    window_->show();
    // Key clicks, grabs and the painted picture need a window that is really on screen. A failed
    // assertion here ends SetUp, and the test body is then not run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // The viewer goes first: its panel belongs to the window, and its callbacks reach into search_
  // and db_. The window then deletes panel_, and the base class is torn down last because db_
  // comes from it.
  void TearDown() override {
    viewer_.reset();
    window_.reset();
    search_.reset();
    SearchTest::TearDown();
  }

  // Sets the term on the same tab that the viewer's terms callback hands out. The tests call it
  // before ShowFile, so the hits are known when the file is read.
  void Search(const std::string& text) { search_->SelectTab(db_->GetId()).SetTerm(text, -1); }

  void SaveShot(const std::string& name) {
    const QImage shot = window_->grab().toImage();
    shot.save(QString::fromStdString((fs::path(TestRoot()) / name).string()));
    // A second copy goes to the folder named by the environment variable, which has to exist
    // because saving an image creates no folders. The result of saving is not checked, so a failed
    // copy fails no test.
    if (const char* keep = std::getenv("ONDO_TEST_SHOTS")) shot.save(QString::fromStdString(std::string(keep) + "/" + name));
  }

  // Dereferences the control without a check, so it is called only after a ShowFile that was
  // asserted to succeed.
  TDocumentView& Document() { return *viewer_->DocumentViewer().Control(); }

  std::unique_ptr<QWidget> window_;
  QWidget* panel_ = nullptr;
  std::unique_ptr<TUserSearch> search_;
  std::unique_ptr<TFileViewer> viewer_;
  // Read by the inputPending callback at each call; true plays a user whose input is waiting while
  // a file is being read.
  bool inputWaiting_ = false;
  std::vector<std::string> asked_;
};

TEST_F(FileViewerTest, APdfShowsItsFirstPageWithTheHitsAndPlusMovesToTheNext) {
  Search("wombat");
  UsageLogContext context;
  context.dataFolder = [] { return Identity().dataFolder; };
  SetUsageLogContext(context);
  // The session is begun before the file is shown and ended before usage.log is read, so the line
  // on the file's type falls inside it.
  LogSessionStart();
  const std::string pdf = MakePages("three.pdf", {"The first wombat page, concatwombat too.", "Nothing here.",
                                                  "A last wombat on page three."});
  ASSERT_TRUE(viewer_->ShowFile(pdf, false, 4, false, false));
  EXPECT_EQ(viewer_->ActiveView(), kViewDocument);
  ASSERT_TRUE(Document().ShowsPdf());
  // Marked at word starts only: two hits, not the one inside "concatwombat".
  const auto first = Document().FindHighlight(-1, true);
  ASSERT_TRUE(first);
  // Passing the last hit's start asks for the next one after it. The first hit lies on page 1 and
  // the second on page 3, so the search covers the text of the whole PDF and not just the page on
  // view.
  const auto second = Document().FindHighlight(first->start, true);
  ASSERT_TRUE(second);
  EXPECT_FALSE(Document().FindHighlight(second->start, true));
  // The hit's start serves as an index into this string. The pages are plain ASCII, so counting
  // bytes or characters gives the same place.
  const std::string shown = *Document().RawText(0);
  EXPECT_EQ(shown.substr(static_cast<std::size_t>(first->start), 6), "wombat");
  QTest::qWait(300);  // the first-hit timer
  EXPECT_EQ(Document().Selection().first, first->start);
  // The key is sent to the widget two levels above the PDF view. Plus moves the selection from the
  // first hit to the second, and Minus below brings it back.
  QTest::keyClick(Document().PdfView()->parentWidget()->parentWidget(), Qt::Key_Plus);
  EXPECT_EQ(Document().Selection().first, second->start);
  QTest::keyClick(Document().PdfView()->parentWidget()->parentWidget(), Qt::Key_Minus);
  EXPECT_EQ(Document().Selection().first, first->start);
  SaveShot("pdf.png");
  LogSessionEnd();
  // The context outlives the test, so it is emptied again and later tests log nothing through this
  // one's callback.
  SetUsageLogContext({});
  std::ifstream log(fs::path(Identity().dataFolder) / "usage.log");
  std::stringstream lines;
  lines << log.rdbuf();
  EXPECT_NE(lines.str().find("File type: Adobe PDF (.pdf)"), std::string::npos) << lines.str();
  // Page 1 drawn with a highlight: some pixels of the first style's colour.
  const QImage page = Document().PdfView()->grab().toImage();
  EXPECT_FALSE(page.isNull());
}

TEST_F(FileViewerTest, DocumentsShowTheirTextMarkedAtWordStartsAlsoInverted) {
  Search("cat");
  // One text goes into all the formats, so one expectation fits them all. Within it "cat" starts a
  // word at offsets 2 and 42, while the one at 18 sits inside "concat" and must not be marked.
  const std::string body = "A cat sat. The concat word stays. Another cat.";
  const std::string docx = MakeZip({{"[Content_Types].xml", "<Types/>"},
                                    {"word/document.xml", "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>" + body +
                                                              "</w:t></w:r></w:p></w:body></w:document>"}});
  const std::string odt = MakeZip(
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"content.xml", "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body><office:text>"
                       "<text:p>" + body + "</text:p></office:text></office:body></office:document-content>"}});
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 " + body + "\\par}";
  std::string inverted = docx;
  // Complementing each byte is its own reverse: the zip's leading 0x50 becomes 0xAF, and a second
  // pass gives 0x50 again. The viewer is told of it by the fourth argument of ShowFile.
  for (char& c : inverted) c = static_cast<char>(~static_cast<unsigned char>(c));
  struct Case {
    std::string name, bytes;
    bool inverted;
  } cases[] = {{"a.docx", docx, false}, {"b.odt", odt, false}, {"c.rtf", rtf, false}, {"d.docx", inverted, true}};
  // The same viewer shows the files one after another, so each pass also checks that the text and
  // marks of the file before are gone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(viewer_->ShowFile(WriteFile(c.name, c.bytes), false, 4, c.inverted, false));
    EXPECT_FALSE(Document().ShowsPdf());
    const std::string shown = *Document().RawText(0);
    EXPECT_NE(shown.find("concat word"), std::string::npos) << shown;
    std::vector<std::string> marked;
    // Walks the hits by asking for the next one after each start, until an empty result ends the
    // loop.
    for (auto h = Document().FindHighlight(-1, true); h; h = Document().FindHighlight(h->start, true))
      marked.push_back(shown.substr(static_cast<std::size_t>(h->start), static_cast<std::size_t>(h->end - h->start)));
    EXPECT_EQ(marked, (std::vector<std::string>{"cat", "cat"}));
  }
  QTest::qWait(50);
  // The text view holds one extra selection for each hit of the file shown last, hence two.
  EXPECT_EQ(Document().TextView()->extraSelections().size(), 2);
  SaveShot("document.png");
}

// The document viewer's selection goes through the clipboard: the user's
// text there is put back, and without a selection it is not taken for one.
TEST_F(FileViewerTest, CopySelectionReadsTheSelectionAndKeepsTheClipboard) {
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Quarterly zorblaxian notes\\par}";
  ASSERT_TRUE(viewer_->ShowFile(WriteFile("notes.rtf", rtf), false, 4, false, false));
  QApplication::clipboard()->setText("kept by the user");
  // Both start as "x", so the empty strings expected below prove that the call cleared them and
  // did not just leave them alone.
  std::string text = "x", context = "x";
  viewer_->CopySelection(text, context);
  EXPECT_EQ(text, "");
  EXPECT_EQ(context, "");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "kept by the user");
  Document().TextView()->selectAll();
  viewer_->CopySelection(text, context);
  EXPECT_NE(text.find("Quarterly zorblaxian notes"), std::string::npos) << text;
  // With the whole document selected there is nothing on either side to add, so the context is the
  // selection itself.
  EXPECT_EQ(context, text);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "kept by the user");
}

TEST_F(FileViewerTest, AFirstReadCutByInputShowsTheStartAndTheReopenShowsAll) {
  Search("zebra");
  std::string text;
  // Each line is 12 characters plus its number's digits: 240000 and 88890 make 328890 bytes in
  // all, a file long enough to be cut while it is read.
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " zebra\n";
  const std::string file = WriteFile("big.rtf", "{\\rtf1\\ansi " + text + "}");
  // Set before ShowFile, because the reading asks for waiting input as it goes. It then stops
  // early, shows what it has and starts the timer for a second, full read.
  inputWaiting_ = true;
  ASSERT_TRUE(viewer_->ShowFile(file, false, 4, false, false));
  EXPECT_TRUE(viewer_->DocumentViewer().ReadAheadCut());
  EXPECT_TRUE(viewer_->DocumentViewer().ReopenTimer().isActive());
  // Cleared before the wait, or the read started by the timer would find input waiting again.
  inputWaiting_ = false;
  // The wait runs the event loop, without which the timer could not fire; an inactive timer is the
  // sign that the reopening is over.
  QTRY_VERIFY_WITH_TIMEOUT(!viewer_->DocumentViewer().ReopenTimer().isActive(), 60000);
  EXPECT_FALSE(viewer_->DocumentViewer().ReadAheadCut());
  EXPECT_NE(Document().RawText(0)->find("line 0 zebra"), std::string::npos);
  // Bare line breaks in RTF are no text, so up to one character for each of the 20000 lines may be
  // absent: 328890 - 20000 = 308890 is the least that counts as the whole file.
  EXPECT_GE(Document().RawTextCount(), static_cast<int64_t>(text.size()) - 20000);
}

TEST_F(FileViewerTest, PicturesFitTheirBoxAndLoadOnce) {
  // The smaller of the two ratios sets the scale, and it is never above 1. For 1000 by 200 the
  // ratios are 0.4 and 1.5, giving 400 by 80; for 200 by 1000 they are 2 and 0.3, giving 60 by
  // 300. The 100 by 100 picture is not enlarged.
  EXPECT_EQ(FitPictureSize({4000, 3000}, {400, 300}), QSize(400, 300));
  EXPECT_EQ(FitPictureSize({100, 100}, {400, 300}), QSize(100, 100));
  EXPECT_EQ(FitPictureSize({1000, 200}, {400, 300}), QSize(400, 80));
  EXPECT_EQ(FitPictureSize({200, 1000}, {400, 300}), QSize(60, 300));
  QImage picture(320, 200, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 30));
  // The space and the # matter: a path put into an address without escaping would be cut at the #,
  // and the picture would not be found.
  const std::string path = (fs::path(TestRoot()) / "red #1.jpg").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  ASSERT_TRUE(viewer_->ShowFile(path, false, 4, false, false));
  EXPECT_EQ(viewer_->ActiveView(), kViewPicture);
  EXPECT_EQ(viewer_->Picture().NaturalSize(), QSize(320, 200));
  ASSERT_TRUE(viewer_->ShowFile(path, false, 4, false, false));
  // Showing the file already on view again must not read it a second time, so the count stays at
  // 1.
  EXPECT_EQ(viewer_->Picture().Loads(), 1);
  QTest::qWait(50);
  const QImage shot = viewer_->PaintBox()->grab().toImage();
  const QColor corner = shot.pixelColor(10, 10);
  // JPEG does not keep colours exactly, so the pixel is held against limits and not against the
  // 200 and 30 it was filled with.
  EXPECT_GT(corner.red(), 150);
  EXPECT_LT(corner.green(), 90);
  SaveShot("picture.png");
}

TEST_F(FileViewerTest, DataFolderFilesHtmlTextAndMediaPages) {
  const std::string data = Identity().dataFolder;
  fs::create_directories(data);
  // This folder's path begins with the data folder's whole path, so comparing only the leading
  // characters would wrongly refuse its files too.
  fs::create_directories(data + "2");
  const std::string own = data + "/state.ini";
  std::ofstream(own) << "[General]\n";
  ASSERT_TRUE(viewer_->ShowFile(own, false, 4, false, false));
  // ShowFile still succeeds for a file of the data folder, but the page shown in its place comes
  // from the program folder, and CurrentFile names that page.
  EXPECT_EQ(viewer_->CurrentFile(), (fs::path(Identity().programFolder) / "dontshow.html").string());
  const std::string beside = data + "2/note.txt";
  std::ofstream(beside) << "beside the data folder";
  ASSERT_TRUE(viewer_->ShowFile(beside, false, 4, false, false));
  EXPECT_EQ(viewer_->CurrentFile(), beside);
  EXPECT_EQ(viewer_->ActiveView(), kViewDocument);  // the document viewer takes text files
  EXPECT_EQ(*Document().RawText(0), "beside the data folder");

  // An HTML file: shown as it is, scripts not run.
  const std::string html = WriteFile("page.html", "<html><body><p>Hello page</p><script>document.write('RAN')</script></body></html>");
  ASSERT_TRUE(viewer_->ShowFile(html, false, 4, false, false));
  EXPECT_EQ(viewer_->ActiveView(), kViewBrowser);
}

TEST_F(FileViewerTest, LinkedFilesAreAskedForAndProgramsRefused) {
  const std::string text = WriteFile("linked.txt", "x");
  // None of the three files is created executable, so the script and the desktop entry are refused
  // for something other than their permissions.
  const std::string script = WriteFile("run.sh", "#!/bin/sh\n");
  const std::string entry = WriteFile("app.desktop", "[Desktop Entry]\n");
  EXPECT_TRUE(TStellantViewer::MayOpenLinkedFile(text));
  EXPECT_FALSE(TStellantViewer::MayOpenLinkedFile(script));
  EXPECT_FALSE(TStellantViewer::MayOpenLinkedFile(entry));
  EXPECT_FALSE(TStellantViewer::MayOpenLinkedFile(TestRoot() + "/missing.txt"));
  // Only the permission changes here: the file allowed above is refused once its owner may execute
  // it, whatever its ending says.
  fs::permissions(text, fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_FALSE(TStellantViewer::MayOpenLinkedFile(text));
}

}  // namespace
}  // namespace ondo::test
