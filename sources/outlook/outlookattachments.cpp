#include "sources/outlook/outlookattachments.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "core/tempfiles.h"
#include "scanning/files/filechecks.h"
#include "scanning/mail/attachments.h"
#include "scanning/scanlog.h"
#include "sources/outlook/mapierrors.h"
#include "sources/outlook/propertytext.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

namespace {

using namespace platform;
using namespace platform::mapi;

void Log(const std::string& text, int level) { LogEmailScan(text, level); }

// The last component of a name that may carry a path of either kind.
std::string BaseName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Whether the file's real folder is the product temp folder or below it.
bool InProductTempFolder(const std::string& path) {
  const std::string folder = ProductTempFolder();
  if (folder.empty()) return false;
  char realFolder[PATH_MAX], realParent[PATH_MAX];
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  if (!::realpath(folder.c_str(), realFolder) || !::realpath(path.substr(0, slash).c_str(), realParent)) return false;
  const std::string root = std::string(realFolder) + "/";
  return (std::string(realParent) + "/").compare(0, root.size(), root) == 0;
}

}  // namespace

bool GetAttachmentRowsFromMsg(IMessage* message, SRowSet& rows) {
  rows.clear();
  ComPtr<IMAPITable> table;
  HRESULT hr = message ? message->GetAttachmentTable(0, table.ReleaseAndGetAddressOf()) : MAPI_E_INVALID_PARAMETER;
  if (Failed(hr) || !table) {
    LogMapiError("GetAttachmentRowsFromMsg/GetAttachmentTable failed", Failed(hr) ? hr : MAPI_E_NOT_FOUND, message);
    return false;
  }
  hr = table->SetColumns({PR_ATTACH_NUM, PR_ENTRYID}, 0);
  if (Failed(hr)) {
    LogMapiError("GetAttachmentRowsFromMsg/SetColumns failed", hr, table.Get());
    return false;
  }
  hr = table->SeekRow(BOOKMARK_BEGINNING, 0, nullptr);
  if (Failed(hr)) {
    LogMapiError("GetAttachmentRowsFromMsg/SeekRow failed", hr, table.Get());
    return false;
  }
  for (;;) {
    SRowSet some;
    hr = table->QueryRows(100, 0, &some);
    if (Failed(hr)) {
      LogMapiError("GetAttachmentRowsFromMsg/HrQueryAllRows failed", hr, table.Get());
      rows.clear();
      return false;
    }
    if (some.empty()) break;
    for (SRow& row : some) rows.push_back(std::move(row));
  }
  return !rows.empty();
}

bool OpenAttachedMessage(IAttach* attachment, ComPtr<IMessage>& message, std::string& subject) {
  message = nullptr;
  subject.clear();
  if (!attachment) return false;
  ComPtr<IUnknown> object;
  if (Failed(attachment->OpenProperty(PR_ATTACH_DATA_OBJ, IMessage::kIid, 0, 0, object.ReleaseAndGetAddressOf())) ||
      !object || Failed(object.As(&message)) || !message)
    return false;
  SPropValue value;
  if (Succeeded(HrGetOneProp(message.Get(), PR_SUBJECT, &value))) subject = value.bin;
  return true;
}

std::string GetAttachmentName(IAttach* attachment) {
  if (!attachment) return "";
  std::vector<SPropValue> values;
  const SPropTagArray tags{PR_ATTACH_LONG_FILENAME, PR_ATTACH_FILENAME};
  const HRESULT hr = attachment->GetProps(&tags, 0, &values);
  std::string name;
  if (Succeeded(hr)) {
    for (const SPropValue& value : values) {
      if (!value.IsError() && name.empty()) name = value.bin;
    }
  }
  ComPtr<IMessage> embedded;
  std::string subject;
  if (OpenAttachedMessage(attachment, embedded, subject)) name = subject + ".htm";
  return name;
}

bool GetAttachmentContents(IAttach* attachment, std::string& contents, bool inverted) {
  contents.clear();
  bool read = ReadPropertyStream(attachment, PR_ATTACH_DATA_BIN, contents);
  if (!read) {
    ComPtr<IMessage> embedded;
    std::string subject;
    if (!OpenAttachedMessage(attachment, embedded, subject)) return false;
    read = ReadPropertyStream(embedded.Get(), PR_BODY_HTML, contents) || ReadPropertyStream(embedded.Get(), PR_BODY, contents);
  }
  if (read && inverted) ComplementStreamBytes(contents);
  return read;
}

bool ExtractAttachmentToTempFile(IAttach* attachment, TAttachment& item) {
  if (!attachment) {
    Log("ExtractAttachment: Nil attachment", 2);
    return true;
  }
  if (item.fileName.empty() || !ShouldContentIndexFile(item.fileName, item.size)) {
    Log("Not extracting unsupported file", 2);
    return true;
  }
  if (item.tempFile) return true;
  std::string contents;
  if (!GetAttachmentContents(attachment, contents, true)) return true;
  if (contents.empty()) {
    Log("Failed to get attachment contents", 2);
    return false;
  }
  const std::string name = SafeMailFileName(BaseName(item.fileName));
  std::unique_ptr<TTempFile> file;
  try {
    file = std::make_unique<TTempFile>(name.empty() ? std::string("attachment") : name, 1);
  } catch (const std::exception&) {
    Log("Exception creating temp file for attachment", 1);
    return false;
  }
  if (file->Path().empty() || !InProductTempFolder(file->Path())) {
    Log("Exception creating temp file for attachment", 1);
    return false;
  }
  std::ofstream out(file->Path(), std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  out.close();
  if (!out) {
    Log("Exception writing temp file for attachment", 1);
    return false;  // the record deletes what was written
  }
  item.tempFile = std::move(file);
  return true;
}

}  // namespace ondo
