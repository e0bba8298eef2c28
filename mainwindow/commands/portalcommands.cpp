#include "mainwindow/commands/portalcommands.h"

#include <QAction>
#include <QLineEdit>
#include <fstream>
#include <iterator>

#include "core/settings/adminini.h"
#include "core/shell.h"
#include "core/widgets/browserhelpers.h"
#include "mainwindow/commands/actionrules.h"
#include "mainwindow/commands/barmodel.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/startup/usagestatlink.h"
#include "panes/preview/fileviewer.h"
#include "panes/header/headerpanel.h"
#include "panes/list/listpanestate.h"
#include "panes/preview/zelform.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "search/web/webquery.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/mailsend.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr int32_t kMessengerIdField = 47;
constexpr int32_t kFromField = 15;
constexpr int32_t kToField = 16;
constexpr int32_t kArchiveTypeField = 59;

TPortalClientLink g_defaultPortalLink;
TPortalClientLink* g_portalLink = &g_defaultPortalLink;

// Fields of the first selected row of the All database (empty without one).
std::vector<std::string> FirstRowFields(TMainForm& form, const std::vector<int32_t>& fields) {
  std::vector<std::string> texts(fields.size());
  const int32_t item = form.ListPane() ? PaneOf(form).FirstSelectedItem() : -1;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (item < 0 || !all || !all->IsLoadState(2)) return texts;
  TDBAccessGuard guard;
  for (size_t i = 0; i < fields.size(); ++i) texts[i] = all->GetFieldText(fields[i], item);
  return texts;
}

void SendTo(const std::string& to) {
  if (!to.empty()) PortalClientLink().SendInstantMessage(to);
}

}  // namespace

bool TPortalClientLink::SendInstantMessage(const std::string& to) {
  platform::LogEvent(platform::EventType::Information,
                     "Send IM: the portal client is not there to send a message to " + to + ".");
  return false;
}

void SetPortalClientLink(TPortalClientLink* link) { g_portalLink = link ? link : &g_defaultPortalLink; }
TPortalClientLink& PortalClientLink() { return *g_portalLink; }

std::string InstantMessageTarget(const std::string& from, const std::string& to, const std::string& ownId) {
  return to != ownId ? to : from;
}

std::string WebSearchUrl(const std::string& host, const std::string& query) {
  return query.empty() ? host + "/?fr=wex" : host + "/search?fr=wex&ei=UTF-8&p=" + query;
}

std::string PortalSearchHost() { return "https://search.ondo-portal.example"; }

bool SelectedContactHasMessengerId(TMainForm& form) { return !FirstRowFields(form, {kMessengerIdField})[0].empty(); }

bool SelectedConversationIsConference(TMainForm& form) {
  return FirstRowFields(form, {kArchiveTypeField})[0].find("Conference") != std::string::npos;
}

void SendContactIMButtonClick(TMainForm& form) { SendTo(FirstRowFields(form, {kMessengerIdField})[0]); }

void SendIMButtonClick(TMainForm& form) {
  const std::vector<std::string> texts = FirstRowFields(form, {kFromField, kToField});
  SendTo(InstantMessageTarget(texts[0], texts[1], PortalClientLink().PortalID()));
}

void ForwardIMButtonClick(TMainForm&) {
  std::string path;
  if (!PreviewPagePath(kMessagesTab, path)) return;
  std::ifstream in(path, std::ios::binary);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SendMailMessage(body, "Forwarded IM log", {}, false, "", {});
}

std::string MurraSearchButtonClick(TMainForm& form) {
  const TabInfoPtr tab = CurrentTabInfo(form.InterfaceIndex());
  UsageStatLink().LogWebSearch(tab ? tab->TabId : -1, form.Activation().GetSelectedSearchNodeData());
  const std::string url =
      WebSearchUrl(PortalSearchHost(), BuildWebQueryText(form.InterfaceIndex(), form.GetMainSearchText()));
  OpenUrlInDefaultBrowser(url);
  return url;
}

void AddQueryButtonToBars(TBarModel& model, const std::string& toolbar) {
  for (const char* name : {"Files Toolbar", "Email Toolbar", "Attachment Toolbar", "Contacts Toolbar",
                           "Calendar Toolbar", "Notes Toolbar", "Journal Toolbar", "Outlook Tasks Toolbar",
                           "IM Toolbar", "Generic Toolbar"}) {
    if (!toolbar.empty() && toolbar != name) continue;
    TBar* bar = model.FindBar(name);
    if (!bar || (!bar->links.empty() && bar->links.front().item == "ZelButton")) continue;
    TBarLink link;
    link.item = "ZelButton";
    bar->links.insert(bar->links.begin(), link);
  }
}

TZelPopup::TZelPopup(TMainForm& form) : QObject(&form), form_(form) {
  button_ = new QAction("Query", this);
  button_->setObjectName("ZelButton");
  connect(button_, &QAction::triggered, this, &TZelPopup::ZelButtonClick);
}

TZelPopup::~TZelPopup() { delete form_popup_; }

TZelForm* TZelPopup::Form() const { return form_popup_; }

void TZelPopup::ZelButtonClick() {
  std::string text, context;
  auto* browser = dynamic_cast<TBrowserControl*>(form_.EmailBrowser());
  if (browser && browser->Document() && form_.EmailBrowser()->isVisible()) {
    text = BrowserSelectionText(browser, false);
    context = BrowserSelectionText(browser, true);
    if (text.empty()) {
      if (THtmlDocument* body = BrowserFrameDocument(browser, "bodyPane")) {
        text = DocumentSelectionText(body, false);
        context = DocumentSelectionText(body, true);
      }
    }
  } else if (TFileViewer* viewer = form_.FileViewer()) {
    viewer->CopySelection(text, context);
  }
  ShowZelPopup(text, context);
}

void TZelPopup::ShowZelPopup(const std::string& text, const std::string& context) {
  if (form_popup_ && form_popup_->isVisible()) {
    form_popup_->hide();
  } else if (!form_popup_) {
    TAdminIni* ini = StateIni();
    const bool inside = ini && ini->ReadBool("Zel", "InsidePreviewPane", false);
    QWidget* owner = inside ? form_.ViewPanePanel() : static_cast<QWidget*>(&form_);
    form_popup_ = new TZelForm(nullptr, platform::ProgramFolder());
    form_popup_->setParent(owner, form_popup_->windowFlags());
    int top = 30;
    if (QWidget* header = form_.findChild<QWidget*>("PreviewHeaderPanel"); header && header->isVisible())
      top += header->height();
    QPoint at(30, top);
    if (!inside) at += form_.ViewPanePanel()->mapTo(&form_, QPoint(0, 0));
    // The pop-up is a window of its own: its place is on the screen.
    form_popup_->move(owner->mapToGlobal(at));
  }
  std::vector<std::string> columns;
  if (const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex())) {
    for (const TColumnInfo& column : tab->Columns) {
      THeaderWidget* inner = column.HeaderPanel ? column.HeaderPanel->Inner() : nullptr;
      if (inner && inner->isVisible() && inner->Edit() && !inner->Edit()->text().isEmpty())
        columns.push_back(inner->Edit()->text().toStdString());
    }
  }
  std::string joined;
  for (const std::string& column : columns) joined += (joined.empty() ? "" : " ") + column;
  form_popup_->ShowQuery(context, text, joined.empty() ? std::vector<std::string>{} : std::vector<std::string>{joined},
                         form_.GetMainSearchText());
}

void TZelPopup::HideZelPopup() {
  if (form_popup_) form_popup_->hide();
}

}  // namespace ondo
