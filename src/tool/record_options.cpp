// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/record_options.h"

#include <cstring>

#include "io/file_name.h"
#include "tool/tool_args.h"
#include "view/turntable.h"

namespace {

const char* const COMMAND = "record";

using record_rule_t = tool_rule_t<record_options_t>;

const record_rule_t RECORD_RULES[] = {
    {{.name = "--animation", .takes_value = true, .about = "records the named animation (as the viewer's Animation page lists them) rather than every frame"},
     [](record_options_t& o, const char* v) -> const char* {
       // Any name is taken here; nothing in this rule checks it.
       o.animation = v;
       o.haveAnimation = true;
       return nullptr;
     }},
    {{.name = "--first", .takes_value = true, .about = "with --last, records frames N to M"},
     [](record_options_t& o, const char* v) { return tool_bad_unless(o.haveFirst = tool_parse_int(v, o.first, 0)); }},
    {{.name = "--last", .takes_value = true, .about = "the last frame recorded"},
     [](record_options_t& o, const char* v) { return tool_bad_unless(o.haveLast = tool_parse_int(v, o.last, 0)); }},
    {{"--codec", true, "uncompressed, mjpeg, ffv1, mpeg4 or h264"},
     [](record_options_t& o, const char* v) -> const char* {
       static const char* const ids[] = {"uncompressed", "mjpeg", "ffv1", "mpeg4", "h264"};
       bool ok = false;
       // ok becomes true when the value equals any listed name.
       for (const char* id : ids) ok |= !std::strcmp(v, id);
       // The value is stored even when unknown; the returned error ends the parse.
       o.codec = v;
       o.haveCodec = true;
       return tool_bad_unless(ok);
     }},
    {{"--quality", true, "0 to 100"},
     [](record_options_t& o, const char* v) -> const char* {
       // haveQuality is true only for a number within 0 to 100.
       return tool_bad_unless(o.haveQuality = tool_parse_int(v, o.quality, 0, 100));
     }},
    {{"--fps", true, "1 to 100"},
     [](record_options_t& o, const char* v) { return tool_bad_unless(o.haveFps = tool_parse_int(v, o.fps, 1, 100)); }},
    {{"--loop", true, "0 (for ever) to 65535"},
     [](record_options_t& o, const char* v) {
       // 0 plays for ever.
       return tool_bad_unless(o.haveLoop = tool_parse_int(v, o.loop, 0, 65535));
     }},
    {{"--dither", true, "bayer, heckbert, floyd_steinberg, sierra2, sierra2_4a or none"},
     [](record_options_t& o, const char* v) -> const char* {
       static const char* const ids[] = {"bayer", "heckbert", "floyd_steinberg", "sierra2", "sierra2_4a", "none"};
       bool ok = false;
       for (const char* id : ids) ok |= !std::strcmp(v, id);
       // Dither has no have flag: empty means not given.
       o.dither = v;
       return tool_bad_unless(ok);
     }},
};

}  // namespace

int tool_record_parse(int argc, char** argv, record_options_t& o) {
  int status = TOOL_OK;
  if (!tool_view_parse_line(COMMAND, argc, argv, RECORD_RULES, "OUT.avi", o, status)) return status;
  // Both or neither: giving only one is an error.
  if (o.haveFirst != o.haveLast) return tool_view_usage_error(COMMAND, "--first and --last go together", nullptr);
  // An animation and a frame range both choose frames, so they cannot go together.
  if (o.haveFirst && o.haveAnimation)
    return tool_view_usage_error(COMMAND, "--animation cannot go with --first and --last", nullptr);
  // Equal --first and --last are allowed and record one frame.
  if (o.haveFirst && o.last < o.first) return tool_view_usage_error(COMMAND, "--last is before --first", nullptr);
  // The output's extension decides both the alpha check and the default smoothing.
  const bool avi = has_extension(o.out, ".avi");
  if (o.view.transparent && avi)
    return tool_view_usage_error(COMMAND, "--transparent: an AVI file keeps no alpha; write a GIF, WebP or PNG clip",
                                 nullptr);
  // Clips are smoothed; AVI files stay the pixels the window draws.
  if (!o.view.samples) o.view.samples = avi ? 1 : CLIP_SAMPLES;
  return TOOL_GO_ON;
}

// Only reads and checks the line, drawing nothing: TOOL_GO_ON for a good line, otherwise the
// status to end with.
int tool_record_check(int argc, char** argv) {
  record_options_t o;
  return tool_record_parse(argc, argv, o);
}
