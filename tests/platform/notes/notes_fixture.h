#pragma once
// A Notes program folder of the Notes layer in the test's root ("notes.ini"
// with its data folder "data"), and the PATH as it was, put back when the
// fixture goes. Shared by the layer's tests and the Lotus sources' tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/notes/notesfolder.h"
#include "platform/notes/notesjson.h"
#include "tests/support/test_env.h"

namespace ondo::test {

class TestNotesFolder {
 public:
  explicit TestNotesFolder(const std::string& name = "Notes") : folder_(TestRoot() + "/" + name) {
    std::filesystem::create_directories(folder_ + "/data");
    Set("Notes", "Directory", "data");
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
  }
  ~TestNotesFolder() { ::setenv("PATH", oldPath_.c_str(), 1); }
  TestNotesFolder(const TestNotesFolder&) = delete;
  TestNotesFolder& operator=(const TestNotesFolder&) = delete;

  const std::string& Path() const { return folder_; }
  std::string Ini() const { return folder_ + "/notes.ini"; }
  const std::string& OldPath() const { return oldPath_; }
  std::string Get(const std::string& section, const std::string& key) const {
    return platform::notes::TNotesIni(Ini()).Get(section, key);
  }
  void Set(const std::string& section, const std::string& key, const std::string& value) const {
    platform::notes::TNotesIni ini(Ini());
    ini.Set(section, key, value);
    ASSERT_TRUE(ini.Save());
  }
  // The folder first on PATH, as the loader puts it.
  void PutOnPath() const { ::setenv("PATH", (folder_ + ":" + oldPath_).c_str(), 1); }
  // The installed client the loader finds.
  void Register() const {
    std::string error;
    ASSERT_TRUE(platform::notes::RegisterNotesFolder(folder_, &error)) << error;
  }
  // An ID file of the password, named by "KeyFilename".
  void SetIdPassword(const std::string& password) const {
    ASSERT_TRUE(platform::notes::WriteNotesIdFile(folder_ + "/data/user.id", password));
    Set("Notes", "KeyFilename", "user.id");
  }
  // A local database from a JSON description.
  void MakeDatabase(const std::string& path, const std::string& json) const {
    std::string error;
    ASSERT_TRUE(platform::notes::ImportNotesJson(*platform::notes::NotesDatabaseFile(folder_, "", path), json, &error))
        << error;
  }

 private:
  std::string folder_;
  std::string oldPath_;
};

}  // namespace ondo::test
