#include "store/mail/mailaddresses.h"

namespace ondo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsEncodedWord(std::string_view word) {
  return word.size() >= 8 && word.starts_with("=?") && word.ends_with("?=");
}

// A word of an entry: an atom (dots and '@' included) or a quoted string
// (its content, quoted pairs undone).
struct TWord {
  std::string text;
  bool quoted = false;
  bool blankBefore = false;  // a blank or a comment between it and the word before
};

// The entry being read.
class TEntryReader {
 public:
  void AddWord(std::string text, bool quoted) {
    if (!angle_) words_.push_back({std::move(text), quoted, gap_});
    gap_ = false;
  }
  void AddGap() { gap_ = true; }
  void AddComment(std::string_view text) {
    gap_ = true;
    const std::string_view trimmed = Trimmed(text);
    if (comment_.empty()) comment_ = std::string(trimmed);
  }
  void SetAngle(std::string address) {
    if (angle_) return;
    angle_ = true;
    angleAddress_ = std::move(address);
  }
  bool HasAngle() const { return angle_; }
  void Clear() { *this = TEntryReader(); }

  void Finish(std::vector<TMailAddress>& out) {
    TMailAddress entry;
    if (angle_) {
      entry.rawName = Phrase(words_);
      if (entry.rawName.empty()) entry.rawName = comment_;
      entry.address = angleAddress_;
    } else {
      // A bare address (local part @ domain): its words joined without blanks; a quoted string is
      // its local part only when '@' follows it, else a name.
      std::vector<TWord> nameWords;
      for (std::size_t i = 0; i < words_.size(); ++i) {
        const TWord& word = words_[i];
        const bool localPart = i + 1 < words_.size() && words_[i + 1].text.starts_with('@');
        if (!word.quoted) entry.address += word.text;
        else if (localPart) entry.address += Quoted(word.text);
        else nameWords.push_back(word);
      }
      entry.rawName = comment_.empty() ? Phrase(nameWords) : comment_;
    }
    if (!entry.address.empty() || !entry.rawName.empty()) out.push_back(std::move(entry));
    Clear();
  }

 private:
  static std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
  }
  static std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  }
  static std::string Phrase(const std::vector<TWord>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const bool joined = i > 0 && IsEncodedWord(words[i - 1].text) && IsEncodedWord(words[i].text);
      if (i > 0 && words[i].blankBefore && !joined) out += ' ';
      out += words[i].text;
    }
    return std::string(Trimmed(out));
  }

  std::vector<TWord> words_;
  std::string comment_;
  std::string angleAddress_;
  bool angle_ = false;
  bool gap_ = false;
};

// The text of a quoted string or comment opening at `pos` (which moves past
// its end), quoted pairs undone; a comment keeps its inner parentheses.
std::string ReadDelimited(std::string_view value, std::size_t& pos) {
  const char open = value[pos];
  const char close = open == '(' ? ')' : '"';
  int depth = 1;
  std::string text;
  for (++pos; pos < value.size(); ++pos) {
    const char c = value[pos];
    if (c == '\\' && pos + 1 < value.size()) {
      text += value[++pos];
      continue;
    }
    if (open == '(' && c == '(') ++depth;
    else if (c == close && --depth == 0) {
      ++pos;
      return text;
    }
    text += c;
  }
  return text;
}

// The address inside angle brackets opening at `pos` (which moves past the
// '>'): blanks and comments left out, an obsolete route ("@a,@b:") dropped.
std::string ReadAngleAddress(std::string_view value, std::size_t& pos) {
  std::string address;
  for (++pos; pos < value.size();) {
    const char c = value[pos];
    if (c == '>') {
      ++pos;
      break;
    }
    if (c == '(') {
      ReadDelimited(value, pos);
    } else if (c == '"') {
      const std::string local = ReadDelimited(value, pos);
      address += '"';
      for (const char q : local) {
        if (q == '"' || q == '\\') address += '\\';
        address += q;
      }
      address += '"';
    } else {
      if (!IsBlank(c)) address += c;
      ++pos;
    }
  }
  if (address.starts_with('@')) {
    const std::size_t colon = address.rfind(':');
    if (colon != std::string::npos) address.erase(0, colon + 1);
  }
  return address;
}

bool EndsAtom(char c) { return IsBlank(c) || c == '"' || c == '(' || c == '<' || c == ',' || c == ';' || c == ':'; }

}  // namespace

std::vector<TMailAddress> ReadAddressList(std::string_view value) {
  std::vector<TMailAddress> out;
  TEntryReader entry;
  bool inGroup = false;
  std::size_t pos = 0;
  while (pos < value.size()) {
    const char c = value[pos];
    if (IsBlank(c)) {
      entry.AddGap();
      ++pos;
    } else if (c == '"') {
      entry.AddWord(ReadDelimited(value, pos), true);
    } else if (c == '(') {
      entry.AddComment(ReadDelimited(value, pos));
    } else if (c == '<') {
      entry.SetAngle(ReadAngleAddress(value, pos));
    } else if (c == ',' || c == ';') {
      entry.Finish(out);
      if (c == ';') inGroup = false;
      ++pos;
    } else if (c == ':' && !inGroup && !entry.HasAngle()) {
      entry.Clear();  // the group's name names no address
      inGroup = true;
      ++pos;
    } else {
      const std::size_t start = pos;
      do {
        ++pos;
      } while (pos < value.size() && !EndsAtom(value[pos]));
      // A ':' inside a group or after an angle address is plain text.
      entry.AddWord(std::string(value.substr(start, pos - start)), false);
    }
  }
  entry.Finish(out);
  return out;
}

}  // namespace ondo
