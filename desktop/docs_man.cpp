// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages orvane(1) and orvane-tool(1) in troff: the commands and
// options from the tools' own tables and usage, the prose around them here.
#include <map>
#include <sstream>

#include "docs_output.h"

namespace {

// Text for a troff line: backslashes and hyphens escaped, no control
// character at the start.
std::string roff(const std::string& text) {
  // \e prints a backslash, and \- is the minus sign that keeps option dashes such as "\-\-frame"
  // as typed; \& is a zero-width character, so a line that began with "." or "'" is not read as a
  // request.
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The date and version go into the quoted .TH fields as given, unescaped.
std::string header(const char* name, const std::string& version, const std::string& date) {
  // Left-aligned and unhyphenated: the usage lines are long and full of options.
  return std::string(".TH ") + name + " 1 \"" + date + "\" \"Orvane " + version + "\" \"User Commands\"\n.ad l\n.nh\n";
}

// A tagged paragraph: the bold option name and, for an option that takes a value, its italic
// placeholder, "VALUE" when none was found in the usage.
void option_item(std::ostringstream& out, const docs_option_t& o) {
  out << ".TP\n\\fB" << roff(o.name) << "\\fR";
  if (o.takes_value) out << " \\fI" << roff(o.placeholder.empty() ? "VALUE" : o.placeholder) << "\\fR";
  out << "\n";
  std::string text = o.about;
  // about and good are joined: an about of "frame to show" and a good of "0 or more" give "frame
  // to show; takes 0 or more."; with no about, "Takes 0 or more.".
  if (!o.good.empty()) text += (text.empty() ? "Takes " : "; takes ") + o.good;
  // An option its tables say nothing more of keeps a line of its own.
  out << (text.empty() ? std::string("\\&") : roff(text) + ".") << "\n";
}

// A line of what each command does; a command without one is still listed.
const std::map<std::string, std::string>& command_summaries() {
  // Built once on the first call and returned by reference; the keys must equal the table's
  // command names exactly, e.g. "pak list", or the command goes without a summary.
  static const std::map<std::string, std::string> summaries = {
      {"info", "Prints the model's figures (skins, vertices, triangles, GL commands, frames) as the viewer's "
               "\"Model Info\" page shows them, each skin the model names with the file the viewer's \"Find Model "
               "Skins\" finds for it (or \"not found\"), its named animations, its sub-objects numbered from 1 as "
               "the \"Objects\" page numbers them, and what was read tolerantly; or all of it as JSON. A model "
               "inside an archive is named by the archive and its entry (ARCHIVE.pak ENTRY, in any letter case when no "
               "entry is spelled exactly so), its skins looked up in "
               "the archive as the PAK panel does; an archive alone is refused (see pak list). Several models are "
               "reported one after another, each under its name (JSON: an array); one that cannot be read is told "
               "and the run ends with status 1."},
      {"pak list", "Prints the archive's directory: each entry's offset, length and name."},
      {"pak extract", "Writes one entry of the archive to DEST, a file or a folder to put it in. A FOLDER/ (\"/\" for "
                     "the whole archive) comes out whole, as cp -r copies one: into DEST when it does not exist, "
                     "else into a folder of its own name inside DEST. Names match in any letter case when no entry "
                     "is spelled exactly so."},
      {"tga convert", "Reads a TGA, PCX, PNG or JPEG picture and writes it as TGA or PNG (with its alpha), by the output's name."},
      {"md2", "Saves the model as a Quake II MD2 model, as the viewer's \"Save as MD2\" does."},
      {"render", "Draws the model as the viewer would show it and writes the picture, or a numbered sequence "
                 "of pictures, as TGA or PNG. With --out-dir it draws many models in one run (each argument a "
                 "model, a folder searched all the way down, or an archive's every model with the skin the "
                 "viewer's PAK panel would load), a PNG each named after the model's path; with --sheet, one "
                 "contact sheet of labelled thumbnails; each model is framed to fit, as with --fit and --thumbnail. "
                 "A model that cannot be drawn is named with its reason, "
                 "the run goes on and ends with status 1; progress goes to standard error unless --quiet. "
                 "Render and record read each file once: the viewer's \"Reload When Changed\" is not theirs."},
      {"record", "Records the model's animation as the viewer would play it into an AVI video, an animated "
                 "GIF, WebP or PNG (.png or .apng), or an MP4 or WebM video, as the output's extension says."},
      {"export", "Writes the models as render would show them for other tools, as the output's extension says: "
                 "glTF 2.0 (.glb, or .gltf with its .bin and the skins as PNG beside it) with every frame as a "
                 "morph target over frame 0 and each named animation at 10 frames a second, or OBJ (with its "
                 ".mtl and skins) of one frame. Each sub-object is a primitive of its model's mesh; a skin that "
                 "cannot be read leaves its model untextured after a warning, and nothing is written unless "
                 "everything is."},
      {"uvmap", "Draws the skin layout, the template a skin painter starts from: every triangle's texture "
                "coordinates as lines over the skin (the one --skin names, else the one the model names when it is "
                "found, else transparency), a colour per sub-object as the viewer's hit boxes have them, and the "
                "triangles turned away from the camera render would show the frame from fainter. The picture has "
                "the skin size the model's header gives unless --size says otherwise, a coordinate s falling at s "
                "times the width from the left edge as the viewer stretches the skin over the model. The same "
                "picture as the viewer's \"Skin Layout\" page; no OpenGL is loaded."},
      {"check", "Checks each PATH (a model, a skin, a folder, a PAK archive or ARCHIVE.pak/ENTRY) as a validator does and prints one line a problem, "
                "PATH:PLACE: severity: message [code], or one JSON document for the run with a count of each "
                "severity. A model (MDX or MD2) is checked for what its reader read tolerantly, each skin name "
                "and whether it resolves (around the model as \"Find Model Skins\" looks, or in its archive "
                "as the PAK panel does), the skin's size against the header's and whether the view scales it, "
                "degenerate, duplicate and unused triangles and vertices, texture coordinates outside the skin, "
                "GL commands that disagree with the triangles, frames clipped to their 8-bit box, frame names "
                "and animations, hit boxes that miss their sub-object's vertices, HD refinements past the "
                "8-bit box and counts past the game's limits; an archive for names given twice or differing "
                "only in case, entries outside the file and names filling all 56 bytes, then each model and "
                "picture in it as ARCHIVE.pak/ENTRY. A folder is checked file by file. Exits 1 when any problem is an error, 0 otherwise."},
  };
  return summaries;
}

}  // namespace

// Sections in order: NAME, SYNOPSIS, DESCRIPTION, COMMANDS, SCENE OPTIONS, EXIT STATUS, LICENCE,
// SEE ALSO; commands and options come from tool, the prose from here.
std::string docs_tool_man_page(const docs_tool_t& tool, const std::string& version, const std::string& date) {
  std::ostringstream out;
  out << header("ORVANE-TOOL", version, date);
  out << ".SH NAME\norvane\\-tool \\- read, convert and render Kingpin MDX models from the shell\n";
  out << ".SH SYNOPSIS\n";
  // .br after each command keeps every synopsis on its own output line, which troff's filling
  // would otherwise run together.
  for (const docs_command_t& c : tool.commands)
    out << "\\fBorvane\\-tool " << roff(c.name) << "\\fR " << roff(c.usage) << "\n.br\n";
  // The help forms are written here, after the table's commands.
  out << "\\fBorvane\\-tool help\\fR [\\fICOMMAND\\fR] | \\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n";
  out << ".SH DESCRIPTION\n"
         "\\fBorvane\\-tool\\fR reads the models (MDX, and Quake II's MD2), skins (TGA, PCX, PNG, JPEG) and PAK archives that "
         "\\fBorvane\\fR(1) opens. Its pictures and videos come from the same view and drawing as the viewer's "
         "window, so each is one the window would show.\n"
         ".PP\n\\fBorvane\\-tool help\\fR \\fICOMMAND\\fR or \\fBorvane\\-tool\\fR \\fICOMMAND\\fR "
         "\\fB\\-\\-help\\fR prints one command's usage; \\fBhelp pak\\fR and \\fBpak \\-\\-help\\fR (or "
         "\\fBtga\\fR) that of each of its actions.\n";
  out << ".SH COMMANDS\n";
  for (const docs_command_t& c : tool.commands) {
    out << ".SS " << roff(c.name) << "\n\\fBorvane\\-tool " << roff(c.name) << "\\fR " << roff(c.usage) << "\n";
    // Looked up by the full command name; with no summary the command still gets its heading,
    // usage and options.
    const auto summary = command_summaries().find(c.name);
    if (summary != command_summaries().end()) out << ".PP\n" << roff(summary->second) << "\n";
    // A scene command only points to SCENE OPTIONS; its own list holds just c.options, from which
    // docs_read_tool drops the ones the scene list already has, so each scene option is described
    // once.
    if (c.scene) out << ".PP\nTakes the scene options below.\n";
    // Options keep the order they have in the command's table.
    for (const docs_option_t& o : c.options) option_item(out, o);
  }
  out << ".SH SCENE OPTIONS\nThe options \\fBrender\\fR and \\fBrecord\\fR share: how the model is drawn, as the "
         "viewer's pages set it.\n";
  // The shared options are listed once here, for every command with c.scene.
  for (const docs_option_t& o : tool.scene) option_item(out, o);
  out << ".SH EXIT STATUS\n0 on success, 1 when a file cannot be read or written (with the reason on standard "
         "error), 2 for a wrong command line (with the usage).\n";
  out << ".SH LICENCE\nGPL\\-3.0\\-or\\-later: the GNU General Public License, version 3 or later; "
         "\\fI/usr/share/common\\-licenses/GPL\\-3\\fR.\n";
  out << ".SH SEE ALSO\n\\fBorvane\\fR(1); the manual in /usr/share/doc/orvane/manual.html\n";
  return out.str();
}

// The usage text is split into synopsis lines and prose: leading spaces go, and blank lines are
// dropped.
std::string docs_viewer_man_page(const std::string& usage, const std::string& manual, const std::string& version,
                                 const std::string& date) {
  // "usage: orvane [FILE]...", indented prose, then further synopsis lines.
  std::vector<std::string> synopsis, prose;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    line.erase(0, start);
    // "usage: " is 7 characters; "usage: orvane [FILE]..." leaves "orvane [FILE]...", which counts
    // as a synopsis line.
    if (line.rfind("usage: ", 0) == 0) line.erase(0, 7);
    // Only lines that start with "orvane " are synopses; every other line is prose, kept in order.
    if (line.rfind("orvane ", 0) == 0)
      synopsis.push_back(line);
    else
      prose.push_back(line);
  }
  std::ostringstream out;
  out << header("ORVANE", version, date);
  out << ".SH NAME\norvane \\- viewer for Kingpin MDX models, their skins and PAK archives\n";
  out << ".SH SYNOPSIS\n";
  // substr(7) drops the "orvane " that is already written in bold; .br goes between lines but not
  // after the last, since a section heading follows.
  for (size_t i = 0; i < synopsis.size(); ++i)
    out << "\\fBorvane\\fR " << roff(synopsis[i].substr(7)) << "\n" << (i + 1 < synopsis.size() ? ".br\n" : "");
  out << ".SH DESCRIPTION\n";
  // Each prose line on its own troff line; troff fills them into one paragraph.
  for (const std::string& line : prose) out << roff(line) << "\n";
  out << ".PP\nThe sections below are the manual's, \\fI/usr/share/doc/orvane/manual.html\\fR.\n";
  // The options the synopsis names ("orvane --help | --version").
  out << ".SH OPTIONS\n";
  // Each word starting with '-' in a synopsis line becomes an item, so "orvane --help | --version"
  // gives --help and --version, and "|" is skipped; >> never yields an empty word, so word[0]
  // exists.
  for (const std::string& line : synopsis) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word[0] != '-') continue;
      out << ".TP\n\\fB" << roff(word) << "\\fR\n";
      // Only --help and --version get a description; any other option keeps a bare tag.
      if (word == "--help") out << "Prints the usage and exits.\n";
      if (word == "--version") out << "Prints the version and exits.\n";
    }
  }
  // The manual's own sections follow, from its first <h2> on.
  out << ".PP\nAny other option is refused with the usage on standard error and status 2.\n";
  // The window's mouse, keys, menus, pages, archive panel, files and licence.
  out << docs_manual_roff(manual);
  // The environment and see-also sections are fixed text after the manual's.
  out << ".SH ENVIRONMENT\n.TP\n\\fBXDG_CONFIG_HOME\\fR\nThe configuration folder; \\fI~/.config\\fR when "
         "unset.\n";
  out << ".SH SEE ALSO\n\\fBorvane\\-tool\\fR(1); the manual in /usr/share/doc/orvane/manual.html\n";
  return out.str();
}
