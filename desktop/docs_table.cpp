// SPDX-License-Identifier: GPL-3.0-or-later
#include "docs_table.h"

#include <cctype>
#include <cstdio>
#include <sys/wait.h>

#include "io/usage_words.h"

namespace {

// Always returns at least one part: "" gives one empty string, and "a||b" gives "a", "" and "b".
// docs_read_tool relies on this when it reads fields[0] unchecked.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == by)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The value shown after `name` in a usage text ("--frame N]": "N"), or "".
std::string placeholder_in(const std::string& text, const std::string& name) {
  // Each occurrence is tried in turn; it counts only when name starts a word (text start, ' ', '['
  // or '|') and is followed by a space, so "--skin" does not match inside "--skins".
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    const bool word_start = at == 0 || text[at - 1] == ' ' || text[at - 1] == '[' || text[at - 1] == '|';
    if (!word_start || end >= text.size() || text[end] != ' ') continue;
    std::string value;
    size_t i = end + 1;
    // A quoted value is kept with its quotes: "--skins "018 016 010"" gives "018 016 010" in
    // quotes; without a closing quote, it runs to the end.
    if (i < text.size() && text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      value = text.substr(i, close == std::string::npos ? std::string::npos : close - i + 1);
    } else {
      // depth counts brackets opened inside the value; a ']' or ')' at depth 0 closes the group
      // around the option, so "[--frame N]" gives "N" and "[--weapon NAME|none]" gives
      // "NAME|none".
      int depth = 0;
      for (; i < text.size() && text[i] != ' '; ++i) {
        const char c = text[i];
        if (c == '[') ++depth;
        if ((c == ']' || c == ')') && depth-- == 0) break;
        // A colon ending a word starts an explanation, as in "--size WxH: ...", and is not part of
        // the value.
        if (c == ':' && (i + 1 == text.size() || text[i + 1] == ' ')) break;
        // "--out-dir OUTDIR|--sheet OUT.png": the next option is no part of it.
        if (c == '|' && i + 1 < text.size() && text[i + 1] == '-') break;
        value += c;
      }
    }
    // A trailing "..." for repetition goes: "FILE..." gives "FILE".
    if (value.size() > 3 && value.compare(value.size() - 3, 3, "...") == 0) value.resize(value.size() - 3);
    // A value that is another option or an optional group means name is a flag here, so no
    // placeholder is returned.
    if (value.empty() || value[0] == '-' || value[0] == '[' || value[0] == '(') return "";
    return value;
  }
  return "";
}

const docs_option_t* find_option(const std::vector<docs_option_t>& options, const std::string& name) {
  for (const docs_option_t& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

// Fields after "option" or "scene-option": name, "value" when it takes one, the accepted values,
// then the description; a missing field leaves "" or false.
docs_option_t read_option(const std::vector<std::string>& fields) {
  docs_option_t o;
  o.name = fields.size() > 1 ? fields[1] : "";
  o.takes_value = fields.size() > 2 && fields[2] == "value";
  o.good = fields.size() > 3 ? fields[3] : "";
  o.about = fields.size() > 4 ? fields[4] : "";
  return o;
}

// Fills in each option's placeholder from the usage texts, the command's
// own first.
void describe(docs_option_t& o, const std::string& usage, const std::vector<std::string>& scene_usage) {
  // The command's usage is searched first, then each scene usage line in order, and the first
  // non-empty placeholder wins.
  if (o.takes_value) {
    o.placeholder = placeholder_in(usage, o.name);
    for (const std::string& line : scene_usage)
      if (o.placeholder.empty()) o.placeholder = placeholder_in(line, o.name);
  }
  // "--skins "018 016 010": head, body and legs skin numbers; --weapon ..."
  for (const std::string& line : scene_usage)
    for (std::string part : split(line, ';')) {
      while (!part.empty() && part[0] == ' ') part.erase(0, 1);
      // Each ';'-separated part of a scene usage line may describe the option; every matching part
      // overwrites about, so the last match wins.
      const size_t colon = part.find(": ");
      // With its example value: "pistol: w_pistol.mdx beside them".
      if (colon != std::string::npos && starts_with(part, (o.name + " ").c_str())) o.about = part.substr(o.name.size() + 1);
      // A flag's: "--fit: frame the models ...".
      if (starts_with(part, (o.name + ": ").c_str())) o.about = part.substr(o.name.size() + 2);
    }
}

}  // namespace

// Tab-separated records, one per line; tables runs parallel to tool.commands, one option list per
// command line, so tables[i] belongs to commands[i]. An option line before any command, and any
// other record, is ignored.
bool docs_read_tool(const std::string& dump, docs_tool_t& tool, std::string* error) {
  tool = docs_tool_t{};
  std::vector<std::vector<docs_option_t>> tables;
  for (const std::string& line : split(dump, '\n')) {
    const std::vector<std::string> fields = split(line, '\t');
    // fields[0] always exists, since split returns at least one part.
    if (fields[0] == "command" && fields.size() == 3) {
      docs_command_t c;
      c.name = fields[1];
      c.usage = fields[2];
      // Only the literal "[scene options]" in the usage marks a scene command.
      c.scene = c.usage.find("[scene options]") != std::string::npos;
      tool.commands.push_back(c);
      tables.emplace_back();
    } else if (fields[0] == "option" && !tables.empty()) {
      tables.back().push_back(read_option(fields));
    } else if (fields[0] == "scene-option") {
      tool.scene.push_back(read_option(fields));
    } else if (fields[0] == "scene-usage" && fields.size() == 2) {
      tool.scene_usage.push_back(fields[1]);
    }
  }
  if (tool.commands.empty()) {
    if (error) *error = "no command in the option dump";
    return false;
  }
  // The scene options' values as the commands that take them show them
  // ("[--weapon NAME|none]"), before the examples of the scene usage.
  std::string scene_commands;
  // Scene options are searched in the usages of all scene commands joined, since each of those can
  // show their values.
  for (const docs_command_t& c : tool.commands)
    if (c.scene) scene_commands += c.usage + " ";
  for (docs_option_t& o : tool.scene) describe(o, scene_commands, tool.scene_usage);
  for (size_t i = 0; i < tool.commands.size(); ++i) {
    docs_command_t& c = tool.commands[i];
    for (docs_option_t o : tables[i]) {
      // A scene command's own copy of a scene option is dropped, so the option is described once,
      // under the scene list.
      if (c.scene && find_option(tool.scene, o.name)) continue;
      describe(o, c.usage, tool.scene_usage);
      c.options.push_back(o);
    }
    // The arguments: words that are not options nor an option's value
    // ("MODEL.mdx|--character MODEL.mdx" is one argument).
    const std::vector<std::string> words = usage_words(c.usage);
    for (size_t w = 0; w < words.size(); ++w) {
      // Words starting with '[' or '(' are optional or grouped and give no argument.
      if (words[w][0] == '[' || words[w][0] == '(') continue;
      std::string argument;
      bool skip_value = false;
      // The non-option alternatives form one argument, joined by '|'; an option alternative that
      // takes a value makes the next word its value, skipped by ++w below.
      for (const std::string& alt : split(words[w], '|')) {
        if (alt.empty()) continue;
        if (alt[0] == '-') {
          const docs_option_t* o = find_option(tables[i], alt);
          skip_value = skip_value || (o && o->takes_value);
        } else {
          argument += (argument.empty() ? "" : "|") + alt;
        }
      }
      if (!argument.empty()) c.arguments.push_back(argument);
      if (skip_value) ++w;
    }
  }
  return true;
}

// An alternative is a word when it starts with a lowercase letter and holds only lowercase
// letters, digits and '-': "NAME|none" gives "none".
std::vector<std::string> docs_words(const std::string& placeholder) {
  std::vector<std::string> words;
  for (const std::string& alt : split(placeholder, '|')) {
    bool word = !alt.empty() && std::islower(static_cast<unsigned char>(alt[0]));
    for (char c : alt) word = word && (std::islower(static_cast<unsigned char>(c)) || std::isdigit(c) || c == '-');
    if (word) words.push_back(alt);
  }
  return words;
}

// The first alternative that names a kind decides, tested in this order per alternative: output or
// path, model, picture, archive; "OUT.png" gives DOCS_ANY_FILE and "ARCHIVE.pak" gives
// DOCS_ARCHIVE. With none, words give DOCS_WORDS, else DOCS_NOTHING.
docs_kind_t docs_kind(const std::string& placeholder) {
  for (const std::string& alt : split(placeholder, '|')) {
    // Outputs, and the check's PATHs (any file, folder or archive entry).
    if (starts_with(alt, "OUT") || starts_with(alt, "DEST") || starts_with(alt, "PATH")) return DOCS_ANY_FILE;
    if (alt.find(".mdx") != std::string::npos || alt.find(".md2") != std::string::npos || starts_with(alt, "MODEL"))
      return DOCS_MODEL;
    // The scene options' FILEs are all pictures: the skin, background and water.
    if (alt.find(".tga") != std::string::npos || alt.find(".pcx") != std::string::npos || alt == "FILE")
      return DOCS_PICTURE;
    if (alt.find(".pak") != std::string::npos) return DOCS_ARCHIVE;
  }
  return docs_words(placeholder).empty() ? DOCS_NOTHING : DOCS_WORDS;
}

bool docs_run(const std::string& program, const std::string& argument, std::string* out) {
  // Single-quoted with each ' written as '\'', so the shell passes program and argument through
  // unchanged.
  auto quoted = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  FILE* pipe = popen((quoted(program) + " " + quoted(argument)).c_str(), "r");
  // When popen fails, out is left as it was.
  if (!pipe) return false;
  out->clear();
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
  const int status = pclose(pipe);
  // True only for a normal exit with status 0; out keeps everything read, even on failure.
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
