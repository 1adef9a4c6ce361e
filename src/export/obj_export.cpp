// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/obj_export.h"

#include <charconv>
#include <unordered_map>

#include "export/export_files.h"
#include "export/export_mesh.h"
#include "image/png.h"
#include "io/error_text.h"

namespace {

// The shortest text that reads back as the very float.
void put_float(std::string& out, float v) {
  // std::to_chars with no format or precision gives the shortest form that round-trips. 32 bytes
  // is more than any float needs.
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  // Each number is written with a leading space, so a caller writes the keyword and then its
  // values, giving "v 1 0.5 -2".
  out += ' ';
  out.append(buf, end);
}

// OBJ and MTL names end at white space.
std::string obj_name(const std::string& name) {
  // An empty name becomes "model". Spaces, control bytes and '#' (which starts an OBJ comment)
  // each become '_', so "my box#2" gives "my_box_2". Bytes above 0x7F are kept as they are.
  std::string out = name.empty() ? "model" : name;
  for (char& c : out)
    if (static_cast<unsigned char>(c) <= ' ' || c == '#') c = '_';
  return out;
}

// Builds the OBJ and MTL text over several addModel calls, one model after another. The running
// counts of positions and coordinates carry the numbering from one model to the next. Pictures go
// into the caller's list.
class ObjWriter {
public:
  ObjWriter(const export_options_t& options, const std::string& stem, std::vector<export_file_t>& pictures,
            export_notes_t& notes)
      : options_(options), stem_(stem), pictures_(pictures), notes_(notes) {}

  void addModel(const export_model_t& m);
  std::string obj, mtl;
  int64_t nonfinite = 0;

private:
  void addMaterial(const export_model_t& m, const std::string& name);

  const export_options_t& options_;
  std::string stem_;
  std::vector<export_file_t>& pictures_;
  export_notes_t& notes_;
  // Numbers of the lines written so far, for the next model's indices (OBJ
  // counts from 1 over the whole file).
  size_t positions_ = 0, coordinates_ = 0;
  std::unordered_map<const image_t*, std::string> pictureNames_;
};

// Every model gets its own material. A skin shared by several models is encoded only once. A skin
// that fails to encode is remembered under an empty file name, so its note is given once and no
// map_Kd is written for it.
void ObjWriter::addMaterial(const export_model_t& m, const std::string& name) {
  mtl += "newmtl " + name + "\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nillum 1\n";
  if (!m.skin) return;
  auto found = pictureNames_.find(m.skin);
  if (found == pictureNames_.end()) {
    std::vector<uint8_t> png;
    std::string file;
    if (png_encode_image(m.skin, png)) {
      file = export_companion_name(stem_, m.name, ".png", pictures_);
      pictures_.push_back({file, {}});
      pictures_.back().pieces.push_back(std::move(png));
    } else {
      notes_.push_back("the skin of " + m.name + " cannot be written as PNG; its material is left untextured");
    }
    found = pictureNames_.emplace(m.skin, file).first;
  }
  if (!found->second.empty()) mtl += "map_Kd " + found->second + "\n";
}

void ObjWriter::addModel(const export_model_t& m) {
  // obj_export has already checked this frame against the main model only. Another model may have
  // fewer frames.
  const int k = options_.frame;
  if (k >= static_cast<int>(m.model->frames.size())) {
    notes_.push_back(m.name + " has no frame " + std::to_string(k) + " and is left out");
    return;
  }
  const std::vector<export_primitive_t> primitives = export_primitives(m.model, m.hidden);
  if (primitives.empty()) {
    notes_.push_back(m.name + " draws no triangles and is left out");
    return;
  }
  const std::string name = obj_name(m.name);
  addMaterial(m, name);
  obj += "o " + name + "\n";
  // A position and a normal for each vertex the shown triangles use, in the
  // order first used; a texture coordinate for each corner.
  std::unordered_map<int32_t, size_t> index;
  std::string normals;
  for (const export_primitive_t& p : primitives)
    for (const int32_t v : p.vertex) {
      // The first use of a vertex gets the next file-wide number. With positions_ at 10, the first
      // new vertex is 11 and the next is 12. A vertex seen again, even in another primitive, keeps
      // its number and is not written twice.
      if (!index.emplace(v, positions_ + index.size() + 1).second) continue;
      float pos[3], normal[3];
      export_vertex(m.model, k, v, pos, normal, &nonfinite);
      obj += 'v';
      for (const float c : pos) put_float(obj, c);
      obj += '\n';
      // Normals are gathered apart and appended after all the positions. Each vn then has the same
      // number as its v, so a face can use one number for both.
      normals += "vn";
      for (const float c : normal) put_float(normals, c);
      normals += '\n';
    }
  obj += normals;
  // Coordinates are written per corner, not per vertex, because one vertex can carry different st
  // in different corners.
  for (const export_primitive_t& p : primitives) {
    for (size_t c = 0; c < p.vertex.size(); ++c) {
      obj += "vt";
      // OBJ counts t up from the picture's bottom row.
      put_float(obj, export_finite(p.st[2 * c], &nonfinite));
      put_float(obj, 1.0f - export_finite(p.st[2 * c + 1], &nonfinite));
      obj += '\n';
    }
  }
  obj += "usemtl " + name + "\n";
  for (const export_primitive_t& p : primitives) {
    obj += "g " + name + "_" + obj_name(export_object_name(p.object)) + "\n";
    // Any trailing indices that do not make up a whole triangle are skipped. Indices point at
    // corners: with coordinates_ at 5, corner 0 is vt 6.
    for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
      obj += 'f';
      for (size_t i = t; i < t + 3; ++i) {
        const uint32_t c = p.indices[i];
        const std::string v = std::to_string(index[p.vertex[c]]);
        obj += ' ' + v + '/' + std::to_string(coordinates_ + c + 1) + '/' + v;
      }
      obj += '\n';
    }
    coordinates_ += p.vertex.size();
  }
  // Advanced only after the faces are written, because they still need the count of earlier
  // models.
  positions_ += index.size();
}

}  // namespace

bool obj_export(const export_scene_t& scene, const export_options_t& options, const std::string& stem,
                std::vector<export_file_t>& files, export_notes_t& notes, std::string* error) {
  files.clear();
  if (scene.models.empty() || !scene.models.front().model) return set_error(error, "no model to export");
  const export_model_t& main = scene.models.front();
  const int frames = static_cast<int>(main.model->frames.size());
  // Only the main model's frames are checked here. Other models without this frame are left out
  // with a note in addModel.
  if (options.frame < 0 || options.frame >= frames)
    return set_error(error, "frame %d is out of range: %s has %d frames", options.frame, main.name.c_str(), frames);

  std::vector<export_file_t> pictures;
  ObjWriter w(options, stem, pictures, notes);
  // The MTL name is chosen while the picture list is still empty.
  const std::string mtlName = export_companion_name(stem, "", ".mtl", pictures);
  w.obj = "# " + obj_name(main.name) + ", frame " + std::to_string(options.frame) + " (" +
          obj_name(main.model->frames[size_t(options.frame)].name) + ")\nmtllib " + mtlName + "\n";
  for (const export_model_t& m : scene.models) w.addModel(m);
  if (w.nonfinite > 0) notes.push_back(std::to_string(w.nonfinite) + " values that are not numbers were written as 0");
  // Names are passed through obj_name, so the header holds no newline. Only a face line can match
  // "\nf ".
  if (w.obj.find("\nf ") == std::string::npos) return set_error(error, "the models draw no triangles");
  files.push_back({stem + ".obj", {}});
  files.back().pieces.emplace_back(w.obj.begin(), w.obj.end());
  files.push_back({mtlName, {}});
  files.back().pieces.emplace_back(w.mtl.begin(), w.mtl.end());
  for (export_file_t& p : pictures) files.push_back(std::move(p));
  return true;
}
