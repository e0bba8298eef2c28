#include "store/mail/mailreceived.h"

#include "store/mail/maildates.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

TReceived ParseReceivedValue(std::string_view value) {
  TReceived hop;
  value = TrimBlanks(value);
  std::string* target = nullptr;
  std::string collected;
  int depth = 0;
  auto store = [&] {
    if (target && !collected.empty()) {
      *target = std::string(TrimBlanks(collected));
      target = nullptr;
    }
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '(' || c == '[') {
      ++depth;
      continue;
    }
    if (c == ')' || c == ']') {
      if (depth > 0) --depth;
      continue;
    }
    if (depth > 0 || c == '"' || c == '\'' || c == '<' || c == '>') continue;
    if (c == ';') {
      store();
      hop.Date = ParseMailDate(TrimBlanks(value.substr(i + 1)));
      return hop;
    }
    if (c != ' ') {
      collected += c;
      continue;
    }
    if (target) {
      store();
    } else {
      for (char& k : collected) k = static_cast<char>(k >= 'A' && k <= 'Z' ? k + 32 : k);
      if (collected == "from") target = &hop.From;
      else if (collected == "by") target = &hop.By;
      else if (collected == "for") target = &hop.For;
    }
    collected.clear();
  }
  store();  // the end of the text closes the last word
  return hop;
}

}  // namespace ondo
