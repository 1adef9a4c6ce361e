// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzers' seed inputs, one folder per reader, from the fixture
// writers and the program's own writers.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/character_fixture.h"
#include "fixtures/jpeg_fixture.h"
#include "fixtures/mdx_seeds.h"
#include "fixtures/mdx_writer.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/tga_fixture.h"
#include "image/png.h"
#include "io/byte_reader.h"
#include "io/file_io.h"
#include "model/md2.h"
#include "model/md2_format.h"
#include "model/mdx.h"
#include "orvane/recent_files.h"

namespace fs = std::filesystem;

// Hands the whole buffer to file_write_atomic in one call. Its result is not looked at, so seeds
// written through this helper never change main's exit status.
static void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  file_write_atomic(path.string().c_str(), bytes.data(), bytes.size());
}

// Each seed is built from the same 7×5 fixture picture. The first loops make four files, for types
// 2 and 10 at 24 and 32 bits, named for example t10_32.tga.
static void write_tga_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  const auto px = tga_fixture_picture(7, 5);
  for (uint8_t type : {2, 10})
    for (int depth : {24, 32})
      tga_fixture_write((dir / ("t" + std::to_string(type) + "_" + std::to_string(depth) + ".tga")).string(),
                        tga_fixture_file(type, 7, 5, depth, px));
  // One 130×2 RLE picture covering 260 pixels. It is made of a 128-pixel run packet, a 128-pixel
  // raw packet and a 4-pixel run (128 + 128 + 4 = 260), so the reader meets both packet kinds at
  // their largest count.
  std::vector<uint8_t> packets = tga_fixture_header(10, 130, 2, 24);
  tga_fixture_run_packet(packets, 128, {1, 2, 3, 0}, 24);
  tga_fixture_raw_packet(packets, std::vector<tga_rgba>(128, {4, 5, 6, 0}), 24);
  tga_fixture_run_packet(packets, 4, {7, 8, 9, 0}, 24);
  tga_fixture_write((dir / "packets.tga").string(), packets);
  // The other kinds and fields other tools write.
  for (uint8_t descriptor : {0x10, 0x20, 0x30})
    tga_fixture_write((dir / ("order" + std::to_string(descriptor) + ".tga")).string(),
                      tga_fixture_file(10, 7, 5, 24, px, descriptor));
  // In a TGA file, byte 0 of the 18-byte header holds the image ID length, and the ID bytes follow
  // directly after the header. Setting the length and inserting the text at offset 18 keeps the
  // pixel data after the ID, where readers expect it.
  std::vector<uint8_t> id = tga_fixture_file(2, 7, 5, 24, px);
  const std::string comment = "made by ImageMagick";
  id[0] = uint8_t(comment.size());
  id.insert(id.begin() + 18, comment.begin(), comment.end());
  tga_fixture_write((dir / "id.tga").string(), id);
  // These are colour-mapped types 1 and 9 with 24- and 32-bit map entries. The final argument is 3
  // for the RLE type 9 and 0 for type 1.
  for (uint8_t type : {1, 9})
    for (int bits : {24, 32})
      tga_fixture_write((dir / ("map" + std::to_string(type) + "_" + std::to_string(bits) + ".tga")).string(),
                        tga_fixture_mapped_file(type, 7, 5, bits, px, type == 9 ? 3 : 0));
  // These are greyscale types 3 and 11 at 8 and 16 bits per pixel.
  for (uint8_t type : {3, 11})
    for (int depth : {8, 16})
      tga_fixture_write((dir / ("grey" + std::to_string(type) + "_" + std::to_string(depth) + ".tga")).string(),
                        tga_fixture_grey_file(type, 7, 5, depth, px));
  std::vector<uint8_t> bgr16 = tga_fixture_header(2, 7, 5, 16, 1);
  // Each of the 35 pixels gets i * 4099 cut to 16 bits, so neighbouring pixels differ in every
  // channel. For example, i = 16 gives 65584, which is stored as 48.
  for (size_t i = 0; i < px.size(); ++i) put_u16(bgr16, uint16_t(i * 4099));
  tga_fixture_write((dir / "bgr16.tga").string(), bgr16);
}

// Pictures in the kinds later engines load skins in: PNG of each depth we
// write, JPEG baseline, progressive and grey.
static void write_png_jpeg_seeds(const fs::path& png_dir, const fs::path& jpeg_dir) {
  fs::create_directories(png_dir);
  fs::create_directories(jpeg_dir);
  const auto px = tga_fixture_picture(7, 5);
  std::vector<uint8_t> rgb, grey;
  // The comma operator does both pushes in one loop body. rgb takes the first three channels of
  // each pixel, and grey takes only the first.
  for (const auto& p : px) rgb.insert(rgb.end(), p.begin(), p.begin() + 3), grey.push_back(p[0]);
  for (int bpp : {24, 32}) {
    image_t img;
    img.create(7, 5, bpp);
    // The buffer set up by create is dropped and rebuilt with bpp / 8 channels per pixel. For the
    // 24-bit case that is 3 × 35 = 105 bytes.
    img.pixels.clear();
    for (const auto& p : px) img.pixels.insert(img.pixels.end(), p.begin(), p.begin() + bpp / 8);
    png_write_image((png_dir / ("p" + std::to_string(bpp) + ".png")).string().c_str(), &img);
  }
  // All three JPEGs come from the same 7×5 picture. Only the grey flag, the quality and the
  // progressive flag change, matching the file names.
  write_bytes(jpeg_dir / "baseline.jpg", jpeg_fixture_bytes(7, 5, rgb, false, 90, false));
  write_bytes(jpeg_dir / "progressive.jpg", jpeg_fixture_bytes(7, 5, rgb, false, 75, true));
  write_bytes(jpeg_dir / "grey.jpg", jpeg_fixture_bytes(7, 5, grey, true, 90, false));
}

static void write_pak_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  // An archive with no entries at all.
  pak_fixture_write((dir / "empty.pak").string(), {});
  // The entries are not sorted, and one of them is empty. The name models/b.tga appears twice,
  // first with no data and then with three bytes, so a reader must pick between duplicates.
  pak_fixture_write((dir / "order.pak").string(), {{"pics/x.pcx", {1}},
                                                    {"a.txt", {2, 3}},
                                                    {"models/b/c.mdx", {4}},
                                                    {"models/b.tga", {}},
                                                    {"models/b.tga", {5, 6, 7}}});
  // A PAK directory name field is 56 bytes. The 56-character name fills it with no terminating
  // NUL, while the 55-character name leaves exactly one byte for it.
  pak_fixture_write((dir / "long.pak").string(), {{std::string(56, 'n'), {1}}, {std::string(55, 'm'), {2}}});
}

static void write_pcx_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  pcx_fixture_t p;
  p.width = 5, p.height = 3;
  // Each row holds 5 indices. Row 0 ends in two 200s, row 1 is one run of 3s, and row 2 alternates
  // 255 and 0. Values of 192 and above cannot be stored bare in PCX RLE, so they force count
  // bytes.
  p.indices = {0, 1, 2, 200, 200, 3, 3, 3, 3, 3, 255, 0, 255, 0, 255};
  // Palette byte i holds i * 7 cut to 8 bits, so most neighbouring entries differ.
  for (size_t i = 0; i < p.palette.size(); ++i) p.palette[i] = uint8_t(i * 7);
  write_bytes(dir / "lines.pcx", pcx_fixture_bytes(p));
  // This is the same picture again, but with runs allowed to continue past the end of a scan line.
  p.runs_cross_lines = true;
  write_bytes(dir / "cross.pcx", pcx_fixture_bytes(p));
}

// MD2 seeds are our own exports of the MDX seeds, each also without its GL
// commands, the mesh then only in its triangles.
static void write_md2_seeds(const fs::path& mdx_dir, const fs::path& dir) {
  fs::create_directories(dir);
  // The listing order of directory_iterator is unspecified, and the loop assumes mdx_dir already
  // exists. A model that fails to read or encode is skipped without output.
  for (const auto& e : fs::directory_iterator(mdx_dir)) {
    const mdx_model_ptr m = mdx_read_model(e.path().string().c_str());
    std::vector<uint8_t> bytes;
    if (!m || !md2_encode_model(m.get(), bytes)) continue;
    write_bytes(dir / (e.path().stem().string() + ".md2"), bytes);
    const uint8_t none[4] = {};
    // Zeroing the 4-byte GL command count at its header offset makes a reader find no GL commands,
    // so it must build the mesh from the triangles alone.
    std::copy_n(none, 4, bytes.begin() + md2_layout::NUM_GLCMDS);
    write_bytes(dir / (e.path().stem().string() + "-triangles.md2"), bytes);
  }
}

// Settings files as the viewer writes them: both lists, a character entry,
// an entry filling its whole field, and a file cut short.
static bool write_settings_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  RecentFiles recent;
  recent.rememberModel(std::string(RECENT_MODEL_PREFIX) + "/models/thug.mdx");
  recent.rememberModel(std::string(RECENT_CHARACTER_PREFIX) + "/games/kingpin/main/pak0.pak/players/thug/body.mdx");
  recent.rememberModel(std::string(RECENT_CHARACTER_PREFIX) + "/home/u/players/bitch/head.mdx");
  recent.rememberPak("/games/kingpin/main/pak0.pak");
  recent.rememberPak("/tmp/demo.pak");
  bool ok = recent.write((dir / "lists.ini").string());
  // Entry 3 is filled to the full RECENT_ENTRY_SIZE with no room to spare. Entry 7 holds a
  // mixed-case model path.
  recent.setEntry(3, std::string(RECENT_ENTRY_SIZE, 'x'));
  recent.setEntry(7, std::string(RECENT_MODEL_PREFIX) + "/M/Thug.MDX");
  ok &= recent.write((dir / "full.ini").string());
  std::vector<uint8_t> bytes;
  ok &= file_read_all((dir / "lists.ini").string().c_str(), bytes);
  // Cuts the first file, or pads it with zeros if it was shorter, to RECENT_ENTRY_SIZE + 20 bytes,
  // so it ends partway through the entries.
  bytes.resize(RECENT_ENTRY_SIZE + 20);
  write_bytes(dir / "short.ini", bytes);
  return ok;
}

// Listings of character folders: the chosen model on the first line, then
// the entries, as an archive holds them.
static void write_character_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  character_fixture_t thug;
  thug.head_skins = {1, 10, 16};
  thug.body_skins = {1, 10};
  thug.legs_skins = {10, 18};
  thug.weapons = {{"w_pistol", 4}, {"w_shotgun", 4}};
  thug.extras = {"fedora", "cigar"};
  // The upper fixture starts as a copy of thug. It then gets its own folder, four parts, PCX skins
  // and no weapons.
  character_fixture_t upper = thug;
  upper.folder = "models/actors/Runt";
  upper.parts = {"head", "upper_body", "lower_body", "body"};
  upper.pcx_skins = true;
  upper.weapons.clear();
  for (const auto& [name, c] : {std::pair{"thug", thug}, std::pair{"upper", upper}}) {
    std::string text = c.folder + "/body.mdx\n";
    for (const pak_fixture_entry& e : character_fixture_files(c)) text += c.folder + "/" + e.name + "\n";
    // Adds a model outside the folder and one in a deeper subfolder, neither of which belongs to
    // the character. The last line has no trailing newline.
    text += "models/props/crate.mdx\n" + c.folder + "/deeper/head.mdx";
    write_bytes(dir / (std::string(name) + ".txt"), std::vector<uint8_t>(text.begin(), text.end()));
  }
}

// Command lines of the viewer and of each orvane-tool command, words
// separated by NUL.
static void write_args_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  const std::vector<std::vector<std::string>> lines = {
      {"thug.mdx"},
      {"file://localhost/m/a%20b.mdx", "more"},
      {"--help"},
      {"info", "m.mdx", "--json"},
      {"pak", "list", "--", "-a.pak"},
      {"pak", "extract", "a.pak", "players/thug/body.mdx", "out.mdx"},
      {"tga", "convert", "in.pcx", "out.tga"},
      {"md2", "a.mdx", "--stats", "b.md2"},
      {"render", "m.mdx", "out%04d.tga", "--first", "0", "--last", "3", "--size", "320x240", "--mode", "textured",
       "--background-color", "0.1,0.2,0.3", "--rotate", "10,20", "--merge", "w.mdx:w.tga", "--no-light"},
      {"render", "m.mdx", "thumb.png", "--thumbnail", "--size", "128", "--frame", "2", "--next", "3", "--fraction",
       "0.5"},
      {"record", "--character", "players/thug/body.mdx", "--skins", "001 010 018", "--weapon", "pistol", "o.avi",
       "--codec", "mjpeg", "--quality", "50", "--animation", "amb_stand"},
  };
  int n = 0;
  for (const auto& words : lines) {
    std::vector<uint8_t> bytes;
    for (const std::string& w : words) {
      // Words are joined with a NUL between them and no NUL after the last word.
      if (!bytes.empty()) bytes.push_back(0);
      bytes.insert(bytes.end(), w.begin(), w.end());
    }
    // A single word still needs its NUL to be read as one argument.
    if (words.size() == 1) bytes.push_back(0);
    write_bytes(dir / ("line" + std::to_string(n++)), bytes);
  }
}

// Models to draw: the MDX and MD2 seeds, a character's body, and a fan of
// many texture corners on one vertex.
static bool write_draw_seeds(const fs::path& mdx_dir, const fs::path& dir) {
  // Unlike main, this writes the MDX seeds straight into the draw folder. It then adds the MD2
  // exports made from mdx_dir.
  bool ok = mdx_write_fuzz_seeds(dir.string());
  write_md2_seeds(mdx_dir, dir);
  character_fixture_t c;
  c.body_skins = {1};
  for (const pak_fixture_entry& e : character_fixture_files(c))
    if (e.name == "body.mdx") write_bytes(dir / "body.mdx", e.data);
  mdx_fixture_t fan;
  fan.frames = {mdx_fixture_frame_from_points("fan01", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 2}}),
                mdx_fixture_frame_from_points("fan02", {{0, 0, 1}, {4, 0, 1}, {0, 4, 1}, {4, 4, 3}})};
  mdx_fixture_cmd cmd;
  cmd.fan = true;
  // Corner 0 sits on vertex 0. The loop then adds 200 more corners on vertex 0 with u stepping
  // from 0 to 0.995. The fan finishes on vertices 1 and 3, for 203 corners in all.
  cmd.corners.push_back({0.5f, 0.5f, 0});
  for (int i = 0; i < 200; ++i) cmd.corners.push_back({float(i) / 200, 0.25f, 0});
  cmd.corners.push_back({1, 0, 1});
  cmd.corners.push_back({1, 1, 3});
  // Alongside the fan there is a strip over vertices 0 to 3. The triangle list is then taken from
  // both commands.
  fan.cmds = {cmd, {false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}}};
  fan.tris = mdx_fixture_triangles_of(fan.cmds);
  ok &= mdx_fixture_write((dir / "fan.mdx").string(), fan);
  return ok;
}

int main(int argc, char** argv) {
  // Takes exactly one argument, the output root. Any other count exits with status 2 and writes
  // nothing.
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  fs::create_directories(root);
  write_tga_seeds(root / "tga");
  write_pak_seeds(root / "pak");
  write_pcx_seeds(root / "pcx");
  write_png_jpeg_seeds(root / "png", root / "jpeg");
  // The export starts from the same model files as the MDX reader.
  bool ok = mdx_write_fuzz_seeds((root / "mdx").string()) && mdx_write_fuzz_seeds((root / "md2_export").string());
  write_md2_seeds(root / "mdx", root / "md2");
  ok &= write_settings_seeds(root / "settings");
  write_character_seeds(root / "character");
  write_args_seeds(root / "args");
  ok &= write_draw_seeds(root / "mdx", root / "draw");
  // Only the MDX, settings and draw writers feed ok, so a failure in any of them gives exit status
  // 1.
  return ok ? 0 : 1;
}
