#include "platform/sound.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

#include "io/error_text.h"

namespace {

SDL_AudioDeviceID device = 0;
bool audio_up = false;

// The audio part of SDL alone, started on first use: a machine that never
// plays a sound never touches its sound system.
bool start_audio(std::string* error) {
  if (audio_up) return true;
  // Ctrl+C and the like belong to the program, not to SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    set_error(error, std::string("No sound output: ") + SDL_GetError());
    return false;
  }
  audio_up = true;
  // SDL's audio thread must be gone before the libraries unload at exit.
  static bool exit_hook = false;
  if (!exit_hook) std::atexit(sound_shutdown);
  exit_hook = true;
  return true;
}

}  // namespace

void sound_stop() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);  // drops whatever is still queued
  device = 0;
}

bool sound_play_file(const std::string& path, std::string* error) {
  sound_stop();
  if (!start_audio(error)) return false;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::strcmp(driver, "dummy") == 0) {
    set_error(error, "No sound output.");
    return false;
  }

  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &samples, &length)) {
    set_error(error, "Cannot play \"" + path + "\": " + SDL_GetError());
    return false;
  }
  spec.callback = nullptr;  // samples are queued instead
  spec.userdata = nullptr;
  spec.samples = 1024;      // a short device buffer keeps stopping prompt
  // No changes allowed: SDL converts the sound to whatever the device takes.
  device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
  if (device == 0) {
    set_error(error, std::string("No sound output: ") + SDL_GetError());
    SDL_FreeWAV(samples);
    return false;
  }
  const bool queued = SDL_QueueAudio(device, samples, length) == 0;
  SDL_FreeWAV(samples);
  if (!queued) {
    set_error(error, std::string("Cannot play \"") + path + "\": " + SDL_GetError());
    sound_stop();
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

bool sound_is_playing() {
  return device != 0 && SDL_GetQueuedAudioSize(device) > 0;
}

void sound_shutdown() {
  sound_stop();
  if (audio_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_up = false;
}
