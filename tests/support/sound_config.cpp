#include "tests/support/sound_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

namespace {

// A quoted ALSA configuration string.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

void UseOwnSoundConfig(const std::filesystem::path& home) {
  const std::filesystem::path config = home / ".alsa-test.conf";
  // ALSA reads the variable as a list of files split at colons and spaces.
  if (config.string().find_first_of(": ") != std::string::npos)
    ADD_FAILURE() << "ALSA cannot be given a configuration file named " << config;
  // The whole configuration: ALSA_CONFIG_PATH replaces the machine's top file,
  // so none of its alsa.conf.d folders, /etc/asound.conf or plugin hooks are read.
  // A default device that fails to open stands for a machine without sound
  // until the test's .asoundrc names one: PortAudio's start-up fails an
  // assertion when the configuration names no device at all.
  std::ofstream(config) << "pcm.null { type null }\n"
                        << "pcm.default { type hw card \"qcr_no_such_card\" }\n"
                        << "@hooks [ { func load files [ " << Quoted((home / ".asoundrc").string())
                        << " ] errors false } ]\n";
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
}
