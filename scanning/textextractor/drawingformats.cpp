// Small readers of formats whose text is easy to reach: the text records of
// Windows metafiles, the text entities of AutoCAD DXF drawings, the strings
// of FrameMaker MIF files and the properties of vCards and vCalendars.
#include <cstring>
#include <string_view>
#include <vector>

#include "scanning/extraction/textprotocol.h"
#include "scanning/textextractor/viewerformats.h"

namespace ondo::extractor {
namespace {

constexpr std::string_view kPlaceable("\xD7\xCD\xC6\x9A", 4);

bool IsEmf(std::string_view b) { return b.size() >= 88 && ReadLe32(b, 0) == 1 && b.substr(40, 4) == " EMF"; }

bool IsWmf(std::string_view b) {
  if (b.starts_with(kPlaceable)) b.remove_prefix(22);
  return b.size() >= 18 && (ReadLe16(b, 0) == 1 || ReadLe16(b, 0) == 2) && ReadLe16(b, 2) == 9;
}

// Text records of an EMF: ExtTextOutW and ExtTextOutA.
Extracted EmfText(std::string_view b) {
  std::string out;
  std::size_t at = 0;
  while (at + 8 <= b.size() && out.size() < kMaxTextBytes) {
    const std::uint32_t type = ReadLe32(b, at), size = ReadLe32(b, at + 4);
    if (size < 8 || size % 4 != 0 || size > b.size() - at) return {{}, kExtractBadFile};
    const std::string_view record = b.substr(at, size);
    if ((type == 83 || type == 84) && record.size() >= 76) {
      const std::uint32_t chars = ReadLe32(record, 44), offset = ReadLe32(record, 48);
      const std::size_t bytes = type == 84 ? 2u * chars : chars;
      if (offset <= record.size() && bytes <= record.size() - offset) {
        const std::string_view text = record.substr(offset, bytes);
        AppendText(out, type == 84 ? Utf16LeToUtf8(text) : TextToUtf8(text));
        AppendText(out, "\n");
      }
    }
    if (type == 14) break;  // EMR_EOF
    at += size;
  }
  return {std::move(out), 0};
}

// Text records of a WMF: TextOut and ExtTextOut (in the system's 8-bit
// code page, read as the text detection finds it).
Extracted WmfText(std::string_view b) {
  if (b.starts_with(kPlaceable)) b.remove_prefix(22);
  const std::size_t header = 2u * ReadLe16(b, 2);
  std::string raw;
  std::size_t at = header;
  while (at + 6 <= b.size() && raw.size() < kMaxPlainInputBytes) {
    const std::uint64_t size = 2ull * ReadLe32(b, at);
    const std::uint16_t function = ReadLe16(b, at + 4);
    if (size < 6 || size > b.size() - at) return {{}, kExtractBadFile};
    const std::string_view record = b.substr(at, static_cast<std::size_t>(size));
    if (function == 0x0521 && record.size() >= 8) {
      const std::size_t count = ReadLe16(record, 6);
      if (8 + count <= record.size()) raw.append(record.substr(8, count)).push_back('\n');
    } else if (function == 0x0A32 && record.size() >= 14) {
      const std::size_t count = ReadLe16(record, 10);
      const std::uint16_t options = ReadLe16(record, 12);
      const std::size_t start = 14 + ((options & 0x0006) ? 8 : 0);
      if (start + count <= record.size()) raw.append(record.substr(start, count)).push_back('\n');
    }
    if (function == 0) break;  // the end record
    at += static_cast<std::size_t>(size);
  }
  return {TextToUtf8(raw), 0};
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// MTEXT's inline codes: "\P" a paragraph, "\~" a space, "\X;" formats and
// braces left out.
std::string PlainMtext(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '{' || c == '}') continue;
    if (c != '\\' || i + 1 >= s.size()) {
      out.push_back(c);
      continue;
    }
    const char code = s[++i];
    if (code == 'P') out.push_back('\n');
    else if (code == '~') out.push_back(' ');
    else if (code == '\\' || code == '{' || code == '}') out.push_back(code);
    else if (std::strchr("fFHQTWACpS", code)) {
      const std::size_t end = s.find(';', i);
      if (end == std::string_view::npos) break;
      i = end;
    }
  }
  return out;
}

// A vCard or vCalendar value: "\n" a line break, "\," "\;" and "\\" the
// character.
std::string Unescaped(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      out.push_back(c == 'n' || c == 'N' ? '\n' : c);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string QuotedPrintable(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

bool IsMetafile(const std::string& bytes) { return IsEmf(bytes) || IsWmf(bytes); }

Extracted MetafileText(const std::string& bytes) {
  if (IsEmf(bytes)) return EmfText(bytes);
  if (IsWmf(bytes)) return WmfText(bytes);
  return {{}, kExtractBadFile};
}

Extracted DxfText(const std::string& bytes) {
  const std::string text = TextToUtf8(bytes);
  const std::vector<std::string_view> lines = SplitLines(text, kMaxPlainInputBytes);
  std::string out;
  std::string_view entity;
  bool any = false;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string_view code = Trim(lines[i]), value = lines[i + 1];
    if (code.empty() || code.find_first_not_of("-0123456789") != std::string_view::npos) {
      return {{}, kExtractBadFile};
    }
    any = true;
    if (code == "0") {
      entity = Trim(value);
      if (value == "EOF") break;
      continue;
    }
    const bool textEntity = entity == "TEXT" || entity == "MTEXT" || entity == "ATTRIB" || entity == "ATTDEF" ||
                            entity == "DIMENSION";
    if (!textEntity || (code != "1" && code != "3")) continue;
    AppendText(out, entity == "MTEXT" ? PlainMtext(value) : std::string(value));
    if (!AppendText(out, code == "3" ? "" : "\n")) break;
  }
  if (!any) return {{}, kExtractBadFile};
  return {std::move(out), 0};
}

Extracted MifText(const std::string& bytes) {
  if (!std::string_view(bytes).starts_with("<MIFFile")) return {{}, kExtractBadFile};
  const std::string text = TextToUtf8(bytes);
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t string = text.find("<String `", at);
    const std::size_t para = text.find("> # end of Para", at);
    if (string == std::string::npos) break;
    if (para != std::string::npos && para < string) {
      if (!AppendText(out, "\n")) break;
      at = para + 1;
      continue;
    }
    std::size_t i = string + 9;
    std::string value;
    for (; i < text.size() && text[i] != '\''; ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        const char c = text[++i];
        value.push_back(c == 't' ? '\t' : c == 'q' ? '\'' : c == 'Q' ? '`' : c);
        if (c == 'x') {  // "\xNN " a character by its code: left out
          const std::size_t blank = text.find(' ', i);
          value.pop_back();
          i = blank == std::string::npos ? text.size() : blank;
        }
      } else {
        value.push_back(text[i]);
      }
    }
    if (!AppendText(out, value)) break;
    at = i;
  }
  return {std::move(out), 0};
}

Extracted CardText(const std::string& bytes) {
  const std::string text = TextToUtf8(bytes);
  // Folded lines continue after a blank or tab at the start of the next one.
  std::vector<std::string> unfolded;
  for (std::string_view line : SplitLines(text, kMaxPlainInputBytes)) {
    if (unfolded.empty() && line.find_first_not_of(" \t\xEF\xBB\xBF") == std::string_view::npos) continue;
    if (!unfolded.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) unfolded.back() += line.substr(1);
    else unfolded.emplace_back(line);
  }
  if (unfolded.empty() || (unfolded[0].rfind("BEGIN:VCARD", 0) != 0 && unfolded[0].rfind("BEGIN:VCALENDAR", 0) != 0)) {
    return {{}, kExtractBadFile};
  }
  static constexpr std::string_view kSkipped[] = {"BEGIN", "END",   "VERSION", "PRODID", "UID",      "DTSTAMP",
                                                  "METHOD", "CLASS", "PRIORITY", "REV",   "SEQUENCE", "TZID",
                                                  "PHOTO", "LOGO",  "SOUND",   "KEY",    "TZOFFSETFROM",
                                                  "TZOFFSETTO", "CALSCALE", "TRANSP", "STATUS"};
  std::string out;
  for (const std::string& line : unfolded) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view head(line.data(), colon);
    std::string_view name = head.substr(0, head.find(';'));
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::find(std::begin(kSkipped), std::end(kSkipped), upper) != std::end(kSkipped) || upper.rfind("X-", 0) == 0) {
      continue;
    }
    std::string value = line.substr(colon + 1);
    std::string headUpper(head);
    for (char& c : headUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (headUpper.find("QUOTED-PRINTABLE") != std::string::npos) value = TextToUtf8(QuotedPrintable(value));
    value = Unescaped(value);
    // Structured values (names, addresses) are parts apart by semicolons.
    for (char& c : value) {
      if (c == ';') c = ' ';
    }
    if (Trim(value).empty()) continue;
    AppendText(out, value);
    if (!AppendText(out, "\n")) break;
  }
  return {std::move(out), 0};
}

}  // namespace ondo::extractor
