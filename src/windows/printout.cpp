/*
 * Writes the opening lines of printouts through a platform printer; PrintListingHead first calls
 * PrintPrintoutHead for the shared settings, name and date, then adds its own title and first
 * line.
 */
#include "windows/printout.h"

#include "platform/core/clock.h"
#include "platform/core/printer.h"

void PrintPrintoutHead(platform::Printer& printer, int orientation, std::string_view name,
                       const std::string& date, bool boldName) {
  printer.SetCopies(1);
  printer.SetPrintQuality(platform::vbPRPQHigh);
  printer.SetOrientation(orientation);
  printer.SetFontSize(10);
  // Bold is only ever set here and never cleared, so a false boldName keeps whatever bold setting
  // the printer already had.
  if (boldName) printer.SetFontBold(true);
  printer.PrintLine({platform::PrintItem::Direct(std::string(name))});
  printer.PrintLine({platform::PrintItem::Direct(date)});
  printer.PrintLine({});
  printer.PrintLine({});
}

void PrintListingHead(platform::Printer& printer, std::string_view name, const std::string& title,
                      const std::string& firstLine) {
  PrintPrintoutHead(printer, platform::vbPRORPortrait, name, platform::ShortDate(platform::CurrentClock().Now()),
                    false);
  printer.SetFontSize(14);
  printer.SetFontBold(true);
  printer.PrintLine({platform::PrintItem::Direct(title)});
  // Only the size goes back to 10 points: bold is still on from the title, so the first line also
  // prints bold.
  printer.SetFontSize(10);
  printer.PrintLine({platform::PrintItem::Direct(firstLine)});
}
