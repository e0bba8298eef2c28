#include "sources/mailclients/mboxemail.h"

#include "core/text/crc32.h"
#include "store/alldatabase.h"
#include "store/mail/emailmessage.h"
#include "store/mail/mailmessage.h"

namespace ondo {

namespace {

void RemoveAll(std::string& text, const std::string& what) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

void SetEmailBody(TEmailMessage& item) {
  item.ReadMimeBody();
  if (item.ClientName == "Eudora") {
    if ((!item.BodyIsHtml && item.Body.find("<html>") != std::string::npos) ||
        item.Body.find("<HTML>") != std::string::npos)
      item.BodyIsHtml = true;
    for (const char* mark : {"<x-flowed>\r\n", "<x-flowed>", "</x-flowed>\r\n", "</x-flowed>"}) RemoveAll(item.Body, mark);
  }
  item.Size = static_cast<std::int64_t>(item.Body.size());
}

void FillEmailFromMime(TEmailMessage& item, std::int64_t size, const std::string& folderName, TDateTime fallbackDate,
                       int duplicate) {
  TMailMessage2000* message = item.Message();
  item.FolderPath = folderName;
  if (!message) return;
  // Headers only: the parts are indexed when the body is read (SetEmailBody),
  // which a message the index already has never needs.
  item.ReadMimeHeaders();
  const TDateTime date = message->GetDate();
  item.Date = date != 0 ? date : fallbackDate;
  item.SetSubject(message->GetSubjectUtf8());
  item.Size = size;
  item.SourceId = ComputeSourceId("", item.Profile, item.ClientName + " Email");
  std::string hashed;
  for (const std::string& line : message->HeaderLines()) hashed += line + "\r\n";
  hashed += item.ReadState;
  if (duplicate > 0) hashed += "#" + std::to_string(duplicate);
  item.Uid = StringCrc32(hashed);
}

}  // namespace ondo
