#pragma once
// Answers given in advance to the installer's questions, for unattended
// runs: $ONDO_INSTALL_ANSWERS holds "key=value" pairs between ";":
//   folder=<program folder>   the install folder (the wizard's answer)
//   downgrade=yes|no          overwrite a newer installation
//   restart=now|later         the restart prompt's button
//   runafter=on|off           start the installed program at the end
// Without an answer a question is asked; where no one can answer (headless)
// its default holds.
#include <optional>
#include <string>

namespace ondo {

struct TInstallAnswers {
  std::string folder;
  std::optional<bool> downgrade;
  std::optional<bool> restartNow;
  std::optional<bool> runAfter;
};

TInstallAnswers ParseInstallAnswers(const std::string& text);
// The answers of this process.
TInstallAnswers InstallAnswers();

}  // namespace ondo
