// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/character.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <strings.h>

#include "io/file_name.h"

namespace {

// Each byte goes through unsigned char, since std::tolower on a negative char is undefined.
// Folding follows the current C locale.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// False when tail is longer than s, so compare is never given a start before the string.
bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// rfind from position 0 can only match at the start, so this tests a prefix.
bool starts_with(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

// Keeps the trailing slash, so folder and file name join back into the name. A bare file name has
// folder "".
std::string folder_of(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Lower-cased file name without its extension.
std::string stem_of(const std::string& name) {
  // Only the file name is cut at its dot, so a dot in a folder cannot shorten the stem:
  // "players/a.b/Body.MDX" gives "body".
  std::string file = lower(character_file_name(name));
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

bool is_model(const std::string& name) { return has_extension(name, ".mdx"); }

// The part a model stem stands for, or -1.
int part_of(const std::string& stem) {
  // The stem is already lower case, so "Body.MDX" and "BODY.mdx" both map to the body.
  if (stem == "head") return CHARACTER_HEAD;
  if (stem == "body" || stem == "upper_body") return CHARACTER_BODY;
  if (stem == "legs" || stem == "lower_body") return CHARACTER_LEGS;
  return -1;
}

// Hats, cigars and spare heads ride on the figure; anything else beside the
// parts is a gun.
bool is_extra(const std::string& stem) {
  // The w_ prefix is tested first, so a weapon whose stem holds one of the words below stays a
  // weapon.
  if (starts_with(stem, "w_")) return false;
  if (ends_with(stem, "_head") || starts_with(stem, "head_")) return true;
  // Words match anywhere in the stem, so "tophat" counts as a hat.
  static const char* const words[] = {"hat", "cigar", "cig", "fedora", "stetson", "helmet", "cap", "glasses", "shades"};
  for (const char* w : words)
    if (stem.find(w) != std::string::npos) return true;
  return false;
}

// "head_018.tga" or ".pcx" for part stem "head": the number, else -1.
int skin_number(const std::string& file, const std::string& part_stem) {
  const std::string f = lower(file);
  if (!ends_with(f, ".tga") && !ends_with(f, ".pcx")) return -1;
  const std::string head = part_stem + "_";
  // The length must be exactly the part stem, an underscore, three digits and a four-character
  // extension. For "head", "head_018.tga" is 5 + 3 + 4 = 12 characters and yields 18, while
  // "head_18.tga" and "head_0018.tga" give -1.
  if (f.size() != head.size() + 3 + 4 || !starts_with(f, head.c_str())) return -1;
  int n = 0;
  for (size_t i = head.size(); i < head.size() + 3; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(f[i]))) return -1;
    n = n * 10 + (f[i] - '0');
  }
  return n;
}

// The folder's file named `file` (any letter case), or "".
std::string find_file(const character_t& c, const std::string& file) {
  // Compares file names only, ignoring folders and letter case. The first match in files order
  // wins, which is name order once character_find has sorted them.
  for (const std::string& name : c.files)
    if (strcasecmp(character_file_name(name).c_str(), file.c_str()) == 0) return name;
  return std::string();
}

}  // namespace

std::string character_file_name(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool character_find(const std::string& chosen, const std::vector<std::string>& names, character_t* out) {
  // A chosen name that is not an .mdx fails before any name is scanned.
  if (!out || !is_model(chosen)) return false;
  character_t c;
  c.folder = folder_of(chosen);
  const std::string folder = lower(c.folder);
  bool chosen_present = false;
  for (const std::string& name : names) {
    // Keeps names whose folder equals the chosen one, ignoring case. An entry of a deeper folder
    // has a longer folder and is left out, and the size test drops a name that is only the folder
    // itself.
    if (name.size() <= folder.size() || lower(folder_of(name)) != folder) continue;
    c.files.push_back(name);
    // The chosen name must itself be among the names, compared whole and without regard to case.
    chosen_present |= strcasecmp(name.c_str(), chosen.c_str()) == 0;
  }
  if (!chosen_present) return false;
  // Sorting without regard to case makes the later lists, and which of two names wins a part,
  // follow name order, whatever order the caller listed them in.
  std::sort(c.files.begin(), c.files.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });

  for (const std::string& name : c.files) {
    if (!is_model(name)) continue;
    const std::string stem = stem_of(name);
    const int part = part_of(stem);
    // A model that is no part goes to the extras or the weapons by its stem.
    if (part < 0) {
      (is_extra(stem) ? c.extras : c.weapons).push_back(name);
    } else if (c.parts[part].empty() || (stem == "body" || stem == "legs" || stem == "head")) {
      // The plain name wins over upper_body / lower_body when both are there;
      // the other then counts as an extra.
      if (!c.parts[part].empty()) c.extras.push_back(c.parts[part]);
      c.parts[part] = name;
    } else {
      // Reached when a part is already taken by another name: "body.mdx" sorts before
      // "upper_body.mdx", so the latter lands here.
      c.extras.push_back(name);
    }
  }
  // A body is required, plus a head or legs.
  if (c.parts[CHARACTER_BODY].empty() || (c.parts[CHARACTER_HEAD].empty() && c.parts[CHARACTER_LEGS].empty()))
    return false;
  // Sorted again because a part replaced by its plain name is appended out of order.
  std::sort(c.extras.begin(), c.extras.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });

  // Skins are sought by the stem of the model that holds the part, so "upper_body.mdx" collects
  // "upper_body_NNN" pictures.
  for (int part = 0; part < CHARACTER_PARTS; ++part) {
    if (c.parts[part].empty()) continue;
    const std::string stem = stem_of(c.parts[part]);
    for (const std::string& name : c.files) {
      const int n = skin_number(character_file_name(name), stem);
      if (n >= 0) c.skins[part].push_back(n);
    }
    std::vector<int>& s = c.skins[part];
    std::sort(s.begin(), s.end());
    // A number found as both .tga and .pcx is kept once, so each list stays ascending without
    // repeats.
    s.erase(std::unique(s.begin(), s.end()), s.end());
  }
  *out = std::move(c);
  return true;
}

std::string character_skin_name(const character_t& c, int part, int number) {
  // A part out of range or missing from the folder, or a number outside 0 to 999, gives "" rather
  // than a name that cannot exist.
  if (part < 0 || part >= CHARACTER_PARTS || c.parts[part].empty() || number < 0 || number > CHARACTER_MAX_SKIN)
    return std::string();
  // With "body.mdx", part 1 and number 16 look for "body_016.tga" first, then "body_016.pcx".
  const std::string base = stem_of(c.parts[part]) + "_" + character_skin_number_text(number);
  std::string found = find_file(c, base + ".tga");
  return found.empty() ? find_file(c, base + ".pcx") : found;
}

std::string character_item_skin_name(const character_t& c, const std::string& model,
                                     const std::vector<std::string>& stored_skins) {
  const std::string stem = stem_of(model);
  // A picture beside the model with the model's stem comes before any name stored in the model.
  for (const char* ext : {".tga", ".pcx"}) {
    std::string found = find_file(c, stem + ext);
    if (!found.empty()) return found;
  }
  for (const std::string& skin : stored_skins) {
    // Only the file name of a stored skin is used, as its folder may not be this one. A stored
    // name that ends in a slash gives an empty file name and is skipped.
    std::string file = character_file_name(skin);
    if (file.empty()) continue;
    std::string found = find_file(c, file);
    if (!found.empty()) return found;
  }
  return std::string();
}

void character_default_skins(const character_t& c, int numbers[CHARACTER_PARTS]) {
  // Each part first gets its own lowest number, kept when no number is shared.
  for (int part = 0; part < CHARACTER_PARTS; ++part)
    numbers[part] = c.skins[part].empty() ? CHARACTER_NO_SKIN : c.skins[part].front();
  // Parts without skins do not stand in the way of a common number.
  for (int n : c.skins[CHARACTER_BODY].empty() ? c.skins[CHARACTER_HEAD] : c.skins[CHARACTER_BODY]) {
    // Candidates come in ascending order from the body's skins, or the head's when the body has
    // none, so the first that passes is the lowest shared number. With body {16, 18}, head {18}
    // and legs {10, 18}, 16 fails at the head, and 18 is then set for all three parts.
    bool everywhere = true;
    for (int part = 0; part < CHARACTER_PARTS; ++part)
      everywhere &= c.skins[part].empty() || std::binary_search(c.skins[part].begin(), c.skins[part].end(), n);
    if (everywhere) {
      for (int part = 0; part < CHARACTER_PARTS; ++part)
        if (!c.skins[part].empty()) numbers[part] = n;
      return;
    }
  }
}

bool character_parse_skin_set(const std::string& text, int numbers[CHARACTER_PARTS]) {
  int parsed[CHARACTER_PARTS];
  size_t i = 0;
  for (int part = 0; part < CHARACTER_PARTS; ++part) {
    // Blanks are allowed before the first number and required before the others.
    const size_t blanks = i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (part > 0 && i == blanks) return false;
    int n = 0, digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // A fourth digit fails, which also keeps n within 0 to 999.
      if (++digits > 3) return false;
      n = n * 10 + (text[i++] - '0');
    }
    if (digits == 0) return false;
    parsed[part] = n;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Trailing blanks are allowed. Anything else after the third number, such as a fourth number,
  // fails.
  if (i != text.size()) return false;
  // Numbers are gathered in a local array first, so the caller's array changes only on success.
  std::copy(parsed, parsed + CHARACTER_PARTS, numbers);
  return true;
}

std::string character_skin_number_text(int number) {
  // CHARACTER_NO_SKIN and anything above 999 show as "---".
  if (number < 0 || number > CHARACTER_MAX_SKIN) return "---";
  // Padded to three digits: 18 gives "018".
  char text[4] = {char('0' + number / 100), char('0' + number / 10 % 10), char('0' + number % 10), 0};
  return text;
}

std::string character_skin_set_text(const int numbers[CHARACTER_PARTS]) {
  return character_skin_number_text(numbers[0]) + " " + character_skin_number_text(numbers[1]) + " " +
         character_skin_number_text(numbers[2]);
}

std::vector<std::string> character_list_folder(const std::string& path) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // The folder listed is the parent of path, so path names a file in it. A bare file name lists
  // the current folder.
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  // The error_code overloads keep a listing failure from throwing: an error ends the loop with the
  // names gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // An entry whose status cannot be read counts as no regular file and is left out.
    if (!it->is_regular_file(ec)) continue;
    // Names keep the caller's spelling of the folder, so the chosen path is
    // found among them as given.
    names.push_back(folder_of(path) + it->path().filename().string());
  }
  return names;
}

bool character_split_archive_path(const std::string& path, std::string* archive, std::string* entry) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A path that is itself a file on disk is no archive path.
  if (fs::is_regular_file(path, ec)) return false;
  // Walks the slashes from last to first, so the longest leading part that is a file wins. For
  // "/g/pak0.pak/players/thug/body.mdx" it tries "/g/pak0.pak/players/thug", then
  // "/g/pak0.pak/players", then "/g/pak0.pak", which is the file. A slash at position 0 is never
  // tried.
  for (size_t slash = path.find_last_of('/'); slash != std::string::npos && slash > 0;
       slash = path.find_last_of('/', slash - 1)) {
    const std::string head = path.substr(0, slash);
    if (!fs::is_regular_file(head, ec)) continue;
    // A file followed only by a slash leaves no entry.
    if (slash + 1 >= path.size()) return false;
    if (archive) *archive = head;
    if (entry) *entry = path.substr(slash + 1);
    return true;
  }
  return false;
}
