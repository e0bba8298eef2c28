#pragma once
// Eudora's received attachments: the client saves each as a file and
// leaves a line "Attachment Converted: <path>" (the path often quoted) in
// the message text. This unit turns those lines into attachment items that
// index the files where they lie.
//
// The path comes from the message, so it only chooses a file inside the
// attachment folder (GetEudoraAttachmentFolder): the path is taken when it
// resolves (symbolic links followed) to a regular file inside that folder;
// any other path (gone, moved, a Windows path, or one outside the folder) is
// looked up by its last component in the folder, and when that is no
// regular file inside it either, the name is listed in field 19 but nothing
// is indexed. Without an attachment folder nothing is indexed.
//
// Scanner thread (the walker's attachment step).
#include <optional>
#include <string>
#include <vector>

namespace ondo {

class TEmailMessage;

// The file a converted-attachment path stands for inside the attachment
// folder; empty when there is none.
std::string ResolveEudoraAttachment(const std::string& path, const std::string& attachmentFolder);

// The paths of the body's "Attachment Converted: " lines in order (the
// marker at the start of a line, any line end; a quote right after the
// marker opens a quoted path; every quote, CR and LF removed).
std::vector<std::string> ConvertedAttachmentPaths(const std::string& body);

// Queues an attachment item for each converted attachment of the item's body
// (field 6) whose file resolves; `names` the last components of all of them,
// joined by ",". `mustWait` is set, and the rest left, when a file's text
// cannot be read now (the viewer is missing). Marks the item's attachments
// done. The attachment folder is GetEudoraAttachmentFolder's unless given.
void ExtractEudoraAttachments(TEmailMessage& item, bool& mustWait, std::string& names,
                              std::optional<std::string> attachmentFolder = std::nullopt);

}  // namespace ondo
