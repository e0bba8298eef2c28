#pragma once
// Generated mbox text for the mail-client benchmarks: text and HTML
// messages of about 8 KB, every tenth with a base64 attachment of a type
// that is not content-indexed.
#include <random>
#include <string>

namespace ondo::bench {

// Message `index` (its subject "message <index>") in mbox form.
inline std::string GeneratedMessage(int index, std::mt19937& random) {
  static const std::string kWords[] = {"meeting", "report", "budget", "schedule", "draft", "review", "please", "thanks"};
  std::string text = "From - Mon Dec 28 01:02:03 2026\nX-Mozilla-Status: 0001\nFrom: Ann <ann@example.org>\n"
                     "To: bob@example.org\nSubject: message " +
                     std::to_string(index) + "\nDate: Mon, 28 Dec 2026 01:02:03 +0000\n";
  std::string body;
  while (body.size() < 8000) body += kWords[random() % 8] + (random() % 10 == 0 ? "\n" : " ");
  if (index % 10 == 0) {
    text += "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n" + body +
            "\n--b\nContent-Type: application/octet-stream; name=\"a.bin\"\nContent-Transfer-Encoding: base64\n\n";
    for (int l = 0; l < 30; ++l) text += std::string(76, 'Q') + "\n";
    text += "--b--\n\n";
  } else if (index % 2 == 0) {
    text += "Content-Type: text/html\n\n<html><body>" + body + "</body></html>\n\n";
  } else {
    text += "\n" + body + "\n\n";
  }
  return text;
}

}  // namespace ondo::bench
