// SPDX-License-Identifier: GPL-3.0-or-later
#include "orvane/pak_browser.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "image/picture.h"
#include "io/error_text.h"
#include "io/file_name.h"
#include "model/md2_read.h"
#include "model/skin_lookup.h"
#include "orvane/error_log.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menu.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/tab_control.h"
#include "platform/tree_view.h"

namespace {

const int FILTER_HEIGHT = 22;  // a line edit's height on the pages
// Model slots a picture can be put on: the main model's and the merged ones.
const int MERGED_SKIN_SLOTS = 6;

// The tab's page: it lays out the filter field and the tree whenever the tab
// control fits it into its display area, and lets every action climb on to
// the browser.
class PakPage : public ChildWindow {
public:
  PakPage(Widget* parent, PakBrowser* browser) : ChildWindow(parent), browser_(browser) {}
  int handleEvent(const Event& event) override {
    if (event.type != EV_SIZE) return 0;
    if (browser_->filterEdit) browser_->filterEdit->move(0, 0, event.width, FILTER_HEIGHT);
    if (browser_->tree)
      browser_->tree->move(0, FILTER_HEIGHT, event.width, std::max(event.height - FILTER_HEIGHT, 0));
    return 1;
  }

private:
  PakBrowser* browser_;
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Quake II models open like Kingpin's; the view reads PCX, PNG and JPEG
// pictures too.
bool is_model(const std::string& entry) { return model_file_name(entry.c_str()); }
bool is_picture(const std::string& entry) { return picture_file_name(entry); }

// The view tells a picture's kind by its name, ".tga" first, so a picture
// of another kind gets a scratch name with its own extension in place of
// the TGA one.
std::string picture_scratch_name(const std::string& entry, std::string name) {
  const picture_kind kind = picture_kind_of_extension(entry);
  if (kind != picture_kind::none && kind != picture_kind::tga) name.replace(name.find(".tga"), 4, file_extension(entry));
  return name;
}

// Case-insensitive search of a lower-case needle.
bool contains_folded(const char* name, const std::string& needle) {
  if (needle.empty()) return true;
  const size_t n = std::strlen(name);
  if (needle.size() > n) return false;
  for (size_t i = 0; i + needle.size() <= n; ++i) {
    size_t k = 0;
    while (k < needle.size() && lower(name[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

}  // namespace

std::string PakBrowser::scratchPath(const std::string& name, std::string* why) {
  // A folder only this user can enter: in the shared temporary folder anyone
  // could plant a link under a fixed name and have the program load their
  // file, or overwrite one of the user's own through it.
  const std::string folder = sys_private_temp_folder(why);
  if (folder.empty()) return std::string();
  return folder + "/orvanetemp" + name;
}

bool PakBrowser::isScratchCopy(const std::string& path) {
  return std::filesystem::path(path).filename().string().rfind("orvanetemp", 0) == 0;
}

PakBrowser::PakBrowser(Widget* parent, PakBrowserHost* host) : ChildWindow(parent), host_(host) {
  page = new PakPage(this, this);
  filterEdit = new LineEdit(page, 0, 0, 0, FILTER_HEIGHT, "", PAK_FILTER_ID);
  filterEdit->setTooltip("Show only entries whose path contains this text");
  tree = new TreeView(page, PAK_TREE_ID);

  tree->setTooltipSource([this](TreeItem* item) { return rowTooltip(item); });

  popupMenu = new Menu(this);
  popupMenu->appendItem("Load Model", PAK_LOAD_MODEL);
  popupMenu->appendItem("Merge Model", PAK_MERGE_MODEL);
  popupMenu->appendItem("Load Character", PAK_LOAD_CHARACTER);
  popupMenu->appendSeparator();
  popupMenu->appendItem("Load as Main Model Skin", PAK_LOAD_MAIN_SKIN);
  mergedSkinMenu = new Menu(this);
  for (int slot = 1; slot < MERGED_SKIN_SLOTS; ++slot)
    mergedSkinMenu->appendItem("Model " + std::to_string(slot + 1), PAK_LOAD_MERGED_SKIN + slot - 1);
  popupMenu->appendSubmenu("Load as Merged Model Skin", mergedSkinMenu);
  popupMenu->appendItem("Load Background", PAK_LOAD_BACKGROUND);
  popupMenu->appendItem("Load Water", PAK_LOAD_WATER);
  popupMenu->appendSeparator();
  popupMenu->appendItem("Extract...", PAK_EXTRACT);

  tabs = new TabControl(this);
  tabs->addPage(page, "PAK");
}

PakBrowser::~PakBrowser() {
  // At quit the toolkit may have destroyed the tree already (newest first).
  tree = static_cast<TreeView*>(findById(PAK_TREE_ID));
  closeArchive();
}

bool PakBrowser::openArchive(const char* path, std::string* reason) {
  std::vector<pak_entry_t> listing;
  uint64_t size = 0;
  if (!path || !*path || !pak_read_directory(path, listing, reason, &size)) return false;
  pakPath = path;
  entries_ = std::move(listing);
  archiveSize_ = size;
  buildTree();
  return true;
}

void PakBrowser::closeArchive() {
  pakPath.clear();
  entries_.clear();
  itemEntry_.clear();
  if (tree) tree->deleteAll();
}

void PakBrowser::setFilter(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) c = lower(c);
  if (folded == filter_) return;
  filter_ = folded;
  buildTree();
}

// One item per folder: the listing keeps every folder's entries together, so
// a component equal to the one last inserted at its depth is that same
// folder. Whole components are remembered at any depth, and empty components
// (a leading, doubled or trailing "/") are skipped.
void PakBrowser::buildTree() {
  itemEntry_.clear();
  if (!tree) return;
  tree->deleteAll();
  tree->beginFill();
  std::vector<std::string_view> remembered;
  std::vector<TreeItem*> items;  // items[k]: the item of remembered[k]
  std::vector<std::string_view> parts;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const char* name = entries_[i].name;
    if (!contains_folded(name, filter_)) continue;
    parts.clear();
    for (const char* p = name; *p;) {
      const char* end = std::strchr(p, '/');
      const size_t len = end ? size_t(end - p) : std::strlen(p);
      if (len > 0) parts.emplace_back(p, len);
      p += len;
      if (*p == '/') ++p;
    }
    if (parts.empty()) continue;
    for (size_t k = 0; k < parts.size(); ++k) {
      if (k < remembered.size() && remembered[k] == parts[k]) continue;
      TreeItem* item = tree->insertItem(k == 0 ? nullptr : items[k - 1], std::string(parts[k]));
      remembered.resize(k + 1);
      items.resize(k + 1);
      remembered[k] = parts[k];
      items[k] = item;
    }
    if (!itemEntry_.emplace(items[parts.size() - 1], i).second) continue;
    // Listed, but its data is not all there or its name may be cut short:
    // greyed, the reason at hand.
    const std::string warning = pak_entry_warning(entries_[i], archiveSize_);
    if (!warning.empty()) tree->setItemProblem(items[parts.size() - 1], warning);
  }
  tree->endFill();
  // Every match on show, inside however many folders it lies.
  if (!filter_.empty()) tree->expandAll();
}

void PakBrowser::updateEntryPath() {
  TreeItem* item = tree ? tree->selectedItem() : nullptr;
  if (!item) return;
  auto found = itemEntry_.find(item);
  if (found != itemEntry_.end()) {
    entryPath = entries_[found->second].name;
    return;
  }
  std::string path = tree->itemText(item);
  for (TreeItem* up = tree->itemParent(item); up; up = tree->itemParent(up)) path = tree->itemText(up) + "/" + path;
  entryPath = path;
}

int PakBrowser::handleEvent(const Event& event) {
  if (event.type == EV_SIZE) {
    if (tabs) tabs->move(0, 0, event.width, event.height);
  } else if (event.type == EV_ACTION && event.id == PAK_FILTER_ID && filterEdit) {
    setFilter(filterEdit->text());
  } else if (event.type == EV_ACTION && event.id == PAK_TREE_ID) {
    if (event.treeFlags & TREE_RIGHT_CLICK) {
      updateEntryPath();
      showPopup(event.x, event.y);
    } else if (event.treeFlags & TREE_DOUBLE_CLICK) {
      updateEntryPath();
      if (is_model(entryPath))
        loadModelEntry(0);
      else if (is_picture(entryPath) && host_ && host_->hasModel(0))
        loadSkinEntry(0);
      else if (is_picture(entryPath))
        loadPictureEntry(PakBrowserHost::Picture::Background);
      else if (has_extension(entryPath, ".wav"))
        playSoundEntry();
    }
  }
  return 1;
}

void PakBrowser::showPopup(int x, int y) {
  const bool model = is_model(entryPath);
  const bool picture = is_picture(entryPath);
  const bool character = has_extension(entryPath, ".mdx");
  popupMenu->enableItem(PAK_LOAD_MODEL, model);
  popupMenu->enableItem(PAK_MERGE_MODEL, model);
  popupMenu->enableItem(PAK_LOAD_CHARACTER, character);
  popupMenu->enableItem(PAK_LOAD_BACKGROUND, picture);
  popupMenu->enableItem(PAK_LOAD_WATER, picture);
  popupMenu->enableItem(PAK_EXTRACT, true);
  // A picture goes on any model on show.
  const auto loaded = [this](int slot) { return host_ && host_->hasModel(slot); };
  popupMenu->enableItem(PAK_LOAD_MAIN_SKIN, picture && loaded(0));
  bool anyMerged = false;
  for (int slot = 1; slot < MERGED_SKIN_SLOTS; ++slot) {
    mergedSkinMenu->enableItem(PAK_LOAD_MERGED_SKIN + slot - 1, picture && loaded(slot));
    anyMerged = anyMerged || loaded(slot);
  }
  popupMenu->enableSubmenu(mergedSkinMenu, picture && anyMerged);
  const int chosen = popupMenu->popup(tree, x, y);
  if (chosen >= PAK_LOAD_MERGED_SKIN && chosen < PAK_LOAD_MERGED_SKIN + MERGED_SKIN_SLOTS - 1) {
    if (picture) loadSkinEntry(chosen - PAK_LOAD_MERGED_SKIN + 1);
    return;
  }
  switch (chosen) {
    case PAK_LOAD_MAIN_SKIN:
      if (picture) loadSkinEntry(0);
      break;
    case PAK_LOAD_MODEL:
      if (model) loadModelEntry(0);
      break;
    case PAK_MERGE_MODEL:
      if (model) loadModelEntry(1);
      break;
    case PAK_LOAD_BACKGROUND:
      if (picture) loadPictureEntry(PakBrowserHost::Picture::Background);
      break;
    case PAK_LOAD_WATER:
      if (picture) loadPictureEntry(PakBrowserHost::Picture::Water);
      break;
    case PAK_EXTRACT:
      extractWithDialog();
      break;
    case PAK_LOAD_CHARACTER:
      // The entry's folder in the archive; an entry outside a character
      // folder loads alone.
      if (character && !(host_ && host_->loadArchiveCharacter(entryPath, pakPath))) loadModelEntry(0);
      break;
    default:  // dismissed
      break;
  }
}

void PakBrowser::error(const char* text) { ui_message_box(this, text, "ERROR", ICON_ERROR); }

void PakBrowser::extractionError(const std::string& scratchProblem, const std::string& reason) {
  std::string text = "Error extracting from PAK file.";
  if (!scratchProblem.empty()) text += "\n" + logNoScratchFolder(scratchProblem);
  else if (!reason.empty()) text += "\n" + reason;
  error(text.c_str());
}

void PakBrowser::loadModelEntry(int slot) {
  std::string why;
  const std::string scratch = scratchPath("orvane" + file_extension(entryPath) + std::to_string(slot), &why);
  std::string reason;
  if (scratch.empty() || !pak_extract_entry(pakPath.c_str(), entryPath.c_str(), scratch.c_str(), &reason)) {
    extractionError(why, reason);
    return;
  }
  if (!host_) return;
  // A missing skin leaves the texture slot as it was, without a word.
  const std::string entry = entryPath;
  const auto skinFile = [this, entry, slot](const mdx_model_t& model) { return extractModelSkin(model, entry, slot); };
  if (!host_->loadArchiveModel(slot, scratch, skinFile, &reason)) error(("Error loading model.\n" + reason).c_str());
}

bool PakBrowser::holdsEntry(const std::string& name) const {
  for (const pak_entry_t& e : entries_)
    if (name == e.name) return true;
  return false;
}

std::string PakBrowser::extractModelSkin(const mdx_model_t& model, const std::string& modelEntry, int slot) const {
  // The archive's own rule: names exactly as stored, a bare file name
  // beside the model first.
  const std::string name = archive_skin_find(model, modelEntry, [this](const std::string& n) { return holdsEntry(n); });
  if (name.empty()) return std::string();
  std::string skin = scratchPath(picture_scratch_name(name, "orvane.tga" + std::to_string(slot)));
  if (skin.empty() || !pak_extract_entry(pakPath.c_str(), name.c_str(), skin.c_str())) return std::string();
  return skin;
}

void PakBrowser::loadSkinEntry(int slot) {
  // The scratch name of a skin for that slot, as a model's own skin gets.
  std::string why;
  const std::string scratch = scratchPath(picture_scratch_name(entryPath, "orvane.tga" + std::to_string(slot)), &why);
  std::string reason;
  if (scratch.empty() || !pak_extract_entry(pakPath.c_str(), entryPath.c_str(), scratch.c_str(), &reason)) {
    extractionError(why, reason);
    return;
  }
  // The picture is read before the skin on show goes; the reader has told
  // why one cannot be read.
  if (host_ && !host_->loadArchiveSkin(slot, scratch)) error("Error loading skin.");
}

void PakBrowser::loadPictureEntry(PakBrowserHost::Picture which) {
  // Named after the texture slot each goes to.
  const char* name = which == PakBrowserHost::Picture::Background ? "3.tga" : "4.tga";
  std::string why;
  const std::string scratch = scratchPath(picture_scratch_name(entryPath, name), &why);
  std::string reason;
  if (scratch.empty() || !pak_extract_entry(pakPath.c_str(), entryPath.c_str(), scratch.c_str(), &reason)) {
    extractionError(why, reason);
    return;
  }
  if (host_ && !host_->loadArchivePicture(which, scratch)) error("Error loading skin.");
}

void PakBrowser::playSoundEntry() {
  // Stopped first, so the scratch file is free when it is rewritten.
  sound_stop();
  std::string why;
  const std::string scratch = scratchPath("44.wav", &why);
  std::string reason;
  if (scratch.empty() || !pak_extract_entry(pakPath.c_str(), entryPath.c_str(), scratch.c_str(), &reason)) {
    extractionError(why, reason);
    return;
  }
  // Why a sound cannot play is told once, not at every double-click.
  std::string problem;
  if (!sound_play_file(scratch, &problem) && problem != soundProblem_) {
    soundProblem_ = problem;
    error(("Error playing sound.\n" + problem).c_str());
  }
}

void PakBrowser::extractWithDialog() {
  namespace fs = std::filesystem;
  std::string start = host_ ? host_->startFolder("extract") : extractFolder_;
  if (start.empty()) start = fs::path(pakPath).parent_path().string();
  const std::string name = entryPath.substr(entryPath.find_last_of('/') + 1);
  std::string dest;
  if (!ui_save_file(this, (fs::path(start) / name).string(), "*.*", &dest)) return;
  extractFolder_ = fs::path(dest).parent_path().string();
  if (host_) host_->rememberFolder("extract", dest);
  TreeItem* selected = tree ? tree->selectedItem() : nullptr;
  const bool folder = selected && !tree->itemChildren(selected).empty();
  std::string reason;
  pak_folder_result_t result;
  result.written = 1;
  const bool done =
      folder ? pak_extract_folder(pakPath.c_str(), entryPath, dest.c_str(), pak_name_match::exact, &result, &reason)
             : pak_extract_entry(pakPath.c_str(), entryPath.c_str(), dest.c_str(), &reason);
  if (!done) return extractionError("", reason);
  if (host_) return host_->tellWritten(dest);
  // Told over the main window, as its boxes are.
  Widget* top = this;
  while (top->parent()) top = top->parent();
  const size_t written = result.written;
  ui_notify(top, "Extracted " + std::to_string(written) + (written == 1 ? " file to " : " files to ") + dest);
}

std::string PakBrowser::rowTooltip(TreeItem* item) const {
  if (!item || !tree) return std::string();
  auto found = itemEntry_.find(item);
  if (found != itemEntry_.end()) {
    const pak_entry_t& e = entries_[found->second];
    std::string text = printable_bytes(e.name, std::strlen(e.name)) + "\n" + std::to_string(e.length) +
                       " bytes at offset " + std::to_string(e.offset);
    const std::string warning = pak_entry_warning(e, archiveSize_);
    return warning.empty() ? text : text + "\n" + warning;
  }
  // A folder row: its path, and what lies inside it in the whole archive.
  std::string path = tree->itemText(item);
  for (TreeItem* up = tree->itemParent(item); up; up = tree->itemParent(up)) path = tree->itemText(up) + "/" + path;
  const std::string prefix = path + "/";
  size_t count = 0;
  uint64_t bytes = 0;
  for (const pak_entry_t& e : entries_)
    if (std::strncmp(e.name, prefix.c_str(), prefix.size()) == 0) {
      ++count;
      bytes += uint64_t(std::max(e.length, 0));
    }
  return prefix + "\n" + std::to_string(count) + (count == 1 ? " entry, " : " entries, ") + std::to_string(bytes) +
         " bytes";
}
