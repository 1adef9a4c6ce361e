// The start-up rules of the window program: pure functions of the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/startup.h"

namespace {

std::vector<char*> args_of(const std::vector<const char*>& args) {
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  return argv;
}

TEST(Startup, CommandLineKeepsTheFirstArgumentMadeAbsolute) {
  struct Case {
    std::vector<const char*> args;
    const char* expected;
  };
  const Case cases[] = {
      {{"orvane"}, ""},
      {{"orvane", ""}, ""},
      {{"orvane", "thug.mdx", "other.mdx"}, "/home/u/models/thug.mdx"},
      {{"orvane", "../x/a.mdx"}, "/home/u/x/a.mdx"},
      {{"orvane", "/abs/b.mdx"}, "/abs/b.mdx"},
      {{"orvane", "file:///m/a%20b.mdx"}, "/m/a b.mdx"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = args_of(c.args);
    EXPECT_EQ(startup_model_argument(int(argv.size()), argv.data(), "/home/u/models"), std::string(c.expected))
        << (c.args.size() > 1 ? c.args[1] : "(none)");
  }
}

TEST(Startup, FileUrisOfThisMachineOnly) {
  struct Case {
    const char* uri;
    bool ok;
    const char* path;
  };
  const Case cases[] = {
      {"file:///home/u/thug.mdx", true, "/home/u/thug.mdx"},
      {"FILE:///a.mdx", true, "/a.mdx"},
      {"file://localhost/a.mdx", true, "/a.mdx"},
      {"file:///a%2Fb%41.mdx?x#y", true, "/a/bA.mdx"},
      {"file://server/a.mdx", false, ""},
      {"file:///a%4.mdx", false, ""},
      {"file:///a%", false, ""},
      {"file:///a%00b", false, ""},
      {"file:", false, ""},
      {"/plain/path.mdx", false, ""},
  };
  for (const Case& c : cases) {
    std::string path = "untouched";
    EXPECT_EQ(startup_path_from_uri(c.uri, path), c.ok) << c.uri;
    EXPECT_EQ(path, c.ok ? std::string(c.path) : std::string("untouched")) << c.uri;
  }
}

TEST(Startup, SkinsAndArchivesOpenAsDrops) {
  for (const char* path : {"/a/skin.tga", "/a/SKIN.TGA", "/a/pak0.Pak"}) EXPECT_TRUE(startup_opens_as_drop(path)) << path;
  for (const char* path : {"", "tga", "/a/thug.mdx", "/a/x.tga.bak", "/a.tga/readme"})
    EXPECT_FALSE(startup_opens_as_drop(path)) << path;
}

TEST(Startup, OnlyHelpAndVersionAreAnsweredBeforeTheWindow) {
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"orvane"}, {"orvane", "thug.mdx"}, {"orvane", "--helpme"}}) {
    std::vector<char*> argv = args_of(args);
    EXPECT_EQ(startup_option(int(argv.size()), argv.data()), -1);
  }
  for (const char* option : {"--help", "-h", "--version"}) {
    std::vector<char*> argv = args_of({"orvane", option});
    testing::internal::CaptureStdout();
    EXPECT_EQ(startup_option(int(argv.size()), argv.data()), 0) << option;
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty()) << option;
  }
}

}  // namespace
