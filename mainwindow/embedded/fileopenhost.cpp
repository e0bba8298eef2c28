#include "mainwindow/embedded/fileopenhost.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <algorithm>

#include "core/startmodes.h"
#include "mainwindow/embedded/embeddedhost.h"
#include "mainwindow/commands/itemcommands.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/windowmessages.h"
#include "panes/list/listpanestate.h"
#include "panes/header/headerform.h"
#include "panes/header/headerpanel.h"
#include "panes/panesinstall.h"
#include "platform/winbus.h"
#include "search/saved/searchwindow.h"
#include "store/tabs/columntable.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

constexpr std::uint64_t kCopyDataFilter = 1;
constexpr std::uint64_t kCopyDataFolder = 2;
constexpr std::uint64_t kCopyDataChosenFile = 3;
constexpr std::uint64_t kCopyDataFirstFilter = 6;
constexpr std::uint64_t kCopyDataPattern = 7;
constexpr int32_t kNameField = 2;
constexpr int32_t kPathField = 3;
constexpr std::uint64_t kCopyDataChosenFiles = 4;
constexpr int kHostTimeoutMs = 5000;
constexpr platform::WPARAM kCloseWParam = 5;

// The files tab's column of a field gets the text; the header searches.
void SearchFilesColumn(int32_t field, const std::string& text) {
  const TabInfoPtr tab = LookupTabInfo(0, 0);
  if (!tab) return;
  const int32_t column = ColumnIndexOfField(field, *tab);
  if (column < 0 || column >= tab->ColumnCount()) return;
  const TColumnInfo& info = tab->Columns[static_cast<std::size_t>(column)];
  if (info.HeaderPanel && info.HeaderPanel->Inner() && info.HeaderPanel->Inner()->Edit()) {
    info.HeaderPanel->Inner()->Edit()->setText(QString::fromStdString(text));  // the field the search reads
  } else {
    SearchWindow().SetColumnSearchText(0, *tab, info.Caption, text);
  }
  if (THeaderForm* header = HeaderForm(0)) header->GoButtonClick();
}

}  // namespace

std::string OpenFilterText(const std::string& data, int32_t index) {
  if (index < 0) return {};
  std::size_t at = 0;
  for (int32_t skip = 0; skip < index; ++skip) {
    const std::size_t zero = data.find('\0', at);
    if (zero == std::string::npos) return {};
    at = zero + 1;
  }
  if (at >= data.size()) return {};
  const std::size_t zero = data.find('\0', at);
  const std::string list = data.substr(at, zero == std::string::npos ? std::string::npos : zero - at);
  std::string filter;
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t start;
    if (const std::size_t star = list.find('*', pos); star != std::string::npos) {
      start = star + 2;
    } else if (const std::size_t dot = list.find('.', pos); dot != std::string::npos) {
      start = dot + 1;
    } else {
      break;
    }
    std::size_t end = list.find(';', pos);
    if (end == std::string::npos) end = list.find(')', pos);
    if (end == std::string::npos) end = list.size();
    if (start < end) filter += (filter.empty() ? "" : " ") + list.substr(start, end - start) + "=";
    pos = end + 1;
  }
  return filter;
}

std::string MultiSelectReply(const std::vector<TDeletionRow>& rows) {
  std::string reply;
  if (!rows.empty()) {
    const std::string& first = rows.front().folder;
    const std::size_t slash = first.rfind('/');
    const std::string folder = slash == std::string::npos ? first : first.substr(0, slash + 1);
    reply = folder + '\0';
    for (const TDeletionRow& row : rows) {
      const std::size_t rowSlash = row.folder.rfind('/');
      if (row.folder.compare(0, folder.size(), folder) != 0 || rowSlash != slash) break;
      reply += row.name + '\0';
    }
  } else {
    reply += '\0';
  }
  reply += '\0';
  return reply;
}

bool SendChosenPathToHost(TMainForm& form, const std::string& path) {
  TStartValues& values = StartValues();
  values.fileOpenReplyState = 1;
  const auto host = static_cast<platform::HWND>(values.fileOpenCaller);
  if (host == 0) return false;
  return platform::SendCopyData(host, form.Handle(), kCopyDataChosenFile, path + '\0', kHostTimeoutMs, nullptr);
}

void FileOpenButtonClick(TMainForm& form) {
  TListPaneState& pane = PaneOf(form);
  if (pane.SelectedCount() == 1) {
    if (form.ItemCommands()) form.ItemCommands()->OpenResult(pane.FirstSelectedItem());
    return;
  }
  TStartValues& values = StartValues();
  if (!values.fileOpenMultiSelect) return;
  const TRowSource source = CurrentRowSource(form.InterfaceIndex());
  std::vector<TDeletionRow> rows;
  for (const int32_t item : SelectedFrom(pane, pane.FirstSelectedItem())) rows.push_back(ReadRowFields(source, item));
  const auto host = static_cast<platform::HWND>(values.fileOpenCaller);
  if (host != 0) platform::SendCopyData(host, form.Handle(), kCopyDataChosenFiles, MultiSelectReply(rows), kHostTimeoutMs, nullptr);
  values.fileOpenReplyState = 1;
  form.close();
}

void FileOpenCancelButtonClick(TMainForm& form) {
  StartValues().fileOpenReplyState = 2;
  form.close();
}

void SendFileOpenCloseMessage() {
  if (StartMode() != smFileOpen) return;
  const TStartValues& values = StartValues();
  const auto host = static_cast<platform::HWND>(values.fileOpenCaller);
  if (host == 0 || values.fileOpenMessage == 0) return;
  platform::SendMessageTimeout(host, static_cast<std::uint32_t>(values.fileOpenMessage), kCloseWParam,
                               static_cast<platform::LPARAM>(values.fileOpenReplyState), kHostTimeoutMs, nullptr);
}

void FileOpenIdle(TMainForm& form) {
  static bool done = false;
  if (done || StartMode() != smFileOpen) return;
  done = true;
  const TStartValues& values = StartValues();
  if (const auto host = static_cast<platform::HWND>(values.fileOpenCaller); host != 0 && values.fileOpenMessage != 0)
    platform::SendMessageTimeout(host, static_cast<std::uint32_t>(values.fileOpenMessage), 0,
                                 static_cast<platform::LPARAM>(form.Handle()), kHostTimeoutMs, nullptr);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    form.resize(screen->size().width() / 2, screen->size().height() / 2);
  // The requesting program's window is a message window: its process's
  // window on the screen gives the corner.
  if (const auto host = static_cast<platform::HWND>(values.fileOpenCaller); host != 0) {
    if (const auto corner = ProcessWindowRect(platform::WindowProcessId(host))) form.move(corner->left, corner->top);
  }
  if (QWidget* buttons = form.findChild<QWidget*>("FileOpenButtons")) {
    QWidget* margin = form.BottomMarginPanel();
    margin->setFixedHeight(std::max(margin->height(), buttons->sizeHint().height()));
    buttons->show();
  }
  if (THeaderForm* header = HeaderForm(form.InterfaceIndex())) header->SelectTab(0, true);
}

void InstallFileOpenHost(TMainForm& form) {
  if (QWidget* margin = form.BottomMarginPanel(); margin && !form.findChild<QWidget*>("FileOpenButtons")) {
    auto* panel = new QWidget(margin);
    if (margin->layout()) margin->layout()->addWidget(panel);
    panel->setObjectName("FileOpenButtons");
    auto* layout = new QHBoxLayout(panel);
    layout->addStretch();
    auto* open = new QPushButton("Open", panel);
    open->setObjectName("FileOpenButton");
    open->setDefault(true);
    auto* cancel = new QPushButton("Cancel", panel);
    cancel->setObjectName("FileOpenCancelButton");
    layout->addWidget(open);
    layout->addWidget(cancel);
    QObject::connect(open, &QPushButton::clicked, &form, [&form] { FileOpenButtonClick(form); });
    QObject::connect(cancel, &QPushButton::clicked, &form, [&form] { FileOpenCancelButtonClick(form); });
    panel->hide();
  }

  const auto filter = [](int32_t index) {
    return [index](platform::HWND, pid_t, std::uint64_t id, const std::string& data, platform::LRESULT&) {
      const int32_t at = index >= 0 ? index : static_cast<int32_t>(StartValues().fileOpenCallerValue) * 2 - 1;
      if (id == kCopyDataPattern && data.size() <= 1) return true;
      SearchFilesColumn(kNameField, OpenFilterText(data, at));
      return true;
    };
  };
  SetCopyDataHandler(kCopyDataFilter, filter(-1));
  SetCopyDataHandler(kCopyDataFirstFilter, filter(1));
  SetCopyDataHandler(kCopyDataPattern, filter(0));
  SetCopyDataHandler(kCopyDataFolder, [](platform::HWND, pid_t, std::uint64_t, const std::string& data, platform::LRESULT&) {
    const std::string folder = data.substr(0, data.find('\0'));
    SearchFilesColumn(kPathField, QString::fromStdString(folder).toLower().toStdString());
    return true;
  });
}

}  // namespace ondo
