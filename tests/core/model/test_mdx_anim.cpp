// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/mdx_anim.h"

namespace {

mdx_model_t model_of(const std::vector<std::string>& names) {
  mdx_model_t m;
  m.header.num_frames = int32_t(names.size());
  for (const std::string& n : names) {
    mdx_frame_t f{};
    std::strncpy(f.name, n.c_str(), sizeof f.name - 1);
    m.frames.push_back(std::move(f));
  }
  return m;
}

struct anim {
  std::string name;
  int first, last;
};

}  // namespace

TEST(MdxAnim, GroupsFramesByBaseName) {
  const struct {
    std::vector<std::string> frames;
    std::vector<anim> expected;
  } cases[] = {
      {{"run1", "run2", "run3", "run4", "run5", "run6", "jump1", "jump2", "jump3", "jump4"},
       {{"run", 0, 5}, {"jump", 6, 9}}},
      // At most two digits go: pain101 is frame 01 of pain1.
      {{"pain101", "pain102", "pain201"}, {{"pain1", 0, 1}, {"pain2", 2, 2}}},
      // A name that comes back starts a new animation.
      {{"walk1", "run1", "walk2"}, {{"walk", 0, 0}, {"run", 1, 1}, {"walk", 2, 2}}},
      {{"stand01", "stand02", "stand03", "stand04"}, {{"stand", 0, 3}}},
      {{}, {}},
      // Frames named by digits alone have the empty base name: a last run of
      // them is never closed and so not counted, an earlier one is.
      {{"run1", "1", "2"}, {{"run", 0, 0}}},
      {{"1", "2", "run1"}, {{"", 0, 1}, {"run", 2, 2}}},
      {{"7"}, {}},
      // Letters stop the stripping; names are compared case-sensitively.
      {{"jump1a", "jump1b", "Jump1", "jump2"}, {{"jump1a", 0, 0}, {"jump1b", 1, 1}, {"Jump", 2, 2}, {"jump", 3, 3}}},
      {{"abcdefghijklm12", "abcdefghijklm13"}, {{"abcdefghijklm", 0, 1}}},
  };
  for (const auto& c : cases) {
    const mdx_model_t m = model_of(c.frames);
    SCOPED_TRACE(c.frames.empty() ? std::string("no frames") : c.frames[0] + "...");
    const int count = mdx_anim_count(&m);
    ASSERT_EQ(count, int(c.expected.size()));
    for (int n = 0; n < count; ++n) {
      EXPECT_EQ(mdx_anim_name(&m, n), c.expected[size_t(n)].name);
      int first = -1, last = -1;
      mdx_anim_range(&m, n, &first, &last);
      EXPECT_EQ(first, c.expected[size_t(n)].first) << "animation " << n;
      EXPECT_EQ(last, c.expected[size_t(n)].last) << "animation " << n;
    }
    for (int n : {-1, count, count + 1}) {
      EXPECT_EQ(mdx_anim_name(&m, n), "") << n;
      int first = -1, last = -1;
      mdx_anim_range(&m, n, &first, &last);
      EXPECT_EQ(first, 0);
      EXPECT_EQ(last, 0);
    }
  }
}

TEST(MdxAnim, NamesStandAloneAndNullModelHasNone) {
  const mdx_model_t m = model_of({"run1", "jump1"});
  const std::string a = mdx_anim_name(&m, 0);
  const std::string b = mdx_anim_name(&m, 1);
  EXPECT_EQ(a, "run");
  EXPECT_EQ(b, "jump");

  EXPECT_EQ(mdx_anim_count(nullptr), 0);
  EXPECT_EQ(mdx_anim_name(nullptr, 0), "");
  int first_frame = 5, last_frame = 5;
  mdx_anim_range(nullptr, 0, &first_frame, &last_frame);
  EXPECT_EQ(first_frame + last_frame, 0);
}
