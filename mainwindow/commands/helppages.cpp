#include "mainwindow/commands/helppages.h"

#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/atomicwrite.h"
#include "core/settings/memini.h"

namespace ondo {

namespace fs = std::filesystem;

namespace {

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return !in.bad();
}

// Every occurrence of `from`, ignoring case, replaced.
QString ReplaceNoCase(QString text, const QString& from, const QString& to) {
  return text.replace(from, to, Qt::CaseInsensitive);
}

}  // namespace

std::string MakerWebHost() { return "https://www.ondo-search.example"; }
std::string MakerForumUrl() { return "https://forum.ondo-search.example/"; }
std::string PortalHelpUrl() { return "https://help.ondo-portal.example/"; }

std::string HelpFileToOpen(const std::string& programFolder) {
  const fs::path folder(programFolder);
  std::string text;
  if (ReadText((folder / "adminoptions.ini").string(), text)) {
    TMemIniFile ini;
    ini.Parse(text);
    const std::string alternate = ini.Value("Options", "AlternateHelpFile").value_or("");
    const fs::path relative(alternate);
    bool inside = !alternate.empty() && relative.is_relative();
    for (const fs::path& part : relative) inside = inside && part != "..";
    if (inside) return (folder / relative).lexically_normal().string();
  }
  if (fs::exists(folder / "help.chm")) return (folder / "help.chm").string();
  return (folder / "help.html").string();
}

bool PreparePage(const std::string& source, const std::string& target, const std::string& version) {
  std::string text;
  if (!ReadText(source, text)) return false;
  const QString page =
      ReplaceNoCase(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), "<!--Ver-->",
                    QString::fromStdString(version));
  const QByteArray bytes = page.toUtf8();
  return ReplaceFileAtomically(target, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                               nullptr);
}

bool ReplaceContactLinks(std::string& page, const std::string& makerHost,
                         const std::function<std::string(int kind)>& contactUrl) {
  QString text = QString::fromStdString(page);
  if (!text.contains("/contact_us/customer", Qt::CaseInsensitive)) return false;
  struct TLink {
    const char* path;
    int kind;
  };
  for (const TLink& link : {TLink{"/contact_us/features", 3000}, TLink{"/contact_us/bugs", 2000},
                            TLink{"/contact_us/customer", 1000}}) {
    // The host's link first, then a bare path.
    text = ReplaceNoCase(text, QString::fromStdString(makerHost) + link.path,
                         QString::fromStdString(contactUrl(link.kind)));
  }
  const std::string replaced = text.toStdString();
  if (replaced == page) return false;
  page = replaced;
  return true;
}

}  // namespace ondo
