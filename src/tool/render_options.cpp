// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/render_options.h"

#include <cstdlib>

#include "io/file_name.h"
#include "tool/tool_args.h"

// Reads orvane-tool render's line into a render_options_t and checks how its options go together,
// drawing nothing. tool_render_parse hands the line to tool_view_parse_options with RENDER_RULES:
// the rules' lambdas fill the render fields and the scene options fill o.view. A line with
// --out-dir or --sheet then goes to batch_check, and every other line to the one-model checks.
// Both paths fill in defaults the drawing code reads (next, fit, samples, the sheet's cell size)
// and return TOOL_GO_ON or an exit status. tool_sequence_name checks a sequence's OUT pattern and
// builds each frame's file name without printf.
bool tool_sequence_name(const std::string& pattern, int frame, std::string* out) {
  std::string name;
  int numbers = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      name += pattern[i];
      continue;
    }
    // A '%' as the last character has nothing to format, so the pattern is refused.
    if (++i >= pattern.size()) return false;
    if (pattern[i] == '%') {
      name += '%';
      continue;
    }
    int width = 0;
    // Only "%0N" with N from 1 to 9 sets a width; "%5d", "%00d" or "%0d" leaves i on a character
    // other than 'd' and fails the check below.
    if (pattern[i] == '0' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      width = pattern[i + 1] - '0';
      i += 2;
    }
    if (i >= pattern.size() || pattern[i] != 'd') return false;
    std::string digits = std::to_string(frame);
    // Example: frame 7 with "%04d" gives "0007"; a number with more digits than the width is kept
    // whole, so 12345 stays "12345".
    if (digits.size() < size_t(width)) digits.insert(0, size_t(width) - digits.size(), '0');
    name += digits;
    ++numbers;
  }
  // Exactly one number is needed: "frame.tga" (none) and "%d_%d.tga" (two) are refused. Example:
  // "f%%%02d.tga" at frame 3 gives "f%03.tga".
  if (numbers != 1) return false;
  if (out) *out = name;
  return true;
}

namespace {

const char* const COMMAND = "render";

using render_rule_t = tool_rule_t<render_options_t>;

// Each lambda returns null or TOOL_BAD_VALUE through tool_bad_unless. --frame, --first and --last
// record that they were given in haveFrame, haveFirst and haveLast, which the checks below test,
// while --next keeps -1 to mean not given.
const render_rule_t RENDER_RULES[] = {
    {{.name = "--thumbnail", .takes_value = false, .about = "a picture for a file manager: the model framed to fit, the background left transparent"},
     [](render_options_t& o, const char*) -> const char* { return (o.thumbnail = true, nullptr); }},
    {{.name = "--frame", .takes_value = true, .about = "the frame drawn, from 0 (the first when not given)"},
     [](render_options_t& o, const char* v) { return tool_bad_unless(o.haveFrame = tool_parse_int(v, o.frame, 0)); }},
    {{.name = "--next", .takes_value = true, .about = "with --fraction, the frame the picture is on its way to"},
     [](render_options_t& o, const char* v) { return tool_bad_unless(tool_parse_int(v, o.next, 0)); }},
    {{.name = "--fraction", .takes_value = true, .about = "how far from --frame to --next the picture is, 0 to 1, as the viewer's smooth playing draws it"},
     [](render_options_t& o, const char* v) -> const char* {
       char* end = nullptr;
       o.fraction = std::strtof(v, &end);
       // The number must be the whole argument (end has moved and stands on the terminator) and
       // lie from 0 to 1; "0.5x" or "1.5" leaves haveFraction false and is a bad value.
       o.haveFraction = end != v && !*end && o.fraction >= 0 && o.fraction <= 1;
       return tool_bad_unless(o.haveFraction);
     }},
    {{.name = "--first", .takes_value = true, .about = "with --last, draws every frame from N to M, OUT being a pattern such as frame%04d.tga"},
     [](render_options_t& o, const char* v) { return tool_bad_unless(o.haveFirst = tool_parse_int(v, o.first, 0)); }},
    {{.name = "--last", .takes_value = true, .about = "the last frame of a --first sequence"},
     [](render_options_t& o, const char* v) { return tool_bad_unless(o.haveLast = tool_parse_int(v, o.last, 0)); }},
    {{"--out-dir", true, "a folder"},
     [](render_options_t& o, const char* v) { return tool_bad_unless(*(o.outFolder = v).c_str() != '\0'); }},
    {{"--sheet", true, "a .png file"},
     [](render_options_t& o, const char* v) { return tool_bad_unless(has_extension(o.sheet = v, ".png")); }},
    {{"--columns", true, "1 to 1000"},
     [](render_options_t& o, const char* v) { return tool_bad_unless(tool_parse_int(v, o.columns, 1, 1000)); }},
    {{.name = "--quiet", .takes_value = false, .about = "no progress on standard error; failures are still told"},
     [](render_options_t& o, const char*) -> const char* { return (o.quiet = true, nullptr); }},
};

// Many models: every argument is an input; the scene options hold for each
// model, bar those that name one model's own files.
int batch_check(render_options_t& o, const std::vector<const char*>& positional) {
  // A batch writes either one picture per model into a folder or one sheet, never both.
  if (!o.outFolder.empty() && !o.sheet.empty())
    return tool_view_usage_error(COMMAND, "--out-dir and --sheet cannot go together", nullptr);
  if (positional.empty())
    return tool_view_usage_error(COMMAND, "expected models, folders or archives to draw", nullptr);
  if (!o.view.character.empty() || !o.view.merges.empty())
    return tool_view_usage_error(COMMAND, "--character and --merge draw one model, not many", nullptr);
  if (!o.view.skin.empty() && !tool_view_no_skin(o.view.skin))
    return tool_view_usage_error(COMMAND, "many models take --skin none or their own skins, not", o.view.skin.c_str());
  if (o.haveFirst || o.haveLast)
    return tool_view_usage_error(COMMAND, "--first/--last draw one model's frames, not many models", nullptr);
  if (int status = tool_view_check_scene(COMMAND, o.view); status != TOOL_OK) return status;
  // columns stays 0 unless given, since its rule takes only 1 to 1000, so any --columns without
  // --sheet is refused.
  if (o.columns && o.sheet.empty()) return tool_view_usage_error(COMMAND, "--columns goes with --sheet", nullptr);
  if (o.thumbnail && o.view.haveBackgroundColor)
    return tool_view_usage_error(COMMAND, "--thumbnail keeps its own background", nullptr);
  // Example: --sheet without --size draws each model 160 by 160 (TOOL_SHEET_CELL); a given --size
  // stands.
  if (!o.sheet.empty() && !o.view.haveSize) o.view.width = o.view.height = TOOL_SHEET_CELL;
  // A next below zero means --next was not given, so it takes the frame.
  if (o.next < 0) o.next = o.frame;
  // Models of every kind side by side: a weapon lies far from its origin
  // (where the hand that holds it is), so each is framed to fit.
  o.view.fit = true;
  // These are the paths tool_render_batch walks, each a model, a folder or an archive.
  o.inputs.assign(positional.begin(), positional.end());
  return TOOL_GO_ON;
}

}  // namespace

int tool_render_parse(int argc, char** argv, render_options_t& o) {
  int status = TOOL_OK;
  std::vector<const char*> positional;
  // When this returns false, status already holds the exit status, and it is returned as is.
  if (!tool_view_parse_options(COMMAND, argc, argv, RENDER_RULES, o, positional, status)) return status;
  // batch() is true once --out-dir or --sheet is given; from there only the batch rules apply.
  if (o.batch()) return batch_check(o, positional);
  // Both options act only on many models, so one model refuses them.
  if (o.columns || o.quiet)
    return tool_view_usage_error(COMMAND, "--columns and --quiet go with --out-dir or --sheet", nullptr);
  if ((status = tool_view_positionals(COMMAND, positional, "OUT.tga", o.view, &o.out)) != TOOL_OK) return status;
  // Only one of the pair is refused; with neither, the run draws a single picture.
  if (o.haveFirst != o.haveLast) return tool_view_usage_error(COMMAND, "--first and --last go together", nullptr);
  // A turntable held on --frame N is the sequence N..N.
  if (o.view.turntable && o.haveFrame && !o.haveFirst && o.next < 0 && !o.haveFraction) {
    // Example: --turntable --frame 5 becomes first = last = 5 with haveFrame cleared, so the
    // sequence checks pass it. With --next or --fraction it stays a single frame and is refused
    // further down.
    o.first = o.last = o.frame;
    o.haveFirst = o.haveLast = true;
    o.haveFrame = false;
  }
  if (o.haveFirst) {
    // In a sequence each picture's frame comes from the range, so a single-frame option cannot go
    // with it.
    if (o.haveFrame || o.next >= 0 || o.haveFraction)
      return tool_view_usage_error(COMMAND, "--first/--last cannot go with --frame, --next or --fraction", nullptr);
    if (o.last < o.first) return tool_view_usage_error(COMMAND, "--last is before --first", nullptr);
    // The pattern is only tested here (frame 0, no name kept), so a bad OUT is told before
    // anything is drawn.
    if (!tool_sequence_name(o.out, 0, nullptr))
      return tool_view_usage_error(COMMAND, "OUT needs one frame number such as %04d, not", o.out.c_str());
  }
  // This is the same default as in the batch: a next left at -1 takes the frame.
  if (o.next < 0) o.next = o.frame;
  if (o.thumbnail && o.view.haveBackgroundColor)
    return tool_view_usage_error(COMMAND, "--thumbnail keeps its own background", nullptr);
  if (o.thumbnail && !has_extension(o.out, ".png"))
    return tool_view_usage_error(COMMAND, "--thumbnail writes PNG only", o.out.c_str());
  // A file manager's picture shows whatever model it is, whole: as in a batch.
  if (o.thumbnail) o.view.fit = true;
  // This is reached with haveFirst false only when --turntable had no --frame, or had --next or
  // --fraction beside it.
  if (o.view.turntable && !o.haveFirst)
    return tool_view_usage_error(COMMAND, "--turntable makes a sequence: it needs --first and --last, or --frame", nullptr);
  if (o.view.transparent && o.thumbnail)
    return tool_view_usage_error(COMMAND, "--thumbnail has its own transparent background", nullptr);
  if (o.view.transparent && !has_extension(o.out, ".png"))
    return tool_view_usage_error(COMMAND, "--transparent writes PNG only (TGA keeps no alpha here)", o.out.c_str());
  // One sample: pictures stay the very pixels the window draws.
  if (!o.view.samples) o.view.samples = 1;
  return TOOL_GO_ON;
}

// The options are thrown away and only the status is returned, so the line is judged by the same
// checks a run makes.
int tool_render_check(int argc, char** argv) {
  render_options_t o;
  return tool_render_parse(argc, argv, o);
}
