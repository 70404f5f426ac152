#pragma once

#include <string>
#include <string_view>

namespace platform {
class Printer;
}

// The head every printout of the program begins with: one copy in high quality, its name in
// 10 points (bold where `boldName`), the date and two empty lines.
void PrintPrintoutHead(platform::Printer& printer, int orientation, std::string_view name,
                       const std::string& date, bool boldName);

// The head of a listing printed from a window: the printout's head upright with today's date,
// then the listing's title in 14 points bold and its first line in 10 points.
void PrintListingHead(platform::Printer& printer, std::string_view name, const std::string& title,
                      const std::string& firstLine);
