#pragma once
// E-mail attachments as items of the All database, linked to their e-mail by
// its UID; the queue through which they reach the index one at a time, their
// text read by the text-extraction process (requester 3); the slicing of a
// parsed message's attachments into queued items; and the look-ups from an
// attachment row to its file or its parent e-mail.
//
// The queue, its busy flag and its remembered failed item are used on the
// scanner thread only (the e-mail sources' scan steps, the scanner loop and
// the text client's callbacks). GetAttachmentFilePath runs on the user
// interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/stepwork.h"
#include "core/tempfiles.h"
#include "store/indexitem.h"

namespace ondo {

class IAttachmentEmail;
class TMailPart;
class TTextAccess;

inline constexpr std::int32_t kAttachmentsTabId = 3;

class TAttachment : public TIndexItem {
 public:
  TAttachment() = default;
  // Deletes the temporary file with the item.
  ~TAttachment() override = default;

  // Every field but the temporary file.
  void Assign(const TAttachment& other);
  // Hands the item to the queue when the Attachments tab exists and the item
  // has a file name; otherwise it is freed.
  static void Enqueue(std::unique_ptr<TAttachment> item);

  std::string GetFieldText(int32_t field) override;
  bool HasFormattedText(int32_t field) override { return field == 4 || field == 14; }
  std::string GetFormattedText(int32_t field) override;
  int32_t MaxBodySize() override;
  void Clear() override;

  std::string clientName;   // 8; with kindText field 0
  std::string kindText;     // "Email" for e-mail attachments
  std::string typeName;     // GetFileTypeName of the file name
  std::string fileName;     // 2
  std::string path;         // 3: a file that already holds the attachment
  double date = 0;          // 4
  std::int64_t size = 0;    // 5
  std::string folderPath;   // 10 (9: its last element)
  std::string sender;       // 15
  std::string to;           // 16
  std::string profile;      // 20
  std::uint32_t parentUid = 0;  // 69: the e-mail's field 68
  std::string number;       // 71: 1-based, within the e-mail
  std::string storeId;      // 74
  std::string subjectPrefix;  // 76
  std::string subject;      // 77
  std::int64_t position = 0;  // 78
  // The extracted attachment (complemented: flag 1); owned.
  std::unique_ptr<TTempFile> tempFile;
};

// The queue's reach around it; an empty entry takes the default.
struct TAttachmentQueueHooks {
  // Default: LookupTabInfo(0, kAttachmentsTabId) is not null.
  std::function<bool()> attachmentsTab;
  // Default: TextAccess().
  std::function<TTextAccess*()> textAccess;
};
void SetAttachmentQueueHooks(TAttachmentQueueHooks hooks);

// One step of the queue: adds the head to the All database and asks the text
// client for its text, or finishes the head whose text is done (the text of
// the queue's last one handed in to the index). True while the queue is busy
// (an item waits or is being read).
bool AttachmentQueueStep();
// Frees every queued item and clears the busy flag.
void ClearAttachmentQueue();
// Closes a remembered failed item with an empty, final text when a writer
// can be had. Called on every pass of the scanner thread's loop.
void FinishFailedAttachment();
std::size_t AttachmentQueueLength();
// The queued item at `index` (0: the head); null past the end.
const TAttachment* AttachmentQueueItem(std::size_t index);

// Turns the attachments of the e-mail's parsed message into queued items,
// decoding for about 50 ms of the scan clock per call; the next call resumes
// where this one stopped, until the e-mail's attachments-done flag is set.
// `names`: the attachment names, separated by ","; cleared when the call ran
// out of time. `stop`: set when an attachment cannot be read now (the viewer
// kit is missing); the source tries again later.
void QueueMessageAttachments(IAttachmentEmail& email, bool& stop, std::string& names);
// The index-th attachment's file name (UTF-8); for an unnamed
// "message/rfc822" part the e-mail's subject + ".eml", made safe.
std::string GetAttachmentName(IAttachmentEmail& email, int index);
// Complements every byte.
void ComplementStreamBytes(std::string& bytes);
// False when the viewer kit is missing and the file would be content-indexed.
bool CanExtractAttachmentNow(const std::string& fileName, std::int64_t size);

// True when the row's path (field 3) ends in ".zip" and its name (field 2)
// does not (letter case ignored): the row is a member of a ZIP attachment.
bool IsZipMemberAttachment(std::int32_t row);
// The first live e-mail whose field 68 equals the row's field 69; -1 when
// none or when the row has no field 69.
std::int32_t FindAttachmentParent(std::int32_t row);
// The live attachment items of the e-mail row, in item order; empty when the
// row has no field 68.
std::vector<std::int32_t> FindMessageAttachments(std::int32_t emailRow);

// Base of the per-client attachment extractors: Step runs Open (state 0),
// Extract (1), Close (2); state 3 is finished. Each step advances the
// state; the last leaves the file's path in Result(), "" on failure.
class TAttachmentExtractor : public TStateContainer {
 public:
  TAttachmentExtractor(std::int32_t row, bool complemented) : row_(row), complemented_(complemented) {}
  bool Step() override;
  const std::string& Result() const { return result_; }

 protected:
  virtual void Open() = 0;
  virtual void Extract() = 0;
  virtual void Close() = 0;
  std::int32_t Row() const { return row_; }
  bool Complemented() const { return complemented_; }
  void SetResult(const std::string& path) { result_ = path; }

 private:
  std::int32_t row_;
  bool complemented_;
  std::string result_;
};

// The file of an attachment row by its client (field 8): a factory per
// client name; "Eudora" (the stored path) is built in. A factory leaves the
// path (and whether it is a temporary file) or "" when it has none.
using TAttachmentFileFactory =
    std::function<void(std::int32_t row, bool complemented, bool& isTemporary, std::string& path)>;
void RegisterAttachmentFileFactory(const std::string& clientName, TAttachmentFileFactory factory);

// The step-wise extractor of a client's attachment rows, which the preview
// steps in the window's idle passes ("Mozilla", "OE"): a factory per client
// name, set by the client's source (an empty factory removes it); null for a
// client without one. `complemented` as for GetAttachmentFilePath.
using TAttachmentExtractorFactory =
    std::function<std::unique_ptr<TAttachmentExtractor>(std::int32_t row, bool complemented)>;
void RegisterAttachmentExtractorFactory(const std::string& clientName, TAttachmentExtractorFactory factory);
std::unique_ptr<TAttachmentExtractor> CreateAttachmentExtractor(std::int32_t row, const std::string& clientName,
                                                                bool complemented);

// The file that holds the row's attachment; "" for row -1, an All database
// not loaded or a client without a way to it. A member of a ZIP attachment
// is taken out of the ZIP (a temporary ZIP is deleted afterwards).
// `complemented`: the file is to hold every byte complemented.
void GetAttachmentFilePath(std::int32_t row, bool complemented, bool& isTemporary, std::string& path);

}  // namespace ondo
