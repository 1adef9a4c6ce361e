// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl_framebuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <type_traits>

// Framebuffer-object entry points; core since OpenGL 3.0 but not exported by
// the 1.1-era libGL headers, so fetched at run time.
struct GlFramebuffer::Functions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  // Anti-aliasing only; a renderer without them still draws plainly.
  PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

  bool load(const Lookup& lookup) {
    // decltype(fn) is a reference to the member, so decay gives the pointer type that the lookup's
    // result is cast to.
    auto get = [&](auto& fn, const char* name) { fn = reinterpret_cast<std::decay_t<decltype(fn)>>(lookup(name)); };
    get(genFramebuffers, "glGenFramebuffers");
    get(deleteFramebuffers, "glDeleteFramebuffers");
    get(bindFramebuffer, "glBindFramebuffer");
    get(framebufferRenderbuffer, "glFramebufferRenderbuffer");
    get(checkFramebufferStatus, "glCheckFramebufferStatus");
    get(genRenderbuffers, "glGenRenderbuffers");
    get(deleteRenderbuffers, "glDeleteRenderbuffers");
    get(bindRenderbuffer, "glBindRenderbuffer");
    get(renderbufferStorage, "glRenderbufferStorage");
    get(renderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    get(blitFramebuffer, "glBlitFramebuffer");
    // Only the nine plain framebuffer calls are required; multisample storage and blit may be
    // missing, which setSamples checks before use.
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferRenderbuffer &&
           checkFramebufferStatus && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer &&
           renderbufferStorage;
  }
};

GlFramebuffer::GlFramebuffer() = default;
GlFramebuffer::~GlFramebuffer() = default;

// Releases any earlier objects first. gl_ is kept only after a successful load, so after a failed
// load resize and destroy do nothing and setSamples and bind are no-ops.
bool GlFramebuffer::create(const Lookup& lookup, int width, int height) {
  destroy();
  auto gl = std::make_unique<Functions>();
  if (!gl->load(lookup)) return false;
  gl_ = std::move(gl);
  gl_->genFramebuffers(1, &fbo_);
  gl_->genRenderbuffers(1, &color_);
  gl_->genRenderbuffers(1, &depth_);
  return resize(width, height);
}

void GlFramebuffer::destroy() {
  if (!gl_) return;
  dropMultisample();
  if (fbo_) gl_->deleteFramebuffers(1, &fbo_);
  const GLuint rbs[2] = {color_, depth_};
  gl_->deleteRenderbuffers(2, rbs);
  fbo_ = color_ = depth_ = 0;
  // samples_ goes back to 1, so a later create starts without anti-aliasing.
  samples_ = 1;
  ok_ = false;
}

bool GlFramebuffer::resize(int width, int height) {
  if (!gl_) return false;
  // Zero or negative sides become 1: a 0 x 480 request gives a 1 x 480 buffer.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  // When anti-aliasing, the multisample buffers get storage at the new size too; their attach
  // leaves msFbo_ bound, so drawing goes there.
  ok_ = attach(fbo_, color_, depth_, 0) && (samples_ <= 1 || allocateMultisample());
  return ok_;
}

int GlFramebuffer::setSamples(int samples) {
  // Without a working framebuffer, or when asked for the count it already has, nothing changes and
  // the current count is returned.
  if (!ok_ || samples == samples_) return samples_;
  dropMultisample();
  samples_ = 1;
  // Falls back to one sample when the multisample calls are missing or the renderer allows at most
  // one.
  if (samples > 1 && gl_->renderbufferStorageMultisample && gl_->blitFramebuffer) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (most > 1) {
      // Capped at the renderer's limit: asking for 16 where GL_MAX_SAMPLES is 8 gives 8.
      samples_ = samples < most ? samples : most;
      if (!allocateMultisample()) {
        dropMultisample();
        samples_ = 1;
      }
    }
  }
  // attach and dropMultisample may have left another framebuffer bound; this rebinds msFbo_ when
  // anti-aliasing and fbo_ otherwise.
  bind();
  return samples_;
}

void GlFramebuffer::bind() {
  if (ok_) gl_->bindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
}

void GlFramebuffer::resolve() {
  if (!ok_) return;
  if (msFbo_) {
    gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    gl_->bindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // The same rectangle is used on both sides, so the blit resolves the samples into fbo_ without
    // scaling.
    gl_->blitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // fbo_ is left bound for both reading and drawing, so the picture is read from the resolved
  // buffer.
  gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Gives the colour and depth buffers their storage (multisampled when
// samples > 0) and makes the framebuffer draw into them.
bool GlFramebuffer::attach(GLuint framebuffer, GLuint color, GLuint depth, int samples) {
  storage(color, GL_RGBA8, samples);
  storage(depth, GL_DEPTH_COMPONENT24, samples);
  gl_->bindRenderbuffer(GL_RENDERBUFFER, 0);
  gl_->bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl_->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  gl_->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  // An incomplete framebuffer returns false before the draw buffer, read buffer and viewport are
  // set; the framebuffer stays bound either way.
  if (gl_->checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glViewport(0, 0, width_, height_);
  return true;
}

void GlFramebuffer::storage(GLuint renderbuffer, GLenum format, int samples) {
  gl_->bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  // samples 0 is the plain fbo_ path; samples_ is above 1 whenever this is reached from
  // allocateMultisample.
  if (samples > 0)
    gl_->renderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width_, height_);
  else
    gl_->renderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
}

// The drawing goes into this one when anti-aliasing; fbo_ then only holds
// the resolved picture.
bool GlFramebuffer::allocateMultisample() {
  // Names are made once and reused, so a later resize gives the same buffers new storage.
  if (!msFbo_) {
    gl_->genFramebuffers(1, &msFbo_);
    gl_->genRenderbuffers(1, &msColor_);
    gl_->genRenderbuffers(1, &msDepth_);
  }
  return attach(msFbo_, msColor_, msDepth_, samples_);
}

void GlFramebuffer::dropMultisample() {
  // Does nothing when no multisample objects exist, so destroy and setSamples can call it freely.
  if (!msFbo_) return;
  gl_->deleteFramebuffers(1, &msFbo_);
  const GLuint rbs[2] = {msColor_, msDepth_};
  gl_->deleteRenderbuffers(2, rbs);
  msFbo_ = msColor_ = msDepth_ = 0;
}
