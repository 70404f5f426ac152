/*
 * Checks the sheet that prints the preset key assignments, reached either by key 123 in the
 * window's key handler or by PrintPresetKeyAssignments. Most checks compare the calls that the
 * fixture's RecordingPrinter records as strings with a list that SheetCalls builds from twenty
 * captions. DocumentPrinter takes the printer's place to keep each line with its font, and
 * LayOutDocument with UnitMetrics turns those lines into positions on a page. The last check
 * prints through the Qt printer into a PDF named by TOLVAN_PRINT_TO_PDF. It reads the file's
 * bytes, and also its words when pdftotext is installed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "mainwindow/frmLauncher.h"
#include "mainwindow/launcher.h"
#include "platform/core/clock.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/printer_qt.h"
#include "support/app_fixture.h"
#include "support/launcher_access.h"

using platform::PrintItem;
using testing_support::AppFixture;
using testing_support::RecordingPrinter;

namespace {

class KeySheetTest : public AppFixture {
 protected:
  void SetUp() override {
    WriteDefaultSettings();
    window = OpenMainWindow();
  }

  // `n` counts presets from 1 while the arrays count from 0. A path is written with every caption,
  // since a preset without a file prints its number instead. For example, SetPreset(12, "") writes
  // index 11 with the path C:\Sounds\12.wav.
  void SetPreset(int n, const std::string& caption) {
    state.io.presets.gPresetCaptions[n - 1] = caption;
    state.io.presets.gPresetPaths[n - 1] = "C:\\Sounds\\" + std::to_string(n) + ".wav";
  }

  std::unique_ptr<frmLauncher> window;
};

std::vector<PrintItem> Zones(const std::vector<std::string>& texts) {
  std::vector<PrintItem> items;
  for (const auto& t : texts) items.push_back(PrintItem::Zone(t));
  return items;
}

// The printer calls of a sheet whose captions are `captions` (1 to 20).
std::vector<std::string> SheetCalls(const std::vector<std::string>& captions) {
  // Needs at least 20 captions. The first ten go on the plain line; the next ten follow the Direct
  // "SHIFT" item on the third line, the one item there not placed in a zone.
  std::vector<std::string> plain(captions.begin(), captions.begin() + 10);
  std::vector<PrintItem> shifted{PrintItem::Direct("       SHIFT")};
  for (int i = 10; i < 20; ++i) shifted.push_back(PrintItem::Zone(captions[i]));
  // The expected records in order, each as the recorder writes it. The date line uses ShortDate of
  // a fixed moment, and the two bare "Line" records leave blank lines before the font drops to 8.
  return {"Copies 1",
          "PrintQuality -4",
          "Orientation 2",
          "FontSize 10",
          "FontBold true",
          "Line |Tapdeck Function Key Assignements - Tolvan Audio Manager|",
          "Line |" + platform::ShortDate({2026, 12, 10, 9, 30, 0}) + "|",
          "Line",
          "Line",
          "FontSize 8",
          RecordingPrinter::LineRecord(Zones({"       F1", "       F2", "       F3", "       F4", "       F5",
                                              "       F6", "       F7", "       F8", "       F9", "      F10"})),
          RecordingPrinter::LineRecord(Zones(plain)),
          RecordingPrinter::LineRecord(shifted),
          "EndDoc"};
}

TEST_F(KeySheetTest, EmptyPresetsPrintTheirNumbersUnderTheKeys) {
  bool handled = false;
  // `handled` is an out parameter that the handler sets. Code 123 with no modifiers must print the
  // whole sheet, show no message and leave ScreenPointer() at 0.
  window->Form_KeyDown(123, 0, handled);
  EXPECT_TRUE(handled);
  std::vector<std::string> numbers;
  for (int n = 1; n <= 20; ++n) numbers.push_back(std::to_string(n));
  EXPECT_EQ(printer.calls(), SheetCalls(numbers));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(platform::ScreenPointer(), 0);
}

TEST_F(KeySheetTest, CaptionsPrintAsTheButtonsShowThem) {
  // Preset 12 has a file but an empty caption, so it prints empty. Preset 5 has a caption but no
  // file, so it prints "5". The long caption on preset 20 is passed whole, leaving its width to
  // the layout.
  SetPreset(1, "Intro & Outro");
  SetPreset(12, "");
  SetPreset(20, "A caption far wider than a zone");
  state.io.presets.gPresetCaptions[4] = "not shown";  // no file: the button shows 5
  // The sheet follows what the buttons show, so the buttons are refreshed before printing.
  BankOf(*window).RefreshPresetButtons();
  window->PrintPresetKeyAssignments();
  std::vector<std::string> captions;
  for (int n = 1; n <= 20; ++n) captions.push_back(std::to_string(n));
  captions[0] = "Intro & Outro";
  captions[11] = "";
  captions[19] = "A caption far wider than a zone";
  EXPECT_EQ(printer.calls(), SheetCalls(captions));
}

TEST_F(KeySheetTest, OnlyF12WithoutModifiersPrints) {
  for (int shift : {1, 2, 4}) {
    // `handled` starts true so that only a handler that clears it passes. Each of the shift values
    // 1, 2 and 4 alone must leave the key unhandled and print nothing.
    bool handled = true;
    window->Form_KeyDown(123, shift, handled);
    EXPECT_FALSE(handled) << shift;
  }
  EXPECT_TRUE(printer.calls().empty());
}

TEST_F(KeySheetTest, APrinterFailureIsShownAndTheNextSheetPrintsWhole) {
  // EndDoc fails once and the box is answered OK. Afterwards there must be one message with the
  // exact text, style and title, and the pointer must be back at 0. A second print must then
  // record the full sheet again, so nothing of the failed print carries into the next one.
  printer.FailNextEndDoc();
  boxes.Answer(platform::vbOK);
  window->PrintPresetKeyAssignments();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, platform::kNoPrinterInstalled);
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  EXPECT_EQ(boxes.shown()[0].title, "Tolvan Audio Manager");
  EXPECT_EQ(platform::ScreenPointer(), 0) << "the pointer is back";
  printer.clear();
  window->PrintPresetKeyAssignments();
  std::vector<std::string> numbers;
  for (int n = 1; n <= 20; ++n) numbers.push_back(std::to_string(n));
  EXPECT_EQ(printer.calls(), SheetCalls(numbers));
}

// --- where the items land -----------------------------------------------------------------

// Keeps the lines of a document with their fonts, for the layout.
class DocumentPrinter : public platform::Printer {
 public:
  // Registers itself as the platform printer for its lifetime. Its destructor sets nullptr, not
  // the fixture's recorder.
  DocumentPrinter() { platform::SetPrinter(this); }
  ~DocumentPrinter() override { platform::SetPrinter(nullptr); }
  std::vector<platform::DocumentLine> lines;

 protected:
  void DoSetCopies(int) override {}
  void DoSetPrintQuality(int) override {}
  void DoSetOrientation(int) override {}
  // The font setters only update font_, and each printed line stores it, so every line keeps the
  // font in effect when it was printed.
  void DoSetFontSize(double points) override { font_.points = points; }
  void DoSetFontBold(bool bold) override { font_.bold = bold; }
  void DoPrintLine(const std::vector<PrintItem>& items) override { lines.push_back({font_, items}); }
  void DoEndDoc() override {}

 private:
  platform::PrinterFont font_;
};

// Every character one unit wide, whatever the font.
class UnitMetrics : public platform::TextMetrics {
 public:
  // Width is the character count, and column width and line height are 1. Positions therefore come
  // out as whole numbers, and a line's top counts the lines above it.
  double Width(const platform::PrinterFont&, std::string_view text) const override {
    return static_cast<double>(text.size());
  }
  double ColumnWidth(const platform::PrinterFont&) const override { return 1; }
  double LineHeight(const platform::PrinterFont&) const override { return 1; }
};

// The x of each piece of text on the line at `top`.
std::vector<double> Xs(const platform::LaidOutPage& page, double top) {
  // Comparing `top` exactly works because UnitMetrics makes every line top a whole number.
  std::vector<double> xs;
  for (const auto& t : page.texts)
    if (t.top == top) xs.push_back(t.x);
  return xs;
}

TEST_F(KeySheetTest, KeyNamesStandOverTheirCaptionsUntilOneIsWiderThanAZone) {
  // Zones are 14 units wide here, from F1 at 14 to F10 at 140. Preset 3's 20 characters start at
  // 42 and end at 62, past the zone boundary at 56, so captions 4 to 10 each start one zone later,
  // at 70 to 154.
  SetPreset(3, "Wider than one zone!");  // 20 characters: the rest of its line moves a zone on
  BankOf(*window).RefreshPresetButtons();
  DocumentPrinter document;
  window->PrintPresetKeyAssignments();
  // Seven lines: title, date and two blank lines at 10 points, then the key names, presets 1 to 10
  // and the SHIFT line at 8 points, all bold. The key line's top is therefore 4, below four lines
  // of height 1.
  ASSERT_EQ(document.lines.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_TRUE(document.lines[i].font.bold) << i;
    EXPECT_EQ(document.lines[i].font.points, i < 4 ? 10 : 8) << i;
  }
  const auto pages =
      platform::LayOutDocument(document.lines, UnitMetrics{}, {{1000, 1000}, {1000, 1000}}, platform::vbPRORLandscape)
          .pages;
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<double> zones{14, 28, 42, 56, 70, 84, 98, 112, 126, 140};
  EXPECT_EQ(Xs(pages[0], 4), zones) << "F1 to F10 in zones 2 to 11";
  EXPECT_EQ(Xs(pages[0], 5), (std::vector<double>{14, 28, 42, 70, 84, 98, 112, 126, 140, 154}));
  std::vector<double> shifted{0};
  shifted.insert(shifted.end(), zones.begin(), zones.end());
  EXPECT_EQ(Xs(pages[0], 6), shifted) << "SHIFT in zone 1, presets 11 to 20 under F1 to F10";
}

// --- a real printout ----------------------------------------------------------------------

std::optional<std::string> PdfText(const QString& pdf) {
  // Without pdftotext on the PATH the caller skips the word checks instead of failing.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return std::nullopt;
  // The "-" argument makes pdftotext write the text to its standard output, which is read through
  // the pipe. -layout keeps words from one printed line on one line, which the regexes below rely
  // on.
  const std::string command = "pdftotext -layout '" + pdf.toStdString() + "' -";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[4096];
  // Reads in 4096-byte chunks until fread returns 0, at the end of the output or on an error.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

TEST_F(KeySheetTest, PrintsOneLandscapePageToPdf) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("keys.pdf");
  // Set before the real printer prints and removed afterwards, so the variable is gone once this
  // print is done.
  qputenv("TOLVAN_PRINT_TO_PDF", pdf.toUtf8());
  SetPreset(1, "Intro");
  SetPreset(11, "Finale");
  BankOf(*window).RefreshPresetButtons();
  {
    // The real printer lives only in this block, and the fixture's recorder is put back before it
    // is destroyed. The platform therefore never keeps a pointer to a destroyed printer.
    platform::QtPrinter real;
    platform::SetPrinter(&real);
    window->PrintPresetKeyAssignments();
    platform::SetPrinter(&printer);
  }
  qunsetenv("TOLVAN_PRINT_TO_PDF");
  EXPECT_TRUE(boxes.shown().empty());
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string bytes = file.readAll().toStdString();
  // rfind at position 0 can only match at the start, so the file must begin with %PDF.
  ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
  // [^s] keeps "/Type /Pages", the page tree, out of the count, so exactly one page object is
  // required.
  const std::regex page(R"(/Type\s*/Page[^s])");
  EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()), 1);
  std::smatch box;
  ASSERT_TRUE(std::regex_search(bytes, box, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+))")));
  // The first two MediaBox numbers are 0 0, so the captured ones are the width and the height; a
  // width above the height means landscape.
  EXPECT_GT(std::stod(box[1]), std::stod(box[2])) << "landscape";

  const auto text = PdfText(pdf);
  if (!text) GTEST_SKIP() << "pdftotext not installed: the words of the page are not checked";
  EXPECT_NE(text->find("Tapdeck Function Key Assignements - Tolvan Audio Manager"), std::string::npos) << *text;
  EXPECT_TRUE(std::regex_search(*text, std::regex(R"(F1\s+F2\s+F3.*F10)"))) << *text;
  // Preset 1's caption must be followed by the numbers of presets 2 and 3. On the SHIFT line,
  // preset 11's caption must be followed by 12 and 13.
  EXPECT_TRUE(std::regex_search(*text, std::regex(R"(Intro\s+2\s+3)"))) << *text;
  EXPECT_TRUE(std::regex_search(*text, std::regex(R"(SHIFT\s+Finale\s+12\s+13)"))) << *text;
}

}  // namespace
