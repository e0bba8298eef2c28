#include "sources/portal/contactcommands.h"

#include <QCoreApplication>

#include "core/text/dates.h"
#include "core/text/htmlscanner.h"
#include "core/text/strings.h"
#include "platform/eventlog.h"
#include "scanning/scanlog.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/mailsend.h"
#include "sources/portal/addressbookrequest.h"
#include "sources/portal/contactscanner.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalpages.h"
#include "sources/portal/portalsession.h"

namespace ondo {

namespace {

struct TForwardLine {
  const char* label;
  std::int32_t field;
};

std::string DateText(TDatabase& all, std::int32_t field, std::int32_t item) {
  const std::string text = all.GetFieldText(field, item);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || value == 0) return {};
  return FormatDateTime("yyyy-mm-dd h:nn AM/PM", value);
}

}  // namespace

std::string PortalDeleteUrl(const std::string& id) {
  return AddressBookBase() + "/?v=XM&prog=wex&tellanid=" + UrlEncode(id) + "&sync=1&attrs=0&tags=long";
}

std::string PortalDeleteXml(const std::string& id, const std::vector<std::string>& portalIds) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><addressbook key=\"" + EscapeHtml(id) +
                    "\"><contact-count>" + std::to_string(portalIds.size()) + "</contact-count>";
  for (const std::string& portalId : portalIds) {
    xml += "<contact delete=\"1\"><id>" + EscapeHtml(portalId) + "</id></contact>";
  }
  return xml + "</addressbook>";
}

std::vector<std::string> PortalIdsOf(const std::vector<std::int32_t>& items) {
  std::vector<std::string> ids;
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (all == nullptr) return ids;
  for (const std::int32_t item : items) {
    if (all->GetFieldText(8, item) != kTellanClient) continue;
    const std::string id = all->GetFieldText(71, item);
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

bool DeletePortalContacts(const std::vector<std::string>& portalIds) {
  const TPortalAccount account = PortalSessionHost().Account();
  if (account.id.empty() || portalIds.empty()) return false;
  auto* thread = new TTellanRequestThread(PortalDeleteUrl(account.id), PortalDeleteXml(account.id, portalIds),
                                          account.id, account.remember ? account.password : std::string());
  QObject* context = QCoreApplication::instance();
  QObject::connect(thread, &QThread::finished, context, [thread] {
    if (!thread->ReplyOK()) {
      const std::string why = thread->Reply().parsed ? "status " + thread->Reply().status : "no readable reply";
      LogContactScan("Deleting contacts on Tellan failed (" + why + "); the next scan is a full one", 1);
      platform::LogEvent(platform::EventType::Warning, "Deleting contacts on the portal failed (" + why + ")");
      QueueResetContactSyncStamp();
    }
    thread->deleteLater();
  });
  thread->start();
  return true;
}

std::string PortalContactForwardBody(TDatabase& all, std::int32_t item) {
  std::string body = all.GetFieldText(31, item) + "<br>";
  const auto section = [&](const char* heading, std::initializer_list<TForwardLine> lines, bool always) {
    std::string text;
    bool any = false;
    for (const TForwardLine& line : lines) {
      const std::string value = line.field == 42 || line.field == 43 ? DateText(all, line.field, item)
                                                                     : all.GetFieldText(line.field, item);
      if (value.empty()) continue;
      any = true;
      text += std::string("\t") + line.label + ": " + value + "<br>";
    }
    if (always || any) body += std::string("<br>") + heading + "<br><br>" + text;
  };
  section("Primary Information", {{"Category", 24}, {"Nickname", 55}, {"Email", 32}, {"Tellan ID", 47}}, true);
  section("Phone", {{"Home", 38}, {"Work", 37}, {"Mobile", 39}, {"FAX", 41}, {"Pager", 40}}, false);
  section("Work", {{"Company", 48}, {"Title", 49}, {"Address", 44}, {"Work URL", 35}}, false);
  section("Personal",
          {{"Address", 45}, {"Alt. Email 1", 33}, {"Alt. Email 2", 34}, {"Personal URL", 36}, {"Birthday", 42},
           {"Anniversary", 43}, {"Comments", 57}},
          false);
  return body;
}

bool ForwardPortalContact(std::int32_t item) {
  std::string body;
  {
    TDBAccessGuard guard;
    TDatabase* all = FindDatabase(kAllDatabaseIdValue);
    if (all == nullptr) return false;
    body = PortalContactForwardBody(*all, item);
  }
  return SendMailMessage(body, "Forwarded Tellan Address Book Contact", {}, false, "", {});
}

bool OpenPortalContact(std::int32_t item) {
  const std::vector<std::string> ids = PortalIdsOf({item});
  return !ids.empty() && OpenPortalContactPage(ids[0]);
}

}  // namespace ondo
