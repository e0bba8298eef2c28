#pragma once
// The attachments of Outlook messages as the kinds read them: the rows of a
// message's attachment table, the name and embedded message of one
// attachment, its contents (complemented when asked), and its extraction
// into a temporary file of the product temp folder for the attachment queue.
//
// Any thread that holds the message; every line goes to the e-mail scan log.
#include <cstdint>
#include <string>

#include "platform/mapi/mapi.h"

namespace ondo {

class TAttachment;

// PR_ATTACH_NUM and PR_ENTRYID of every attachment; false (logged) when the
// table cannot be read or is empty.
bool GetAttachmentRowsFromMsg(platform::mapi::IMessage* message, platform::mapi::SRowSet& rows);
// The attachment's embedded message (PR_ATTACH_DATA_OBJ) and its subject;
// false when it holds none.
bool OpenAttachedMessage(platform::mapi::IAttach* attachment, platform::ComPtr<platform::mapi::IMessage>& message,
                         std::string& subject);
// The long file name, else the short one; an embedded message's subject +
// ".htm" instead of both.
std::string GetAttachmentName(platform::mapi::IAttach* attachment);
// PR_ATTACH_DATA_BIN whole, else an embedded message's HTML body, else its
// plain body; every byte complemented when `inverted`. False when none.
bool GetAttachmentContents(platform::mapi::IAttach* attachment, std::string& contents, bool inverted);
// Writes the attachment's complemented contents to a temporary file named
// after the base name of item.fileName (made safe); the item owns the file.
// True without a file when there is no attachment, nothing to extract, the
// file is there already or the contents cannot be read; false, leaving no
// file, when the contents are empty ("Failed to get attachment contents"),
// the file cannot be made or written, or its path would lie outside the
// product temp folder.
bool ExtractAttachmentToTempFile(platform::mapi::IAttach* attachment, TAttachment& item);

}  // namespace ondo
