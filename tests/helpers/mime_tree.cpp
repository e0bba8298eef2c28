// Prints the part tree of a mail message file (see tests/support/mailtree.h):
//   mime_tree <message file>
// Exit status 0, or 2 when the file cannot be read.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "store/mailmessage.h"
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
  ondo::TMailMessage2000 message;
  message.LoadFromStream(file);
  std::cout << ondo::test::MailTreeText(message);
  return 0;
}
