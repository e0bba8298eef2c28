#include "sources/mailclients/eudora/eudoraattachments.h"

#include <filesystem>
#include <memory>

#include "scanning/files/fileitem.h"
#include "scanning/mail/attachments.h"
#include "scanning/scanlog.h"
#include "sources/mailclients/eudora/eudorafolders.h"
#include "store/mail/emailmessage.h"

namespace ondo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = "Attachment Converted: ";

// The last component of a path with "/" or "\" between its steps.
std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with links resolved when it names a regular file inside the folder.
std::string InsideFolder(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  const fs::path resolved = fs::canonical(path, error);
  if (error || !fs::is_regular_file(resolved, error)) return {};
  const std::string text = resolved.string(), prefix = folder.string() + "/";
  return text.compare(0, prefix.size(), prefix) == 0 ? text : std::string();
}

}  // namespace

std::string ResolveEudoraAttachment(const std::string& path, const std::string& attachmentFolder) {
  if (attachmentFolder.empty() || path.empty()) return {};
  std::error_code error;
  const fs::path folder = fs::canonical(attachmentFolder, error);
  if (error) return {};
  if (path[0] == '/') {
    const std::string taken = InsideFolder(path, folder);
    if (!taken.empty()) return taken;
  }
  const std::string name = LastComponent(path);
  if (name.empty() || name == "." || name == "..") return {};
  return InsideFolder(folder / name, folder);
}

std::vector<std::string> ConvertedAttachmentPaths(const std::string& body) {
  std::vector<std::string> paths;
  const std::string marker = kMarker;
  for (std::size_t at = body.find(marker); at != std::string::npos; at = body.find(marker, at + 1)) {
    if (at > 0 && body[at - 1] != '\n' && body[at - 1] != '\r') continue;
    std::size_t start = at + marker.size();
    if (start < body.size() && body[start] == '"') ++start;
    std::size_t end = body.find_first_of("\r\n", start);
    if (end == std::string::npos) end = body.size();
    std::string path;
    for (std::size_t i = start; i < end; ++i)
      if (body[i] != '"') path += body[i];
    paths.push_back(path);
  }
  return paths;
}

void ExtractEudoraAttachments(TEmailMessage& item, bool& mustWait, std::string& names,
                              std::optional<std::string> attachmentFolder) {
  mustWait = false;
  names.clear();
  const std::vector<std::string> paths = ConvertedAttachmentPaths(item.Body);
  std::string folder;
  if (!paths.empty()) folder = attachmentFolder ? *attachmentFolder : GetEudoraAttachmentFolder();
  int number = 0;
  for (const std::string& path : paths) {
    if (!names.empty()) names += ',';
    names += LastComponent(path);
    const std::string file = ResolveEudoraAttachment(path, folder);
    if (file.empty()) {
      LogEmailScan("Could not locate Eudora attachment: " + path, 1);
      continue;
    }
    std::error_code error;
    const auto size = static_cast<std::int64_t>(fs::file_size(file, error));
    const std::string fileName = LastComponent(file);
    if (!CanExtractAttachmentNow(fileName, size)) {
      mustWait = true;
      return;
    }
    auto attachment = std::make_unique<TAttachment>();
    attachment->fileName = fileName;
    attachment->path = file;
    attachment->size = error ? 0 : size;
    attachment->typeName = GetFileTypeName(fileName, false);
    attachment->date = item.Date;
    attachment->sender = item.From;
    attachment->to = item.To;
    attachment->subjectPrefix = item.SubjectPrefix;
    attachment->subject = item.Subject;
    attachment->parentUid = item.Uid;
    attachment->kindText = "Email";
    attachment->number = std::to_string(++number);
    attachment->position = static_cast<std::int64_t>(item.Position);
    attachment->clientName = item.ClientName;
    attachment->folderPath = item.FolderPath;
    attachment->profile = item.Profile;
    TAttachment::Enqueue(std::move(attachment));
  }
  item.SetAttachmentsDone(true);
}

}  // namespace ondo
