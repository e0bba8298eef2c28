#include "core/text/webpagescan.h"

#include <QUrl>

#include "core/text/asciitext.h"
#include "core/text/htmlscanner.h"

namespace ondo {

namespace {

struct TagAttribute {
  std::string name;
  std::string value;
};

// Calls `visit` with the upper-case name and the attributes of each tag in
// turn; stops when it returns false.
void ForEachTag(std::string_view content,
                const std::function<bool(const std::string&, const std::vector<TagAttribute>&)>& visit) {
  THtmlScanner scanner(content);
  const char* start = nullptr;
  std::size_t length = 0, offset = 0;
  bool isTag = false;
  while (scanner.Next(start, length, isTag, offset)) {
    if (!isTag) continue;
    THtmlTag tag;
    tag.Parse(scanner.TextFrom(offset));
    const char* name = nullptr;
    std::size_t nameLength = 0;
    if (!tag.GetName(name, nameLength)) continue;
    std::vector<TagAttribute> attributes;
    const char *attributeName = nullptr, *value = nullptr;
    std::size_t attributeLength = 0, valueLength = 0;
    while (tag.NextAttribute(attributeName, attributeLength, value, valueLength)) {
      attributes.push_back({AsciiUpperText(std::string_view(attributeName, attributeLength)),
                            std::string(value, valueLength)});
    }
    if (!visit(AsciiUpperText(std::string_view(name, nameLength)), attributes)) return;
  }
}

void AddOnceNoCase(std::vector<std::string>& list, const std::string& item) {
  if (item.empty()) return;
  for (const std::string& known : list) {
    if (EqualsNoCase(known, item)) return;
  }
  list.push_back(item);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The target of a refresh's content ("5; URL='x'"), or empty.
std::string RefreshTarget(const std::string& content) {
  std::size_t pos = content.find(';');
  if (pos == std::string::npos) return std::string();
  ++pos;
  while (pos < content.size() && IsBlank(content[pos])) ++pos;
  if (!StartsWithNoCase(std::string_view(content).substr(pos), "URL=")) return std::string();
  std::string target = content.substr(pos + 4);
  if (!target.empty() && (target.front() == '"' || target.front() == '\'')) {
    target = target.size() >= 2 ? target.substr(1, target.size() - 2) : std::string();
  }
  return target;
}

std::string UpperCopy(std::string_view text) { return AsciiUpperText(text); }

}  // namespace

TFrameSources FindFrameSources(std::string_view content) {
  TFrameSources result;
  ForEachTag(content, [&](const std::string& name, const std::vector<TagAttribute>& attributes) {
    if (name == "BODY") return false;
    if (name == "META") {
      bool refresh = false;
      for (const TagAttribute& attribute : attributes) {
        if (attribute.name == "HTTP-EQUIV") refresh = EqualsNoCase(attribute.value, "REFRESH");
        if (attribute.name == "CONTENT" && refresh) {
          if (attribute.value.rfind("0;", 0) == 0) result.immediateRefresh = true;
          AddOnceNoCase(result.sources, RefreshTarget(attribute.value));
        }
      }
    } else if (name == "FRAME") {
      std::string source;
      for (const TagAttribute& attribute : attributes) {
        if (attribute.name == "SRC" && !attribute.value.empty()) source = attribute.value;
      }
      AddOnceNoCase(result.sources, source);
    }
    return true;
  });
  const std::string upper = UpperCopy(content);
  for (std::size_t pos = upper.find("<IFRAME"); pos != std::string::npos; pos = upper.find("<IFRAME", pos + 1)) {
    THtmlTag tag;
    tag.Parse(content.substr(pos));
    const char *name = nullptr, *value = nullptr;
    std::size_t nameLength = 0, valueLength = 0;
    if (!tag.GetName(name, nameLength) || !EqualsNoCase(std::string_view(name, nameLength), "IFRAME")) continue;
    while (tag.NextAttribute(name, nameLength, value, valueLength)) {
      if (EqualsNoCase(std::string_view(name, nameLength), "SRC")) {
        AddOnceNoCase(result.sources, std::string(value, valueLength));
      }
    }
  }
  return result;
}

std::string MakeAbsoluteUrl(std::string_view link, std::string_view baseUrl) {
  if (StartsWithNoCase(link, "http")) return std::string(link);
  const QUrl base(QString::fromUtf8(baseUrl.data(), static_cast<qsizetype>(baseUrl.size())));
  const QUrl relative(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())));
  if (!base.isValid() || !relative.isValid()) return std::string(link);
  const QUrl resolved = base.resolved(relative);
  if (!resolved.isValid() || resolved.isEmpty()) return std::string(link);
  return resolved.toString().toStdString();
}

std::vector<std::string> FindLinkedResources(std::string_view baseUrl, std::string_view content,
                                             const std::function<bool(const std::string&)>& isPage) {
  std::vector<std::string> links;
  auto consider = [&](const std::string& link) {
    if (link.empty()) return;
    for (const std::string& known : links) {
      if (known == link) return;
    }
    if (isPage && isPage(MakeAbsoluteUrl(link, baseUrl))) return;
    links.push_back(link);
  };
  ForEachTag(content, [&](const std::string& name, const std::vector<TagAttribute>& attributes) {
    if (name == "LINK") {
      bool css = false;
      std::string href;
      for (const TagAttribute& attribute : attributes) {
        if (attribute.name == "TYPE" && EqualsNoCase(attribute.value, "TEXT/CSS")) css = true;
        if (attribute.name == "HREF") href = attribute.value;
      }
      if (css) consider(href);
      return true;
    }
    for (const TagAttribute& attribute : attributes) {
      if (attribute.name == "SRC" && !attribute.value.empty()) {
        consider(attribute.value);
        break;
      }
    }
    return true;
  });
  static const char* const kExtensions[] = {"JPG", "JPEG", "GIF", "BMP", "CSS", "JS"};
  std::size_t pos = 0;
  while ((pos = content.find('.', pos)) != std::string_view::npos) {
    std::size_t end = pos + 1;
    while (end < content.size() && IsAsciiLetter(content[end])) ++end;
    const std::string extension = UpperCopy(content.substr(pos + 1, end - pos - 1));
    bool wanted = false;
    for (const char* known : kExtensions) wanted = wanted || extension == known;
    if (wanted) {
      std::size_t begin = pos;
      while (begin > 0 && IsUrlChar(content[begin - 1])) --begin;
      consider(std::string(content.substr(begin, end - begin)));
    }
    pos = end > pos + 1 ? end : pos + 1;
  }
  return links;
}

bool PageNeedsSpecialHandling(std::string_view content, std::string& charset, const FontCharsetCheck& fontsHave) {
  if (content.empty()) return false;
  auto fontMissing = [&](const std::string& name) { return fontsHave && !fontsHave(name); };
  if (!charset.empty() && fontMissing(charset)) return true;
  const std::string upper = UpperCopy(content);
  for (const char* marker : {"<OBJECT", "<BGSOUND", "<EMBED", "<APPLET", ".LOCATION", "LOCATION.REPLACE"}) {
    if (upper.find(marker) != std::string::npos) return true;
  }
  bool special = false;
  ForEachTag(content, [&](const std::string& name, const std::vector<TagAttribute>& attributes) {
    if (name == "BODY") return false;
    if (name != "META") return true;
    for (const TagAttribute& attribute : attributes) {
      if (attribute.name != "CONTENT") continue;
      const std::string found = CharsetFromContentType(attribute.value);
      if (!found.empty()) {
        charset = found;
        if (fontMissing(found)) special = true;
      }
      break;
    }
    return !special;
  });
  return special;
}

}  // namespace ondo
