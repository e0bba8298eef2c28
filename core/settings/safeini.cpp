#include "core/settings/safeini.h"

#include <QFile>
#include <stdexcept>

#include "core/logs/assertion.h"
#include "core/atomicwrite.h"
#include "core/retry.h"
#include "core/text/storeddates.h"
#include "platform/eventlog.h"

namespace ondo {

// The retried save of one ini object. A file held for a moment by another
// process gets about a second of retries; a lasting failure gives up at once
// on later saves, because the budget is only refilled by a success.
class TSafeUpdateFile : public TTryTryAgain {
 public:
  explicit TSafeUpdateFile(TSafeIni& ini) : TTryTryAgain(kSaveRetryBudgetMs, kSaveRetryBudgetMs), ini_(ini) {}
  void Execute() override { ini_.UpdateFileNow(); }

 private:
  static constexpr int kSaveRetryBudgetMs = 1000;
  TSafeIni& ini_;
};

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

}  // namespace

bool TextToInt32(std::string_view text, int32_t* value) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  if (text.front() == '$') {
    text.remove_prefix(1);
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text.empty() || text.size() > 8) return false;
    uint32_t bits = 0;
    for (char c : text) {
      if (!IsHexDigit(c)) return false;
      bits = bits * 16 + static_cast<uint32_t>(HexValue(c));
    }
    *value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    if (number > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) number = -number;
  if (number > INT32_MAX || number < INT32_MIN) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

TSafeIni::TSafeIni(std::string fileName) : fileName_(std::move(fileName)), owner_(std::this_thread::get_id()) {
  QFile file(QString::fromStdString(fileName_));
  if (!file.open(QIODevice::ReadOnly)) return;
  const std::string text = file.readAll().toStdString();
  const TIniParseReport report = ini_.Parse(text);
  if (report.badLines == 0) return;
  // The damaged file is kept before the next save replaces it.
  const std::string kept = fileName_ + ".bad";
  std::string error;
  const bool saved = ReplaceFileAtomically(kept, text, &error);
  platform::LogEvent(platform::EventType::Error,
                     "The settings file " + fileName_ + " is damaged at line " + std::to_string(report.firstBadLine) +
                         " (" + std::to_string(report.badLines) + " bad lines); the readable settings are used and " +
                         (saved ? "the file is kept as " + kept : "it could not be kept: " + error) + " (NON CRASH)");
}

TSafeIni::~TSafeIni() = default;

void TSafeIni::AssertOwningThread() const { ONDO_ASSERT(std::this_thread::get_id() == owner_, "SafeIni"); }

std::string TSafeIni::ReadString(std::string_view section, std::string_view key, std::string_view def) {
  AssertOwningThread();
  return ini_.Value(section, key).value_or(std::string(def));
}

void TSafeIni::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  AssertOwningThread();
  ini_.SetValue(section, key, value);
  UpdateFile();
}

int32_t TSafeIni::ReadInteger(std::string_view section, std::string_view key, int32_t def) {
  std::string text = ReadString(section, key, "");
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text[0] = ' ';
    text[1] = '$';
  }
  int32_t value = 0;
  return TextToInt32(text, &value) ? value : def;
}

void TSafeIni::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool TSafeIni::ReadBool(std::string_view section, std::string_view key, bool def) {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TSafeIni::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

QDate TSafeIni::ReadDate(std::string_view section, std::string_view key, const QDate& def) {
  return ParseStoredDate(ReadString(section, key, "")).value_or(def);
}

QDateTime TSafeIni::ReadDateTime(std::string_view section, std::string_view key, const QDateTime& def) {
  std::string text = ReadString(section, key, "");
  // Texts written under another locale may hold non-ASCII day-period marks.
  for (char& c : text)
    if (static_cast<unsigned char>(c) >= 128) c = ' ';
  return ParseStoredDateTime(text).value_or(def);
}

double TSafeIni::ReadFloat(std::string_view section, std::string_view key, double def) {
  return ParseStoredFloat(ReadString(section, key, "")).value_or(def);
}

QTime TSafeIni::ReadTime(std::string_view section, std::string_view key, const QTime& def) {
  return ParseStoredTime(ReadString(section, key, "")).value_or(def);
}

void TSafeIni::WriteDate(std::string_view section, std::string_view key, const QDate& value) {
  WriteString(section, key, FormatStoredDate(value));
}

void TSafeIni::WriteDateTime(std::string_view section, std::string_view key, const QDateTime& value) {
  WriteString(section, key, FormatStoredDateTime(value));
}

void TSafeIni::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FormatStoredFloat(value));
}

void TSafeIni::WriteTime(std::string_view section, std::string_view key, const QTime& value) {
  WriteString(section, key, FormatStoredTime(value));
}

std::vector<std::string> TSafeIni::ReadSection(std::string_view section) {
  AssertOwningThread();
  return ini_.KeyNames(section);
}

std::vector<std::string> TSafeIni::ReadSections() {
  AssertOwningThread();
  return ini_.SectionNames();
}

std::vector<std::string> TSafeIni::ReadSectionValues(std::string_view section) {
  AssertOwningThread();
  return ini_.SectionLines(section);
}

bool TSafeIni::SectionExists(std::string_view section) {
  AssertOwningThread();
  return ini_.SectionExists(section);
}

bool TSafeIni::ValueExists(std::string_view section, std::string_view key) {
  AssertOwningThread();
  return ini_.Value(section, key).has_value();
}

void TSafeIni::EraseSection(std::string_view section) {
  AssertOwningThread();
  ini_.EraseSection(section);
}

void TSafeIni::DeleteKey(std::string_view section, std::string_view key) {
  AssertOwningThread();
  ini_.DeleteKey(section, key);
}

void TSafeIni::UpdateFile() {
  AssertOwningThread();
  if (UpdatesSuspended) return;
  if (!saver_) {
    saver_ = std::make_unique<TSafeUpdateFile>(*this);
    saver_->SetSleep(saveSleep_);
  }
  try {
    RetryWithDelays(*saver_);
  } catch (const std::exception& e) {
    platform::LogEvent(platform::EventType::Warning,
                       "Could not save " + fileName_ + ": " + e.what() + " (NON CRASH)");
  }
}

void TSafeIni::SetSaveRetrySleep(std::function<void(int milliseconds)> sleep) {
  AssertOwningThread();
  saveSleep_ = std::move(sleep);
  if (saver_) saver_->SetSleep(saveSleep_);
}

void TSafeIni::UpdateFileNow() {
  AssertOwningThread();
  std::string error;
  if (!ReplaceFileAtomically(fileName_, ini_.Text(), &error)) throw std::runtime_error(error);
}

}  // namespace ondo
