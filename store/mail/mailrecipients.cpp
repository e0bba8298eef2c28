#include "store/mail/mailrecipients.h"

#include "store/mail/mailcharset.h"
#include "store/mail/mailheaders.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

namespace {

// The value of the first line named `name`, ';' not ending it.
std::string AddressListValue(const TMailPart& part, std::string_view name) {
  for (const std::string& line : part.HeaderLines()) {
    if (HeaderLineHasName(line, name)) return std::string(TrimBlanks(HeaderWholeValue(line)));
  }
  return {};
}

// The index-th entry of an address list (split at ',' and ';' outside
// double quotes); false when there is none.
bool AddressEntry(std::string_view list, int index, std::string_view& entry) {
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    const bool end = i == list.size();
    if (!end && list[i] == '"') quoted = !quoted;
    if (!end && (quoted || (list[i] != ',' && list[i] != ';'))) continue;
    if (index-- == 0) {
      entry = list.substr(start, i - start);
      return true;
    }
    start = i + 1;
  }
  return false;
}

// The display name of an entry before decoding: the text before its '<'
// outside quotes, double quotes dropped; empty without '<'.
std::string RawDisplayName(std::string_view entry) {
  std::string name;
  bool quoted = false;
  for (const char c : entry) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == '<' && !quoted) return std::string(TrimBlanks(name));
    name += c;
  }
  return {};
}

// The address of an entry: after its last '<' up to '>', or the whole entry;
// text in double quotes and the characters " ,;<>" left out.
std::string EntryAddress(std::string_view entry) {
  const std::size_t lt = entry.rfind('<');
  if (lt != std::string_view::npos) {
    entry.remove_prefix(lt + 1);
    entry = entry.substr(0, entry.find('>'));
  }
  std::string address;
  bool quoted = false;
  for (const char c : entry) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && c != ' ' && c != ',' && c != ';' && c != '<' && c != '>') address += c;
  }
  return address;
}

}  // namespace

TMailRecipients::TMailRecipients(const TMailMessage2000* owner, std::string headerName)
    : owner_(owner), headerName_(std::move(headerName)) {}

void TMailRecipients::Refresh() const {
  if (readAtRevision_ == owner_->HeaderRevision()) return;
  readAtRevision_ = owner_->HeaderRevision();
  entries_.clear();
  const std::string value = AddressListValue(*owner_, headerName_);
  std::string name, address;
  bool quoted = false, bracket = false;
  auto addEntry = [&] {
    Entry entry;
    if (bracket) {
      entry.rawName = std::string(TrimBlanks(name));
      entry.name = DecodeEncodedWords(entry.rawName);
      entry.address = std::string(TrimBlanks(address));
    } else {
      entry.address = std::string(TrimBlanks(name));
    }
    // An empty entry (",," or a trailing ',') is no recipient.
    if (!entry.address.empty() || !entry.name.empty()) entries_.push_back(std::move(entry));
    name.clear();
    address.clear();
    bracket = false;
  };
  for (const char c : value) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == ';')) {
      addEntry();
    } else if (!bracket) {
      if (!quoted && c == '<') bracket = true;
      else if (quoted || c != '>') name += c;
    } else if (!quoted && c != ' ' && c != '<' && c != '>') {
      address += c;
    }
  }
  if (!value.empty()) addEntry();
}

int TMailRecipients::Count() const {
  Refresh();
  return static_cast<int>(entries_.size());
}

std::string TMailRecipients::GetName(int index) const {
  Refresh();
  return index >= 0 && index < Count() ? entries_[static_cast<std::size_t>(index)].name : std::string();
}

std::string TMailRecipients::GetNameUtf8(int index) const {
  Refresh();
  return index >= 0 && index < Count() ? DecodeEncodedWordsUtf8(entries_[static_cast<std::size_t>(index)].rawName)
                                       : std::string();
}

std::string TMailRecipients::GetAddress(int index) const {
  Refresh();
  return index >= 0 && index < Count() ? entries_[static_cast<std::size_t>(index)].address : std::string();
}

std::string GetHeaderDisplayName(const TMailPart& part, std::string_view name, int index) {
  std::string_view entry;
  const std::string value = AddressListValue(part, name);
  return AddressEntry(value, index, entry) ? DecodeEncodedWords(RawDisplayName(entry)) : std::string();
}

std::string GetHeaderDisplayNameUtf8(const TMailPart& part, std::string_view name, int index) {
  std::string_view entry;
  const std::string value = AddressListValue(part, name);
  return AddressEntry(value, index, entry) ? DecodeEncodedWordsUtf8(RawDisplayName(entry)) : std::string();
}

std::string GetHeaderAddress(const TMailPart& part, std::string_view name, int index) {
  std::string_view entry;
  const std::string value = AddressListValue(part, name);
  return AddressEntry(value, index, entry) ? EntryAddress(entry) : std::string();
}

}  // namespace ondo
