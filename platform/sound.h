// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asynchronous WAV playback, one sound at a time.
#include <string>

// Stops any sound that is playing, then starts playing the WAV file at path
// and returns at once; the file is read completely before the call returns,
// so it may be rewritten or deleted while the sound plays. False (with no
// message to the user, and the reason in error when given) when the file
// cannot be played or the machine has no sound output; the dummy driver,
// which plays into nothing, counts as none.
bool sound_play_file(const std::string& path, std::string* error = nullptr);
// Cuts off the sound that is playing, if any.
void sound_stop();
// True while queued samples of the last sound remain to be played.
bool sound_is_playing();
// Stops playback and shuts the audio system down; the next sound starts it
// again (and picks up the driver chosen in the environment at that time).
// Runs by itself at exit once audio has started.
void sound_shutdown();
