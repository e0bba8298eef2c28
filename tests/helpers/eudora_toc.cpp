// eudora_toc MBOX OUT.toc [STATUS...]
//
// Writes the Eudora table of contents of an mbox file: one entry per
// message (each "From " line at a line start), its offset and length, the
// date 2026-01-01 and the status given for it (0 unread; 1 when none is
// given). Exits 1 with a reason on stderr when a file cannot be read or
// written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/helpers/eudora_toc.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: eudora_toc MBOX OUT.toc [STATUS...]\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "eudora_toc: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string mbox((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<ondo::test::TocEntry> entries = ondo::test::MboxTocEntries(mbox);
  for (std::size_t i = 0; i < entries.size() && static_cast<int>(i) + 3 < argc; ++i)
    entries[i].status = static_cast<std::uint8_t>(std::atoi(argv[i + 3]));
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  const std::string bytes = ondo::test::EudoraTocBytes(entries);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "eudora_toc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
