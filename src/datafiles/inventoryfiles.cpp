/*
 * Writes and updates inventory.dat and its summary invsum.dat. The two full writes go through
 * platform::ReplaceFile with a ".new" twin, so a failed write leaves the old file as it was.
 * Adding a playlist appends one line to inventory.dat and cuts the file back to its old length
 * when that fails. Removing one rewrites inventory.dat without the matching lines. Both then call
 * RewriteSummaryAfterChange, which rereads invsum.dat into a copy, adjusts Total and Lists, and
 * commits that copy to the caller's summary only after the new file is written.
 */
#include "datafiles/inventoryfiles.h"

#include "analysis/analyzer.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/records.h"
#include "platform/core/textrecords.h"

namespace datafiles {
namespace {

using platform::VbError;

// Lines are gathered into pieces of this size before they go to the file.
constexpr std::size_t kWriteChunk = 256 * 1024;

// One row of the summary as it is written.
struct SummaryRow {
  // A view into the caller's letters, so the rows must not outlive the vector or summary they were
  // built from.
  std::string_view letter;
  std::int32_t icon;
  // Row i takes its eight counts from slot i of every column of the counts array.
  std::int32_t index;  // into gDriveTypeCounts
};

// Line 1 is read back whole, as one field of the field encoder; a line break in it would end
// the line, so it stands as a blank.
std::string StoredHeader(std::string_view header) {
  std::string text(header);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return platform::EncodeField(text);
}

void WriteSummary(platform::OutFile& out, std::string_view header, const TypeCounts& totals,
                  const std::vector<SummaryRow>& rows, const std::array<DriveCounts, kTypeColumnCount>& counts) {
  // The whole summary is built in memory and written with one Write: the header line, the eight
  // totals, then per row the letter, the icon and eight counts, ten fields in all.
  platform::ListWriter w;
  w.Raw(StoredHeader(header)).EndLine();  // encoded above
  for (std::int64_t t : totals) w.Number(t);
  w.EndLine();
  for (const SummaryRow& row : rows) {
    w.Text(row.letter).Number(row.icon);
    for (int c = 0; c < kTypeColumnCount; ++c) w.Number(counts[c][static_cast<std::size_t>(row.index)]);
    w.EndLine();
  }
  out.Write(w.str());
}

// The lines of a text, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  // "\r\n" ends a line once, and a lone "\r" or "\n" also ends one, so "a\r\n\r\nb" gives "a", ""
  // and "b". A trailing line end adds no empty last line.
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::string ReadHeader(std::string_view line) {
  // A quoted line is decoded as one field; any other line is taken as it stands.
  if (!line.empty() && line.front() == '"') {
    std::string header;
    platform::ReadQuotedField(line.data(), line.data() + line.size(), header);
    return header;
  }
  return std::string(line);
}

// Parses invsum.dat into `summary`; throws VbError on a short or malformed file.
void ParseSummary(std::string_view data, InventorySummary& summary) {
  std::vector<std::string_view> lines = Lines(data);
  // A file without the totals line is reported as reading past the end.
  if (lines.size() < 2) throw VbError(platform::errInputPastEnd);
  summary.gInvSumHeader = ReadHeader(lines[0]);
  {
    auto in = platform::ListReader::View(lines[1]);
    for (std::int64_t& t : summary.gTypeTotals) t = in.NumberField();
  }
  summary.gLoopIndex = 0;
  // Rows fill slots 1 upward and slot 0 is never used. Blank lines take no slot, and reading stops
  // after 27 rows even when more follow.
  for (std::size_t l = 2; l < lines.size() && summary.gLoopIndex < kMaxSummaryDriveRows; ++l) {
    if (lines[l].empty()) continue;
    const std::size_t i = static_cast<std::size_t>(++summary.gLoopIndex);
    auto in = platform::ListReader::View(lines[l]);
    summary.gSumDriveLetters[i] = in.Field();
    std::int64_t icon = in.NumberField();
    // The icon is stored as 32 bits, so a number outside that range is refused rather than cut.
    if (icon < INT32_MIN || icon > INT32_MAX) throw VbError(platform::errTypeMismatch);
    summary.gSumDriveIcons[i] = static_cast<std::int32_t>(icon);
    for (int c = 0; c < kTypeColumnCount; ++c) summary.gDriveTypeCounts[c][i] = in.NumberField();
  }
}

// Reads invsum.dat into a copy of `summary`, committed only when the whole file was read.
std::int32_t ReadSummaryFile(const DataFileNames& files, InventorySummary& summary) {
  try {
    // Parsing into a copy means an exception halfway through never leaves `summary` partly
    // overwritten.
    InventorySummary read = summary;
    ParseSummary(platform::ReadWholeFile(files.gInvSumFile), read);
    summary = std::move(read);
  } catch (const VbError& e) {
    return e.number();
  }
  return platform::errNone;
}

InventoryChange Missing(DataFile which, const std::string& file) {
  InventoryChange change;
  change.missing = true;
  change.missingFile = which;
  change.file = file;
  return change;
}

// The summary after one playlist was added (delta 1) or lines were removed (delta -n): totals
// and the rows of `drive` changed, a new header, every row written back as it was read.
InventoryChange RewriteSummaryAfterChange(const DataFileNames& files, InventorySummary& summary, std::int64_t delta,
                                          std::string_view drive) {
  InventoryChange change;
  // The length is probed first, so that a missing invsum.dat is reported as missing and not as an
  // error.
  platform::FileProbe probe = platform::FileLen(files.gInvSumFile);
  if (probe.error == platform::errFileNotFound) return Missing(DataFile::InventorySummary, files.gInvSumFile);
  change.file = files.gInvSumFile;
  if (!probe.ok()) {
    change.error = probe.error;
    return change;
  }
  InventorySummary next = summary;
  // The counts come from the file on disk, not from what `summary` held; any read error stops the
  // change before anything is written.
  if ((change.error = ReadSummaryFile(files, next)) != platform::errNone) return change;

  // With delta -2, a Total of 10 and Lists of 3 become 8 and 1.
  next.gTypeTotals[kTotal] += delta;
  next.gTypeTotals[kLists] += delta;
  std::vector<SummaryRow> rows;
  for (std::int32_t i = 1; i <= next.gLoopIndex; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    // Rows are matched by exact text, so "C:" matches only a row reading "C:". When no row
    // matches, only the totals change.
    if (next.gSumDriveLetters[slot] == drive) {
      next.gDriveTypeCounts[kTotal][slot] += delta;
      next.gDriveTypeCounts[kLists][slot] += delta;
    }
    rows.push_back({next.gSumDriveLetters[slot], next.gSumDriveIcons[slot], i});
  }
  platform::DateTime now = platform::CurrentClock().Now();
  next.gInvSumHeader = "Last Updated:  " + platform::ShortDate(now) + "  " + platform::LongTime(now);
  try {
    platform::ReplaceFile(
        files.gInvSumFile, InvSumTwinFile(files),
        [&](platform::OutFile& out) { WriteSummary(out, next.gInvSumHeader, next.gTypeTotals, rows, next.gDriveTypeCounts); },
        true);
  } catch (const VbError& e) {
    change.error = e.number();
    return change;
  }
  // The caller's summary takes the new values only once the file has been replaced.
  summary = std::move(next);
  return change;
}

// What must stand in front of a line appended to a file whose last byte is `last`.
std::string_view LineBreakBefore(char last) {
  // A file ending in "\r" gets only "\n", so that the pair forms one CR LF.
  if (last == '\n') return {};
  if (last == '\r') return "\n";
  return "\r\n";
}

}  // namespace

std::string InventoryTwinFile(const DataFileNames& files) { return files.gInventoryFile + ".new"; }
std::string InvSumTwinFile(const DataFileNames& files) { return files.gInvSumFile + ".new"; }

std::int32_t WriteInventoryFile(const DataFileNames& files, std::vector<PathList>& gDriveFileLists,
                                int gEnableEmbedded, platform::MediaPlayer* player) {
  try {
    platform::ReplaceFile(
        files.gInventoryFile, InventoryTwinFile(files),
        [&](platform::OutFile& out) {
          analysis::AudioProperties props;
          std::string chunk;
          // Lines are added until the chunk reaches kWriteChunk and is then flushed, so the chunk
          // can pass that size by one line.
          chunk.reserve(kWriteChunk + 4096);
          std::string analysedPath;
          for (std::size_t i = 1; i < gDriveFileLists.size(); ++i) {
            for (const std::string_view path : gDriveFileLists[i]) {
              // A path shorter than two characters has no drive and is not written.
              if (path.size() < 2) continue;
              const analysis::AudioProperties* analysed = nullptr;
              // Only the value 1 turns analysis on. One `props` is reused for every file.
              if (gEnableEmbedded == 1) {
                analysedPath.assign(path);
                analysis::AnalyzeAudioFile(analysedPath, props, player);
                analysed = &props;
              }
              AppendStoredInventoryLine(path, analysed, chunk);
              if (chunk.size() >= kWriteChunk) {
                out.Write(chunk);
                chunk.clear();
              }
            }
            // A list is emptied as soon as it is written, so a failure later in the write still
            // leaves the earlier lists empty.
            gDriveFileLists[i].Release();
          }
          // This writes the last, partly filled chunk.
          out.Write(chunk);
        },
        true);
  } catch (const VbError& e) {
    return e.number();
  }
  return platform::errNone;
}

std::int32_t SaveInventorySummary(const DataFileNames& files, std::string_view txtDBDescription,
                                  const std::vector<std::string>& gDriveLetters,
                                  const std::vector<std::int32_t>& gDriveIcons, std::int32_t gDriveCount,
                                  InventorySummary& summary) {
  std::vector<SummaryRow> rows;
  // Rows stop at gDriveCount, at 27, or at the first slot that either vector lacks.
  for (std::int32_t i = 1; i <= gDriveCount && i <= kMaxSummaryDriveRows; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (slot >= gDriveLetters.size() || slot >= gDriveIcons.size()) break;
    rows.push_back({gDriveLetters[slot], gDriveIcons[slot], i});
  }
  try {
    platform::ReplaceFile(
        files.gInvSumFile, InvSumTwinFile(files),
        [&](platform::OutFile& out) {
          WriteSummary(out, txtDBDescription, summary.gTypeTotals, rows, summary.gDriveTypeCounts);
        },
        true);
  } catch (const VbError& e) {
    return e.number();
  }
  // The header changes only after the write succeeded.
  summary.gInvSumHeader = std::string(txtDBDescription);
  return platform::errNone;
}

std::int32_t LoadInventorySummary(const DataFileNames& files, InventorySummary& summary) {
  platform::FileProbe probe = platform::FileLen(files.gInvSumFile);
  // A missing file returns errFileNotFound without trying to read it.
  if (!probe.ok()) return probe.error;
  return ReadSummaryFile(files, summary);
}

InventoryChange AddFileToInventory(const DataFileNames& files, std::string_view gSavePlaylistPath,
                                   InventorySummary& summary) {
  InventoryChange change;
  std::string stored;
  AppendStoredInventoryLine(gSavePlaylistPath, nullptr, stored);

  // Read-only is cleared so that the append can open the file. Both the failure path and the
  // success path set it again.
  platform::SetReadOnly(files.gInventoryFile, false);
  const platform::FileProbe probe = platform::FileLen(files.gInventoryFile);
  try {
    if (probe.ok() && probe.length > 0) {
      // A record length of one byte reads the last byte alone.
      platform::RecordFile tail(files.gInventoryFile, 1, platform::RecordFile::Mode::Read);
      // The break goes in front of the new line, so a file ending in "x" gets "\r\n" before the
      // playlist's line.
      stored.insert(0, LineBreakBefore(tail.Read(tail.RecordCount())[0]));
    }
    platform::OutFile out(files.gInventoryFile, platform::OutFile::Mode::Append);
    out.Write(stored);
    out.Sync();
    out.Close();
  } catch (const VbError& e) {
    // A line that did not get there whole is no line: the file gets back the length it had.
    if (probe.ok()) {
      // A file that existed is cut back to its probed length. One that did not exist is deleted,
      // and any other probe failure leaves the file alone.
      platform::TruncateFile(files.gInventoryFile, probe.length);
    } else if (probe.error == platform::errFileNotFound) {
      platform::DeleteFile(files.gInventoryFile);
    }
    platform::SetReadOnly(files.gInventoryFile, true);
    change.error = e.number();
    change.file = files.gInventoryFile;
    return change;
  }
  platform::SetReadOnly(files.gInventoryFile, true);
  // The drive row is chosen by the playlist path's first two characters, e.g. "D:" from
  // "D:\lists\a.m3u".
  return RewriteSummaryAfterChange(files, summary, 1, gSavePlaylistPath.substr(0, 2));
}

InventoryChange RemoveFileFromInventory(const DataFileNames& files, std::string_view gCurrentPlaylistPath,
                                        std::string_view currentCellText, InventorySummary& summary) {
  InventoryChange change;
  platform::FileProbe probe = platform::FileLen(files.gInventoryFile);
  if (probe.error == platform::errFileNotFound) return Missing(DataFile::InventoryData, files.gInventoryFile);
  change.file = files.gInventoryFile;
  if (!probe.ok()) {
    change.error = probe.error;
    return change;
  }
  try {
    // Read whole: the file is written anew from these bytes.
    const std::string bytes = platform::ReadWholeFile(files.gInventoryFile);
    const std::string_view data = bytes;
    InventoryReader reader = InventoryReader::Over(data);
    // The byte ranges of the lines to drop, line ends included.
    std::vector<std::pair<std::size_t, std::size_t>> dropped;
    InventoryLine line;
    std::string path;
    // Four fields (drive, folder, name and extension) are enough to rebuild the full path, which
    // is compared byte for byte.
    while (reader.Next(line, 4)) {
      line.FullPathInto(path);
      if (path == gCurrentPlaylistPath) {
        // The segment includes its line end, so a dropped line takes its CR LF with it. Its
        // offsets are counted from `data` because the reader views `bytes` directly.
        std::string_view seg = reader.StoredLineWithEnd();
        std::size_t begin = static_cast<std::size_t>(seg.data() - data.data());
        dropped.emplace_back(begin, begin + seg.size());
      }
    }
    // When nothing matches, inventory.dat is not rewritten, yet the summary below is still
    // rewritten with a delta of 0 and a new header.
    if (!dropped.empty()) {
      platform::ReplaceFile(
          files.gInventoryFile, files.gTempInvDBFile,
          [&](platform::OutFile& out) {
            std::size_t from = 0;
            // The ranges were found in file order, so they rise and never overlap. The bytes
            // between them are copied unchanged.
            for (auto [begin, end] : dropped) {
              out.Write(data.substr(from, begin - from));
              from = end;
            }
            out.Write(data.substr(from));
          },
          true);
    }
    change.linesRemoved = static_cast<std::int64_t>(dropped.size());
  } catch (const VbError& e) {
    change.error = e.number();
    return change;
  }
  InventoryChange summed =
      RewriteSummaryAfterChange(files, summary, -change.linesRemoved, currentCellText.substr(0, 2));
  // `summed` is a new change, so the count is carried over. An error in it leaves inventory.dat
  // already rewritten.
  summed.linesRemoved = change.linesRemoved;
  return summed;
}

}  // namespace datafiles
