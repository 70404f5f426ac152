// The database report: the view on show (the System Inventory, a list, or File Detail's
// fields) printed from the pane's Print tab.
#include "pane/databasepane.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/msgbox.h"
#include "platform/core/printer.h"
#include "platform/qt/controls.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/grid.h"
#include "windows/printout.h"
#include "windows/skin.h"

using platform::Label;
using platform::PrintItem;

namespace {

// Dereferences `l` without a check, so every label passed in must exist.
std::string Text(const Label* l) { return l->Caption().toStdString(); }

// The File Detail fields in their five groups, as the report prints them.
std::vector<std::vector<std::pair<const char*, const Label*>>> FileDetailGroups(const DatabasePaneControls& p) {
  // The report prints a blank line between groups, so moving a field to another group changes the
  // report's spacing as well as its order.
  return {
      {{"Caption: ", p.lblDBCaption},
       {"Subject: ", p.lblDBSubject},
       {"Project: ", p.lblDBProject},
       {"Keywords: ", p.lblDBKeywords},
       {"Players: ", p.lblDBPlayers}},
      {{"Rallysets: ", p.lblDBRallysets}},
      {{"Artist: ", p.lblDBArtist}, {"Album: ", p.lblDBAlbum}, {"Year: ", p.lblDBYear}, {"Genre: ", p.lblDBGenre}},
      {{"File Type: ", p.lblDBFileType},
       {"Format: ", p.lblDBFormatVersion},
       {"Name: ", p.lblDBName},
       {"Created: ", p.lblDBCreationDate},
       {"Engineer: ", p.lblDBEngineer},
       {"Copyright: ", p.lblDBCopyright},
       {"Comment: ", p.lblDBComment}},
      {{"Length: ", p.lblDBLength}, {"Channels: ", p.lblDBChannels}, {"Encoding: ", p.lblDBEncoding}},
  };
}

}  // namespace

// Returns at once while the pane is busy; otherwise the button shows pressed until either the job
// ends or a print failure is caught, and both ways end with the pointer at 0, the button at rest
// and a status line.
void DatabasePane::btnPrint_Click() {
  if (PaneBusy()) return;
  skin::Pressed(btnPrint);
  SetStatus1("Printing Systen Inventory report...");
  platform::SetScreenPointer(11);
  // Lets the pressed button, the status text and the pointer draw before the printer calls take
  // over.
  platform::DoEvents();

  try {
    platform::Printer& printer = platform::Printers();
    PrintListingHead(printer, "Audio Database Report - Tolvan Audio Manager", Text(lblDBViewTitle),
                     txtDBDescription->text().toStdString());
    printer.PrintLine({});
    if (ShowsFileDetail()) {
      bool first = true;
      for (const auto& group : FileDetailGroups(*this)) {
        // The blank line goes before every group but the first, so the five groups give four
        // separating lines.
        if (!first) printer.PrintLine({});
        first = false;
        for (const auto& [literal, label] : group) printer.PrintLine({PrintItem::Direct(literal + Text(label))});
      }
    } else {
      platform::FlexGrid& g = *grdTotals;
      // Selecting from the top-left cell to the last row and column makes `Clip()` give every
      // cell, header row included; a grid with no rows or columns prints nothing after the
      // heading.
      if (g.Rows() > 0 && g.Cols() > 0) {
        g.SetRow(0);
        g.SetCol(0);
        g.SetRowSel(g.Rows() - 1);
        g.SetColSel(g.Cols() - 1);
        printer.PrintLine({PrintItem::Direct(g.Clip())});
      }
    }
    // Reached only when no printer call threw, so a failed job is never ended here.
    printer.EndDoc();
  } catch (const platform::VbError& failure) {
    platform::SetScreenPointer(0);
    skin::AtRest(btnPrint);
    SetStatus1("Print request failed");
    platform::MsgBox(failure.what(), platform::vbExclamation, "Database Report Not Printed");
    return;
  }
  platform::SetScreenPointer(0);
  skin::AtRest(btnPrint);
  SetStatus1("Print request completed");
}
