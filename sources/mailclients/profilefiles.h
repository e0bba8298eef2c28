#pragma once
// Read-only access to the files a mail program keeps in the user's home
// folder (profile lists, preferences, registry, mbox folders), and where
// this platform's mail programs keep them: our layer over the clients'
// folders, which stand in for the application-data folder of their Windows
// builds. The application-data folder is $HOME.
//
// Every file is opened O_RDONLY|O_NONBLOCK and read only when it is a
// regular file (a FIFO or a device never blocks or is read); nothing is
// locked or written. Names taken from the file system are UTF-8 with every
// invalid byte as U+FFFD. Stateless; any thread.
#include <cstdint>
#include <string>

namespace ondo {

// The application-data folder of the mail programs: $HOME ("" when unknown).
std::string MailAppDataFolder();

// The whole file; false (text empty) when it is missing, not a regular file
// or unreadable.
bool ReadProfileFile(const std::string& path, std::string& text);
// Whether the path names a regular file (links followed).
bool IsRegularProfileFile(const std::string& path);
// Whether the path names a folder (links followed).
bool IsProfileFolder(const std::string& path);

// A file's identity (device and inode, links followed); false when it
// cannot be read.
struct TFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const TFileIdentity&) const = default;
  bool operator<(const TFileIdentity& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};
bool GetFileIdentity(const std::string& path, TFileIdentity& identity);

// A file name as UTF-8 text: valid sequences kept, each invalid byte U+FFFD.
std::string FileNameText(const std::string& bytes);

// The last component of a path ("" for "" or "/").
std::string LastPathComponent(const std::string& path);

}  // namespace ondo
