#include "store/alldatabase.h"

#include <filesystem>
#include <mutex>

#include "core/text/crc32.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "store/scanloghook.h"

namespace ondo {

// Position = field id: name, data type, class, full text, column, big, limit.
const std::array<TAllFieldDef, kAllFieldCount> kAllFields = {{
    {"src", 1, 0, false, true, false, -1},  // 0
    {"type", 1, 0, false, true, false, -1},  // 1
    {"name", 1, 0, false, true, false, -1},  // 2
    {"path", 1, 0, false, true, false, -1},  // 3
    {"date", 2, 0, false, true, false, -1},  // 4
    {"size", 3, 0, false, true, false, -1},  // 5
    {"body", 0, 0, true, false, true, -1},  // 6
    {"!body", 0, 0, true, false, true, -1},  // 7
    {"cli", 1, 0, false, true, false, -1},  // 8
    {"foldn", 1, 0, false, true, false, -1},  // 9
    {"foldp", 1, 0, false, true, false, -1},  // 10
    {"flaga", 1, 0, false, true, false, -1},  // 11
    {"flag", 1, 0, false, true, false, -1},  // 12
    {"comp", 2, 0, false, true, false, -1},  // 13
    {"", 0, 0, false, false, false, -1},  // 14
    {"from", 1, 0, false, true, false, -1},  // 15
    {"to", 1, 0, false, true, false, -1},  // 16
    {"cc", 1, 0, false, true, false, -1},  // 17
    {"bcc", 1, 0, false, true, false, -1},  // 18
    {"att", 1, 0, false, true, false, -1},  // 19
    {"prof", 1, 0, false, true, false, -1},  // 20
    {"imp", 1, 0, false, true, false, -1},  // 21
    {"read", 1, 0, false, true, false, -1},  // 22
    {"con", 1, 0, false, true, false, -1},  // 23
    {"cat", 1, 0, false, true, false, -1},  // 24
    {"sens", 1, 0, false, true, false, -1},  // 25
    {"exp", 2, 0, false, true, false, -1},  // 26
    {"rem", 2, 0, false, true, false, -1},  // 27
    {"rdrct", 1, 0, false, true, false, -1},  // 28
    {"deliv", 1, 0, false, true, false, -1},  // 29
    {"reply", 1, 0, false, true, false, -1},  // 30
    {"fileas", 1, 0, false, true, false, -1},  // 31
    {"email", 1, 0, false, true, false, -1},  // 32
    {"email2", 1, 0, false, true, false, -1},  // 33
    {"email3", 1, 0, false, true, false, -1},  // 34
    {"web", 1, 0, false, true, false, -1},  // 35
    {"ownweb", 1, 0, false, true, false, -1},  // 36
    {"workphone", 1, 0, false, true, false, -1},  // 37
    {"homephone", 1, 0, false, true, false, -1},  // 38
    {"mobilephone", 1, 0, false, true, false, -1},  // 39
    {"pager", 1, 0, false, true, false, -1},  // 40
    {"workfax", 1, 0, false, true, false, -1},  // 41
    {"birthday", 2, 0, false, true, false, -1},  // 42
    {"anniversary", 2, 0, false, true, false, -1},  // 43
    {"busaddr", 1, 0, false, true, false, -1},  // 44
    {"homeaddr", 1, 0, false, true, false, -1},  // 45
    {"otheraddr", 1, 0, false, true, false, -1},  // 46
    {"im", 1, 0, false, true, false, -1},  // 47
    {"company", 1, 0, false, true, false, -1},  // 48
    {"jobtitle", 1, 0, false, true, false, -1},  // 49
    {"dept", 1, 0, false, true, false, -1},  // 50
    {"office", 1, 0, false, true, false, -1},  // 51
    {"profession", 1, 0, false, true, false, -1},  // 52
    {"mgr", 1, 0, false, true, false, -1},  // 53
    {"assist", 1, 0, false, true, false, -1},  // 54
    {"nickname", 1, 0, false, true, false, -1},  // 55
    {"spouse", 1, 0, false, true, false, -1},  // 56
    {"notes", 0, 0, true, false, false, -1},  // 57
    {"other", 0, 0, true, false, false, -1},  // 58
    {"archtyp", 1, 0, false, true, false, -1},  // 59
    {"content", 1, 0, false, true, false, -1},  // 60
    {"author", 1, 0, false, true, false, -1},  // 61
    {"owner", 1, 0, false, true, false, -1},  // 62
    {"created", 2, 0, false, true, false, -1},  // 63
    {"modified", 2, 0, false, true, false, -1},  // 64
    {"istatus", 1, 0, false, true, false, -1},  // 65
    {"allow", 1, 1, false, true, false, 1000},  // 66
    {"deny", 1, 1, false, true, false, 1000},  // 67
    {"uid", 6, 2, false, true, false, -1},  // 68
    {"puid", 6, 2, false, true, false, -1},  // 69
    {"time", 1, 2, false, true, false, -1},  // 70
    {"eid1", 1, 2, false, true, false, -1},  // 71
    {"eid2", 1, 2, false, true, false, -1},  // 72
    {"eid3", 1, 2, false, true, false, -1},  // 73
    {"sid", 1, 2, false, true, false, -1},  // 74
    {"fid", 1, 2, false, true, false, -1},  // 75
    {"refwd", 1, 2, false, true, false, -1},  // 76
    {"subj", 1, 2, false, true, false, -1},  // 77
    {"pos", 3, 2, false, true, false, -1},  // 78
    {"srcid", 6, 2, false, true, false, -1},  // 79
    {"contentstat", 6, 2, false, true, false, -1},  // 80
    {"scanner", 1, 2, false, true, false, -1},  // 81
    {"cols", 0, 3, true, false, false, -1},  // 82
}};

const std::array<const char*, 13> kSourceKindNames = {"Outlook", "OE",    "Eudora",  "Mozilla", "Lotus",
                                                      "Outlook", "OE",    "Eudora",  "Mozilla", "Lotus",
                                                      "Files",   "Tellan!", "Tellan!"};
const std::array<const char*, 13> kSourceKindKeys = kScanClientNames;

namespace {

constexpr int32_t kSubjectColumn = 14;
constexpr int32_t kReplyForwardField = 76;
constexpr int32_t kSubjectField = 77;

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

AllPreviewWriters& PreviewWriters() {
  static AllPreviewWriters writers;
  return writers;
}

TScanLogHook& EmailScanLog() {
  static TScanLogHook hook;
  return hook;
}

}  // namespace

void SetAllPreviewWriters(AllPreviewWriters writers) {
  std::lock_guard lock(HookMutex());
  PreviewWriters() = std::move(writers);
}

AllPreviewWriters CurrentAllPreviewWriters() {
  std::lock_guard lock(HookMutex());
  return PreviewWriters();
}

void SetEmailScanLogWriter(std::function<void(int level, const std::string& line)> writer) {
  EmailScanLog().Set(std::move(writer));
}

TAllDatabase::TAllDatabase(int32_t id, const std::string& caption, const std::string& name,
                           const std::string& folder)
    : TFolderDatabase(id, caption, name, folder) {
  SetFieldCount(kAllFieldCount);
  for (int32_t i = 0; i < kAllFieldCount; ++i) {
    const TAllFieldDef& f = kAllFields[i];
    DefineField(i, f.name, f.dataType, f.fieldClass, f.fullText, f.column, f.big, f.limit);
  }
  DefineCompositeField(kSubjectColumn, kSubjectField, {kReplyForwardField, kSubjectField});
}

std::string TAllDatabase::GetPreviewHtml(int32_t item, const std::string& kind) {
  AllPreviewWriters writers;
  {
    std::lock_guard lock(HookMutex());
    writers = PreviewWriters();
  }
  const std::function<void(int32_t)>* writer = nullptr;
  if (kind == "Email") writer = &writers.email;
  else if (kind == "Contacts") writer = &writers.contact;
  else if (kind == "IM") writer = &writers.im;
  else return TFolderDatabase::GetPreviewHtml(item, kind);
  if (*writer) (*writer)(item);
  return "";
}

void TAllDatabase::OnReset() {
  TFolderDatabase::OnReset();
  std::error_code ec;
  std::filesystem::remove(platform::JoinPath(GetFolder(), GetName() + "inc.ini"), ec);
}

void WriteEmailScanLine(int level, const std::string& line) { EmailScanLog().Write(level, line); }

uint32_t ComputeSourceId(const std::string& a, const std::string& b, const std::string& c) {
  const uint32_t id = StringCrc32(a) ^ StringCrc32(b) ^ StringCrc32(c);
  if (id != 0) return id;
  WriteEmailScanLine(1, "ERROR: Source ID = 0");
  return 1;
}

bool IsEmailScannerKind(int32_t kind) { return kind >= 1 && kind <= 5; }
bool IsContactScannerKind(int32_t kind) { return (kind >= 6 && kind <= 10) || kind == 12; }
bool IsOutlookScannerKind(int32_t kind) { return kind == 1 || kind == 6; }

}  // namespace ondo
