#include "store/mail/mailrecipients.h"

#include "store/mail/mailaddresses.h"
#include "store/mail/mailcharset.h"
#include "store/mail/mailheaders.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

namespace {

// The value of the first line named `name` as written: its quotes belong to
// the address list's own syntax.
std::string_view AddressListValue(const TMailPart& part, std::string_view name) {
  for (const std::string& line : part.HeaderLines()) {
    if (HeaderLineHasName(line, name)) return std::string_view(line).substr(name.size() + 1);
  }
  return {};
}

// The index-th address of the first line named `name`; false when there is
// none.
bool HeaderAddress(const TMailPart& part, std::string_view name, int index, TMailAddress& entry) {
  const std::vector<TMailAddress> list = ReadAddressList(AddressListValue(part, name));
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
  entry = list[static_cast<std::size_t>(index)];
  return true;
}

}  // namespace

TMailRecipients::TMailRecipients(const TMailMessage2000* owner, std::string headerName)
    : owner_(owner), headerName_(std::move(headerName)) {}

void TMailRecipients::Refresh() const {
  if (readAtRevision_ == owner_->HeaderRevision()) return;
  readAtRevision_ = owner_->HeaderRevision();
  entries_.clear();
  for (TMailAddress& address : ReadAddressList(AddressListValue(*owner_, headerName_))) {
    Entry entry;
    entry.name = DecodeEncodedWords(address.rawName);
    entry.rawName = std::move(address.rawName);
    entry.address = std::move(address.address);
    entries_.push_back(std::move(entry));
  }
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
  TMailAddress entry;
  return HeaderAddress(part, name, index, entry) ? DecodeEncodedWords(entry.rawName) : std::string();
}

std::string GetHeaderDisplayNameUtf8(const TMailPart& part, std::string_view name, int index) {
  TMailAddress entry;
  return HeaderAddress(part, name, index, entry) ? DecodeEncodedWordsUtf8(entry.rawName) : std::string();
}

std::string GetHeaderAddress(const TMailPart& part, std::string_view name, int index) {
  TMailAddress entry;
  return HeaderAddress(part, name, index, entry) ? entry.address : std::string();
}

}  // namespace ondo
