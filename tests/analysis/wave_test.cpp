/*
 * Tests how the analyzer reads WAVE files built byte by byte with the audio builders. Most tests
 * pair a file with the field map the analyzer should give and hand the list to RunTable. The cases
 * cover chunk identifiers in either case, every INFO text, sizes that end exactly at or past the
 * file's end, rates that cannot be read, and a search for identifiers at offsets no chunk size
 * leads to. Further tests map format numbers to texts, stack thousands of overlapping text chunks,
 * and put a read fault under a text chunk.
 */
#include "analysis_test_support.h"
#include "audio_builders.h"

using namespace audio_builders;
using namespace analysis_test;

namespace {

// The fields that a 16-bit, 44.1 kHz stereo PCM file with no text chunks gives. Most cases below
// start from this map and add to it through With.
const FieldMap kPcmStereo = {{"type", "WAVE"},
                             {"encoding", "PCM/Uncompressed"},
                             {"channels", "2 - Stereo"},
                             {"rate", "44.1 kHz"},
                             {"bits", "16 bits"}};

// Takes base by value, so kPcmStereo is never changed. Each key in more replaces or adds one
// entry. For example, With(kPcmStereo, {{"name", "x"}}) gives the five format fields plus name.
FieldMap With(FieldMap base, const FieldMap& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

}  // namespace

TEST_F(AnalyzerTest, WaveChunksAndTheirEdges) {
  // Format tag 1, 2 channels, 44100 Hz and 16 bits: the chunk whose fields are kPcmStereo.
  const std::string fmt = WaveFmt(1, 2, 44100, 16);
  std::vector<Case> cases = {
      {"44-byte PCM file", RiffFile("WAVE", fmt + RiffChunk("data", "")), kPcmStereo},
      {"identifiers in upper case",
       RiffFile("WAVE", WaveFmt(1, 1, 8000, 8, "FMT ") + InfoText("ICMT", "Hi") + RiffChunk("DATA", "")),
       {{"type", "WAVE"}, {"encoding", "PCM/Uncompressed"}, {"channels", "1 - Mono"}, {"rate", "8 kHz"},
        {"bits", "8 bits"}, {"comment", "Hi"}}},
      {"every INFO text",
       RiffFile("WAVE", fmt + RiffChunk("LIST", "INFO" + InfoText("ICMT", "c") + InfoText("ICOP", "(C) 1999") +
                                                    InfoText("ICRD", "1999-01-02") + InfoText("IENG", "e") +
                                                    InfoText("INAM", "n") + InfoText("IPRD", "p") +
                                                    InfoText("ISFT", "s"))),
       With(kPcmStereo, {{"comment", "c"}, {"copyright", "(C) 1999"}, {"date", "1999-01-02"}, {"engineer", "e"},
                         {"name", "n"}, {"product", "p"}, {"software", "s"}})},
      {"a title of size 6", RiffFile("WAVE", fmt + InfoText("INAM", "Hello")), With(kPcmStereo, {{"name", "Hello"}})},
      {"a title of size 1 is empty", RiffFile("WAVE", fmt + InfoText("INAM", "") + InfoText("ICMT", "later")),
       With(kPcmStereo, {{"comment", "later"}})},
      {"a title of size 0 stops the reader", RiffFile("WAVE", fmt + RiffChunk("INAM", "") + InfoText("ICMT", "later")),
       With(kPcmStereo, {{"name", "ERROR"}})},
      {"an INFO text running past the end", RiffFile("WAVE", fmt + "INAM" + Le32(100) + "short"),
       With(kPcmStereo, {{"name", "ERROR"}})},
      {"an INFO text whose last byte is the file's", RiffFile("WAVE", fmt + "INAM" + Le32(6) + "Hello"),
       With(kPcmStereo, {{"name", "Hello"}})},
      {"an INFO text one byte short of it", RiffFile("WAVE", fmt + "INAM" + Le32(6) + "Hell"),
       With(kPcmStereo, {{"name", "ERROR"}})},
      {"texts are Windows-1252, zero bytes kept",
       RiffFile("WAVE", fmt + InfoText("INAM", "Caf\xE9") + InfoText("ICMT", std::string("a\0b", 3))),
       With(kPcmStereo, {{"name", "Caf\xC3\xA9"}, {"comment", std::string("a\0b", 3)}})},
      {"a sample rate with its top byte 128 or more",
       RiffFile("WAVE", WaveFmt(1, 2, 0x80000000u, 16) + InfoText("INAM", "x")),
       {{"type", "WAVE"}, {"encoding", "PCM/Uncompressed"}, {"channels", "2 - Stereo"}, {"rate", "ERROR"}}},
      {"a data size with its top byte 128 or more ends silently",
       RiffFile("WAVE", fmt + "data" + Le32(0x80000000u) + InfoText("INAM", "x")), kPcmStereo},
      {"16 bytes: no candidate offset", "RIFF" + Le32(8) + "WAVEfmt ", {{"type", "WAVE"}}},
      {"17 bytes: a format chunk cut short reads as zeros", "RIFF" + Le32(9) + "WAVEfmt x",
       {{"type", "WAVE"}, {"encoding", "Unknown"}, {"channels", " 0"}, {"rate", "0 kHz"}, {"bits", "0 bits"}}},
      {"an identifier in the last four bytes is not found", RiffFile("WAVE", fmt + "xICMT"), kPcmStereo},
      {"one in the five bytes before is", RiffFile("WAVE", fmt + "ICMTx"), With(kPcmStereo, {{"comment", "ERROR"}})},
      {"sound data's last eight bytes are not tried", RiffFile("WAVE", fmt + "data" + Le32(8) + "INAM" + Le32(3) + std::string("Hi\0", 3)),
       kPcmStereo},
      {"a chunk found again is read again", RiffFile("WAVE", WaveFmt(7, 1, 8000, 8) + fmt), kPcmStereo},
      {"a failed second format chunk keeps what the first gave after it",
       RiffFile("WAVE", fmt + WaveFmt(2, 1, 0xFFFFFFFFu, 4)),
       {{"type", "WAVE"}, {"encoding", "Microsoft ADPCM"}, {"channels", "1 - Mono"}, {"rate", "ERROR"},
        {"bits", "16 bits"}}},
  };
  // RunTable analyzes each case's bytes and compares the result with its map.
  RunTable(cases);
}

// Rates are shown in kHz with trailing zeros and a leading zero dropped. So 44100 gives "44.1",
// 500 gives ".5" and 1 gives ".001". Channel counts 1 and 2 are named; any other count is shown as
// a space and the number. A tag that is not in the table, such as 3 or 65534, reads as
// "Undefined".
TEST_F(AnalyzerTest, WaveNumbersBecomeTexts) {
  struct Row {
    std::uint32_t tag, channels, rate;
    const char *encoding, *channelsText, *rateText;
  };
  const Row rows[] = {
      {0, 1, 8000, "Unknown", "1 - Mono", "8 kHz"},
      {1, 2, 44100, "PCM/Uncompressed", "2 - Stereo", "44.1 kHz"},
      {2, 6, 22050, "Microsoft ADPCM", " 6", "22.05 kHz"},
      {6, 0, 11025, "ITU G.711 a-law", " 0", "11.025 kHz"},
      {7, 3, 500, "ITU G.711 mu-law", " 3", ".5 kHz"},
      {17, 65535, 0, "IMA ADPCM", " 65535", "0 kHz"},
      {20, 1, 48000, "ITU G.723 ADPCM (Yamaha)", "1 - Mono", "48 kHz"},
      {49, 1, 8012, "GSM 6.10", "1 - Mono", "8.012 kHz"},
      {64, 1, 2147483647, "ITU G.721 ADPCM", "1 - Mono", "2147483.647 kHz"},
      {80, 1, 1, "MPEG", "1 - Mono", ".001 kHz"},
      {85, 1, 32000, "MPEG 1/Layer 3", "1 - Mono", "32 kHz"},
      {3, 1, 8000, "Undefined", "1 - Mono", "8 kHz"},
      {65534, 1, 8000, "Undefined", "1 - Mono", "8 kHz"},
  };
  // Every row uses 24 bits, so only the tag, channel and rate texts vary between rows.
  for (const Row& r : rows) {
    // Puts the tag in any failure message, so a failing row can be found.
    SCOPED_TRACE(r.tag);
    EXPECT_EQ(Analyze(RiffFile("WAVE", WaveFmt(r.tag, r.channels, r.rate, 24))),
              (FieldMap{{"type", "WAVE"}, {"encoding", r.encoding}, {"channels", r.channelsText},
                        {"rate", r.rateText}, {"bits", "24 bits"}}));
  }
}

namespace {

// A format chunk and `before`, a chunk whose size runs past the end of the file, then an ICMT
// chunk every 8 bytes, each reaching to the end of the file, and a last one whose text is
// `tail` (the file's last bytes but its zero byte).
std::string OverlappingComments(std::size_t chunks, const std::string& tail, const std::string& before = {}) {
  // The junk chunk's size runs far past the end, so following sizes stops here and the reader has
  // to search for the ICMT chunks that come after it.
  std::string file = RiffFile("WAVE", WaveFmt(1, 2, 44100, 16) + before + "junk" + Le32(0x7FFFFFF0));
  // The final length counts chunks + 1 headers of 8 bytes each (the loop runs from 0 to chunks
  // inclusive), then the tail and its zero byte.
  const std::size_t length = file.size() + 8 * chunks + 8 + tail.size() + 1;
  // Each size is the number of bytes left after its own header, so every chunk ends at the file's
  // end. For example, with chunks = 0 and tail "ab", the length is s + 11 and the one size is 3,
  // covering "ab\0".
  for (std::size_t i = 0; i <= chunks; ++i) file += "ICMT" + Le32(static_cast<std::uint32_t>(length - file.size() - 8));
  return file + tail + '\0';
}

}  // namespace

// A file whose sizes break is searched for its chunks: each text chunk is overwritten by the
// next, and only the last one's text is the field.
TEST_F(AnalyzerTest, WaveTextsOverwrittenManyTimesGiveTheLastOne) {
  const std::string title = InfoText("INAM", "Title");
  // With 8000 or 2000 chunks, reading each one in turn must still end with only the last text as
  // the field.
  const std::vector<Case> cases = {
      {"thousands of comments through each other", OverlappingComments(8000, "the end"),
       With(kPcmStereo, {{"comment", "the end"}})},
      {"a title before them stays", OverlappingComments(2000, "last", title),
       With(kPcmStereo, {{"name", "Title"}, {"comment", "last"}})},
      {"a last comment past the end gives ERROR and keeps the title",
       RiffFile("WAVE", WaveFmt(1, 2, 44100, 16) + title + InfoText("ICMT", "first") + "ICMT" + Le32(1000) + "x"),
       With(kPcmStereo, {{"name", "Title"}, {"comment", "ERROR"}})},
      {"a comment of size 0 after a good one gives ERROR and ends the reader",
       RiffFile("WAVE", WaveFmt(1, 2, 44100, 16) + InfoText("ICMT", "first") + RiffChunk("ICMT", "") + title),
       With(kPcmStereo, {{"comment", "ERROR"}})},
  };
  // In the last case the empty ICMT ends the reader before the title that follows it, so no name
  // field appears.
  RunTable(cases);
}

// A text that cannot be read (a bad sector) gives ERROR where it is found and ends the reader,
// even though a data chunk inside it makes the scan jump over the bad bytes.
TEST_F(AnalyzerTest, WaveTextOverABadSectorGivesErrorWhereItIsFound) {
  std::string file = RiffFile("WAVE", WaveFmt(1, 2, 44100, 16));
  // 36 bytes for the RIFF header and format chunk, 8 for the ICMT header, 14 for the INAM chunk, 8
  // for the data header and 4000 zero bytes. The ASSERT_EQ below checks this sum.
  const std::size_t length = 36 + 8 + 14 + 8 + 4000;
  // The ICMT size is length - 44, so it reaches the file's end. The data chunk claims 4004 bytes
  // but only 4000 follow.
  file += "ICMT" + Le32(static_cast<std::uint32_t>(length - 44)) + InfoText("INAM", "Name!") + "data" +
          Le32(4004) + Zeros(4000);  // the skip lands past the last offset tried
  ASSERT_EQ(file.size(), length);
  // Reads from 100 bytes before the end fail. Those bytes lie inside the zeros, and so inside the
  // ICMT text.
  ReadFaultFrom fault(static_cast<std::int64_t>(length) - 100);
  EXPECT_EQ(Analyze(file), With(kPcmStereo, {{"comment", "ERROR"}}));
  // The error shows up only as the comment field; the analysis itself still ends as Done.
  EXPECT_EQ(status, analysis::AnalysisStatus::Done);
}
