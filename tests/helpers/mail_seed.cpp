// Adds to the All database of a data folder what a mail source indexes for
// one e-mail with one attachment, so that the installed program finds them:
//   mail_seed <data folder> <index library folder> <word> [<allow words> [<deny words>]]
// The e-mail (type "Email", subject "<word> budget", uid "seed-mail-1",
// attachment names "figures.txt") and its attachment "figures.txt" (type
// "Text Document (Attached)", parent uid "seed-mail-1", body "<word>
// figures"), both of the source "Eudora Email"; the e-mail stores the
// access words given (fields 66 and 67, words apart by spaces). Exit status 0 on success,
// 2 for wrong arguments, 3 when the index library cannot be bound, 4 when
// the database cannot be written.
#include <cstdio>
#include <string>

#include "tests/support/mapitem.h"
#include "tests/support/seed_folder.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: mail_seed <data folder> <index library folder> <word> [<allow> [<deny>]]\n");
    return 2;
  }
  const std::string word = argv[3];
  ondo::test::TSeedFolder seed(argv[1], argv[2]);
  if (!seed.Bound()) return 3;
  ondo::TDatabase* all = ondo::FindDatabase(100);
  if (!all || !all->Load()) return 4;
  ondo::Writer writer = all->GetWriter();
  if (!writer) return 4;
  // The e-mail a minute after its attachment: it lists first.
  ondo::test::TMapItem email({{0, "Eudora Email"},
                              {1, "Email"},
                              {2, word + " budget"},
                              {4, "45650.6"},
                              {6, "The " + word + " budget is attached."},
                              {8, "Eudora"},
                              {14, word + " budget"},
                              {15, "Ann Lee"},
                              {16, "Bo Lund"},
                              {19, "figures.txt"},
                              {66, argc > 4 ? argv[4] : ""},
                              {67, argc > 5 ? argv[5] : ""},
                              {68, "seed-mail-1"}});
  ondo::test::TMapItem attachment({{0, "Eudora Email"},
                                   {1, "Text Document (Attached)"},
                                   {2, "figures.txt"},
                                   {4, "45650.5"},
                                   {6, word + " figures"},
                                   {8, "Eudora"},
                                   {69, "seed-mail-1"}});
  const int32_t first = all->AddItem(writer, email, false);
  const int32_t second = all->AddItem(writer, attachment, false);
  writer = {};
  // On disk before the program opens the database.
  bool done = false;
  for (int step = 0; !done && step < 10000; ++step) all->Core()->CommitStep(&done);
  std::printf("email=%d attachment=%d\n", first, second);
  return done && first >= 0 && second >= 0 ? 0 : 4;
}
