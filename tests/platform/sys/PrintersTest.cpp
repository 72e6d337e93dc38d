// Printers: the paper and bin tables, page geometry, graphic and raw documents on file
// printers and on a printer that delivers jobs, and the list without a CUPS server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/DeviceContext.h"
#include "platform/sys/Printers.h"
#include "tests/platform/gfx/PdfTools.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps raw bytes such as a form feed unchanged. A file that cannot be opened gives an
// empty string rather than an error, so a comparison with expected content still fails.
String ReadFile(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A printer with margins and a resolution of its own that records the jobs it is given.
class TRecordingPrinter : public TPrinterDevice {
public:
  TRecordingPrinter() : TPrinterDevice("Recorder", "test") {}
  struct TJob {
    String Title;
    TDeviceMode Mode;
    bool Raw = false;
    // Copied while the job is being delivered, because the spool file no longer exists once EndDoc
    // returns.
    String Bytes;
  };
  std::vector<TJob> Jobs;
  // Set for refused jobs as well, so that a test can ask whether their spool was removed.
  String LastSpool;
  bool Refuse = false;

protected:
  void Load() override {
    // At 300 dpi the margins below come to whole pixels that differ from each other: 4.23 mm is
    // 50, 5 mm is 59 and 10 mm is 118. A mix-up of sides therefore shows in the geometry test.
    FDpiX = FDpiY = 300;
    // A4 with 4.23 mm margins left and right, 5 mm top and 10 mm bottom.
    FPapers.push_back({DMPAPER_A4, "A4", "iso_a4_210x297mm", 2100, 2970, 423, 500, 423, 1000});
    // Paper sizes are in tenths of a millimetre and margins in hundredths: 8.5 inches is 2159,
    // while the 423 in the row above is 4.23 mm.
    FPapers.push_back({DMPAPER_LETTER, "Letter", "na_letter_8.5x11in", 2159, 2794, 0, 0, 0, 0});
    FBins.push_back({DMBIN_AUTO, "自动选择", ""});
    FBins.push_back({DMBIN_MANUAL, "manual", "manual"});
  }
  void Deliver(const String& SpoolFile, const String& Title, const TDeviceMode& Mode, bool Raw) override {
    // Recorded before the refusal below; otherwise a refused job would leave the path of the job
    // before it, and the check for a leftover spool would look at the wrong file.
    LastSpool = SpoolFile;
    // Throws before anything is added to Jobs, so a refused job never counts as a delivered one.
    if (Refuse) throw EPrinter("refused");
    Jobs.push_back({Title, Mode, Raw, ReadFile(SpoolFile)});
  }
};

class PrintersTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Worked out before TMPDIR is changed, since temp_directory_path reads that variable. The
    // process number keeps test programs that run at the same time apart.
    Dir = fs::temp_directory_path() / ("travel-printers-test-" + std::to_string(::getpid()));
    // A killed run may have left a folder under the same process number; its files would spoil the
    // exact listings the tests compare.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    ::setenv("TMPDIR", Dir.c_str(), 1);
    // TMPDIR already points at Dir here, so spools land where Files(Dir) can see them. The "out"
    // folder is only named, not created.
    Printer = TSystemPrinters::Instance().AddFilePrinter("测试 PDF", (Dir / "out").string());
  }
  void TearDown() override {
    // The printer list is one object for the whole process, so a printer left in it would show up
    // in the lists that later tests compare.
    TSystemPrinters::Instance().RemoveFilePrinter("测试 PDF");
    ::unsetenv("TMPDIR");
    fs::remove_all(Dir);
  }
  // Lists the names directly inside Folder, subfolders included, without descending. A folder that
  // does not exist gives an empty list, so tests may ask about "out" before any document has
  // created it. Sorting is needed because directory_iterator promises no order.
  std::vector<String> Files(const fs::path& Folder) {
    std::vector<String> names;
    if (fs::is_directory(Folder))
      for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Draws a page with a line of text at the top-left of the printable area.
  static void DrawPage(TDeviceContext* DC, const String& Text) {
    TLogFont font;
    // A sixth of an inch is 100 pixels at 600 dpi and 50 at 300, so the text has the same size on
    // paper on both printers.
    font.Height = -DC->PixelsPerInch() / 6;  // 12 points
    font.FaceName = "Arial";
    DC->SelectFont(font);
    DC->TextOut(DC->PixelsPerInch() / 2, DC->PixelsPerInch() / 2, Text);
    DC->Rectangle(100, 100, 400, 300);
  }
  fs::path Dir;
  std::shared_ptr<TPrinterDevice> Printer;
};

TEST(PaperTables, MediaNamesAndSizesGiveThePaperNumbers) {
  // Width and Height are in tenths of a millimetre; 0 by 0 leaves only the name to decide. Number
  // 0 means that no standard paper matches.
  struct TCase {
    const char* Media;
    int Width, Height, Number;
  } cases[] = {
      {"iso_a4_210x297mm", 0, 0, DMPAPER_A4},
      {"na_letter_8.5x11in", 0, 0, DMPAPER_LETTER},
      {"iso_a3_297x420mm", 0, 0, DMPAPER_A3},
      {"iso_a5_148x210mm", 0, 0, DMPAPER_A5},
      {"iso_a6_105x148mm", 0, 0, DMPAPER_A6},
      {"iso_b5_176x250mm", 0, 0, DMPAPER_ENV_B5},
      {"jis_b5_182x257mm", 0, 0, DMPAPER_B5},
      {"na_legal_8.5x14in", 0, 0, DMPAPER_LEGAL},
      {"na_executive_7.25x10.5in", 0, 0, DMPAPER_EXECUTIVE},
      {"na_ledger_11x17in", 0, 0, DMPAPER_TABLOID},
      {"iso_dl_110x220mm", 0, 0, DMPAPER_ENV_DL},
      {"iso_c5_162x229mm", 0, 0, DMPAPER_ENV_C5},
      {"na_number-10_4.125x9.5in", 0, 0, DMPAPER_ENV_10},
      {"jpn_hagaki_100x148mm", 0, 0, DMPAPER_JAPANESE_POSTCARD},
      // Driver names.
      {"A4", 0, 0, DMPAPER_A4},
      {"letter", 0, 0, DMPAPER_LETTER},
      {"EnvDL", 0, 0, DMPAPER_ENV_DL},
      // Unknown names by their size, either way round, within a millimetre.
      {"iso_a4-borderless", 2100, 2970, DMPAPER_A4},
      {"Custom.A4R", 2975, 2096, DMPAPER_A4},
      {"B5", 1820, 2570, DMPAPER_B5},
      {"B5", 1760, 2500, DMPAPER_ENV_B5},
      {"odd_size", 1234, 2345, 0},
      {"odd_name", 0, 0, 0},
  };
  // The two B5 rows share a name that fits both standards, so the size decides: 182 x 257 mm is
  // the JIS paper, 176 x 250 mm the ISO envelope. Custom.A4R, turned upright, is 209.6 x 297.5 mm,
  // which is 0.4 and 0.5 mm away from A4.
  for (const TCase& c : cases)
    EXPECT_EQ(PaperNumberOfMedia(c.Media, c.Width, c.Height), c.Number) << c.Media << " " << c.Width << "x" << c.Height;
  // Every row's own media name leads back to the row, and numbers are unique.
  for (const TStandardPaper& p : StandardPapers()) {
    EXPECT_EQ(PaperNumberOfMedia(p.Media), p.Number) << p.Media;
    // Comparing addresses is what proves the numbers unique: if two rows shared a number, the
    // search could return only one of them and the check would fail for the other.
    EXPECT_EQ(FindStandardPaper(p.Number), &p) << p.Number;
  }
  // A custom paper has no size of its own in the table, so its number must find no row.
  EXPECT_EQ(FindStandardPaper(DMPAPER_USER), nullptr);
  // Stops the test here on a null result, because the next two lines dereference it.
  ASSERT_NE(FindStandardPaper(DMPAPER_A4), nullptr);
  EXPECT_EQ(FindStandardPaper(DMPAPER_A4)->Width, 2100);
  EXPECT_EQ(FindStandardPaper(DMPAPER_A4)->Height, 2970);
}

TEST(PaperTables, MediaSourcesGiveTheBinNumbers) {
  struct TCase {
    const char* Source;
    int Number;
  } cases[] = {{"auto", DMBIN_AUTO},    {"manual", DMBIN_MANUAL}, {"top", DMBIN_UPPER},
               {"bottom", DMBIN_LOWER}, {"envelope", DMBIN_ENVELOPE}, {"large-capacity", DMBIN_LARGECAPACITY},
               {"tray-7", 0}};
  // A source without a number of its own, such as tray-7, gives 0 instead of an error.
  for (const TCase& c : cases) EXPECT_EQ(BinNumberOfSource(c.Source), c.Number) << c.Source;
}

TEST(PaperTables, MediaSourcesAreNamedForTheOperator) {
  struct TCase {
    const char* Source;
    const char* Name;
  } cases[] = {{"auto", "自动选择"},      {"manual", "手动进纸"},   {"top", "上层纸盒"},
               {"large-capacity", "大容量纸盒"}, {"tray-2", "纸盒 2"}, {"tray-12", "纸盒 12"},
               {"roll-1", "卷纸 1"},      {"tray-", "tray-"},      {"tray-2a", "tray-2a"},
               {"disc", "disc"}};
  // A number is put into the name only when digits alone follow the dash: tray-12 becomes 纸盒 12,
  // while "tray-", "tray-2a" and the unknown "disc" come back unchanged.
  for (const TCase& c : cases) EXPECT_EQ(BinNameOfSource(c.Source), c.Name) << c.Source;
}

TEST_F(PrintersTest, GeometryOfA4At600And300Dpi) {
  // The file printer: 600 dpi, a PDF page has no unprintable margins.
  EXPECT_EQ(Printer->DPIX(), 600);
  TDeviceMode mode;
  // A mode left at its defaults means upright A4. Pixels are rounded to the nearest: 210 mm / 25.4
  // * 600 = 4960.6 gives 4961, and 297 mm gives 7015.7, so 7016.
  TPageGeometry g = Printer->Geometry(mode);
  EXPECT_EQ(g.PhysicalWidth, 4961);
  EXPECT_EQ(g.PhysicalHeight, 7016);
  EXPECT_EQ(g.OffsetX, 0);
  EXPECT_EQ(g.PrintableWidth, 4961);
  mode.Orientation = DMORIENT_LANDSCAPE;
  g = Printer->Geometry(mode);
  EXPECT_EQ(g.PhysicalWidth, 7016);
  EXPECT_EQ(g.PhysicalHeight, 4961);

  // Margins turn with the page.
  auto rec = std::make_shared<TRecordingPrinter>();
  TDeviceMode a4;
  g = rec->Geometry(a4);
  EXPECT_EQ(g.PhysicalWidth, 2480);   // 210 mm at 300 dpi
  EXPECT_EQ(g.PhysicalHeight, 3508);
  EXPECT_EQ(g.OffsetX, 50);           // 4.23 mm
  EXPECT_EQ(g.OffsetY, 59);           // 5 mm
  EXPECT_EQ(g.PrintableWidth, 2480 - 100);
  EXPECT_EQ(g.PrintableHeight, 3508 - 59 - 118);
  a4.Orientation = DMORIENT_LANDSCAPE;
  // Turning the sheet moves every margin one side on: the bottom margin (118) goes to the left,
  // the top one (59) to the right, and a side margin (50) to the top. The printable width is then
  // 3508 - 118 - 59 = 3331.
  g = rec->Geometry(a4);
  EXPECT_EQ(g.PhysicalWidth, 3508);
  EXPECT_EQ(g.OffsetX, 118);  // the bottom margin is on the left
  EXPECT_EQ(g.OffsetY, 50);
  EXPECT_EQ(g.PrintableWidth, 3508 - 118 - 59);

  // A custom paper takes its own size and the default paper's margins; an unknown number the
  // standard size when there is one, else the default paper.
  TDeviceMode custom;
  custom.PaperSize = DMPAPER_USER;
  // Tenths of a millimetre again: 100 mm at 300 dpi is 1181.1 pixels, so 1181, and 150 mm is
  // 1771.7, so 1772.
  custom.PaperWidth = 1000;
  custom.PaperLength = 1500;
  g = rec->Geometry(custom);
  EXPECT_EQ(g.PhysicalWidth, 1181);
  EXPECT_EQ(g.PhysicalHeight, 1772);
  EXPECT_EQ(g.OffsetY, 59);
  int w = 0, h = 0;
  // The recorder does not offer A3, so this size comes from the standard table. PaperExtent
  // answers in tenths of a millimetre, not in pixels.
  rec->PaperExtent({DMPAPER_A3}, w, h);
  EXPECT_EQ(w, 2970);
  EXPECT_EQ(h, 4200);
  // Neither the printer nor the table knows this number, so the width is that of A4.
  rec->PaperExtent({12345}, w, h);
  EXPECT_EQ(w, 2100);
}

TEST_F(PrintersTest, TwoPageDocumentOnTheFilePrinter) {
  auto doc = Printer->BeginDoc("行程单 2026");
  TDeviceMode a4;
  DrawPage(doc->StartPage(a4), "First page 旅行社");
  doc->EndPage();
  TDeviceMode a5;
  a5.PaperSize = DMPAPER_A5;
  a5.Orientation = DMORIENT_LANDSCAPE;
  // Each page has its own size and direction. A5 on its side is 210 x 148 mm, and 148 mm at 600
  // dpi is 3496 pixels. This page gets no EndPage; EndDoc finishes it.
  TDeviceContext* dc = doc->StartPage(a5);
  EXPECT_EQ(dc->DeviceWidth(), 4961);  // 210 mm at 600 dpi
  EXPECT_EQ(dc->DeviceHeight(), 3496);
  DrawPage(dc, "Second page");
  doc->EndDoc();
  EXPECT_EQ(doc->PageCount(), 2);

  fs::path pdf = Dir / "out" / "行程单 2026.pdf";
  EXPECT_EQ(Files(Dir / "out"), std::vector<String>{pdf.filename().string()});
  auto sizes = PdfPageSizes(pdf.string());
  // The indexed checks below need both pages, so a wrong count ends the test here.
  ASSERT_EQ(sizes.size(), 2u);
  // PDF sizes are in points, 72 to the inch: 210 mm is 595.3, 297 mm is 841.9 and 148 mm is 419.5.
  EXPECT_NEAR(sizes[0].first, 595.3, 0.5);
  EXPECT_NEAR(sizes[0].second, 841.9, 0.5);
  EXPECT_NEAR(sizes[1].first, 595.3, 0.5);
  EXPECT_NEAR(sizes[1].second, 419.5, 0.5);
  // The quotes are needed because the file name contains a space; the final dash sends the text to
  // standard output.
  String page1 = CommandOutput("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
  String page2 = CommandOutput("pdftotext -f 2 -l 2 '" + pdf.string() + "' -");
  EXPECT_NE(page1.find("First page"), String::npos) << page1;
  EXPECT_NE(page1.find("旅行社"), String::npos) << page1;
  EXPECT_NE(page2.find("Second page"), String::npos) << page2;
  // pdfinfo prints the document's own properties, so this shows that the title is stored inside
  // the PDF and not just in its file name.
  EXPECT_NE(CommandOutput("pdfinfo '" + pdf.string() + "'").find("行程单 2026"), String::npos);

  // A second document of the same title does not overwrite the first.
  auto again = Printer->BeginDoc("行程单 2026");
  DrawPage(again->StartPage(a4), "x");
  again->EndDoc();
  EXPECT_EQ(Files(Dir / "out").size(), 2u);
  EXPECT_TRUE(fs::exists(Dir / "out" / "行程单 2026 (2).pdf"));
}

TEST_F(PrintersTest, OutputFileWinsAndAbortLeavesNothing) {
  fs::path target = Dir / "chosen.pdf";
  auto doc = Printer->BeginDoc("title", target.string());
  EXPECT_EQ(doc->FileName(), target.string());
  DrawPage(doc->StartPage({}), "to the chosen file");
  doc->EndDoc();
  EXPECT_TRUE(Files(Dir / "out").empty());
  EXPECT_EQ(PdfPageSizes(target.string()).size(), 1u);

  // Aborted, or dropped before its end: no file, no spool.
  auto aborted = Printer->BeginDoc("aborted");
  DrawPage(aborted->StartPage({}), "never");
  aborted->Abort();
  EXPECT_TRUE(aborted->Aborted());
  // After Abort this must neither throw nor bring the file back.
  aborted->EndDoc();  // nothing left to end
  {
    // Leaving this block lets go of the document with neither EndDoc nor Abort called, which has
    // to discard it just like an abort.
    auto dropped = Printer->BeginDoc("dropped", (Dir / "dropped.pdf").string());
    DrawPage(dropped->StartPage({}), "never");
  }
  EXPECT_TRUE(Files(Dir / "out").empty());
  EXPECT_FALSE(fs::exists(Dir / "dropped.pdf"));
  // Spools go to Dir as well, so a forgotten one would appear in this list. The "out" folder
  // itself remains although it is empty.
  EXPECT_EQ(Files(Dir), (std::vector<String>{"chosen.pdf", "out"}));

  // Ended without pages: nothing either.
  auto empty = Printer->BeginDoc("empty");
  empty->EndDoc();
  EXPECT_TRUE(Files(Dir / "out").empty());

  // A drawing call after the end is refused, not a crash.
  EXPECT_THROW(empty->StartPage({}), EPrinter);
}

TEST_F(PrintersTest, UnwritablePlacesRaisePrinterErrors) {
  // The folder of a file chosen by the caller is not created, unlike the printer's own output
  // folder. The error comes from BeginDoc, before any page is drawn.
  EXPECT_THROW(Printer->BeginDoc("x", (Dir / "missing" / "x.pdf").string()), EPrinter);
  // The temporary stream closes at the end of the statement, so the plain file is in place before
  // the printer is added.
  std::ofstream(Dir / "plain") << "a file, not a folder";
  // Adding a printer with an impossible folder succeeds; the error appears only when a document is
  // begun.
  auto blocked = TSystemPrinters::Instance().AddFilePrinter("blocked", (Dir / "plain" / "sub").string());
  EXPECT_THROW(blocked->BeginDoc("x"), EPrinter);
  EXPECT_THROW(blocked->BeginRawDoc("x"), EPrinter);
  TSystemPrinters::Instance().RemoveFilePrinter("blocked");
}

TEST_F(PrintersTest, JobsGoToThePrinterWithTheFirstPagesSettings) {
  auto rec = std::make_shared<TRecordingPrinter>();
  auto doc = rec->BeginDoc("job");
  TDeviceMode first;
  first.Copies = 3;
  first.Collate = true;
  first.Duplex = DMDUP_VERTICAL;
  first.DefaultSource = DMBIN_MANUAL;
  DrawPage(doc->StartPage(first), "one");
  TDeviceMode second;
  second.PaperSize = DMPAPER_LETTER;
  DrawPage(doc->StartPage(second), "two");  // ends the first page
  doc->EndDoc();
  ASSERT_EQ(rec->Jobs.size(), 1u);
  EXPECT_EQ(rec->Jobs[0].Title, "job");
  // Compares the whole mode, so neither the Letter paper nor the default copy count of the second
  // page may leak into the job.
  EXPECT_EQ(rec->Jobs[0].Mode, first);
  EXPECT_FALSE(rec->Jobs[0].Raw);
  EXPECT_EQ(rec->Jobs[0].Bytes.substr(0, 5), "%PDF-");
  EXPECT_FALSE(fs::exists(rec->LastSpool));  // the spool is gone after the job

  // Raw bytes go as they are.
  auto raw = rec->BeginRawDoc("raw");
  // The length is passed explicitly: the escape byte, the @ sign and five letters make 7. The
  // second Write appends to the first.
  raw->Write("\x1b@Hello", 7);
  raw->Write("\f", 1);
  raw->EndDoc();
  ASSERT_EQ(rec->Jobs.size(), 2u);
  EXPECT_TRUE(rec->Jobs[1].Raw);
  EXPECT_EQ(rec->Jobs[1].Bytes, String("\x1b@Hello\f"));

  // A refused job is an error, and its spool is removed too.
  rec->Refuse = true;
  auto refused = rec->BeginDoc("refused");
  DrawPage(refused->StartPage({}), "x");
  // The refusal surfaces here because the job is handed to the printer at the end of the document,
  // not while pages are drawn.
  EXPECT_THROW(refused->EndDoc(), EPrinter);
  EXPECT_FALSE(fs::exists(rec->LastSpool));
  EXPECT_TRUE(Files(Dir).empty());  // no spool left in the temporary folder
}

TEST_F(PrintersTest, RawDocumentsOnTheFilePrinter) {
  auto raw = Printer->BeginRawDoc("label");
  // 14 is the exact length of the text, without the terminating zero, which would otherwise end up
  // in the file.
  raw->Write("^XA^FDhello^XZ", 14);
  raw->EndDoc();
  EXPECT_EQ(ReadFile(Dir / "out" / "label.prn"), "^XA^FDhello^XZ");
  auto aborted = Printer->BeginRawDoc("gone");
  aborted->Write("x", 1);
  aborted->Abort();
  // Writing to an aborted raw document is an error, whereas EndDoc on an aborted page document is
  // silently accepted.
  EXPECT_THROW(aborted->Write("x", 1), EPrinter);
  EXPECT_EQ(Files(Dir / "out"), std::vector<String>{"label.prn"});
}

TEST_F(PrintersTest, NoCupsServerGivesOnlyTheFilePrintersQuickly) {
  // A local port that nothing listens on.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed structure leaves the port at 0, which makes bind pick a free one; getsockname then
  // tells which.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  // The socket is closed by now, so a connection to this port is refused. The port comes in
  // network byte order and has to be converted before it is printed.
  String server = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  ::setenv("CUPS_SERVER", server.c_str(), 1);
  ::setenv("TRAVEL_FILE_PRINTER", (Dir / "env").c_str(), 1);
  auto& list = TSystemPrinters::Instance();
  // Comes after both variables are set, so that the list is built from them and not from an
  // earlier state.
  list.Refresh();
  auto start = std::chrono::steady_clock::now();
  std::vector<String> names = list.Names();
  auto elapsed = std::chrono::steady_clock::now() - start;
  ::unsetenv("CUPS_SERVER");
  ::unsetenv("TRAVEL_FILE_PRINTER");
  EXPECT_LT(elapsed, std::chrono::seconds(3));
  // The order matters too: the printer added in SetUp comes first and is the default, the one from
  // the environment follows at index 1.
  EXPECT_EQ(names, (std::vector<String>{"测试 PDF", FilePrinterName}));
  EXPECT_EQ(list.DefaultPrinterName(), "测试 PDF");
  EXPECT_EQ(list.IndexOf(FilePrinterName), 1);
  // Names are matched without regard to case, and the result is the very object that
  // AddFilePrinter returned.
  EXPECT_EQ(list.Find("测试 pdf"), Printer);
  EXPECT_EQ(list.Find("missing"), nullptr);
  EXPECT_EQ(list.Find(FilePrinterName)->Location(), (Dir / "env").string());
  // The list outlives this test, so the printer from the environment is taken out and the list
  // rebuilt with both variables already unset.
  list.RemoveFilePrinter(FilePrinterName);
  list.Refresh();
}

}  // namespace
