// Prints the part tree of a mail message file (see tests/support/mailtree.h):
//   mime_tree <message file>
// The parser reads CR LF lines; a file saved with bare LF line ends (as mail
// often is on Linux) has them turned into CR LF first.
// Exit status 0, or 2 when the file cannot be read.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "store/mail/mailmessage.h"
#include "tests/support/mailtree.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mime_tree <message file>\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 32);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
    text += bytes[i];
  }
  ondo::TMailMessage2000 message;
  message.ParseText(text, true);
  std::cout << ondo::test::MailTreeText(message);
  return 0;
}
