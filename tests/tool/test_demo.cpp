// SPDX-License-Identifier: GPL-3.0-or-later
// The demo content the build writes: sound models, skins that fit them, the
// archive's entries equal to the loose copies.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/tga.h"
#include "io/byte_reader.h"
#include "model/mdx.h"
#include "model/mdx_anim.h"
#include "testing.h"

namespace {

const std::string demo_dir = ORVANE_DEMO_DIR;

using tri = std::array<int, 3>;

// Triangles of the GL command list, in drawing order: fans (0, k+1, k+2),
// strips with every second triangle turned so all keep one winding.
std::vector<tri> command_triangles(const mdx_model_t& m, bool& coords_ok) {
  std::vector<tri> out;
  coords_ok = true;
  size_t i = 0;
  while (i < m.glcmds.size()) {
    int n = m.glcmds[i++];
    if (n == 0) break;
    const bool fan = n < 0;
    n = std::abs(n);
    ++i;
    std::vector<int> v;
    for (int k = 0; k < n && i + 2 < m.glcmds.size() + 0; ++k, i += 3) {
      const float s = mdx_word_float(m.glcmds[i]), t = mdx_word_float(m.glcmds[i + 1]);
      if (!(s >= 0 && s <= 1 && t >= 0 && t <= 1)) coords_ok = false;
      v.push_back(m.glcmds[i + 2]);
    }
    for (size_t k = 0; k + 2 < v.size(); ++k)
      out.push_back(fan ? tri{v[0], v[k + 1], v[k + 2]}
                        : k % 2 ? tri{v[k + 1], v[k], v[k + 2]} : tri{v[k], v[k + 1], v[k + 2]});
  }
  return out;
}

// Same triangle, same winding, whichever corner comes first.
tri canonical(tri t) {
  while (t[0] > t[1] || t[0] > t[2]) t = {t[1], t[2], t[0]};
  return t;
}

void check_model(const char* file, int expect_skin_w, int expect_skin_h, const char* skin_name) {
  SCOPED_TRACE(file);
  const mdx_model_ptr p = mdx_read_model((demo_dir + "/" + file).c_str());
  ASSERT_NE(p.get(), nullptr);
  const mdx_model_t& m = *p;
  EXPECT_EQ(m.header.skin_width, expect_skin_w);
  EXPECT_EQ(m.header.skin_height, expect_skin_h);
  ASSERT_EQ(m.skins.size(), 1u);
  EXPECT_STREQ(m.skins[0].data(), skin_name);
  ASSERT_EQ(m.frames.size(), 24u);
  EXPECT_STREQ(m.frames[0].name, "stand1");
  EXPECT_STREQ(m.frames[16].name, "pain101");
  EXPECT_EQ(mdx_anim_count(&m), 4);

  // The triangle list is the command list's triangles, winding included.
  bool coords_ok = false;
  std::vector<tri> from_cmds = command_triangles(m, coords_ok);
  EXPECT_TRUE(coords_ok) << "texture coordinates outside 0..1";
  std::vector<tri> listed;
  for (const auto& t : m.triangles) listed.push_back({t.index_xyz[0], t.index_xyz[1], t.index_xyz[2]});
  ASSERT_EQ(listed.size(), from_cmds.size());
  for (size_t i = 0; i < listed.size(); ++i) ASSERT_EQ(canonical(listed[i]), canonical(from_cmds[i])) << i;

  // Closed and consistently wound: every edge is used once in each direction.
  std::map<std::pair<int, int>, int> edges;
  for (const tri& t : listed)
    for (int k = 0; k < 3; ++k) ++edges[{t[size_t(k)], t[size_t((k + 1) % 3)]}];
  for (const auto& [e, count] : edges) {
    ASSERT_EQ(count, 1) << e.first << "-" << e.second;
    ASSERT_EQ(edges.count({e.second, e.first}), 1u) << e.first << "-" << e.second;
  }

  // Clockwise seen from outside: the signed volume the triangles enclose is
  // negative in every frame (it would be positive for outward normals by the
  // right-hand rule); the stored normals point the same way as the faces.
  for (const mdx_frame_t& f : m.frames) {
    double volume = 0;
    int agree = 0;
    for (const tri& t : listed) {
      const float* a = f.verts[size_t(t[0])].pos;
      const float* b = f.verts[size_t(t[1])].pos;
      const float* c = f.verts[size_t(t[2])].pos;
      volume += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                a[2] * (b[0] * c[1] - b[1] * c[0]);
      const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      // Stored normals are in file axes; in view axes they are (nx, nz, -ny).
      const float* n = f.verts[size_t(t[0])].normal;
      const float view_n[3] = {n[0], n[2], -n[1]};
      if (face[0] * view_n[0] + face[1] * view_n[1] + face[2] * view_n[2] < 0) ++agree;
    }
    EXPECT_LT(volume, 0) << f.name;
    EXPECT_GT(agree, int(listed.size() * 9 / 10)) << f.name;
  }
}

std::unique_ptr<image_t> read_picture(const std::string& file) {
  const std::vector<uint8_t> bytes = test_read_file(demo_dir + "/" + file);
  return std::unique_ptr<image_t>(tga_decode_image(bytes.data(), bytes.size()));
}

}  // namespace

TEST(Demo, ModelsAreClosedClockwiseAndAgreeWithTheirCommands) {
  check_model("demo.mdx", 256, 256, "models/demo/orvane.tga");
  check_model("weapon.mdx", 128, 64, "models/weapons/pistol/pistol.tga");
}

TEST(Demo, FigureHasAFewHundredTrianglesAndAnimates) {
  const mdx_model_ptr p = mdx_read_model((demo_dir + "/demo.mdx").c_str());
  ASSERT_NE(p.get(), nullptr);
  EXPECT_GE(p->header.num_tris, 200);
  EXPECT_LE(p->header.num_tris, 1000);
  // Every animation moves: its frames are not all the same.
  for (int n = 0; n < mdx_anim_count(p.get()); ++n) {
    int first = 0, last = 0;
    mdx_anim_range(p.get(), n, &first, &last);
    float moved = 0;
    for (size_t v = 0; v < p->frames[size_t(first)].verts.size(); ++v)
      for (int k = 0; k < 3; ++k)
        moved = std::max(moved, std::fabs(p->frames[size_t(first)].verts[v].pos[k] -
                                           p->frames[size_t(last)].verts[v].pos[k]));
    EXPECT_GT(moved, 0.5f) << mdx_anim_name(p.get(), n);
  }
}

TEST(Demo, PicturesAndSoundRead) {
  const struct {
    const char* file;
    int w, h;
  } pictures[] = {{"demo.tga", 256, 256}, {"weapon.tga", 128, 64}, {"background.tga", 256, 256}, {"water.tga", 128, 128}};
  for (const auto& p : pictures) {
    std::unique_ptr<image_t> img = read_picture(p.file);
    ASSERT_TRUE(img) << p.file;
    EXPECT_EQ(img->width, p.w) << p.file;
    EXPECT_EQ(img->height, p.h) << p.file;
  }
  const std::vector<uint8_t> wav = test_read_file(demo_dir + "/demo.wav");
  ByteReader r(wav.data(), wav.size());
  char riff[4], wave[4], fmt[4];
  uint32_t riff_size = 0, fmt_size = 0, rate = 0, byte_rate = 0, data_size = 0;
  uint16_t format = 0, channels = 0, align = 0, bits = 0;
  char data[4];
  ASSERT_TRUE(r.bytes(riff, 4) && r.u32(riff_size) && r.bytes(wave, 4) && r.bytes(fmt, 4) && r.u32(fmt_size) &&
              r.u16(format) && r.u16(channels) && r.u32(rate) && r.u32(byte_rate) && r.u16(align) && r.u16(bits) &&
              r.bytes(data, 4) && r.u32(data_size));
  EXPECT_EQ(std::string(riff, 4) + std::string(wave, 4) + std::string(fmt, 4) + std::string(data, 4), "RIFFWAVEfmt data");
  EXPECT_EQ(riff_size, wav.size() - 8);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(byte_rate, rate * channels * 2);
  EXPECT_EQ(data_size, r.remaining());
  EXPECT_GT(data_size, rate / 4);  // a quarter of a second at least
}

// ------------------------------------------------------------ the character
TEST(DemoCharacter, PartsAndWeaponsAreSoundModels) {
  const struct {
    const char* file;
    int w, h;
    const char* skin;
  } models[] = {
      {"players/demo/head.mdx", 128, 64, "players/demo/head_001.tga"},
      {"players/demo/body.mdx", 256, 128, "players/demo/body_001.tga"},
      {"players/demo/legs.mdx", 256, 128, "players/demo/legs_001.tga"},
      {"players/demo/w_pistol.mdx", 128, 64, "players/demo/w_pistol.tga"},
      {"players/demo/w_shotgun.mdx", 128, 64, "players/demo/w_shotgun.tga"},
  };
  for (const auto& m : models) {
    check_model(m.file, m.w, m.h, m.skin);
    // Each model's skins lie beside it at the size the model expects.
    const std::string stem = std::string(m.file).substr(0, std::string(m.file).size() - 4);
    const bool weapon = stem.find("/w_") != std::string::npos;
    for (const std::string& skin : weapon ? std::vector<std::string>{stem + ".tga"}
                                          : std::vector<std::string>{stem + "_001.tga", stem + "_010.tga"}) {
      std::unique_ptr<image_t> img = read_picture(skin);
      ASSERT_TRUE(img) << skin;
      EXPECT_EQ(img->width, m.w) << skin;
      EXPECT_EQ(img->height, m.h) << skin;
    }
  }
}

// Head, body and legs drawn together are the whole figure, frame by frame:
// every vertex of a part sits where one of the figure's does (within the
// rounding of the stored bytes), and together they have as many.
TEST(DemoCharacter, PartsTogetherMakeTheFigure) {
  const mdx_model_ptr figure = mdx_read_model((demo_dir + "/demo.mdx").c_str());
  ASSERT_NE(figure, nullptr);
  int verts = 0, tris = 0;
  for (const char* part : {"head", "body", "legs"}) {
    SCOPED_TRACE(part);
    const mdx_model_ptr p = mdx_read_model((demo_dir + "/players/demo/" + part + ".mdx").c_str());
    ASSERT_NE(p.get(), nullptr);
    ASSERT_EQ(p->frames.size(), figure->frames.size());
    verts += p->header.num_verts;
    tris += p->header.num_tris;
    for (size_t f = 0; f < p->frames.size(); ++f) {
      EXPECT_STREQ(p->frames[f].name, figure->frames[f].name);
      for (const mdx_vertex_t& v : p->frames[f].verts) {
        float nearest = 1e9f;
        for (const mdx_vertex_t& w : figure->frames[f].verts) {
          float d = 0;
          for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(v.pos[k] - w.pos[k]));
          nearest = std::min(nearest, d);
        }
        // Half a byte step of the figure plus half of the part, at most.
        ASSERT_LT(nearest, 0.35f) << "frame " << f;
      }
    }
  }
  EXPECT_EQ(verts, figure->header.num_verts);
  EXPECT_EQ(tris, figure->header.num_tris);
}

// The two skin sets must look different on every part.
TEST(DemoCharacter, SkinSetsDiffer) {
  for (const char* part : {"head", "body", "legs"}) {
    std::unique_ptr<image_t> a = read_picture(std::string("players/demo/") + part + "_001.tga");
    std::unique_ptr<image_t> b = read_picture(std::string("players/demo/") + part + "_010.tga");
    ASSERT_TRUE(a && b) << part;
    ASSERT_EQ(a->pixels.size(), b->pixels.size()) << part;
    size_t differ = 0;
    for (size_t i = 0; i + 2 < a->pixels.size(); i += 3) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d += std::abs(int(a->pixels[i + size_t(k)]) - int(b->pixels[i + size_t(k)]));
      if (d > 60) ++differ;
    }
    EXPECT_GT(differ, a->pixels.size() / 3 / 2) << part;  // most of the picture
  }
}
