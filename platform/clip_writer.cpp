// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clip_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "image/image.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "platform/avi_writer.h"
#include "platform/ffmpeg_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// How each format is made, beside its row of clip_formats(). The encoders
// are tried in order: Debian's FFmpeg has libwebp_anim, others may only have
// the single-picture libwebp, whose frames the WebP muxer then assembles.
struct clip_recipe {
  ClipFormat format;
  const char* muxer;
  const char* encoders[2];
  const char* codec_name;   // in messages: "H.264"
  int quality_default;      // < 0: lossless, quality ignored
};

const clip_recipe RECIPES[] = {
    {ClipFormat::GIF, "gif", {"gif", nullptr}, "GIF", 100},
    {ClipFormat::WEBP, "webp", {"libwebp_anim", "libwebp"}, "WebP", 75},
    {ClipFormat::APNG, "apng", {"apng", nullptr}, "APNG", -1},
    {ClipFormat::MP4, "mp4", {"libx264", nullptr}, "H.264", 60},
    {ClipFormat::WEBM, "webm", {"libvpx-vp9", nullptr}, "VP9", 50},
};

// Largest side accepted; libwebp stops at 16383.
constexpr int MAX_SIDE = 16383;
constexpr int MAX_FPS = 100;

const clip_recipe* recipe_for(ClipFormat format) {
  for (const auto& r : RECIPES)
    if (r.format == format) return &r;
  return nullptr;
}

// The muxer writes into memory, which can seek (MP4 and WebP go back to
// fill in sizes); the bytes reach the disk through AtomicFile at the end.
struct MemoryOutput {
  std::vector<uint8_t> bytes;
  int64_t pos = 0;

  static int write(void* opaque, uint8_t* buf, int size) {
    auto* m = static_cast<MemoryOutput*>(opaque);
    const size_t end = size_t(m->pos) + size_t(size);
    if (end > m->bytes.size()) m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->pos, buf, size_t(size));
    m->pos = int64_t(end);
    return size;
  }

  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<MemoryOutput*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return int64_t(m->bytes.size());
    int64_t to = offset;
    if (whence == SEEK_CUR) to += m->pos;
    else if (whence == SEEK_END) to += int64_t(m->bytes.size());
    else if (whence != SEEK_SET) return AVERROR(EINVAL);
    if (to < 0) return AVERROR(EINVAL);
    m->pos = to;
    return to;
  }
};

// A filter graph with one output and one or two inputs, from a description.
struct FilterGraph {
  AVFilterGraph* graph = nullptr;
  AVFilterContext* sources[2] = {};
  AVFilterContext* sink = nullptr;

  ~FilterGraph() { avfilter_graph_free(&graph); }

  // `inputs` pairs each source's label in `description` with its picture.
  bool build(const char* description, const std::vector<std::pair<const char*, const AVFrame*>>& inputs,
             AVRational time_base, std::string* error) {
    graph = avfilter_graph_alloc();
    if (!graph) return set_error(error, "Out of memory.");
    graph->nb_threads = 1;
    AVFilterInOut* outs = nullptr;
    AVFilterInOut* ins = nullptr;
    int err = 0;
    for (size_t i = 0; i < inputs.size() && err >= 0; ++i) {
      char args[160];
      const AVFrame* f = inputs[i].second;
      std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=1/1", f->width,
                    f->height, f->format, time_base.num, time_base.den);
      err = avfilter_graph_create_filter(&sources[i], avfilter_get_by_name("buffer"), inputs[i].first, args,
                                         nullptr, graph);
      if (err < 0) break;
      AVFilterInOut* o = avfilter_inout_alloc();
      if (!o) {
        err = AVERROR(ENOMEM);
        break;
      }
      o->name = av_strdup(inputs[i].first);
      o->filter_ctx = sources[i];
      o->pad_idx = 0;
      o->next = outs;
      outs = o;
    }
    if (err >= 0)
      err = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph);
    if (err >= 0) {
      ins = avfilter_inout_alloc();
      if (!ins) err = AVERROR(ENOMEM);
      else {
        ins->name = av_strdup("out");
        ins->filter_ctx = sink;
        ins->pad_idx = 0;
        ins->next = nullptr;
      }
    }
    if (err >= 0) err = avfilter_graph_parse_ptr(graph, description, &ins, &outs, nullptr);
    if (err >= 0) err = avfilter_graph_config(graph, nullptr);
    avfilter_inout_free(&ins);
    avfilter_inout_free(&outs);
    if (err < 0) return set_error(error, "Cannot set up the GIF palette filters: " + ffmpeg_error_text(err) + ".");
    return true;
  }
};

std::string dither_names() { return "bayer, heckbert, floyd_steinberg, sierra2, sierra2_4a or none"; }

bool dither_known(const std::string& name) {
  for (const char* d : {"bayer", "heckbert", "floyd_steinberg", "sierra2", "sierra2_4a", "none"})
    if (name == d) return true;
  return false;
}

class FfmpegClip final : public ClipWriter {
public:
  ~FfmpegClip() override { cancel(); }

  bool open(const clip_format_t& format, const clip_settings_t& settings, std::string* error, std::string* note);
  bool addFrame(const image_t& frame, std::string* error) override;
  bool finish(std::string* error) override;
  void cancel() override;
  int width() const override { return width_; }
  int height() const override { return height_; }

private:
  bool fail(const std::string& why, std::string* error) {
    failure_ = why;
    return set_error(error, why);
  }
  std::string writeError(const std::string& why) const {
    return "Cannot write the " + std::string(recipe_->codec_name) + " file \"" + settings_.path + "\": " + why + ".";
  }
  bool openEncoder(const AVCodec* codec, std::string* error);
  bool fillCanvas(const image_t& frame, std::string* error);
  bool encode(AVFrame* picture, std::string* error);
  bool encodeCanvas(std::string* error);
  bool startPalette(std::string* error);
  bool writeGif(std::string* error);
  void release();

  const clip_format_t* format_ = nullptr;
  const clip_recipe* recipe_ = nullptr;
  clip_settings_t settings_;
  int width_ = 0, height_ = 0;
  int64_t frames_ = 0;
  std::string failure_;  // once set, every later call repeats it
  bool done_ = false;

  // Uncommitted, it takes its temporary file with it.
  std::unique_ptr<AtomicFile> file_;
  MemoryOutput memory_;
  AVFormatContext* fmt_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* enc_ = nullptr;
  AVPacket* packet_ = nullptr;
  // The frame as handed in, at the written size: RGBA when transparent, else
  // RGB; for GIF the palette filters' own BGRA, so no converter sits before them.
  AVFrame* canvas_ = nullptr;
  SwsContext* sws_ = nullptr;
  AVFrame* picture_ = nullptr;  // the canvas in the encoder's format

  // GIF: a palette needs every frame first, so the canvases wait in a
  // temporary file while palettegen counts their colours.
  std::FILE* store_ = nullptr;
  std::unique_ptr<FilterGraph> counting_;
  std::unique_ptr<FilterGraph> mapping_;  // paletteuse, waiting for the palette
};

bool FfmpegClip::open(const clip_format_t& format, const clip_settings_t& settings, std::string* error,
                      std::string* note) {
  format_ = &format;
  recipe_ = recipe_for(format.format);
  const clip_recipe& recipe = *recipe_;
  settings_ = settings;
  const char* name = format.name;
  if (settings.width < 1 || settings.height < 1 || settings.width > MAX_SIDE || settings.height > MAX_SIDE)
    return set_error(error, "Cannot make a clip of " + std::to_string(settings.width) + " x " +
                                std::to_string(settings.height) + " pixels: each side must be 1 to " +
                                std::to_string(MAX_SIDE) + ".");
  if (settings.fps < 1 || settings.fps > MAX_FPS)
    return set_error(error, "Cannot play " + std::to_string(settings.fps) + " frames per second: the rate must be 1 to " +
                                std::to_string(MAX_FPS) + ".");
  if (settings.loop < 0) return set_error(error, "The loop count cannot be negative.");
  if (format.format == ClipFormat::GIF && !dither_known(settings.dither))
    return set_error(error, "Unknown dithering \"" + settings.dither + "\": it is one of " + dither_names() + ".");

  const AVCodec* codec = nullptr;
  for (const char* e : recipe.encoders)
    if (e && !codec) codec = avcodec_find_encoder_by_name(e);
  if (!codec)
    return set_error(error, "This machine's FFmpeg has no " + std::string(recipe.encoders[0]) + " encoder, which " +
                                name + " needs.");

  width_ = clip_written_side(format, settings.width);
  height_ = clip_written_side(format, settings.height);
  if (width_ != settings.width || height_ != settings.height) {
    if (note)
      *note = std::string(recipe.codec_name) + " needs even sides: the size " + std::to_string(settings.width) +
              " x " + std::to_string(settings.height) + " is rounded up to " + std::to_string(width_) + " x " +
              std::to_string(height_) + ".";
  }
  if (!format.alpha && settings.transparent && note) {
    if (!note->empty()) *note += " ";
    *note += std::string(name) + " keeps no transparency: the background is drawn.";
  }
  settings_.transparent = settings.transparent && format.alpha;

  // The temporary file beside the output is made now, so an unwritable
  // place is told before any frame is drawn.
  std::string why;
  file_ = std::make_unique<AtomicFile>();
  if (!file_->open(settings.path.c_str(), 0666, &why)) return set_error(error, writeError(why));

  ffmpeg_quiet_log();
  canvas_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!canvas_ || !packet_) return set_error(error, "Out of memory.");
  if (format.format == ClipFormat::GIF) canvas_->format = AV_PIX_FMT_BGRA;
  else canvas_->format = settings_.transparent ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
  canvas_->width = width_;
  canvas_->height = height_;
  if (av_frame_get_buffer(canvas_, 0) < 0) return set_error(error, "Out of memory.");

  int err = avformat_alloc_output_context2(&fmt_, nullptr, recipe.muxer, nullptr);
  if (err < 0 || !fmt_)
    return set_error(error, "This machine's FFmpeg cannot write " + std::string(name) + ": " + ffmpeg_error_text(err) + ".");
  const int buffer_size = 1 << 16;
  auto* buffer = static_cast<uint8_t*>(av_malloc(buffer_size));
  fmt_->pb = buffer ? avio_alloc_context(buffer, buffer_size, 1, &memory_, nullptr, MemoryOutput::write,
                                         MemoryOutput::seek)
                    : nullptr;
  if (!fmt_->pb) {
    av_free(buffer);
    return set_error(error, "Out of memory.");
  }
  fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
  stream_ = avformat_new_stream(fmt_, nullptr);
  if (!stream_) return set_error(error, "Out of memory.");
  stream_->time_base = AVRational{1, settings.fps};
  stream_->avg_frame_rate = AVRational{settings.fps, 1};
  if (!openEncoder(codec, error)) return false;

  AVDictionary* options = nullptr;
  // Plays for ever at 0; GIF counts the repeats after the first showing,
  // with -1 for none, where WebP and APNG count every showing.
  switch (format.format) {
    case ClipFormat::GIF:
      av_dict_set_int(&options, "loop", settings.loop == 0 ? 0 : settings.loop == 1 ? -1 : settings.loop - 1, 0);
      break;
    case ClipFormat::WEBP: av_dict_set_int(&options, "loop", settings.loop, 0); break;
    case ClipFormat::APNG: av_dict_set_int(&options, "plays", settings.loop, 0); break;
    default: break;
  }
  err = avformat_write_header(fmt_, &options);
  av_dict_free(&options);
  if (err < 0) return set_error(error, writeError(ffmpeg_error_text(err)));
  if (format.format == ClipFormat::GIF) return startPalette(error);
  return true;
}

bool FfmpegClip::openEncoder(const AVCodec* codec, std::string* error) {
  const ClipFormat format = format_->format;
  enc_ = avcodec_alloc_context3(codec);
  if (!enc_) return set_error(error, "Out of memory.");
  enc_->width = width_;
  enc_->height = height_;
  enc_->time_base = AVRational{1, settings_.fps};
  enc_->framerate = AVRational{settings_.fps, 1};
  enc_->sample_aspect_ratio = AVRational{1, 1};
  if (fmt_->oformat->flags & AVFMT_GLOBALHEADER) enc_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  int quality = settings_.quality < 0 ? recipe_->quality_default : std::min(settings_.quality, 100);
  switch (format) {
    case ClipFormat::GIF: enc_->pix_fmt = AV_PIX_FMT_PAL8; break;
    case ClipFormat::WEBP:
      // libwebp keeps alpha from 32-bit input and leaves it out when every
      // pixel is opaque; at 100 the frames are stored exactly.
      enc_->pix_fmt = AV_PIX_FMT_RGB32;
      av_opt_set_int(enc_->priv_data, "lossless", quality >= 100, 0);
      av_opt_set_double(enc_->priv_data, "quality", quality >= 100 ? 75 : quality, 0);
      break;
    case ClipFormat::APNG: enc_->pix_fmt = settings_.transparent ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24; break;
    case ClipFormat::MP4:
    case ClipFormat::WEBM:
      enc_->pix_fmt = AV_PIX_FMT_YUV420P;
      enc_->colorspace = AVCOL_SPC_SMPTE170M;  // what libswscale converts with
      enc_->color_primaries = AVCOL_PRI_SMPTE170M;
      enc_->color_trc = AVCOL_TRC_SMPTE170M;
      enc_->color_range = AVCOL_RANGE_MPEG;
      enc_->gop_size = settings_.fps * 5;
      if (format == ClipFormat::MP4) {
        // Constant rate factor 51 (worst) .. 0 (lossless), as in AVI files.
        av_opt_set_double(enc_->priv_data, "crf", 51.0 * (100 - quality) / 100.0, 0);
      } else {
        // Constant quality needs no bit rate; 63 (worst) .. 0.
        enc_->bit_rate = 0;
        av_opt_set_int(enc_->priv_data, "crf", std::lround(63.0 * (100 - quality) / 100.0), 0);
        av_opt_set(enc_->priv_data, "deadline", "good", 0);
        av_opt_set_int(enc_->priv_data, "cpu-used", 4, 0);
        av_opt_set_int(enc_->priv_data, "row-mt", 1, 0);
      }
      break;
  }
  int err = avcodec_open2(enc_, codec, nullptr);
  if (err < 0)
    return set_error(error, "Cannot start the " + std::string(recipe_->codec_name) + " encoder at " +
                                std::to_string(width_) + " x " + std::to_string(height_) + ": " + ffmpeg_error_text(err) +
                                ".");
  err = avcodec_parameters_from_context(stream_->codecpar, enc_);
  if (err < 0) return set_error(error, "Cannot set up the video stream: " + ffmpeg_error_text(err) + ".");
  stream_->time_base = enc_->time_base;

  if (format == ClipFormat::GIF) return true;
  picture_ = av_frame_alloc();
  if (!picture_) return set_error(error, "Out of memory.");
  picture_->format = enc_->pix_fmt;
  picture_->width = width_;
  picture_->height = height_;
  picture_->color_range = enc_->color_range;
  picture_->colorspace = enc_->colorspace;
  if (av_frame_get_buffer(picture_, 0) < 0) return set_error(error, "Out of memory.");
  sws_ = sws_getContext(width_, height_, AVPixelFormat(canvas_->format), width_, height_, enc_->pix_fmt,
                        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  if (!sws_) return set_error(error, "Cannot convert pictures for the " + std::string(recipe_->codec_name) + " encoder.");
  return true;
}

// Copies a frame into the canvas: alpha added (opaque) or dropped as the
// clip needs, and a frame of the asked size padded with its last column and
// row up to an even size.
bool FfmpegClip::fillCanvas(const image_t& frame, std::string* error) {
  const bool asked = frame.width == settings_.width && frame.height == settings_.height;
  const bool written = frame.width == width_ && frame.height == height_;
  if (!asked && !written)
    return set_error(error, "A frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                                " pixels does not fit a clip of " + std::to_string(width_) + " x " +
                                std::to_string(height_) + ".");
  if ((frame.bpp != 24 && frame.bpp != 32) ||
      frame.pixels.size() < size_t(frame.width) * size_t(frame.height) * size_t(frame.bpp / 8))
    return set_error(error, "A frame must be a 24-bit or 32-bit picture.");
  if (av_frame_make_writable(canvas_) < 0) return set_error(error, "Out of memory.");
  const int in = frame.bpp / 8, out = canvas_->format == AV_PIX_FMT_RGB24 ? 3 : 4;
  const bool bgra = canvas_->format == AV_PIX_FMT_BGRA;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src = frame.pixels.data() + size_t(std::min(y, frame.height - 1)) * size_t(frame.width) * in;
    uint8_t* dst = canvas_->data[0] + size_t(y) * size_t(canvas_->linesize[0]);
    for (int x = 0; x < width_; ++x, dst += out) {
      const uint8_t* p = src + size_t(std::min(x, frame.width - 1)) * in;
      dst[0] = p[bgra ? 2 : 0];
      dst[1] = p[1];
      dst[2] = p[bgra ? 0 : 2];
      if (out == 4) dst[3] = in == 4 && settings_.transparent ? p[3] : 255;
    }
  }
  return true;
}

bool FfmpegClip::addFrame(const image_t& frame, std::string* error) {
  if (!failure_.empty()) return set_error(error, failure_);
  if (done_ || !enc_) return set_error(error, "The clip is closed.");
  std::string why;
  if (!fillCanvas(frame, error)) return false;
  canvas_->pts = frames_;
  if (format_->format == ClipFormat::GIF) {
    const size_t row = size_t(width_) * 4;
    bool stored = true;
    for (int y = 0; y < height_ && stored; ++y)
      stored = std::fwrite(canvas_->data[0] + size_t(y) * size_t(canvas_->linesize[0]), 1, row, store_) == row;
    if (!stored) return fail("Cannot keep the frames for the GIF palette: " + std::string(std::strerror(errno)) + ".", error);
    // Counted now, on this frame's turn, so the graph lets the canvas go
    // rather than queueing every frame until the palette is asked for.
    const int err =
        av_buffersrc_add_frame_flags(counting_->sources[0], canvas_, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
    if (err < 0) return fail("The GIF palette filter failed: " + ffmpeg_error_text(err) + ".", error);
  } else if (!encodeCanvas(&why)) {
    return fail(why, error);
  }
  ++frames_;
  return true;
}

bool FfmpegClip::encodeCanvas(std::string* error) {
  if (av_frame_make_writable(picture_) < 0) return set_error(error, "Out of memory.");
  sws_scale(sws_, canvas_->data, canvas_->linesize, 0, height_, picture_->data, picture_->linesize);
  picture_->pts = canvas_->pts;
  return encode(picture_, error);
}

// Sends a picture (null drains the encoder) and writes every packet out.
bool FfmpegClip::encode(AVFrame* picture, std::string* error) {
  int err = avcodec_send_frame(enc_, picture);
  while (err >= 0) {
    err = avcodec_receive_packet(enc_, packet_);
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
    if (err < 0) break;
    av_packet_rescale_ts(packet_, enc_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    err = av_interleaved_write_frame(fmt_, packet_);
    if (err < 0) return set_error(error, writeError(ffmpeg_error_text(err)));
  }
  return set_error(error, "The " + std::string(recipe_->codec_name) + " encoder failed: " + ffmpeg_error_text(err) + ".");
}

bool FfmpegClip::startPalette(std::string* error) {
  store_ = std::tmpfile();
  if (!store_) return set_error(error, "Cannot make a temporary file for the GIF palette: " + std::string(std::strerror(errno)) + ".");
  // Whole frames at a time rather than the stream's 4 KB: a frame is 300 KB at 320 x 240.
  std::setvbuf(store_, nullptr, _IOFBF, 1 << 20);
  // 16 to 256 colours; a transparent clip keeps one entry for the background.
  const int quality = settings_.quality < 0 ? recipe_->quality_default : std::min(settings_.quality, 100);
  const int colours = 16 + int(std::lround(240.0 * quality / 100.0));
  char description[200];
  std::snprintf(description, sizeof description, "[in]palettegen=max_colors=%d:reserve_transparent=%d:stats_mode=full[out]",
                colours, settings_.transparent ? 1 : 0);
  counting_ = std::make_unique<FilterGraph>();
  if (!counting_->build(description, {{"in", canvas_}}, enc_->time_base, error)) return false;
  // paletteuse is set up now too: its colour cache is 16 MB to clear, better
  // done while the frames are drawn than after the last. Its palette is
  // palettegen's picture: 16 x 16, BGRA.
  AVFrame palette = {};
  palette.width = palette.height = 16;
  palette.format = AV_PIX_FMT_RGB32;
  std::snprintf(description, sizeof description, "[in][palette]paletteuse=dither=%s:diff_mode=rectangle%s[out]",
                settings_.dither.c_str(), settings_.transparent ? ":alpha_threshold=128" : "");
  mapping_ = std::make_unique<FilterGraph>();
  return mapping_->build(description, {{"in", canvas_}, {"palette", &palette}}, enc_->time_base, error);
}

// The palette from every frame's colours, then each kept frame mapped onto
// it and encoded.
bool FfmpegClip::writeGif(std::string* error) {
  int err = av_buffersrc_add_frame_flags(counting_->sources[0], nullptr, 0);
  AVFrame* palette = av_frame_alloc();
  if (!palette) return set_error(error, "Out of memory.");
  if (err >= 0) err = av_buffersink_get_frame(counting_->sink, palette);
  if (err < 0) {
    av_frame_free(&palette);
    return set_error(error, "Cannot make the GIF palette: " + ffmpeg_error_text(err) + ".");
  }
  FilterGraph& mapping = *mapping_;
  palette->pts = 0;
  err = av_buffersrc_add_frame_flags(mapping.sources[1], palette, 0);
  if (err >= 0) err = av_buffersrc_add_frame_flags(mapping.sources[1], nullptr, 0);
  bool ok = err >= 0 || set_error(error, "The GIF palette filter failed: " + ffmpeg_error_text(err) + ".");
  av_frame_free(&palette);
  // palettegen is done: its 16 MB table goes on a thread of its own while
  // the frames are mapped here.
  std::thread letting_go([graph = std::move(counting_)]() mutable { graph.reset(); });
  AVFrame* mapped = av_frame_alloc();
  if (!mapped) {
    letting_go.join();
    return set_error(error, "Out of memory.");
  }
  std::rewind(store_);
  const size_t row = size_t(width_) * 4;
  // Pulls every mapped frame the graph has ready into the encoder.
  auto drain = [&]() {
    for (;;) {
      const int got = av_buffersink_get_frame(mapping.sink, mapped);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return set_error(error, "The GIF palette filter failed: " + ffmpeg_error_text(got) + ".");
      const bool sent = encode(mapped, error);
      av_frame_unref(mapped);
      if (!sent) return false;
    }
  };
  for (int64_t k = 0; ok && k <= frames_; ++k) {
    if (k == frames_) {
      err = av_buffersrc_add_frame_flags(mapping.sources[0], nullptr, 0);
    } else {
      if (av_frame_make_writable(canvas_) < 0) {
        ok = set_error(error, "Out of memory.");
        break;
      }
      for (int y = 0; y < height_ && ok; ++y)
        ok = std::fread(canvas_->data[0] + size_t(y) * size_t(canvas_->linesize[0]), 1, row, store_) == row;
      if (!ok) {
        set_error(error, "Cannot read back the frames kept for the GIF palette.");
        break;
      }
      canvas_->pts = k;
      err = av_buffersrc_add_frame_flags(mapping.sources[0], canvas_, AV_BUFFERSRC_FLAG_KEEP_REF);
    }
    if (err < 0) ok = set_error(error, "The GIF palette filter failed: " + ffmpeg_error_text(err) + ".");
    else ok = drain();
  }
  av_frame_free(&mapped);
  letting_go.join();
  return ok;
}

bool FfmpegClip::finish(std::string* error) {
  if (!failure_.empty()) {
    const std::string why = failure_;
    cancel();
    return set_error(error, why);
  }
  if (done_ || !enc_) return set_error(error, "The clip is closed.");
  std::string why;
  bool ok = true;
  if (frames_ == 0) ok = set_error(&why, "A clip needs at least one frame.");
  if (ok && format_->format == ClipFormat::GIF) ok = writeGif(&why);
  if (ok) ok = encode(nullptr, &why);
  if (ok) {
    const int err = av_write_trailer(fmt_);
    avio_flush(fmt_->pb);
    if (err < 0 || fmt_->pb->error < 0) ok = set_error(&why, writeError(ffmpeg_error_text(err < 0 ? err : fmt_->pb->error)));
  }
  std::string disk;
  if (ok && !(file_->write(memory_.bytes.data(), memory_.bytes.size(), &disk) && file_->commit(&disk)))
    ok = set_error(&why, writeError(disk));
  if (!ok) {
    cancel();
    return set_error(error, why);
  }
  // FFmpeg's state goes with the clip (the destructor), so a caller may let
  // its big tables go at a time of its own.
  file_.reset();
  done_ = true;
  return true;
}

void FfmpegClip::release() {
  counting_.reset();
  mapping_.reset();
  if (store_) std::fclose(store_);
  store_ = nullptr;
  sws_freeContext(sws_);
  sws_ = nullptr;
  av_frame_free(&picture_);
  av_frame_free(&canvas_);
  av_packet_free(&packet_);
  avcodec_free_context(&enc_);
  if (fmt_) {
    if (fmt_->pb) {
      av_freep(&fmt_->pb->buffer);
      avio_context_free(&fmt_->pb);
    }
    avformat_free_context(fmt_);
    fmt_ = nullptr;
  }
  stream_ = nullptr;
  memory_ = MemoryOutput();
}

void FfmpegClip::cancel() {
  release();
  file_.reset();
  done_ = true;
}

}  // namespace

std::unique_ptr<ClipWriter> clip_writer_open(const clip_settings_t& settings, std::string* error, std::string* note) {
  if (note) note->clear();
  const clip_format_t* format = clip_format_for_path(settings.path);
  if (!format) {
    set_error(error, "Cannot tell the kind of clip \"" + settings.path + "\" is: its name should end in " +
                         clip_extension_list() + ".");
    return nullptr;
  }
  // The same test as the AVI writer's, and the palette filters' library.
  if (!avi_library_check(error)) return nullptr;
  if (avfilter_version() >> 16 != LIBAVFILTER_VERSION_MAJOR) {
    set_error(error, "libavfilter " + std::to_string(avfilter_version() >> 16) +
                         " is loaded, but the program was built for " + std::to_string(LIBAVFILTER_VERSION_MAJOR));
    return nullptr;
  }
  auto clip = std::make_unique<FfmpegClip>();
  if (!clip->open(*format, settings, error, note)) return nullptr;
  return clip;
}
