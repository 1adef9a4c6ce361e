// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "io/error_text.h"

namespace {

// SDL is opened on the first sound, not linked: loading it and the libraries
// behind it would slow every start of the window for a sound few ever play.
// The header gives the types; these are the only functions used.
struct Sdl {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
  decltype(&SDL_RWFromFile) RWFromFile;
  decltype(&SDL_LoadWAV_RW) LoadWAV_RW;
  decltype(&SDL_FreeWAV) FreeWAV;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_QueueAudio) QueueAudio;
  decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
};

// The library stays loaded to the end: SDL's audio thread and exit hook
// live in it.
const Sdl* open_sdl(std::string* error) {
  static Sdl sdl;
  static bool opened = false;
  if (opened) return &sdl;
  void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    set_error(error, std::string("No sound output: ") + (why ? why : "SDL2 cannot be loaded"));
    return nullptr;
  }
  bool all = true;
  auto get = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    all = all && fn;
  };
  get(sdl.SetHint, "SDL_SetHint");
  get(sdl.InitSubSystem, "SDL_InitSubSystem");
  get(sdl.QuitSubSystem, "SDL_QuitSubSystem");
  get(sdl.GetError, "SDL_GetError");
  get(sdl.GetCurrentAudioDriver, "SDL_GetCurrentAudioDriver");
  get(sdl.RWFromFile, "SDL_RWFromFile");
  get(sdl.LoadWAV_RW, "SDL_LoadWAV_RW");
  get(sdl.FreeWAV, "SDL_FreeWAV");
  get(sdl.OpenAudioDevice, "SDL_OpenAudioDevice");
  get(sdl.CloseAudioDevice, "SDL_CloseAudioDevice");
  get(sdl.QueueAudio, "SDL_QueueAudio");
  get(sdl.GetQueuedAudioSize, "SDL_GetQueuedAudioSize");
  get(sdl.PauseAudioDevice, "SDL_PauseAudioDevice");
  if (!all) {
    set_error(error, "No sound output: the SDL2 library lacks a function it should have.");
    return nullptr;
  }
  opened = true;
  return &sdl;
}

const Sdl* sdl = nullptr;  // set once SDL is open
SDL_AudioDeviceID device = 0;
bool audio_up = false;

// The audio part of SDL alone, started on first use: a machine that never
// plays a sound never touches its sound system.
bool start_audio(std::string* error) {
  if (audio_up) return true;
  if (!sdl) sdl = open_sdl(error);
  if (!sdl) return false;
  // Ctrl+C and the like belong to the program, not to SDL.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
    set_error(error, std::string("No sound output: ") + sdl->GetError());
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
  sdl->CloseAudioDevice(device);  // drops whatever is still queued
  device = 0;
}

bool sound_play_file(const std::string& path, std::string* error) {
  sound_stop();
  if (!start_audio(error)) return false;
  const char* driver = sdl->GetCurrentAudioDriver();
  if (!driver || std::strcmp(driver, "dummy") == 0) {
    set_error(error, "No sound output.");
    return false;
  }

  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  // What SDL_LoadWAV expands to.
  if (!sdl->LoadWAV_RW(sdl->RWFromFile(path.c_str(), "rb"), 1, &spec, &samples, &length)) {
    set_error(error, "Cannot play \"" + path + "\": " + sdl->GetError());
    return false;
  }
  spec.callback = nullptr;  // samples are queued instead
  spec.userdata = nullptr;
  spec.samples = 1024;      // a short device buffer keeps stopping prompt
  // No changes allowed: SDL converts the sound to whatever the device takes.
  device = sdl->OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
  if (device == 0) {
    set_error(error, std::string("No sound output: ") + sdl->GetError());
    sdl->FreeWAV(samples);
    return false;
  }
  const bool queued = sdl->QueueAudio(device, samples, length) == 0;
  sdl->FreeWAV(samples);
  if (!queued) {
    set_error(error, std::string("Cannot play \"") + path + "\": " + sdl->GetError());
    sound_stop();
    return false;
  }
  sdl->PauseAudioDevice(device, 0);
  return true;
}

bool sound_is_playing() {
  return device != 0 && sdl->GetQueuedAudioSize(device) > 0;
}

void sound_shutdown() {
  sound_stop();
  if (audio_up) sdl->QuitSubSystem(SDL_INIT_AUDIO);
  audio_up = false;
}
