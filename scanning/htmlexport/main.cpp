// HTMLExport: the document viewer kit's export of a document to HTML, as
// the search server runs it.
//
//   HTMLExport <input> <output> <link base>
//
// Becomes the text extractor's HTML mode on the same arguments
// (scanning/textextractor/htmlexport.h), in this very process, so that
// ending this process ends the conversion: the extractor is
// <program folder>/ondo-textextractor, the program folder being two folders
// above this program's own (<program folder>/Stellent/Filters). Exit codes
// are the extractor's; 2 for wrong arguments, 127 when the extractor cannot
// be run.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 127;
  self[length] = '\0';
  const std::string extractor =
      (std::filesystem::path(self).parent_path().parent_path().parent_path() / "ondo-textextractor").string();
  char mode[] = "--html";
  char* arguments[] = {const_cast<char*>(extractor.c_str()), mode, argv[1], argv[2], argv[3], nullptr};
  execv(extractor.c_str(), arguments);
  return 127;
}
