#pragma once
// Documents that external scanners ask the program to index: a local file is
// used where it is; an "http://" address is fetched with one GET on a worker
// thread into a temporary file. The owner (the scanner thread) only polls
// IsReady and Failed; it never waits for the network.
//
// The worker is never killed. Freeing a downloader tells the worker to stop
// (the HTTP client's cancel check ends its request within about 20 ms) and
// waits up to 1000 ms; a worker still running then is left to end on its own,
// and the temporary file goes when it ends (or at the end of the process,
// with every other temporary file).
//
// A fetch fails when it cannot start (not an existing file, not an "http://"
// address, no temporary file), on any status other than 200, on a transport
// failure, on a body above the size limit and on a body shorter than its
// Content-Length.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ondo {

// The request of an address: "http://" is put in front unless it is there;
// the host, the port (80 unless given) and the path with the query as the
// address gives them ("/" when it has none). False (all empty, port 0) for an
// address above 2055 characters; an address that does not parse becomes the
// host as a whole, port 80, path "/".
bool CrackHttpAddress(const std::string& address, std::string& host, std::uint16_t& port, std::string& path);

// The temporary file's name for an address: the last segment of its path
// without the query or fragment, "document" when that is unusable ("", "."
// or "..").
std::string DownloadFileName(const std::string& address);

class TFileDownloader {
 public:
  // `sizeLimit`: the largest body taken (bytes). `onDone`, when given, is
  // called on the worker thread once its fetch has ended (not for a local
  // file or a fetch that could not start); it must be cheap and thread-safe.
  TFileDownloader(const std::string& address, std::uint64_t sizeLimit, std::function<void()> onDone = {});
  virtual ~TFileDownloader();
  TFileDownloader(const TFileDownloader&) = delete;
  TFileDownloader& operator=(const TFileDownloader&) = delete;

  // Not failed, done, and the local file exists.
  bool IsReady() const;
  bool Failed() const;
  const std::string& Address() const { return address_; }
  // The file to read: the given path or the temporary file ("" when failed
  // at once).
  const std::string& LocalFile() const { return localFile_; }
  // Whether the document is a file that was there before (nothing fetched).
  bool IsLocal() const { return local_; }

  // Tells the worker to stop and waits up to 1000 ms for it (the
  // destruction does this too).
  void Cancel();

 private:
  struct Fetch;
  std::string address_;
  std::string localFile_;
  bool local_ = false;
  bool failedAtOnce_ = false;
  std::shared_ptr<Fetch> fetch_;
};

// A document for an item of the All database.
class TGenericDownloader : public TFileDownloader {
 public:
  TGenericDownloader(const std::string& address, std::int32_t item, std::uint64_t sizeLimit,
                     std::function<void()> onDone = {})
      : TFileDownloader(address, sizeLimit, std::move(onDone)), item_(item) {}

  std::int32_t Item() const { return item_; }
  bool ExtractionRequested() const { return extractionRequested_; }
  void SetExtractionRequested() { extractionRequested_ = true; }

 private:
  std::int32_t item_;
  bool extractionRequested_ = false;
};

}  // namespace ondo
