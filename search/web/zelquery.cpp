#include "search/web/zelquery.h"

#include <QString>
#include <algorithm>

#include "core/settings/adminini.h"
#include "core/text/strings.h"

namespace ondo {

namespace {

std::function<bool()>& OfflineCheck() {
  static std::function<bool()> check;
  return check;
}

// The first `count` characters (not bytes) of UTF-8 text.
std::string FirstCharacters(const std::string& text, int32_t count) {
  const QString wide = QString::fromStdString(text);
  return count < 0 || wide.size() <= count ? text : wide.left(count).toStdString();
}

std::string Trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

TZelSettings ReadZelSettings() {
  TZelSettings settings;
  TAdminIni* ini = StateIni();
  if (!ini) return settings;
  settings.timeoutSecs = ini->AdminReadInteger("Zel", "TimeoutSecs", settings.timeoutSecs, true);
  settings.sourceOrder = ini->AdminReadString("Zel", "SourceOrder", settings.sourceOrder, true);
  settings.siteContext = ini->AdminReadString("Zel", "SiteContext", settings.siteContext, true);
  settings.maxTextLength = ini->AdminReadInteger("Zel", "MaxTextLength", settings.maxTextLength, true);
  settings.minPTerms = ini->AdminReadInteger("Zel", "MinPTerms", settings.minPTerms, true);
  return settings;
}

std::string FillQueryTemplate(const std::string& templateText, const std::string& context,
                              const TZelSettings& settings) {
  std::string cut = Trimmed(FirstCharacters(context, settings.maxTextLength));
  const std::string siteContext = FirstCharacters(settings.siteContext, settings.maxTextLength);
  const int32_t words = static_cast<int32_t>(std::count(cut.begin(), cut.end(), ' ')) + 1;
  std::string p;
  if (words <= settings.minPTerms) {
    p = cut;
    cut.clear();
  }
  std::string filled = templateText;
  ReplaceAll(filled, "<!--CONTEXTHERE-->", EscapeHtml(cut));
  ReplaceAll(filled, "<!--SOURCEORDERHERE-->", EscapeHtml(settings.sourceOrder));
  ReplaceAll(filled, "<!--PHERE-->", EscapeHtml(p));
  ReplaceAll(filled, "<!--SITECONTEXTHERE-->", EscapeHtml(siteContext));
  return filled;
}

int32_t ZelAlpha(int32_t percent) { return percent < 100 ? std::max(percent, 0) * 255 / 100 : 255; }

bool ZelLinkMayOpen(const std::string& url) {
  const std::string lower = QString::fromStdString(url).trimmed().toLower().toStdString();
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

bool PortalIsOffline() { return OfflineCheck() && OfflineCheck()(); }

void SetPortalOfflineCheck(std::function<bool()> check) { OfflineCheck() = std::move(check); }

}  // namespace ondo
