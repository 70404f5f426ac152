// The header duration probe: against what independent readers say of files made by real
// tools, and on built headers for the cases those files do not reach.
#include "analysis/durationprobe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "analysis/audio_builders.h"
#include "support/temp_drives.h"

using namespace audio_builders;
using analysis::ProbeDurationBytes;
using analysis::ProbeDurationHost;

namespace {

std::string ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(TOLVAN_AUDIO_FIXTURES) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A MIDI track of events, each a delta time (one byte, below 128) and its bytes.
std::string Tempo(std::uint32_t micros) {
  return Hex("FF 51 03") + std::string{static_cast<char>(micros >> 16), static_cast<char>(micros >> 8),
                                       static_cast<char>(micros)};
}

// An MPEG 1 layer 3 frame at 44.1 kHz of the bitrate index given (no padding).
std::string Mpeg1Frame(int index) {
  static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  const std::string header = {'\xFF', '\xFB', static_cast<char>(index << 4), '\x64'};
  return MpegFrame(header, 144 * kKbps[index] * 1000 / 44100);
}

// Sound of a second at 8000 Hz, under a rate whose exponent (0x4D54) spells about 2^3413 Hz.
// The compression's empty name is padded, so that SSND follows COMM at an even offset.
std::string AifcAtARatePastADouble() {
  return AiffFile("AIFC", AiffComm(1, 8000, 16, Hex("4D 54 72 6B 00 00 00 00 00 00"), std::string("NONE\0", 5)) +
                              AiffChunk("SSND", Zeros(8) + Zeros(16000)));
}

}  // namespace

TEST(DurationProbe, FilesOfRealToolsAgreeWithIndependentReaders) {
  std::ifstream table(std::string(TOLVAN_AUDIO_FIXTURES) + "/durations.tsv");
  ASSERT_TRUE(table);
  std::string line;
  std::getline(table, line);
  int files = 0;
  while (std::getline(table, line)) {
    std::istringstream row(line);
    std::string file, seconds, reader;
    std::getline(row, file, '\t');
    std::getline(row, seconds, '\t');
    std::getline(row, reader, '\t');
    SCOPED_TRACE(file + " against " + reader);
    const std::optional<double> probed = ProbeDurationHost(std::string(TOLVAN_AUDIO_FIXTURES) + "/" + file);
    ASSERT_TRUE(probed.has_value());
    EXPECT_NEAR(*probed, std::stod(seconds), 0.05);
    EXPECT_EQ(ProbeDurationBytes(ReadFixture(file), file), probed) << "bytes and file give the same";
    ++files;
  }
  EXPECT_GE(files, 13);
}

TEST(DurationProbe, BuiltHeaders) {
  // 480 ticks a quarter: a quarter at 120, then a quarter at 60 after a tempo change.
  const std::string tempoTrack = MidiTrack(Zeros(1) + Tempo(500000) + Hex("83 60") + Tempo(1000000) + Hex("83 60 FF 2F 00"));
  const std::string notes = MidiTrack(Hex("00 90 3C 40  83 60 80 3C 00  00 FF 2F 00"));
  std::string wideData = PcmWave(0.25, 8000, 1, 16);
  wideData.replace(40, 4, Le32(8000 * 2 * 10));  // a data size past the file's end
  std::string cbrStream;
  while (cbrStream.size() < 400 * 1024) cbrStream += Mpeg1Frame(9);
  std::string vbrStream;
  int vbrFrames = 0;
  for (; vbrStream.size() < 400 * 1024; ++vbrFrames) vbrStream += Mpeg1Frame(vbrFrames % 3 == 0 ? 14 : 5);
  // A VBRI header counting 100 frames, in a stream of frames that can hold them (25 of 417
  // bytes hold 100 of the smallest, 104).
  std::string vbri = Mpeg1Frame(9);
  vbri.replace(36, 18, "VBRI" + Be16(1) + Be16(0) + Be16(0) + Be32(0) + Be32(100));
  for (int i = 0; i < 24; ++i) vbri += Mpeg1Frame(9);

  const struct {
    const char* what;
    std::string bytes;
    const char* name;
    std::optional<double> seconds;
  } cases[] = {
      {"PCM wave", PcmWave(1.25, 16000, 2, 8), "a.wav", 1.25},
      {"a data size past the end counts what the file holds", wideData, "a.wav", 0.25},
      {"extensible PCM wave",
       RiffFile("WAVE", RiffChunk("fmt ", Le16(0xFFFE) + Le16(2) + Le32(16000) + Le32(64000) + Le16(4) + Le16(16) +
                                              Le16(22) + Le16(16) + Le32(3) + Le16(1) + Zeros(14)) +
                            RiffChunk("data", Zeros(16000 * 4 / 2))),
       "a.wav", 0.5},
      {"an extensible fmt cut short inside its sub-format",
       RiffFile("WAVE", RiffChunk("fmt ", Le16(0xFFFE) + Le16(2) + Le32(16000) + Le32(64000) + Le16(4) + Le16(16) +
                                              Le16(8) + Le16(16) + Le32(3) + Le16(1)) +
                            RiffChunk("data", Zeros(16000 * 4 / 2))),
       "a.wav", std::nullopt},
      {"an encoding left to the backend", RiffFile("WAVE", WaveFmt(0x55, 1, 8000, 0) + RiffChunk("data", Zeros(800))),
       "a.wav", std::nullopt},
      {"no fmt before data", RiffFile("WAVE", RiffChunk("data", Zeros(800))), "a.wav", std::nullopt},
      {"another RIFF form", RiffFile("AVI ", RiffChunk("data", Zeros(800))), "a.wav", std::nullopt},
      {"AIFF at 8000 Hz", PcmAiff(0.75, 8000), "a.aif", 0.75},
      {"AIFF-C at a rate beyond a double's range",
       AifcAtARatePastADouble(),
       "a.aifc", std::nullopt},
      {"AIFF at the first rate past a double's range",
       AiffFile("AIFF", AiffComm(1, 1, 8, Hex("43 FF 80 00 00 00 00 00 00 00")) + AiffChunk("SSND", Zeros(9))),
       "a.aif", std::nullopt},
      {"AU of unknown data size", AuFile(24, 3, 8000, 1, Zeros(8000)), "a.au", 0.5},
      {"AU of an encoding left to the backend", AuFile(24, 23, 8000, 1, Zeros(800)), "a.au", std::nullopt},
      // A channel count is a count up to what WAVE's and AIFF's fields hold; beyond it a broken field.
      {"AU of 100 channels", AuFile(24, 3, 8000, 100, Zeros(16000)), "a.au", 0.01},
      {"AU of 70000 channels", AuFile(24, 3, 8000, 70000, Zeros(16000)), "a.au", std::nullopt},
      // AIFF-C whose samples are plain numbers: integers, the offset bytes of "raw ", floats.
      {"AIFF-C of raw bytes",
       AiffFile("AIFC", AiffComm(1, 8000, 8, Extended80(8000), std::string("raw \0", 5)) + AiffChunk("SSND", Zeros(8 + 8000))),
       "a.aifc", 1.0},
      {"AIFF-C of 32-bit floats",
       AiffFile("AIFC", AiffComm(2, 4000, 32, Extended80(8000), std::string("fl32\0", 5)) + AiffChunk("SSND", Zeros(8 + 32000))),
       "a.aifc", 0.5},
      {"AIFF-C of 64-bit floats",
       AiffFile("AIFC", AiffComm(1, 2000, 64, Extended80(8000), std::string("FL64\0", 5)) + AiffChunk("SSND", Zeros(8 + 16000))),
       "a.aifc", 0.25},
      {"AIFF-C of a compression left to the backend",
       AiffFile("AIFC", AiffComm(1, 2000, 16, Extended80(8000), std::string("ima4\0", 5)) + AiffChunk("SSND", Zeros(8 + 2000))),
       "a.aifc", std::nullopt},
      {"AIFF-C whose COMM lacks its compression type",
       AiffFile("AIFC", AiffComm(1, 2000, 16, Extended80(8000)) + AiffChunk("SSND", Zeros(8 + 4000))), "a.aifc", std::nullopt},
      {"MIDI through its tempo map", MidiFile(1, 2, 480, tempoTrack + notes), "a.mid", 1.5},
      {"MIDI in frames a second", MidiFile(0, 1, 0xE728, notes), "a.mid", 480.0 / (25 * 40)},
      {"MIDI of format 2 is left to the backend", MidiFile(2, 1, 480, notes), "a.mid", std::nullopt},
      {"MP3 with an Info frame count", SilentMp3(40), "a.mp3", 40 * 1152 / 44100.0},
      {"MP3 with a VBRI frame count", vbri, "a.mp3", 100 * 1152 / 44100.0},
      {"MP3 of constant bitrate", cbrStream, "a.mp3", cbrStream.size() * 8 / 128000.0},
      {"MP3 of varying bitrate without a header: its frames", vbrStream, "a.mp3", vbrFrames * 1152 / 44100.0},
      {"MP3 named otherwise, found by its first frame", SilentMp3(10), "a.dat", 10 * 1152 / 44100.0},
      {"a lone sync confirms no stream", "\xFF\xFB\x90\x64" + Zeros(100), "a.mp3", std::nullopt},
      {"text", "just some text, not audio at all", "a.mp3", std::nullopt},
      {"empty", "", "a.wav", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> got = ProbeDurationBytes(c.bytes, c.name);
    EXPECT_EQ(got.has_value(), c.seconds.has_value());
    if (got && c.seconds) {
      EXPECT_NEAR(*got, *c.seconds, 1e-6);
    }
  }
}

// Claims that the file's bytes cannot hold are bounded by them: a frame count by the file's size
// at the stream's smallest frame (an impossible one times the frames behind the frame that holds
// it), sizes and frame counts by the sound there. A MIDI file's delta times claim ticks its
// bytes can hold, however long: its length stands, and the windows show it as the longest they
// hold.
TEST(DurationProbe, ClaimsTheBytesCannotHoldAreBoundedByThem) {
  const std::string unknown = Be32(0xFFFFFFFF);
  auto with = [](std::string file, std::size_t at, const std::string& four) { return file.replace(at, 4, four); };
  // 20 frames of 417 bytes: 8,340 bytes hold at most 80 of the smallest (32 kbit/s, 104 bytes).
  const std::string mp3 = SilentMp3(20);
  std::string vbri = Mpeg1Frame(9);
  vbri.replace(36, 18, "VBRI" + Be16(1) + Be16(0) + Be16(0) + Be32(0) + unknown);
  for (int i = 0; i < 19; ++i) vbri += Mpeg1Frame(9);
  std::string cbr = SilentMp3(1000);  // 417,000 bytes of 128 kbit/s
  const std::string pcm = PcmWave(0.5), aiff = PcmAiff(0.5), au = PcmAu(0.5);  // 8 kHz mono 16-bit
  // The longest delta time, 0FFFFFFF ticks, after a note: at 96 ticks a quarter and 120 a minute.
  const std::string longRest = Hex("00 90 3C 40  FF FF FF 7F 80 3C 00  00 FF 2F 00");
  // Fifty of them at the slowest tempo (FFFFFF microseconds a quarter) and 1 tick a quarter.
  std::string years = Zeros(1) + Tempo(0xFFFFFF) + Hex("00 90 3C 40");
  for (int i = 0; i < 50; ++i) years += Hex("FF FF FF 7F 3C 40");
  const struct {
    const char* what;
    std::string bytes;
    const char* name;
    double seconds;
  } cases[] = {
      {"Info count FFFFFFFF", with(mp3, 44, unknown), "a.mp3", 19 * 1152 / 44100.0},
      {"Info count one past what the bytes hold", with(mp3, 44, Be32(81)), "a.mp3", 19 * 1152 / 44100.0},
      {"Info count of as many as the bytes hold", with(mp3, 44, Be32(80)), "a.mp3", 80 * 1152 / 44100.0},
      {"VBRI count FFFFFFFF", vbri, "a.mp3", 19 * 1152 / 44100.0},
      {"Info count FFFFFFFF in a stream of constant bitrate", with(cbr, 44, unknown), "a.mp3",
       (cbr.size() - 417) * 8 / 128000.0},
      {"WAV data size FFFFFFFF", with(pcm, 40, unknown), "a.wav", 0.5},
      {"AIFF of FFFFFFFF sample frames", with(aiff, 22, unknown), "a.aif", 0.5},
      {"AU data size 7FFFFFFF", with(au, 8, Be32(0x7FFFFFFF)), "a.au", 0.5},
      {"MIDI's longest delta time", MidiFile(0, 1, 96, MidiTrack(longRest)), "a.mid", 0x0FFFFFFF / 96.0 * 0.5},
      {"fifty of them at the slowest tempo", MidiFile(0, 1, 1, MidiTrack(years)), "a.mid",
       50.0 * 0x0FFFFFFF * 0xFFFFFF / 1e6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> got = ProbeDurationBytes(c.bytes, c.name);
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(*got, c.seconds, c.seconds * 1e-9);
  }
}

TEST(DurationProbe, HostFiles) {
  testing_support::TempDrives drives{"C"};
  drives.Write("C:\\a.wav", PcmWave(0.5));
  EXPECT_NEAR(ProbeDurationHost(drives.Host("C:\\a.wav")).value_or(-1), 0.5, 1e-9);
  EXPECT_FALSE(ProbeDurationHost(drives.Host("C:\\missing.wav")));
  // A rate past a double's range times nothing from a file as from memory.
  drives.Write("C:\\a.aifc", AifcAtARatePastADouble());
  EXPECT_FALSE(ProbeDurationHost(drives.Host("C:\\a.aifc")));
  drives.MakeFolder("C:\\folder.wav");
  EXPECT_FALSE(ProbeDurationHost(drives.Host("C:\\folder.wav")));
}
