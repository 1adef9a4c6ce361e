// The character fixture feeds the window and command-line tests: its models
// must read back whole and face outwards, and its skins must carry the
// documented colours, or those tests would fail for the fixture's sake.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "fixtures/character_fixture.h"
#include "image/image.h"
#include "image/pcx.h"
#include "image/tga.h"
#include "model/mdx.h"
#include "pak/pak.h"
#include "testing.h"

namespace {

// Builds a fixture with three body parts of three frames, two weapons and two extras. The skin
// lists give the numbers each part's skins carry, and `pcx` picks PCX skins over TGA. The
// two-frame weapon and the name with a space are checked specially below.
character_fixture_t full_fixture(bool pcx) {
  character_fixture_t c;
  c.parts = {"head", "upper_body", "lower_body"};
  c.frames = 3;
  c.head_skins = {1, 10};
  c.body_skins = {1, 16};
  c.legs_skins = {10};
  c.pcx_skins = pcx;
  c.weapons = {{"w_pistol", 3}, {"w_heavy machinegun", 2}};
  c.extras = {"fedora", "alt_head"};
  return c;
}

// Drops the extension, then drops a trailing underscore followed by exactly three digits. So
// "head_010.tga" gives "head", while "w_pistol.tga" keeps "w_pistol".
std::string stem_of(const std::string& name) {
  std::string stem = name.substr(0, name.rfind('.'));
  const size_t u = stem.rfind('_');
  // stem.size() - u == 4 means exactly three characters follow the underscore, and all must be
  // digits.
  if (u != std::string::npos && stem.size() - u == 4 && std::all_of(stem.begin() + long(u) + 1, stem.end(), ::isdigit))
    stem.resize(u);
  return stem;
}

// Returns the three-digit skin number, or -1 when stem_of stripped none. "upper_body_016.pcx"
// gives 16; "fedora.tga" gives -1.
int number_of(const std::string& name) {
  const std::string stem = name.substr(0, name.rfind('.'));
  return stem_of(name).size() == stem.size() ? -1 : std::stoi(stem.substr(stem.size() - 3));
}

// Every triangle of frame 0 turns clockwise seen from outside the box.
void expect_outward(const mdx_model_t& m, const std::string& what) {
  const auto& v = m.frames[0].verts;
  // The centre is the mean vertex position, summed as each position divided by the vertex count.
  float centre[3] = {};
  for (const auto& p : v)
    for (int a = 0; a < 3; ++a) centre[a] += p.pos[a] / float(v.size());
  for (const auto& t : m.triangles) {
    const float* p[3] = {v[size_t(t.index_xyz[0])].pos, v[size_t(t.index_xyz[1])].pos, v[size_t(t.index_xyz[2])].pos};
    float e1[3], e2[3], out[3];
    for (int a = 0; a < 3; ++a) e1[a] = p[1][a] - p[0][a], e2[a] = p[2][a] - p[0][a],
                               out[a] = (p[0][a] + p[1][a] + p[2][a]) / 3 - centre[a];
    // n is e1 × e2 and out runs from the centre to the triangle's centroid. Their dot product must
    // be negative, so a triangle wound the other way, or a degenerate one giving zero, fails.
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    EXPECT_LT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0) << what;
  }
}

}  // namespace

TEST(CharacterFixture, ModelsAndSkinsReadBack) {
  // Each pass writes the same fixture to its own temporary folder, both as a pak and as a plain
  // folder. It then checks every generated file against both copies and decodes it.
  for (bool pcx : {false, true}) {
    const character_fixture_t c = full_fixture(pcx);
    const std::string dir = test_temp_dir(pcx ? "charfix_pcx" : "charfix_tga");
    const std::string pak = dir + "/chars.pak";
    ASSERT_TRUE(character_fixture_write_pak(pak, c));
    ASSERT_TRUE(character_fixture_write_folder(dir, c));

    std::vector<pak_entry_t> entries;
    ASSERT_TRUE(pak_read_directory(pak.c_str(), entries));
    std::set<std::string> in_pak;
    for (const auto& e : entries) in_pak.insert(e.name);

    const std::set<std::string> expected_models = {"head.mdx", "upper_body.mdx", "lower_body.mdx",
                                                   "w_pistol.mdx", "w_heavy machinegun.mdx", "fedora.mdx",
                                                   "alt_head.mdx"};
    const char* ext = pcx ? ".pcx" : ".tga";
    std::set<std::string> expected_skins;
    for (const char* n : {"head_001", "head_010", "upper_body_001", "upper_body_016", "lower_body_010", "w_pistol",
                          "w_heavy machinegun", "fedora", "alt_head"})
      expected_skins.insert(n + std::string(ext));

    std::set<std::string> models, skins;
    for (const auto& f : character_fixture_files(c)) {
      SCOPED_TRACE(f.name);
      // The folder copy must match byte for byte, and the pak must list the file under the
      // fixture's folder prefix.
      const std::string on_disk = dir + "/" + c.folder + "/" + f.name;
      EXPECT_EQ(test_read_file(on_disk), f.data);
      EXPECT_TRUE(in_pak.count(c.folder + "/" + f.name));
      if (f.name.ends_with(".mdx")) {
        models.insert(f.name);
        const mdx_model_ptr m = mdx_read_model_from_bytes(f.data.data(), f.data.size());
        ASSERT_TRUE(m);
        // Only the heavy machinegun was given two frames, and the last frame's name ends in the
        // frame count.
        const int frames = f.name == "w_heavy machinegun.mdx" ? 2 : 3;
        ASSERT_EQ(m->header.num_frames, frames);
        EXPECT_STREQ(m->frames[size_t(frames - 1)].name, frames == 2 ? "amb_stand_02" : "amb_stand_03");
        // The stored skin is one the folder holds.
        ASSERT_EQ(m->skins.size(), 1u);
        const std::string skin = m->skins[0].data();
        ASSERT_TRUE(skin.starts_with(c.folder + "/")) << skin;
        // The skin path stored in the model, with the folder prefix removed, must be one of the
        // skins this fixture writes.
        EXPECT_TRUE(expected_skins.count(skin.substr(c.folder.size() + 1))) << skin;
        expect_outward(*m, f.name);
      } else {
        skins.insert(f.name);
        std::unique_ptr<image_t> img(pcx ? pcx_decode_image(f.data.data(), f.data.size())
                                         : tga_decode_image(f.data.data(), f.data.size()));
        ASSERT_TRUE(img);
        // The expected colour comes from stem and number, e.g. "head_010" gives ("head", 10). The
        // check covers the first pixel's three bytes and the first byte of the last pixel, at
        // offset (width × height − 1) × bytes per pixel.
        const auto rgb = character_fixture_skin_color(stem_of(f.name), number_of(f.name));
        const int bytes = img->bpp / 8;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(img->pixels[size_t(k)], rgb[size_t(k)]) << k;
        EXPECT_EQ(img->pixels[size_t(img->width * img->height - 1) * size_t(bytes)], rgb[0]);
      }
    }
    // Comparing whole sets also catches a file that is written but not expected, or expected but
    // not written.
    EXPECT_EQ(models, expected_models);
    EXPECT_EQ(skins, expected_skins);
    EXPECT_TRUE(in_pak.count("readme.txt"));
  }
}

// The pixels must tell the parts and the sparse numbers apart.
TEST(CharacterFixture, SkinColoursDiffer) {
  // Each colour must be new to the set, so any two stem and number pairs sharing a colour fail.
  std::set<std::array<uint8_t, 3>> seen;
  for (const char* stem : {"head", "body", "legs", "w_pistol", "w_shotgun", "fedora"})
    for (int n : {-1, 1, 10, 16, 18}) {
      // The weapon and fedora stems are paired only with -1, and the part stems only with the four
      // positive numbers. That gives 3 + 3 × 4 = 15 colours that must all differ.
      if ((stem[0] == 'w' || stem[0] == 'f') != (n < 0)) continue;
      EXPECT_TRUE(seen.insert(character_fixture_skin_color(stem, n)).second) << stem << " " << n;
    }
}
