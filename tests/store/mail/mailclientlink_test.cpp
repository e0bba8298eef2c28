// The hand-off link's Notes half forwards to the Notes source's password
// calls, in any link that does not override it; without them it has no
// Notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/mail/mailclientlink.h"

namespace ondo::test {
namespace {

// A link of the Outlook side only.
class OutlookOnlyLink : public TMailClientLink {
 public:
  bool IsOutlookMessageUnread(int32_t) override { return true; }
};

TEST(MailHandOffLink, TheNotesHalfForwardsToTheNotesSource) {
  EXPECT_FALSE(MailHandOffLink().EnsureLotusPassword());
  std::vector<std::string> calls;
  SetLotusHandOffCalls({[&] {
                          calls.push_back("ensure");
                          return true;
                        },
                        [&] { calls.push_back("apply"); }, [&] { calls.push_back("release"); }});
  OutlookOnlyLink link;
  SetMailHandOffLink(&link);
  EXPECT_TRUE(MailHandOffLink().EnsureLotusPassword());
  MailHandOffLink().ApplyStoredLotusPassword();
  MailHandOffLink().ReleaseLotusPassword();
  SetMailHandOffLink(nullptr);
  SetLotusHandOffCalls({});
  EXPECT_EQ(calls, (std::vector<std::string>{"ensure", "apply", "release"}));
  EXPECT_FALSE(MailHandOffLink().EnsureLotusPassword());
}

}  // namespace
}  // namespace ondo::test
