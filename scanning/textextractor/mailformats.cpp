// Mail files: MIME messages and MHTML pages through the program's own MIME
// parser, Outlook messages (compound files, read with libgsf) and Outlook
// folders files (libpff).
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>
#include <libpff.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "scanning/extraction/textprotocol.h"
#include "scanning/textextractor/viewerformats.h"
#include "store/mail/emailbody.h"
#include "store/mail/mailcharset.h"
#include "store/mail/mailmessage.h"

namespace ondo::extractor {
namespace {

void AppendLine(std::string& out, std::string_view label, const std::string& value) {
  if (value.empty()) return;
  AppendText(out, label);
  AppendText(out, value);
  AppendText(out, "\n");
}

// The text of an attachment whose format is read, below the nesting limit.
void AppendAttachment(std::string& out, const std::string& name, const std::string& bytes) {
  AppendLine(out, "Attachment: ", name);
  NestedDocument nested;
  if (!nested.Allowed() || bytes.empty()) return;
  const Extracted extracted = ExtractDocument(name, bytes, false);
  if (extracted.error || extracted.text.empty()) return;
  AppendText(out, extracted.text);
  AppendText(out, "\n");
}

// The parser reads lines ending in CR LF; files saved on this system end
// them in LF alone.
std::string WithCrLf(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out.push_back('\r');
    out.push_back(bytes[i]);
  }
  return out;
}

std::string PartText(TMailPart& part, bool html) {
  part.DecodeBody();
  std::string charset = part.GetHeaderParam("Content-Type", "charset");
  // A page saved whole names its charset in its own head.
  if (charset.empty() && html) charset = HtmlMetaCharset(part.DecodedBody());
  const std::string text = MailTextToUtf8(part.DecodedBody(), charset);
  return html ? HtmlToText(text) : text;
}

// ---- Outlook messages -------------------------------------------------------

struct GObjectFree {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
using Input = std::unique_ptr<GsfInput, GObjectFree>;
using Infile = std::unique_ptr<GsfInfile, GObjectFree>;

std::string ReadStream(GsfInput* input, std::size_t limit) {
  std::string out;
  if (!input) return out;
  const gsf_off_t size = gsf_input_size(input);
  if (size <= 0) return out;
  out.resize(static_cast<std::size_t>(std::min<gsf_off_t>(size, static_cast<gsf_off_t>(limit))));
  if (!gsf_input_read(input, out.size(), reinterpret_cast<guint8*>(out.data()))) out.clear();
  return out;
}

// The code page of a message's 8-bit strings, from its property stream
// (PR_MESSAGE_CODEPAGE, else PR_INTERNET_CPID); empty when none is given.
std::string MessageCharset(GsfInfile* message) {
  Input stream{gsf_infile_child_by_name(message, "__properties_version1.0")};
  const std::string properties = ReadStream(stream.get(), 1 << 20);
  std::uint32_t codePage = 0;
  // A message's stream has a 32-byte header, then 16-byte entries: the tag
  // (type, id), flags and an 8-byte value.
  for (std::size_t at = 32; at + 16 <= properties.size(); at += 16) {
    std::uint32_t tag = 0, value = 0;
    std::memcpy(&tag, properties.data() + at, 4);
    std::memcpy(&value, properties.data() + at + 8, 4);
    if (tag == 0x3FFD0003) codePage = value;
    else if (tag == 0x3FDE0003 && codePage == 0) codePage = value;
  }
  if (codePage == 0 || codePage > 65535) return {};
  if (codePage == 65001) return "UTF-8";
  if (codePage == 20127) return "US-ASCII";
  if (codePage == 28591) return "ISO-8859-1";
  return "CP" + std::to_string(codePage);
}

// A string property of a storage ("__substg1.0_PPPP001F" in UTF-16, or
// "...001E" in the message's code page `charset`, detected when unknown).
std::string StringProperty(GsfInfile* storage, const char* tag, const std::string& charset) {
  char name[40];
  std::snprintf(name, sizeof name, "__substg1.0_%s001F", tag);
  if (Input unicode{gsf_infile_child_by_name(storage, name)}) {
    return Utf16LeToUtf8(ReadStream(unicode.get(), 2 * kMaxTextBytes));
  }
  std::snprintf(name, sizeof name, "__substg1.0_%s001E", tag);
  if (Input narrow{gsf_infile_child_by_name(storage, name)}) {
    const std::string bytes = ReadStream(narrow.get(), kMaxTextBytes);
    const std::string_view text(bytes.data(), strnlen(bytes.data(), bytes.size()));
    return charset.empty() ? TextToUtf8(text) : MailTextToUtf8(text, charset);
  }
  return {};
}

std::string BinaryProperty(GsfInfile* storage, const char* tag) {
  char name[40];
  std::snprintf(name, sizeof name, "__substg1.0_%s0102", tag);
  Input input{gsf_infile_child_by_name(storage, name)};
  return ReadStream(input.get(), kMaxDocumentBytes);
}

// A message body kept as compressed RTF (PR_RTF_COMPRESSED, the LZ77 form
// of MS-OXRTFCP, or its uncompressed "MELA" form); empty when the bytes are
// neither. At most kMaxPlainInputBytes of RTF come out.
std::string DecompressRtf(std::string_view in) {
  if (in.size() < 16) return {};
  const std::uint32_t type = ReadLe32(in, 8);
  const std::uint32_t rawSize = ReadLe32(in, 4);
  if (type == 0x414C454D) return std::string(in.substr(16, std::min<std::size_t>(rawSize, kMaxPlainInputBytes)));
  if (type != 0x75465A4C) return {};
  static constexpr std::string_view kPrebuffer =
      "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern \\fscript "
      "\\fdecor MS Sans SerifSymbolArialTimes New RomanCourier{\\colortbl\\red0\\green0\\blue0\r\n\\par "
      "\\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
  char dictionary[4096] = {};
  std::memcpy(dictionary, kPrebuffer.data(), kPrebuffer.size());
  std::size_t write = kPrebuffer.size();
  std::string out;
  std::size_t at = 16;
  while (at < in.size() && out.size() < kMaxPlainInputBytes) {
    const auto control = static_cast<unsigned char>(in[at++]);
    for (int bit = 0; bit < 8 && at < in.size(); ++bit) {
      if (!(control & (1u << bit))) {
        dictionary[write] = in[at++];
        out.push_back(dictionary[write]);
        write = (write + 1) % sizeof dictionary;
        continue;
      }
      if (at + 2 > in.size()) return out;
      const unsigned reference = (static_cast<unsigned char>(in[at]) << 8) | static_cast<unsigned char>(in[at + 1]);
      at += 2;
      const std::size_t offset = reference >> 4, length = (reference & 0xF) + 2;
      if (offset == write) return out;  // the end
      for (std::size_t i = 0; i < length; ++i) {
        dictionary[write] = dictionary[(offset + i) % sizeof dictionary];
        out.push_back(dictionary[write]);
        write = (write + 1) % sizeof dictionary;
      }
    }
  }
  return out;
}

struct GsfReady {
  GsfReady() { gsf_init(); }
};

Infile OpenCompoundFile(const std::string& bytes, Input& source) {
  static GsfReady ready;
  source.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                    static_cast<gsf_off_t>(bytes.size()), FALSE));
  if (!source) return {};
  return Infile{gsf_infile_msole_new(source.get(), nullptr)};
}

// ---- Outlook folders ----------------------------------------------------------

struct PffItemFree {
  void operator()(libpff_item_t* item) const { libpff_item_free(&item, nullptr); }
};
using PffItem = std::unique_ptr<libpff_item_t, PffItemFree>;

std::string EntryString(libpff_item_t* message, std::uint32_t type) {
  std::size_t size = 0;
  if (libpff_message_get_entry_value_utf8_string_size(message, type, &size, nullptr) != 1 || size == 0 ||
      size > kMaxTextBytes) {
    return {};
  }
  std::string value(size, '\0');
  if (libpff_message_get_entry_value_utf8_string(message, type, reinterpret_cast<std::uint8_t*>(value.data()), size,
                                                 nullptr) != 1) {
    return {};
  }
  value.resize(strnlen(value.data(), value.size()));
  // A subject may begin with the control characters of its prefix length.
  while (!value.empty() && static_cast<unsigned char>(value[0]) < 0x20) value.erase(0, 1);
  return value;
}

std::string MessageBody(libpff_item_t* message) {
  std::size_t size = 0;
  std::string body;
  if (libpff_message_get_plain_text_body_size(message, &size, nullptr) == 1 && size > 0) {
    body.resize(std::min(size, kMaxTextBytes));
    if (libpff_message_get_plain_text_body(message, reinterpret_cast<std::uint8_t*>(body.data()), body.size(),
                                           nullptr) != 1) {
      body.clear();
    }
    body.resize(strnlen(body.data(), body.size()));
    return TextToUtf8(body);
  }
  if (libpff_message_get_html_body_size(message, &size, nullptr) == 1 && size > 0) {
    body.resize(std::min(size, 4 * kMaxTextBytes));
    if (libpff_message_get_html_body(message, reinterpret_cast<std::uint8_t*>(body.data()), body.size(), nullptr) !=
        1) {
      return {};
    }
    body.resize(strnlen(body.data(), body.size()));
    return HtmlToText(body);
  }
  return {};
}

std::string FolderName(libpff_item_t* folder) {
  std::size_t size = 0;
  if (libpff_folder_get_utf8_name_size(folder, &size, nullptr) != 1 || size == 0 || size > 4096) return {};
  std::string name(size, '\0');
  if (libpff_folder_get_utf8_name(folder, reinterpret_cast<std::uint8_t*>(name.data()), size, nullptr) != 1) return {};
  name.resize(strnlen(name.data(), name.size()));
  return name;
}

// Folders depth first, each folder's messages before its sub-folders;
// false once the text is full.
bool AppendFolder(std::string& out, libpff_item_t* folder, int depth) {
  AppendLine(out, "Folder: ", FolderName(folder));
  int messages = 0;
  if (libpff_folder_get_number_of_sub_messages(folder, &messages, nullptr) == 1) {
    for (int i = 0; i < messages && out.size() < kMaxTextBytes; ++i) {
      libpff_item_t* raw = nullptr;
      if (libpff_folder_get_sub_message(folder, i, &raw, nullptr) != 1 || !raw) continue;
      PffItem message(raw);
      AppendLine(out, "Subject: ", EntryString(message.get(), LIBPFF_ENTRY_TYPE_MESSAGE_SUBJECT));
      AppendLine(out, "From: ", EntryString(message.get(), LIBPFF_ENTRY_TYPE_MESSAGE_SENDER_NAME));
      AppendLine(out, "To: ", EntryString(message.get(), LIBPFF_ENTRY_TYPE_MESSAGE_DISPLAY_TO));
      AppendLine(out, "", MessageBody(message.get()));
    }
  }
  int folders = 0;
  if (depth >= 64 || libpff_folder_get_number_of_sub_folders(folder, &folders, nullptr) != 1) {
    return out.size() < kMaxTextBytes;
  }
  for (int i = 0; i < folders; ++i) {
    libpff_item_t* raw = nullptr;
    if (libpff_folder_get_sub_folder(folder, i, &raw, nullptr) != 1 || !raw) continue;
    PffItem sub(raw);
    if (!AppendFolder(out, sub.get(), depth + 1)) return false;
  }
  return out.size() < kMaxTextBytes;
}

}  // namespace

// A header's whole value (the first line of that name), its encoded
// words decoded.
std::string HeaderText(const TMailPart& part, std::string_view name) {
  for (const std::string& line : part.HeaderLines()) {
    if (line.size() <= name.size() || line[name.size()] != ':') continue;
    if (!std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      continue;
    }
    std::string_view value(line);
    value.remove_prefix(name.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    return DecodeEncodedWordsUtf8(value);
  }
  return {};
}

Extracted MailText(const std::string& bytes) {
  TMailMessage2000 message;
  message.LoadFromBytes(WithCrLf(bytes));
  message.IndexParts();
  if (message.HeaderLines().empty()) return {{}, kExtractBadFile};
  std::string out;
  for (std::string_view name : {"From", "To", "Cc", "Subject", "Date"}) {
    AppendLine(out, std::string(name) + ": ", HeaderText(message, name));
  }
  AppendText(out, "\n");
  if (TMailPart* text = message.TextPart()) {
    AppendLine(out, "", PartText(*text, false));
  } else if (TMailPart* html = message.HtmlPart()) {
    AppendLine(out, "", PartText(*html, true));
  }
  for (TMailPart* attachment : message.Attachments()) {
    if (out.size() >= kMaxTextBytes) break;
    if (attachment->Embedded) continue;  // the pictures and styles of an HTML body
    std::string name = attachment->GetFileNameUtf8();
    if (name.empty()) continue;
    attachment->DecodeBody();
    AppendAttachment(out, name, attachment->DecodedBody());
  }
  return {std::move(out), 0};
}

bool CompoundFileHas(const std::string& bytes, const std::vector<std::string>& streams) {
  Input source;
  Infile root = OpenCompoundFile(bytes, source);
  if (!root) return false;
  for (const std::string& stream : streams) {
    if (Input child{gsf_infile_child_by_name(root.get(), stream.c_str())}) return true;
  }
  return false;
}

bool IsOutlookMessage(const std::string& bytes) { return CompoundFileHas(bytes, {"__properties_version1.0"}); }

Extracted OutlookMessageText(const std::string& bytes) {
  Input source;
  Infile root = OpenCompoundFile(bytes, source);
  if (!root) return {{}, kExtractBadFile};
  GsfInfile* message = root.get();
  const std::string charset = MessageCharset(message);
  auto property = [&charset](GsfInfile* storage, const char* tag) { return StringProperty(storage, tag, charset); };
  std::string out;
  AppendLine(out, "Subject: ", property(message, "0037"));
  std::string from = property(message, "0C1A");
  const std::string address = property(message, "0C1F").empty() ? property(message, "5D01")
                                                                       : property(message, "0C1F");
  if (!address.empty() && from.find(address) == std::string::npos) from += (from.empty() ? "" : " ") + ("<" + address + ">");
  AppendLine(out, "From: ", from);
  AppendLine(out, "To: ", property(message, "0E04"));
  AppendLine(out, "Cc: ", property(message, "0E03"));
  const int children = gsf_infile_num_children(message);
  std::vector<std::string> attachments;
  for (int i = 0; i < children; ++i) {
    const char* name = gsf_infile_name_by_index(message, i);
    if (!name || std::strncmp(name, "__recip_version1.0_", 19) != 0) continue;
    Input child{gsf_infile_child_by_index(message, i)};
    auto* recipient = GSF_IS_INFILE(child.get()) ? GSF_INFILE(child.get()) : nullptr;
    if (!recipient) continue;
    const std::string display = property(recipient, "3001");
    std::string mail = property(recipient, "39FE");
    if (mail.empty()) mail = property(recipient, "3003");
    AppendLine(out, "Recipient: ", display + (mail.empty() || display.find(mail) != std::string::npos ? "" : " <" + mail + ">"));
  }
  AppendText(out, "\n");
  // The plain body, else the HTML one, else the compressed RTF one.
  std::string body = property(message, "1000");
  if (body.empty()) {
    const std::string html = BinaryProperty(message, "1013");
    if (!html.empty()) body = HtmlToText(html);
  }
  if (body.empty()) {
    const std::string rtf = DecompressRtf(BinaryProperty(message, "1009"));
    if (!rtf.empty()) body = RtfToText(rtf);
  }
  AppendLine(out, "", body);
  for (int i = 0; i < children && out.size() < kMaxTextBytes; ++i) {
    const char* name = gsf_infile_name_by_index(message, i);
    if (!name || std::strncmp(name, "__attach_version1.0_", 20) != 0) continue;
    Input child{gsf_infile_child_by_index(message, i)};
    auto* attachment = GSF_IS_INFILE(child.get()) ? GSF_INFILE(child.get()) : nullptr;
    if (!attachment) continue;
    std::string fileName = property(attachment, "3707");
    if (fileName.empty()) fileName = property(attachment, "3704");
    if (fileName.empty()) fileName = property(attachment, "3001");
    AppendAttachment(out, fileName, BinaryProperty(attachment, "3701"));
  }
  if (out.find_first_not_of(" \n") == std::string::npos && !IsOutlookMessage(bytes)) return {{}, kExtractBadFile};
  return {std::move(out), 0};
}

Extracted PersonalFoldersFile(const std::string& path) {
  Extracted result{{}, kExtractBadFile};
  libpff_file_t* file = nullptr;
  if (libpff_file_initialize(&file, nullptr) != 1) return result;
  if (libpff_file_open(file, path.c_str(), LIBPFF_OPEN_READ, nullptr) == 1) {
    libpff_item_t* raw = nullptr;
    if (libpff_file_get_root_folder(file, &raw, nullptr) == 1 && raw) {
      PffItem root(raw);
      AppendFolder(result.text, root.get(), 0);
      result.error = 0;
    }
    libpff_file_close(file, nullptr);
  }
  libpff_file_free(&file, nullptr);
  return result;
}

Extracted PersonalFoldersText(const std::string& bytes) {
  Extracted result{{}, kExtractBadFile};
  WithTempFile(bytes, "pst", [&](const std::string& path) { result = PersonalFoldersFile(path); });
  return result;
}

}  // namespace ondo::extractor
