// What a WAVE or AIFF file's own chunks say is what the analysis shows: four bytes inside a
// chunk's body (a text, an ID3 tag, sound data) are no chunk. A file whose sizes do not hold
// together is searched offset by offset from where they break, as such files always were.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "analysis/durationprobe.h"
#include "analysis/structurecheck.h"
#include "analysis_test_support.h"
#include "audio_builders.h"
#include "platform/core/codepage.h"

using namespace audio_builders;
using namespace analysis_test;

namespace {

FieldMap With(FieldMap base, const FieldMap& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

std::string ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(TOLVAN_AUDIO_FIXTURES) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string kFmt = WaveFmt(1, 2, 44100, 16);
const std::string kData = RiffChunk("data", Zeros(16));
const FieldMap kWave = {{"type", "WAVE"}, {"encoding", "PCM/Uncompressed"}, {"channels", "2 - Stereo"},
                        {"rate", "44.1 kHz"}, {"bits", "16 bits"}};
const std::string kComm = AiffComm(2, 4, 16, Extended80(44100));
const std::string kSound = AiffChunk("SSND", Zeros(8) + Zeros(16));
const FieldMap kAiff = {{"type", "AIFF"}, {"channels", "2 - Stereo"}, {"bits", "16 bits"}, {"rate", "44.100 kHz"}};

std::string Info(std::string_view texts) { return RiffChunk("LIST", "INFO" + std::string(texts)); }

// A comment that the search would read as a format chunk: "fmt " and the bytes after it.
const std::string kFmtText = "New fmt of the take, and its data";
// An ID3 tag whose comment frame, "COMM", the search would read as a common chunk.
const std::string kTag = Id3v23Tag(Id3v23Frame("TIT2", std::string(1, '\0') + "Take 1") +
                                   Id3v23Frame("COMM", std::string(1, '\0') + "eng" + '\0' + "first take"));

// A chunk whose size runs past the end of the file: where the walk breaks.
std::string Broken(std::string_view id, bool bigEndian) {
  return std::string(id) + (bigEndian ? Be32(0x7FFFFFF0) : Le32(0x7FFFFFF0));
}

// A text chunk every 8 bytes, each reaching the end of the file, the last one holding "the end".
std::string NestedTexts(std::string head, const char* id, bool bigEndian, std::size_t chunks) {
  const std::size_t length = head.size() + 8 * chunks + 8;
  for (std::size_t i = 0; i < chunks; ++i) {
    const auto size = static_cast<std::uint32_t>(length - head.size() - 8);
    head += std::string(id) + (bigEndian ? Be32(size) : Le32(size));
  }
  return head + "the end" + '\0';
}

}  // namespace

TEST_F(AnalyzerTest, WhatTheChunksSayNotWhatTheirBodiesHold) {
  struct Row {
    const char* what;
    const char* path;
    std::string bytes;
    FieldMap expected;
  };
  const std::string nested = NestedTexts(RiffFile("WAVE", kFmt), "ICMT", false, 4);
  const std::size_t firstBody = RiffFile("WAVE", kFmt).size() + 8;
  const std::string nestedText = nested.substr(firstBody, nested.size() - firstBody - 1);
  // Sound data whose last seven bytes and the file's last four spell a title chunk.
  const std::string titledSound = "data" + Le32(8) + std::string("\0INAM\x03\0\0", 8) + std::string("\0Hi\0", 4);
  std::string copyrightedSound = AiffFile("AIFF", kComm + AiffChunk("SSND", Zeros(1000)));
  Put(copyrightedSound, 12 + 26 + 8 + 1000 - 7, "(c) " + Be32(3) + "ab!");
  // A recorder stopped before it wrote its sizes; its sound holds an ICMT chunk's bytes.
  const std::string stopped = "RIFF" + Le32(0) + "WAVE" + kFmt + "data" + Le32(0) + Zeros(8) + InfoText("ICMT", "hi") + Zeros(8);
  // A LIST two bytes longer than what it holds: the walk lands inside the data chunk's header.
  std::string longList = Info(InfoText("ICMT", kFmtText));
  longList.replace(4, 4, Le32(static_cast<std::uint32_t>(longList.size() - 8 + 2)));

  // What the search makes of kFmtText's "fmt " and the bytes after it.
  const FieldMap kFmtInText = {{"type", "WAVE"}, {"encoding", "Undefined"}, {"channels", " 29728"},
                               {"rate", "744844.129 kHz"}, {"bits", "29556 bits"}, {"comment", kFmtText}};

  const Row rows[] = {
      // ---- well-formed: the chunks are walked, what their bodies hold is text or sound
      {"an INFO comment holding fmt and data before the sound data", "C:\\a.wav",
       RiffFile("WAVE", kFmt + Padded(Info(Padded(InfoText("ICMT", kFmtText)))) + kData),
       With(kWave, {{"comment", kFmtText}})},
      {"the same in capitals after the sound data", "C:\\a.wav",
       RiffFile("WAVE", kFmt + kData + Info(InfoText("ICMT", "NEW FMT AND DATA"))),
       With(kWave, {{"comment", "NEW FMT AND DATA"}})},
      {"a comment holding data, then a title", "C:\\a.wav",
       RiffFile("WAVE", kFmt + Padded(InfoText("ICMT", "Some data here")) + InfoText("INAM", "kept")),
       With(kWave, {{"comment", "Some data here"}, {"name", "kept"}})},
      {"INFO texts of odd size without their padding bytes", "C:\\a.wav",
       RiffFile("WAVE", kFmt + Info(InfoText("ICMT", "Take 1") + InfoText("INAM", "Song")) + kData),
       With(kWave, {{"comment", "Take 1"}, {"name", "Song"}})},
      {"sound data holding a title chunk's bytes in its last seven", "C:\\a.wav", RiffFile("WAVE", kFmt + titledSound),
       kWave},
      {"an ID3v1 tag behind the RIFF whose title holds fmt", "C:\\a.wav",
       RiffFile("WAVE", kFmt + kData) + Id3v1("fmt of take 3", "", "", "", "", 0), kWave},
      {"the same behind a last chunk of odd size and its padding byte", "C:\\a.wav",
       RiffFile("WAVE", kFmt + kData + Padded(Info(InfoText("ICMT", "odd!")))) + Id3v1("fmt of take 3", "", "", "", "", 0),
       With(kWave, {{"comment", "odd!"}})},
      {"text chunks in each other's bodies are one text", "C:\\a.wav", nested, With(kWave, {{"comment", nestedText}})},
      {"an ID3 chunk whose COMM frame stands before the sound data", "C:\\a.aif",
       AiffFile("AIFF", kComm + Padded(AiffChunk("ID3 ", kTag)) + kSound), kAiff},
      {"the same after the sound data", "C:\\a.aif", AiffFile("AIFF", kComm + kSound + Padded(AiffChunk("ID3 ", kTag))),
       kAiff},
      {"a comment that holds comm", "C:\\a.aif",
       AiffFile("AIFF", kComm + AiffChunk("COMT", "Recommended" + Be16(1) + Be32(0) + Be16(8) + Extended80(22050) + '!')),
       With(kAiff, {{"comment", "Recommended" + platform::Cp1252ToUtf8(Be16(1) + Be32(0) + Be16(8) + Extended80(22050))}})},
      {"sound data holding a copyright chunk's bytes in its last seven", "C:\\a.aif", copyrightedSound, kAiff},
      {"an AIFF made with an ID3 tag by ffmpeg", "C:\\a.aif", ReadFixture("chunks/id3-after-sound.aiff"),
       {{"type", "AIFF"}, {"channels", "2 - Stereo"}, {"bits", "16 bits"}, {"rate", "22.050 kHz"}}},
      {"a WAVE made with a comment holding fmt by ffmpeg", "C:\\a.wav", ReadFixture("chunks/comment-holding-fmt.wav"),
       {{"type", "WAVE"}, {"encoding", "PCM/Uncompressed"}, {"channels", "2 - Stereo"}, {"rate", "22.05 kHz"},
        {"bits", "16 bits"}, {"comment", "New fmt and data of take 2"}, {"name", "Take 2"}}},

      // ---- broken sizes: searched from where the walk breaks
      {"a list cut short by the end of the file, its comment holding fmt", "C:\\a.wav",
       RiffFile("WAVE", kFmt + kData + "LIST" + Le32(1000) + "INFO" + InfoText("ICMT", kFmtText)),
       kFmtInText},
      {"a chunk of broken size, then a comment holding data: its size ends the search", "C:\\a.wav",
       RiffFile("WAVE", kFmt + Broken("junk", false) + InfoText("ICMT", "Some data here") + InfoText("INAM", "lost")),
       With(kWave, {{"comment", "Some data here"}})},
      {"a chunk of broken size, then sound data with a title in its last seven bytes", "C:\\a.wav",
       RiffFile("WAVE", kFmt + Broken("junk", false) + titledSound), With(kWave, {{"name", "Hi"}})},
      {"a list two bytes too long", "C:\\a.wav", RiffFile("WAVE", kFmt + longList + kData),
       kFmtInText},
      {"RIFF and data sizes of 0", "C:\\a.wav", stopped, With(kWave, {{"comment", "hi"}})},
      {"an ID3 chunk cut short by the end of the file", "C:\\a.aif",
       AiffFile("AIFF", kComm + kSound + "ID3 " + Be32(1000) + kTag),
       {{"type", "AIFF"}, {"channels", " 0"}, {"bits", "102 bits"}, {"rate", "Undetermined"}}},
      {"a chunk of broken size, then sound data with a copyright in its last seven bytes", "C:\\a.aif",
       [&] {
         std::string file = copyrightedSound;
         file.insert(12 + 26, Broken("APPL", true));
         return file;
       }(),
       With(kAiff, {{"copyright", "ab"}})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Analyze(r.bytes, r.path), r.expected);
    EXPECT_EQ(status, analysis::AnalysisStatus::Done);
  }
}

// Each real file whose chunks the walk must take as they stand (fixtures' chunks/ folder), through
// the structure check, the duration probe and the analyser: the three read the one walk's fmt or
// COMM and sound data chunks, and give what the file's channels, bits, rate and length are (as
// the fixtures' README says an independent reader, or the backend, gives them). A LIST of odd
// size whose padding bytes a tagger left out is taken behind it, before the sound and after it.
TEST_F(AnalyzerTest, EveryChunkFixtureIsReadAlikeByTheCheckTheProbeAndTheAnalyser) {
  struct Row {
    const char* file;
    FieldMap fields;
    double seconds;
  };
  const FieldMap kTone = {{"type", "WAVE"}, {"encoding", "PCM/Uncompressed"}, {"channels", "2 - Stereo"},
                          {"rate", "22.05 kHz"}, {"bits", "16 bits"}};
  const Row rows[] = {
      {"chunks/comment-holding-fmt.wav", With(kTone, {{"comment", "New fmt and data of take 2"}, {"name", "Take 2"}}),
       0.02},
      {"chunks/id3-after-sound.aiff",
       {{"type", "AIFF"}, {"channels", "2 - Stereo"}, {"bits", "16 bits"}, {"rate", "22.050 kHz"}}, 0.02},
      {"chunks/list-unpadded-before-sound.wav", With(kTone, {{"name", "Take 3"}}), 0.02},
      {"chunks/list-unpadded-after-sound.wav", With(kTone, {{"name", "Take 3"}}), 0.02},
  };
  std::set<std::string> listed, committed;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    listed.insert(r.file);
    const std::filesystem::path host = std::filesystem::path(TOLVAN_AUDIO_FIXTURES) / r.file;
    EXPECT_EQ(analysis::StructureFault(host.string()), "") << "the check passes it";
    const std::optional<double> seconds = analysis::ProbeDurationHost(host.string());
    ASSERT_TRUE(seconds.has_value()) << "the probe times it";
    EXPECT_NEAR(*seconds, r.seconds, 1e-9);
    EXPECT_EQ(Analyze(ReadFixture(r.file), "C:\\a" + host.extension().string()), r.fields) << "the analyser reads it";
  }
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TOLVAN_AUDIO_FIXTURES) / "chunks")) {
    committed.insert("chunks/" + entry.path().filename().string());
  }
  EXPECT_EQ(listed, committed) << "every chunk fixture is in the table";
}

