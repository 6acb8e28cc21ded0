// The sound set-up of a test that opens the sound system through PortAudio.
// ALSA normally reads the machine's configuration, and on a desktop that
// names the plugins for PulseAudio, JACK and the rate converters: PortAudio's
// start-up probes every device it names and loads their plugins, which talk
// to servers the test does not control and keep memory the leak checker
// reports. A test sees a configuration of its own instead, the same on every
// machine: the null device, and the default device named by the .asoundrc in
// the test's home folder. Without that file the default device is a sound
// card that no machine has, so the test sees a machine without sound.
#pragma once

#include <filesystem>

// Writes that configuration into `home` and points ALSA at it. Call before
// Pa_Initialize, or before starting a program that opens the sound system.
void UseOwnSoundConfig(const std::filesystem::path& home);
