/*
 * Turns the whitelist file and the stored settings into process-wide format lists, and makes from
 * these the sorted extension list for the var conduit. Loading parses the XML, puts each format
 * into its place, then applies the disabled names and the custom extensions. Edits change the
 * lists in memory; applying them rebuilds the extension list and writes the settings. The lists
 * are shared without a lock.
 */
#include "scanning/files/filetypes.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/varconduit.h"

namespace ondo {
namespace {

constexpr const char* kSection = "General";
constexpr const char* kAdminSection = "GeneralFilesIndexingOptions";
constexpr const char* kDisabledKey = "DisabledWhiteList";
constexpr const char* kCustomKey = "CustomWhiteList";

int CompareNoCase(const std::string& a, const std::string& b) {
  return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive);
}

std::string Upper(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

// The extensions of an "Extensions" text: blanks and commas separate them.
std::vector<std::string> ParseExtensions(const QString& text) {
  std::vector<std::string> extensions;
  // "doc, xls" gives ".DOC" and ".XLS"; a run of blanks and commas counts as one separator. The
  // dot is added in every case, so the text must have none.
  for (const QString& piece : text.toUpper().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
    extensions.push_back("." + piece.toStdString());
  }
  return extensions;
}

// Parses the file into the format list; false with a reason on failure.
bool ParseWhiteList(const std::string& path, std::string& reason) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    reason = "cannot be read";
    return false;
  }
  QXmlStreamReader xml(&file);
  bool viewer = false;
  TContentIndexFormat format;
  std::string group;
  while (!xml.atEnd()) {
    xml.readNext();
    const QStringView tag = xml.name();
    if (xml.isStartElement()) {
      if (tag == u"WhiteList") {
        format = {};
        group.clear();
      } else if (tag == u"StellentFormats") {
        viewer = true;
      } else if (tag == u"FormatGroup") {
        group = xml.attributes().value(QStringLiteral("Name")).toString().toStdString();
      } else if (tag == u"Format") {
        format = {};
        format.name = xml.attributes().value(QStringLiteral("Name")).toString().toStdString();
        const auto pack = xml.attributes().value(QStringLiteral("FilterPack"));
        format.filterPack = !pack.isEmpty() && pack != u"0";
      } else if (tag == u"Extensions") {
        // The text must follow the start tag at once: an empty element, or an XML comment in that
        // place, fails the whole file.
        xml.readNext();
        if (!xml.isCharacters()) {
          reason = "an Extensions element without text at line " + std::to_string(xml.lineNumber());
          return false;
        }
        format.extensions = ParseExtensions(xml.text().toString());
      }
    } else if (xml.isEndElement()) {
      if (tag == u"StellentFormats") {
        viewer = false;
      } else if (tag == u"FormatGroup") {
        group.clear();
      } else if (tag == u"Format" && (!format.name.empty() || !group.empty())) {
        format.group = group;
        format.viewerFormat = viewer;
        AddContentFormat(format);
      } else if (tag == u"WhiteList") {
        break;
      }
    }
  }
  // Malformed XML also ends the loop, since atEnd is true after an error. Formats read up to then
  // are already in the list, and LoadContentFormats clears them.
  if (xml.hasError()) {
    reason = xml.errorString().toStdString() + " at line " + std::to_string(xml.lineNumber());
    return false;
  }
  return true;
}

void HandToConduit(const std::vector<std::string>& list) {
  IScannerVarConduit view = GetScannerVarConduit(true);
  view->SetContentExtensions(&list);
}

}  // namespace

TContentFormats& ContentFormats() {
  static TContentFormats formats;
  return formats;
}

void ResetContentFormats() { ContentFormats() = {}; }

std::string WhiteListPath() { return platform::JoinPath(platform::ProgramFolder(), "whitelist.xml"); }

void AddContentFormat(TContentIndexFormat format) {
  auto& formats = ContentFormats().formats;
  const std::string& key = format.group.empty() ? format.name : format.group;
  // Finds the first entry that must come after the new one; equal entries do not count, so the
  // newcomer goes behind them. With groups "Mail" and "Text" listed, an ungrouped "Notes" lands
  // between them.
  auto place = std::find_if(formats.begin(), formats.end(), [&](const TContentIndexFormat& other) {
    if (!format.group.empty() && CompareNoCase(other.group, format.group) == 0) {
      return CompareNoCase(other.name, format.name) > 0;
    }
    return CompareNoCase(other.group.empty() ? other.name : other.group, key) > 0;
  });
  // `key` refers into `format`, so the search has to be finished before the move.
  formats.insert(place, std::move(format));
}

bool LoadContentFormats(const std::string& whiteListPath) {
  TContentFormats& lists = ContentFormats();
  lists.formats.clear();
  lists.custom.clear();
  // Set even when parsing fails, so that later builds do not read the bad file and log it again
  // each time.
  lists.loaded = true;
  std::string reason;
  const bool parsed = ParseWhiteList(whiteListPath, reason);
  if (!parsed) {
    lists.formats.clear();
    WriteLogLine("File types: " + whiteListPath + " " + reason + "; no document formats are selected");
  }
  if (TAdminIni* ini = StateIni()) {
    const auto disabled =
        SplitCommaText(ini->AdminReadString(kSection, kDisabledKey, "", true, kAdminSection, kDisabledKey));
    for (auto& format : lists.formats) {
      // Compared by name alone, so formats with the same name in different groups are switched off
      // together. The && keeps a format off once a name has matched.
      for (const auto& name : disabled) format.enabled = format.enabled && CompareNoCase(name, format.name) != 0;
    }
    for (const auto& item : SplitCommaText(ini->AdminReadString(kSection, kCustomKey, "", true, kAdminSection, kCustomKey))) {
      if (!item.empty()) lists.custom.push_back(item);
    }
  }
  return parsed;
}

bool IsFormatOffered(const TContentIndexFormat& format) {
  if (format.viewerFormat && !ViewerEnabled()) return false;
  if (Edition() == kEditionPortal && format.filterPack && !FilterPackInstalled()) return false;
  return true;
}

std::vector<std::string> BuildContentExtensionList(bool force) {
  TContentFormats& lists = ContentFormats();
  if (!lists.loaded) LoadContentFormats();
  // Has to be taken before emplace(), which replaces any old list by an empty one. The list is
  // thus made anew on each call, while a second unforced call leaves the conduit as it was.
  const bool made = !lists.extensionList.has_value();
  std::vector<std::string>& list = lists.extensionList.emplace();
  for (const auto& format : lists.formats) {
    if (format.enabled && IsFormatOffered(format)) list.insert(list.end(), format.extensions.begin(), format.extensions.end());
  }
  // A custom extension that an enabled format lists as well is in the list twice, so it stays when
  // SetFormatEnabled removes that format's copy.
  list.insert(list.end(), lists.custom.begin(), lists.custom.end());
  std::sort(list.begin(), list.end());
  if (force || made) HandToConduit(list);
  return list;
}

void SaveContentFormats() {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  std::vector<std::string> disabled;
  for (const auto& format : ContentFormats().formats) {
    if (!format.enabled) disabled.push_back(format.name);
  }
  std::sort(disabled.begin(), disabled.end());
  ini->AdminWriteString(kSection, kDisabledKey, CommaText(disabled), true, kAdminSection, kDisabledKey);
  ini->AdminWriteString(kSection, kCustomKey, CommaText(ContentFormats().custom), true, kAdminSection, kCustomKey);
  ini->UpdateFile();
}

void ApplyContentFormats() {
  // Building comes first because it loads the formats if nothing has yet; saving unloaded lists
  // would overwrite both settings with empty text.
  BuildContentExtensionList(false);
  SaveContentFormats();
}

void SetFormatEnabled(std::size_t index, bool enabled) {
  TContentFormats& lists = ContentFormats();
  // at() throws std::out_of_range for an index past the end.
  TContentIndexFormat& format = lists.formats.at(index);
  if (format.enabled == enabled) return;
  format.enabled = enabled;
  // A format that is not offered adds nothing to the extension list, and without a list there is
  // nothing to adjust; the next build reads the flag.
  if (!IsFormatOffered(format) || !lists.extensionList) return;
  auto& list = *lists.extensionList;
  for (const auto& extension : format.extensions) {
    if (enabled) {
      list.push_back(extension);
    } else if (auto it = std::find(list.begin(), list.end(), extension); it != list.end()) {
      // Removes one copy only: with ".TXT" in two enabled formats, switching one off leaves the
      // other's ".TXT" in the list.
      list.erase(it);
    }
  }
  std::sort(list.begin(), list.end());
}

void SetCustomExtensionText(const std::string& text) {
  TContentFormats& lists = ContentFormats();
  lists.custom.clear();
  std::string joined = text;
  std::replace(joined.begin(), joined.end(), ',', '\n');
  for (const QString& raw : QString::fromStdString(joined).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    // "doc, .txt" becomes ".DOC" and ".TXT"; upper case is needed because the search below
    // compares exactly with the formats' extensions.
    lists.custom.push_back(Upper((line.startsWith(QLatin1Char('.')) ? line : QStringLiteral(".") + line).toStdString()));
  }
  for (std::size_t i = 0; i < lists.formats.size(); ++i) {
    const auto& extensions = lists.formats[i].extensions;
    const bool listed = std::any_of(lists.custom.begin(), lists.custom.end(), [&](const std::string& extension) {
      return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
    });
    // Only the format's own extensions go into an existing extension list here; the custom ones
    // follow at the next build.
    if (listed) SetFormatEnabled(i, true);
  }
}

std::string CommaText(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    if (i) text += ",";
    // An empty item is written as two quotes so that reading gives it back; control characters
    // call for quotes just as blanks do.
    const bool quote = item.empty() || std::any_of(item.begin(), item.end(), [](char c) {
                         return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',';
                       });
    if (!quote) {
      text += item;
      continue;
    }
    text += '"';
    for (char c : item) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  return text;
}

// Each pass takes one item and then its separator: a b,,c gives "a", "b", an empty item and "c".
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; };
  std::size_t at = 0;
  while (at < text.size() && blank(text[at])) ++at;
  while (at < text.size()) {
    std::string item;
    if (text[at] == '"') {
      for (++at; at < text.size(); ++at) {
        if (text[at] == '"') {
          if (at + 1 < text.size() && text[at + 1] == '"') {
            item += '"';
            ++at;
          } else {
            ++at;
            break;
          }
        } else {
          item += text[at];
        }
      }
    } else {
      while (at < text.size() && text[at] != ',' && !blank(text[at])) item += text[at++];
    }
    items.push_back(item);
    while (at < text.size() && blank(text[at])) ++at;
    if (at < text.size() && text[at] == ',') {
      // A comma as the very last character has an empty item after it: a, gives "a" and "". The
      // outer loop would end without adding it.
      if (at + 1 == text.size()) items.emplace_back();
      do {
        ++at;
      } while (at < text.size() && blank(text[at]));
    }
  }
  return items;
}

}  // namespace ondo
