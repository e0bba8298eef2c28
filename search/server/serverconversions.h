#pragma once
// Document conversion for the search server: a file that is neither HTML, a
// picture nor audio is converted to HTML by the viewer kit's export program
// in a child process, while the browser gets a small waiting page whose
// image request ("wait") is answered when the conversion has ended; the
// browser then asks for the contents again and gets the converted page.
//
// The export program is <viewer folder>/Filters/HTMLExport, run with the
// argument list (file, output page, link base), working folder Filters, at
// idle priority; its output goes into a conversion folder of its own,
// <product temp folder>/s<n> (n counts from 1 per server), as "out.html".
// No part of a request names a path here: the file comes from the index,
// the folder and page are ours.
//
// Export records live ten minutes after their start (repeated requests are
// answered from them), then are dropped with their folders. A record is its
// starter's: only a request of the same reader (SameReader) finds it, reads
// the files of its folder, or waits on it. A conversion running longer
// than the export time-out is killed (later requests: "too large"); one
// nobody waits for any more is killed and dropped at the next poll.
//
// Everything runs on the user-interface thread; the poll is the server's
// idle tick, never called while a request is handled, so the lists are
// changed by one side at a time. Freeing the object kills running
// conversions and keeps their folders.
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/server/serveridentity.h"
#include "search/server/serverrequest.h"

class QProcess;

namespace ondo {

class TClient;
class TServer;

inline constexpr int kExportStillActive = 259;
inline constexpr qint64 kExportLifetimeMs = 600000;
inline constexpr const char* kConversionTooLarge = "Sorry, this file is too large to preview.";
inline constexpr const char* kConversionFailed = "Sorry, this file could not be converted for display.";

// One conversion.
struct TExportProcess {
  std::string searchName;
  int32_t item = 0;
  std::unique_ptr<QProcess> process;  // null once it has ended or was killed
  std::string outputPath;             // <folder>/out.html
  qint64 startTime = 0;               // ms of the monotonic clock
  int exitCode = kExportStillActive;
  bool timedOut = false;
  bool waitedFor = false;
  bool drop = false;
  std::string folder;      // the conversion folder
  std::string folderName;  // "s<n>"
  TRequestIdentity owner;  // who started it

  TExportProcess();
  ~TExportProcess();
  TExportProcess(const TExportProcess&) = delete;
  TExportProcess& operator=(const TExportProcess&) = delete;
  qint64 Pid() const;
};

// One browser waiting for a conversion.
struct TWaitConnection {
  TClient* client = nullptr;  // the connection to answer (not owned)
  TExportProcess* record = nullptr;
  int session = 0;
  bool imageRequested = false;
};

// What the conversions depend on; the defaults are the program's.
struct TConversionSettings {
  std::function<std::string()> viewerFolder;     // default: the start values' viewer folder
  std::function<std::string()> tempFolder;       // default: the product temp folder
  std::function<uint32_t(uint32_t)> random;      // a number below the bound; default: a seeded generator
  std::function<qint64()> clock;                 // ms; default: a monotonic clock
};

class TDocumentConversions {
 public:
  explicit TDocumentConversions(TConversionSettings settings = {});
  ~TDocumentConversions();
  TDocumentConversions(const TDocumentConversions&) = delete;
  TDocumentConversions& operator=(const TDocumentConversions&) = delete;

  // The record of this search name and item started by this reader; null
  // when none lives.
  TExportProcess* FindExport(const std::string& searchName, int32_t item, const TRequestIdentity& reader) const;
  // Starts the conversion of `path` for the contents request `command`:
  // a new folder, the export program, the record and the waiting page; when
  // the program does not start, the message page with kConversionFailed and
  // nothing is kept.
  void StartConversion(TServer& server, TClient& client, const TCommand& command, const std::string& searchName,
                       int tabId, int32_t item, const std::string& path);
  // The waiting page for `record` and a new waiting connection of the
  // client.
  void SendWaitPage(TClient& client, const TCommand& command, TExportProcess& record);
  // The "wait" command: the image once the conversion has ended; no reply
  // for a session nobody of this reader waits in, or another document.
  void HandleWait(TServer& server, TClient& client, const TCommand& command);
  // Removes the first waiting connection of the session (of this reader).
  void ReleaseSession(int session, const TRequestIdentity& reader);
  // A connection closed: every waiting connection on it goes.
  void ClientClosed(const TClient* client);
  // The conversion monitor (the idle tick).
  void PollExports(TServer& server);
  // The file `name` ("s<n>/<file>") of a live conversion folder started by
  // this reader, when it lies inside that folder; "" otherwise.
  std::string ConversionFile(const TRequestIdentity& reader, const std::string& name) const;

  // For tests.
  std::size_t ExportCount() const { return exports_.size(); }
  std::size_t WaitCount() const { return waits_.size(); }
  const TExportProcess* ExportAt(std::size_t i) const { return exports_[i].get(); }

 private:
  void SendImage(TServer& server, TClient& client);
  void DropRecord(std::size_t index);

  TConversionSettings settings_;
  int folderCounter_ = 0;
  std::vector<std::unique_ptr<TExportProcess>> exports_;
  std::vector<TWaitConnection> waits_;
};

}  // namespace ondo
