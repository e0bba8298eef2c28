#pragma once
// State that belongs to the whole process rather than to a window or thread:
// the identity values the start-up fills in (product name, base name, program
// and data folders, program file names), and a few probes of the machine's
// state (clock, platform, power, dial-up, mouse button).
//
// The identity values are written by the start-up before other threads run
// and only read afterwards; reads and writes are still safe from any thread.
// The exit code lives in core/exitcodes.h, the idle time in core/idletime.h.
#include <QDateTime>

#include <functional>
#include <string>

namespace ondo {

struct ProcessIdentity {
  std::string productName;      // "Ondo", or the edition's own name
  std::string baseName;         // names the data folder and the product key
  std::string programFolder;
  std::string dataFolder;
  std::string programFileName;  // "ondo"
  std::string trayFileName;     // "ondo-systray"
};

ProcessIdentity Identity();
void SetIdentity(const ProcessIdentity& identity);

// Convenience readers of single identity values.
std::string ProductName();
std::string BaseName();
std::string ProgramFileName();
std::string TrayFileName();

// Raw fields of one reading of the local clock.
struct RawLocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

// The local date and time. Reads the clock once more when the first reading
// does not convert; when both fail returns a null QDateTime and, once per run,
// writes "Now failed: year=.. month=.. ..." to the usage log. Never throws.
QDateTime SafeNow();
// The same with the clock reading passed in (tests pass a broken clock).
QDateTime SafeNowWith(const std::function<RawLocalTime()>& readClock);

// Where SafeNow's clock-failure line goes. The usage log installs its forced
// line writer here; until it has, the line goes to the event log.
using LogLineWriter = std::function<void(const std::string& line)>;
void SetClockFailureLogWriter(LogLineWriter writer);

// Processes the events pending in the application's queue (no-op when there
// is no application object).
void PumpMessages();

// 2: the platform family every caller treats as the modern one.
int OSPlatformId();
// Always true here: every supported system has what callers test this for.
bool IsXpSp2OrLater();

// True when the machine runs from its battery: a line supply (any entry of the
// power-supply folder that is not a battery and has an "online" file) is known
// and none is online; without a line supply, when a battery reports
// "Discharging". No power-supply information counts as not on battery.
bool OnBatteryPower(const std::string& powerSupplyRoot = "/sys/class/power_supply");

// Always false: there is no metered dial-up state to detect on this platform.
bool IsDialUpConnection();

// True while the left mouse button is held, as far as the GUI application
// knows; false without one. The very first call of the run is always false.
bool LeftButtonDown();

}  // namespace ondo
