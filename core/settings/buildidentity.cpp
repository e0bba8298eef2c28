#include "core/settings/buildidentity.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "platform/folders.h"

namespace ondo {

// The three build constants. They are volatile and marked used so that the
// compiler keeps every byte in the program image and reads them at run time:
// a value patched into the finished program file is the value read.
extern "C" {
extern volatile const char ondo_version_text[];
__attribute__((used)) volatile const char ondo_version_text[] = "2001a";

// Marker, one blank, value area: the value, a NUL, blanks to the end.
extern volatile const char ondo_channel_constant[];
__attribute__((used)) volatile const char ondo_channel_constant[] =
    "channelDistributerUniquePrefix internal\0                   ";

extern volatile const char ondo_startup_flags_constant[];
__attribute__((used)) volatile const char ondo_startup_flags_constant[] =
    "startupFlagsUniquePrefix \0                                                                               ";
}

static_assert(sizeof(ondo_channel_constant) == kChannelMarker.size() + 1 + kChannelValueArea + 1);
static_assert(sizeof(ondo_startup_flags_constant) ==
              kStartupFlagsMarker.size() + 1 + kStartupFlagsValueArea + 1);

namespace {

constexpr std::string_view kScrambleKey = "Vq7#Lm2@Zp";
static_assert(kScrambleKey.size() == 10);

std::atomic<bool> g_coderBuild{false};
std::atomic<bool> g_noNetBuild{false};
std::atomic<bool> g_govBuild{false};
std::atomic<bool> g_betaBuild{false};
std::atomic<int> g_edition{kEditionStandard};

// The text after the first blank up to the NUL (or the end of the area).
std::string ReadValueArea(const volatile char* area, std::size_t size) {
  std::size_t i = 0;
  while (i < size && area[i] != ' ' && area[i] != '\0') ++i;
  std::string value;
  if (i >= size || area[i] != ' ') return value;
  for (++i; i < size && area[i] != '\0'; ++i) value.push_back(area[i]);
  return value;
}

std::string ReadWhole(const volatile char* text, std::size_t size) {
  std::string value;
  for (std::size_t i = 0; i < size && text[i] != '\0'; ++i) value.push_back(text[i]);
  return value;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

constexpr char kChannelIdName[] = "ChannelID";

}  // namespace

BuildFlags ParseBuildFlags(std::string_view channel, std::string_view startupFlags) {
  const std::string flags = UpperAscii(startupFlags);
  const auto has = [&flags](std::string_view word) { return flags.find(word) != std::string::npos; };
  BuildFlags result;
  result.coderBuild = channel == "coder";
  result.noNetBuild = has("NONET");
  result.govBuild = has("GOV");
  result.betaBuild = has("BETA");
  if (has("MURRA")) {
    result.edition = kEditionPortal;
  } else if (has("WGSERVER")) {
    result.edition = kEditionWorkgroupServer;
  } else if (has("WGCLIENT")) {
    result.edition = kEditionWorkgroupClient;
  }
  return result;
}

std::string ReadStartupFlags() {
  return ReadValueArea(ondo_startup_flags_constant, sizeof(ondo_startup_flags_constant));
}

std::string ReadChannelConstant() {
  return ReadValueArea(ondo_channel_constant, sizeof(ondo_channel_constant));
}

std::string RawVersionText() { return ReadWhole(ondo_version_text, sizeof(ondo_version_text)); }

std::string VersionText() {
  std::string text = RawVersionText();
  if (ReadChannelConstant() == "coder") text += ".coder";
  return text;
}

std::string ReadChannelId() {
  const std::string stored = ReadProductRegString(kChannelIdName, "", false);
  if (!stored.empty()) return stored;
  const std::string channel = ReadChannelConstant();
  WriteMachineProductRegString(kChannelIdName, channel);
  return channel;
}

void ApplyBuildFlags(const BuildFlags& flags) {
  g_coderBuild.store(flags.coderBuild);
  g_noNetBuild.store(flags.noNetBuild);
  g_govBuild.store(flags.govBuild);
  g_betaBuild.store(flags.betaBuild);
  g_edition.store(flags.edition);
}

void ReadBuildFlags() { ApplyBuildFlags(ParseBuildFlags(ReadChannelConstant(), ReadStartupFlags())); }

BuildFlags CurrentBuildFlags() {
  return BuildFlags{CoderBuild(), NoNetBuild(), GovBuild(), BetaBuild(), Edition()};
}

bool CoderBuild() { return g_coderBuild.load(std::memory_order_relaxed); }
bool NoNetBuild() { return g_noNetBuild.load(std::memory_order_relaxed); }
bool GovBuild() { return g_govBuild.load(std::memory_order_relaxed); }
bool BetaBuild() { return g_betaBuild.load(std::memory_order_relaxed); }
int Edition() { return g_edition.load(std::memory_order_relaxed); }

EditionNames EditionNamesFor(int edition) {
  EditionNames names{"Ondo", "ondo", "ondo-systray"};
  if (edition == kEditionPortal) names.productName = "Tellan Desktop Search";
  if (edition == kEditionWorkgroupServer) names.productName = "Ondo Server";
  return names;
}

void InitEditionNames() {
  const EditionNames names = EditionNamesFor(Edition());
  ProcessIdentity identity = Identity();
  identity.productName = names.productName;
  identity.programFileName = names.programFileName;
  identity.trayFileName = names.trayFileName;
  SetIdentity(identity);
}

std::string ScrambleStartupFlags(std::string_view flags) {
  std::string text = UpperAscii(flags);
  if (text.empty()) text = "NORMAL";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto k = static_cast<unsigned char>(kScrambleKey[i % kScrambleKey.size()]);
    text[i] = static_cast<char>(0x80u | ((c ^ k) & 0x7Fu));
  }
  return text;
}

std::string UnscrambleStartupFlags(std::string_view scrambled) {
  std::string text(scrambled);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto k = static_cast<unsigned char>(kScrambleKey[i % kScrambleKey.size()]);
    text[i] = static_cast<char>((c & 0x7Fu) ^ k);
  }
  return text;
}

std::string ScrambledStartupFlags() { return ScrambleStartupFlags(ReadStartupFlags()); }

bool RunningAsInstaller(std::string_view programPath, std::string_view firstArgument) {
  std::string programFileName = ProgramFileName();
  if (programFileName.empty()) programFileName = EditionNamesFor(Edition()).programFileName;
  return !(FileNameOf(programPath) == programFileName && firstArgument != kTestInstallArgument);
}

bool RunningAsInstaller() {
  std::string firstArgument;
  if (QCoreApplication::instance()) {
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) firstArgument = arguments.at(1).toStdString();
  }
  return RunningAsInstaller(platform::ProgramPath(), firstArgument);
}

}  // namespace ondo
