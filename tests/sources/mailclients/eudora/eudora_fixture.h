#pragma once
// An Eudora mail folder in the test's HOME: mailboxes with their ".toc"
// tables, "descmap.pce" lines and the folder handed to the var conduits.
#include <string>
#include <vector>

#include "platform/folders.h"
#include "scanning/varconduit.h"
#include "tests/helpers/eudora_toc.h"
#include "tests/sources/mailclients/profile_fixture.h"

namespace ondo::test {

// One Eudora message in mbox form with CR LF line ends (as the client
// writes them); `lineEnd` "\n" for a folder copied through a text tool.
inline std::string EudoraMessage(const std::string& subject, const std::string& body, bool withDate = true,
                                 const std::string& lineEnd = "\r\n") {
  std::string text = "From ???@??? Mon Dec 28 01:02:03 2026" + lineEnd + "From: Ann Example <ann@example.org>" +
                     lineEnd + "To: bob@example.org" + lineEnd + "Subject: " + subject + lineEnd;
  if (withDate) text += "Date: Mon, 28 Dec 2026 01:02:03 +0000" + lineEnd;
  text += "Message-ID: <" + subject + "@example.org>" + lineEnd + lineEnd;
  std::string converted;
  for (const char c : body) converted += c == '\n' ? lineEnd : std::string(1, c);
  return text + converted + lineEnd + lineEnd;
}

// Writes the mailbox and its ".toc" (one entry per message, or those given).
inline void WriteMailbox(const std::string& mbx, const std::string& text, std::uint8_t status = 1) {
  WriteFile(mbx, text);
  std::string toc = mbx.substr(0, mbx.rfind('.')) + ".toc";
  WriteFile(toc, EudoraTocBytes(MboxTocEntries(text, 1767000000, status)));
}

// Hands the folder to both conduit copies (main thread).
inline void UseEudoraFolder(const std::string& folder, const std::function<void(std::function<void()>)>& onScanner) {
  GetScannerVarConduit(true)->SetEudoraFolder(folder);
  onScanner([] { SyncVarConduitToScanner(); });
}

}  // namespace ondo::test
