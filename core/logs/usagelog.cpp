/*
 * Writes the usage log, and the other modules' log lines, through WriteLogLine. That function
 * drops lines when no session is on unless they are forced, masks secrets, and appends under one
 * lock, opening and closing the file for each attempt. Its surroundings (folder, clock, registry,
 * settings) come as callbacks in a context that is replaced as a whole and used as a shared
 * snapshot. LogSessionStart must switch the session on before its first line, and LogSessionEnd
 * switches it off after the last. Scan counts collect in atomics and go out ahead of the next line
 * that asks for them.
 */
#include "core/logs/usagelog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QString>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "core/settings/adminini.h"
#include "core/associations.h"
#include "core/settings/buildidentity.h"
#include "core/logs/metrics.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/retry.h"
#include "core/shell.h"
#include "core/text/strings.h"
#include "platform/folders.h"

namespace ondo {
namespace {

// Eleven attempts have ten pauses between them, so a line that cannot be written holds its caller,
// and the log lock, for at least a second with the default sleep.
constexpr int kMaxAttempts = 11;
constexpr int kRetryDelayMs = 100;

// Stand-in for the registry and settings values until the start-up installs
// the real stores.
class ValueStore {
 public:
  // A missing name and an empty value both come back as the empty string; readGeneral relies on
  // that to choose its default.
  std::string Read(const std::string& name) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
  }
  void Write(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> guard(lock_);
    values_[name] = value;
  }

 private:
  std::mutex lock_;
  std::map<std::string, std::string> values_;
};

ValueStore& GeneralValues() {
  static ValueStore store;
  return store;
}

// Milliseconds since boot, with time spent suspended included. The sum is made in 64 bits and then
// cut to 32, so it wraps after about 49.7 days; differences must be taken unsigned.
std::uint32_t BootTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

TDateTime LocalNow() {
  const QDateTime safe = SafeNow();
  // An invalid date, or one that cannot be encoded, falls through to the system clock below, so a
  // value is still returned.
  if (safe.isValid()) {
    const QDate d = safe.date();
    const QTime t = safe.time();
    TDateTime value = 0;
    if (EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), value)) {
      return value;
    }
  }
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::int64_t seconds = ms / 1000;
  const TDateTime whole = UnixTimeToLocalDateTime(seconds);
  // The whole seconds are converted first and the rest is added as a day fraction: 250 ms is 250 /
  // 86400000 of a day.
  return whole + static_cast<double>(ms % 1000) / 86400000.0;
}

UsageLogContext WithStandIns(UsageLogContext c) {
  if (!c.dataFolder) {
    c.dataFolder = [] {
      const ProcessIdentity identity = Identity();
      // An explicit data folder wins; otherwise the folder follows from the base name, or from the
      // fixed name when that is empty as well.
      if (!identity.dataFolder.empty()) return identity.dataFolder;
      return platform::DataFolderFor(identity.baseName.empty() ? "Ondo" : identity.baseName);
    };
  }
  if (!c.portalFeaturesOn) c.portalFeaturesOn = [] { return false; };
  if (!c.versionText) c.versionText = VersionText;
  if (!c.channelId) c.channelId = ReadChannelId;
  if (!c.now) c.now = LocalNow;
  if (!c.tickCount) c.tickCount = BootTickCount;
  if (!c.sleep) c.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  if (!c.readMachineValue) c.readMachineValue = [](const std::string& n) { return ReadProductRegString(n, "", false); };
  if (!c.writeMachineValue)
    c.writeMachineValue = [](const std::string& n, const std::string& v) { WriteMachineProductRegString(n, v); };
  if (!c.readUserValue) c.readUserValue = [](const std::string& n) { return ReadProductRegString(n, "", true); };
  if (!c.writeUserValue)
    c.writeUserValue = [](const std::string& n, const std::string& v) { WriteProductRegString(n, v, true); };
  // [General] of "state.ini" once the start-up has opened it; until then a
  // store in memory.
  if (!c.readGeneral) {
    c.readGeneral = [](const std::string& key, const std::string& def) {
      // Asked on each call, so reads move to the settings store as soon as it exists; values
      // written to memory before that are not carried over here.
      if (TAdminIni* ini = StateIni()) return ini->AdminReadString("General", key, def, true);
      std::string value = GeneralValues().Read(key);
      return value.empty() ? def : value;
    };
  }
  if (!c.writeGeneral) {
    c.writeGeneral = [](const std::string& key, const std::string& value) {
      if (TAdminIni* ini = StateIni()) {
        ini->AdminWriteString("General", key, value, true);
      } else {
        GeneralValues().Write(key, value);
      }
    };
  }
  if (!c.emailMode) c.emailMode = [] { return false; };
  // One zero per label, so the click-count block keeps its full set of lines.
  if (!c.clickCounts) c.clickCounts = [] { return std::vector<int>(kClickCountLabels.size(), 0); };
  if (!c.tabName) c.tabName = [](int) { return std::string(); };
  if (!c.countTabUse) c.countTabUse = [](int) {};
  return c;
}

std::mutex& ContextLock() {
  static std::mutex lock;
  return lock;
}
std::shared_ptr<const UsageLogContext>& ContextSlot() {
  static std::shared_ptr<const UsageLogContext> slot =
      std::make_shared<const UsageLogContext>(WithStandIns({}));
  return slot;
}
// Copies the pointer under the lock. The caller's snapshot then stays alive and unchanged even if
// another thread installs a new context meanwhile.
std::shared_ptr<const UsageLogContext> Context() {
  std::lock_guard<std::mutex> guard(ContextLock());
  return ContextSlot();
}

// Writer state.
std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}
std::atomic<bool> g_sessionOn{false};
std::atomic<std::uint32_t> g_sessionStart{0};
std::array<std::atomic<std::uint32_t>, kScanClientNames.size()> g_scanStarts{};
std::array<std::atomic<std::uint32_t>, kScanClientNames.size()> g_scanStops{};

std::string TakeScanCountsLine() {
  std::string line;
  for (size_t i = 0; i < kScanClientNames.size(); ++i) {
    // exchange reads and clears in one step, so a scan counted in between goes into the next line
    // instead of being lost. Three starts and two stops print as "<name>=3,2 ".
    const std::uint32_t starts = g_scanStarts[i].exchange(0);
    const std::uint32_t stops = g_scanStops[i].exchange(0);
    if (starts == 0 && stops == 0) continue;
    line += std::string(kScanClientNames[i]) + "=" + std::to_string(starts) + "," + std::to_string(stops) + " ";
  }
  return line.empty() ? line : "Scan Counts: " + line;
}

// Called while the log lock is held, and LogId may read and write the machine value. Those
// callbacks must not log, because the lock is not recursive.
std::string HeaderText() {
  const std::string os = QSysInfo::prettyProductName().toStdString() + " " +
                         QSysInfo::kernelVersion().toStdString() + " Service Pack: ";
  return std::string("Version: ") + kLogFormatVersion + "\r\nLogID: " + LogId() + "\r\nOS: " + os + "\r\n\r\n";
}

// One attempt of the writer: false with errno set when a step failed.
bool AppendOnce(const std::string& path, bool existed, bool header, const std::string& text) {
  // `existed` was settled before the first attempt. For a new file each retry therefore truncates
  // again, which discards a half-written attempt and puts the header back at the top.
  const int flags = existed ? (O_WRONLY | O_APPEND) : (O_WRONLY | O_CREAT | O_TRUNC | O_APPEND);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string all = (!existed && header) ? HeaderText() + text : text;
  const char* p = all.data();
  size_t left = all.size();
  while (left > 0) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close can change errno, and WriteLogLine reports the error of the failed write.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // An error may show up only at close, so it counts as a failed attempt.
  return ::close(fd) == 0;
}

bool IEquals(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  // Both texts must end together; a mere common beginning, as in "tru" and "true", is no match.
  return i == a.size() && !b[i];
}

bool SettingTrue(const std::string& value) { return value == "1" || value == "-1" || IEquals(value, "true"); }

// Cuts the result to 511 characters. Arguments must match the format's types exactly, as with
// snprintf itself.
std::string Format(const char* format, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

}  // namespace

void SetUsageLogContext(UsageLogContext context) {
  auto filled = std::make_shared<const UsageLogContext>(WithStandIns(std::move(context)));
  std::lock_guard<std::mutex> guard(ContextLock());
  ContextSlot() = std::move(filled);
}

UsageLogContext CurrentUsageLogContext() { return *Context(); }

void WriteLogLine(const std::string& line, bool force, const std::string& fileName, bool header,
                  bool scanCounts) {
  const auto context = Context();
  // Tested before the lock and the disk are touched, so an unforced line outside a session costs
  // little.
  if (!g_sessionOn.load() && !force) return;
  // Holds for forced lines too, but not for other log files.
  if (fileName == kUsageLogName && context->portalFeaturesOn()) return;

  // Held from the check for the file to the last attempt, so two threads cannot both find the log
  // missing and start it anew, nor mix their lines. The dataFolder and sleep callbacks run under
  // it and must not log.
  std::unique_lock<std::mutex> guard(LogLock());
  const std::string path = platform::JoinPath(context->dataFolder(), fileName);
  struct stat st {};
  // A folder in the way is no log file: once it is gone the log is created.
  const bool existed = ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  // Taken once, outside the loop, because taking clears the counters; each retry repeats the same
  // text.
  const std::string counts = scanCounts ? TakeScanCountsLine() : std::string();
  const std::string body = RedactSecrets(line) + "\r\n";
  for (int attempt = 0;; ++attempt) {
    std::string text = counts.empty() ? std::string() : counts + "\r\n";
    // Attempts count from 0, so the first retry writes "Try #2 to write this line."
    if (attempt > 0) text += "Try #" + std::to_string(attempt + 1) + " to write this line.\r\n";
    text += body;
    if (AppendOnce(path, existed, header, text)) return;
    // Saved at once, before the calls that follow can change errno.
    const int error = errno;
    if (attempt + 1 >= kMaxAttempts) {
      guard.unlock();
      throw TFileStreamError("Cannot write " + path, SystemErrorCode(error));
    }
    context->sleep(kRetryDelayMs);
  }
}

// For callers that cannot deal with a failure: any exception ends here and the line is lost.
void WriteForcedLogLine(const std::string& line) noexcept {
  try {
    WriteLogLine(line, true);
  } catch (...) {
  }
}

void WriteStampedLogLine(const std::string& line, bool force, const std::string& fileName, bool header,
                         bool scanCounts) {
  WriteLogLine(TimestampText(false, true) + " - " + line, force, fileName, header, scanCounts);
}

// `dateOnly` wins over `withMilliseconds`. The time comes from the context's clock, so an
// installed clock governs the stamps too.
std::string TimestampText(bool dateOnly, bool withMilliseconds) {
  const TDateTime now = Context()->now();
  if (dateOnly) return FormatDateTime(R"(m"/"dd"/"yyyy)", now);
  if (withMilliseconds) return FormatDateTime(R"(m"/"dd"/"yyyy h":"nn":"ss":"zzz AM/PM)", now);
  return FormatDateTime(R"(m"/"dd"/"yyyy h":"nn":"ss AM/PM)", now);
}

std::string LogId() {
  const auto context = Context();
  std::string id = context->readMachineValue("LogID");
  // "0" counts as no id. The draw starts at 1, so a new id can never be taken for a missing one,
  // and storing it gives later calls the same id.
  if (!id.empty() && id != "0") return id;
  std::random_device device;
  std::uniform_int_distribution<std::uint32_t> draw(1, 1999999999);
  id = std::to_string(draw(device));
  context->writeMachineValue("LogID", id);
  return id;
}

bool IsSecretName(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A match anywhere in the name is enough, in any case: "UserPassword" and "API_TOKEN" both
  // count. Too wide a match costs a masked value, too narrow a one would put a secret in the log.
  for (const char* word : {"password", "passwd", "pwd", "secret", "token", "credential", "passphrase"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

std::string RedactSecrets(const std::string& line) {
  // Looks for "name=value" and "name: value" where the name names a secret;
  // the value (up to the next blank, ";" or "," or the end) becomes "*****".
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    size_t sep = line.find_first_of("=:", i);
    if (sep == std::string::npos) break;
    size_t nameStart = sep;
    // Walks back over the name but not past `i`, so text that was already copied is not taken as
    // part of a name.
    while (nameStart > i && (std::isalnum(static_cast<unsigned char>(line[nameStart - 1])) ||
                             line[nameStart - 1] == '_' || line[nameStart - 1] == '-' ||
                             line[nameStart - 1] == '.')) {
      --nameStart;
    }
    size_t valueStart = sep + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
    // Copies the name, the separator and the blanks after it, leaving just the value to be masked:
    // "user=bob password: abc123, ok" becomes "user=bob password: *****, ok".
    out.append(line, i, valueStart - i);
    i = valueStart;
    // For an ordinary name the search resumes at the value, not behind it, so "x=token=abc" still
    // becomes "x=token=*****".
    if (nameStart == sep || !IsSecretName(line.substr(nameStart, sep - nameStart))) continue;
    size_t valueEnd = valueStart;
    while (valueEnd < line.size() && line[valueEnd] != ' ' && line[valueEnd] != ';' && line[valueEnd] != ',' &&
           line[valueEnd] != '\t') {
      ++valueEnd;
    }
    // An empty value gets no stars, so the log still shows that nothing was set.
    if (valueEnd > valueStart) out += "*****";
    i = valueEnd;
  }
  out.append(line, i, std::string::npos);
  return out;
}

std::string ExpandLogTag(const std::string& line) {
  std::string format;
  if (line.rfind("[lock]", 0) == 0) {
    format = line.substr(6);
  } else if (line.rfind("[remove]", 0) == 0) {
    format = line.substr(8);
  } else {
    // Untagged lines leave here unchanged, before a stack trace is taken.
    return line;
  }
  // Only "%s" (twice) and "%%" are taken from the format; any other "%" is
  // copied as it stands.
  const std::string args[2] = {Context()->versionText(), StackTraceText(1)};
  int used = 0;
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 's') {
        // The version fills the first "%s" and the stack the second; a third is dropped from the
        // output.
        if (used < 2) out += args[used++];
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

void LogLargeRemoval(int count, bool later) {
  if (count < 1000) return;
  // Two passes: Format fills the numbers and turns "%%s" into "%s", then ExpandLogTag puts in
  // version and stack. The stack joins after Format, so that function's length limit does not cut
  // it.
  WriteLogLine(ExpandLogTag(
      Format("[remove]Removing %d(later=%d) items! (Version: %%s Stack:%%s)", count, later ? 1 : 0)));
}

bool UsageSessionOn() { return g_sessionOn.load(); }

void LogSessionStart() {
  const auto context = Context();
  g_sessionStart.store(context->tickCount());
  // Must precede the lines below, which are not forced and would be dropped.
  g_sessionOn.store(true);
  const std::string trayLine = context->readUserValue("OndoSystrayLog");
  if (!trayLine.empty()) {
    WriteLogLine(trayLine);
    // Cleared once written, so the stored line appears in one session only.
    context->writeUserValue("OndoSystrayLog", "");
  }
  WriteLogLine("Session Start: " + TimestampText(false, false) + "  Ver: " + context->versionText());
  const std::uint32_t tick = context->tickCount();
  // Splits the tick into parts: 93784005 prints as 1 days, 2 hours, 3 minutes, 4 seconds, 5
  // milliseconds.
  WriteLogLine(Format("TickCount: %u (%d days, %d hours, %d minutes, %d seconds, %d milliseconds", tick,
                      static_cast<int>(tick / 86400000u), static_cast<int>(tick / 3600000u % 24),
                      static_cast<int>(tick / 60000u % 60), static_cast<int>(tick / 1000u % 60),
                      static_cast<int>(tick % 1000u)));
  LogSessionInfo();
}

void LogSessionEnd() {
  WriteMetrics();
  LogClickCounts();
  WriteLogLine("Session End: " + TimestampText(false, false));
  WriteLogLine("");
  // Comes last because the click counts and the end line are unforced and need the session still
  // on.
  g_sessionOn.store(false);
  g_sessionStart.store(0);
}

void LogSessionInfo() {
  const auto context = Context();
  WriteLogLine(context->emailMode() ? "App Kind: Vantrel for Email" : "App Kind: Vantrel");
  const TDateTime now = context->now();
  TDateTime installed = now;
  const std::string stored = context->readUserValue("InitialInstallTime");
  if (!stored.empty()) {
    char* end = nullptr;
    const double value = std::strtod(stored.c_str(), &end);
    // Taken only when the whole text is a finite number; otherwise the install time stays at now
    // and the line says 0 days. Part days are cut: 45000.75 to 45010.5 gives 9.
    if (end && *end == '\0' && std::isfinite(value)) installed = value;
  }
  WriteLogLine(std::to_string(static_cast<long long>(std::trunc(now - installed))) +
               " Days since initial install");
  for (const char* name : {"Files", "Outlook", "OE", "Eudora", "Mozilla"}) {
    const std::string key = std::string("InitiallyIndexed") + name;
    WriteLogLine(key + ": " + context->readGeneral(key, "0"));
  }
  WriteLogLine("Channel: " + context->channelId());
  // Written back only when set, so an ordinary session leaves this setting untouched.
  if (SettingTrue(context->readGeneral("Reinstalled", "0"))) context->writeGeneral("Reinstalled", "0");
}

void LogClickCounts() {
  const std::vector<int> counts = Context()->clickCounts();
  WriteLogLine("<Click Counts>");
  for (size_t i = 0; i < kClickCountLabels.size(); ++i) {
    // The callback may return fewer counts than there are labels: the missing ones print as 0, and
    // surplus ones are ignored.
    WriteLogLine(kClickCountLabels[i] + std::to_string(i < counts.size() ? counts[i] : 0));
  }
  WriteLogLine("<End Click Counts>");
}

void LogNewDay() {
  LogClickCounts();
  WriteLogLine("New Day: " + TimestampText(true, false));
}

void LogUninstalled() {
  WriteLogLine("Uninstalled version " + Context()->versionText() + ". " + TimestampText(false, false), true);
  LogSessionInfo();
}

// Prints the tick stored by LogSessionStart, or 0 when that has been reset.
void LogStartTime() { WriteLogLine(Format("StartTime=%u", g_sessionStart.load())); }

void LogDirectoryDump(const std::string& folder) {
  // Shortens the folder to its first and last 12 characters. A folder of up to 12 appears whole on
  // both sides, as in "/tmp.../tmp".
  const std::string head = folder.substr(0, 12);
  const std::string tail = folder.size() > 12 ? folder.substr(folder.size() - 12) : folder;
  WriteLogLine("Directory Dump (" + head + "..." + tail + "):");
  // A folder that cannot be opened gives the two frame lines with nothing between them.
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      struct stat st {};
      std::uint64_t size = 0;
      // lstat does not follow links, so a link shows its own size. Directories, "." and ".." among
      // them, and entries that cannot be examined show 0.
      if (::lstat(platform::JoinPath(folder, entry->d_name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        size = static_cast<std::uint64_t>(st.st_size);
      }
      // The 64-bit size is printed as high and low halves: 5368709120 bytes appear as
      // (1,1073741824).
      WriteLogLine(Format("%s (%u,%u)", entry->d_name, static_cast<unsigned>(size >> 32),
                          static_cast<unsigned>(size & 0xFFFFFFFFu)));
    }
    ::closedir(dir);
  }
  WriteLogLine("End Directory Dump");
}

void LogFileType(const std::string& formatName, const std::string& extension) {
  if (formatName.empty() && extension.empty()) {
    WriteLogLine("File type: Folder");
  } else {
    WriteLogLine("File type: " + formatName + " (" + extension + ")");
  }
}

void LogUserComment(const std::string& text) {
  // The first character of the text is left out. The empty case must be split off, because
  // substr(1) throws on an empty string.
  WriteLogLine("User Comment: " + (text.empty() ? std::string() : text.substr(1)));
}

void LogAppLaunch(const std::string& file) {
  const auto app = DefaultAppForFile(file);
  // Logs the first element of the command alone, without its arguments; an absent application and
  // an empty command get the same fixed text.
  WriteLogLine("App Launch: " + (app && !app->exec.empty() ? app->exec.front() : std::string("No associated exe")));
}

void CountScanStart(int clientIndex) {
  // Client indexes start at 1 and slots at 0, so client 1 uses slot 0. An index outside the table
  // is ignored.
  if (clientIndex >= 1 && clientIndex <= static_cast<int>(g_scanStarts.size())) ++g_scanStarts[clientIndex - 1];
}

void CountScanStop(int clientIndex) {
  if (clientIndex >= 1 && clientIndex <= static_cast<int>(g_scanStops.size())) ++g_scanStops[clientIndex - 1];
}

void LogIndexedCount(TIndexedCountSource& source, int databaseId, const std::string& caption, int clientIndex,
                     const std::string& count) {
  WriteLogLine("CurrentlyIndexed" + caption + source.ScannerName(databaseId, clientIndex) + ": " + count);
}

void LogIndexedCounts(TIndexedCountSource& source) {
  const int databases = source.DatabaseCount();
  for (int i = 0; i < databases; ++i) {
    // Two ways of naming a database are in play: ScannerName takes this id, while the other calls
    // of the source take the position `i`.
    const int id = source.DatabaseId(i);
    const std::string caption = source.DatabaseCaption(i);
    if (!source.DatabaseLoaded(i)) {
      LogIndexedCount(source, id, caption, 1, "(unknown)");
    } else if (id == kAllDatabaseId) {
      const int scanners = source.AllScannerCount();
      for (int client = 1; client <= scanners; ++client) {
        LogIndexedCount(source, id, caption, client, std::to_string(source.ItemCount(i, client)));
      }
    } else {
      LogIndexedCount(source, id, caption, 1, std::to_string(source.ItemCount(i, 0)));
    }
  }
}

// Clears the session, the scan counts and the engagement state, but leaves the installed context
// in place.
void ResetUsageLogState() {
  g_sessionOn.store(false);
  g_sessionStart.store(0);
  for (auto& c : g_scanStarts) c.store(0);
  for (auto& c : g_scanStops) c.store(0);
  ResetSearchEngagement();
}

void InstallUsageLog() {
  // Uses the unstamped, forced form: the line goes out without a session and without reading the
  // failing clock again. A write error is swallowed, while other exceptions pass on.
  SetClockFailureLogWriter([](const std::string& line) {
    try {
      WriteLogLine(line, true);
    } catch (const TFileStreamError&) {
    }
  });
  SetUsageLineSink([](const std::string& line) {
    try {
      // Not forced, so launch lines outside a session are dropped.
      WriteLogLine(line);
    } catch (const TFileStreamError&) {
      // A launch line is not worth failing the launch for.
    }
  });
}

}  // namespace ondo
