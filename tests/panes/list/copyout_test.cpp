/*
 * Checks what a copy or a drag hands over, first as decisions and then as data formats. The
 * fixture tests select rows by simulated clicks, call CopyOut or StartDrag, and read the calls
 * back from a recording sink, so neither a clipboard nor a drag loop is needed. The outcome
 * depends on the two switches set by Features, on the tab's id and on whether a drag is already
 * under way. The DragDataTest cases build the mime objects directly and check their formats and
 * bytes.
 */
#include "panes/list/copyout.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "panes/list/dragdata.h"
#include "tests/panes/copyout_fixture.h"

namespace ondo::test {
namespace {

// Where copied data went, in order.
struct RecordingSink : TCopyOutSink {
  // One call to the sink. The drag flag tells the two entry points apart, and keeping both in one
  // vector preserves their order.
  struct Put {
    bool drag;
    std::vector<std::string> files;
    std::string text;
  };
  void PutOnClipboard(const std::vector<std::string>& files, const std::string& text) override {
    puts.push_back({false, files, text});
  }
  void StartDragOut(const std::vector<std::string>& files, const std::string& text) override {
    puts.push_back({true, files, text});
  }
  std::vector<Put> puts;
};

class CopyOutLogicTest : public CopyOutTest {
 protected:
  // A click on row 0 sets the anchor and the shift-click extends the selection to row 3.
  void SelectAllFour() {
    Click(0);
    Click(3, kModShift);
  }
  RecordingSink sink_;
};


TEST_F(CopyOutLogicTest, LargeCopiesPutTheFilesThatExistBesideTheText) {
  Features(true, false);
  SelectAllFour();
  CopyOut(*state_, kCopyClipboard, sink_);
  // ASSERT rather than EXPECT, because the lines below index into the vector.
  ASSERT_EQ(sink_.puts.size(), 2u);
  // While the files are gathered the clipboard says so.
  EXPECT_TRUE(sink_.puts[0].files.empty());
  EXPECT_EQ(sink_.puts[0].text, kPreparingCopyText);
  EXPECT_FALSE(sink_.puts[1].drag);
  // Four rows are selected but three paths arrive: a row without an existing file drops out of the
  // list, while its text stays in kFourRows.
  EXPECT_EQ(sink_.puts[1].files,
            (std::vector<std::string>{File("report one#2.txt"), File("b.txt"), File("c.txt")}));
  EXPECT_EQ(sink_.puts[1].text, kFourRows);
}

TEST_F(CopyOutLogicTest, WithoutLargeCopiesOnlyTheTextIsCopied) {
  Features(false, false);
  SelectAllFour();
  CopyOut(*state_, kCopyClipboard, sink_);
  ASSERT_EQ(sink_.puts.size(), 1u);
  EXPECT_TRUE(sink_.puts[0].files.empty());
  EXPECT_EQ(sink_.puts[0].text, kFourRows);
  // A tab whose items are no files copies text even with the feature on.
  Features(true, false);
  // Only the id changes and the selection stays, so the different result comes from the tab alone.
  tab_->TabId = 11;
  sink_.puts.clear();
  CopyOut(*state_, kCopyClipboard, sink_);
  ASSERT_EQ(sink_.puts.size(), 1u);
  EXPECT_TRUE(sink_.puts[0].files.empty());
}

TEST_F(CopyOutLogicTest, DragsStartOncePerPressAndACopyAfterADragStillCopies) {
  Features(false, false);
  Click(1);
  EXPECT_FALSE(StartDrag(*state_, sink_));  // "DragAndDrop" off
  EXPECT_TRUE(sink_.puts.empty());
  Features(true, true);
  EXPECT_TRUE(StartDrag(*state_, sink_));
  ASSERT_EQ(sink_.puts.size(), 2u);
  EXPECT_TRUE(sink_.puts[1].drag);
  EXPECT_EQ(sink_.puts[1].files, std::vector<std::string>{File("b.txt")});
  EXPECT_FALSE(StartDrag(*state_, sink_));  // once per press
  // A new press on the row ends the dragging state, which is what lets the next StartDrag succeed.
  state_->LeftButtonDown(5, YOf(1), 0);
  EXPECT_FALSE(state_->Dragging());
  // Without files a drag is held back while dragging; Copy is not.
  Features(false, true);
  sink_.puts.clear();
  // True here means that the drag state was entered, not that data went out: the sink stays empty.
  EXPECT_TRUE(StartDrag(*state_, sink_));
  EXPECT_TRUE(sink_.puts.empty());
  CopyOut(*state_, kCopyClipboard, sink_);
  ASSERT_EQ(sink_.puts.size(), 1u);
  EXPECT_EQ(sink_.puts[0].text, "b.txt\r\n");
}

TEST_F(CopyOutLogicTest, TheFilePathJoinsFolderAndNameOfTheFilesTab) {
  EXPECT_EQ(GetItemFilePath(0, 1), File("b.txt"));
  // An item index outside the table, below or above, gives an empty path.
  EXPECT_EQ(GetItemFilePath(0, -1), "");
  EXPECT_EQ(GetItemFilePath(0, 99), "");
  // The item tabs run from 6 to 10, so both ends and their outside neighbours are tested.
  EXPECT_TRUE(IsOutlookItemTab(6));
  EXPECT_TRUE(IsOutlookItemTab(10));
  EXPECT_FALSE(IsOutlookItemTab(5));
  EXPECT_FALSE(IsOutlookItemTab(11));
  // The Outlook item tabs have no file until their writer is installed.
  Features(true, false);
  tab_->TabId = 6;
  Click(2);
  EXPECT_TRUE(SelectedItemFiles(*state_).empty());
  SetOutlookItemFileWriter([this](int32_t tabId, int32_t item) {
    return tabId == 6 && item == 2 ? File("c.txt") : std::string();
  });
  EXPECT_EQ(SelectedItemFiles(*state_), std::vector<std::string>{File("c.txt")});
  // The writer captures this fixture and is installed globally, so it has to be removed before the
  // fixture is destroyed.
  SetOutlookItemFileWriter(nullptr);
}

TEST(DragDataTest, OffersOneFormatAndAnswersQueriesForIt) {
  // When files are given they win: the text passed beside them is not offered as a format.
  const TDragData files({"/tmp/report one#2.txt", "/tmp/100%.txt"}, "two rows");
  EXPECT_EQ(files.formats(), QStringList{"text/uri-list"});
  EXPECT_EQ(files.QueryGetData("text/uri-list"), TDataAnswer::kOk);
  EXPECT_EQ(files.QueryGetData("text/uri-list", false), TDataAnswer::kBadMedium);
  EXPECT_EQ(files.QueryGetData("text/plain"), TDataAnswer::kBadFormat);
  QByteArray data;
  ASSERT_EQ(files.GetData("text/uri-list", data), TDataAnswer::kOk);
  // Space, # and % must be escaped, as a bare # would start a URL fragment. Every entry ends in CR
  // LF, the last one too.
  EXPECT_EQ(data.toStdString(), "file:///tmp/report%20one%232.txt\r\nfile:///tmp/100%25.txt\r\n");
  EXPECT_EQ(files.GetData("text/plain", data), TDataAnswer::kBadFormat);
  // The buffer still held the URI list from the call above, so a refused request must clear it.
  EXPECT_TRUE(data.isEmpty());
  EXPECT_EQ(files.urls().size(), 2);
  EXPECT_EQ(files.urls()[0].toLocalFile().toStdString(), "/tmp/report one#2.txt");

  const TDragData text({}, "caf\xC3\xA9");
  EXPECT_EQ(text.formats(), QStringList{"text/plain"});
  EXPECT_EQ(text.QueryGetData("text/uri-list"), TDataAnswer::kBadFormat);
  EXPECT_EQ(text.text().toStdString(), "caf\xC3\xA9");
}

TEST(DragDataTest, TheClipboardCarriesFilesForFileManagersAndTheText) {
  std::unique_ptr<QMimeData> data(ClipboardData({"/a/b c.txt"}, "b c.txt"));
  EXPECT_TRUE(data->hasFormat("text/uri-list"));
  // This format puts the verb on the first line and separates with a bare LF, with none at the
  // end, unlike the URI list.
  EXPECT_EQ(data->data("x-special/gnome-copied-files").toStdString(), "copy\nfile:///a/b%20c.txt");
  EXPECT_EQ(data->text().toStdString(), "b c.txt");
  std::unique_ptr<QMimeData> textOnly(ClipboardData({}, "only"));
  EXPECT_FALSE(textOnly->hasFormat("text/uri-list"));
  EXPECT_EQ(textOnly->text().toStdString(), "only");
}

}  // namespace
}  // namespace ondo::test
