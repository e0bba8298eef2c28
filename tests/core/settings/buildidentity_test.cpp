#include "core/settings/buildidentity.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

#include "core/processstate.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

// Restores the process-wide flags and identity a test changed.
class BuildIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFlags_ = CurrentBuildFlags();
    savedIdentity_ = Identity();
  }
  void TearDown() override {
    ApplyBuildFlags(savedFlags_);
    SetIdentity(savedIdentity_);
  }

 private:
  BuildFlags savedFlags_;
  ProcessIdentity savedIdentity_;
};

TEST_F(BuildIdentityTest, FlagsFromChannelAndStartupFlags) {
  struct Case {
    const char* channel;
    const char* flags;
    bool coder, noNet, gov, beta;
    int edition;
  };
  const Case cases[] = {
      {"internal", "", false, false, false, false, kEditionStandard},
      {"internal", "beta,murra", false, false, false, true, kEditionPortal},
      {"internal", "WGCLIENT WGSERVER", false, false, false, false, kEditionWorkgroupServer},
      {"internal", "wgclient", false, false, false, false, kEditionWorkgroupClient},
      {"internal", "MURRA WGSERVER", false, false, false, false, kEditionPortal},
      {"internal", "NoNet,Gov", false, true, true, false, kEditionStandard},
      {"coder", "", true, false, false, false, kEditionStandard},
      {"Coder", "", false, false, false, false, kEditionStandard},
      {"coder ", "", false, false, false, false, kEditionStandard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " / " + c.flags);
    const BuildFlags flags = ParseBuildFlags(c.channel, c.flags);
    EXPECT_EQ(flags.coderBuild, c.coder);
    EXPECT_EQ(flags.noNetBuild, c.noNet);
    EXPECT_EQ(flags.govBuild, c.gov);
    EXPECT_EQ(flags.betaBuild, c.beta);
    EXPECT_EQ(flags.edition, c.edition);
  }
}

TEST_F(BuildIdentityTest, EditionNamesInEachEdition) {
  struct Case {
    int edition;
    const char* product;
  };
  const Case cases[] = {
      {kEditionStandard, "Ondo"},
      {kEditionPortal, "Tellan Desktop Search"},
      {kEditionWorkgroupServer, "Ondo Server"},
      {kEditionWorkgroupClient, "Ondo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition);
    BuildFlags flags;
    flags.edition = c.edition;
    ApplyBuildFlags(flags);
    InitEditionNames();
    EXPECT_EQ(Edition(), c.edition);
    EXPECT_EQ(ProductName(), c.product);
    EXPECT_EQ(ProgramFileName(), "ondo");
    EXPECT_EQ(TrayFileName(), "ondo-systray");
  }
}

TEST_F(BuildIdentityTest, DefaultBuildIsTheStandardEdition) {
  EXPECT_EQ(ReadChannelConstant(), "internal");
  EXPECT_EQ(ReadStartupFlags(), "");
  EXPECT_EQ(VersionText(), RawVersionText());
  EXPECT_FALSE(RawVersionText().empty());
  ReadBuildFlags();
  const BuildFlags flags = CurrentBuildFlags();
  EXPECT_EQ(flags.edition, kEditionStandard);
  EXPECT_FALSE(flags.coderBuild || flags.noNetBuild || flags.govBuild || flags.betaBuild);
  EXPECT_EQ(ScrambledStartupFlags(), ScrambleStartupFlags("NORMAL"));
}

TEST_F(BuildIdentityTest, ScrambledFlags) {
  for (const std::string flags : {"", "beta,murra", "WGSERVER NONET GOV", "x"}) {
    SCOPED_TRACE(flags);
    const std::string scrambled = ScrambleStartupFlags(flags);
    const std::string expected = flags.empty() ? "NORMAL" : flags;
    ASSERT_EQ(scrambled.size(), expected.size());
    for (char c : scrambled) EXPECT_NE(static_cast<unsigned char>(c) & 0x80u, 0u);
    std::string upper = expected;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(UnscrambleStartupFlags(scrambled), upper);
  }
  EXPECT_EQ(ScrambleStartupFlags(""), ScrambleStartupFlags("normal"));
  // Each byte depends on its position through the key: a repeated letter does
  // not scramble to a repeated byte.
  const std::string same = ScrambleStartupFlags("AAAA");
  EXPECT_NE(same[0], same[1]);
}

TEST_F(BuildIdentityTest, RunningAsInstaller) {
  InitEditionNames();
  struct Case {
    const char* path;
    const char* argument;
    bool installer;
  };
  const Case cases[] = {
      {"/usr/lib/ondo/ondo", "", false},
      {"/usr/lib/ondo/ondo", "-quiet", false},
      {"/usr/lib/ondo/ondo", "~!~TestInst~!~", true},
      {"/home/u/Downloads/ondo-setup", "", true},
      {"/home/u/Downloads/ondo-setup", "~!~TestInst~!~", true},
      {"/usr/lib/ondo/Ondo", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.argument);
    EXPECT_EQ(RunningAsInstaller(c.path, c.argument), c.installer);
  }
}

std::string ReadMachineChannelId(const std::string& key) {
  platform::TRegistry registry(platform::KEY_READ);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(key)) return "<no key>";
  return registry.ReadString("ChannelID");
}

TEST_F(BuildIdentityTest, ChannelIdFromTheMachineRootOrTheChannel) {
  ProcessIdentity identity = Identity();
  identity.baseName = "Ondo";
  SetIdentity(identity);

  // Missing: the channel value, written for the next read.
  EXPECT_EQ(ReadChannelId(), "internal");
  EXPECT_EQ(ReadMachineChannelId("\\Software\\Ondo"), "internal");

  // Present: the stored value wins.
  {
    platform::TRegistry registry;
    registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ondo", true));
    registry.WriteString("ChannelID", "partner7");
  }
  EXPECT_EQ(ReadChannelId(), "partner7");
}

// --- The identity of a patched copy of a finished program file ------------

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the value area after "<marker> " in place: value, NUL, blanks.
void PatchArea(std::string& image, std::string_view marker, std::size_t area, const std::string& value) {
  const std::string prefix = std::string(marker) + " ";
  const std::size_t at = image.find(prefix);
  ASSERT_NE(at, std::string::npos) << marker;
  ASSERT_EQ(image.find(prefix, at + 1), std::string::npos) << "marker found twice: " << marker;
  ASSERT_LT(value.size(), area);
  std::string filled = value + '\0';
  filled.resize(area, ' ');
  image.replace(at + prefix.size(), area, filled);
}

std::map<std::string, std::string> RunProbe(const std::string& program, const QStringList& arguments) {
  QProcess process;
  process.start(QString::fromStdString(program), arguments);
  EXPECT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0);
  std::map<std::string, std::string> values;
  std::istringstream out(process.readAllStandardOutput().toStdString());
  for (std::string line; std::getline(out, line);) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

std::string MakePatchedCopy(const std::string& name, const std::string& channel, const std::string& flags) {
  std::string image = ReadFile(test::HelperPath("identity_probe"));
  EXPECT_FALSE(image.empty());
  PatchArea(image, kChannelMarker, kChannelValueArea, channel);
  PatchArea(image, kStartupFlagsMarker, kStartupFlagsValueArea, flags);
  const fs::path folder = fs::path(test::TestRoot()) / "lib";
  fs::create_directories(folder);
  const fs::path copy = folder / name;
  std::ofstream(copy, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
  fs::permissions(copy, fs::perms::owner_all);
  return copy.string();
}

TEST_F(BuildIdentityTest, UnpatchedProgramFileIsTheStandardEdition) {
  auto values = RunProbe(test::HelperPath("identity_probe"), {});
  EXPECT_EQ(values["channel"], "internal");
  EXPECT_EQ(values["flags"], "");
  EXPECT_EQ(values["edition"], "0");
  EXPECT_EQ(values["product"], "Ondo");
  EXPECT_EQ(values["installer"], "1");  // not named "ondo"
}

TEST_F(BuildIdentityTest, PatchedProgramFileReadsItsNewValues) {
  struct Case {
    std::string channel, flags;
    std::string edition, coder, nonet, gov, beta, product, version;
  };
  const std::string raw = RawVersionText();
  const Case cases[] = {
      {"internal", "beta,murra", "1", "0", "0", "0", "1", "Tellan Desktop Search", raw},
      {"partner", "WGSERVER,NONET", "2", "0", "1", "0", "0", "Ondo Server", raw},
      {"coder", "WGCLIENT", "3", "1", "0", "0", "0", "Ondo", raw + ".coder"},
      // Values that fill the areas up to the NUL.
      {std::string(27, 'c'), "GOV" + std::string(76, 'x'), "0", "0", "0", "1", "0", "Ondo", raw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel + " / " + c.flags);
    const std::string copy = MakePatchedCopy("ondo", c.channel, c.flags);
    auto values = RunProbe(copy, {});
    EXPECT_EQ(values["channel"], c.channel);
    EXPECT_EQ(values["flags"], c.flags);
    EXPECT_EQ(values["edition"], c.edition);
    EXPECT_EQ(values["coder"], c.coder);
    EXPECT_EQ(values["nonet"], c.nonet);
    EXPECT_EQ(values["gov"], c.gov);
    EXPECT_EQ(values["beta"], c.beta);
    EXPECT_EQ(values["product"], c.product);
    EXPECT_EQ(values["version"], c.version);
    EXPECT_EQ(values["program"], "ondo");
    EXPECT_EQ(values["tray"], "ondo-systray");
    EXPECT_EQ(values["installer"], "0");
    EXPECT_EQ(RunProbe(copy, {"~!~TestInst~!~"})["installer"], "1");
  }
}

}  // namespace
}  // namespace ondo
