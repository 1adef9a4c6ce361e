// Writes the fuzzers' seed inputs, one folder per reader, from the fixture writers.
#include <filesystem>
#include <string>

#include "fixtures/mdx_seeds.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/tga_fixture.h"
#include "io/file_io.h"
#include "model/md2.h"
#include "model/mdx.h"

namespace fs = std::filesystem;

static void write_tga_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  const auto px = tga_fixture_picture(7, 5);
  for (uint8_t type : {2, 10})
    for (int depth : {24, 32})
      tga_fixture_write((dir / ("t" + std::to_string(type) + "_" + std::to_string(depth) + ".tga")).string(),
                        tga_fixture_file(type, 7, 5, depth, px));
  std::vector<uint8_t> packets = tga_fixture_header(10, 130, 2, 24);
  tga_fixture_run_packet(packets, 128, {1, 2, 3, 0}, 24);
  tga_fixture_raw_packet(packets, std::vector<tga_rgba>(128, {4, 5, 6, 0}), 24);
  tga_fixture_run_packet(packets, 4, {7, 8, 9, 0}, 24);
  tga_fixture_write((dir / "packets.tga").string(), packets);
}

static void write_pak_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  pak_fixture_write((dir / "empty.pak").string(), {});
  pak_fixture_write((dir / "order.pak").string(), {{"pics/x.pcx", {1}},
                                                    {"a.txt", {2, 3}},
                                                    {"models/b/c.mdx", {4}},
                                                    {"models/b.tga", {}},
                                                    {"models/b.tga", {5, 6, 7}}});
  pak_fixture_write((dir / "long.pak").string(), {{std::string(56, 'n'), {1}}, {std::string(55, 'm'), {2}}});
}

static void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  file_write_atomic(path.string().c_str(), bytes.data(), bytes.size());
}

static void write_pcx_seeds(const fs::path& dir) {
  fs::create_directories(dir);
  pcx_fixture_t p;
  p.width = 5, p.height = 3;
  p.indices = {0, 1, 2, 200, 200, 3, 3, 3, 3, 3, 255, 0, 255, 0, 255};
  for (size_t i = 0; i < p.palette.size(); ++i) p.palette[i] = uint8_t(i * 7);
  write_bytes(dir / "lines.pcx", pcx_fixture_bytes(p));
  p.runs_cross_lines = true;
  write_bytes(dir / "cross.pcx", pcx_fixture_bytes(p));
}

// MD2 seeds are our own exports of the MDX seeds.
static void write_md2_seeds(const fs::path& mdx_dir, const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(mdx_dir)) {
    const mdx_model_ptr m = mdx_read_model(e.path().string().c_str());
    std::vector<uint8_t> bytes;
    if (m && md2_encode_model(m.get(), bytes)) write_bytes(dir / (e.path().stem().string() + ".md2"), bytes);
  }
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  fs::create_directories(root);
  write_tga_seeds(root / "tga");
  write_pak_seeds(root / "pak");
  write_pcx_seeds(root / "pcx");
  // The export starts from the same model files as the MDX reader.
  const bool ok = mdx_write_fuzz_seeds((root / "mdx").string()) && mdx_write_fuzz_seeds((root / "md2_export").string());
  write_md2_seeds(root / "mdx", root / "md2");
  return ok ? 0 : 1;
}
