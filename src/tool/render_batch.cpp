// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/render_batch.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "image/picture.h"
#include "image/png.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "model/md2_read.h"
#include "model/skin_lookup.h"
#include "platform/label_text.h"
#include "tool/batch_inputs.h"
#include "tool/contact_sheet.h"
#include "tool/progress_line.h"
#include "tool/render_options.h"
#include "tool/render_picture.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"
#include "view/model_view.h"
#include "view/texture_cache.h"

namespace {

const char* const COMMAND = "render";
// The label font's pixel size, used only for the contact sheet's strips.
constexpr int LABEL_PIXELS = 12;

// Draws the models of one list into one view, each as a lone render of it
// would: the same scene options, the skin it would find, the same framing.
class BatchDrawer {
public:
  // The texture cache is tied to this view, so a skin shared by several models is decoded and
  // uploaded once for the whole batch.
  BatchDrawer(const render_options_t& o, const batch_list_t& list, ModelView& view)
      : o_(o), list_(list), view_(view), cache_(view) {}

  bool draw(const batch_model_t& item, const std::string& shown, image_t& picture, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!batch_read_model(list_, item, bytes, why)) return false;
    mdx_model_ptr model = model_read_from_bytes(bytes.data(), bytes.size(), why);
    if (!model) return false;
    // Slots beyond the first are emptied so a merged model from an earlier item is not drawn with
    // this one.
    for (int slot = 1; slot < MODEL_SLOTS; ++slot) view_.setModel(slot, mdx_model_ptr());
    // Counted before the model is moved into the view.
    const int frames = static_cast<int>(model->frames.size());
    const mdx_model_t* shownModel = view_.setModel(0, std::move(model));
    const int highest = std::max(o_.frame, o_.next);
    // Both frames drawn must exist: frame 3 with next 5 on a 4-frame model fails as "frame 5".
    if (highest >= frames)
      return set_error(why, "frame %d is out of range: it has %d frames", highest, frames);

    // With --skin none no lookup is made; an unskinned model gets texture 0 so the previous
    // model's skin is not worn.
    const bool skinned = !tool_view_no_skin(o_.view.skin) && wearSkin(item, *shownModel);
    if (!skinned) cache_.use(skin_texture_slot(0), 0);
    tool_view_options_t scene = o_.view;
    // The copy names the item as shown, so scene messages name this model, not the list.
    scene.model = shown;
    if (!tool_view_apply(COMMAND, view_, scene, skinned)) return set_error(why, "its scene options do not fit it");
    // Framing covers every frame from the lower to the higher of the two drawn.
    tool_view_fit(view_, scene, std::min(o_.frame, o_.next), highest);
    view_.setFrameState(o_.frame, o_.frame, o_.frame, o_.next, o_.fraction);
    if (!tool_read_picture(view_, o_.thumbnail, picture)) return set_error(why, "the picture cannot be read back");
    return true;
  }

private:
  // The skin a lone render would wear: in an archive the entry the PAK
  // panel would load, beside a file the one found in the folders above it.
  // None found draws untextured, as there.
  bool wearSkin(const batch_model_t& item, const mdx_model_t& model) {
    // A model naming no skin is drawn untextured.
    const std::string stored = archive_skin_entry(model);
    if (stored.empty()) return false;
    std::string key;
    std::vector<uint8_t> bytes;
    // archive >= 0 marks a model read out of a listed archive.
    if (item.archive >= 0) {
      const batch_archive_t& archive = list_.archives[static_cast<size_t>(item.archive)];
      const std::string entry =
          archive_skin_find(model, item.name, [&](const std::string& name) { return archive.byName.count(name) > 0; });
      if (entry.empty()) return false;
      // The key joins archive path and entry with a newline, so the same entry name in two
      // archives is cached twice.
      key = archive.path + '\n' + entry;
      // A cached skin is bound and counted as worn without reading anything.
      if (unsigned name = cache_.find(key)) return cache_.use(skin_texture_slot(0), name), true;
      if (!batch_read_entry(archive, entry, bytes, nullptr)) return false;
    } else {
      // For a loose file the path skin_lookup finds is itself the key.
      key = skin_lookup(item.file, stored);
      if (key.empty()) return false;
      if (unsigned name = cache_.find(key)) return cache_.use(skin_texture_slot(0), name), true;
      if (!file_read_all(key.c_str(), bytes)) return false;
    }
    // An undecodable picture gives name 0: the slot is bound to no texture and false is returned.
    image_ptr picture = picture_decode(picture_kind_in_name(key), bytes.data(), bytes.size());
    const unsigned name = picture ? cache_.add(key, *picture) : 0;
    cache_.use(skin_texture_slot(0), name);
    return name != 0;
  }

  const render_options_t& o_;
  const batch_list_t& list_;
  ModelView& view_;
  TextureCache cache_;
};

}  // namespace

int tool_render_batch(render_options_t& o) {
  batch_list_t list;
  batch_list_inputs(o.inputs, list);
  ProgressLine progress(stderr, ProgressLine::styleFor(stderr, o.quiet), COMMAND, static_cast<int>(list.models.size()));
  int failed = 0;
  // Every folder or archive that could not be listed counts as a failure, but the models that were
  // listed are still drawn.
  for (const std::string& problem : list.problems) {
    progress.problem("cannot list models of " + problem);
    ++failed;
  }
  if (list.models.empty()) {
    // Only when no listing problem already explains it.
    if (!failed) progress.problem("no .mdx or .md2 models found");
    return TOOL_FAILED;
  }
  if (!o.outFolder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.outFolder, ec);
    if (ec) return tool_fail(COMMAND, "cannot make the folder '%s': %s", o.outFolder.c_str(), ec.message().c_str());
  }
  LabelText text(LABEL_PIXELS);
  // The font is needed only for the sheet's labels, so single files go on without it.
  if (!o.sheet.empty() && !text.ok()) return tool_fail(COMMAND, "no font for the labels: %s", text.error().c_str());

  auto view = std::make_unique<ModelView>(o.view.width, o.view.height);
  if (!view->hasContext() || !view->makeCurrent())
    return tool_fail(COMMAND, "no OpenGL context could be had (EGL offscreen)");
  if (!tool_view_load_backdrops(COMMAND, *view, o.view)) return TOOL_FAILED;
  // Thumbnails are drawn over the key colour.
  if (o.thumbnail) view->setBackgroundColor(TOOL_THUMBNAIL_KEY[0], TOOL_THUMBNAIL_KEY[1], TOOL_THUMBNAIL_KEY[2]);

  BatchDrawer drawer(o, list, *view);
  BatchNames names;
  std::vector<sheet_cell_t> cells;
  for (const batch_model_t& item : list.models) {
    // The shown name is made printable for progress lines and labels; the raw name still picks the
    // output file.
    const std::string shown = printable_bytes(item.name.data(), item.name.size());
    progress.begin(shown);
    image_t picture;
    std::string why;
    // A model that cannot be drawn is counted and skipped; the rest go on.
    if (!drawer.draw(item, shown, picture, &why)) {
      progress.problem("cannot draw '" + shown + "': " + why);
      ++failed;
      continue;
    }
    // With a sheet the pictures are kept in memory and no single files are written.
    if (!o.sheet.empty()) {
      cells.push_back({std::move(picture), shown});
      continue;
    }
    // An empty out folder joins to the bare file name from names.take.
    const std::string path = (std::filesystem::path(o.outFolder) / names.take(item.name)).string();
    if (!png_write_image(path.c_str(), &picture)) {
      progress.problem("cannot write '" + path + "' for '" + shown + "'");
      ++failed;
    }
  }
  // The bar is cleared before the sheet is written, so its messages get clean lines.
  progress.finish();
  if (!o.sheet.empty() && !cells.empty()) {
    const image_t sheet = contact_sheet(cells, sheet_columns(static_cast<int>(cells.size()), o.columns), text);
    // Empty pixels are contact_sheet's sign that the sheet could not be made.
    if (sheet.pixels.empty() || !png_write_image(o.sheet.c_str(), &sheet))
      return tool_fail(COMMAND, "cannot write the sheet '%s'", o.sheet.c_str());
  }
  // Any failure, listing, drawing or writing, gives TOOL_FAILED even though the other files were
  // written.
  return failed ? TOOL_FAILED : TOOL_OK;
}
