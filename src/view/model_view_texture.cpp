// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures into texture slots: power-of-two RGB textures of at most 256 texels
// a side, brightened by the pixel-transfer scales of the last picture drawn.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "image/picture.h"
#include "view/model_view.h"

namespace {

// Rows go to and from the scaler and the upload with no gap between them;
// the context's own alignments are put back afterwards.
class TightRows {
public:
  TightRows() {
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }
  ~TightRows() {
    glPixelStorei(GL_PACK_ALIGNMENT, pack_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack_);
  }

private:
  GLint pack_ = 4, unpack_ = 4;
};

}  // namespace

int ModelView::loadTexture(char* path, int slot, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return 0;
  };
  if (slot < 1 || slot > TEXTURE_SLOTS) return 0;
  if (!path || !*path) {
    textures[slot - 1] = 0;
    pictures_[slot - 1].reset();
    textureFiles_[slot - 1].clear();
    return 0;
  }
  // The caller's text ends up lower-cased, but this file system tells
  // Skins/Thug.TGA from skins/thug.tga: the name as given is read when such a
  // file exists, the lower-cased one otherwise.
  std::string name(path);
  for (char* p = path; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  const picture_kind kind = picture_kind_in_name(name);
  if (kind == picture_kind::none) return fail("not a .tga, .pcx, .png or .jpg picture");
  std::error_code ec;
  if (!std::filesystem::exists(name, ec)) name = path;

  // On screen the toolkit may have made another context current since the
  // last picture.
  if (!makeCurrent()) return fail("no drawing context");
  // The reader tells the user why a picture cannot be read.
  image_ptr picture = picture_read_reported(name, kind);
  if (!picture) return fail("the picture cannot be read");
  return setTexture(slot, std::move(picture), name, why);
}

int ModelView::setTexture(int slot, image_ptr picture, const std::string& file, std::string* why) {
  if (slot < 1 || slot > TEXTURE_SLOTS || !picture) return 0;
  // The slot keeps one texture of its own, refilled by each picture.
  const unsigned texture = makeTexture(*picture, slotTextures_[slot - 1], why);
  if (!texture) return 0;
  slotTextures_[slot - 1] = texture;
  textures[slot - 1] = texture;
  pictures_[slot - 1] = std::move(picture);
  textureFiles_[slot - 1] = file;
  return slot;
}

void ModelView::reloadTextures() {
  // The brightness scales what is uploaded, so the pictures on show go up
  // again from what was read.
  bool current = false;
  for (int slot = 1; slot <= TEXTURE_SLOTS; ++slot) {
    if (!pictures_[slot - 1] || textures[slot - 1] != slotTextures_[slot - 1]) continue;
    if (!current && !(current = makeCurrent())) return;
    setUploadScale();
    makeTexture(*pictures_[slot - 1], slotTextures_[slot - 1]);
  }
}

std::string ModelView::textureFile(int slot) const {
  return picture(slot) ? textureFiles_[slot - 1] : std::string();
}

const image_t* ModelView::picture(int slot) const {
  if (slot < 1 || slot > TEXTURE_SLOTS || !textures[slot - 1] || textures[slot - 1] != slotTextures_[slot - 1])
    return nullptr;
  return pictures_[slot - 1].get();
}

void ModelView::deleteSlotTextures() {
  // Without the context its textures went with it.
  if (!makeCurrent()) return;
  for (unsigned& name : slotTextures_) {
    if (name) glDeleteTextures(1, &name);
    name = 0;
  }
}

unsigned ModelView::makeTexture(const image_t& picture, unsigned name, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return 0u;
  };
  if (!makeCurrent()) return fail("no drawing context");
  const size_t bytes = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3;
  if (picture.bpp != 24 || picture.pixels.size() < bytes) return fail("not a 24-bit picture");

  const int limit = textureSizeLimit;
  const int tw = image_texture_side(picture.width, limit);
  const int th = image_texture_side(picture.height, limit);
  TightRows tight;
  // A picture already of the texture's size goes up as it is: scaling to
  // the same size gives back the same bytes, through a float copy and a
  // fresh buffer. Most skins have power-of-two sides.
  const uint8_t* pixels = picture.pixels.data();
  image_t scaled;
  if (tw != picture.width || th != picture.height) {
    // The texture keeps what it held when there is nothing to scale into.
    if (!scaled.create(tw, th, 24)) return fail("out of memory");
    if (gluScaleImage(GL_RGB, picture.width, picture.height, GL_UNSIGNED_BYTE, picture.pixels.data(), tw, th,
                      GL_UNSIGNED_BYTE, scaled.pixels.data()) != 0)
      return fail("the picture cannot be scaled to a texture");
    pixels = scaled.pixels.data();
  }

  // A name of OpenGL's choosing: the on-screen context shares its textures
  // with the toolkit's, whose own names a fixed number could overwrite.
  GLuint texture = name;
  if (!texture) glGenTextures(1, &texture);
  if (!texture) return fail("no texture name left");
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Sent in bands: with the brightness scale on, OpenGL converts what it is
  // handed through a float copy four times its size, and a band's copy is
  // small enough to be reused rather than mapped afresh.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tw, th, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  const int band = 16;
  for (int y = 0; y < th; y += band)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, tw, th - y < band ? th - y : band, GL_RGB, GL_UNSIGNED_BYTE,
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(tw) * 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}
