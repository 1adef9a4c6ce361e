// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player through SDL's disk driver, which writes what it would play
// into a file at the pace of a real device. The sounds are written in a
// format the driver takes as it is, so the file must hold their very samples.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "io/byte_reader.h"
#include "platform/sound.h"
#include "testing.h"
#include "fixtures/wav_writer.h"

namespace fs = std::filesystem;

namespace {

class SoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    sound_shutdown();  // the driver is chosen when audio starts
    dir_ = test_temp_dir("sound-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
  }
  void TearDown() override {
    sound_shutdown();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
  }
  std::string output(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    return path;
  }
  std::string dir_;
};

// The device may run a buffer or two of silence before the sound starts.
std::vector<uint8_t> without_leading(std::vector<uint8_t> bytes, uint8_t silence) {
  size_t i = 0;
  while (i < bytes.size() && bytes[i] == silence) ++i;
  bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(i));
  return bytes;
}

bool starts_with(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The bytes of a WAV file's "data" chunk.
std::vector<uint8_t> wav_samples(const std::vector<uint8_t>& wav) {
  ByteReader r(wav.data(), wav.size());
  r.seek(12);
  char id[4] = {};
  uint32_t size = 0;
  while (r.bytes(id, 4) && r.u32(size)) {
    if (std::string(id, 4) == "data") {
      const size_t n = std::min<size_t>(size, r.remaining());
      const uint8_t* p = r.view(n);
      return std::vector<uint8_t>(p, p + n);
    }
    if (!r.skip(size) || (size & 1 && !r.skip(1))) break;
  }
  return {};
}

}  // namespace

TEST_F(SoundTest, PlaysTheSamplesAndReturnsAtOnce) {
  const std::string wav = dir_ + "/ramp.wav";
  const wav_fixture_format format{1, 22050, 16};
  const std::vector<uint8_t> samples = wav_fixture_pattern16(22050 / 4, 1, 3);
  ASSERT_TRUE(wav_fixture_write(wav, format, samples));
  const std::string out = output("out.raw");

  const auto start = std::chrono::steady_clock::now();
  std::string error;
  ASSERT_TRUE(sound_play_file(wav, &error)) << error;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));  // a quarter second sound
  EXPECT_TRUE(sound_is_playing());
  // The sound was read whole: its file may go at once.
  fs::remove(wav);

  ASSERT_TRUE(test_wait_for_bytes(out, samples.size() + 8192));
  EXPECT_FALSE(sound_is_playing());
  sound_stop();
  const std::vector<uint8_t> written = without_leading(test_read_file(out), 0);
  EXPECT_TRUE(starts_with(written, samples));
}

TEST_F(SoundTest, NewSoundCutsOffTheOneBefore) {
  const wav_fixture_format format{2, 22050, 16};
  const std::vector<uint8_t> first = wav_fixture_pattern16(22050 * 3, 2, 1);  // three seconds
  const std::vector<uint8_t> second = wav_fixture_pattern16(22050 / 5, 2, 2);
  ASSERT_TRUE(wav_fixture_write(dir_ + "/first.wav", format, first));
  ASSERT_TRUE(wav_fixture_write(dir_ + "/second.wav", format, second));

  const std::string out_first = output("first.raw");
  ASSERT_TRUE(sound_play_file(dir_ + "/first.wav"));
  ASSERT_TRUE(test_wait_for_bytes(out_first, 16384));
  const std::string out_second = output("second.raw");
  ASSERT_TRUE(sound_play_file(dir_ + "/second.wav"));
  const size_t first_size = test_file_size(out_first);
  ASSERT_TRUE(test_wait_for_bytes(out_second, second.size() + 16384));
  sound_stop();

  // The first sound stopped where the second began, well short of its end.
  EXPECT_EQ(test_file_size(out_first), first_size);
  EXPECT_LT(first_size, first.size() / 2);
  const std::vector<uint8_t> played_first = without_leading(test_read_file(out_first), 0);
  ASSERT_FALSE(played_first.empty());
  EXPECT_TRUE(std::equal(played_first.begin(), played_first.end(), first.begin()));
  EXPECT_TRUE(starts_with(without_leading(test_read_file(out_second), 0), second));
}

TEST_F(SoundTest, StopCutsTheSoundOff) {
  const std::vector<uint8_t> samples = wav_fixture_pattern16(22050 * 3, 1, 5);
  ASSERT_TRUE(wav_fixture_write(dir_ + "/long.wav", {1, 22050, 16}, samples));
  const std::string out = output("out.raw");
  ASSERT_TRUE(sound_play_file(dir_ + "/long.wav"));
  ASSERT_TRUE(test_wait_for_bytes(out, 8192));
  sound_stop();
  EXPECT_FALSE(sound_is_playing());
  const size_t stopped_at = test_file_size(out);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(test_file_size(out), stopped_at);
  EXPECT_LT(stopped_at, samples.size() / 2);
  sound_stop();  // twice is harmless
}

// A real sound nobody here wrote: 8-bit mono at 11025 Hz.
TEST_F(SoundTest, PlaysARealWavFile) {
  const std::string dir = test_data_dir("irrlicht");
  if (dir.empty()) GTEST_SKIP() << "run tools/fetch-test-data.sh build/testdata";
  const std::string wav = dir + "/impact.wav";
  const std::vector<uint8_t> samples = wav_samples(test_read_file(wav));
  ASSERT_GT(samples.size(), 1000u);
  const std::string out = output("impact.raw");
  std::string error;
  ASSERT_TRUE(sound_play_file(wav, &error)) << error;
  ASSERT_TRUE(test_wait_for_bytes(out, samples.size() + 4096));
  sound_stop();
  // Unsigned 8-bit silence is 0x80; the sound may itself begin with some.
  EXPECT_TRUE(starts_with(without_leading(test_read_file(out), 0x80), without_leading(samples, 0x80)));
}

TEST_F(SoundTest, FilesThatAreNoSoundPlayNothing) {
  const std::string out = output("out.raw");
  test_write_file(dir_ + "/text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
  std::string error;
  EXPECT_FALSE(sound_play_file(dir_ + "/missing.wav", &error));
  EXPECT_NE(error.find("Cannot play \"" + dir_ + "/missing.wav\""), std::string::npos) << error;
  EXPECT_FALSE(sound_play_file(dir_ + "/text.wav", &error));
  EXPECT_NE(error.find("Cannot play \"" + dir_ + "/text.wav\""), std::string::npos) << error;
  EXPECT_FALSE(sound_is_playing());
}

// No sound device: nothing plays and nothing is said beyond the result.
TEST_F(SoundTest, WithoutSoundOutputNothingPlays) {
  const std::string wav = dir_ + "/ramp.wav";
  ASSERT_TRUE(wav_fixture_write(wav, {1, 22050, 16}, wav_fixture_pattern16(2205, 1, 1)));
  for (const char* driver : {"dummy", "no-such-driver"}) {
    sound_shutdown();
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    std::string error;
    EXPECT_FALSE(sound_play_file(wav, &error)) << driver;
    EXPECT_EQ(error.rfind("No sound output", 0), 0u) << driver << ": " << error;
    EXPECT_FALSE(sound_is_playing());
    sound_stop();
  }
}
