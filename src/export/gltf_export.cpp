// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/gltf_export.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "export/export_files.h"
#include "export/export_mesh.h"
#include "export/glb.h"
#include "export/gltf_document.h"
#include "image/png.h"
#include "io/error_text.h"
#include "model/mdx_anim.h"

using nlohmann::json;

namespace {

// What was made of one model slot.
struct SlotNode {
  const export_model_t* source = nullptr;
  int node = -1;
  int frames = 0;
  int targets = 0;  // morph targets of its mesh: frames - 1, or 0 without a mesh
  std::vector<export_primitive_t> primitives;  // none without frames
  struct Box {
    int object, node;
  };
  std::vector<Box> boxes;
};

// Frame 0 of a primitive's corners, as its base: positions, unit normals
// and texture coordinates.
struct PrimitiveBase {
  std::vector<float> pos, normal, st;
};

class GltfExport {
public:
  GltfExport(const export_scene_t& scene, const export_options_t& options, export_format_t format,
             const std::string& stem, export_notes_t& notes, const export_progress_t& progress)
      : scene_(scene), options_(options), format_(format), stem_(stem), notes_(notes), progress_(progress) {}

  bool run(std::vector<export_file_t>& files, std::string* error);

private:
  // The slots and their primitives, and the room their frames take.
  bool plan(std::string* error);
  bool addSlot(SlotNode& slot);
  int material(const export_model_t& m);
  int texture(const export_model_t& m);
  bool addMesh(SlotNode& slot);
  PrimitiveBase base(const mdx_model_t* model, const export_primitive_t& p);
  void addHitBoxes(SlotNode& slot);
  int boxMesh();
  void addAnimations();
  void addAnimation(const std::string& name, int first, int last);
  bool step();

  const export_scene_t& scene_;
  const export_options_t& options_;
  export_format_t format_;
  std::string stem_;
  export_notes_t& notes_;
  const export_progress_t& progress_;

  GltfDocument doc_;
  std::vector<SlotNode> slots_;
  std::vector<export_file_t> pictures_;
  std::map<const image_t*, int> textures_;
  int boxMesh_ = -1;
  int steps_ = 0, totalSteps_ = 0;
  int64_t nonfinite_ = 0;
  int64_t zeroNormals_ = 0;
};

// Seconds of key `i` of an animation.
float key_time(int i) { return static_cast<float>(i) / EXPORT_FRAMES_PER_SECOND; }

// A unit normal for the base: a drawn normal that is not one (regenerated
// for a vertex no triangle uses) is scaled to one, or points up when it has
// no length; glTF readers insist on unit base normals.
void unit_normal(float n[3], int64_t* zero) {
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (std::fabs(length - 1.0f) < 1e-4f) return;
  if (length > 1e-12f) {
    for (int i = 0; i < 3; ++i) n[i] /= length;
    return;
  }
  ++*zero;
  n[0] = 0, n[1] = 1, n[2] = 0;
}

bool GltfExport::step() {
  ++steps_;
  return !progress_ || progress_(steps_, totalSteps_);
}

int GltfExport::texture(const export_model_t& m) {
  if (const auto found = textures_.find(m.skin); found != textures_.end()) return found->second;
  std::vector<uint8_t> png;
  if (!png_encode_image(m.skin, png)) {
    notes_.push_back("the skin of " + m.name + " cannot be written as PNG; its material is left untextured");
    return textures_[m.skin] = -1;
  }
  json image = {{"name", gltf_utf8(m.name)}};
  if (format_ == export_format_t::glb) {
    image["bufferView"] = doc_.imageView(std::move(png));
    image["mimeType"] = "image/png";
  } else {
    const std::string name = export_companion_name(stem_, m.name, ".png", pictures_);
    image["uri"] = name;
    pictures_.push_back({name, {}});
    pictures_.back().pieces.push_back(std::move(png));
  }
  json& images = doc_.root["images"];
  images.push_back(std::move(image));
  if (!doc_.root.contains("samplers")) {
    // As the view samples its skins: linear, no mipmaps, repeated.
    doc_.root["samplers"] = json::array({{{"magFilter", 9729}, {"minFilter", 9729}}});
  }
  json& textures = doc_.root["textures"];
  textures.push_back({{"sampler", 0}, {"source", images.size() - 1}});
  return textures_[m.skin] = static_cast<int>(textures.size()) - 1;
}

// A plain material: the skin as its colour, neither metal nor shiny.
int GltfExport::material(const export_model_t& m) {
  json pbr = {{"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
  if (m.skin) {
    const int t = texture(m);
    if (t >= 0) pbr["baseColorTexture"] = {{"index", t}};
  }
  json& materials = doc_.root["materials"];
  materials.push_back({{"name", gltf_utf8(m.name)}, {"pbrMetallicRoughness", std::move(pbr)}});
  return static_cast<int>(materials.size()) - 1;
}

PrimitiveBase GltfExport::base(const mdx_model_t* model, const export_primitive_t& p) {
  const size_t corners = p.vertex.size();
  PrimitiveBase b{std::vector<float>(3 * corners), std::vector<float>(3 * corners), std::vector<float>(2 * corners)};
  for (size_t c = 0; c < corners; ++c) {
    export_vertex(model, 0, p.vertex[c], &b.pos[3 * c], &b.normal[3 * c], &nonfinite_);
    unit_normal(&b.normal[3 * c], &zeroNormals_);
    b.st[2 * c] = export_finite(p.st[2 * c], &nonfinite_);
    b.st[2 * c + 1] = export_finite(p.st[2 * c + 1], &nonfinite_);
  }
  return b;
}

bool GltfExport::addMesh(SlotNode& slot) {
  const export_model_t& m = *slot.source;
  const mdx_model_t* model = m.model;
  const std::vector<export_primitive_t>& primitives = slot.primitives;
  if (primitives.empty()) {
    notes_.push_back(m.name + " draws no triangles and is left out");
    return step();
  }
  const int mat = material(m);
  json mesh = {{"name", gltf_utf8(m.name)}, {"primitives", json::array()}};
  std::vector<PrimitiveBase> bases;
  for (const export_primitive_t& p : primitives) {
    bases.push_back(base(model, p));
    const PrimitiveBase& b = bases.back();
    mesh["primitives"].push_back({{"attributes",
                                   {{"POSITION", doc_.vertices3(b.pos, true)},
                                    {"NORMAL", doc_.vertices3(b.normal, false)},
                                    {"TEXCOORD_0", doc_.vertices2(b.st)}}},
                                  {"indices", doc_.triangles(p.indices, p.vertex.size())},
                                  {"material", mat},
                                  {"mode", 4},
                                  {"extras", {{"name", export_object_name(p.object)}}}});
  }
  if (!step()) return false;

  // Every other frame as a morph target: offsets from the base.
  const int frames = static_cast<int>(model->frames.size());
  std::vector<float> pos, normal;
  std::vector<GltfDocument::OffsetsKey> posKeys(primitives.size()), normalKeys(primitives.size());
  for (int k = 1; k < frames; ++k) {
    for (size_t i = 0; i < primitives.size(); ++i) {
      const export_primitive_t& p = primitives[i];
      const PrimitiveBase& b = bases[i];
      pos.resize(b.pos.size());
      normal.resize(b.normal.size());
      for (size_t c = 0; c < p.vertex.size(); ++c)
        export_vertex(model, k, p.vertex[c], &pos[3 * c], &normal[3 * c], &nonfinite_);
      for (size_t a = 0; a < pos.size(); ++a) {
        pos[a] -= b.pos[a];
        normal[a] -= b.normal[a];
      }
      mesh["primitives"][i]["targets"].push_back(
          {{"POSITION", doc_.offsets3(pos, true, posKeys[i])}, {"NORMAL", doc_.offsets3(normal, false, normalKeys[i])}});
    }
    if (!step()) return false;
  }
  slot.targets = frames - 1;
  if (slot.targets > 0) {
    mesh["weights"] = std::vector<float>(size_t(slot.targets), 0.0f);
    // Shape keys named after the frames ("run3"), for the readers that know
    // this convention.
    json names = json::array();
    for (int k = 1; k < frames; ++k) names.push_back(gltf_utf8(model->frames[size_t(k)].name));
    mesh["extras"] = {{"targetNames", std::move(names)}};
  }
  json& meshes = doc_.root["meshes"];
  meshes.push_back(std::move(mesh));
  doc_.root["nodes"][size_t(slot.node)]["mesh"] = meshes.size() - 1;
  return true;
}

// The edges of the unit box, 0..1 on each axis: each hit box node scales and
// moves it onto its box. Its material is see-through, so the boxes are there
// for tools to pick and show but hidden in a picture.
int GltfExport::boxMesh() {
  if (boxMesh_ >= 0) return boxMesh_;
  std::vector<float> corners;
  for (int i = 0; i < 8; ++i) corners.insert(corners.end(), {float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)});
  std::vector<uint32_t> edges;
  for (uint32_t i = 0; i < 8; ++i)
    for (uint32_t axis = 1; axis < 8; axis <<= 1)
      if (!(i & axis)) edges.insert(edges.end(), {i, i | axis});
  json& materials = doc_.root["materials"];
  materials.push_back({{"name", "hit box"},
                       {"alphaMode", "BLEND"},
                       {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 1.0, 1.0, 0.0}}, {"metallicFactor", 0.0}}}});
  json& meshes = doc_.root["meshes"];
  meshes.push_back({{"name", "hit box"},
                    {"primitives",
                     json::array({{{"attributes", {{"POSITION", doc_.vertices3(corners, true)}}},
                                   {"indices", doc_.triangles(edges, 8)},
                                   {"material", materials.size() - 1},
                                   {"mode", 1}}})}});
  return boxMesh_ = static_cast<int>(meshes.size()) - 1;
}

// The box of `object` in frame k as a translation (its least corner) and a
// scale (its sides), in the view's axes.
void box_pose(const mdx_model_t* model, int object, int k, float translation[3], float scale[3], int64_t* nonfinite) {
  const mdx_box_t box = mdx_box_view(*mdx_hit_box(model, object, k));
  for (int a = 0; a < 3; ++a) {
    translation[a] = export_finite(box.min[a], nonfinite);
    scale[a] = export_finite(box.max[a] - box.min[a], nonfinite);
  }
}

void GltfExport::addHitBoxes(SlotNode& slot) {
  const export_model_t& m = *slot.source;
  const int frames = static_cast<int>(m.model->frames.size());
  json& nodes = doc_.root["nodes"];
  for (int o = 0; o < MDX_MAX_OBJECTS; ++o) {
    // Only objects with a box in every frame, and shown.
    if (!mdx_hit_box(m.model, o, frames - 1) || (m.hidden >> o & 1u)) continue;
    float t[3], s[3];
    box_pose(m.model, o, 0, t, s, &nonfinite_);
    nodes.push_back({{"name", gltf_utf8(m.name) + " hit box " + std::to_string(o + 1)},
                     {"mesh", boxMesh()},
                     {"translation", std::vector<float>(t, t + 3)},
                     {"scale", std::vector<float>(s, s + 3)}});
    const int node = static_cast<int>(nodes.size()) - 1;
    nodes[size_t(slot.node)]["children"].push_back(node);
    slot.boxes.push_back({o, node});
  }
}

bool GltfExport::addSlot(SlotNode& slot) {
  const export_model_t& m = *slot.source;
  json& nodes = doc_.root["nodes"];
  nodes.push_back({{"name", gltf_utf8(m.name)}});
  slot.node = static_cast<int>(nodes.size()) - 1;
  doc_.root["scenes"][0]["nodes"].push_back(slot.node);
  if (slot.frames == 0) {
    notes_.push_back(m.name + " has no frames and is left out");
    return step();
  }
  if (!addMesh(slot)) return false;
  if (options_.hitBoxes) addHitBoxes(slot);
  return true;
}

bool GltfExport::plan(std::string* error) {
  // The morph targets take at most a position and a normal a corner a
  // frame; their room is made once, and an export past what a GLB can hold
  // is refused before anything is built.
  uint64_t targetBytes = 0;
  for (const export_model_t& m : scene_.models) {
    SlotNode slot;
    slot.source = &m;
    slot.frames = static_cast<int>(m.model->frames.size());
    slot.primitives = export_primitives(m.model, m.hidden);
    uint64_t corners = 0;
    for (const export_primitive_t& p : slot.primitives) corners += p.vertex.size();
    if (slot.frames > 1) targetBytes += uint64_t(slot.frames - 1) * corners * 24;
    slots_.push_back(std::move(slot));
    totalSteps_ += std::max(1, slots_.back().frames);
  }
  if (targetBytes > options_.maxBytes)
    return set_error(error, "its frames would take %llu bytes, more than the %llu an export may hold",
                     static_cast<unsigned long long>(targetBytes), static_cast<unsigned long long>(options_.maxBytes));
  doc_.reserveOffsets(size_t(targetBytes));
  return true;
}

// One named animation of the main model: its frames first..last, then first
// again, so that a player looping it blends the last frame back into the
// first as the view does. Every model shows the main model's frame number;
// one without that frame is hidden, as the view leaves it out.
void GltfExport::addAnimation(const std::string& name, int first, int last) {
  const int keys = last - first + 2;
  std::vector<int> frame(static_cast<size_t>(keys));
  std::vector<float> times(static_cast<size_t>(keys));
  for (int i = 0; i < keys; ++i) {
    frame[size_t(i)] = i + 1 < keys ? first + i : first;
    times[size_t(i)] = key_time(i);
  }
  const char* interpolation = options_.step ? "STEP" : "LINEAR";
  json samplers = json::array(), channels = json::array();
  int input = -1;
  auto channel = [&](int node, const char* path, int output, const char* how) {
    if (input < 0) input = doc_.times(times);
    samplers.push_back({{"input", input}, {"output", output}, {"interpolation", how}});
    channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", node}, {"path", path}}}});
  };
  for (const SlotNode& slot : slots_) {
    if (slot.frames == 0) continue;
    // Shown from key i to the next only while both of their frames exist;
    // the closing key goes on as the first does.
    std::vector<float> shown;
    bool hides = false;
    for (int i = 0; i < keys; ++i) {
      const int next = frame[size_t(i + 1 < keys ? i + 1 : 1)];
      const float s = frame[size_t(i)] < slot.frames && next < slot.frames ? 1.0f : 0.0f;
      hides = hides || s == 0;
      shown.insert(shown.end(), {s, s, s});
    }
    if (hides) channel(slot.node, "scale", doc_.keys3(shown), "STEP");
    if (slot.targets > 0) {
      std::vector<uint32_t> ones;
      for (int i = 0; i < keys; ++i) {
        const int f = frame[size_t(i)];
        if (f >= 1 && f < slot.frames) ones.push_back(uint32_t(i) * uint32_t(slot.targets) + uint32_t(f - 1));
      }
      channel(slot.node, "weights", doc_.weights(size_t(keys) * size_t(slot.targets), ones), interpolation);
    }
    for (const SlotNode::Box& box : slot.boxes) {
      std::vector<float> t, s;
      for (int i = 0; i < keys; ++i) {
        float ti[3], si[3];
        box_pose(slot.source->model, box.object, std::min(frame[size_t(i)], slot.frames - 1), ti, si, &nonfinite_);
        t.insert(t.end(), ti, ti + 3);
        s.insert(s.end(), si, si + 3);
      }
      channel(box.node, "translation", doc_.keys3(t), interpolation);
      channel(box.node, "scale", doc_.keys3(s), interpolation);
    }
  }
  if (channels.empty()) return;
  json animation = {{"samplers", std::move(samplers)}, {"channels", std::move(channels)}};
  // A run of frames named by digits alone has no name to give.
  if (!name.empty()) animation["name"] = gltf_utf8(name);
  doc_.root["animations"].push_back(std::move(animation));
}

void GltfExport::addAnimations() {
  const mdx_model_t* main = scene_.models.front().model;
  const int count = mdx_anim_count(main);
  for (int n = 0; n < count; ++n) {
    int first = 0, last = 0;
    mdx_anim_range(main, n, &first, &last);
    addAnimation(mdx_anim_name(main, n), first, last);
  }
}

bool GltfExport::run(std::vector<export_file_t>& files, std::string* error) {
  if (scene_.models.empty() || !scene_.models.front().model) return set_error(error, "no model to export");
  if (!plan(error)) return false;

  doc_.root["asset"] = {{"version", "2.0"}, {"generator", "Orvane"}};
  doc_.root["scene"] = 0;
  doc_.root["scenes"] = json::array({{{"name", gltf_utf8(scene_.models.front().name)}, {"nodes", json::array()}}});
  for (SlotNode& slot : slots_)
    if (!addSlot(slot)) {
      if (error) error->clear();  // asked to stop: nothing to say
      return false;
    }
  if (!doc_.root.contains("meshes")) return set_error(error, "the models draw no triangles");
  addAnimations();
  if (nonfinite_ > 0)
    notes_.push_back(std::to_string(nonfinite_) + " values that are not numbers were written as 0");
  if (zeroNormals_ > 0)
    notes_.push_back(std::to_string(zeroNormals_) + " normals without length were written pointing up");

  files.clear();
  const bool glb = format_ == export_format_t::glb;
  const std::string binName = glb ? std::string() : export_companion_name(stem_, "", ".bin", pictures_);
  std::vector<std::vector<uint8_t>> buffer = doc_.finishBuffer(binName);
  const std::string text = doc_.root.dump(-1, ' ', false, json::error_handler_t::replace);
  files.push_back({stem_ + (glb ? ".glb" : ".gltf"), {}});
  if (glb)
    return glb_encode(text, std::move(buffer), files.front().pieces) ||
           set_error(error, "the model is too large for a GLB file");
  files.front().pieces.emplace_back(text.begin(), text.end());
  files.push_back({binName, std::move(buffer)});
  for (export_file_t& p : pictures_) files.push_back(std::move(p));
  return true;
}

}  // namespace

bool gltf_export(const export_scene_t& scene, const export_options_t& options, export_format_t format,
                 const std::string& stem, std::vector<export_file_t>& files, export_notes_t& notes,
                 const export_progress_t& progress, std::string* error) {
  GltfExport e(scene, options, format, stem, notes, progress);
  return e.run(files, error);
}
