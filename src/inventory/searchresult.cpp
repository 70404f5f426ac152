/*
 * Builds, orders and reads back the lines of result.dat. On the writing side the header and each
 * hit become list fields (AppendNameField for text, a plain number for hits), each line ending in
 * CR LF. ReadSearchResult parses such a file back into a SearchResultFile. SearchResultOf builds,
 * from a search's text and hits, the same structure ReadSearchResult gives back for it, without
 * touching the disk. SortSearchRows reorders hits together with their shown paths for the Result
 * view, comparing text through GridFoldedByte.
 */
#include "inventory/searchresult.h"

#include <algorithm>
#include <numeric>

#include "platform/core/codepage.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/gridrows.h"
#include "platform/core/textrecords.h"

namespace inventory {
namespace {

constexpr std::string_view kNoMatch = ">> NO MATCHES FOUND <<";

// Orders two strings byte by byte on their GridFoldedByte values. When one is a prefix of the
// other, the shorter sorts first: "ab" against "abc" gives -1, and equal strings give 0.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = platform::GridFoldedByte(a, i), y = platform::GridFoldedByte(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Turns the platform::kChr187 characters of the stored form back into commas; it is used only on
// unquoted text.
std::string WithCommas(std::string_view stored) { return platform::ReplaceAll(stored, platform::kChr187, ","); }

}  // namespace

std::string NoMatchText() { return std::string(42, ' ') + std::string(kNoMatch); }

std::string ResultHeaderLine(std::string_view searchText) {
  std::string text = "Keyword search: ";
  text.append(searchText);
  std::string line;
  platform::AppendNameField(line, text);
  return line;
}

void AppendResultLine(const SearchHit& hit, std::string& out) {
  platform::AppendField(out, hit.drive);
  out.push_back(',');
  platform::AppendNameField(out, hit.pathWithoutDrive);
  out.push_back(',');
  out.append(std::to_string(hit.hits)).append(kResultLineEnd);
}

// Sorts a permutation of indices rather than the rows themselves, so `rows` and `shown` (which
// must be the same size) move together. stable_sort keeps rows with equal keys in their old order.
void SortSearchRows(std::vector<SearchHit>& rows, std::vector<std::string>& shown) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Keys in order: hits descending, then drive, shown path and stored path through
    // CompareFolded. A row with hits 5 comes before one with 3; at equal hits, "C:" comes before
    // "D:".
    if (rows[a].hits != rows[b].hits) return rows[a].hits > rows[b].hits;
    int c = CompareFolded(rows[a].drive, rows[b].drive);
    if (c == 0) c = CompareFolded(shown[a], shown[b]);
    if (c == 0) c = CompareFolded(rows[a].pathWithoutDrive, rows[b].pathWithoutDrive);
    return c < 0;
  });
  std::vector<SearchHit> sortedRows;
  std::vector<std::string> sortedShown;
  sortedRows.reserve(rows.size());
  sortedShown.reserve(rows.size());
  // Each index appears once in `order`, so no row is read after it has been moved out.
  for (std::size_t k : order) {
    sortedRows.push_back(std::move(rows[k]));
    sortedShown.push_back(std::move(shown[k]));
  }
  rows = std::move(sortedRows);
  shown = std::move(sortedShown);
}

SearchResultFile SearchResultOf(std::string_view searchText, std::vector<SearchHit> hits) {
  SearchResultFile result;
  // The header's field is written bare or quoted, and read back whole either way.
  result.header = "Keyword search: ";
  result.header.append(searchText);
  result.rows = std::move(hits);
  // The no-match line's blanks go as its fields are read.
  if (result.rows.empty()) result.rows.push_back({"", std::string(kNoMatch), 0});
  return result;
}

SearchResultFile ReadSearchResult(const std::string& resultFile) {
  SearchResultFile file;
  std::string data;
  try {
    data = platform::ReadWholeFile(resultFile);
  } catch (const platform::VbError& e) {
    file.error = e.number();
    return file;
  }
  const char* p = data.data();
  const char* const end = p + data.size();
  // lineEnd stops at the first CR or LF, and skipLineEnd eats at most one CR and then one LF, so
  // "\r\n", "\r" and "\n" each end exactly one line.
  auto lineEnd = [&](const char* from) {
    while (from < end && *from != '\r' && *from != '\n') ++from;
    return from;
  };
  auto skipLineEnd = [&](const char* from) {
    if (from < end && *from == '\r') ++from;
    if (from < end && *from == '\n') ++from;
    return from;
  };
  // The header: one whole line, or one quoted field (what follows it on its line is dropped).
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && *p == '"') {
    p = platform::ReadQuotedField(p, end, file.header);
  } else {
    const char* e = lineEnd(p);
    file.header = WithCommas(std::string_view(p, static_cast<std::size_t>(e - p)));
    p = e;
  }
  // Whatever follows the header on its line (after a quoted field, the rest of that line) is
  // dropped, together with the line end.
  p = skipLineEnd(lineEnd(p));

  auto in = platform::ListReader::View(std::string_view(p, static_cast<std::size_t>(end - p)));
  // `rest` covers the same bytes as the reader, so in.position() indexes it to peek at the next
  // character.
  const std::string_view rest(p, static_cast<std::size_t>(end - p));
  while (!in.AtEnd()) {
    const char c = rest[in.position()];
    if (c == '\r' || c == '\n') {
      in.Line();  // an empty line is no row
      continue;
    }
    SearchHit row;
    std::string hits;
    // Fields are read until the line or the data ends. Fields past the third are read and dropped;
    // a line with fewer fields leaves the rest empty, so its hits read 0.
    for (int f = 0;; ++f) {
      std::string_view field = in.FieldView();
      if (f == 0) row.drive = std::string(field);
      // A quoted path is kept as read; only an unquoted one has its stored commas turned back.
      if (f == 1) row.pathWithoutDrive = in.lastQuoted() ? std::string(field) : WithCommas(field);
      if (f == 2) hits = std::string(field);
      if (in.lastEndedLine() || in.AtEnd()) break;
    }
    std::int64_t value = 0;
    // When ParseListNumber fails (an empty or non-numeric field), hits is 0 rather than an error.
    row.hits = platform::ParseListNumber(hits, value) ? value : 0;
    file.rows.push_back(std::move(row));
  }
  return file;
}

}  // namespace inventory
