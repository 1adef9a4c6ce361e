// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion of orvane-tool: its commands, each command's options,
// and for each argument or option value the files or words it takes.
#include <algorithm>
#include <sstream>

#include "docs_output.h"

namespace {

// The fixed part: files of a kind, and the walk along the line.
const char* const COMPLETION_BODY = R"bash(
# _orvane_tool_files KIND CUR: the folders and the files of KIND.
_orvane_tool_files() {
  local f
  compopt -o filenames 2>/dev/null
  while IFS= read -r f; do
    if [ -d "$f" ]; then COMPREPLY+=("$f"); continue; fi
    case $1:${f,,} in
      model:*.mdx|model:*.md2|picture:*.tga|picture:*.pcx|picture:*.png|picture:*.jpg|picture:*.jpeg|archive:*.pak|any:*) COMPREPLY+=("$f") ;;
    esac
  done < <(compgen -f -- "$2")
}

_orvane_tool() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local cmd i n w
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "$(_orvane_tool_first_words) help --help --version" -- "$cur"))
    return
  fi
  if [ "${COMP_WORDS[1]}" = help ]; then
    if [ "$COMP_CWORD" -eq 2 ]; then
      COMPREPLY=($(compgen -W "$(_orvane_tool_first_words)" -- "$cur"))
    elif [ "$COMP_CWORD" -eq 3 ]; then
      COMPREPLY=($(compgen -W "$(_orvane_tool_actions "${COMP_WORDS[2]}")" -- "$cur"))
    fi
    return
  fi
  cmd=${COMP_WORDS[1]} i=2
  if [ -n "$(_orvane_tool_actions "$cmd")" ]; then
    if [ "$COMP_CWORD" -eq 2 ]; then
      COMPREPLY=($(compgen -W "$(_orvane_tool_actions "$cmd")" -- "$cur"))
      return
    fi
    cmd="$cmd ${COMP_WORDS[2]}" i=3
  fi
  if [ "$COMP_CWORD" -gt "$i" ] && _orvane_tool_takes_value "$cmd" "$prev"; then
    _orvane_tool_value "$cmd" "$prev" "$cur"
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_orvane_tool_options "$cmd") --help" -- "$cur"))
    return
  fi
  # Which argument this is: options and their values do not count.
  n=0
  while [ "$i" -lt "$COMP_CWORD" ]; do
    w=${COMP_WORDS[i]}
    if [[ $w == -?* ]]; then
      _orvane_tool_takes_value "$cmd" "$w" && i=$((i + 1))
    else
      n=$((n + 1))
    fi
    i=$((i + 1))
  done
  _orvane_tool_argument "$cmd" "$n" "$cur"
}
complete -F _orvane_tool orvane-tool
)bash";

// Gives the KIND word that _orvane_tool_files in the completion body matches in its case patterns;
// every kind other than model, picture and archive becomes "any", which that function accepts for
// any file name.
const char* kind_name(docs_kind_t kind) {
  switch (kind) {
    case DOCS_MODEL: return "model";
    case DOCS_PICTURE: return "picture";
    case DOCS_ARCHIVE: return "archive";
    default: return "any";
  }
}

// What completes a value or an argument with this placeholder.
std::string action(const std::string& placeholder) {
  // DOCS_NOTHING becomes the shell no-op ":", so the generated case branch still has a command but
  // offers nothing.
  const docs_kind_t kind = docs_kind(placeholder);
  if (kind == DOCS_NOTHING) return ":";
  std::string words;
  // The words are joined with single spaces for compgen -W; "$3" is the CUR that both
  // _orvane_tool_value and _orvane_tool_argument receive as their third argument.
  for (const std::string& w : docs_words(placeholder)) words += (words.empty() ? "" : " ") + w;
  const std::string offer_words = "COMPREPLY+=($(compgen -W \"" + words + "\" -- \"$3\"))";
  // A file kind offers files and folders, then any words too; "FILE|none" gives DOCS_PICTURE with
  // the word "none", so: _orvane_tool_files picture "$3"; COMPREPLY+=($(compgen -W "none" --
  // "$3")).
  if (kind == DOCS_WORDS) return offer_words;
  // A file or a word ("FILE|none").
  return std::string("_orvane_tool_files ") + kind_name(kind) + " \"$3\"" + (words.empty() ? "" : "; " + offer_words);
}

// The command's own options, then the shared scene options when the command takes them; the same
// list feeds the option names offered and both value tables, so they agree with each other.
std::vector<docs_option_t> all_options(const docs_tool_t& tool, const docs_command_t& c) {
  std::vector<docs_option_t> options = c.options;
  if (c.scene) options.insert(options.end(), tool.scene.begin(), tool.scene.end());
  return options;
}

}  // namespace

std::string docs_tool_completion(const docs_tool_t& tool) {
  std::ostringstream out;
  out << "# bash completion for orvane-tool, made when Orvane was built from the tool's own option tables.\n\n";

  // The distinct first words of the command names, in table order; "pak list" and "pak extract"
  // contribute "pak" once.
  std::vector<std::string> first;
  for (const docs_command_t& c : tool.commands) {
    const std::string word = c.name.substr(0, c.name.find(' '));
    if (std::find(first.begin(), first.end(), word) == first.end()) first.push_back(word);
  }
  out << "_orvane_tool_first_words() { echo \"";
  for (size_t i = 0; i < first.size(); ++i) out << (i ? " " : "") << first[i];
  out << "\"; }\n\n";

  out << "# _orvane_tool_actions WORD: the second words of the commands that start with WORD.\n"
         "_orvane_tool_actions() {\n  case $1 in\n";
  // For each first word, the rest of every command name that starts with it and a space; "pak"
  // gives "list extract". A one-word command gets no branch, so the function prints nothing, which
  // the body's -n test reads as a command without an action word.
  for (const std::string& word : first) {
    std::string second;
    for (const docs_command_t& c : tool.commands)
      if (c.name.rfind(word + " ", 0) == 0) second += (second.empty() ? "" : " ") + c.name.substr(word.size() + 1);
    if (!second.empty()) out << "    \"" << word << "\") echo \"" << second << "\" ;;\n";
  }
  out << "  esac\n}\n\n";

  out << "_orvane_tool_options() {\n  case $1 in\n";
  // One branch per full name such as "pak list", the same string the body builds as "$cmd
  // ${COMP_WORDS[2]}".
  for (const docs_command_t& c : tool.commands) {
    out << "    \"" << c.name << "\") echo \"";
    bool space = false;
    for (const docs_option_t& o : all_options(tool, c)) out << (space ? " " : "") << o.name, space = true;
    out << "\" ;;\n";
  }
  out << "  esac\n}\n\n";

  // Both tables come from one pass, so every "COMMAND OPTION" key in _orvane_tool_value also
  // returns 0 from _orvane_tool_takes_value.
  std::ostringstream takes, values;
  for (const docs_command_t& c : tool.commands)
    for (const docs_option_t& o : all_options(tool, c)) {
      if (!o.takes_value) continue;
      takes << "    \"" << c.name << " " << o.name << "\") return 0 ;;\n";
      values << "    \"" << c.name << " " << o.name << "\") " << action(o.placeholder) << " ;;\n";
    }
  // Falling past the esac returns 1: an option with no branch takes no value, and the body then
  // counts the next word as an argument.
  out << "# _orvane_tool_takes_value COMMAND OPTION\n_orvane_tool_takes_value() {\n  case \"$1 $2\" in\n"
      << takes.str() << "  esac\n  return 1\n}\n\n";
  out << "# _orvane_tool_value COMMAND OPTION CUR\n_orvane_tool_value() {\n  case \"$1 $2\" in\n"
      << values.str() << "  esac\n}\n\n";

  out << "# _orvane_tool_argument COMMAND N CUR: the Nth argument, from 0.\n_orvane_tool_argument() {\n"
         "  case \"$1 $2\" in\n";
  // n counts from 0, as the body counts arguments while skipping options and their values.
  for (const docs_command_t& c : tool.commands)
    for (size_t n = 0; n < c.arguments.size(); ++n)
      out << "    \"" << c.name << " " << n << "\") " << action(c.arguments[n]) << " ;;\n";
  out << "  esac\n}\n";
  // The fixed body goes last: it defines _orvane_tool, which calls the generated functions above,
  // and registers it with complete.
  out << COMPLETION_BODY;
  return out.str();
}
