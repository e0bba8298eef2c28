/*
 * Checks how command-line arguments become a start mode, a base name, switches and start values.
 * Each parsing test hands its arguments to SetCommandLine, whose first entry is read back as
 * Argument(1). SetStartupMode then turns the first two arguments into the mode and base name that
 * StartMode() and BaseName() report and ApplyStartModeValues acts on, so it must run before them.
 * The switch tests skip that step, because those functions need just the command line.
 */
#include "core/startmodes.h"

#include <gtest/gtest.h>

#include "core/processstate.h"

namespace ondo {
namespace {

TEST(StartModesTest, ArgumentsSelectModeAndBaseName) {
  struct Case {
    std::vector<std::string> args;
    int mode;
    std::string baseName;
  };
  // Mode words match by exact case and without a dash, so "Embedded" and "BASENAME" give smNormal
  // and the default name. "basename" takes its name from the second argument, "runtests" brings
  // its own.
  const Case cases[] = {
      {{}, smNormal, "Ondo Desktop Search"},
      {{"embedded", "77"}, smEmbedded, "Ondo Desktop Search"},
      {{"Embedded", "77"}, smNormal, "Ondo Desktop Search"},
      {{"fileopen"}, smFileOpen, "Ondo Desktop Search"},
      {{"runtests"}, smRunTests, "VNTestData"},
      {{"basename", "Other Copy"}, smBaseName, "Other Copy"},
      {{"BASENAME", "Other Copy"}, smNormal, "Ondo Desktop Search"},
      {{"-uninstall"}, smNormal, "Ondo Desktop Search"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    SetCommandLine(c.args);
    SetStartupMode(Argument(1), Argument(2));
    EXPECT_EQ(StartMode(), c.mode);
    EXPECT_EQ(BaseName(), c.baseName);
  }
}

TEST(StartModesTest, BaseNamesThatLeaveTheDataRootAreUnusable) {
  // A name with a slash anywhere is refused, even a trailing one. Dots are refused just as the
  // whole names "." and "..", so "..." and "a..b" pass below.
  for (const char* name : {"", ".", "..", "../../x", "a/b", "/abs", "x/"}) {
    EXPECT_FALSE(UsableBaseName(name)) << name;
    EXPECT_NE(UnusableBaseNameText(name).find(std::string("\"") + name + "\""), std::string::npos);
  }
  for (const char* name : {"Other Copy", "...", ".hidden", "a..b", "VNTestData"}) EXPECT_TRUE(UsableBaseName(name)) << name;
}

TEST(StartModesTest, SwitchesOfArgumentOne) {
  struct Case {
    std::string arg;
    bool uninstall, adminMode, savedSearch;
  };
  // Unlike the mode words, switches ignore case but need their dash. A saved search is known by
  // its ending, so "find.Ondo.txt" is none.
  const Case cases[] = {
      {"-uninstall", true, false, false},  {"-UnInstall", true, false, false},
      {"-adminmode", false, true, false},  {"-ADMINMODE", false, true, false},
      {"/home/u/find.Ondo", false, false, true}, {"find.ONDO", false, false, true},
      {"find.Ondo.txt", false, false, false}, {"uninstall", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    SetCommandLine({c.arg});
    EXPECT_EQ(UninstallSwitchGiven(), c.uninstall);
    EXPECT_EQ(IsAdminModeSwitch(), c.adminMode);
    EXPECT_EQ(IsSavedSearchArgument(), c.savedSearch);
  }
}

TEST(StartModesTest, SetServerSwitch) {
  struct Case {
    std::vector<std::string> args;
    bool given, on;
    int port;
  };
  // A port that is no number or too large, such as "x12" or "70000", falls back to 80, and "off"
  // reports 80 whatever follows. Without "on" or "off" the switch counts as not given.
  const Case cases[] = {
      {{"-setserver", "on"}, true, true, 80},      {{"-SetServer", "ON", "8080"}, true, true, 8080},
      {{"-setserver", "on", "x12"}, true, true, 80}, {{"-setserver", "on", "70000"}, true, true, 80},
      {{"-setserver", "off"}, true, false, 80},    {{"-setserver", "Off", "9"}, true, false, 80},
      {{"-setserver"}, false, false, 0},           {{"-setserver", "maybe"}, false, false, 0},
      {{"setserver", "on"}, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(none)");
    SetCommandLine(c.args);
    TSetServerSwitch server{false, 0};
    EXPECT_EQ(ParseSetServerSwitch(server), c.given);
    if (!c.given) continue;
    EXPECT_EQ(server.on, c.on);
    EXPECT_EQ(server.port, c.port);
  }
}

TEST(StartModesTest, ModeValuesFromArguments) {
  TStartValues values;
  // Set beforehand to show that embedded mode clears it.
  values.emailMode = true;
  SetCommandLine({"embedded", "4711"});
  SetStartupMode(Argument(1), Argument(2));
  ApplyStartModeValues(values);
  EXPECT_TRUE(values.embeddedMode);
  EXPECT_FALSE(values.emailMode);
  EXPECT_EQ(values.hostWindow, 4711);

  values = {};
  // The entries are arguments 1 to 11: caller 12 is argument 3, message 1600 argument 5,
  // multi-select argument 9 and the caller value 99 argument 11. Each "x" fills a position whose
  // value is not checked.
  SetCommandLine({"fileopen", "x", "12", "x", "1600", "x", "x", "x", "1", "x", "99"});
  SetStartupMode(Argument(1), Argument(2));
  ApplyStartModeValues(values);
  EXPECT_TRUE(values.fileOpenMode);
  EXPECT_EQ(values.fileOpenCaller, 12);
  EXPECT_EQ(values.fileOpenMessage, 1600);
  EXPECT_TRUE(values.fileOpenMultiSelect);
  EXPECT_EQ(values.fileOpenCallerValue, 99);
  EXPECT_EQ(values.fileOpenReplyState, 4);

  // The mode is still smFileOpen from the call above. Just the arguments change, so the text in
  // argument 3 reaches the number conversion and throws.
  SetCommandLine({"fileopen", "x", "twelve"});
  EXPECT_THROW(ApplyStartModeValues(values), std::invalid_argument);
}

}  // namespace
}  // namespace ondo
