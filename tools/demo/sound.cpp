// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's sound: two chimes, so the sound player has something short and
// recognisable to play.
#include <algorithm>
#include <cmath>

#include "demo/demo.h"
#include "fixtures/wav_writer.h"
#include "io/byte_reader.h"

namespace demo {
namespace {

// Two chimes, C then G, a short greeting.
std::vector<int16_t> hello_sound(int rate) {
  const int n = rate * 7 / 10;
  std::vector<int16_t> out(size_t(n), 0);
  const struct {
    float start, freq;
  } notes[2] = {{0.0f, 523.25f}, {0.22f, 783.99f}};
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    float v = 0;
    for (const auto& note : notes) {
      const float u = t - note.start;
      if (u < 0) continue;
      const float env = std::min(1.0f, u / 0.005f) * std::exp(-u * 7);
      v += env * (std::sin(2 * PI * note.freq * u) + 0.3f * std::sin(4 * PI * note.freq * u));
    }
    out[size_t(i)] = int16_t(std::clamp(v * 9000.0f, -32767.0f, 32767.0f));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> hello_wav() {
  const int rate = 22050;
  std::vector<uint8_t> samples;
  for (int16_t v : hello_sound(rate)) put_i16(samples, v);
  wav_fixture_format format;
  format.rate = uint32_t(rate);
  return wav_fixture_bytes(format, samples);
}

}  // namespace demo
