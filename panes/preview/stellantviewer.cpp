/*
 * Shows a document in a view control that is created at the first SetVisible call, when a viewer
 * is installed, and that reads files through a redirect able to cut a slow first read. Open gives
 * that first read a time limit; when it is cut, the reopen timer later reads the file again
 * without one. Search hits are marked from the control's own events, when a file opens and when
 * raw text arrives, and scrolled to after reading ahead ends. Before the control exists, calls
 * such as Focus or Print do nothing.
 */
#include "panes/preview/stellantviewer.h"

#include <QFileInfo>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/settings/adminini.h"
#include "core/shell.h"
#include "panes/preview/documenthits.h"
#include "panes/preview/documentview.h"
#include "panes/preview/ioredirect.h"
#include "platform/inputpending.h"
#include "platform/messagebox.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/varconduit.h"

namespace ondo {
namespace {

constexpr const char* kOptionsSection = "Stellent";
constexpr const char* kOldOptionsSection = "Stellant";

struct TOptionKey {
  const char* key;
  const char* property;
  int def;
};
constexpr TOptionKey kLoadedOptions[] = {{"BmpFitMode", "BMPFitMode", 1},      {"BmpRotation", "BMPRotation", 0},
                                         {"WPDisplayMode", "WPDisplayMode", 3}, {"WPFitMode", "WPFitMode", 2},
                                         {"WPWrapToWindow", "WPWrapToWindow", 1}, {"SSDraftMode", "SSDraftMode", 1}};
constexpr TOptionKey kSavedOptions[] = {
    {"BmpFitMode", "BMPFitMode", 0},         {"BmpPrintAspect", "BMPPrintAspect", 0},
    {"BmpPrintBorder", "BMPPrintBorder", 0}, {"BmpRotation", "BMPRotation", 0},
    {"WPDisplayMode", "WPDisplayMode", 0},   {"WPFitMode", "WPFitMode", 0},
    {"WPWrapToWindow", "WPWrapToWindow", 0}, {"SSDraftMode", "SSDraftMode", 0}};

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Runs while from is at most the size, so the text after the last comma counts too. "txt, log,,"
  // gives "txt" and "log": spaces are trimmed and empty parts dropped.
  while (from <= text.size()) {
    const auto comma = std::min(text.find(',', from), text.size());
    std::string part = text.substr(from, comma - from);
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    if (!part.empty()) parts.push_back(part);
    from = comma + 1;
  }
  return parts;
}

}  // namespace

TStellantViewer::TStellantViewer(QWidget* panel, TStellantViewerLinks links) : panel_(panel), links_(std::move(links)) {
  if (!links_.inputPending) links_.inputPending = [] { return platform::UserInputPending(); };
  if (!links_.openWithProgram) links_.openWithProgram = [](const std::string& path) { OpenWithAssociatedApp(path); };
  if (!links_.confirmOpenLinked)
    links_.confirmOpenLinked = [](const std::string& path) {
      return ShowMessageBox(0, "Open this file with its program?\r\n\r\n" + path, "Open Linked File",
                            platform::MB_YESNO | platform::MB_ICONQUESTION, platform::IDNO) == platform::IDYES;
    };
  if (TAdminIni* ini = StateIni()) viewAsText_ = SplitCommas(Lower(ini->AdminReadString("General", "ViewAsText", "", false)));
  reopenTimer_.setInterval(1000);
  reopenTimer_.setSingleShot(false);
  firstHitTimer_.setInterval(100);
  QObject::connect(&reopenTimer_, &QTimer::timeout, [this] { ReopenTick(); });
  QObject::connect(&firstHitTimer_, &QTimer::timeout, [this] {
    firstHitTimer_.stop();
    ShowFirstHit();
  });
}

TStellantViewer::~TStellantViewer() = default;

void TStellantViewer::CreateControl() {
  // The redirect must exist before a file opens, as Open uses it without a null test; its last
  // hook starts the reopen timer.
  redirect_ = std::make_unique<TIORedirect>(
      true, TIORedirect::THooks{links_.inputPending, {}, [this] { reopenTimer_.start(); }});
  control_ = new TDocumentView(panel_);
  control_->SetConverterProgram(links_.converterProgram);
  control_->SetOption("ErrorShowMsg", 0);
  // These values stand when there is no settings store. With one, LoadOptions further down
  // replaces BMPFitMode, WPFitMode and WPDisplayMode, so it has to run after them; the VEC options
  // keep 4 and 0.
  control_->SetOption("BMPFitMode", 4);
  control_->SetOption("BMPPrintBorder", 0);
  control_->SetOption("VECFitMode", 4);
  control_->SetOption("VECPrintBorder", 0);
  control_->SetOption("WPFitMode", 4);
  control_->SetOption("WPDisplayMode", 3);
  platform::TDocumentViewerEvents events;
  events.fileChange = [this](bool opened) {
    if (!opened) return;
    try {
      LogFileType(control_->FormatName(), std::filesystem::path(currentFile_).extension().string());
    } catch (const std::exception&) {
      // The preview goes on without its usage.log line.
    }
    MarkHits();
  };
  events.rawText = [this] { MarkHits(); };
  events.keyDown = [this](int key, bool ctrl) {
    if (key == 107 || key == 187) NextHit();
    else if (key == 109 || key == 189) PreviousHit();
    else if (key == 70 && ctrl) control_->Find(false);
    else if (key == 114) control_->Find(true);
  };
  events.readAheadDone = [this] {
    // The timer puts the scroll 100 ms after the end of reading ahead; its handler stops it, so
    // one end gives one scroll.
    if (GetScannerVarConduit(false)->GetAutoScroll()) firstHitTimer_.start();
  };
  events.viewThisFile = [this](const std::string& path) { return ViewThisFile(path); };
  control_->SetEvents(std::move(events));
  if (panel_ && panel_->layout()) panel_->layout()->addWidget(control_);
  LoadOptions();
  control_->hide();
}

void TStellantViewer::SetVisible(bool visible) {
  if (!ViewerInstalled()) return;
  if (!control_) CreateControl();
  if (control_->isVisible() == visible) return;
  control_->setVisible(visible);
}

bool TStellantViewer::IsVisible() const { return control_ && control_->isVisible(); }

void TStellantViewer::SetTabStop(bool on) {
  if (control_) control_->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void TStellantViewer::Focus() {
  if (control_) control_->setFocus();
}

void TStellantViewer::LoadOptions() {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  // The old section is read just while the current one does not exist; SaveOptions writes the
  // current one and then erases the old, which ends the fallback.
  const char* section = !ini->SectionExists(kOptionsSection) && ini->SectionExists(kOldOptionsSection)
                            ? kOldOptionsSection
                            : kOptionsSection;
  for (const TOptionKey& option : kLoadedOptions)
    control_->SetOption(option.property, ini->AdminReadInteger(section, option.key, option.def, false));
}

void TStellantViewer::SaveOptions() {
  TAdminIni* ini = StateIni();
  if (!ini || !control_) return;
  for (const TOptionKey& option : kSavedOptions)
    ini->AdminWriteInteger(kOptionsSection, option.key, control_->Option(option.property), false);
  ini->UpdateFile();
  if (ini->SectionExists(kOldOptionsSection)) ini->AdminEraseSection(kOldOptionsSection, false);
}

bool TStellantViewer::Open(const std::string& file, bool inverted, bool reopen) {
  if (!control_ || !control_->isVisible()) return false;
  control_->CloseFile();
  // Set before ViewFile, because the fileChange event reads it for the log, and kept so that
  // ReopenTick and ShowAgain can open the same file.
  currentFile_ = file;
  control_->SetOption("FallbackFormat", 4005);
  const std::string extension = Lower(std::filesystem::path(file).extension().string());
  // ".xml" and the listed extensions are opened with 4005, the value also set as fallback, others
  // with 0. "A.LOG" becomes ".log", and substr(1) makes it "log" to match the lowercased list; the
  // empty test comes first because substr(1) throws on an empty string.
  const bool asText = extension == ".xml" || (!extension.empty() && std::find(viewAsText_.begin(), viewAsText_.end(),
                                                                             extension.substr(1)) != viewAsText_.end());
  redirect_->SetInverted(inverted);
  // A reopen runs without a time limit, so the file can be read to its end.
  if (!reopen) redirect_->StartTimeLimit();
  bool shown = false;
  try {
    // An exception counts as not shown and must not leave here, so that StopTimeLimit below runs
    // after a failed attempt too.
    shown = control_->ViewFile(file, redirect_.get(), asText ? 4005 : 0);
  } catch (...) {
    shown = false;
  }
  redirect_->StopTimeLimit();
  return shown;
}

void TStellantViewer::ShowAgain() {
  if (!control_) return;
  // A document whose first read was cut is read whole now; it marks anew
  // when it opens.
  if (ReadAheadCut() && Open(currentFile_, Inverted(), true)) {
    reopenTimer_.stop();
  } else {
    // Old marks go first, so that terms dropped since then do not stay highlighted.
    control_->ClearHighlights(1, 0x7FFFFFFF);
    MarkHits();
  }
  ShowFirstHit();
}

void TStellantViewer::Close() {
  if (control_) control_->CloseFile();
}

void TStellantViewer::Print() {
  if (IsVisible()) control_->Print();
}

void TStellantViewer::CopyToClipboard() {
  if (control_) control_->CopyToClipboard();
}

void TStellantViewer::ScrollVertical(int code, int position) {
  if (control_) control_->ScrollVertical(code, position);
}

void TStellantViewer::ScrollHorizontal(int code, int position) {
  if (control_) control_->ScrollHorizontal(code, position);
}

bool TStellantViewer::ReadAheadCut() const { return redirect_ && redirect_->Cut(); }
bool TStellantViewer::Inverted() const { return redirect_ && redirect_->Inverted(); }
bool TStellantViewer::ReadsFromDisk() const { return redirect_ && redirect_->ReadsFromDisk(); }

void TStellantViewer::StopTimers() {
  reopenTimer_.stop();
  firstHitTimer_.stop();
}

// Reads the terms, the database and the highlight setting anew at each call, so ShowAgain picks up
// a changed search. A terms or database link that is not set gives null; without a control the
// result is -1.
int TStellantViewer::MarkHits() {
  if (!control_) return -1;
  THitMarkingSources sources;
  sources.enabled = GetScannerVarConduit(false)->GetHighlightRes();
  sources.terms = links_.terms ? links_.terms() : nullptr;
  sources.database = links_.database ? links_.database() : nullptr;
  sources.inputPending = links_.inputPending;
  return MarkDocumentHits(*control_, sources);
}

void TStellantViewer::NextHit() {
  if (control_) NextDocumentHit(*control_);
}

void TStellantViewer::PreviousHit() {
  if (control_) PreviousDocumentHit(*control_);
}

void TStellantViewer::ShowFirstHit() {
  if (control_) ShowFirstDocumentHit(*control_);
}

void TStellantViewer::ReopenTick() {
  if (!IsVisible() || !ReadAheadCut()) {
    reopenTimer_.stop();
    return;
  }
  if (links_.inputPending()) return;  // again in a second
  // With a preview update pending the reopen is dropped, not postponed: the timer stops either
  // way. Stopping after Open also cancels a start made by the redirect's hook during it.
  if (!(links_.previewUpdatePending && links_.previewUpdatePending())) Open(currentFile_, Inverted(), true);
  reopenTimer_.stop();
}

bool TStellantViewer::MayOpenLinkedFile(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  if (!info.isFile()) return false;
  if (info.isExecutable()) return false;
  static const char* const kRefused[] = {"desktop", "sh", "bash", "csh", "zsh", "py", "pl", "rb", "exe", "bat",
                                         "cmd", "com", "js", "jar", "appimage", "run", "bin", "msi", "vbs", "ps1"};
  // The suffix is the part after the last dot, so "notes.txt.SH" gives "sh" and is refused even
  // without execute permission.
  const std::string suffix = Lower(info.suffix().toStdString());
  for (const char* refused : kRefused)
    if (suffix == refused) return false;
  return true;
}

int TStellantViewer::ViewThisFile(const std::string& path) {
  // The order matters: the user is not asked about a refused path, and the program is started just
  // after a yes. The result is 1 when the file was handed over and 0 otherwise.
  if (!MayOpenLinkedFile(path)) return 0;
  if (!links_.confirmOpenLinked(path)) return 0;
  links_.openWithProgram(path);
  return 1;
}

}  // namespace ondo
