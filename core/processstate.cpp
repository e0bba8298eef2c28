#include "core/processstate.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/displayinfo.h"
#include "platform/eventlog.h"

namespace ondo {
namespace {

std::mutex g_identityMutex;
ProcessIdentity g_identity;

std::mutex g_clockLogMutex;
LogLineWriter g_clockLogWriter;
std::atomic<bool> g_clockFailureLogged{false};

std::atomic<bool> g_mouseAskedBefore{false};

RawLocalTime ReadLocalClock() {
  RawLocalTime raw;
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return raw;
  std::tm local{};
  if (!localtime_r(&now.tv_sec, &local)) return raw;
  raw.year = local.tm_year + 1900;
  raw.month = local.tm_mon + 1;
  raw.day = local.tm_mday;
  raw.hour = local.tm_hour;
  raw.minute = local.tm_min;
  raw.second = local.tm_sec;
  raw.msec = static_cast<int>(now.tv_nsec / 1000000);
  return raw;
}

QDateTime Convert(const RawLocalTime& raw) {
  const QDate date(raw.year, raw.month, raw.day);
  const QTime time(raw.hour, raw.minute, raw.second, raw.msec);
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time, Qt::LocalTime);
}

void LogClockFailure(const RawLocalTime& raw) {
  char line[160];
  std::snprintf(line, sizeof line, "Now failed: year=%d month=%d day=%d hour=%d min=%d sec=%d msec=%d",
                raw.year, raw.month, raw.day, raw.hour, raw.minute, raw.second, raw.msec);
  LogLineWriter writer;
  {
    std::lock_guard lock(g_clockLogMutex);
    writer = g_clockLogWriter;
  }
  if (writer) {
    writer(line);
  } else {
    platform::LogEvent(platform::EventType::Warning, line);
  }
}

std::string ReadFirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

ProcessIdentity Identity() {
  std::lock_guard lock(g_identityMutex);
  return g_identity;
}

void SetIdentity(const ProcessIdentity& identity) {
  std::lock_guard lock(g_identityMutex);
  g_identity = identity;
}

std::string ProductName() { return Identity().productName; }
std::string BaseName() { return Identity().baseName; }
std::string ProgramFileName() { return Identity().programFileName; }
std::string TrayFileName() { return Identity().trayFileName; }

QDateTime SafeNowWith(const std::function<RawLocalTime()>& readClock) {
  try {
    RawLocalTime raw = readClock();
    QDateTime value = Convert(raw);
    if (value.isValid()) return value;
    raw = readClock();
    value = Convert(raw);
    if (value.isValid()) return value;
    if (!g_clockFailureLogged.exchange(true)) LogClockFailure(raw);
  } catch (...) {
    // A broken clock gives a null date-time, never an exception.
  }
  return {};
}

QDateTime SafeNow() { return SafeNowWith(ReadLocalClock); }

void SetClockFailureLogWriter(LogLineWriter writer) {
  std::lock_guard lock(g_clockLogMutex);
  g_clockLogWriter = std::move(writer);
}

void PumpMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

int OSPlatformId() { return 2; }

bool IsXpSp2OrLater() { return true; }

bool OnBatteryPower(const std::string& powerSupplyRoot) {
  namespace fs = std::filesystem;
  std::error_code error;
  bool lineKnown = false, lineOnline = false, discharging = false;
  for (fs::directory_iterator it(powerSupplyRoot, error), end; !error && it != end; it.increment(error)) {
    const fs::path folder = it->path();
    const std::string type = ReadFirstLine(folder / "type");
    if (type == "Battery") {
      if (ReadFirstLine(folder / "status") == "Discharging") discharging = true;
    } else if (fs::exists(folder / "online", error)) {
      lineKnown = true;
      if (ReadFirstLine(folder / "online") == "1") lineOnline = true;
    }
  }
  if (lineKnown) return !lineOnline;
  return discharging;
}

bool IsDialUpConnection() { return false; }

bool LeftButtonDown() {
  if (!g_mouseAskedBefore.exchange(true)) return false;
  return DisplayLeftButtonDown();
}

}  // namespace ondo
