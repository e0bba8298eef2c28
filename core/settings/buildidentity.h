#pragma once
// What a copy of the program is: three text constants in the program image
// (the version text, the distribution channel and the startup flags) decide
// the edition, the developer-build flag and three feature flags, and the
// edition decides the product name and the program's file names.
//
// The channel and startup-flags constants are fixed-size areas in the
// finished binary: a marker, one blank, then a value area (28 and 80 bytes)
// holding the value, one NUL and blanks to the end. A build step can replace
// a value in place in the program file, and the program reads the new value.
//
// ReadBuildFlags and InitEditionNames run first in the main routine; the
// other readers may be called at any time from any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace ondo {

inline constexpr std::string_view kChannelMarker = "channelDistributerUniquePrefix";
inline constexpr std::size_t kChannelValueArea = 28;
inline constexpr std::string_view kStartupFlagsMarker = "startupFlagsUniquePrefix";
inline constexpr std::size_t kStartupFlagsValueArea = 80;

// The argument that makes the installed program file run as installer.
inline constexpr std::string_view kTestInstallArgument = "~!~TestInst~!~";

enum EditionCode : int {
  kEditionStandard = 0,
  kEditionPortal = 1,
  kEditionWorkgroupServer = 2,
  kEditionWorkgroupClient = 3,
};

struct BuildFlags {
  bool coderBuild = false;  // the channel value is exactly "coder"
  bool noNetBuild = false;  // startup flags hold "NONET"
  bool govBuild = false;    // startup flags hold "GOV"
  bool betaBuild = false;   // startup flags hold "BETA"
  int edition = kEditionStandard;
};

// The flags of a channel value and a startup-flags value. The flag words are
// found anywhere in the upper-cased flags text; the edition is the first of
// "MURRA" (1), "WGSERVER" (2), "WGCLIENT" (3) found, else 0.
BuildFlags ParseBuildFlags(std::string_view channel, std::string_view startupFlags);

// The values stored in the program image.
std::string ReadStartupFlags();
std::string ReadChannelConstant();
std::string RawVersionText();
// The version text, with ".coder" appended when the channel value is "coder".
std::string VersionText();

// The machine-wide product value "ChannelID" (under "\Software\" + base
// name); when it is empty, the channel value, which is then written there.
// A refused write keeps the value for the run and logs one line.
std::string ReadChannelId();

// Sets the process-wide build flags from the program image.
void ReadBuildFlags();
// Sets the process-wide build flags to given values.
void ApplyBuildFlags(const BuildFlags& flags);
BuildFlags CurrentBuildFlags();

bool CoderBuild();
bool NoNetBuild();
bool GovBuild();
bool BetaBuild();
int Edition();

struct EditionNames {
  std::string productName;
  std::string programFileName;
  std::string trayFileName;
};
EditionNames EditionNamesFor(int edition);

// Sets the product name, program file name and tray file name of the process
// identity (core/processstate.h) from the current edition.
void InitEditionNames();

// The startup flags for the install settings file: upper-cased, "NORMAL" when
// empty, then scrambled to a text of the same length whose bytes all have the
// high bit set, each derived from one character and the ten-character key.
std::string ScrambledStartupFlags();
std::string ScrambleStartupFlags(std::string_view flags);
// The reading side of the install settings file: the flags back from their
// scrambled form.
std::string UnscrambleStartupFlags(std::string_view scrambled);

// True unless the program file's name is exactly the edition's program file
// name and the first argument is not kTestInstallArgument. The plain form
// looks at the running program and its command line.
bool RunningAsInstaller(std::string_view programPath, std::string_view firstArgument);
bool RunningAsInstaller();

}  // namespace ondo
