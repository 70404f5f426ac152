// What the analyser's and the duration probe's fuzzers make of an input: a file's bytes, with
// a header that the input's first byte picks put in front, so that a run starts inside every
// reader. Their corpora hold inputs, not files; a test that replays them as files goes
// through the same mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_inputs {

enum class Heads { Analyzer, DurationProbe };

inline std::string FileBytes(Heads heads, std::string_view input) {
  // Each set has eight heads: the first byte modulo 8 picks one.
  static constexpr std::string_view kAnalyzer[] = {
      {"", 0}, {"RIFF\x24\0\0\0WAVE", 12}, {"RIFF\x24\0\0\0RMID", 12}, {"FORM\0\0\0\x24" "AIFF", 12},
      {"FORM\0\0\0\x24" "AIFC", 12}, {".snd", 4}, {"MThd\0\0\0\x06", 8}, {"\xFF", 1}};
  static constexpr std::string_view kDurationProbe[] = {
      {"", 0}, {"RIFF\x24\0\0\0WAVE", 12}, {"FORM\0\0\0\x24" "AIFF", 12}, {"FORM\0\0\0\x24" "AIFC", 12},
      {".snd", 4}, {"MThd\0\0\0\x06", 8}, {"ID3\x03\0\0\0\0\0\0", 10}, {"\xFF", 1}};
  if (input.empty()) return {};
  const std::string_view* set = heads == Heads::Analyzer ? kAnalyzer : kDurationProbe;
  std::string bytes(set[static_cast<std::uint8_t>(input[0]) % 8]);
  bytes.append(input.substr(1));
  return bytes;
}

inline std::string FileBytes(Heads heads, const std::uint8_t* data, std::size_t size) {
  return FileBytes(heads, std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace fuzz_inputs
