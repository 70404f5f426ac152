#pragma once

// Files as copies, downloads, streams and recorders leave them: sizes that claim more sound than
// the file holds, or that were never written (0), or stand for "unknown" (FFFFFFFF, as a WAV
// streamed to a pipe has them). The backend plays the sound that is there, so the structure
// check passes them, and their length is that of the sound present, up to a declared size where
// that is smaller.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/audio_builders.h"

namespace overstated_files {

struct File {
  const char* what;
  std::string name;
  std::string bytes;
  double seconds;  // the length of what plays
};

// The file with the four bytes at `at` replaced.
inline std::string With(std::string file, std::size_t at, const std::string& four) { return file.replace(at, 4, four); }

inline std::vector<File> Files() {
  using namespace audio_builders;
  // Half a second of 8 kHz mono 16-bit silence: 4000 frames, 8000 bytes behind a header of 44
  // (WAV: the RIFF size at 4, the data size at 40), 54 (AIFF: the FORM size at 4, the SSND size
  // at 42) and 24 bytes (AU: the data size at 8).
  const std::string wave = PcmWave(0.5), aiff = PcmAiff(0.5), au = PcmAu(0.5);
  const std::string unknown = Le32(0xFFFFFFFF);
  const std::string halfSecondNote = Hex("00 90 3C 40  60 80 3C 00  00 FF 2F 00");  // 96 ticks of 96 a quarter
  return {
      {"WAV copied short by one byte", "a.wav", wave.substr(0, wave.size() - 1), 3999 / 8000.0},
      {"WAV copied short by half", "a.wav", wave.substr(0, wave.size() / 2), 1989 / 8000.0},  // 3978 bytes
      {"WAV whose RIFF size runs past the end of the file", "a.wav", With(wave, 4, Le32(1000000)), 0.5},
      {"WAV streamed to a pipe: RIFF and data sizes FFFFFFFF", "a.wav", With(With(wave, 4, unknown), 40, unknown), 0.5},
      {"WAV with only its RIFF size FFFFFFFF", "a.wav", With(wave, 4, unknown), 0.5},
      {"WAV with only its data size FFFFFFFF", "a.wav", With(wave, 40, unknown), 0.5},
      {"WAV whose recorder stopped before it wrote its sizes: both 0", "a.wav",
       With(With(wave, 4, Le32(0)), 40, Le32(0)), 0.5},
      {"WAV whose recorder wrote its header first: RIFF size 36, data size 0", "a.wav",
       With(With(wave, 4, Le32(36)), 40, Le32(0)), 0.5},
      {"WAV of unknown RIFF size whose data size is below the bytes behind it", "a.wav",
       With(With(wave, 4, unknown), 40, Le32(2000)), 0.125},
      {"WAV with a chunk behind its data that runs past the end of the file", "a.wav",
       wave + "LIST" + Le32(100) + "INFO", 0.5},
      {"AIFF copied short by half", "a.aif", aiff.substr(0, aiff.size() / 2), 1986 / 8000.0},  // 3973 bytes
      {"AIFF whose FORM size runs past the end of the file", "a.aif", With(aiff, 4, Be32(1000000)), 0.5},
      {"AIFF with FORM and SSND sizes FFFFFFFF", "a.aif", With(With(aiff, 4, unknown), 42, unknown), 0.5},
      {"AIFF whose SSND size is 0", "a.aif", With(aiff, 42, Be32(0)), 0.5},
      {"AU copied short by half", "a.au", au.substr(0, au.size() / 2), 1994 / 8000.0},  // 3988 bytes
      {"AU whose data size is 0", "a.au", With(au, 8, Be32(0)), 0.5},
      {"MIDI that declares three tracks and holds one", "a.mid", MidiFile(1, 3, 96, MidiTrack(halfSecondNote)), 0.5},
      // A count that the file's bytes cannot hold is none: its frames are what plays, behind the
      // one that holds the header.
      {"MP3 whose Info header counts FFFFFFFF frames", "a.mp3", With(SilentMp3(20), 44, unknown), 19 * 1152 / 44100.0},
  };
}

}  // namespace overstated_files
