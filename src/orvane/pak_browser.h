// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PAK archive panel at the right edge of the main window: the archive as
// a folder tree under the tab "PAK", with a filter field above the tree. A
// popup menu and double-clicks load models (with their skins), background and
// water pictures and sounds straight out of the archive, or copy entries out.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/mdx.h"
#include "pak/pak.h"
#include "platform/window.h"

class LineEdit;
class Menu;
class TabControl;
class TreeView;
struct TreeItem;

// What the panel asks of the window it sits in. Paths name scratch copies of
// entries; the panel reports its own errors.
class PakBrowserHost {
public:
  // Reads a model into model slot 0..5 and, when skinFile turns the model's
  // first skin into a readable file, that skin; false when the model cannot
  // be read, with everything on show as it was and *reason saying why.
  using SkinFile = std::function<std::string(const mdx_model_t& model)>;
  virtual bool loadArchiveModel(int slot, const std::string& path, const SkinFile& skinFile,
                                std::string* reason) = 0;
  // Whether model slot 0..5 holds a model.
  virtual bool hasModel(int slot) const = 0;
  // Reads a picture as the skin of the model in slot 0..5 and shows it
  // textured; false, with the skin on show as it was, when it cannot.
  virtual bool loadArchiveSkin(int slot, const std::string& path) = 0;
  // Reads a picture as the background or the water and shows it; false when
  // it cannot.
  enum class Picture { Background, Water };
  virtual bool loadArchivePicture(Picture which, const std::string& path) = 0;
  // Assembles the character whose folder in archive holds entry; false when
  // that folder is no character folder.
  virtual bool loadArchiveCharacter(const std::string& entry, const std::string& archive) = 0;
  // The folder a dialog for a kind of file ("extract") starts in, last used
  // and kept between runs ("" before any), and remembering a chosen path's.
  virtual std::string startFolder(const std::string& kind) const = 0;
  virtual void rememberFolder(const std::string& kind, const std::string& chosenPath) = 0;
  // Says what an extraction wrote (a file, or a folder of them).
  virtual void tellWritten(const std::string& path) = 0;

protected:
  ~PakBrowserHost() = default;
};

enum { PAK_TREE_ID = 1001, PAK_FILTER_ID = 1002 };

// Items of the popup menu.
enum {
  PAK_LOAD_MODEL = 1,
  PAK_MERGE_MODEL = 2,
  PAK_LOAD_BACKGROUND = 3,
  PAK_LOAD_WATER = 4,
  PAK_EXTRACT = 5,
  PAK_LOAD_CHARACTER = 6,
  PAK_LOAD_MAIN_SKIN = 7,
  // "Load as Merged Model Skin" > "Model 2" .. "Model 6": model slots 1..5.
  PAK_LOAD_MERGED_SKIN = 8,  // .. 12
};

class PakBrowser : public ChildWindow {
public:
  // host may be null: the panel then only lists, plays and extracts.
  PakBrowser(Widget* parent, PakBrowserHost* host);
  ~PakBrowser() override;  // closes the archive

  // Size events fill the panel with the tab control; the tree's right-clicks
  // and double-clicks act on the selected entry; edits of the filter field
  // show the matching entries. Every event is consumed.
  int handleEvent(const Event& event) override;

  // Lists the archive in the tree. False (and the archive on show stays)
  // when its directory cannot be read, with *reason (when given) saying why.
  bool openArchive(const char* path, std::string* reason = nullptr);
  // Empties pakPath and the tree; entryPath stays.
  void closeArchive();
  // Shows only entries whose path holds text, ignoring letter case, with
  // their folders; empty shows everything.
  void setFilter(const std::string& text);

  // Where the scratch copy of an entry goes: the user's private scratch
  // folder, "orvanetemp" and the scratch name; empty when the folder cannot
  // be had, and then *why (when given) says which paths were refused.
  static std::string scratchPath(const std::string& name, std::string* why = nullptr);
  // Whether path names such a scratch copy.
  static bool isScratchCopy(const std::string& path);
  // pak_browser_reload.cpp: lists the open archive again as it now is on
  // disk, with the same folders open and the same entry selected where they
  // still exist. False (and the listing on show stays) when it cannot be
  // read, with *reason (when given) saying why.
  bool reloadArchive(std::string* reason = nullptr);

  std::string pakPath;    // archive on show; empty while none is open
  std::string entryPath;  // entry the last right-click or double-click acted on

  // What a row's tooltip says: the entry's full path, its size and offset
  // (a folder's path, entries and bytes), and why it is greyed, if it is.
  std::string rowTooltip(TreeItem* item) const;

  TabControl* tabs = nullptr;
  Widget* page = nullptr;  // the "PAK" page: filter field above the tree
  LineEdit* filterEdit = nullptr;
  TreeView* tree = nullptr;
  Menu* popupMenu = nullptr;
  Menu* mergedSkinMenu = nullptr;  // "Load as Merged Model Skin"

private:
  void buildTree();
  void updateEntryPath();
  void showPopup(int x, int y);
  void loadModelEntry(int slot);
  void loadPictureEntry(PakBrowserHost::Picture which);
  void loadSkinEntry(int slot);
  // The first skin of a model read from the entry at modelEntry, copied to
  // a scratch file for slot; "" when the archive does not hold it.
  std::string extractModelSkin(const mdx_model_t& model, const std::string& modelEntry, int slot) const;
  bool holdsEntry(const std::string& name) const;
  void playSoundEntry();
  // "Extract...": proposes the entry's own name in the folder last used (at
  // first the archive's); a folder entry comes out whole, as a folder. Says
  // what it wrote when all of it came out.
  void extractWithDialog();
  void error(const char* text);
  // A failed extraction; without a scratch folder the second line says why.
  // "Error extracting from PAK file." and, on a second line, why: the
  // scratch folder that could not be had, else the reader's reason.
  void extractionError(const std::string& scratchProblem, const std::string& reason = std::string());

  PakBrowserHost* host_;

  // The listing of the open archive, for the filter and for the stored names
  // behind file items (names with odd bytes or empty components are not
  // rebuilt from the labels).
  std::vector<pak_entry_t> entries_;
  uint64_t archiveSize_ = 0;  // for telling entries whose data is not all there
  std::unordered_map<const TreeItem*, size_t> itemEntry_;
  std::string filter_;
  std::string extractFolder_;  // where "Extract..." saved last, without a host
  std::string soundProblem_;   // why the last sound could not play, once told
};
