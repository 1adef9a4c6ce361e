#include "pak/pak_browser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "orvane/main_window.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menu.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/tab_control.h"
#include "platform/tree_view.h"
#include "view/model_view.h"

namespace {

const int FILTER_HEIGHT = 20;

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

// The extension of the path's last component, from its last dot, in lower
// case; empty when the component has no dot.
std::string extension_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start) return std::string();
  std::string ext = path.substr(dot);
  for (char& c : ext) c = lower(c);
  return ext;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The view reads a picture as PCX only when its path names no ".tga", so a
// PCX entry gets a scratch name ending in ".pcx" instead of the TGA one.
bool is_pcx(const std::string& entry) { return extension_of(entry) == ".pcx"; }
std::string picture_scratch_name(const std::string& entry, std::string name) {
  if (is_pcx(entry)) name.replace(name.find(".tga"), 4, ".pcx");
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

std::string PakBrowser::scratchPath(const std::string& name) {
  // A folder only this user can enter: in the shared temporary folder anyone
  // could plant a link under a fixed name and have the program load their
  // file, or overwrite one of the user's own through it.
  const std::string folder = sys_private_temp_folder();
  if (folder.empty()) return std::string();
  return folder + "/orvanetemp" + name;
}

PakBrowser::PakBrowser(Widget* mainWindow) : ChildWindow(mainWindow) {
  page = new PakPage(this, this);
  filterEdit = new LineEdit(page, 0, 0, 0, FILTER_HEIGHT, "", PAK_FILTER_ID);
  filterEdit->setTooltip("Show only entries whose path contains this text");
  tree = new TreeView(page, PAK_TREE_ID);

  popupMenu = new Menu(this);
  popupMenu->appendItem("Load Model", PAK_LOAD_MODEL);
  popupMenu->appendItem("Merge Model", PAK_MERGE_MODEL);
  popupMenu->appendItem("Load Character", PAK_LOAD_CHARACTER);
  popupMenu->appendSeparator();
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

bool PakBrowser::openArchive(const char* path) {
  std::vector<pak_entry_t> listing;
  if (!path || !*path || !pak_read_directory(path, listing)) return false;
  pakPath = path;
  entries_ = std::move(listing);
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
    itemEntry_.emplace(items[parts.size() - 1], i);
  }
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
      const std::string ext = extension_of(entryPath);
      if (ext == ".mdx" || ext == ".md2")
        loadModelEntry(0);
      else if (ext == ".tga" || ext == ".pcx")
        loadTextureEntry(3);
      else if (ext == ".wav")
        playSoundEntry();
    }
  }
  return 1;
}

void PakBrowser::showPopup(int x, int y) {
  // Quake II models open like Kingpin's.
  const bool model = contains(entryPath, ".mdx") || contains(entryPath, ".md2");
  // The view reads PCX pictures too, so they are offered as pictures.
  const bool picture = contains(entryPath, ".tga") || contains(entryPath, ".pcx");
  popupMenu->enableItem(PAK_LOAD_MODEL, model);
  popupMenu->enableItem(PAK_MERGE_MODEL, model);
  popupMenu->enableItem(PAK_LOAD_CHARACTER, extension_of(entryPath) == ".mdx");
  popupMenu->enableItem(PAK_LOAD_BACKGROUND, picture);
  popupMenu->enableItem(PAK_LOAD_WATER, picture);
  popupMenu->enableItem(PAK_EXTRACT, true);
  const int chosen = popupMenu->popup(tree, x, y);
  switch (chosen) {
    case PAK_LOAD_MODEL:
    case PAK_MERGE_MODEL:
      if (model) loadModelEntry(chosen - 1);
      break;
    case PAK_LOAD_BACKGROUND:
    case PAK_LOAD_WATER:
      if (contains(entryPath, ".tga") || contains(entryPath, ".pcx")) loadTextureEntry(chosen);
      break;
    case PAK_EXTRACT:
      extractWithDialog();
      break;
    case PAK_LOAD_CHARACTER:
      // The entry's folder in the archive; an entry outside a character
      // folder loads alone.
      if (extension_of(entryPath) == ".mdx" && !mainWindow->loadCharacter(entryPath, pakPath)) loadModelEntry(0);
      break;
    default:  // dismissed
      break;
  }
}

void PakBrowser::error(const char* text) { ui_message_box(this, text, "Orvane", ICON_ERROR); }

void PakBrowser::loadModelEntry(int slot) {
  const std::string ext = extension_of(entryPath);
  const bool isModel = ext == ".mdx" || ext == ".md2";
  const std::string scratch = scratchPath(isModel ? "orvane" + ext + std::to_string(slot)
                                                 : picture_scratch_name(entryPath, "orvane.tga" + std::to_string(slot)));
  if (scratch.empty() || !pak_extract_entry(pakPath.c_str(), entryPath.c_str(), scratch.c_str())) {
    error("Error extracting from PAK file.");
    return;
  }
  ModelView* view = mainWindow->modelView;
  std::string path = scratch;
  if (!isModel) {
    if (!view->loadTexture(path.data(), skin_texture_slot(slot))) {
      error("Error loading skin.");
      return;
    }
    mainWindow->selectRenderMode(RENDER_TEXTURED);
    view->redraw();
    return;
  }
  if (slot == 0) mainWindow->endCharacter();
  mdx_model_t* model = view->setModel(slot, path.c_str());
  if (!model) {
    error("Error loading model.");
    return;
  }
  if (slot == 0) mainWindow->fillAnimationList(model, -1);
  mainWindow->updateModelInfo(model, slot);
  if (model->header.num_skins > 0 && !model->skins.empty()) {
    // The skin is looked up exactly as the model names it; a missing one
    // leaves the texture slot as it was, without a word.
    const std::string skinName = model->skins[0].data();
    std::string skin = scratchPath(picture_scratch_name(skinName, "orvane.tga" + std::to_string(slot)));
    if (!skin.empty() && pak_extract_entry(pakPath.c_str(), skinName.c_str(), skin.c_str()) &&
        view->loadTexture(skin.data(), skin_texture_slot(slot)))
      mainWindow->selectRenderMode(RENDER_TEXTURED);
  }
  if (slot == 0) view->centerModel();
  view->redraw();
}

void PakBrowser::loadTextureEntry(int slot) {
  const std::string scratch = scratchPath(picture_scratch_name(entryPath, std::to_string(slot) + ".tga"));
  if (scratch.empty() || !pak_extract_entry(pakPath.c_str(), entryPath.c_str(), scratch.c_str())) {
    error("Error extracting from PAK file.");
    return;
  }
  ModelView* view = mainWindow->modelView;
  std::string path = scratch;
  if (!view->loadTexture(path.data(), slot)) {
    error("Error loading skin.");
    return;
  }
  if (slot == 3) {
    mainWindow->backgroundCheck->setTicked(true);
    view->setFlag(VIEW_BACKGROUND, true);
  } else {
    mainWindow->waterCheck->setTicked(true);
    view->setFlag(VIEW_WATER, true);
  }
  mainWindow->selectRenderMode(RENDER_TEXTURED);
  view->redraw();
}

void PakBrowser::playSoundEntry() {
  // Stopped first, so the scratch file is free when it is rewritten.
  sound_stop();
  const std::string scratch = scratchPath("44.wav");
  if (scratch.empty() || !pak_extract_entry(pakPath.c_str(), entryPath.c_str(), scratch.c_str())) {
    error("Error extracting from PAK file.");
    return;
  }
  // A machine without sound output stays quiet.
  sound_play_file(scratch);
}

void PakBrowser::extractWithDialog() {
  std::string dest;
  if (!ui_save_file(this, "", "*.*", &dest)) return;
  if (!pak_extract_entry(pakPath.c_str(), entryPath.c_str(), dest.c_str())) error("Error extracting from PAK file.");
}
