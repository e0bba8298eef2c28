#pragma once
// Temporary files: previews, attachments, exported items and unpacked files
// live in one private folder per user and base name,
//   <user temp folder>/<base name>/   (user temp folder: platform/folders.h)
// Each TTempFile registers itself; what is not deleted earlier goes at the
// end of the process (DeleteAllTempFiles), and the whole folder is emptied
// again when the main window is created (ClearProductTempFolder).
#include <string>

namespace ondo {

// The base name that names the folder; "Ondo" until the start-up sets it.
void SetTempFolderBaseName(const std::string& baseName);
std::string TempFolderBaseName();

// The product temp folder with a trailing "/", created 0700 when missing;
// "" when it cannot be made or is not this user's own folder (a caller's
// write into it then fails).
std::string ProductTempFolder();

// Makes `name` usable as one file name: each of \ / ? * : " < > | (and NUL)
// becomes "-", and a name starting, in any case, with a device prefix ("con.",
// "aux.", "prn.", "nul.", "com1."-"com4.", "lpt1."-"lpt3.") gets a "~" in
// front. Returns false, and the name is not to be used, when the result is
// "", "." or "..".
bool SafeFileName(std::string& name);

// A path in the product temp folder for the last component of `name`, made
// safe; every occurrence of its extension is taken out of the base, and the
// base is cut so that folder, base and extension make at most 250 bytes.
// With `mayExist` that path is returned as it is. Otherwise a path that does
// not exist: the plain one, else the same name in subfolder "c1", "c2" ...
// "c998" of the folder (created when tried), else in a new folder with a
// random name. "" when the name is unusable or no folder can be made.
std::string UniqueTempPath(const std::string& name, bool mayExist);

// A temporary file record. Its path is chosen when it is made (a path that
// neither exists nor belongs to another live record); the caller writes the
// file. Freeing the record deletes the file; a file that cannot be deleted
// now (still open in a viewer, for one) stays registered and is tried again
// by DeleteAllTempFiles. Records may be made and freed on any thread.
class TTempFile {
 public:
  // `flag`: kept with the record for its creator (1 for extracted attachment
  // files, 0 otherwise).
  explicit TTempFile(const std::string& name, int flag = 0);
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  const std::string& Path() const { return path_; }
  int Flag() const { return flag_; }

 private:
  std::string path_;
  int flag_;
};

// Deletes every file directly in the product temp folder, and in each of its
// subfolders the files directly inside, removing the subfolder when it is
// then empty. Symbolic links are removed themselves and never followed;
// failures are passed over.
void ClearProductTempFolder();

// Deletes the files of all registered records (live ones and those left over)
// and clears every product temp folder this process has used. Runs by itself
// at the normal end of a process that made temporary files.
void DeleteAllTempFiles();

}  // namespace ondo
