// The contextual query's template, transparency and links.
#include <gtest/gtest.h>

#include "search/web/zelquery.h"

namespace ondo::test {
namespace {

constexpr const char* kTemplate = "p=[<!--PHERE-->] c=[<!--CONTEXTHERE-->] s=[<!--SOURCEORDERHERE-->] "
                                  "x=[<!--SITECONTEXTHERE-->] again=[<!--PHERE-->]";

TEST(ZelQueryTest, ShortContextsGoAsTheQueryLongOnesAsContext) {
  TZelSettings settings;
  settings.siteContext = "site";
  EXPECT_EQ(FillQueryTemplate(kTemplate, "  one two three four ", settings),
            "p=[one two three four] c=[] s=[s,a,img,i,y,m] x=[site] again=[one two three four]");
  EXPECT_EQ(FillQueryTemplate(kTemplate, "one two three four five six", settings),
            "p=[] c=[one two three four five six] s=[s,a,img,i,y,m] x=[site] again=[]");
  const std::string filled = FillQueryTemplate("<!--CONTEXTHERE-->", std::string(500, 'a') + " b c d e f", settings);
  EXPECT_EQ(filled, "") << "500 characters without blanks in the first 200: one word, sent as p";
  EXPECT_EQ(FillQueryTemplate("<!--PHERE-->", std::string(500, 'a'), settings), std::string(200, 'a'));
  EXPECT_EQ(FillQueryTemplate("<!--CONTEXTHERE-->", "a b c d e \"><script>alert(1)</script>", settings),
            "a b c d e &quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;");
  settings.maxTextLength = 3;
  EXPECT_EQ(FillQueryTemplate("<!--PHERE-->", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", settings),
            "\xC3\xA9\xC3\xA9\xC3\xA9") << "characters, not bytes";
}

TEST(ZelQueryTest, TransparencyAndLinks) {
  EXPECT_EQ(ZelAlpha(50), 127);
  EXPECT_EQ(ZelAlpha(99), 252);
  EXPECT_EQ(ZelAlpha(100), 255);
  EXPECT_EQ(ZelAlpha(150), 255);
  EXPECT_EQ(ZelAlpha(-5), 0);
  EXPECT_TRUE(ZelLinkMayOpen("http://x.example/"));
  EXPECT_TRUE(ZelLinkMayOpen("HTTPS://x.example/"));
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "res://x", ""}) {
    EXPECT_FALSE(ZelLinkMayOpen(url)) << url;
  }
  EXPECT_FALSE(PortalIsOffline());
  SetPortalOfflineCheck([] { return true; });
  EXPECT_TRUE(PortalIsOffline());
  SetPortalOfflineCheck({});
}

}  // namespace
}  // namespace ondo::test
