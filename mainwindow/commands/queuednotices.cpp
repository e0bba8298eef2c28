#include "mainwindow/commands/queuednotices.h"

#include <map>

#include "core/mainwindowhandlers.h"
#include "core/processstate.h"
#include "core/startupservices.h"
#include "core/text/translations.h"
#include "platform/eventlog.h"
#include "store/database.h"

namespace ondo {

namespace {

std::string Lines(std::initializer_list<const char*> ids) {
  std::string text;
  for (const char* id : ids) {
    if (!text.empty()) text += "\r\n";
    text += Translate(id);
  }
  return text;
}

std::string Fill(std::string text, const std::string& value) {
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

std::map<int, std::function<void(std::int64_t)>>& Handlers() {
  static std::map<int, std::function<void(std::int64_t)>> handlers;
  return handlers;
}

// The data folder stands for its drive.
std::string DataDrive() { return Identity().dataFolder; }

}  // namespace

std::optional<TQueuedNoticeText> QueuedNoticeText(int code, std::int64_t argument, const std::string& productName,
                                                  const std::string& databaseCaption, const std::string& dataDrive) {
  (void)argument;
  switch (code) {
    case kEventIndexLoadError:
      return TQueuedNoticeText{TMsgDlgType::Error,
                               Translate("IDS_1126") + "\r\n" + Translate("IDS_1127") + "\r\n" +
                                   Fill(Translate("IDS_1128"), productName)};
    case kEventCommitError:
      return TQueuedNoticeText{TMsgDlgType::Error,
                               Translate("IDS_1110") + "\r\n" + Fill(Translate("IDS_1119"), productName) + "\r\n" +
                                   Lines({"IDS_1120", "IDS_1121", "IDS_1122", "IDS_1123"})};
    case kEventDataFilesLarge:
      return TQueuedNoticeText{TMsgDlgType::Warning,
                               Translate("IDS_1124") + "\r\n" + Fill(Translate("IDS_1125"), databaseCaption)};
    case 3:
      return TQueuedNoticeText{TMsgDlgType::Error,
                               Lines({"IDS_1110", "IDS_1111"}) + "\r\n" + Fill(Translate("IDS_1112"), productName) +
                                   "\r\n" + Lines({"IDS_1114", "IDS_1115"})};
    case kEventNotesNotResponding:
      return TQueuedNoticeText{TMsgDlgType::Error, Lines({"IDS_1110", "IDS_1134"})};
    case kEventLowDiskSpace:
      return TQueuedNoticeText{TMsgDlgType::Error,
                               Lines({"IDS_1116", "IDS_1117"}) + "\r\n" + Fill(Translate("IDS_1118"), dataDrive)};
    case kEventOEIndexTooDeep: {
      std::string text = Translate("IDS_091");
      if (text.empty() || text == "IDS_091")
        text = "An Outlook Express folder file of your mail is damaged: its index nests too deep. %s indexed "
               "the rest of it; see the e-mail scan log for the file.";
      return TQueuedNoticeText{TMsgDlgType::Warning, Fill(text, productName)};
    }
    case kEventIndexesRebuilt:
      return TQueuedNoticeText{TMsgDlgType::Information, Lines({"IDS_40", "IDS_41"})};
    case kEventPortalSignInFailed:
      return TQueuedNoticeText{TMsgDlgType::Error, "Tellan Login\r\nIncorrect ID or Password."};
    default:
      return std::nullopt;
  }
}

TQueuedNotices::TQueuedNotices(Shower shower)
    : shower_(std::move(shower)),
      queue_([this](int code, platform::LPARAM value) { Show(code, value); }, [] { return ProgramClosing(); }) {
  if (!shower_) {
    shower_ = [](const TQueuedNoticeText& notice) {
      ShowMessageDialog(notice.text, notice.type, mbOK, 0, mrOk);
    };
  }
}

TQueuedNotices::~TQueuedNotices() {
  if (window_) {
    UnregisterQueuedEventWindow(window_);
    SetMainWindowHandler(QueuedEventMessage(), {});
  }
}

void TQueuedNotices::Install(platform::HWND window) {
  if (!window || QueuedEventMessage() == 0) return;
  window_ = window;
  RegisterQueuedEventWindow(window);
  SetMainWindowHandler(QueuedEventMessage(), [this](platform::Msg& msg) { return queue_.HandleMessage(msg); });
}

void TQueuedNotices::ShowQueuedEventNotice(int code, std::int64_t argument) { queue_.OnQueuedEvent(code, argument); }

void SetQueuedEventHandler(int code, std::function<void(std::int64_t argument)> handler) {
  if (handler) {
    Handlers()[code] = std::move(handler);
  } else {
    Handlers().erase(code);
  }
}

void TQueuedNotices::Show(int code, std::int64_t argument) {
  if (const auto handler = Handlers().find(code); handler != Handlers().end()) {
    const auto run = handler->second;
    run(argument);
    return;
  }
  std::string caption;
  if (code == kEventDataFilesLarge) {
    if (TDatabase* database = FindDatabase(static_cast<int32_t>(argument))) caption = database->GetCaption();
  }
  const std::optional<TQueuedNoticeText> notice = QueuedNoticeText(code, argument, ProductName(), caption, DataDrive());
  if (!notice) {
    platform::LogEvent(platform::EventType::Information,
                       "Queued event " + std::to_string(code) + " has no form in this build.");
    return;
  }
  shower_(*notice);
}

}  // namespace ondo
