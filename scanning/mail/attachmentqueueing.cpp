// The attachments of a parsed message become queued attachment items, in
// slices of about 50 ms of decoding.
#include <fstream>

#include "core/text/numbers.h"
#include "scanning/mail/attachments.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/fileitem.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/scanclock.h"
#include "store/mail/attachmentemail.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mailpart.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

namespace {

constexpr std::uint32_t kQueueSliceMs = 50;

std::string FileNamePart(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The decoded part in a new complemented temporary file; null when it
// cannot be written.
std::unique_ptr<TTempFile> SaveComplemented(const std::string& fileName, const std::string& decoded) {
  auto file = std::make_unique<TTempFile>(fileName, 1);
  if (file->Path().empty()) throw std::runtime_error("no temporary path");
  std::string bytes = decoded;
  ComplementStreamBytes(bytes);
  std::ofstream out(file->Path(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("temporary file not written");
  return file;
}

std::unique_ptr<TAttachment> MakeAttachment(IAttachmentEmail& email, const std::string& name, std::int64_t size,
                                            int index) {
  auto item = std::make_unique<TAttachment>();
  item->fileName = FileNamePart(name);
  item->size = size;
  item->typeName = GetFileTypeName(item->fileName, false);
  TextToNumber(email.AttachmentFieldText(4), item->date);
  item->sender = email.AttachmentFieldText(15);
  item->to = email.AttachmentFieldText(16);
  item->subjectPrefix = email.AttachmentFieldText(76);
  item->subject = email.AttachmentFieldText(77);
  std::int64_t number = 0;
  if (TextToInt64(email.AttachmentFieldText(68), number)) item->parentUid = static_cast<std::uint32_t>(number);
  TextToInt64(email.AttachmentFieldText(78), item->position);
  item->clientName = email.AttachmentFieldText(8);
  item->folderPath = email.AttachmentFieldText(10);
  item->profile = email.AttachmentFieldText(20);
  item->kindText = "Email";
  item->number = std::to_string(index + 1);
  return item;
}

}  // namespace

void ComplementStreamBytes(std::string& bytes) {
  for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
}

bool CanExtractAttachmentNow(const std::string& fileName, std::int64_t size) {
  return ViewerInstalled() || !ShouldContentIndexFile(fileName, size);
}

std::string GetAttachmentName(IAttachmentEmail& email, int index) {
  TMailMessage2000* message = email.AttachmentMessage();
  TMailPart* part = message ? message->Attachments().GetPart(index) : nullptr;
  if (!part) return {};
  std::string name = part->GetFileNameUtf8();
  if (name.empty() && part->GetContentType() == "message/rfc822")
    name = SafeMailFileName(email.AttachmentFieldText(77) + ".eml");
  return name;
}

void QueueMessageAttachments(IAttachmentEmail& email, bool& stop, std::string& names) {
  const std::uint32_t start = ScanTickCount();
  names.clear();
  TMailMessage2000* message = email.AttachmentMessage();
  const int count = message ? message->Attachments().Count() : 0;
  for (int index = 0; index < count; ++index) {
    TMailPart& part = *message->Attachments().GetPart(index);
    const std::string name = GetAttachmentName(email, index);
    if (name.empty()) continue;
    if (!names.empty()) names += ',';
    names += name;
    if (part.Extracted) continue;
    std::unique_ptr<TTempFile> tempFile;
    std::int64_t size = 0;
    try {
      if (!part.Decoded() && !part.Decoding()) part.BeginDecode();
      while (!part.Decoded()) {
        if (part.DecodeNextLine()) break;
        if (ScanTickCount() - start > kQueueSliceMs) {
          names.clear();
          return;
        }
      }
      size = static_cast<std::int64_t>(part.DecodedBody().size());
      if (!CanExtractAttachmentNow(name, size)) {
        stop = true;
        return;
      }
      if (ShouldContentIndexFile(name, size)) tempFile = SaveComplemented(FileNamePart(name), part.DecodedBody());
    } catch (const std::exception&) {
      email.LogEmailScan(1, "Error extracting attachment \"" + name + "\"");
      tempFile.reset();
    }
    std::unique_ptr<TAttachment> item = MakeAttachment(email, name, size, index);
    item->tempFile = std::move(tempFile);
    TAttachment::Enqueue(std::move(item));
    part.Extracted = true;
  }
  email.SetAttachmentsDone(true);
}

}  // namespace ondo
