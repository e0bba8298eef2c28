// The panes' test host: a window with the result panes over the recording
// main-window link, on a data folder, for runs under xvfb-run.
//
//   pane_host --data <root> [--index <folder>] [--search <text>]
//             [--sort <fields>] [--states <file>] [--feature <name>]... [--script "<action>; <action>..."]
//             [--shot <file.png>]
//   pane_host --read-clipboard
//
// --index copies the folder below <root>/disk and indexes it with the file
// source (more than one may be given); --search runs the user search on the
// Files tab and shows it in the list, sorted by the field of --sort
// ("3,-5": field 3 ascending, then 5 descending) when given; --states applies
// the column states of a search state file to the strip; --feature switches an optional feature on (the
// others are off). Script actions are input
// events at the rows' pixel positions (mouse and keys through QTest on the
// list's viewport, drags as XTest input on the display):
//   click N | shift-click N | ctrl-click N | right-click N | dblclick N
//   key NAME | shift-key NAME      (Home, End, PageUp, PageDown, Up, Down)
//   wheel DELTA COUNT              (COUNT wheel events of DELTA units)
//   hint ROW COLUMN                (the hint of a cell; COLUMN a layout cell)
//   rerun                          (the search again, as the Go button does)
//   copy | readclip                (Copy; a second process reads the clipboard)
//   drag ROW                       (press on the row, move onto the drop target, release)
//   header-click COLUMN | header-rightclick COLUMN   (a column's header)
//   type COLUMN TEXT               (into the column's search edit)
//   header-drag COLUMN DX DY       (press on the caption, move by DX, DY, release)
//   border-dblclick COLUMN         (double click on the header's right border)
//   save-states FILE               (the strip's column states into a search state file)
//   print | shot FILE
// After each action a state line is printed:
//   "<action>: rows=R selected=S focused_row=F top=T scrolly=Y rowheight=H"
// --read-clipboard prints the clipboard's formats, file URLs and text.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "bench/scanbench.h"
#include "core/settings/adminini.h"
#include "core/settings/options.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerform.h"
#include "panes/header/headerpanel.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "panes/panesinstall.h"
#include "search/saved/savedsearch.h"
#include "platform/folders.h"
#include "scanning/usersearch/searchstate.h"
#include "store/tabs/tabtable.h"
#include "tests/panes/fake_mainformlink.h"

// Last: the X headers define macros (Bool, Status, None) that Qt's headers use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace ondo::test {
namespace {

void Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Escaped(const QString& text) {
  std::string out;
  for (char c : text.toStdString()) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

int ReadClipboard(QApplication& app) {
  const QMimeData* data = app.clipboard()->mimeData();
  if (!data) {
    Print("clipboard empty");
    return 0;
  }
  Print("formats=" + data->formats().join(",").toStdString());
  for (const QUrl& url : data->urls()) Print("url=" + url.toEncoded().toStdString());
  if (data->hasText()) Print("text=" + Escaped(data->text()));
  return 0;
}

// A label that takes drops and prints what it got.
class DropTarget : public QLabel {
 public:
  DropTarget() : QLabel("Drop here") {
    setAcceptDrops(true);
    setMinimumHeight(70);
    setAlignment(Qt::AlignCenter);
    setStyleSheet("background: #fff8d0; border: 1px dashed gray;");
  }
  bool dropped = false;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    Print("drag-enter formats=" + event->mimeData()->formats().join(",").toStdString() +
          " actions=" + std::to_string(static_cast<int>(event->possibleActions())));
    event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    std::string uris;
    for (const QUrl& url : event->mimeData()->urls()) uris += " " + url.toEncoded().toStdString();
    Print("dropped" + uris);
    dropped = true;
    event->acceptProposedAction();
  }
};

class Host {
 public:
  Host(QApplication& app, const std::string& root) : app_(app), root_(root) {}

  int Run(int argc, char** argv) {
    std::string search, script, shot, sortKeys, states;
    std::vector<std::string> features, indexes;
    for (int i = 1; i + 1 < argc; i += 2) {
      const std::string option = argv[i], value = argv[i + 1];
      if (option == "--index") indexes.push_back(value);
      else if (option == "--sort") sortKeys = value;
      else if (option == "--states") states = value;
      else if (option == "--search") search = value;
      else if (option == "--script") script = value;
      else if (option == "--shot") shot = value;
      else if (option == "--feature") features.push_back(value);
    }
    surroundings_ = std::make_unique<bench::ScanSurroundings>(root_, ONDO_TEST_BINARY_DIR "/lib/ondo",
                                                                std::vector<std::string>{".txt"});
    if (!surroundings_->Bound()) {
      Print("no library");
      return 1;
    }
    ini_ = std::make_unique<TAdminIni>(platform::JoinPath(surroundings_->data, "state.ini"));
    SetStateIni(ini_.get());
    // Only the features asked for this run are on.
    for (const char* feature : {"LargeCopies", "DragAndDrop", "CalendarTab", "JournalTab", "NotesTab", "TasksTab", "BCM"}) {
      ini_->WriteInteger("OptionalFeatures", feature, 0);
    }
    for (const std::string& feature : features) ini_->WriteInteger("OptionalFeatures", feature, 1);
    LoadOptionalFeatures();
    for (const std::string& folder : indexes) Index(folder);
    LoadTabTable(0);
    tab_ = LookupTabInfo(0, 0);
    SetCurrentTabInfo(0, tab_);
    if (!sortKeys.empty()) {
      tab_->SortSpec = std::make_unique<TSortSpec>();
      for (const QString& key : QString::fromStdString(sortKeys).split(',')) {
        tab_->SortSpec->AddKey(std::abs(key.toInt()), key.startsWith('-'));
      }
    }
    MakeWindow();
    if (!states.empty()) LoadStates(states);
    if (!search.empty()) Search(search);
    PrintState("start");
    QStringList actions = QString::fromStdString(script).split(';', Qt::SkipEmptyParts);
    for (const QString& action : actions) actions_.push_back(action.trimmed().toStdString());
    QTimer::singleShot(0, [this] { NextAction(); });
    const int result = app_.exec();
    if (!shot.empty()) Shot(shot);
    window_.reset();
    SetHeaderForm(0, nullptr);
    SetStripListPane(0, nullptr);
    ClearTabTable(0);
    SetStateIni(nullptr);
    return result;
  }

 private:
  void Index(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(surroundings_->disk) / fs::path(folder).filename();
    std::error_code error;
    fs::copy(folder, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    bench::RunFullScan();
    Print("indexed last_item=" + std::to_string(surroundings_->Database().LastAddedItem()));
  }

  void MakeWindow() {
    window_ = std::make_unique<QMainWindow>();
    window_->setWindowTitle("pane_host");
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    pane_ = new TListPane(0);
    SetStripListPane(0, pane_);
    // The header bar with one button per tab, then the Files tab's strip.
    header_ = new TDesktopHeaderForm;
    header_->setFixedHeight(44);
    header_->FormCreate(
        [](int32_t tabId) {
          auto* button = new QPushButton(QString::fromStdString(LookupTabInfo(0, tabId)->Name));
          button->resize(80, 24);
          return button;
        },
        ONDO_TEST_BINARY_DIR "/lib/ondo");
    SetHeaderForm(0, header_);
    layout->addWidget(header_);
    strip_ = BuildHeaderPanels(*tab_, 0, central);
    layout->addWidget(strip_);
    layout->addWidget(pane_, 1);
    drop_ = new DropTarget;
    layout->addWidget(drop_);
    window_->setCentralWidget(central);
    window_->resize(900, 520);
    window_->move(0, 0);
    link_.pane = &pane_->State();
    // One row of the Files tab's name, path, size, type and date columns.
    TPanelLayout& columns = strip_->Layout();
    std::vector<int32_t> shown;
    for (int32_t field : {2, 3, 5, 1, 4}) {
      for (int32_t c = 0; c < tab_->ColumnCount(); ++c) {
        if (tab_->Columns[static_cast<size_t>(c)].FieldId == field) shown.push_back(c);
      }
    }
    for (int32_t c = 0; c < tab_->ColumnCount(); ++c) {
      if (std::find(shown.begin(), shown.end(), c) == shown.end()) columns.HidePanel(c, false);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      if (columns.HidePanel(shown[i], false)) columns.ShowPanel(shown[i], 0, static_cast<int32_t>(i));
    }
    strip_->Relayout();
    header_->SelectTab(tab_->TabId, true);
    RefreshListColumns(0);
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowExposed(window_.get())) Print("window not exposed");
    if (!QTest::qWaitForWindowActive(window_.get())) Print("window not active");
  }

  void Search(const std::string& text) {
    searchText_ = text;
    if (!search_) search_ = std::make_unique<TUserSearch>();
    search_->SelectTab(tab_->DatabaseId).SetTerm(text, -1);
    TSearchLastState last;
    bool changed = false;
    std::shared_ptr<IItemList> items;
    search_->Run(kSearchForced, TabDatabase(*tab_), tab_->SortSpec.get(), last, -1, -1, -1, changed, items);
    Print("search count=" + std::to_string(items ? items->Count() : 0));
    link_.results = items;
    TListPaneState& state = pane_->State();
    if (!rerun_) {
      state.SetSortSpec(*tab_->SortSpec);
      state.Reset(true);
    }
    link_.WithSearchResults([&](IItemList* list) { state.RefreshRows(list); });
    // The headers show the list's sort order (the main window repaints them
    // when it changes).
    for (const TColumnInfo& column : tab_->Columns) {
      if (column.HeaderPanel && column.HeaderPanel->Inner()) column.HeaderPanel->Inner()->update();
    }
  }

  void PrintState(const std::string& label) {
    TListPaneState& state = pane_->State();
    int32_t focusedRow = -1;
    link_.WithSearchResults([&](IItemList* list) { focusedRow = state.RowOfItem(state.Focused().item, list); });
    for (; reported_ < link_.calls.size(); ++reported_) Print("link " + link_.calls[reported_]);
    std::ostringstream line;
    line << label << ": rows=" << state.TotalRows() << " selected=" << state.SelectedCount()
         << " focused_row=" << focusedRow << " top=" << state.TopRow() << " scrolly=" << state.ScrollY()
         << " rowheight=" << state.RowHeight() << " columns=" << ColumnsText();
    Print(line.str());
  }

  // The strip's rows as "id:width,id:width|id:width", then "/" and the
  // hidden ids' count.
  std::string ColumnsText() const {
    std::string text;
    for (const auto& row : strip_->Layout().Rows()) {
      if (!text.empty()) text += "|";
      for (size_t i = 0; i < row.size(); ++i) {
        text += (i ? "," : "") + std::to_string(row[i].id) + ":" + std::to_string(row[i].width);
      }
    }
    return text + "/" + std::to_string(strip_->Layout().Hidden().size());
  }

  THeaderWidget* Header(int32_t column) const {
    const TColumnInfo& info = tab_->Columns.at(static_cast<size_t>(column));
    return info.HeaderPanel ? info.HeaderPanel->Inner() : nullptr;
  }

  void LoadStates(const std::string& file) {
    TSearchState state;
    state.SetFolder(std::filesystem::path(file).parent_path().string());
    state.SetFileName(std::filesystem::path(file).filename().string());
    Print(std::string("states loaded=") + (state.LoadFromFile() ? "1" : "0"));
    ApplyColumnStates(0, state);
  }

  void SaveStates(const std::string& file) {
    TSearchState state;
    state.TabName = tab_->Name;
    StoreColumnStates(0, *tab_, state);
    state.SetFolder(std::filesystem::path(file).parent_path().string());
    state.SetFileName(std::filesystem::path(file).filename().string());
    state.SaveToFile();
    Print("states saved=" + std::to_string(state.ColStateCount()));
  }

  QPoint RowPoint(int32_t row) const {
    const TListPaneState& state = pane_->State();
    return QPoint(40, row * state.RowHeight() - state.ScrollY() + state.RowHeight() / 2);
  }

  void Next(int delayMs = 0) {
    QTimer::singleShot(delayMs, [this] { NextAction(); });
  }

  void NextAction() {
    if (actions_.empty()) {
      app_.quit();
      return;
    }
    const std::string action = actions_.front();
    actions_.pop_front();
    std::istringstream words(action);
    std::string verb;
    words >> verb;
    int a = 0, b = 0;
    std::string name;
    QWidget* viewport = pane_->viewport();
    if (verb == "click" || verb == "shift-click" || verb == "ctrl-click") {
      words >> a;
      const Qt::KeyboardModifiers modifiers = verb == "shift-click"  ? Qt::ShiftModifier
                                              : verb == "ctrl-click" ? Qt::ControlModifier
                                                                     : Qt::NoModifier;
      QTest::mouseClick(viewport, Qt::LeftButton, modifiers, RowPoint(a));
    } else if (verb == "right-click") {
      words >> a;
      QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, RowPoint(a));
    } else if (verb == "dblclick") {
      words >> a;
      QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, RowPoint(a));
    } else if (verb == "key" || verb == "shift-key") {
      words >> name;
      const std::pair<const char*, Qt::Key> keys[] = {{"Home", Qt::Key_Home},       {"End", Qt::Key_End},
                                                      {"PageUp", Qt::Key_PageUp},   {"PageDown", Qt::Key_PageDown},
                                                      {"Up", Qt::Key_Up},           {"Down", Qt::Key_Down}};
      for (const auto& [keyName, key] : keys) {
        if (name == keyName) QTest::keyClick(pane_, key, verb == "shift-key" ? Qt::ShiftModifier : Qt::NoModifier);
      }
    } else if (verb == "wheel") {
      words >> a >> b;
      pane_->setFocus();
      for (int i = 0; i < b; ++i) {
        const QPoint at = RowPoint(0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, a), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
      }
    } else if (verb == "hint") {
      words >> a >> b;
      Hint(a, b);
    } else if (verb == "header-click" || verb == "header-rightclick") {
      words >> a;
      if (THeaderWidget* header = Header(a)) {
        QTest::mouseClick(header, verb == "header-click" ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier,
                          QPoint(10, 8));
      }
    } else if (verb == "type") {
      words >> a >> name;
      if (THeaderWidget* header = Header(a)) {
        QTest::mouseClick(header->Edit(), Qt::LeftButton);
        QTest::keyClicks(header->Edit(), QString::fromStdString(name));
      }
    } else if (verb == "header-drag") {
      words >> a >> b;
      int c = 0;
      words >> c;
      if (THeaderWidget* header = Header(a)) {
        const QPoint from(20, 8);
        QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 10; ++i) QTest::mouseMove(header, from + QPoint(b, c) * i / 10);
        QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, from + QPoint(b, c));
      }
    } else if (verb == "border-dblclick") {
      words >> a;
      if (THeaderWidget* header = Header(a)) {
        QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(header->width() - 2, 8));
      }
    } else if (verb == "save-states") {
      words >> name;
      SaveStates(name);
    } else if (verb == "rerun") {
      rerun_ = true;
      Search(searchText_);
      rerun_ = false;
    } else if (verb == "copy") {
      pane_->CopyOut(kCopyClipboard);
    } else if (verb == "readclip") {
      ReadClipboardFromAnotherProcess();
    } else if (verb == "drag") {
      words >> a;
      Drag(a);
      return;  // continues when the drag is over
    } else if (verb == "shot") {
      words >> name;
      Shot(name);
    } else if (verb != "print") {
      Print("unknown action " + action);
    }
    PrintState(action);
    Next();
  }

  void Hint(int32_t row, int32_t cell) {
    const TRowLayout& layout = pane_->State().RowLayout();
    int32_t x = 0;
    for (int32_t i = 0; i < cell && i < static_cast<int32_t>(layout.lines[0].size()); ++i) x += layout.lines[0][i].width;
    const QPoint at(x + 5 - pane_->State().ScrollX(), RowPoint(row).y());
    QHelpEvent help(QEvent::ToolTip, at, pane_->viewport()->mapToGlobal(at));
    QApplication::sendEvent(pane_->viewport(), &help);
    Print("hint shown=" + std::to_string(QToolTip::isVisible() ? 1 : 0) + " text=" + Escaped(QToolTip::text()));
  }

  void ReadClipboardFromAnotherProcess() {
    QProcess reader;
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    reader.start(QCoreApplication::applicationFilePath(), {"--read-clipboard"});
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      Print("clip " + line.toStdString());
    }
  }

  // XTest input on the display: press on the row, move in steps onto the
  // drop target, release; then wait for the drop (or give up after 3 s).
  void Drag(int32_t row) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      Print("drag no display");
      Next();
      return;
    }
    const QPoint from = pane_->viewport()->mapToGlobal(RowPoint(row));
    const QPoint to = drop_->mapToGlobal(drop_->rect().center());
    drop_->dropped = false;
    auto steps = std::make_shared<std::deque<std::function<void()>>>();
    auto fake = [display](const std::function<void()>& input) {
      input();
      XFlush(display);
    };
    steps->push_back([=] { fake([=] { XTestFakeMotionEvent(display, -1, from.x(), from.y(), 0); }); });
    steps->push_back([=] { fake([=] { XTestFakeButtonEvent(display, 1, True, 0); }); });
    for (int i = 1; i <= 12; ++i) {
      const QPoint at = from + (to - from) * i / 12;
      steps->push_back([=] { fake([=] { XTestFakeMotionEvent(display, -1, at.x(), at.y(), 0); }); });
    }
    steps->push_back([=] { fake([=] { XTestFakeButtonEvent(display, 1, False, 0); }); });
    auto waited = std::make_shared<int>(0);
    auto run = std::make_shared<std::function<void()>>();
    *run = [this, steps, run, waited, display, row] {
      if (!steps->empty()) {
        steps->front()();
        steps->pop_front();
        QTimer::singleShot(40, *run);
        return;
      }
      if (!drop_->dropped && (*waited += 50) < 3000) {
        QTimer::singleShot(50, *run);
        return;
      }
      XCloseDisplay(display);
      PrintState("drag " + std::to_string(row));
      Next();
    };
    (*run)();
  }

  void Shot(const std::string& file) {
    QTest::qWait(50);
    const QPixmap picture = window_->screen()->grabWindow(0);
    Print("shot " + file + (picture.save(QString::fromStdString(file)) ? " saved" : " failed"));
  }

  QApplication& app_;
  std::string root_;
  std::unique_ptr<bench::ScanSurroundings> surroundings_;
  std::unique_ptr<TAdminIni> ini_;
  TabInfoPtr tab_;
  RecordingMainFormLink link_;
  std::unique_ptr<QMainWindow> window_;
  TListPane* pane_ = nullptr;
  TCustomizePanel* strip_ = nullptr;
  TDesktopHeaderForm* header_ = nullptr;
  size_t reported_ = 0;
  DropTarget* drop_ = nullptr;
  std::unique_ptr<TUserSearch> search_;
  std::string searchText_;
  bool rerun_ = false;
  std::deque<std::string> actions_;
};

}  // namespace
}  // namespace ondo::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "--read-clipboard") return ondo::test::ReadClipboard(app);
  std::string root;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--data") root = argv[i + 1];
  }
  if (root.empty()) {
    std::fputs("usage: pane_host --data <root> [options]\n", stderr);
    return 2;
  }
  ondo::test::Host host(app, root);
  return host.Run(argc, argv);
}
