// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/avi_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "io/byte_reader.h"
#include "io/error_text.h"
#include "platform/ffmpeg_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// How each compressor is made; the table order is the order offered.
struct codec_recipe {
  // Matched exactly against the compressor_id given to open, and copied as the id of the
  // avi_compressor_t entries.
  const char* id;
  const char* name;
  const char* encoder;  // FFmpeg encoder name; null for raw frames
  // The format libswscale converts the BGR24 input into and the encoder is opened with; unused for
  // the raw recipe, whose stream is declared BGR24.
  AVPixelFormat pix_fmt;
  int quality_default;  // < 0: no quality setting
  // When set, open rounds the stored width and height down to even with & ~1, so 641 x 481 is
  // stored as 640 x 480.
  bool crops_to_even;
  uint32_t codec_tag;  // 0: the AVI muxer's own choice
};

// avi_compressors and find_recipe both walk this table in order. The first entry has no encoder,
// so recipe_available always passes it.
const codec_recipe RECIPES[] = {
    {"uncompressed", "Uncompressed", nullptr, AV_PIX_FMT_BGR24, -1, false, 0},
    // Full-range 4:2:0, what Motion JPEG decoders everywhere expect.
    {"mjpeg", "Motion JPEG", "mjpeg", AV_PIX_FMT_YUVJ420P, 90, false, 0},
    // RGB kept as RGB, so the frames decode to exactly the bytes given.
    {"ffv1", "FFV1 (lossless)", "ffv1", AV_PIX_FMT_0RGB32, -1, false, 0},
    // Tagged XVID, the MPEG-4 tag that most players recognise in AVI.
    {"mpeg4", "MPEG-4", "mpeg4", AV_PIX_FMT_YUV420P, 90, false, MKTAG('X', 'V', 'I', 'D')},
    {"h264", "H.264", "libx264", AV_PIX_FMT_YUV420P, 60, true, 0},
};

// Linear search by exact id. Null for an unknown id, which open reports before it checks
// availability.
const codec_recipe* find_recipe(const std::string& id) {
  for (const auto& r : RECIPES)
    if (id == r.id) return &r;
  return nullptr;
}

// A recipe with an encoder counts only when the running FFmpeg knows an encoder of that name;
// without libx264, for example, "h264" is left out.
bool recipe_available(const codec_recipe& r) {
  return !r.encoder || avcodec_find_encoder_by_name(r.encoder) != nullptr;
}

// Offset of the first stream's BITMAPINFOHEADER inside the AVI header bytes
// (RIFF "AVI " > LIST "hdrl" > LIST "strl" > "strf"), or 0 when not found.
size_t find_first_strf(const std::vector<uint8_t>& bytes) {
  ByteReader r(bytes.data(), bytes.size());
  char tag[4];
  uint32_t size = 0;
  // The 12-byte RIFF header must read "RIFF", a size (not checked), then "AVI "; anything else
  // gives 0.
  if (!r.bytes(tag, 4) || std::memcmp(tag, "RIFF", 4) != 0 || !r.u32(size) || !r.bytes(tag, 4) ||
      std::memcmp(tag, "AVI ", 4) != 0)
    return 0;
  // Walks chunks in [begin, end), descending into the named lists.
  const char* path[] = {"hdrl", "strl"};
  // Lists entered so far: 0 at the top, 1 inside "hdrl", 2 inside "strl".
  size_t depth = 0;
  // Narrowed to the end of each list entered, so the search never leaves the list it descended
  // into.
  size_t end = bytes.size();
  while (r.pos() < end) {
    if (!r.bytes(tag, 4) || !r.u32(size)) return 0;
    const size_t body = r.pos();
    // A chunk claiming more bytes than remain means a truncated header: give up rather than read
    // past it.
    if (size > r.remaining()) return 0;
    // A matching list is entered by continuing right after its 4-byte type, so its first child is
    // read next; a list that does not match is skipped whole.
    if (depth < 2 && std::memcmp(tag, "LIST", 4) == 0) {
      char type[4];
      if (size < 4 || !r.bytes(type, 4)) return 0;
      if (std::memcmp(type, path[depth], 4) == 0) {
        end = body + size;
        ++depth;
        continue;
      }
    } else if (depth == 2 && std::memcmp(tag, "strf", 4) == 0) {
      // Only a format chunk large enough for a 40-byte BITMAPINFOHEADER counts; the returned
      // offset points at its biSize field.
      return size >= 40 ? body : 0;
    }
    // Chunks are padded to even sizes.
    if (!r.seek(body) || !r.skip(size) || (size & 1 && !r.skip(1))) return 0;
  }
  // The walk reached the end of the entered list, or of the buffer, without finding the format
  // chunk.
  return 0;
}

// lstat does not follow links, so a symbolic link is not S_ISREG here and discard leaves it in
// place.
bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Builds a new list on each call. The 0..100 range and a default are set only for recipes with a
// quality default of 0 or more.
std::vector<avi_compressor_t> avi_compressors() {
  std::vector<avi_compressor_t> out;
  for (const auto& r : RECIPES) {
    if (!recipe_available(r)) continue;
    avi_compressor_t c;
    c.id = r.id;
    c.name = r.name;
    c.has_quality = r.quality_default >= 0;
    if (c.has_quality) {
      c.quality_min = 0;
      c.quality_max = 100;
      c.quality_default = r.quality_default;
    }
    c.crops_to_even = r.crops_to_even;
    out.push_back(c);
  }
  return out;
}

const avi_compressor_t* avi_find_compressor(const std::string& id) {
  // Built once, on the first call, so the returned pointers stay valid for the rest of the
  // program.
  static const std::vector<avi_compressor_t> all = avi_compressors();
  for (const auto& c : all)
    if (c.id == id) return &c;
  return nullptr;
}

// FFmpeg packs its versions as major << 16 | minor << 8 | micro, so >> 16 keeps the major; version
// 61.3.100 gives 61.
bool avi_library_check(std::string* error) {
  struct library {
    const char* name;
    unsigned built, running;
  };
  const library libraries[] = {
      {"libavcodec", LIBAVCODEC_VERSION_MAJOR, avcodec_version() >> 16},
      {"libavformat", LIBAVFORMAT_VERSION_MAJOR, avformat_version() >> 16},
      {"libavutil", LIBAVUTIL_VERSION_MAJOR, avutil_version() >> 16},
      {"libswscale", LIBSWSCALE_VERSION_MAJOR, swscale_version() >> 16},
  };
  for (const auto& l : libraries)
    if (l.built != l.running) {
      set_error(error, std::string(l.name) + " " + std::to_string(l.running) + " is loaded, but the program was built for " +
                           std::to_string(l.built));
      return false;
    }
  return true;
}

// Everything for one file being written. open builds it and moves it into s_ only after the header
// is on disk, so a non-null s_ means a usable file.
struct AviWriter::State {
  std::string path;
  const codec_recipe* recipe = nullptr;
  int width = 0, height = 0;               // of the frames handed in
  int stored_width = 0, stored_height = 0;  // of the pictures in the file
  size_t row_size = 0, frame_size = 0;
  int64_t frames = 0;
  // Sticky: writeFrame checks it first, and finish starts from it.
  std::string failure;  // set once writing failed; later calls repeat it
  // Set once avio_open has created or truncated the file, so discard deletes only what this writer
  // opened.
  bool file_made = false;

  AVFormatContext* fmt = nullptr;
  AVStream* stream = nullptr;
  AVCodecContext* enc = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;

  ~State() { release(); }

  // Works on a half-built State as well, because open fails at many points; pointers are nulled so
  // a second release does nothing.
  void release() {
    sws_freeContext(sws);
    sws = nullptr;
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&enc);
    if (fmt) {
      // The I/O context is closed by hand because freeing the format context does not close it.
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
      fmt = nullptr;
    }
    // The stream belongs to fmt and was freed with it; only the pointer is cleared.
    stream = nullptr;
  }

  // Closes everything and deletes what was written; only a regular file is
  // removed, so a path such as a device node is never unlinked.
  void discard() {
    release();
    if (file_made && is_regular_file(path)) ::unlink(path.c_str());
    file_made = false;
  }

  std::string writeError(int err) const {
    return "Cannot write the AVI file \"" + path + "\": " + ffmpeg_error_text(err) + ".";
  }

  bool openEncoder(int quality, std::string* error);
  bool fixRawFrameFormat(std::string* error);
  bool sendToEncoder(const AVFrame* frame, std::string* error);
  bool writePacket(AVPacket* pkt, std::string* error);
};

// Order matters: configure, open the codec, then copy its parameters into the stream, then make
// the scaler and the reusable picture.
bool AviWriter::State::openEncoder(int quality, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(recipe->encoder);
  if (!codec) {
    set_error(error, std::string("The ") + recipe->name + " compressor is not available.");
    return false;
  }
  enc = avcodec_alloc_context3(codec);
  if (!enc) {
    set_error(error, "Out of memory.");
    return false;
  }
  // The stored (possibly cropped) size, not the size of the frames handed in.
  enc->width = stored_width;
  enc->height = stored_height;
  enc->pix_fmt = recipe->pix_fmt;
  enc->time_base = AVRational{1, AVI_FRAMES_PER_SECOND};
  enc->framerate = AVRational{AVI_FRAMES_PER_SECOND, 1};
  enc->sample_aspect_ratio = AVRational{1, 1};
  // A key frame every second, so players can seek.
  enc->gop_size = AVI_FRAMES_PER_SECOND;
  // AVI has no presentation times: each chunk must be the next picture.
  enc->max_b_frames = 0;
  // FFV1 gets RGB input, so it is marked as RGB with no YUV matrix.
  if (recipe->pix_fmt == AV_PIX_FMT_0RGB32) {
    enc->colorspace = AVCOL_SPC_RGB;
  } else {
    enc->colorspace = AVCOL_SPC_SMPTE170M;  // what libswscale converts with
    enc->color_primaries = AVCOL_PRI_SMPTE170M;
    enc->color_trc = AVCOL_TRC_SMPTE170M;
    enc->color_range = recipe->pix_fmt == AV_PIX_FMT_YUVJ420P ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  }

  if (recipe->quality_default >= 0) {
    if (quality < 0) quality = recipe->quality_default;
    quality = std::clamp(quality, 0, 100);
    // Quality maps linearly onto CRF: 60 gives 51 * 40 / 100 = 20.4, 100 gives 0 and 0 gives 51.
    if (std::strcmp(recipe->id, "h264") == 0) {
      // Constant rate factor 51 (worst) .. 0 (lossless).
      av_opt_set_double(enc->priv_data, "crf", 51.0 * (100 - quality) / 100.0, 0);
    } else {
      // Fixed quantiser 31 (worst) .. 2 (best).
      const int qscale = 31 - int(std::lround(quality * 29 / 100.0));
      // quality 90 gives 31 - lround(26.1) = 5; quality 0 gives 31 and 100 gives 2.
      enc->flags |= AV_CODEC_FLAG_QSCALE;
      // In lambda units; writeFrame copies it onto each picture as well.
      enc->global_quality = qscale * FF_QP2LAMBDA;
    }
  }

  // The codec is opened before its parameters are copied, so the stream also receives what opening
  // fills in.
  int err = avcodec_open2(enc, codec, nullptr);
  if (err < 0) {
    set_error(error, std::string("Cannot start the ") + recipe->name + " compressor: " + ffmpeg_error_text(err) + ".");
    return false;
  }
  err = avcodec_parameters_from_context(stream->codecpar, enc);
  if (err < 0) {
    set_error(error, "Cannot set up the video stream: " + ffmpeg_error_text(err) + ".");
    return false;
  }
  // Set after the copy, which would otherwise overwrite it; 0 leaves the tag to the muxer.
  stream->codecpar->codec_tag = recipe->codec_tag;

  // Same size in and out: no scaling. Cropping happens because the source is read with the stored
  // width and height, so an odd right column or bottom row is never read.
  sws = sws_getContext(stored_width, stored_height, AV_PIX_FMT_BGR24, stored_width, stored_height,
                       recipe->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr,
                       nullptr, nullptr);
  picture = av_frame_alloc();
  if (!sws || !picture) {
    set_error(error, std::string("Cannot convert pictures for the ") + recipe->name + " compressor.");
    return false;
  }
  picture->format = recipe->pix_fmt;
  picture->width = stored_width;
  picture->height = stored_height;
  picture->color_range = enc->color_range;
  picture->colorspace = enc->colorspace;
  // Alignment 0 lets FFmpeg choose the buffer alignment.
  if (av_frame_get_buffer(picture, 0) < 0) {
    set_error(error, "Out of memory.");
    return false;
  }
  return true;
}

// FFmpeg's AVI muxer states the image size of raw frames without the row
// padding; the frames we store keep it, so the header must say row size x
// height. The header is flushed by now, so the field is found in the file and
// rewritten in place; nothing later rewrites the stream format.
bool AviWriter::State::fixRawFrameFormat(std::string* error) {
  // The header was flushed just before this call, so the current position is its length.
  const int64_t header_end = avio_tell(fmt->pb);
  // At most 1 MiB of header is read back; a negative position yields an empty buffer, which the
  // checks below reject.
  std::vector<uint8_t> header(size_t(std::clamp<int64_t>(header_end, 0, 1 << 20)));
  // Read through a separate stream from the file on disk, which is why open flushes before calling
  // this.
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()));
  if (!in) {
    set_error(error, "Cannot read back the AVI header of \"" + path + "\".");
    return false;
  }
  const size_t bih = find_first_strf(header);
  ByteReader r(header.data(), header.size());
  uint32_t bi_size = 0, compression = 1;
  int32_t w = 0, h = 0;
  uint16_t planes = 0, bits = 0;
  // Every field before biSizeImage must match what open asked for: 40-byte header, the handed-in
  // width and height, 1 plane, 24 bits, compression 0.
  if (bih == 0 || !r.seek(bih) || !r.u32(bi_size) || !r.i32(w) || !r.i32(h) || !r.u16(planes) ||
      !r.u16(bits) || !r.u32(compression) || bi_size != 40 || w != width || h != height || planes != 1 ||
      bits != 24 || compression != 0) {
    set_error(error, "FFmpeg wrote an unexpected frame format for uncompressed frames.");
    return false;
  }
  // biSizeImage follows biSize, biWidth and biHeight (4 bytes each), biPlanes and biBitCount (2
  // each) and biCompression (4): 20 bytes in. For 641 x 480 it becomes 1924 x 480 = 923520.
  const size_t image_size_at = bih + 20;
  if (avio_seek(fmt->pb, int64_t(image_size_at), SEEK_SET) < 0) {
    set_error(error, writeError(AVERROR(EIO)));
    return false;
  }
  avio_wl32(fmt->pb, uint32_t(frame_size));
  // Back to the header's end, so the first packet follows the header.
  avio_seek(fmt->pb, header_end, SEEK_SET);
  avio_flush(fmt->pb);
  if (fmt->pb->error < 0) {
    set_error(error, writeError(fmt->pb->error));
    return false;
  }
  return true;
}

bool AviWriter::State::writePacket(AVPacket* pkt, std::string* error) {
  pkt->stream_index = stream->index;
  // av_interleaved_write_frame takes the packet's data and leaves the packet blank for reuse.
  const int err = av_interleaved_write_frame(fmt, pkt);  // takes the packet's data
  if (err < 0 || fmt->pb->error < 0) {
    set_error(error, writeError(err < 0 ? err : fmt->pb->error));
    return false;
  }
  return true;
}

// Sends a picture (or null to drain) and writes every packet that comes out.
bool AviWriter::State::sendToEncoder(const AVFrame* frame, std::string* error) {
  // A null frame starts draining; afterwards the loop keeps going until EOF.
  int err = avcodec_send_frame(enc, frame);
  if (err < 0) {
    set_error(error, std::string("The ") + recipe->name + " compressor failed: " + ffmpeg_error_text(err) + ".");
    return false;
  }
  for (;;) {
    err = avcodec_receive_packet(enc, packet);
    // EAGAIN: the encoder wants more input. EOF: draining is over. Neither is a failure.
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
    if (err < 0) {
      set_error(error, std::string("The ") + recipe->name + " compressor failed: " + ffmpeg_error_text(err) + ".");
      return false;
    }
    // Frame counts in the encoder's 1/10 time base are converted to whatever time base the muxer
    // settled on for the stream.
    av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
    if (!writePacket(packet, error)) return false;
  }
}

AviWriter::AviWriter() = default;

AviWriter::~AviWriter() { abort(); }

bool AviWriter::isOpen() const { return s_ != nullptr; }
// A closed writer reports 0; the counter is int64_t but is returned as int.
int AviWriter::framesWritten() const { return s_ ? int(s_->frames) : 0; }
int AviWriter::storedWidth() const { return s_ ? s_->stored_width : 0; }
int AviWriter::storedHeight() const { return s_ ? s_->stored_height : 0; }

bool AviWriter::open(const std::string& path, int width, int height, const std::string& compressor_id,
                     int quality, std::string* error) {
  if (s_) {
    set_error(error, "An AVI file is already being written.");
    return false;
  }
  // Checks run in this order: already open, unknown id, unavailable encoder, size. None of them
  // creates a file.
  ffmpeg_quiet_log();
  const codec_recipe* recipe = find_recipe(compressor_id);
  if (!recipe) {
    set_error(error, "Unknown compressor \"" + compressor_id + "\".");
    return false;
  }
  if (!recipe_available(*recipe)) {
    set_error(error, std::string("The ") + recipe->name + " compressor is not available.");
    return false;
  }
  if (width < 1 || height < 1 || width > AVI_MAX_DIMENSION || height > AVI_MAX_DIMENSION) {
    set_error(error, "Cannot record a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels.");
    return false;
  }
  auto s = std::make_unique<State>();
  s->path = path;
  s->recipe = recipe;
  s->width = width;
  s->height = height;
  // Example: 641 x 481 is stored as 640 x 480. A width or height of 1 becomes 0 and is refused
  // below.
  s->stored_width = recipe->crops_to_even ? width & ~1 : width;
  s->stored_height = recipe->crops_to_even ? height & ~1 : height;
  if (s->stored_width < 1 || s->stored_height < 1) {
    set_error(error, std::string("The ") + recipe->name + " compressor needs a picture of at least 2 x 2 pixels.");
    return false;
  }
  // Computed from the handed-in size, not the stored one, because the caller's buffers always hold
  // the full picture: 641 wide gives rows of 1924 bytes.
  s->row_size = avi_row_size(width);
  s->frame_size = avi_frame_size(width, height);

  int err = avformat_alloc_output_context2(&s->fmt, nullptr, "avi", path.c_str());
  if (err < 0 || !s->fmt) {
    set_error(error, "FFmpeg cannot write AVI files: " + ffmpeg_error_text(err) + ".");
    return false;
  }
  s->stream = avformat_new_stream(s->fmt, nullptr);
  s->packet = av_packet_alloc();
  if (!s->stream || !s->packet) {
    set_error(error, "Out of memory.");
    return false;
  }
  // The muxer may change this when the header is written; packets are rescaled to the final value.
  s->stream->time_base = AVRational{1, AVI_FRAMES_PER_SECOND};
  s->stream->avg_frame_rate = AVRational{AVI_FRAMES_PER_SECOND, 1};

  AVCodecParameters* par = s->stream->codecpar;
  // Raw frames get stream parameters directly and no encoder. enc stays null, which is how
  // writeFrame and finish pick the raw path.
  if (!recipe->encoder) {
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
    par->codec_tag = 0;  // BI_RGB
    par->format = AV_PIX_FMT_BGR24;
    par->width = width;
    par->height = height;
    par->bits_per_coded_sample = 24;
  } else if (!s->openEncoder(quality, error)) {
    return false;
  }

  // Creates the file or truncates an existing one; from here on, failures must discard it.
  err = avio_open(&s->fmt->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (err < 0) {
    set_error(error, "Cannot create the AVI file \"" + path + "\": " + ffmpeg_error_text(err) + ".");
    return false;
  }
  s->file_made = true;

  AVDictionary* options = nullptr;
  // Raw frames stay bottom-up as handed in, which a positive height announces.
  if (!recipe->encoder) av_dict_set(&options, "flipped_raw_rgb", "1", 0);
  err = avformat_write_header(s->fmt, &options);
  // Options the muxer uses are removed from the dictionary, so a leftover entry means it did not
  // understand flipped_raw_rgb.
  const bool option_ignored = av_dict_count(options) != 0;
  av_dict_free(&options);
  if (err < 0) {
    set_error(error, s->writeError(err));
    s->discard();
    return false;
  }
  if (option_ignored) {
    set_error(error, "This FFmpeg cannot store uncompressed frames bottom-up.");
    s->discard();
    return false;
  }
  // Puts the header on disk for fixRawFrameFormat to read back, and surfaces write errors now.
  avio_flush(s->fmt->pb);
  if (s->fmt->pb->error < 0) {
    set_error(error, s->writeError(s->fmt->pb->error));
    s->discard();
    return false;
  }
  if (!recipe->encoder && !s->fixRawFrameFormat(error)) {
    s->discard();
    return false;
  }
  // Earlier returns drop the local State, whose destructor releases everything made so far.
  s_ = std::move(s);
  return true;
}

bool AviWriter::writeFrame(const uint8_t* frame, size_t size, std::string* error) {
  if (!s_) {
    set_error(error, "No AVI file is open.");
    return false;
  }
  State& s = *s_;
  // Once a write has failed, each later call repeats the same sentence without touching the file.
  if (!s.failure.empty()) {
    set_error(error, s.failure);
    return false;
  }
  // Example: a 641 x 480 writer accepts exactly 923520 bytes.
  if (!frame || size != s.frame_size) {
    set_error(error, "A frame of " + std::to_string(s.width) + " x " + std::to_string(s.height) + " pixels needs " +
                         std::to_string(s.frame_size) + " bytes, not " + std::to_string(size) + ".");
    return false;
  }

  std::string failure;
  bool ok;
  if (!s.enc) {
    // Raw path: the bytes are copied unchanged into a packet that is a key frame, with pts = dts =
    // frames and a duration of one frame.
    ok = av_new_packet(s.packet, int(size)) == 0;
    if (!ok) {
      failure = "Out of memory.";
    } else {
      std::memcpy(s.packet->data, frame, size);
      s.packet->flags |= AV_PKT_FLAG_KEY;
      s.packet->pts = s.packet->dts = s.frames;
      s.packet->duration = 1;
      ok = s.writePacket(s.packet, &failure);
    }
    // Clears the packet whether or not the write took its data, so it can be reused next time.
    av_packet_unref(s.packet);
  } else {
    // The encoder may still hold a reference to the previous buffer; this makes sure the
    // conversion writes into one nobody else reads.
    ok = av_frame_make_writable(s.picture) == 0;
    if (!ok) {
      failure = "Out of memory.";
    } else {
      // Start at the top row (the last one in the buffer) and step backwards,
      // so the encoder sees the picture upright. A cropped height drops the
      // bottom row, which comes first in the buffer.
      const uint8_t* top = frame + (size_t(s.height) - 1) * s.row_size;
      // With height 480 and rows of 1924 bytes, this starts at byte 479 * 1924. With 481 rows
      // cropped to 480, reading stops at buffer row 1, so row 0 (the bottom) is dropped.
      const uint8_t* src[1] = {top};
      // A negative stride makes libswscale step from the last buffer row towards the first.
      const int src_stride[1] = {-int(s.row_size)};
      sws_scale(s.sws, src, src_stride, 0, s.stored_height, s.picture->data, s.picture->linesize);
      // A frame count in the encoder's 1/10 time base.
      s.picture->pts = s.frames;
      // Needed for the fixed quantiser to apply to each picture; under H.264 it is 0.
      s.picture->quality = s.enc->global_quality;
      ok = s.sendToEncoder(s.picture, &failure);
    }
  }
  // Stored so the writer refuses all further frames.
  if (!ok) {
    s.failure = failure;
    set_error(error, failure);
    return false;
  }
  // Counted only after success, so pts values stay consecutive.
  ++s.frames;
  return true;
}

// Order: drain the encoder, write the trailer and index, close. On any failure the file is
// discarded and s_ is reset.
bool AviWriter::finish(std::string* error) {
  if (!s_) {
    set_error(error, "No AVI file is open.");
    return false;
  }
  State& s = *s_;
  std::string failure = s.failure;
  // The result is judged by the failure string, not the return value.
  if (failure.empty() && s.enc) s.sendToEncoder(nullptr, &failure);
  if (failure.empty()) {
    const int err = av_write_trailer(s.fmt);
    avio_flush(s.fmt->pb);
    if (err < 0 || s.fmt->pb->error < 0) failure = s.writeError(err < 0 ? err : s.fmt->pb->error);
  }
  if (failure.empty()) {
    // Closing can still fail, for example when the last buffered bytes cannot be written.
    const int err = avio_closep(&s.fmt->pb);
    if (err < 0) failure = s.writeError(err);
  }
  if (!failure.empty()) {
    set_error(error, failure);
    s.discard();
    s_.reset();
    return false;
  }
  // pb is already null, so release frees the rest without closing the file a second time.
  s.release();
  s_.reset();
  return true;
}

void AviWriter::abort() {
  // Nothing is open: nothing to remove, so this can be called at any time.
  if (!s_) return;
  s_->discard();
  s_.reset();
}
