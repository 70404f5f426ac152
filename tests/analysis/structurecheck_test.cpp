// The structure check: which files never go to the media backend. Built files of every type,
// whole, with sizes that claim more than the file holds, and broken in each way, through both
// forms (host file and bytes), which must agree; every committed fixture passes and every
// committed broken file fails for its own reason.
#include "analysis/structurecheck.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "analysis/audio_builders.h"
#include "analysis/overstated_files.h"
#include "support/temp_drives.h"

using namespace audio_builders;
using analysis::StructureFault;
using analysis::StructureFaultBytes;

namespace {

// Reads the whole file in binary mode into one string, so that StructureFaultBytes is handed
// exactly the bytes the host-file form reads. It has no error check: a file that cannot be opened
// yields an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One row of a table: a label for SCOPED_TRACE, the file name the check receives, the file's bytes
// and the exact fault text expected. The name matters as well as the bytes: the same RIFF WAVE
// bytes are judged under "a.mp3", and "A.MP3" is tested in capitals.
struct Case {
  const char* what;
  std::string name;
  std::string bytes;
  std::string fault;  // empty: none
};

// AIFF-C compression types with an empty name, padded so that the next chunk starts at an even offset.
const std::string kNone("NONE\0", 5), kIma4("ima4\0", 5), kSowt("sowt\0", 5);

// Builds a plain 16-byte fmt chunk: tag, channels, rate, a byte rate computed as rate × align,
// block align and bits. With the 8-byte chunk header it is 24 bytes long. For kPcm, the byte rate
// comes to 44100 × 4 = 176400.
std::string Fmt(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t align, std::uint32_t bits) {
  return RiffChunk("fmt ", Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits));
}
// Stereo 16-bit PCM: a frame is 2 channels × 2 bytes = 4, which matches the block align of 4.
// Compare align2 in BrokenFiles, which gives the same kind of frame an align of 2.
const std::string kPcm = Fmt(1, 2, 44100, 4, 16);
// A data chunk of 16 zero bytes, 24 bytes with its header, which is four frames of kPcm. Several
// byte counts below, such as the RIFF sizes and the offset 36, add up these 24-byte pieces.
const std::string kData = RiffChunk("data", Zeros(16));

// Overwrites bytes 4 to 7, the size right after the magic: little-endian for RIFF here, big-endian
// for FORM in WithFormSize. The file is taken by value, so a shared constant passed in stays
// unchanged.
std::string WithRiffSize(std::string file, std::uint32_t size) { return file.replace(4, 4, Le32(size)); }
std::string WithFormSize(std::string file, std::uint32_t size) { return file.replace(4, 4, Be32(size)); }

// A MIDI file of one track of the given events, of format 0.
std::string OneTrack(std::string_view events, std::uint32_t division = 96) {
  // Always format 0 with one track. The division parameter lets cases pass SMPTE values such as
  // 0xE728, whose high byte read as signed is −25 frames and whose low byte is 0x28 = 40 ticks. It
  // also lets them pass invalid values such as 0 or 0xFF10.
  return MidiFile(0, 1, division, MidiTrack(events));
}
// Delta time 0, then the meta event FF 2F with length 0: End of Track. Most MIDI cases append it,
// so that only the bytes before it are under test.
const std::string kEnd = Hex("00 FF 2F 00");

// Encodes n as a MIDI variable-length quantity: 7 bits a byte, most significant byte first, with
// the high bit set on every byte but the last. Example 65535: the last byte is 7F, n becomes 511
// and FF is prepended, n becomes 3 and 83 is prepended, giving 83 FF 7F (3·16384 + 127·128 + 127).
// An n of 0 gives the single byte 00.
std::string Quantity(std::uint32_t n) {
  std::string out(1, static_cast<char>(n & 0x7F));
  while (n >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (n & 0x7F)));
  return out;
}

// Passes the rest to AiffComm with its second argument fixed at 4. rate80 is the ten raw bytes of
// the rate, so a case can give bytes that Extended80 would never produce. An empty type leaves out
// the AIFF-C compression type; that yields the 18-byte COMM that AIFF-C is refused for below.
std::string Comm(std::uint32_t channels, std::uint32_t bits, std::string_view rate80, std::string_view type = {}) {
  return AiffComm(channels, 4, bits, rate80, type);
}
// An SSND chunk whose first 8 bytes, the offset and block size fields of AIFF, are zero, followed
// by 16 bytes of sound. The broken cases change the first 4 bytes to show an offset running past
// the chunk.
const std::string kSound = AiffChunk("SSND", Zeros(8) + Zeros(16));

// Builds the 10-byte ID3v2 header: "ID3", the major version, a revision of 0, the flags and the
// four size bytes exactly as given. Because the size is not encoded here, cases can pass sizes
// that are not synchsafe, such as 00 00 00 8F, or that run past the end, such as 7F 7F 7F 7F.
std::string Id3v2(std::uint8_t version, std::uint8_t flags, std::string_view size4, std::string_view body) {
  return "ID3" + std::string{static_cast<char>(version), '\0', static_cast<char>(flags)} + std::string(size4) +
         std::string(body);
}

// Every row here must give an empty fault. That includes files with harmless flaws, files that are
// no audio at all (text, an empty file, an AVI RIFF, an 8SVX FORM) and magics in the wrong case,
// none of which the check judges.
std::vector<Case> WholeFiles() {
  const std::string mp3 = SilentMp3(3);
  // A TIT2 frame: the 4-byte ID, a big-endian size of 5, 2 flag bytes, then a 0 byte and "Song".
  // That is 4 + 4 + 2 + 1 + 4 = 15 bytes, the size the tag headers below pass as SyncSafe(15).
  const std::string tagBody = "TIT2" + Be32(5) + Zeros(2) + '\0' + "Song";
  // In the "... with the RIFF size counting that byte" row, 4 + 24 + 24 + 11 + 1 = 64 counts
  // "WAVE", kPcm, kData, the 11-byte note chunk and the pad byte the file lacks. The ID3v2.4
  // footer row appends "3DI" and the same version, flags and size after the tag, mirroring its
  // header.
  return {
      {"PCM WAVE", "a.wav", PcmWave(0.01), ""},
      {"WAVE with unknown chunks and an odd one padded", "a.wav",
       RiffFile("WAVE", RiffChunk("bext", Zeros(20)) + kPcm + Padded(RiffChunk("junk", "odd")) + kData +
                            RiffChunk("LIST", "INFO" + InfoText("INAM", "Name"))),
       ""},
      {"WAVE whose last odd chunk lacks its padding byte", "a.wav", RiffFile("WAVE", kPcm + kData + RiffChunk("note", "odd")),
       ""},
      {"... with the RIFF size counting that byte", "a.wav",
       WithRiffSize(RiffFile("WAVE", kPcm + kData + RiffChunk("note", "odd")), 4 + 24 + 24 + 11 + 1), ""},
      {"WAVE whose LIST of odd size lacks its padding byte before the data", "a.wav",
       RiffFile("WAVE", kPcm + RiffChunk("LIST", "INFO" + RiffChunk("INAM", "Song!")) + kData), ""},
      {"... and after the data, with a chunk behind it", "a.wav",
       RiffFile("WAVE", kPcm + kData + RiffChunk("LIST", "INFO" + RiffChunk("INAM", "Song!")) + RiffChunk("id3 ", Zeros(10))),
       ""},
      {"WAVE with trailing garbage after the RIFF", "a.wav", PcmWave(0.01) + "garbage\xFF\xFF\xFF\xFF", ""},
      {"WAVE with a few bytes left inside the RIFF", "a.wav", RiffFile("WAVE", kPcm + kData + "abc"), ""},
      {"WAVE with an empty data chunk", "a.wav", RiffFile("WAVE", kPcm + RiffChunk("data", "")), ""},
      {"extensible PCM WAVE", "a.wav",
       RiffFile("WAVE", RiffChunk("fmt ", Le16(0xFFFE) + Le16(2) + Le32(48000) + Le32(48000 * 6) + Le16(6) + Le16(24) +
                                              Le16(22) + Le16(24) + Le32(3) + Le16(1) + Zeros(14)) +
                            kData),
       ""},
      {"IMA ADPCM WAVE of 4 bits a sample", "a.wav", RiffFile("WAVE", Fmt(17, 1, 8000, 256, 4) + kData), ""},
      {"PCM WAVE of 12 bits in 2 bytes", "a.wav", RiffFile("WAVE", Fmt(1, 1, 8000, 2, 12) + kData), ""},
      {"RMID", "a.rmi", RmidFile(OneTrack(Hex("00 90 3C 40 60 80 3C 00") + kEnd)), ""},
      {"RMID with an INFO list after its data", "a.rmi",
       RiffFile("RMID", RiffChunk("data", OneTrack(kEnd)) + RiffChunk("LIST", "INFO" + InfoText("INAM", "Tune"))), ""},
      {"AIFF", "a.aif", PcmAiff(0.01), ""},
      {"AIFF at 11127.27 Hz, with an odd chunk padded", "a.aif",
       AiffFile("AIFF", Comm(1, 8, Hex("40 0C AD DD 17 44 00 00 00 00")) + AiffChunk("NAME", "odd") + '\0' + kSound), ""},
      {"AIFF whose odd chunk lacks its padding byte behind the sound", "a.aif",
       AiffFile("AIFF", Comm(1, 8, Extended80(8000)) + kSound + AiffChunk("NAME", "odd") + AiffChunk("ANNO", "ab")), ""},
      {"AIFF without sound data", "a.aif", AiffFile("AIFF", AiffComm(2, 0, 16, Extended80(44100))), ""},
      {"AIFF with trailing garbage", "a.aif", PcmAiff(0.01) + "tail", ""},
      {"AIFF-C uncompressed", "a.aifc",
       AiffFile("AIFC", AiffChunk("FVER", Hex("A2805140")) + Comm(1, 16, Extended80(16000), kNone) + kSound), ""},
      {"AIFF-C compressed, of sample size 0", "a.aifc", AiffFile("AIFC", Comm(1, 0, Extended80(22050), kIma4) + kSound),
       ""},
      {"AIFF-C of 64-bit floats: a float's size is its type's", "a.aifc",
       AiffFile("AIFC", Comm(1, 64, Extended80(8000), std::string("fl64\0", 5)) + kSound), ""},
      {"AU", "a.au", PcmAu(0.01), ""},
      {"AU of unknown data size, with an annotation", "a.au", AuFile(32, 1, 8000, 1, "note" + Zeros(4) + Zeros(16)), ""},
      {"AU of 27 (a-law)", "a.au", AuFile(24, 27, 8000, 2, Zeros(16)), ""},
      {"MIDI with running status after a note", "a.mid", OneTrack(Hex("00 90 3C 40 10 3E 40 10 80 3C 00") + kEnd), ""},
      {"MIDI without End of Track", "a.mid", OneTrack(Hex("00 90 3C 40 60 80 3C 00")), ""},
      {"MIDI with bytes after End of Track", "a.mid", OneTrack(kEnd + Hex("3C 3C 3C")), ""},
      {"MIDI with an empty track", "a.mid", OneTrack(""), ""},
      {"MIDI with sysex, escape and meta events", "a.mid",
       OneTrack(Hex("00 F0 03 7E 7F F7  00 F7 02 F3 01  00 FF 03 00  00 FF 51 03 07 A1 20  83 60 C0 05") + kEnd), ""},
      {"MIDI of format 1 with a foreign chunk between its tracks and trailing bytes", "a.mid",
       MidiFile(1, 2, 480, MidiTrack(kEnd) + "XFIH" + Be32(3) + "abc" + MidiTrack(kEnd)) + "tail", ""},
      {"MIDI of format 2 with three tracks", "a.mid", MidiFile(2, 3, 96, MidiTrack(kEnd) + MidiTrack(kEnd) + MidiTrack(kEnd)),
       ""},
      {"MIDI in SMPTE time, 25 frames of 40 ticks", "a.mid", OneTrack(kEnd, 0xE728), ""},
      {"MIDI with a longer header", "a.mid", "MThd" + Be32(8) + Be16(0) + Be16(1) + Be16(96) + Zeros(2) + MidiTrack(kEnd),
       ""},
      {"MP3", "a.mp3", mp3, ""},
      {"MP3 named in capitals, with ID3v1", "A.MP3", mp3 + Id3v1("Title", "", "", "", "", 17), ""},
      {"MP3 after an ID3v2.3 tag", "a.mp3", Id3v2(3, 0, SyncSafe(15), tagBody) + mp3, ""},
      {"MP3 after an ID3v2.4 tag with a footer", "a.mp3",
       Id3v2(4, 0x10, SyncSafe(15), tagBody) + "3DI" + std::string{4, 0, 0x10} + SyncSafe(15) + mp3, ""},
      {"MP3 of one free-format frame", "a.mp3", MpegFrame(Hex("FF FB 00 64"), 300), ""},
      {"MP3 behind junk", "a.mp3", "junk" + mp3, ""},
      {"MP3 behind a false sync whose frame would run past the end", "a.mp3",
       "x" + Hex("FF FB 90 C4") + Zeros(10) + MpegFrame(Hex("FF F3 10 C4"), 26) + MpegFrame(Hex("FF F3 10 C4"), 26) +
           MpegFrame(Hex("FF F3 10 C4"), 26),
       ""},
      {"a file named .mp3 of 12 bytes", "a.mp3", "ID3" + std::string(9, '\xFF'), ""},
      {"an unsupported RIFF type", "a.avi", "RIFF" + Le32(0xFFFFFFFF) + "AVI " + Zeros(4), ""},
      {"an unsupported FORM type", "a.aif", "FORM" + Be32(0xFFFFFFFF) + "8SVX" + Zeros(4), ""},
      {"a RIFF of 11 bytes", "a.wav", "RIFF" + Le32(0) + "WAV", ""},
      {"text", "a.txt", "Some text that is no audio at all.", ""},
      {"an ID3v2 tag under another name than .mp3", "a.wav", Id3v2(9, 0, Hex("7F 7F 7F 7F"), tagBody), ""},
      {"a magic in lower case", "a.wav", "riff" + Le32(0xFFFFFFFF) + "WAVE" + Zeros(8), ""},
      {"an empty file", "a.wav", "", ""},
  };
}

// Each row expects the exact text of the fault, so the wording of the messages is under test. A
// message changed in the check must be changed here, and in the committed-fixture map if it
// appears there too.
std::vector<Case> BrokenFiles() {
  const std::string mp3 = SilentMp3(3);
  const std::string tagBody = "TIT2" + Be32(5) + Zeros(2) + '\0' + "Song";
  // Two channels of 16 bits need a 4-byte frame, but the block align is 2. This gives "block align
  // 2 is smaller than a sample frame of 4 bytes".
  std::string align2 = Fmt(1, 2, 8000, 2, 16);
  // The offset 36 in "no chunk header at offset 36" is the 12-byte RIFF header plus the 24-byte
  // kPcm. The RIFF size 4 + 24 in "the fmt chunk behind the RIFF's end" covers only "WAVE" and
  // kData, so the kPcm appended after it lies outside and no fmt chunk is found. In the ID3v2.4
  // footer row, the header plus a size of body + mp3 − 5 ends 5 bytes before the file does, so a
  // 10-byte footer cannot fit.
  return {
      // ---- WAVE
      // A chunk past the end before the sound data hides it; the backend reads on into it.
      {"an unknown chunk past the end before the data", "a.wav", RiffFile("WAVE", kPcm + "junk" + Le32(100000) + "x" + kData),
       "junk chunk runs past the end of the file"},
      {"the fmt chunk past the end", "a.wav", RiffFile("WAVE", "fmt " + Le32(100) + kPcm.substr(8)),
       "fmt chunk runs past the end of the file"},
      {"the fmt chunk past the end behind the data", "a.wav", RiffFile("WAVE", kData + "fmt " + Le32(100) + kPcm.substr(8)),
       "fmt chunk runs past the end of the file"},
      {"the fmt chunk cut off inside its first 16 bytes", "a.wav", RiffFile("WAVE", kPcm.substr(0, 20)),
       "fmt chunk runs past the end of the file"},
      {"no fmt chunk", "a.wav", RiffFile("WAVE", kData), "no fmt chunk"},
      {"the fmt chunk behind the RIFF's end", "a.wav", WithRiffSize(RiffFile("WAVE", kData) + kPcm, 4 + 24),
       "no fmt chunk"},
      {"no data chunk", "a.wav", RiffFile("WAVE", kPcm), "no data chunk"},
      // The backend reads the format first: behind the data it plays nothing.
      {"the fmt chunk behind the data", "a.wav", RiffFile("WAVE", kData + kPcm), "fmt chunk stands behind the data chunk"},
      // A chunk of odd size without its padding byte: the backend refuses it before the format.
      {"a LIST of odd size without its padding byte before fmt", "a.wav",
       RiffFile("WAVE", RiffChunk("LIST", "INFO" + RiffChunk("INAM", "Song!")) + kPcm + kData),
       "the chunk before fmt lacks its padding byte"},
      // Bytes where the walk of the chunks finds no header hide what follows them.
      {"bytes that are no chunk header before the data", "a.wav",
       RiffFile("WAVE", kPcm + std::string("\0\x01\x02\x03", 4) + Le32(4) + "abcd" + kData), "no chunk header at offset 36"},
      {"RIFF WAVE of 12 bytes", "a.wav", RiffFile("WAVE", ""), "no fmt chunk"},
      {"RIFF WAVE under an .mp3 name", "a.mp3", RiffFile("WAVE", kData), "no fmt chunk"},
      {"fmt cut short", "a.wav", RiffFile("WAVE", RiffChunk("fmt ", Zeros(14)) + kData), "fmt chunk of 14 bytes is cut short"},
      {"extensible fmt cut short", "a.wav",
       RiffFile("WAVE", RiffChunk("fmt ", Le16(0xFFFE) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16) + Le16(0)) +
                            kData),
       "extensible fmt chunk of 18 bytes is cut short"},
      {"0 channels", "a.wav", RiffFile("WAVE", Fmt(1, 0, 8000, 2, 16) + kData), "fmt chunk gives 0 channels"},
      {"rate 0", "a.wav", RiffFile("WAVE", Fmt(1, 1, 0, 2, 16) + kData), "sample rate of 0 Hz cannot be"},
      {"rate past 4 MHz", "a.wav", RiffFile("WAVE", Fmt(1, 1, 4000001, 2, 16) + kData), "sample rate of 4000001 Hz cannot be"},
      {"block align 0", "a.wav", RiffFile("WAVE", Fmt(3, 1, 8000, 0, 32) + kData), "fmt chunk gives a block align of 0"},
      {"PCM of 0 bits", "a.wav", RiffFile("WAVE", Fmt(1, 1, 8000, 2, 0) + kData), "0 bits a PCM sample cannot be"},
      {"PCM of 65 bits", "a.wav", RiffFile("WAVE", Fmt(1, 1, 8000, 9, 65) + kData), "65 bits a PCM sample cannot be"},
      {"block align below a sample frame", "a.wav", RiffFile("WAVE", align2 + kData),
       "block align 2 is smaller than a sample frame of 4 bytes"},
      // ---- RMID
      {"RMID without data", "a.rmi", RiffFile("RMID", RiffChunk("LIST", "INFO")), "no data chunk"},
      {"RMID data past the end", "a.rmi", RiffFile("RMID", "data" + Le32(100) + OneTrack(kEnd)),
       "data chunk runs past the end of the file"},
      {"RMID data holding no MIDI", "a.rmi", RiffFile("RMID", RiffChunk("data", "MTrk" + Zeros(10))),
       "no MThd header at the start of the RMID data chunk"},
      {"RMID track past its data chunk", "a.rmi",
       RiffFile("RMID", RiffChunk("data", MidiFile(0, 1, 96, "MTrk" + Be32(10) + kEnd)) + RiffChunk("LIST", Zeros(20))),
       "MTrk chunk 1 runs past the end of the RMID data chunk"},
      {"RMID event past its track", "a.rmi", RmidFile(OneTrack(Hex("00 90 3C"))),
       "MTrk chunk 1: an event runs past the end of the track"},
      // ---- AIFF and AIFF-C
      {"no COMM", "a.aif", AiffFile("AIFF", kSound), "no COMM chunk"},
      {"COMM cut short", "a.aif", AiffFile("AIFF", AiffChunk("COMM", Zeros(16)) + kSound), "COMM chunk of 16 bytes is cut short"},
      {"AIFF-C COMM without its compression type", "a.aifc", AiffFile("AIFC", Comm(1, 16, Extended80(8000)) + kSound),
       "COMM chunk of 18 bytes is cut short"},
      {"0 channels", "a.aif", AiffFile("AIFF", Comm(0, 16, Extended80(8000)) + kSound), "COMM chunk gives 0 channels"},
      {"negative channels", "a.aif", AiffFile("AIFF", Comm(0x8000, 16, Extended80(8000)) + kSound),
       "COMM chunk gives -32768 channels"},
      {"infinite rate", "a.aif", AiffFile("AIFF", Comm(1, 16, Hex("7F FF 80 00 00 00 00 00 00 00")) + kSound),
       "sample rate is no positive finite number"},
      {"negative rate", "a.aif", AiffFile("AIFF", Comm(1, 16, Hex("C0 0E AC 44 00 00 00 00 00 00")) + kSound),
       "sample rate is no positive finite number"},
      {"rate 0", "a.aif", AiffFile("AIFF", Comm(1, 16, Zeros(10)) + kSound), "sample rate is no positive finite number"},
      {"rate of half a hertz", "a.aif", AiffFile("AIFF", Comm(1, 16, Hex("3F FE 80 00 00 00 00 00 00 00")) + kSound),
       "sample rate of 0.5 Hz cannot be"},
      {"rate of 8 MHz", "a.aif", AiffFile("AIFF", Comm(1, 16, Extended80(8000000)) + kSound),
       "sample rate of 8e+06 Hz cannot be"},
      {"sample size 0", "a.aif", AiffFile("AIFF", Comm(1, 0, Extended80(8000)) + kSound), "sample size of 0 bits cannot be"},
      {"uncompressed AIFF-C of 33 bits", "a.aifc", AiffFile("AIFC", Comm(1, 33, Extended80(8000), kSowt) + kSound),
       "sample size of 33 bits cannot be"},
      {"AIFF-C of raw bytes of 33 bits", "a.aifc", AiffFile("AIFC", Comm(1, 33, Extended80(8000), std::string("raw \0", 5)) + kSound),
       "sample size of 33 bits cannot be"},
      // A chunk of odd size without its padding byte: the backend refuses the file.
      {"a chunk of odd size without its padding byte before SSND", "a.aif",
       AiffFile("AIFF", Comm(1, 16, Extended80(8000)) + AiffChunk("NAME", "odd") + kSound),
       "the chunk before SSND lacks its padding byte"},
      {"... before COMM", "a.aif", AiffFile("AIFF", AiffChunk("NAME", "odd") + Comm(1, 16, Extended80(8000)) + kSound),
       "the chunk before COMM lacks its padding byte"},
      {"... before COMM behind the sound", "a.aif",
       AiffFile("AIFF", kSound + AiffChunk("NAME", "odd") + Comm(1, 16, Extended80(8000))),
       "the chunk before COMM lacks its padding byte"},
      {"a chunk past the end before SSND", "a.aif", AiffFile("AIFF", Comm(1, 16, Extended80(8000)) + "NAME" + Be32(1000) + "x" + kSound),
       "NAME chunk runs past the end of the file"},
      {"SSND past the end before COMM", "a.aif", AiffFile("AIFF", "SSND" + Be32(1000) + Zeros(16) + Comm(1, 16, Extended80(8000))),
       "SSND chunk runs past the end of the file"},
      {"SSND past the end holding less than its own header", "a.aif",
       AiffFile("AIFF", Comm(1, 16, Extended80(8000)) + "SSND" + Be32(1000) + Zeros(4)), "SSND chunk of 1000 bytes is cut short"},
      {"SSND of size 0 that ends the file", "a.aif", AiffFile("AIFF", Comm(1, 16, Extended80(8000)) + "SSND" + Be32(0)),
       "SSND chunk of 0 bytes is cut short"},
      {"SSND of size 0 whose offset runs past the end of the file", "a.aif",
       AiffFile("AIFF", Comm(1, 16, Extended80(8000)) + "SSND" + Be32(0) + Be32(20) + Zeros(4) + Zeros(16)),
       "SSND offset 20 runs past its chunk"},
      {"SSND cut short", "a.aif", AiffFile("AIFF", Comm(1, 16, Extended80(8000)) + AiffChunk("SSND", Zeros(4))),
       "SSND chunk of 4 bytes is cut short"},
      {"SSND offset past its chunk", "a.aif",
       AiffFile("AIFF", Comm(1, 16, Extended80(8000)) + AiffChunk("SSND", Be32(9) + Zeros(12))),
       "SSND offset 9 runs past its chunk"},
      // ---- AU
      {"AU of 20 bytes", "a.au", AuFile(24, 3, 8000, 1).substr(0, 20), "AU header cut short"},
      {"AU of 8 bytes", "a.au", ".snd" + Be32(24), "AU header cut short"},
      {"AU header below 24", "a.au", AuFile(16, 3, 8000, 1, Zeros(16)), "AU header size 16 is below 24"},
      {"AU header past the end", "a.au", AuFile(1000, 3, 8000, 1, Zeros(16)), "AU header size runs past the end of the file"},
      {"AU encoding 0", "a.au", AuFile(24, 0, 8000, 1, Zeros(16)), "AU encoding 0 does not exist"},
      {"AU encoding 28", "a.au", AuFile(24, 28, 8000, 1, Zeros(16)), "AU encoding 28 does not exist"},
      {"AU rate 0", "a.au", AuFile(24, 3, 0, 1, Zeros(16)), "sample rate of 0 Hz cannot be"},
      {"AU of 0 channels", "a.au", AuFile(24, 3, 8000, 0, Zeros(16)), "0 channels cannot be"},
      {"AU of 70000 channels", "a.au", AuFile(24, 3, 8000, 70000, Zeros(16)), "70000 channels cannot be"},
      // ---- MIDI
      {"the track of length FFFFFFFF", "a.mid", "MThd" + Be32(6) + Be16(1) + Be16(2) + Be16(96) + "MTrk" + Be32(0xFFFFFFFF) + kEnd,
       "MTrk chunk 1 runs past the end of the file"},
      {"65535 tracks in 14 bytes", "a.mid", MidiFile(1, 65535, 96), "MTrk chunk 1 of the 65535 declared is missing"},
      {"two tracks declared, a foreign chunk there", "a.mid", MidiFile(1, 2, 96, "XFIH" + Be32(3) + "abc"),
       "MTrk chunk 1 of the 2 declared is missing"},
      {"header length FFFFFFFF", "a.mid", "MThd" + Be32(0xFFFFFFFF) + Be16(0) + Be16(1) + Be16(96) + MidiTrack(kEnd),
       "MThd chunk runs past the end of the file"},
      {"header length 4", "a.mid", "MThd" + Be32(4) + Be16(0) + Be16(1) + Be16(96) + MidiTrack(kEnd),
       "MThd length 4 is below 6"},
      {"header of 12 bytes", "a.mid", "MThd" + Be32(6) + Be16(0) + Be16(1), "MThd header cut short"},
      {"header of 8 bytes", "a.mid", "MThd" + Be32(0xFFFFFFFF), "MThd header cut short"},
      {"format 3", "a.mid", MidiFile(3, 1, 96, MidiTrack(kEnd)), "MIDI format 3 does not exist"},
      {"no tracks", "a.mid", MidiFile(1, 0, 96, MidiTrack(kEnd)), "MThd declares no tracks"},
      {"format 0 of two tracks", "a.mid", MidiFile(0, 2, 96, MidiTrack(kEnd) + MidiTrack(kEnd)), "format 0 declares 2 tracks"},
      {"division 0", "a.mid", OneTrack(kEnd, 0), "division 0"},
      {"negative division of -1 frames", "a.mid", OneTrack(kEnd, 0xFF10), "SMPTE rate -1 does not exist"},
      {"negative division of -128 frames", "a.mid", OneTrack(kEnd, 0x8000), "SMPTE rate -128 does not exist"},
      {"SMPTE division of no ticks", "a.mid", OneTrack(kEnd, 0xE200), "SMPTE division of 0 ticks a frame"},
      {"second track past the end", "a.mid", MidiFile(1, 2, 96, MidiTrack(kEnd) + "MTrk" + Be32(100) + kEnd),
       "MTrk chunk 2 runs past the end of the file"},
      {"a foreign chunk past the end", "a.mid", MidiFile(1, 2, 96, MidiTrack(kEnd) + "XFIH" + Be32(100) + kEnd),
       "XFIH chunk before MTrk chunk 2 runs past the end of the file"},
      {"a chunk header cut short", "a.mid", MidiFile(1, 2, 96, MidiTrack(kEnd) + "MTr"),
       "a chunk header cut short where MTrk chunk 2 should start"},
      {"a note cut short", "a.mid", OneTrack(Hex("00 90 3C")), "MTrk chunk 1: an event runs past the end of the track"},
      {"a delta time and no event", "a.mid", OneTrack(Hex("00 90 3C 40 00")),
       "MTrk chunk 1: an event runs past the end of the track"},
      {"a delta time cut short", "a.mid", OneTrack(Hex("00 90 3C 40 81")),
       "MTrk chunk 1: an event runs past the end of the track"},
      {"a meta type cut short", "a.mid", OneTrack(Hex("00 FF")), "MTrk chunk 1: an event runs past the end of the track"},
      {"a meta past the track", "a.mid", OneTrack(Hex("00 FF 01 7F 41")), "MTrk chunk 1: an event runs past the end of the track"},
      {"a sysex past the track", "a.mid", OneTrack(Hex("00 F0 05 7E")), "MTrk chunk 1: an event runs past the end of the track"},
      {"a delta time of 5 bytes", "a.mid", OneTrack(Hex("81 81 81 81 01 90 3C 40") + kEnd),
       "MTrk chunk 1: a variable-length quantity is longer than 4 bytes"},
      {"a meta length of 5 bytes", "a.mid", OneTrack(Hex("00 FF 01 81 81 81 81 01") + kEnd),
       "MTrk chunk 1: a variable-length quantity is longer than 4 bytes"},
      {"a data byte first", "a.mid", OneTrack(Hex("00 3C 40") + kEnd),
       "MTrk chunk 1: a data byte stands where a status byte is needed"},
      {"running status after a meta event", "a.mid", OneTrack(Hex("00 90 3C 40 00 FF 01 01 41 00 3C 00") + kEnd),
       "MTrk chunk 1: a data byte stands where a status byte is needed"},
      {"running status after sysex", "a.mid", OneTrack(Hex("00 90 3C 40 00 F0 01 F7 00 3C 00") + kEnd),
       "MTrk chunk 1: a data byte stands where a status byte is needed"},
      {"a timing clock", "a.mid", OneTrack(Hex("00 F8") + kEnd), "MTrk chunk 1: a system message that no file holds"},
      {"the second track broken", "a.mid", MidiFile(1, 2, 96, MidiTrack(kEnd) + MidiTrack(Hex("00 C0"))),
       "MTrk chunk 2: an event runs past the end of the track"},
      // ---- MPEG
      {"ID3v2 version 5", "a.mp3", Id3v2(5, 0, SyncSafe(15), tagBody) + mp3, "ID3v2 version 2.5.0 does not exist"},
      {"ID3v2 version 1", "a.mp3", Id3v2(1, 0, SyncSafe(15), tagBody) + mp3, "ID3v2 version 2.1.0 does not exist"},
      {"ID3v2 revision FF", "a.mp3", "ID3\x03\xFF" + Zeros(1) + SyncSafe(15) + tagBody + mp3,
       "ID3v2 version 2.3.255 does not exist"},
      {"ID3v2 size not synchsafe", "a.mp3", Id3v2(3, 0, Hex("00 00 00 8F"), tagBody) + mp3, "ID3v2 tag size is not synchsafe"},
      {"ID3v2 size past the end", "a.mp3", Id3v2(3, 0, Hex("7F 7F 7F 7F"), tagBody) + mp3,
       "ID3v2 tag runs past the end of the file"},
      {"ID3v2.4 whose footer lies past the end", "a.mp3",
       Id3v2(4, 0x10, SyncSafe(static_cast<std::uint32_t>(tagBody.size() + mp3.size() - 5)), tagBody) + mp3,
       "ID3v2 tag runs past the end of the file"},
      {"an ID3v2 tag filling the file", "a.mp3", Id3v2(3, 0, SyncSafe(15), tagBody), "no MPEG audio frame"},
      {"no frame", "a.mp3", "Not MPEG audio at all: text under the name of one.", "no MPEG audio frame"},
      {"only reserved headers", "a.mp3", Hex("FF E9 90 64  FF FB F0 64  FF FB 9C 64  FF F9 90 64  FF FB 90 66") + Zeros(20),
       "no MPEG audio frame"},
      {"the first frame cut short", "a.mp3", mp3.substr(0, 300), "the first MPEG audio frame runs past the end of the file"},
  };
}

// Sizes and counts that claim more than the file holds, or were never written: the backend plays
// what is there. Each of these was refused once.
std::vector<Case> OverstatedFiles() {
  // The data chunk claims 400 bytes; the whole file is 12 + 24 + 8 + 400 = 444 bytes.
  std::string recording = RiffFile("WAVE", kPcm + RiffChunk("data", Zeros(400)));
  recording.resize(recording.size() - 300);  // a recorder stopped before it wrote the sizes
  // After cutting 300 bytes, the file is 144 bytes long, and its RIFF size is set to 136 so that
  // it is right again. Only the data chunk still claims 400 bytes while it holds 100.
  recording = WithRiffSize(recording, static_cast<std::uint32_t>(recording.size() - 8));
  // Compare "65535 tracks in 26 bytes" here with "65535 tracks in 14 bytes" among the broken
  // files. Fourteen bytes is the MThd chunk alone; the extra 12 bytes are one MTrk holding End of
  // Track. A declared track count that overstates passes once the first track is there.
  std::vector<Case> cases = {
      {"RIFF size past the end", "a.wav", WithRiffSize(PcmWave(0.01), 10000), ""},
      {"RIFF size below 4", "a.wav", WithRiffSize(PcmWave(0.01), 2), ""},
      {"a data chunk cut off", "a.wav", recording, ""},
      {"an unknown chunk past the end behind the data", "a.wav", RiffFile("WAVE", kPcm + kData + "junk" + Le32(100) + "x"), ""},
      {"FORM size past the end", "a.aif", WithFormSize(PcmAiff(0.01), 100000), ""},
      {"SSND past the end", "a.aif", AiffFile("AIFF", Comm(1, 16, Extended80(8000)) + "SSND" + Be32(1000) + Zeros(16)), ""},
      {"SSND past the end before a COMM chunk that is there", "a.aif",
       AiffFile("AIFF", AiffChunk("SSND", Zeros(8)) + Comm(1, 16, Extended80(8000)) + "NAME" + Be32(100) + "x"), ""},
      {"AU data past the end", "a.au", PcmAu(0.01).substr(0, 100), ""},
      {"65535 tracks in 26 bytes", "a.mid", MidiFile(1, 65535, 96, MidiTrack(kEnd)), ""},
  };
  // Adds the shared overstated files, whose durations the ProbeFile tests also check. Each of them
  // must give no fault here too.
  for (const overstated_files::File& f : overstated_files::Files()) cases.push_back({f.what, f.name, f.bytes, ""});
  return cases;
}

// Runs each table on its own TempDrives with a drive C. Each case is judged both as a host file
// and as bytes in memory.
class StructureCheckTest : public ::testing::Test {
 protected:
  // The fault the file gives, which its bytes in memory must give as well.
  std::string Fault(const std::string& name, const std::string& bytes) {
    // Every case is written at the root of C:. Rows that share a name, such as "a.wav", reuse one
    // path, one case after the other.
    const std::string path = "C:\\" + name;
    drives.Write(path, bytes);
    // The host-file form runs on the path that drives.Host maps the drive path to, as the
    // application would pass it.
    const std::string fromFile = StructureFault(drives.Host(path));
    // EXPECT rather than ASSERT: a disagreement between the two forms is reported, but the file's
    // answer is still returned and compared with the expected fault.
    EXPECT_EQ(StructureFaultBytes(bytes, name), fromFile) << "the bytes and the file give the same";
    // Removed straight after, so no file from one case is left on the drive when the next case
    // with the same name is written.
    drives.Remove(path);
    return fromFile;
  }
  // Checks every row, with its label on any failure. A failing row does not stop the rows after
  // it.
  void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(Fault(c.name, c.bytes), c.fault);
    }
  }

  testing_support::TempDrives drives{"C"};
};

// The fixture root comes from the build as the TOLVAN_AUDIO_FIXTURES macro, the same one the
// ProbeFile tests walk.
const std::filesystem::path kFixtures = TOLVAN_AUDIO_FIXTURES;
// Only files directly in this folder count as broken: the skip below compares the parent path
// exactly.
const std::filesystem::path kBroken = kFixtures / "broken";

}  // namespace

TEST_F(StructureCheckTest, WholeFilesPassWhateverTheirCosmeticFlaws) { RunTable(WholeFiles()); }

TEST_F(StructureCheckTest, SizesThatClaimMoreThanTheFileHoldsPass) { RunTable(OverstatedFiles()); }

TEST_F(StructureCheckTest, EachKindOfBreakIsNamed) { RunTable(BrokenFiles()); }

// Puts an MPEG frame, and a long MIDI event, just before, at and just after offsets 16384 and
// 32768. A structure that straddles one of these offsets must still be judged whole. Fault
// compares the host-file and in-memory answers for each.
TEST_F(StructureCheckTest, WhatSitsAcrossTheReadWindowsIsFound) {
  for (std::size_t at : {16 * 1024 - 3, 16 * 1024 - 2, 16 * 1024 - 1, 16 * 1024, 32 * 1024 - 5, 32 * 1024 - 2}) {
    SCOPED_TRACE(at);
    const std::string frames = SilentMp3(3);
    // After the zeros, the intact frames must be found and pass. Cut to 400 bytes, the first frame
    // runs past the end.
    EXPECT_EQ(Fault("a.mp3", Zeros(at) + frames), "");
    EXPECT_EQ(Fault("a.mp3", Zeros(at) + frames.substr(0, 400)), "the first MPEG audio frame runs past the end of the file");
    // A sysex event of 65535 bytes, whose length is written 83 FF 7F. It is longer than either
    // offset, so the track's end lies far beyond the read positions under test.
    const std::string sysex = Hex("00 F0") + Quantity(65535) + std::string(65535, '\x11');
    // A text meta event (FF 01) of at − 32 bytes moves the sysex so it begins a few bytes before
    // at. For at = 16381: 14 bytes of MThd + 8 of MTrk header + 1 + 2 + 2 length bytes + 16349 =
    // 16376, five bytes before. Lengths of 16384 and more take 3 length bytes, so the gap shrinks
    // to four.
    const std::string events = Zeros(1) + Hex("FF 01") + Quantity(at - 32) + std::string(at - 32, 'a') + sysex;
    EXPECT_EQ(Fault("a.mid", OneTrack(events + kEnd)), "");
    // The End of Track meta here gives its length as 81 80 80 80 00, five bytes. It must be found
    // past the 65535-byte sysex.
    EXPECT_EQ(Fault("a.mid", OneTrack(events + Hex("00 FF 2F 81 80 80 80 00"))),
              "MTrk chunk 1: a variable-length quantity is longer than 4 bytes");
  }
}

// The file is made with truncate, so its 3 GiB of data never has to be written or read. The header
// is 12 + 24 + 8 = 44 bytes, with the data chunk declaring 0xC0000000 bytes.
TEST_F(StructureCheckTest, LargeFilesAreJudgedByTheirHeaders) {
  // A WAVE of three gigabytes whose data is a hole in the file: only its headers are read.
  const std::string header = RiffFile("WAVE", kPcm + "data" + Le32(0xC0000000u));
  const std::string path = "C:\\big.wav";
  drives.Write(path, header);
  const std::string host = drives.Host(path);
  // The sizes are 64-bit literals because 0xC0000000 does not fit a signed 32-bit int. The file is
  // extended to exactly 44 + 0xC0000000 bytes, so the data chunk is whole.
  ASSERT_EQ(::truncate(host.c_str(), static_cast<off_t>(header.size()) + 0xC0000000LL), 0);
  EXPECT_EQ(StructureFault(host), "");
  // One byte short of the declared data. Like the overstated files, a data chunk that ends early
  // still passes.
  ASSERT_EQ(::truncate(host.c_str(), static_cast<off_t>(header.size()) + 0xBFFFFFFFLL), 0);
  EXPECT_EQ(StructureFault(host), "") << "cut short by a byte, it plays as far as it goes";
}

// A path that does not exist and a folder both give an empty fault, the same answer as a file that
// passes. A caller cannot tell these cases apart by the fault alone.
TEST_F(StructureCheckTest, WhatCannotBeOpenedHasNoStructureToJudge) {
  EXPECT_EQ(StructureFault(drives.Host("C:\\missing.mid")), "");
  drives.MakeFolder("C:\\folder.mid");
  EXPECT_EQ(StructureFault(drives.Host("C:\\folder.mid")), "");
}

// Every committed fixture outside the broken folder must pass in both forms. The minimum of 40
// makes the test fail if the root is wrong or empty and the loop checks nothing.
TEST(StructureCheck, EveryCommittedFixturePasses) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kFixtures)) {
    // Files in subfolders of broken, if any, are still expected to pass, since only the direct
    // parent is compared.
    if (!entry.is_regular_file() || entry.path().parent_path() == kBroken) continue;
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(StructureFault(entry.path().string()), "");
    EXPECT_EQ(StructureFaultBytes(ReadFile(entry.path()), entry.path().filename().string()), "");
    ++files;
  }
  EXPECT_GE(files, 40);
}

TEST(StructureCheck, EveryCommittedBrokenFileFailsForItsOwnReason) {
  // Keyed by file name alone, because the loop below walks only the broken folder itself, not its
  // subfolders.
  const std::map<std::string, std::string> reasons = {
      {"midi-track-length-ffffffff.mid", "MTrk chunk 1 runs past the end of the file"},
      {"midi-65535-tracks-14-bytes.mid", "MTrk chunk 1 of the 65535 declared is missing"},
      {"midi-negative-division.mid", "SMPTE rate -128 does not exist"},
      {"midi-header-length-ffffffff.mid", "MThd chunk runs past the end of the file"},
      {"midi-header-cut-short.mid", "MThd header cut short"},
      {"midi-second-track-past-end.mid", "MTrk chunk 2 runs past the end of the file"},
      {"midi-format-0-two-tracks.mid", "format 0 declares 2 tracks"},
      {"midi-no-status.mid", "MTrk chunk 1: a data byte stands where a status byte is needed"},
      {"midi-running-status-after-meta.mid", "MTrk chunk 1: a data byte stands where a status byte is needed"},
      {"midi-meta-past-track.mid", "MTrk chunk 1: an event runs past the end of the track"},
      {"midi-quantity-of-5-bytes.mid", "MTrk chunk 1: a variable-length quantity is longer than 4 bytes"},
      {"wav-no-fmt.wav", "no fmt chunk"},
      {"wav-zero-channels.wav", "fmt chunk gives 0 channels"},
      {"wav-block-align-0.wav", "fmt chunk gives a block align of 0"},
      {"wav-fmt-behind-data.wav", "fmt chunk stands behind the data chunk"},
      {"wav-list-unpadded-before-fmt.wav", "the chunk before fmt lacks its padding byte"},
      {"rmid-track-past-data-chunk.rmi", "MTrk chunk 1 runs past the end of the RMID data chunk"},
      {"aiff-rate-infinite.aiff", "sample rate is no positive finite number"},
      {"aiff-zero-channels.aiff", "COMM chunk gives 0 channels"},
      {"aiff-ssnd-offset-past-chunk.aiff", "SSND offset 4096 runs past its chunk"},
      {"aifc-comm-cut-short.aifc", "COMM chunk of 18 bytes is cut short"},
      {"aiff-name-unpadded-before-ssnd.aiff", "the chunk before SSND lacks its padding byte"},
      {"aiff-name-unpadded-before-comm.aiff", "the chunk before COMM lacks its padding byte"},
      {"au-header-size-past-end.au", "AU header size runs past the end of the file"},
      {"au-zero-channels.au", "0 channels cannot be"},
      {"au-encoding-0.au", "AU encoding 0 does not exist"},
      {"mp3-id3v2-size-past-end.mp3", "ID3v2 tag runs past the end of the file"},
      {"mp3-id3v2-size-not-synchsafe.mp3", "ID3v2 tag size is not synchsafe"},
      {"mp3-id3v2-version-9.mp3", "ID3v2 version 2.9.0 does not exist"},
      {"mp3-no-frame.mp3", "no MPEG audio frame"},
      {"mp3-frame-past-end.mp3", "the first MPEG audio frame runs past the end of the file"},
  };
  // Counted so the end can check that the folder and the map agree in both directions.
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kBroken)) {
    const std::string name = entry.path().filename().string();
    // The two non-audio files of the folder are skipped by name. Any other file there must have an
    // entry in the map.
    if (name == "README.md" || name == "make-broken.sh") continue;
    SCOPED_TRACE(name);
    const auto reason = reasons.find(name);
    // ASSERT ends the test at the first file that has no entry, before it is judged.
    ASSERT_NE(reason, reasons.end()) << "a broken file without its reason here";
    EXPECT_EQ(StructureFault(entry.path().string()), reason->second);
    // The in-memory form must give the same reason, from the same file name.
    EXPECT_EQ(StructureFaultBytes(ReadFile(entry.path()), name), reason->second);
    ++seen;
  }
  // Every file seen has an entry and names in a folder are unique, so an equal count means no
  // entry in the map lacks its file on disk.
  EXPECT_EQ(seen, reasons.size()) << "every file named here is committed";
}
