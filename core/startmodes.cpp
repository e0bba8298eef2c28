#include "core/startmodes.h"

#include <QString>
#include <stdexcept>

#include "core/processstate.h"
#include "core/text/versiontexts.h"

namespace ondo {
namespace {

std::vector<std::string> g_arguments;
int g_startMode = smNormal;

std::string Lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

std::int64_t IntegerArgument(int n) {
  const std::string text = Argument(n);
  bool ok = false;
  const qlonglong value = QString::fromStdString(text).trimmed().toLongLong(&ok);
  if (!ok) throw std::invalid_argument("'" + text + "' is not a valid integer value");
  return value;
}

}  // namespace

void SetCommandLine(std::vector<std::string> arguments) { g_arguments = std::move(arguments); }
const std::vector<std::string>& CommandLine() { return g_arguments; }

std::string Argument(int n) {
  if (n < 1 || n > static_cast<int>(g_arguments.size())) return {};
  return g_arguments[n - 1];
}

void SetStartupMode(const std::string& argument1, const std::string& argument2) {
  ProcessIdentity identity = Identity();
  identity.baseName = ProductDisplayName();
  g_startMode = smNormal;
  if (argument1 == "embedded") {
    g_startMode = smEmbedded;
  } else if (argument1 == "fileopen") {
    g_startMode = smFileOpen;
  } else if (argument1 == "runtests") {
    g_startMode = smRunTests;
    identity.baseName = kTestBaseName;
  } else if (argument1 == "basename") {
    g_startMode = smBaseName;
    identity.baseName = argument2;
  }
  SetIdentity(identity);
}

int StartMode() { return g_startMode; }

bool UsableBaseName(const std::string& baseName) {
  return !baseName.empty() && baseName != "." && baseName != ".." && baseName.find('/') == std::string::npos;
}

std::string UnusableBaseNameText(const std::string& baseName) {
  return "The base name \"" + baseName +
         "\" cannot be used. It names the data folder, so it must not be empty, \".\" or \"..\" and must not "
         "contain \"/\".";
}
void SetStartModeValue(int mode) { g_startMode = mode; }

bool UninstallSwitchGiven() { return Lower(Argument(1)) == "-uninstall"; }
bool IsAdminModeSwitch() { return Lower(Argument(1)) == "-adminmode"; }

bool IsSavedSearchArgument() {
  const QString arg = QString::fromStdString(Argument(1));
  return arg.endsWith(QString::fromLatin1(kSavedSearchExtension), Qt::CaseInsensitive);
}

bool ParseSetServerSwitch(TSetServerSwitch& result) {
  if (Lower(Argument(1)) != "-setserver") return false;
  const std::string word = Lower(Argument(2));
  if (word == "off") {
    result = {false, 80};
    return true;
  }
  if (word != "on") return false;
  result = {true, 80};
  bool ok = false;
  const int port = QString::fromStdString(Argument(3)).toInt(&ok);
  if (ok && port > 0 && port <= 65535) result.port = port;
  return true;
}

TStartValues& StartValues() {
  static TStartValues values;
  return values;
}

void ApplyStartModeValues(TStartValues& values) {
  values.embeddedMode = false;
  values.emailMode = false;
  values.fileOpenMode = false;
  if (StartMode() == smEmbedded) {
    values.embeddedMode = true;
    values.hostWindow = IntegerArgument(2);
    values.helperWindow = 0;
    values.embeddedValue1 = 0;
    values.embeddedValue2 = 0;
  } else if (StartMode() == smFileOpen) {
    values.fileOpenMode = true;
    values.fileOpenCaller = IntegerArgument(3);
    values.fileOpenMessage = IntegerArgument(5);
    values.fileOpenMultiSelect = IntegerArgument(9) == 1;
    values.fileOpenCallerValue = IntegerArgument(11);
    values.fileOpenReplyState = 4;
  }
}

}  // namespace ondo
