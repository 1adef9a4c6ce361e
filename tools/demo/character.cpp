// SPDX-License-Identifier: GPL-3.0-or-later
// The figure as a character: cut into head, body and legs on the same frames
// so the three draw together, two skin sets with sparse numbers (001 and
// 010) so the skin list has a gap to show, and two weapons.
#include "demo/demo.h"

namespace demo {

bool character_files(const std::vector<named_pose>& frames, std::vector<pak_fixture_entry>& out) {
  const struct {
    const char* stem;
    const layout_t& layout;
  } parts[] = {{"head", head_layout}, {"body", body_layout}, {"legs", legs_layout}};
  for (const auto& part : parts) {
    const std::string skin = character_folder + part.stem + "_001.tga";
    std::vector<uint8_t> bytes;
    if (!model_bytes(build_figure(part.layout), frames, skin.c_str(), part.stem, bytes)) return false;
    out.push_back({part.stem + std::string(".mdx"), bytes});
  }
  for (const auto& part : parts)
    out.push_back({part.stem + std::string("_001.tga"), tga_bytes(paint_skin(part.layout, figure_looks()))});
  for (const auto& part : parts)
    out.push_back({part.stem + std::string("_010.tga"), tga_bytes(paint_skin(part.layout, second_looks()))});
  std::vector<uint8_t> w_pistol_mdx, w_shotgun_mdx;
  if (!model_bytes(build_pistol(), frames, "players/demo/w_pistol.tga", "w_pistol", w_pistol_mdx) ||
      !model_bytes(build_shotgun(), frames, "players/demo/w_shotgun.tga", "w_shotgun", w_shotgun_mdx))
    return false;
  out.push_back({"w_pistol.mdx", w_pistol_mdx});
  out.push_back({"w_pistol.tga", tga_bytes(pistol_skin())});
  out.push_back({"w_shotgun.mdx", w_shotgun_mdx});
  out.push_back({"w_shotgun.tga", tga_bytes(shotgun_skin())});
  return true;
}

}  // namespace demo
