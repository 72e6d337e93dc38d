// The RTF and spreadsheet exports of a grouped tour report, opened in an office suite and
// printed to PDF as a customer's office prints them: every page the program prepared must
// come out as one printed page of the same paper, holding the same rows and its own page
// footer, whatever fonts the reading machine has; and a text the program clips inside its
// box stays inside it, with the lines the program shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/db/ADODB.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxExportRTF.h"
#include "report/export/frxExportXLS.h"
#include "report/model/frxClass.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxVariables.h"
#include "report/model/frxViews.h"
#include "tests/report/export/ExportFixtures.h"
#include "tests/report/model/EngineFixtures.h"

namespace fs = std::filesystem;

namespace {

// Route names of every length: one fits its box, one fills it, one needs a second line that
// the program shows cut at the box's edges.
const char* const kRoutes[] = {"杭州西湖三日游", "北京故宫长城五日游", "桂林山水甲天下漓江竹筏阳朔西街遇龙河全景六日深度游",
                               "上海",
                               "云南大理丽江香格里拉玉龙雪山泸沽湖八日游（含往返机票及全程四星酒店住宿）",
                               "厦门鼓浪屿"};
const String kLongRoute = kRoutes[4];

// The sample template tests/fixtures/report/model/tours.fr3 (tour groups in route groups of
// twelve, a page footer "第 N 页 共 M 页") prepared over Rows groups. Another template over
// the same data adds a departure date ("2026年12月02日", in a column the date nearly fills),
// a banner picture behind the title's words and a logo picture drawn over the title's left
// end.
const char* const kToursTemplate = "report/model/tours.fr3";
const char* const kLogoTemplate = "report/export/tours-logo.fr3";
// The banner behind the title: light enough for the title's black words to show on it.
constexpr TColor kBannerColor = static_cast<TColor>(0xF0DCC8);  // blue-grey, about 216 in grey

class TToursReport {
public:
  explicit TToursReport(int Rows, const char* Template = kToursTemplate) {
    FDir = fs::temp_directory_path() / ("office-tours-" + std::to_string(::getpid()) + "-" + std::to_string(Rows) + "-" +
                                                fs::path(Template).stem().string());
    fs::create_directories(FDir);
    FConn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (FDir / "tours.db").string());
    FConn.SetLoginPrompt(false);
    FConn.Open();
    TADOCommand create;
    create.SetConnection(&FConn);
    create.SetCommandText("create table tuan (Id integer, Zu integer, XianLu varchar(200), JinE integer, ChuFa date)");
    create.Execute();
    TADOCommand insert;
    insert.SetConnection(&FConn);
    insert.SetCommandText("insert into tuan values (:Id, :Zu, :XianLu, :JinE, :ChuFa)");
    FConn.BeginTrans();
    for (int i = 1; i <= Rows; ++i) {
      insert.Parameters().ParamByName("Id").SetAsInteger(i);
      insert.Parameters().ParamByName("Zu").SetAsInteger((i - 1) / 12 + 1);
      insert.Parameters().ParamByName("XianLu").SetDbValue(TDbValue::Text(kRoutes[i % 6]));
      insert.Parameters().ParamByName("JinE").SetAsInteger(i * 10);
      insert.Parameters().ParamByName("ChuFa").SetAsDateTime(EncodeDate(2026, 12, 1) + i);
      insert.Execute();
    }
    FConn.CommitTrans();
    FQuery.SetConnection(&FConn);
    FQuery.SQL()->SetText("select * from tuan order by Id");
    FDataSet.SetUserName("d0");
    FDataSet.SetDataSet(&FQuery);
    // The data set exists before the template loads, so that its band finds it by name.
    Report.EngineOptions()->SilentMode = true;
    EXPECT_TRUE(Report.LoadFromFile(String(TRAVEL_FIXTURES) + "/" + Template));
    if (auto* logo = dynamic_cast<TfrxPictureView*>(Report.FindObject("Logo"))) {
      // A dark band over white: the band shows where the logo is, the white whether the
      // logo covers the line below it.
      TBitmap* b = logo->Picture()->Bitmap();
      b->SetSize(60, 40);
      b->Canvas()->Brush()->SetColor(clWhite);
      b->Canvas()->FillRect(TRect{0, 0, 60, 40});
      b->Canvas()->Brush()->SetColor(clNavy);
      b->Canvas()->FillRect(TRect{0, 0, 60, 30});
    }
    if (auto* banner = dynamic_cast<TfrxPictureView*>(Report.FindObject("Banner"))) {
      // A light band behind the title's words, which the program draws over it.
      TBitmap* b = banner->Picture()->Bitmap();
      b->SetSize(318, 40);
      b->Canvas()->Brush()->SetColor(kBannerColor);
      b->Canvas()->FillRect(TRect{0, 0, 318, 40});
    }
    if (Report.DataSets()->Find(&FDataSet) == nullptr) Report.DataSets()->Add(&FDataSet);
    Report.Variables()->SetVariable("Agency", "'环球旅行社'");
    Report.DrawText()->SetFontMetrics(RealFontMetrics());
    EXPECT_TRUE(Report.PrepareReport()) << Report.Errors()->Text();
  }
  ~TToursReport() {
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }

  TfrxReport Report;

private:
  fs::path FDir;
  TADOConnection FConn;
  TADOQuery FQuery;
  TfrxDBDataset FDataSet{nullptr};
};

// Whether the office suite is here to print with.
bool HaveOfficeSuite() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// A reading machine's fonts: the folders fontconfig shows the office suite, nothing else.
struct TFontSet {
  const char* Name;
  std::vector<const char*> Families;
};

// The folders holding the files of those font families on this machine; empty when one
// family is missing.
std::vector<String> FontFolders(const TFontSet& Set) {
  std::set<String> dirs;
  for (const char* family : Set.Families) {
    const String file = Trim(ToolOutput("fc-match -f '%{file}' '" + String(family) + "' 2>/dev/null"));
    const String found = Trim(ToolOutput("fc-match -f '%{family}' '" + String(family) + "' 2>/dev/null"));
    if (file.empty() || found.find(family) == String::npos) return {};
    dirs.insert(fs::path(file).parent_path().string());
  }
  return {dirs.begin(), dirs.end()};
}

// Prints the files to PDF in the office suite with only those font folders; the PDF of
// each file lands in Out with the same base name.
void PrintInOfficeSuite(const std::vector<String>& Files, const std::vector<String>& FontDirs, const fs::path& Out) {
  const fs::path work = Out / "suite";
  fs::create_directories(work / "cache");
  {
    std::ofstream conf(work / "fonts.conf");
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const String& d : FontDirs) conf << "  <dir>" << d << "</dir>\n";
    // The system's rules stay, as on any reading machine: which faces stand in for a
    // missing one (metric aliases, a monospaced face for a monospaced one).
    conf << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n";
    conf << "  <cachedir>" << (work / "cache").string() << "</cachedir>\n</fontconfig>\n";
  }
  String cmd = "cd '" + Out.string() + "' && HOME='" + work.string() + "' FONTCONFIG_FILE='" +
               (work / "fonts.conf").string() + "' timeout 600 soffice -env:UserInstallation=file://" +
               (work / "profile").string() + " --headless --norestore --convert-to pdf --outdir '" + Out.string() + "'";
  for (const String& f : Files) cmd += " '" + f + "'";
  const String log = ToolOutput(cmd + " 2>&1");
  for (const String& f : Files)
    ASSERT_TRUE(fs::exists(Out / (fs::path(f).stem().string() + ".pdf"))) << cmd << "\n" << log;
}

// What a printed PDF shows: its paper and, page by page, the tour ids at the start of its
// lines and its text without blanks.
struct TPrintedPdf {
  int Pages = 0;
  double Width = 0, Height = 0;  // points
  std::vector<std::vector<int>> Ids;
  std::vector<String> Texts;
};

TPrintedPdf ReadPrinted(const String& Pdf) {
  TPrintedPdf p;
  const String info = ToolOutput("pdfinfo '" + Pdf + "' 2>&1");
  std::smatch m;
  if (std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) p.Pages = std::stoi(m[1]);
  if (std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))) {
    p.Width = std::stod(m[1]);
    p.Height = std::stod(m[2]);
  }
  const String text = ToolOutput("pdftotext -layout -enc UTF-8 '" + Pdf + "' - 2>&1");
  std::istringstream pages(text);
  for (String page; std::getline(pages, page, '\f');) {
    std::vector<int> ids;
    std::istringstream lines(page);
    const std::regex row("^\\s*(\\d+)\\s+\\S");
    for (String line; std::getline(lines, line);)
      if (std::regex_search(line, m, row)) ids.push_back(std::stoi(m[1]));
    String flat = page;
    flat.erase(std::remove_if(flat.begin(), flat.end(), [](char c) { return c == ' ' || c == '\n'; }), flat.end());
    p.Ids.push_back(ids);
    p.Texts.push_back(flat);
  }
  // The text ends with a page feed: nothing follows the last page.
  while (p.Ids.size() > static_cast<size_t>(p.Pages)) {
    p.Ids.pop_back();
    p.Texts.pop_back();
  }
  return p;
}

// A word as pdftotext -bbox gives it, in points from the page's top.
struct TWord {
  int Page;
  double XMin, YMin, XMax, YMax;
  String Text;
  double Middle() const { return (YMin + YMax) / 2; }
};

std::vector<TWord> Words(const String& Pdf) {
  std::vector<TWord> words;
  const String xml = ToolOutput("pdftotext -bbox -enc UTF-8 '" + Pdf + "' - 2>&1");
  const std::regex page("<page "), word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  int pageNo = 0;
  std::istringstream lines(xml);
  std::smatch m;
  for (String line; std::getline(lines, line);) {
    if (std::regex_search(line, page)) ++pageNo;
    else if (std::regex_search(line, m, word))
      words.push_back({pageNo, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
  }
  return words;
}

// The program's own pages: how many, their paper in points, and the tour ids on each.
struct TProgramPages {
  int Count = 0;
  double Width = 0, Height = 0;
  std::vector<std::vector<int>> Ids;
};

TProgramPages ProgramPages(TfrxReport& Report) {
  TProgramPages p;
  p.Count = Report.PreviewPages()->Count();
  p.Ids.resize(static_cast<size_t>(p.Count));
  auto* page = dynamic_cast<TfrxReportPage*>(Report.GetPage(0));
  p.Width = page->PaperWidth() * 72 / 25.4;
  p.Height = page->PaperHeight() * 72 / 25.4;
  for (const TPrinted& m : PrintedMemos(Report))
    if (m.Name == "Field1") p.Ids[static_cast<size_t>(m.Page - 1)].push_back(StrToInt(m.Text));
  return p;
}

// The program's page N as a printed page must be: the same paper, the same tour ids in
// the same order, its own footer.
void ExpectSamePages(const TProgramPages& Program, const TPrintedPdf& Printed) {
  EXPECT_EQ(Printed.Pages, Program.Count);
  EXPECT_NEAR(Printed.Width, Program.Width, 0.5);
  EXPECT_NEAR(Printed.Height, Program.Height, 0.5);
  const size_t pages = std::min(Printed.Ids.size(), Program.Ids.size());
  for (size_t k = 0; k < pages; ++k) {
    SCOPED_TRACE("page " + std::to_string(k + 1));
    EXPECT_EQ(Printed.Ids[k], Program.Ids[k]);
    const String footer = "第" + std::to_string(k + 1) + "页共" + std::to_string(Program.Count) + "页";
    EXPECT_NE(Printed.Texts[k].find(footer), String::npos) << footer << "\n" << Printed.Texts[k];
    if (::testing::Test::HasFailure()) return;  // one broken page says enough: the later ones move with it
  }
}

// A page of a PDF drawn in grey at Dpi dots per inch, as pdftoppm draws it.
struct TGreyPage {
  int Width = 0, Height = 0;
  double Dpi = 0;
  std::vector<unsigned char> Pixels;
  // Whether anything darker than light grey lies in the rectangle (points from the top left).
  bool Inked(double Left, double Top, double Right, double Bottom) const {
    const double k = Dpi / 72;
    for (int y = std::max(0, int(Top * k)); y < std::min(Height, int(Bottom * k)); ++y)
      for (int x = std::max(0, int(Left * k)); x < std::min(Width, int(Right * k)); ++x)
        if (Pixels[static_cast<size_t>(y) * Width + x] < 160) return true;
    return false;
  }
  // How many pixels of the rectangle are darker than light grey.
  int Ink(double Left, double Top, double Right, double Bottom) const {
    const double k = Dpi / 72;
    int n = 0;
    for (int y = std::max(0, int(Top * k)); y < std::min(Height, int(Bottom * k)); ++y)
      for (int x = std::max(0, int(Left * k)); x < std::min(Width, int(Right * k)); ++x)
        n += Pixels[static_cast<size_t>(y) * Width + x] < 160;
    return n;
  }
  // The share of the rectangle's pixels whose grey lies between Low and High.
  double Share(double Left, double Top, double Right, double Bottom, int Low, int High) const {
    const double k = Dpi / 72;
    int in = 0, all = 0;
    for (int y = std::max(0, int(Top * k)); y < std::min(Height, int(Bottom * k)); ++y)
      for (int x = std::max(0, int(Left * k)); x < std::min(Width, int(Right * k)); ++x, ++all) {
        const int grey = Pixels[static_cast<size_t>(y) * Width + x];
        if (grey >= Low && grey <= High) ++in;
      }
    return all == 0 ? 0 : static_cast<double>(in) / all;
  }
};

TGreyPage DrawPage(const String& Pdf, int Page, const fs::path& Dir, int Dpi = 144) {
  TGreyPage g;
  g.Dpi = Dpi;
  const String base = (Dir / ("page-" + std::to_string(Page))).string();
  ToolOutput("pdftoppm -r " + std::to_string(Dpi) + " -gray -singlefile -f " + std::to_string(Page) + " -l " +
             std::to_string(Page) + " '" + Pdf + "' '" + base + "' 2>&1");
  std::ifstream in(base + ".pgm", std::ios::binary);
  String magic;
  int maxValue = 0;
  in >> magic >> g.Width >> g.Height >> maxValue;
  in.get();
  if (magic != "P5" || maxValue != 255) return {};
  g.Pixels.resize(static_cast<size_t>(g.Width) * g.Height);
  in.read(reinterpret_cast<char*>(g.Pixels.data()), static_cast<std::streamsize>(g.Pixels.size()));
  return g;
}

// The long route's text stays inside its row as the program clips it there: the rows above
// and below (short names) show nothing in the part of the route column the long name
// covers. Rows are found by the tour ids beside them, as high as the ids' pitch.
void ExpectLongRoutesInsideTheirRows(const String& Pdf, const fs::path& Dir) {
  const std::vector<TWord> words = Words(Pdf);
  std::map<int, TGreyPage> pages;
  int checked = 0;
  for (const TWord& w : words) {
    if (w.Text.find("大理") == String::npos) continue;
    const TWord* id = nullptr;
    std::vector<double> middles;
    for (const TWord& n : words)
      if (n.Page == w.Page && n.XMax <= w.XMin && !n.Text.empty() &&
          n.Text.find_first_not_of("0123456789") == String::npos) {
        middles.push_back(n.Middle());
        if (id == nullptr || std::fabs(n.Middle() - w.Middle()) < std::fabs(id->Middle() - w.Middle())) id = &n;
      }
    ASSERT_NE(id, nullptr) << w.Text;
    std::sort(middles.begin(), middles.end());
    double pitch = 1e9;
    for (size_t i = 1; i < middles.size(); ++i)
      if (middles[i] - middles[i - 1] > 1) pitch = std::min(pitch, middles[i] - middles[i - 1]);
    if (!pages.count(w.Page)) pages[w.Page] = DrawPage(Pdf, w.Page, Dir);
    const TGreyPage& page = pages[w.Page];
    ASSERT_GT(page.Width, 0) << "pdftoppm drew nothing";
    SCOPED_TRACE("route of tour " + id->Text + " on page " + std::to_string(w.Page));
    const double left = w.XMin + 60, right = w.XMax - 4;  // right of the neighbours' names
    const double top = id->Middle() - pitch / 2, bottom = id->Middle() + pitch / 2;
    auto tourRowAt = [&](double Middle) {
      return std::any_of(middles.begin(), middles.end(), [&](double m) { return std::fabs(m - Middle) < 1; });
    };
    if (tourRowAt(id->Middle() - pitch)) {
      EXPECT_FALSE(page.Inked(left, top - pitch + 2, right, top - 2)) << "drawn over the row above";
    }
    if (tourRowAt(id->Middle() + pitch)) {
      EXPECT_FALSE(page.Inked(left, bottom + 2, right, bottom + pitch - 2)) << "drawn over the row below";
    }
    EXPECT_TRUE(page.Inked(left, top + 1, right, bottom - 1)) << "the row itself shows nothing";
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no long route was printed";
}

bool IsNumberWord(const String& Text) { return Text.find_first_not_of("0123456789-") == String::npos; }

// The words whose places are compared: numbers and dates (tour ids, groups, amounts,
// departure dates, page numbers), the words of the page footer and of the group headers,
// and the title's.
bool PlaceFollowed(const String& Text) {
  if (!Text.empty() && IsNumberWord(Text)) return true;
  return Text == "第" || Text == "页" || Text == "共" || Text == "组" || Text == "环球旅行社" || Text == "团队收款一览";
}

// How far, in points, a printed word's middle may lie from the program's: readers centre a
// line on its cell by their own measure of the line (the title's 16 points differ most).
constexpr double kHeightTolerance = 3.5;
// How far its ends may lie from the program's, with the program's fonts: the document
// keeps the program's margins inside the cells; a sheet's cell keeps its reader's own small
// margin (the file can only widen it by indent steps of three characters).
constexpr double kDocumentWidthTolerance = 1, kSheetWidthTolerance = 2.5;
// The program places a number by its digits' widths in whole pixels, which the drawn glyphs
// then exceed or fall short of by up to a point and a half.
constexpr double kNumberWidthRoom = 1;


// Every compared word of the program's pages lies on the same printed page where the
// program puts it: its middle height always, its left and right ends too when the reader
// has the program's fonts (its words are then as wide as the program's; WidthTolerance is
// negative otherwise). Each word is matched with the printed word of the same text nearest
// to it.
void ExpectSamePlaces(const std::vector<TWord>& Program, const std::vector<TWord>& Printed, double WidthTolerance) {
  ASSERT_FALSE(Program.empty());
  int wrong = 0;  // a few say enough: the rest move with them
  for (const TWord& w : Program) {
    if (!PlaceFollowed(w.Text)) continue;
    const TWord* best = nullptr;
    for (const TWord& p : Printed)
      if (p.Page == w.Page && p.Text == w.Text &&
          (best == nullptr || std::fabs(p.Middle() - w.Middle()) + std::fabs(p.XMin - w.XMin) <
                                  std::fabs(best->Middle() - w.Middle()) + std::fabs(best->XMin - w.XMin)))
        best = &p;
    std::ostringstream place;
    place << "page " << w.Page << " \"" << w.Text << "\" at x " << w.XMin << ".." << w.XMax << ", y " << w.Middle();
    if (best == nullptr) {
      ADD_FAILURE() << place.str() << ": not printed";
    } else {
      const bool high = std::fabs(best->Middle() - w.Middle()) > kHeightTolerance;
      const double room = WidthTolerance + (IsNumberWord(w.Text) ? kNumberWidthRoom : 0);
      const bool wide =
          WidthTolerance >= 0 && (std::fabs(best->XMin - w.XMin) > room || std::fabs(best->XMax - w.XMax) > room);
      EXPECT_FALSE(high || wide) << place.str() << ": printed at x " << best->XMin << ".." << best->XMax << ", y "
                                 << best->Middle();
      if (high || wide) ++wrong;
    }
    if (best == nullptr) ++wrong;
    if (wrong >= 6) return;
  }
}

// The long route's lines: the first (holding "大理") and the last (ending in "住宿）") of
// each, with the middle of the tour id beside them, in the order they come.
struct TRouteLines {
  int Page;
  double Row, First, Last;
  double Left;  // where the first line starts
};

std::vector<TRouteLines> LongRouteLines(const std::vector<TWord>& Words) {
  std::vector<TRouteLines> found;
  for (size_t i = 0; i < Words.size(); ++i) {
    const TWord& w = Words[i];
    if (w.Text.find("大理") == String::npos) continue;
    const TWord* last = nullptr;
    for (size_t j = i + 1; j < Words.size() && last == nullptr; ++j)
      if (Words[j].Page == w.Page && Words[j].Text.find("住宿") != String::npos) last = &Words[j];
    const TWord* id = nullptr;
    for (const TWord& n : Words)
      if (n.Page == w.Page && n.XMax <= w.XMin && !n.Text.empty() &&
          n.Text.find_first_not_of("0123456789") == String::npos &&
          (id == nullptr || std::fabs(n.Middle() - w.Middle()) < std::fabs(id->Middle() - w.Middle())))
        id = &n;
    if (last != nullptr && id != nullptr) found.push_back({w.Page, id->Middle(), w.Middle(), last->Middle(), w.XMin});
  }
  return found;
}

// Both lines of each long route print a line step of the program's apart (squeezed into
// the row they would overlap), the last one starting inside its row, each as high in its
// row as the program's.
void ExpectLongRouteLines(const std::vector<TWord>& Program, const std::vector<TWord>& Printed) {
  const std::vector<TRouteLines> program = LongRouteLines(Program), printed = LongRouteLines(Printed);
  ASSERT_FALSE(program.empty());
  ASSERT_EQ(printed.size(), program.size());
  for (size_t k = 0; k < program.size(); ++k) {
    const TRouteLines &want = program[k], &got = printed[k];
    SCOPED_TRACE("long route " + std::to_string(k + 1) + " on page " + std::to_string(got.Page));
    EXPECT_EQ(got.Page, want.Page);
    EXPECT_NEAR(got.Last - got.First, want.Last - want.First, 1.5);
    const double step = want.Last - want.First, rowBottom = want.Row + 7.5;  // rows of 20 pixels
    EXPECT_LT(got.Last - step / 2 - got.Row, rowBottom - want.Row) << "the last line starts below its row";
    EXPECT_NEAR(got.First - got.Row, want.First - want.Row, kHeightTolerance);
    EXPECT_NEAR(got.Last - got.Row, want.Last - want.Row, kHeightTolerance);
  }
}

// The table's frame lines stand where the program draws its boxes' frames, as thick: the
// vertical lines that run down through the first group's first four rows, left to right.
void ExpectFrameLinesAsTheProgramDrawsThem(const String& ProgramPdf, const String& Pdf, const fs::path& Dir) {
  double first = -1, fourth = -1;
  for (const TWord& w : Words(ProgramPdf))
    if (w.Page == 1 && w.XMin > 60 && w.XMax < 90) {  // the tour id column
      if (w.Text == "1" && first < 0) first = w.Middle();
      if (w.Text == "4" && fourth < 0) fourth = w.Middle();
    }
  ASSERT_GT(fourth, first) << "no tours 1 and 4 on the first page";
  struct TLine {
    double Left, Right;
  };
  auto lines = [&](const String& File, const char* Sub) {
    fs::create_directories(Dir / Sub);
    const TGreyPage g = DrawPage(File, 1, Dir / Sub, 576);
    std::vector<TLine> found;
    const double k = g.Dpi / 72;
    const int top = static_cast<int>(first * k), bottom = std::min(g.Height, static_cast<int>(fourth * k));
    for (int x = 0; x < g.Width; ++x) {
      bool dark = bottom > top;
      for (int y = top; y < bottom && dark; ++y) dark = g.Pixels[static_cast<size_t>(y) * g.Width + x] < 160;
      if (!dark) continue;
      if (!found.empty() && found.back().Right >= x / k) found.back().Right = (x + 1) / k;
      else found.push_back({x / k, (x + 1) / k});
    }
    return found;
  };
  const std::vector<TLine> program = lines(ProgramPdf, "program-frames"), printed = lines(Pdf, "printed-frames");
  ASSERT_GE(program.size(), 4u);
  ASSERT_EQ(printed.size(), program.size());
  for (size_t i = 0; i < program.size(); ++i) {
    SCOPED_TRACE("frame line " + std::to_string(i + 1) + " from the left at x " + std::to_string(program[i].Left));
    EXPECT_NEAR((printed[i].Left + printed[i].Right) / 2, (program[i].Left + program[i].Right) / 2, 0.3);
    EXPECT_NEAR(printed[i].Right - printed[i].Left, program[i].Right - program[i].Left, 0.15);
  }
}

// Each long route's lines part where the program's part: the program centres the two lines
// on the box and shows the lower part of the first over the upper part of the second, both
// cut at the box's edges (a reader that started the text at the cell's top would show the
// first line whole and a sliver of the second, parting them lower). The parting is the
// widest blank strip between ink across the start of both lines, inside the row's frame
// lines as the program's page picture shows them.
void ExpectLongRoutesPartAsTheProgramsPart(const String& ProgramPdf, const String& Pdf, const fs::path& Dir) {
  const std::vector<TRouteLines> want = LongRouteLines(Words(ProgramPdf)), got = LongRouteLines(Words(Pdf));
  ASSERT_FALSE(want.empty());
  ASSERT_EQ(got.size(), want.size());
  for (const char* sub : {"program", "printed"}) fs::create_directories(Dir / sub);
  const TRouteLines& route = want.front();
  const TGreyPage program = DrawPage(ProgramPdf, route.Page, Dir / "program"),
                  printed = DrawPage(Pdf, got.front().Page, Dir / "printed");
  ASSERT_GT(program.Width, 0);
  ASSERT_GT(printed.Width, 0);
  const double left = route.Left + 2, right = route.Left + 60, pixel = 72 / program.Dpi;
  // The frame lines: the scan lines nearest above and below the first line's middle that
  // are inked all across.
  auto framed = [&](double Y) { return program.Ink(left, Y, right, Y + pixel) >= (right - left) / pixel * 0.9; };
  double top = route.First, bottom = route.First;
  while (top > route.First - 20 && !framed(top)) top -= pixel;
  while (bottom < route.First + 20 && !framed(bottom)) bottom += pixel;
  ASSERT_TRUE(framed(top) && framed(bottom)) << "no frame lines around the route at " << route.First;
  top += 2 * pixel;
  // The middle of the widest blank strip with ink above and below it inside the frame.
  auto parting = [&](const TGreyPage& G) {
    double best = -1, bestMiddle = 0, start = -1;
    bool inked = false;
    for (double y = top; y < bottom - pixel; y += pixel) {
      if (G.Ink(left, y, right, y + pixel) > 0) {
        if (start >= 0 && inked && y - start > best) {
          best = y - start;
          bestMiddle = (start + y) / 2;
        }
        start = -1;
        inked = true;
      } else if (start < 0) {
        start = y;
      }
    }
    return bestMiddle;
  };
  const double programParting = parting(program), printedParting = parting(printed);
  ASSERT_GT(programParting, top) << "the program's lines do not part inside the row";
  EXPECT_NEAR(printedParting, programParting, 1.5) << "the row runs from " << top << " to " << bottom;
  // The second line shows as much below the parting as the program's.
  const int programBelow = program.Ink(left, programParting, right, bottom - pixel),
            printedBelow = printed.Ink(left, programParting, right, bottom - pixel);
  EXPECT_GT(printedBelow, programBelow * 6 / 10) << "the program shows " << programBelow;
}

const TFontSet kFontSets[] = {
    // The program's own faces: Liberation (Arial's measurements) and WenQuanYi.
    {"program", {"Liberation Sans", "WenQuanYi Zen Hei"}},
    // An office's machine: Calibri's measurements (Carlito) beside Arial's.
    {"office", {"Carlito", "Liberation Sans", "WenQuanYi Zen Hei"}},
    // A reader with wider Latin faces and no face of Arial's or Calibri's measurements.
    {"other", {"DejaVu Sans", "WenQuanYi Zen Hei"}},
};

// The fixture prepared over that many rows, exported as RTF and as a spreadsheet.
struct TExported {
  explicit TExported(int Rows, const char* Template = kToursTemplate) : tours(Rows, Template) {
    TfrxRTFExport r;
    r.SetShowDialog(false);
    r.SetShowProgress(false);
    r.SetFileName(Rtf);
    tours.Report.PreviewPages()->Export(&r);
    TfrxXLSExport x;
    x.SetShowDialog(false);
    x.SetShowProgress(false);
    x.SetFileName(Xlsx);
    tours.Report.PreviewPages()->Export(&x);
    TfrxPDFExport p;
    p.SetShowDialog(false);
    p.SetFileName(Pdf);
    tours.Report.PreviewPages()->Export(&p);
    program = ProgramPages(tours.Report);
  }
  TToursReport tours;
  TOutDir out;
  const String Rtf = (out.Path / "tours-document.rtf").string();
  const String Xlsx = (out.Path / "tours-sheet.xlsx").string();
  // The pages as the program itself draws them.
  const String Pdf = (out.Path / "tours-program.pdf").string();
  TProgramPages program;

  // Both files printed on a machine with those fonts: the document's PDF, then the sheet's.
  std::pair<String, String> Print(const TFontSet& Set) {
    const std::vector<String> dirs = FontFolders(Set);
    if (dirs.empty()) {
      ADD_FAILURE() << Set.Name << ": the fonts of this set are not installed (tools/deps installs them)";
      return {};
    }
    const fs::path printed = out.Path / Set.Name;
    fs::create_directories(printed);
    PrintInOfficeSuite({Rtf, Xlsx}, dirs, printed);
    return {(printed / "tours-document.pdf").string(), (printed / "tours-sheet.pdf").string()};
  }
};

class OfficeSuiteTest : public ::testing::TestWithParam<int> {};

TEST_P(OfficeSuiteTest, EveryProgramPagePrintsAsOnePageWhateverTheFonts) {
  if (!HaveOfficeSuite()) GTEST_SKIP() << "no office suite (soffice) is installed: tools/deps installs LibreOffice";
  TExported exported(GetParam());
  ASSERT_EQ(exported.program.Count, GetParam() == 70 ? 2 : 25);
  // A long report's sheet prints at its own size (a page grown by a row the reader shows
  // higher than the program makes the whole sheet shrink): every row lies where the
  // program puts it, on every page. The short one's places are followed further below.
  const std::vector<TWord> program = GetParam() == 1000 ? Words(exported.Pdf) : std::vector<TWord>();
  for (const TFontSet& set : kFontSets) {
    SCOPED_TRACE(String("fonts of the ") + set.Name + " machine");
    const auto [document, sheet] = exported.Print(set);
    if (document.empty()) continue;
    {
      SCOPED_TRACE("RTF");
      ExpectSamePages(exported.program, ReadPrinted(document));
    }
    {
      SCOPED_TRACE("spreadsheet");
      ExpectSamePages(exported.program, ReadPrinted(sheet));
      if (!program.empty()) ExpectSamePlaces(program, Words(sheet), -1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, OfficeSuiteTest, ::testing::Values(70, 1000),
                         [](const ::testing::TestParamInfo<int>& Info) { return std::to_string(Info.param); });

TEST(OfficeSuiteClipTest, ATextTheProgramClipsStaysInItsBoxWithTheLinesTheProgramShows) {
  if (!HaveOfficeSuite()) GTEST_SKIP() << "no office suite (soffice) is installed: tools/deps installs LibreOffice";
  TExported exported(70);
  const auto [document, sheet] = exported.Print(kFontSets[0]);
  ASSERT_FALSE(document.empty());
  const std::vector<TWord> program = Words(exported.Pdf);
  {
    SCOPED_TRACE("RTF");
    ExpectLongRoutesInsideTheirRows(document, exported.out.Path);
    // The program wraps the name after "全程" and shows both lines cut at the box: the
    // document shows both too.
    const TPrintedPdf printed = ReadPrinted(document);
    ASSERT_FALSE(printed.Texts.empty());
    EXPECT_NE(printed.Texts[0].find("四星酒店住宿"), String::npos) << printed.Texts[0];
    ExpectLongRouteLines(program, Words(document));
    ExpectLongRoutesPartAsTheProgramsPart(exported.Pdf, document, exported.out.Path);
  }
  {
    SCOPED_TRACE("spreadsheet");
    ExpectLongRoutesInsideTheirRows(sheet, exported.out.Path);
    ExpectLongRouteLines(program, Words(sheet));
  }
}

// The logo of the first page lies at the page's top-left corner inside the margins (10 mm)
// as the program draws it, 60 x 40 pixels with its dark band in the upper three quarters,
// and the line at the top of the column headers right below it runs on under it.
void ExpectLogoInPlace(const String& Pdf, const fs::path& Dir) {
  const TGreyPage page = DrawPage(Pdf, 1, Dir);
  ASSERT_GT(page.Width, 0) << "pdftoppm drew nothing";
  const double margin = 10 * 72 / 25.4, bottom = margin + 30;
  EXPECT_TRUE(page.Inked(margin + 4, margin + 4, margin + 41, margin + 18)) << "no logo";
  EXPECT_FALSE(page.Inked(margin + 4, margin + 24, margin + 41, bottom - 2)) << "the logo's white part is dark";
  for (double x = margin + 2; x < margin + 44; x += 3) {
    EXPECT_TRUE(page.Inked(x, bottom - 1.5, x + 1.5, bottom + 1.5)) << "no line under the logo at x " << x;
  }
}

// The banner behind the title shows, and the title's words show on it as the program
// draws them over it (a sheet draws its pictures over the cells).
void ExpectTitleOverBanner(const String& Pdf, const std::vector<TWord>& Program, const fs::path& Dir) {
  const TGreyPage page = DrawPage(Pdf, 1, Dir);
  ASSERT_GT(page.Width, 0) << "pdftoppm drew nothing";
  const double margin = 10 * 72 / 25.4, left = margin + 200 * 0.75, top = margin;
  const auto title = std::find_if(Program.begin(), Program.end(), [](const TWord& w) { return w.Text == "环球旅行社"; });
  ASSERT_NE(title, Program.end());
  // Left of the words, the banner alone; its light grey prints as about 216.
  EXPECT_GT(page.Share(left + 4, top + 4, title->XMin - 6, top + 26, 200, 235), 0.9) << "no banner left of the title";
  for (const char* text : {"环球旅行社", "团队收款一览"}) {
    for (const TWord& w : Program)
      if (w.Page == 1 && w.Text == text) {
        EXPECT_TRUE(page.Inked(w.XMin + 2, w.YMin + 3, w.XMax - 2, w.YMax - 3)) << text << " does not show";
      }
  }
}

// Each of the program's dates ("2026年12月02日") prints whole on one line, as high as the
// program's and centred where it is (a reader may set the text wider, never on two lines).
void ExpectDatesOnOneLine(const std::vector<TWord>& Program, const std::vector<TWord>& Printed) {
  int dates = 0, wrong = 0;
  for (const TWord& w : Program) {
    if (w.Text.find("年") == String::npos || wrong >= 6) continue;
    ++dates;
    std::vector<const TWord*> parts;
    for (const TWord& p : Printed)
      if (p.Page == w.Page && std::fabs(p.Middle() - w.Middle()) <= kHeightTolerance && p.XMax > w.XMin - 6 &&
          p.XMin < w.XMax + 6)
        parts.push_back(&p);
    std::sort(parts.begin(), parts.end(), [](const TWord* a, const TWord* b) { return a->XMin < b->XMin; });
    String joined;
    for (const TWord* p : parts) joined += p->Text;
    const double middle = parts.empty() ? 0 : (parts.front()->XMin + parts.back()->XMax) / 2;
    const bool ok = joined == w.Text && std::fabs(middle - (w.XMin + w.XMax) / 2) <= kSheetWidthTolerance;
    EXPECT_TRUE(ok) << "page " << w.Page << " \"" << w.Text << "\" at x " << w.XMin << ".." << w.XMax << ", y "
                    << w.Middle() << ": printed on that line \"" << joined << "\" centred at x " << middle;
    if (!ok) ++wrong;
  }
  EXPECT_GT(dates, 0) << "the program printed no dates";
}

// The program's pages (drawn by its own PDF export) and the printed ones hold the same
// words in the same places: rows, footers, titles and dates; a picture over the title's
// end moves nothing and shows where the program draws it, a picture behind the title's
// words shows under them.
class OfficeSuitePlacesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OfficeSuitePlacesTest, EveryRowPrintsWhereTheProgramPutsIt) {
  if (!HaveOfficeSuite()) GTEST_SKIP() << "no office suite (soffice) is installed: tools/deps installs LibreOffice";
  TExported exported(70, GetParam());
  const std::vector<TWord> program = Words(exported.Pdf);
  const bool logo = String(GetParam()) == kLogoTemplate;
  if (logo) {
    SCOPED_TRACE("the program's own page");
    ExpectLogoInPlace(exported.Pdf, exported.out.Path);
    ExpectTitleOverBanner(exported.Pdf, program, exported.out.Path);
  }
  for (const TFontSet& set : kFontSets) {
    SCOPED_TRACE(String("fonts of the ") + set.Name + " machine");
    const auto [document, sheet] = exported.Print(set);
    if (document.empty()) continue;
    const bool sameFonts = &set == &kFontSets[0];
    {
      SCOPED_TRACE("RTF");
      ExpectSamePlaces(program, Words(document), sameFonts ? kDocumentWidthTolerance : -1);
      if (sameFonts) ExpectFrameLinesAsTheProgramDrawsThem(exported.Pdf, document, exported.out.Path);
      if (logo) {
        ExpectLogoInPlace(document, exported.out.Path);
        ExpectTitleOverBanner(document, program, exported.out.Path);
        // With other fonts a date may need more than its column, as any text may.
        if (sameFonts) ExpectDatesOnOneLine(program, Words(document));
      }
    }
    {
      SCOPED_TRACE("spreadsheet");
      ExpectSamePlaces(program, Words(sheet), sameFonts ? kSheetWidthTolerance : -1);
      if (logo) {
        ExpectLogoInPlace(sheet, exported.out.Path);
        ExpectTitleOverBanner(sheet, program, exported.out.Path);
        if (sameFonts) ExpectDatesOnOneLine(program, Words(sheet));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, OfficeSuitePlacesTest, ::testing::Values(kToursTemplate, kLogoTemplate),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           return fs::path(Info.param).stem().string() == "tours" ? String("Tours") : String("Logo");
                         });

}  // namespace
