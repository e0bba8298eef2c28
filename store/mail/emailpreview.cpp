#include "store/mail/emailpreview.h"

#include <QUrl>
#include <array>
#include <cstdio>
#include <fstream>

#include "core/settings/adminini.h"
#include "core/text/dates.h"
#include "core/text/strings.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/dbaccesslock.h"
#include "store/fieldformat.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {


constexpr const char* kHeaderStyle =
    "<style type=\"text/css\">"
    "BODY { margin: 0px 2px 5px 5px; }"
    ".header-Subject { font-family: tahoma; font-size: 12pt; font-weight: bold; }"
    ".header-From { font-family: tahoma; font-size: 12pt; font-weight: normal; }"
    ".header-Sent { font-family: tahoma; font-size: 8pt; float: right; margin: -15px 0px 1px 1px; }"
    ".info_block { line-height: 13px; }"
    ".data-caption { font-family: tahoma; color: #999999; font-size: 8pt; font-weight: bold; }"
    ".data-text { font-family: tahoma; font-size: 8pt; }"
    "</style>"
    "<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>";

std::string EscapeIfHtml(const std::string& text, bool asHtml) {
  if (!asHtml) return text;
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

int32_t EmailColumnKind(const TTabInfo* tab, int32_t field) {
  if (tab)
    for (const TColumnInfo& column : tab->Columns)
      if (column.FieldId == field) return column.Kind;
  return field == 4 ? kColumnDateTime : kColumnText;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

bool AllowEmailImages() {
  TAdminIni* ini = StateIni();
  if (!ini) return false;
  try {
    return ini->AdminReadBool("General", "AllowEmailImages", false, false);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string BuildEmailHeaderBlock(int32_t row, bool asHtml) {
  std::array<std::string, 6> v;  // subject, from, date, to, cc, attachments
  {
    TDBAccessGuard guard;
    TDatabase* all = FindDatabase(kAllDatabaseIdValue);
    if (!all) return "";
    const std::array<int32_t, 6> fields = {14, 15, 4, 16, 17, 19};
    for (std::size_t i = 0; i < fields.size(); ++i) v[i] = all->GetFieldText(fields[i], row);
  }
  v[2] = FormatDateValue(v[2], kColumnDateTimePattern, false);
  for (std::string& value : v) value = EscapeIfHtml(value, asHtml);
  struct Line {
    const char* caption;
    const std::string& value;
    bool always;
  };
  const std::array<Line, 3> blocks = {Line{"To", v[3], true}, Line{"Cc", v[4], false},
                                      Line{"Attachments", v[5], false}};
  std::string out;
  if (asHtml) {
    out += kHeaderStyle;
    out += "<span class=\"header-Subject\">" + v[0] + "</span>";
    out += "<span class=\"header-Sent\">" + v[2] + "</span><br>";
    out += "<span class=\"header-From\">" + v[1] + "</span><br>";
    for (const Line& line : blocks) {
      if (!line.always && line.value.empty()) continue;
      out += std::string("<div class=\"info_block\"><span class=\"data-caption\">") + line.caption +
             ": </span><span class=\"data-text\">" + line.value + "</span></div>";
    }
    out += "</td></tr><tr><td><hr align=\"center\" noshade width=\"100%\" size=\"1\" color=\"#999999\">"
           "</td></tr></table>";
  } else {
    out += "Subject: " + v[0] + "\r\n";
    out += "Sent: " + v[2] + "\r\n";
    out += "From: " + v[1] + "\r\n";
    for (const Line& line : blocks)
      if (line.always || !line.value.empty()) out += std::string(line.caption) + ": " + line.value + "\r\n";
  }
  return out;
}

std::string EmailBodySecurityPolicy(bool allowImages) {
  return std::string("default-src 'none'; style-src 'unsafe-inline'; img-src data:") +
         (allowImages ? " http: https:" : "") + "; form-action 'none'; base-uri 'none'";
}

bool WriteEmailPreviewPage(int32_t row, bool bodyFromIndex, const std::string& body) {
  std::string templatePath;
  std::string page;
  PaneTemplatePath(kEmailTabId, templatePath);
  if (!ReadWholeFile(templatePath, page)) return false;
  std::string bodyText = body;
  {
    TDBAccessGuard guard;
    TDatabase* all = FindDatabase(kAllDatabaseIdValue);
    const TabInfoPtr tab = LookupTabInfo(0, kEmailTabId);
    for (int32_t field : {14, 15, 4, 16, 17, 18, 19}) {
      std::string text = all ? all->GetFieldText(field, row) : std::string();
      const int32_t kind = EmailColumnKind(tab.get(), field);
      if (kind != kColumnOneLine) text = FormatFieldValue(text, kind);
      ReplaceAllExact(page, "F" + std::to_string(field) + "V", ScriptStringWithBreaks(text));
    }
    if (bodyFromIndex) bodyText = all ? all->GetFieldText(6, row) : std::string();
  }
  const std::string folder = StoreDataFolder();
  const std::string bodyPath = platform::JoinPath(folder, "emailbody.html");
  std::string bodyFile;
  if (!bodyText.empty()) {
    bodyFile = "<meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" content=\"" +
               EmailBodySecurityPolicy(AllowEmailImages()) + "\">" + bodyText;
  }
  if (!WriteFile(bodyPath, bodyFile)) return false;
  const std::string bodyUrl =
      QUrl::fromLocalFile(QString::fromStdString(bodyPath)).toString(QUrl::FullyEncoded).toStdString();
  ReplaceAllExact(page, "EMAIL_BODY", bodyUrl);
  std::string pagePath;
  PreviewPagePath(kEmailTabId, pagePath);
  return WriteFile(pagePath, page);
}

}  // namespace ondo
