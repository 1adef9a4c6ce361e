// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/tool_args.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "io/error_text.h"
#include "io/usage_words.h"
#include "tool/tool_view.h"

// Shared option parsing and usage printing for orvane-tool's subcommands. tool_parse_line walks a
// command's argv against its option table and hands options and arguments, in order, to a take
// callback; tool_parse_args is that walk in the plain syntax, collecting into a tool_args_t.
// Commands are found in tool_commands by full name or by argv's words, help is printed from their
// usage lines wrapped to 80 columns, and tool_dump_options runs each command's own line check with
// --dump-options. tool_apply_rule compares TOOL_BAD_VALUE by address, so rules must return this
// very pointer.
const char* const TOOL_BAD_VALUE = "bad value for";

bool tool_args_t::has(const char* name) const {
  for (const auto& o : options)
    if (o.first == name) return true;
  return false;
}

// The full name is compared as one string ("pak list"), unlike tool_match_command, which takes one
// argv word per name word.
const tool_command_t* tool_find_command(const char* name) {
  for (int i = 0; i < tool_command_count; ++i)
    if (!std::strcmp(tool_commands[i].name, name)) return &tool_commands[i];
  return nullptr;
}

// Number of arguments from argv[1] on that spell the command's name, whose
// words are separated by single spaces ("pak list"); 0 when they do not.
static int match_words(const char* name, int argc, char** argv) {
  int used = 0;
  const char* p = name;
  while (*p) {
    const char* space = std::strchr(p, ' ');
    size_t len = space ? size_t(space - p) : std::strlen(p);
    // A name with more words than the line has left cannot match.
    if (1 + used >= argc) return 0;
    const char* arg = argv[1 + used];
    // The length is compared first, so "lists" does not match "list" through strncmp's prefix
    // compare.
    if (std::strlen(arg) != len || std::strncmp(arg, p, len)) return 0;
    ++used;
    p += len;
    if (*p == ' ') ++p;
  }
  return used;
}

const tool_command_t* tool_match_command(int argc, char** argv, int* used) {
  // Table order decides: the first match is returned, so a name that is the leading words of a
  // later name would win over it.
  for (int i = 0; i < tool_command_count; ++i) {
    *used = match_words(tool_commands[i].name, argc, argv);
    if (*used) return &tool_commands[i];
  }
  return nullptr;
}

// Prints lead and text, breaking text between its words to keep lines
// within 80 columns; continued lines start with `indent` spaces. Bracketed
// and quoted groups ("[--skins \"HEAD BODY LEGS\"]") are never split.
static void print_wrapped(FILE* out, const std::string& lead, const std::string& text, size_t indent) {
  std::string line = lead;
  for (const std::string& w : usage_words(text)) {
    // A line breaks only when it holds more than the indent, so a word too long for any line still
    // goes on the fresh indented line rather than leaving it empty.
    if (line.size() > indent && line.size() + 1 + w.size() > 80) {
      std::fprintf(out, "%s\n", line.c_str());
      line = std::string(indent, ' ');
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
    line += w;
  }
  std::fprintf(out, "%s\n", line.c_str());
}

static void print_command_usage(FILE* out, const char* command) {
  const tool_command_t* c = tool_find_command(command);
  // An unknown command prints the lead with an empty usage.
  print_wrapped(out, std::string("usage: orvane-tool ") + command, c ? c->usage : "", 6);
}

void tool_print_help(FILE* out, const char* command) {
  print_command_usage(out, command);
  const tool_command_t* c = tool_find_command(command);
  // Only commands whose usage names "[scene options]" get the scene options listed after it.
  if (c && std::strstr(c->usage, "[scene options]")) tool_print_scene_options(out);
}

// "pak" is the group of "pak list".
static bool in_group(const char* command, const char* group) {
  const size_t len = std::strlen(group);
  // The space after the group keeps "pak" from matching "pakx list", and keeps a one-word command
  // named "pak" from making "pak" a group.
  return !std::strncmp(command, group, len) && command[len] == ' ';
}

bool tool_is_group(const char* word) {
  for (int i = 0; i < tool_command_count; ++i)
    if (in_group(tool_commands[i].name, word)) return true;
  return false;
}

void tool_print_group_help(FILE* out, const char* group) {
  const char* lead = "usage: orvane-tool ";
  for (int i = 0; i < tool_command_count; ++i) {
    if (!in_group(tool_commands[i].name, group)) continue;
    print_wrapped(out, lead + std::string(tool_commands[i].name), tool_commands[i].usage, 6);
    // The first line starts "usage: " and later ones start with seven spaces, so the command names
    // line up.
    lead = "       orvane-tool ";
  }
}

// The lines of the scene options' usage, without their indent.
static std::vector<std::string> scene_usage_lines() {
  std::vector<std::string> lines;
  const std::string usage = TOOL_VIEW_USAGE;
  size_t start = 0;
  while (start < usage.size()) {
    size_t end = usage.find('\n', start);
    if (end == std::string::npos) end = usage.size();
    std::string line = usage.substr(start, end - start);
    while (!line.empty() && line[0] == ' ') line.erase(0, 1);
    lines.push_back(line);
    // A trailing newline ends the loop without an empty last line, but an empty line in the middle
    // is kept.
    start = end + 1;
  }
  return lines;
}

void tool_print_scene_options(FILE* out) {
  std::fprintf(out, "scene options of render and record:\n");
  for (const std::string& line : scene_usage_lines()) print_wrapped(out, "  ", line, 4);
}

void tool_print_usage(FILE* out) {
  std::fprintf(out, "usage: orvane-tool COMMAND [ARGS]\n");
  for (int i = 0; i < tool_command_count; ++i)
    print_wrapped(out, std::string("  orvane-tool ") + tool_commands[i].name, tool_commands[i].usage, 6);
  std::fprintf(out, "  orvane-tool help [COMMAND] | --help | --version\n");
  tool_print_scene_options(out);
}

static void dump_option(FILE* out, const char* kind, const tool_option_t& o) {
  std::fprintf(out, "%s\t%s\t%s\t%s\t%s\n", kind, o.name, o.takes_value ? "value" : "flag", o.good ? o.good : "",
               o.about ? o.about : "");
}

void tool_dump_options() {
  FILE* out = stdout;
  for (int i = 0; i < tool_command_count; ++i) {
    const tool_command_t& c = tool_commands[i];
    std::fprintf(out, "command\t%s\t%s\n", c.name, c.usage);
    // The command's own line check meets the option and prints its table.
    const char* last = std::strrchr(c.name, ' ');
    std::string word = last ? last + 1 : c.name, dump = "--dump-options";
    // argv[0] is the command's last name word, as a run takes it. The status the check returns is
    // not used.
    char* argv[] = {word.data(), dump.data(), nullptr};
    c.check_line(2, argv);
  }
  for (const tool_option_t& o : tool_view_option_table()) dump_option(out, "scene-option", o);
  for (const std::string& line : scene_usage_lines()) std::fprintf(out, "scene-usage\t%s\n", line.c_str());
}

int tool_usage_error(const char* command, const char* message, tool_syntax_t syntax) {
  std::fprintf(stderr, "orvane-tool %s: %s\n", command, message);
  // The scene syntax prints a fixed pointer to --help; every other syntax prints the command's
  // usage line.
  if (syntax == TOOL_SYNTAX_SCENE)
    std::fprintf(stderr,
                 "usage: orvane-tool %s MODEL.mdx|--character MODEL.mdx OUT [options]; see orvane-tool --help\n",
                 command);
  else
    print_command_usage(stderr, command);
  return TOOL_USAGE;
}

int tool_fail(const char* command, const char* format, ...) {
  std::fprintf(stderr, "orvane-tool %s: ", command);
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stderr, format, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  return TOOL_FAILED;
}

int tool_finish_output(const char* command) {
  // A failed flush and an error flag left by an earlier failed write both count.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return tool_fail(command, "cannot write the output");
  return TOOL_OK;
}

// A whole decimal number, as an optional value must be to be taken for one.
static bool is_number(const char* text) {
  char* end = nullptr;
  errno = 0;
  std::strtod(text, &end);
  // Example: "4" is taken as a value, while "", "x" and "4x" are not, and an overflow sets errno.
  return *text && !errno && end != text && !*end;
}

bool tool_parse_line(const char* command, tool_syntax_t syntax, int argc, char** argv,
                     const std::vector<tool_option_t>& known, const tool_take_t& take, int& status) {
  const bool plain = syntax == TOOL_SYNTAX_PLAIN;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // In the plain syntax any word starting with '-' except a lone "-" is an option; in the scene
    // syntax only words starting with "--" are, so "-5" is an argument.
    const bool option_like = plain ? a[0] == '-' && a[1] : a[0] == '-' && a[1] == '-';
    if (options_done || !option_like) {
      status = take(nullptr, a);
      if (status != TOOL_OK) return false;
      continue;
    }
    // Only the plain syntax ends its options at "--"; in the scene syntax "--" is looked up like
    // any option.
    if (plain && !std::strcmp(a, "--")) {
      options_done = true;
      continue;
    }
    // Options are met in order, so a mistake before --help is told first, and nothing after it is
    // read.
    if (!std::strcmp(a, "--help") || (plain && !std::strcmp(a, "-h"))) {
      tool_print_help(stdout, command);
      status = TOOL_OK;
      return false;
    }
    if (!std::strcmp(a, "--dump-options")) {
      for (const auto& k : known) dump_option(stdout, "option", k);
      status = TOOL_OK;
      return false;
    }
    const tool_option_t* opt = nullptr;
    // The loop does not stop at a match, so with two entries of one name the last wins.
    for (const auto& k : known)
      if (!std::strcmp(k.name, a)) opt = &k;
    if (!opt) {
      status = tool_usage_error(command, (std::string("unknown option '") + a + "'").c_str(), syntax);
      return false;
    }
    const char* value = nullptr;
    if (opt->takes_value) {
      // A value option as the last word has no value to take.
      if (i + 1 >= argc) {
        const std::string message =
            plain ? std::string("option '") + a + "' needs a value" : std::string("missing value after '") + a + "'";
        status = tool_usage_error(command, message.c_str(), syntax);
        return false;
      }
      value = argv[++i];
    } else if (opt->optional_number && i + 1 < argc && is_number(argv[i + 1])) {
      value = argv[++i];
    }
    status = take(opt, value);
    if (status != TOOL_OK) return false;
  }
  status = TOOL_OK;
  return true;
}

bool tool_parse_args(const char* command, int argc, char** argv, const std::vector<tool_option_t>& known,
                     size_t min_positional, size_t max_positional, tool_args_t& out, int& status) {
  // The output is reset so that nothing from an earlier call remains.
  out = tool_args_t{};
  auto take = [&out](const tool_option_t* option, const char* value) {
    // A flag is stored with an empty value, so has() finds it like any option.
    if (option)
      out.options.emplace_back(option->name, value ? value : "");
    else
      out.positional.emplace_back(value);
    return int(TOOL_OK);
  };
  if (!tool_parse_line(command, TOOL_SYNTAX_PLAIN, argc, argv, known, take, status)) return false;
  // The argument count is checked only after the whole line, so option mistakes are told first.
  if (out.positional.size() < min_positional || out.positional.size() > max_positional) {
    status = tool_usage_error(command, out.positional.size() < min_positional ? "missing arguments"
                                                                              : "too many arguments");
    return false;
  }
  return true;
}

std::string tool_printable(const char* text, size_t max_length) {
  // strnlen stops at max_length, so a fixed-size name field with no terminator is not read past.
  return printable_bytes(text, strnlen(text, max_length));
}

std::string tool_printable_path(const std::string& name) {
  std::string shown;
  size_t start = 0;
  // Each piece between backslashes is made printable on its own and the backslash is put back raw.
  // Example: "skins\thug.tga" gives "skins", a raw '\', then "thug.tga".
  for (size_t sep = name.find('\\');; sep = name.find('\\', start)) {
    const std::string piece = name.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    shown += tool_printable(piece.c_str(), piece.size());
    if (sep == std::string::npos) break;
    shown += '\\';
    start = sep + 1;
  }
  return shown;
}

std::string tool_json_string(const char* text, size_t max_length) {
  std::string s = "\"";
  // The loop stops at the first NUL or after max_length bytes.
  for (size_t i = 0; i < max_length && text[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += char(c);
    } else if (c >= 0x20 && c < 0x7f) {
      s += char(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      s += esc;
    }
  }
  return s + "\"";
}

bool tool_parse_int(const char* text, int& out, int min, int max) {
  // Null or empty text is refused before strtol.
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // errno catches an overflow of long, and the min/max check catches a value that fits a long but
  // not the range, so the cast to int never changes the number.
  if (errno || end == text || *end || v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}
