// SPDX-License-Identifier: GPL-3.0-or-later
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

// Relative names are joined to the third argument of startup_files and normalised, so "../x/a.mdx"
// from "/home/u/models" becomes "/home/u/x/a.mdx"; empty arguments are dropped and file URIs are
// decoded.
TEST(Startup, CommandLineFilesMadeAbsolute) {
  using Files = std::vector<std::string>;
  struct Case {
    std::vector<const char*> args;
    Files expected;
  };
  const Case cases[] = {
      {{"orvane"}, {}},
      {{"orvane", ""}, {}},
      {{"orvane", "thug.mdx", "", "other.mdx"}, {"/home/u/models/thug.mdx", "/home/u/models/other.mdx"}},
      {{"orvane", "../x/a.mdx"}, {"/home/u/x/a.mdx"}},
      {{"orvane", "/abs/b.mdx", "file:///m/a%20b.mdx"}, {"/abs/b.mdx", "/m/a b.mdx"}},
      // After "--" a name that starts with '-' is a file; a lone "-" always is.
      {{"orvane", "--", "-odd.mdx", "--"}, {"/home/u/models/-odd.mdx", "/home/u/models/--"}},
      {{"orvane", "-"}, {"/home/u/models/-"}},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = args_of(c.args);
    // The failure message names only the first argument after the program name, or "(none)" when
    // there is none.
    EXPECT_EQ(startup_files(int(argv.size()), argv.data(), "/home/u/models"), c.expected)
        << (c.args.size() > 1 ? c.args[1] : "(none)");
  }
}

TEST(Startup, FileUrisOfThisMachineOnly) {
  struct Case {
    const char* uri;
    bool ok;
    const char* path;
  };
  // A URI is accepted only with an empty or "localhost" host; "%2F" becomes '/', "%41" becomes
  // 'A', and the query and fragment are dropped. A short or bad escape, or an escaped zero byte,
  // refuses it.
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
    // Starting from "untouched" shows that a refused URI leaves the output path as it was.
    std::string path = "untouched";
    EXPECT_EQ(startup_path_from_uri(c.uri, path), c.ok) << c.uri;
    EXPECT_EQ(path, c.ok ? std::string(c.path) : std::string("untouched")) << c.uri;
  }
}

// Models first (the first the main model), then archives, then skins.
TEST(Startup, FilesOpenModelsFirstThenArchivesThenSkins) {
  // Extensions match in any letter case ("skin.TGA", "pak0.Pak"), and only the last name's ending
  // counts. So "x.tga.bak" and "/a.tga/readme" are taken as models, and each group keeps its input
  // order.
  const std::vector<std::string> files = {"/a/skin.TGA", "/a/pak0.Pak", "/a/thug.mdx", "/a/w.md2",
                                          "/a/x.tga.bak", "/a/b.pcx", "/a.tga/readme"};
  const std::vector<std::pair<std::string, StartupRole>> expected = {
      {"/a/thug.mdx", STARTUP_MAIN_MODEL},  {"/a/w.md2", STARTUP_MERGED_MODEL},
      {"/a/x.tga.bak", STARTUP_MERGED_MODEL}, {"/a.tga/readme", STARTUP_MERGED_MODEL},
      {"/a/pak0.Pak", STARTUP_ARCHIVE},     {"/a/skin.TGA", STARTUP_SKIN},
      {"/a/b.pcx", STARTUP_SKIN}};
  const std::vector<startup_file_t> plan = startup_plan(files);
  ASSERT_EQ(plan.size(), expected.size());
  for (size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].path, expected[i].first) << i;
    EXPECT_EQ(plan[i].role, expected[i].second) << i;
  }
  // An empty list makes an empty plan, and a lone skin stays a skin since no model is present to
  // become the main one.
  EXPECT_TRUE(startup_plan({}).empty());
  EXPECT_EQ(startup_plan({"/s.tga"})[0].role, STARTUP_SKIN);
}

// A return of -1 means go on and open the window; 2 means an unknown option was refused; 0 means
// help or version was printed. A "--" ends option parsing and a lone "-" is a file.
TEST(Startup, OptionsAreAnsweredOrRefusedBeforeTheWindow) {
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"orvane"}, {"orvane", "thug.mdx"}, {"orvane", "a.mdx", "--", "--helpme"},
        {"orvane", "-"}}) {
    std::vector<char*> argv = args_of(args);
    EXPECT_EQ(startup_option(int(argv.size()), argv.data()), -1);
  }
  // An unknown option anywhere before "--": the usage on standard error, 2.
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"orvane", "--helpme"}, {"orvane", "a.mdx", "-x"}, {"orvane", "--no-such-option"}}) {
    std::vector<char*> argv = args_of(args);
    // Standard error is captured so the test can check the usage text and the quoted unknown
    // option.
    testing::internal::CaptureStderr();
    EXPECT_EQ(startup_option(int(argv.size()), argv.data()), 2) << args.back();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("unknown option '") + args.back() + "'"), std::string::npos) << err;
    EXPECT_NE(err.find("usage: orvane"), std::string::npos) << err;
  }
  for (const char* option : {"--help", "-h", "--version"}) {
    std::vector<char*> argv = args_of({"orvane", option});
    // Help and version write to standard output, which must not come back empty.
    testing::internal::CaptureStdout();
    EXPECT_EQ(startup_option(int(argv.size()), argv.data()), 0) << option;
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty()) << option;
  }
}

}  // namespace
