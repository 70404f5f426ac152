// The database pane's lists as a user meets them: a file whose shortened path is long shows
// whole in Inventory Detail and in a search's result, with the DB and Drv columns in sight and
// no sideways scroll; a search while the data folder takes no change says "Data File Not
// Saved", and the way back to its list shows that search, not the older one result.dat holds.
#include <QMessageBox>
#include <QScrollBar>
#include <QTableView>

#include <memory>
#include <string>

#include "main/startup.h"
#include "mainwindow/frmLauncher.h"
#include "pane/databasepane.h"
#include "platform/qt/grid.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/launcher_access.h"
#include "support/pane_access.h"
#include "support/unwritable_folder.h"

namespace smoke {
namespace {

constexpr const char* kLong = "C:\\Recordings\\FIELD RECORDINGS\\Madagascar 2019\\MORNING MARKET WITH VOICES AND BIRDS.wav";
constexpr const char* kLongName = "MORNING MARKET WITH VOICES AND BIRDS.wav";

frmLauncher& Launcher() { return *MainWindowOrNull(); }
DatabasePane& ThePane() { return PaneOf(Launcher()); }
DatabasePaneControls& Pane() { return PaneUi(ThePane()); }
platform::FlexGrid& Grid() { return *Pane().grdTotals; }
QTableView* View() { return Grid().findChild<QTableView*>(); }
int RowOf(const std::string& text) { return GridRowOf(Grid(), text); }
std::string Description() { return Pane().txtDBDescription->text().toStdString(); }

// The list on show holds the long path whole, its grid within the pane, its columns from DB
// on in sight: no sideways scroll.
bool LongPathWholeAndInSight() {
  const int row = RowOf(kLongName);
  return row > 0 && Grid().isVisible() && Grid().CellTextFits(row, 2) &&
         Grid().x() + Grid().width() <= ThePane().width() && !View()->horizontalScrollBar()->isVisible() &&
         View()->horizontalScrollBar()->value() == 0 && View()->columnViewportPosition(0) == 0;
}

bool ResultOf(const std::string& text) {
  return NoDialog() && ViewName(PaneDb(ThePane()).gViewMode) == "Result" && Description() == "Keyword search: " + text;
}

void SearchFor(Scenario& s, const std::string& text, Scenario::Condition until) {
  s.Step("press the Search tab", [] { Click(CentreOf(Pane().btnSelSearch)); },
         [] { return Pane().txtDBSearchText->isVisible(); });
  TypeIn(s, "\"" + text + "\"", [] { return Pane().txtDBSearchText; }, text);
  s.Step("press the Search tab again", [] { Click(CentreOf(Pane().btnSelSearch)); }, std::move(until));
}

}  // namespace

void PaneListsScenario(Scenario& s, Machine& m) {
  m.drives.Write(kLong, m.Read("C:\\Music\\tone.wav"));
  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Pause(300);

  s.Step("press the Detail tab", [] { Click(CentreOf(Pane().btnSelDetail)); }, [] { return RowOf(kLongName) > 0; });
  s.Pause(200);
  s.Check("Inventory Detail: the long path whole, DB and Drv in sight, no sideways scroll", LongPathWholeAndInSight);

  SearchFor(s, "wav", [] { return ResultOf("wav"); });
  s.Pause(200);
  s.Check("the search's result: the same", LongPathWholeAndInSight);

  // The data folder takes no change (a disk mounted read-only, say): result.dat keeps the
  // search above.
  auto locked = std::make_shared<std::unique_ptr<testing_support::UnwritableFolder>>();
  s.Step("the data folder takes no change any more",
         [&m, locked] { *locked = std::make_unique<testing_support::UnwritableFolder>(m.Host("C:\\app\\data")); });
  s.Check("nothing can be written there", [locked] { return *locked && (*locked)->Holds(); });
  SearchFor(s, "morning", [] { return Box("Data File Not Saved", "result.dat") != nullptr; });
  s.Check("the message every failed save gives", [] {
    const QMessageBox* box = Box("Data File Not Saved");
    return box && box->text().startsWith("Tolvan could not save the file C:\\app\\data\\result.dat.");
  });
  s.Step("OK", [] { Answer("Data File Not Saved", "OK"); }, [] { return ResultOf("morning"); });
  s.Check("the list is this search's", [] { return Grid().Rows() == 2 && RowOf(kLongName) == 1; });
  s.Step("the data folder takes changes again", [locked] { locked->reset(); });
  s.Check("result.dat still holds the search before",
          [&m] { return m.Read("C:\\app\\data\\result.dat").find("Keyword search: wav") != std::string::npos; });
  s.Step("click the file's row", [] { Click(GridCellPoint(Grid(), RowOf(kLongName), 1)); },
         [] { return NoDialog() && Pane().lblDBViewTitle->Caption() == "File Detail"; });
  s.Step("press the Detail tab", [] { Click(CentreOf(Pane().btnSelDetail)); }, [] { return ResultOf("morning"); });
  s.Check("back to this search's list, not the older one", [] {
    return Grid().Rows() == 2 && RowOf(kLongName) == 1 &&
           Pane().lblDBStatus2->Caption() == "Total files listed: 1";
  });
  s.Pause(200);
  s.Exit("press Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace smoke
