// The server's commands over the real index library: the server-search and
// tab row formats byte for byte, paging, selnum, sorting, the access filter
// of the All database, and item removal.
#include "search/server/servercommands.h"

#include <sys/stat.h>

#include <filesystem>

#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "scanning/curscanstate.h"
#include "scanning/varconduit.h"
#include "search/saved/savedsearch.h"
#include "search/server/server.h"
#include "store/tabs/columntable.h"
#include "store/fieldformat.h"
#include "tests/search/servercommands_fixture.h"

namespace ondo::test {
namespace {

TEST_F(ServerCommandsTest, ServerSearchRowsByteForByteWithPagingAndSelnum) {
  StartServer();
  // Items are numbered from 0 in the order they are added: beta is 0, alpha 1, gamma 2 and other
  // 3. In the rows below the first number is the place in the sorted list and the second is this
  // item number.
  AddFileWithAccess("beta.txt", "report", 10, "Sx1x1x0 ", "");
  // A tab or line end inside a name would break the row format. Each such character becomes one
  // blank, which is why two stand before "line.txt" in the expected rows.
  AddFileWithAccess("alpha\tone\r\nline.txt", "report", 11, "Sx1x1x0 ", "");
  AddFileWithAccess("gamma.txt", "report", 12, "Sx1x1x0 ", "");
  AddFileWithAccess("other.txt", "nothing", 13, "Sx1x1x0 ", "");
  const std::string reply = Request("cmd=results&search=Files&format=serversearch&term=report&sort=Name%2B");
  EXPECT_EQ(reply.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  // Hidden columns go only when they are the All tab's 2, 3 or 11.
  EXPECT_EQ(BodyOfReply(reply),
            "1\t3\r-1\t-1\tName\tDate\r0\t1\talpha one  line.txt\t11\r1\t0\tbeta.txt\t10\r2\t2\tgamma.txt\t12\r");
  EXPECT_EQ(BodyOfReply(Request("cmd=results&search=Files&format=serversearch&term=report&sort=Name-&count=1")),
            "1\t3\r-1\t-1\tName\tDate\r0\t2\tgamma.txt\t12\r");
  // By the second column downwards the order is gamma 12, alpha 11, beta 10. First row 1 with
  // count 1 gives alpha as row 1; the selected item 2 is gamma, which follows with its own place 0
  // although it sorts before alpha.
  EXPECT_EQ(BodyOfReply(Request("cmd=results&search=Files&format=serversearch&term=report&sort=-2&count=1"
                                "&firstRow=1&selnum=2")),
            "1\t3\r-1\t-1\tName\tDate\r1\t1\talpha one  line.txt\t11\r0\t2\tgamma.txt\t12\r");
  // An unknown caption sorts on the first visible column, ascending.
  EXPECT_EQ(BodyOfReply(Request("cmd=results&search=Files&format=serversearch&term=report&sort=Nope-&count=1")),
            "1\t3\r-1\t-1\tName\tDate\r0\t1\talpha one  line.txt\t11\r");
  EXPECT_EQ(BodyOfReply(Request("cmd=results&search=Files&format=serversearch&term=report&firstRow=3")),
            "1\t3\r-1\t-1\tName\tDate\r");
  const std::string tab = BodyOfReply(Request("cmd=results&search=Files&format=tab&term=report&sort=1&count=5000"));
  // The inner find gives the end of the count line and the outer one the end of the header, so the
  // text compared is exactly these two lines. This format has no row numbers and shows the hidden
  // Body column.
  EXPECT_EQ(tab.substr(0, tab.find('\r', tab.find('\r') + 1) + 1), "1\t3\rItem\tName\tDate\tBody\r");
  EXPECT_NE(tab.find("\r0\tbeta.txt\t10\treport\r"), std::string::npos) << tab;
}

// A search that outruns its time budget is stopped and answered 503, so
// that the window's own searches never wait long behind it.
TEST_F(ServerCommandsTest, ASearchPastItsTimeBudgetIsStoppedWithAnError) {
  StartServer();
  for (int i = 0; i < 300; ++i) AddFileWithAccess("r" + std::to_string(i) + ".txt", "report", i, "Sx1x1x0 ", "");
  const std::string query = "cmd=results&search=Files&format=serversearch&term=r&count=1";
  EXPECT_EQ(BodyOfReply(Request(query)).substr(0, 6), "1\t300\r");
  // With a budget of nothing the search is over its time at once, so the test needs no search that
  // is really slow.
  commands->SetSearchBudget(std::chrono::milliseconds(0));
  const std::string reply = Request(query);
  EXPECT_EQ(reply.substr(0, 29), "HTTP/1.1 503 Search too long\r") << reply;
  EXPECT_NE(Log().find("Search stopped after 0 ms"), std::string::npos);
  commands->SetSearchBudget(kServerSearchBudget);
  EXPECT_EQ(BodyOfReply(Request(query)).substr(0, 6), "1\t300\r") << "the next search has its own budget";
}

TEST_F(ServerCommandsTest, MailRowFormatsReadTheAllDatabase) {
  StartServer();
  Writer writer = db_->GetWriter();
  ASSERT_TRUE(writer);
  // The mail has a store and three key fields, and the file below has none of them. Sorted by name
  // the file comes first, although it is added second and so is item 1.
  TestItem mail({{kNameField, "mail"}, {kBodyField, "report"}, {14, "Subject\ttwo"}, {15, "From"}, {74, "store"},
                 {71, "k1"}, {72, "k2"}, {73, "k3"}});
  ASSERT_EQ(db_->AddItem(writer, mail, false), kTaken);
  TestItem file({{kNameField, "file"}, {kBodyField, "report"}});
  ASSERT_EQ(db_->AddItem(writer, file, false), kTaken);
  const std::string query = "cmd=results&search=Files&term=report&sort=1&format=";
  // After the count of 2 there is one line for each hit. The file, item 1, is just its number; the
  // mail, item 0, follows with its store and its three keys joined without a separator.
  EXPECT_EQ(BodyOfReply(Request(query + "mapi")), "2\r1\r0\tstore\tk1k2k3\r");
  const std::string rows = BodyOfReply(Request(query + "openroad"));
  EXPECT_EQ(rows.substr(0, 2), "2\r");
  EXPECT_NE(rows.find("\tFrom\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\tstore\tk1k2k3\r"), std::string::npos) << rows;
  // Three line ends are the count and two rows.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\r'), 3);  // a tab in a field never splits a row
}

TEST_F(ServerCommandsTest, RefusalsAndTheAccessFilterOfTheAllDatabase) {
  StartServer();
  AddFileWithAccess("everyone.txt", "report", 10, "Sx1x1x0 ", "");
  AddFileWithAccess("mine.txt", "report", 11, "Sx1x22x1x5 ", "");
  // The last two arguments are the allow and the deny text: everyone may read this file except the
  // members of group 9.
  AddFileWithAccess("denied.txt", "report", 12, "Sx1x1x0 ", "Sx1x22x2x9 ");
  const std::string base = "cmd=results&search=Files&format=serversearch&term=report&sort=1";
  std::string reply = Request("cmd=results&search=Files&firstRow=-1");
  EXPECT_EQ(reply.substr(0, 30), "HTTP/1.1 404 Invalid Request\r\n");
  EXPECT_EQ(BodyOfReply(reply), "Illegal value for firstRow:  -1");
  reply = Request("cmd=results&search=%3Cb%3E");
  // The name is repeated in the reply with its angle brackets as character references, so what a
  // client sends cannot become markup.
  EXPECT_EQ(BodyOfReply(reply), "Invalid search &#60;b&#62;");
  // Anonymous: nothing of the All database.
  reply = Request(base, TRequestIdentity{});
  EXPECT_EQ(reply.substr(0, 34), "HTTP/1.1 403 Unauthorized search\r\n");
  EXPECT_EQ(BodyOfReply(reply), "Unauthorized search Files");
  // A user: only what the words may read, deny winning.
  TRequestIdentity user = Owner();
  user.user = "someone";
  user.words = {"Sx1x22x1x5", "Sx1x1x0", "Sx1x22x2x9"};
  // User 5 gets everyone.txt by the word for everyone and mine.txt by their own; denied.txt falls
  // out through group 9. The count and the row numbers are those of the filtered list, so neither
  // gives away that something was left out.
  EXPECT_EQ(BodyOfReply(Request(base, user)),
            "1\t2\r-1\t-1\tName\tDate\r0\t0\teveryone.txt\t10\r1\t1\tmine.txt\t11\r");
  user.words = {"Sx1x22x1x7", "Sx1x1x0"};
  // Without group 9 the denied file is back, while mine.txt is gone, because it names user 5 and
  // not 7.
  EXPECT_EQ(BodyOfReply(Request(base, user)),
            "1\t2\r-1\t-1\tName\tDate\r0\t2\tdenied.txt\t12\r1\t0\teveryone.txt\t10\r");
  user.user = "no-such-user-here";  // no words and none found: nothing
  user.words.clear();
  EXPECT_EQ(BodyOfReply(Request(base, user)), "1\t0\r-1\t-1\tName\tDate\r");
  // The owner's own request right after sees everything again.
  EXPECT_EQ(BodyOfReply(Request(base)).substr(0, 4), "1\t3\r");
}

TEST_F(ServerCommandsTest, RemoveItemIsForAdministratorsWithItsCodes) {
  StartServer();
  AddFileWithAccess("a.txt", "x", 10, "Sx1x1x0 ", "");
  std::vector<std::pair<int, int>> deleted;
  SetServerItemDeleter([&](TDatabase&, int item, int pathField) {
    deleted.emplace_back(item, pathField);
    return 1;
  });
  EXPECT_EQ(BodyOfReply(Request("cmd=removeitem")), "0\r\n259\r\n");
  EXPECT_EQ(BodyOfReply(Request("cmd=removeitem&itemnum=0&search=Nope")), "0\r\n113\r\n");
  // The caption given as pathcol is turned into its field number before the deleter is called,
  // which the recorded pair shows.
  EXPECT_EQ(BodyOfReply(Request("cmd=removeitem&itemnum=0&search=Files&pathcol=Name")), "1\r\n0\r\n");
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0], std::make_pair(0, kNameField));
  TRequestIdentity notAdmin = Owner();
  notAdmin.administrator = false;
  EXPECT_EQ(Request("cmd=removeitem&itemnum=0&search=Files", notAdmin).substr(0, 23), "HTTP/1.1 403 Forbidden\r");
  // Still one call: the refusal came before the deleter, not after it.
  EXPECT_EQ(deleted.size(), 1u);
}

TEST_F(ServerCommandsTest, TheHtmlPageAndTheSearchPageFillTheirTemplates) {
  StartServer();
  AddFileWithAccess("report <one>.txt", "x", 10, "Sx1x1x0 ", "");
  AddFileWithAccess("two.txt", "y", 11, "Sx1x1x0 ", "");
  std::string page = BodyOfReply(Request("cmd=results&search=Files&term=report&seq=7"));
  EXPECT_NE(page.find("var seqNum = 7;"), std::string::npos) << page;
  EXPECT_NE(page.find("var items = new Array(0,0);"), std::string::npos) << page;  // one row
  EXPECT_NE(page.find("  new Array(\""), std::string::npos);
  EXPECT_NE(page.find("&lt;one&gt;"), std::string::npos) << page;  // escaped, then highlighted
  EXPECT_NE(page.find("_ondo_m_000001"), std::string::npos) << page;
  EXPECT_EQ(page.find("<one>"), std::string::npos);
  // An empty word list stands for the owner, who sees both searches. An anonymous request must
  // therefore come with words: if it passed none, it would get the owner's list.
  SetPublishedListLookup([](const std::vector<std::string>& words) {
    std::vector<TPublishedSearch> list = {{"Files", "11", "2", ""}};
    if (words.empty()) list.push_back({"Mine \"x\"", "12", "1", ""});
    return list;
  });
  page = BodyOfReply(Request("cmd=search&s=0"));
  // Session 0 asks for a new session and gets number 1. The request below without any s gets 2, so
  // leaving it out also opens a new one.
  EXPECT_NE(page.find("var sessionID = 1;"), std::string::npos) << page;
  EXPECT_NE(page.find("var columnNames = new Array(\"Name\",\"Date\");"), std::string::npos) << page;
  // The quotes in the name are escaped for the script. Unescaped, they would end the string early
  // and break the page's code.
  EXPECT_NE(page.find("var tabNames = new Array(\"Files\",\"Mine \\\"x\\\"\");"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>Ondo search: Files</title>"), std::string::npos);
  EXPECT_NE(BodyOfReply(Request("cmd=search")).find("var sessionID = 2;"), std::string::npos);
  EXPECT_EQ(BodyOfReply(Request("cmd=search&search=Nope")), "Invalid search Nope");
  // Published names, with UIDs and one UID only; anonymous requests see
  // only what everyone may read.
  EXPECT_EQ(BodyOfReply(Request("cmd=publishednames")), "2\r\nFiles\r\nMine \"x\"\r\n");
  EXPECT_EQ(BodyOfReply(Request("cmd=publishednames&uids=1&uid=12")), "1\r\n12,1:Mine \"x\"\r\n");
  EXPECT_EQ(BodyOfReply(Request("cmd=publishednames", TRequestIdentity{})), "1\r\nFiles\r\n");
}

TEST_F(ServerCommandsTest, PublishedSearchesAreConvertedWithoutTouchingTheTabTable) {
  StartServer();
  // The Mail search saved below names this tab, so the tab has to exist for the test to show that
  // an e-mail search is left out.
  TabInfoPtr mailTab = AppendTabInfo(0);
  mailTab->Name = "Email";
  mailTab->TabId = 2;
  mailTab->DatabaseId = 100;
  mailTab->Columns.emplace_back();
  SetColumnInfo(mailTab->Columns.back(), "Name", kNameField, false, false, kColumnText, 100);
  const std::string folder = platform::JoinPath(Folder(), "published");
  std::filesystem::create_directories(folder);
  // The saved file gets its mode after it is written. That mode alone decides below who may
  // receive the search.
  const auto save = [&](const std::string& base, const std::string& tabName, mode_t mode) {
    TSearchState state;
    state.TabName = tabName;
    state.Search = "report";
    state.SetFolder(folder);
    state.SetBaseName(base);
    state.SaveToFile();
    chmod(state.GetFilePath().c_str(), mode);
    return state.GetFilePath();
  };
  const std::string open = save("Open", "Files", 0644);
  const std::string closed = save("Closed", "Files", 0600);
  const std::string mail = save("Mail", "Email", 0644);
  SetPublishedListLookup([&](const std::vector<std::string>&) {
    return std::vector<TPublishedSearch>{
        {"Open", "1", "1", open}, {"Closed", "2", "1", closed}, {"Mail", "3", "1", mail}};
  });
  // The converted searches name a ServerSearch tab in the reply, and the size taken here shows
  // that none was added to the program's own table for it.
  const std::size_t tabs = TabTable(0).size();
  // Names are matched without regard to case, as "open" finds Open, and an unknown one is passed
  // over without an error. The owner gets two, the 0600 file among them.
  std::string body = BodyOfReply(Request("cmd=publishedsearches&names=open%0D%0AClosed%0D%0AMail%0D%0ANope"));
  EXPECT_EQ(body.substr(0, 3), "2\r\n") << body;  // the e-mail search is left out
  EXPECT_NE(body.find("</SearchState>\r\n.\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("ServerSearch"), std::string::npos) << body;
  EXPECT_EQ(TabTable(0).size(), tabs);
  // A reader who may not read the 0600 file does not get it.
  TRequestIdentity nobody = Owner();
  nobody.user = "nobody";
  nobody.words = {"Sx1x22x1x65534", "Sx1x1x0", "Sx1x22x2x65534"};
  // The lookup above ignores the words it is given, so it offers both searches to nobody too. The
  // one that is missing was held back by the access of its file.
  body = BodyOfReply(Request("cmd=publishedsearches&uids=1%0D%0A2", nobody));
  EXPECT_EQ(body.substr(0, 3), "1\r\n") << body;
}

TEST_F(ServerCommandsTest, ScannerOptionsForAdministrators) {
  StartServer();
  TAdminIni ini(platform::JoinPath(Folder(), "state.ini"));
  SetStateIni(&ini);
  CreateVarConduits();
  TRequestIdentity notAdmin = Owner();
  notAdmin.administrator = false;
  EXPECT_EQ(Request("cmd=scanopt&source=Files&getstate=1", notAdmin).substr(0, 23), "HTTP/1.1 403 Forbidden\r");
  EXPECT_EQ(BodyOfReply(Request("cmd=scanopt&source=Nope&getstate=1")), "error=Invalid source: Nope\r\n");
  // The source is known, in small letters too, but no scanner is registered for it yet, so the
  // message differs from the one for an unknown source. The client is empty, hence the blank at
  // its end.
  EXPECT_EQ(BodyOfReply(Request("cmd=scanopt&source=files&getstate=1")),
            "error=Could not find scanner with source files and client \r\n");
  GetScannerVarConduit(true)->AddCurScanState(100, 1, -1);
  EXPECT_EQ(BodyOfReply(Request("cmd=scanopt&source=Files&client=Nope&getstate=1")), "error=Invalid client: Nope\r\n");
  // The state still reads uninitialized though the same request sets "stop": the reply gives what
  // the scanner has reported, while the wish is kept in ScanState, checked below.
  EXPECT_EQ(BodyOfReply(Request("cmd=scanopt&source=Files&setstate=stop&getstate=1&setpostponeenable=on"
                                "&getpostponeenable=1&setpostponevalue=7&getpostponevalue=1&setscantype=daily"
                                "&getscantype=1&setinterval=5&getinterval=1&getdailytime=1")),
            "error=success\r\nstate=uninitialized\r\nscantype=daily\r\ninterval=5\r\ndailytime=0\r\n"
            "postponeenable=on\r\npostponevalue=7\r\n");
  const TCurScanState state = GetScannerVarConduit(false)->GetCurScanState(100, 1);
  EXPECT_EQ(state.ScanState, 2);  // "stop" pauses
  EXPECT_EQ(state.PostponeEnabled, 1);
  EXPECT_EQ(state.PostponeValue, 7);
  // A failure keeps the lines gathered before it.
  EXPECT_EQ(BodyOfReply(Request("cmd=scanopt&source=Files&getstate=1&setscantype=weekly&getscantype=1")),
            "error=Invalid scantype: weekly\r\nstate=uninitialized\r\n");
  // The pointer is to a local object, so it has to be taken back before that object is destroyed
  // at the end of the test.
  SetStateIni(nullptr);
}

TEST_F(ServerCommandsTest, ContentsOfAFileOnlyForItsReadersAndNeverWithThePathWhenRefused) {
  StartServer();
  const std::string folder = platform::JoinPath(Folder(), "docs") + "/";
  std::filesystem::create_directories(folder);
  LetOthersPass(folder);
  std::filesystem::create_directories(folder + "closed");
  chmod((folder + "closed").c_str(), 0700);
  // The mode of the file and the allow words of its index entry are given separately, so that the
  // two can disagree. The calls below make items 0 to 3 in this order, and the requests use these
  // numbers.
  const auto addFile = [&](const std::string& name, const std::string& text, mode_t mode, const std::string& allow) {
    WriteTestFile(folder + name, text);
    chmod((folder + name).c_str(), mode);
    Writer writer = db_->GetWriter();
    ASSERT_TRUE(writer);
    TestItem item({{0, "Files"}, {kNameField, name}, {3, folder}, {11, "000"}, {kBodyField, "report"},
                   {kAllowWords, allow}});
    ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
  };
  addFile("open.htm", "<p>a report</p>", 0644, "Sx1x1x0 ");
  addFile("private.htm", "<p>secret report</p>", 0600, "Sx1x1x0 ");  // the index says everyone, the file not
  addFile("song.mp3", "ID3", 0644, "Sx1x1x0 ");
  addFile("closed/inside.htm", "<p>hidden report</p>", 0644, "Sx1x1x0 ");  // a folder above keeps others out
  const std::string query = "cmd=contents&tab=0&search=Files&term=report&item=";
  // The last argument makes this a browser's request, which is answered with the marked page. The
  // requests without it count as copy-data.
  std::string reply = Request(query + "0", Owner(), true);
  EXPECT_NE(BodyOfReply(reply).find("_ondo_m_000001\">report</a></span>"), std::string::npos) << reply;
  EXPECT_EQ(BodyOfReply(Request(query + "0")), folder + "open.htm");  // copy-data gets the path
  TRequestIdentity nobody = Owner();
  nobody.user = "nobody";
  nobody.words = {"Sx1x22x1x65534", "Sx1x1x0", "Sx1x22x2x65534"};
  nobody.administrator = false;
  EXPECT_NE(BodyOfReply(Request(query + "0", nobody, true)).find("report"), std::string::npos);
  reply = Request(query + "1", nobody, true);
  EXPECT_EQ(BodyOfReply(reply), "<html><body><p>The requested item (1) was not found.</body></html>");
  // The whole reply is searched, headers included, for the name of the refused file.
  EXPECT_EQ(reply.find("private"), std::string::npos);
  reply = Request(query + "3", nobody, true);
  // The file itself is 0644; it is the 0700 folder above it that refuses. The owner's request
  // below gets the same item.
  EXPECT_EQ(BodyOfReply(reply), "<html><body><p>The requested item (3) was not found.</body></html>");
  EXPECT_NE(BodyOfReply(Request(query + "3", Owner(), true)).find("hidden"), std::string::npos);
  // There is no item 9, and its answer has the same wording as the refusals above.
  EXPECT_EQ(BodyOfReply(Request(query + "9", Owner(), true)),
            "<html><body><p>The requested item (9) was not found.</body></html>");
  EXPECT_NE(BodyOfReply(Request(query + "2", Owner(), true)).find("This is an audio file.  It cannot be displayed."),
            std::string::npos);
  EXPECT_EQ(BodyOfReply(Request(query + "0&launch=1")), "Launch not supported via WM_COPYDATA");
  EXPECT_EQ(Request(query + "0&launch=1", nobody, true).substr(0, 12), "HTTP/1.1 403");
  // Without an identity the search as a whole is refused, so the reply is a 403 and not the page
  // about a missing item, even for the file that everyone may read.
  EXPECT_EQ(Request(query + "0", TRequestIdentity{}, true).substr(0, 12), "HTTP/1.1 403");
}

}  // namespace
}  // namespace ondo::test
