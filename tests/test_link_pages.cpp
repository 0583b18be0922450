// Outside links whose page does not exist yet: a key set to "" in the link settings shows
// no button for it (the web site empties the placeholder addresses this way), while a
// missing or broken setting keeps its buttons, which do nothing.
#include <gtest/gtest.h>

#include "shell/UIManager.h"
#include "shell_fixture.h"

namespace {

TEST(LinkPages, AnEmptyAddressIsAPageNotThereYetAndSaysNothing) {
  testing::internal::CaptureStderr();
  UIManager::Links l = UIManager::ParseLinks(R"({"developerPage": "", "x": "https://example.com/x", "line": ""})",
                                             "settings/links.json");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(l.none, (std::set<std::string>{"developerPage", "line"}));
  EXPECT_TRUE(l.otherApp.empty() && l.line.empty());
  EXPECT_EQ(l.x, "https://example.com/x");
}

TEST(LinkPages, ButtonsOfLinksWithNoPageAreNotShown) {
  shelltest::LinksRun run("link-pages", R"({"developerPage": "", "x": "", "line": "https://example.com/l"})");
  auto cmd = [&](const std::string& l) { return run.Cmd(l); };
  ASSERT_TRUE(cmd("goto Room1Start").value("ok", false));
  ASSERT_TRUE(cmd("press BtnHeader_Menu").value("ok", false));
  cmd("frames 30");
  auto shown = [&](const char* b) { return cmd(std::string("get ui ") + b)["value"].value("visible", true); };
  for (const char* b : {"BtnMenu_Other", "BtnMenu_X"}) EXPECT_FALSE(shown(b)) << b;
  EXPECT_TRUE(shown("BtnMenu_LINE"));
  EXPECT_TRUE(cmd("press BtnMenu_LINE").value("ok", false));
  EXPECT_EQ(cmd("get shell")["value"]["opened"], lr::Json::array({"https://example.com/l"}));
}

}  // namespace
