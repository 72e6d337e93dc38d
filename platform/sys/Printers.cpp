/*
 * Lists the CUPS queues and the folder-backed file printers, reads what each can do, and turns
 * documents into print jobs or files. TSystemPrinters holds the devices; a device asks its printer
 * for papers, trays and resolution at the first query and keeps the answer. A document writes to a
 * spool file, and EndDoc then either moves that file to its target or has the device deliver it.
 * TPrinter sits on top with one chosen device, one device mode and one canvas: BeginDoc, NewPage
 * as needed, then EndDoc or Abort. Printer and mode cannot be changed while a document is open.
 */
#include "platform/sys/Printers.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/gfx/Graphics.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/VectorDC.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

const char* const FilePrinterName = "打印到PDF文件";

namespace {

// Number, display name, PWG media name, portrait size in tenths of mm.
const std::vector<TStandardPaper> Papers = {
    {DMPAPER_LETTER, "Letter", "na_letter_8.5x11in", 2159, 2794},
    {DMPAPER_TABLOID, "Tabloid", "na_ledger_11x17in", 2794, 4318},
    {DMPAPER_LEGAL, "Legal", "na_legal_8.5x14in", 2159, 3556},
    {DMPAPER_STATEMENT, "Statement", "na_invoice_5.5x8.5in", 1397, 2159},
    {DMPAPER_EXECUTIVE, "Executive", "na_executive_7.25x10.5in", 1842, 2667},
    {DMPAPER_A3, "A3", "iso_a3_297x420mm", 2970, 4200},
    {DMPAPER_A4, "A4", "iso_a4_210x297mm", 2100, 2970},
    {DMPAPER_A5, "A5", "iso_a5_148x210mm", 1480, 2100},
    {DMPAPER_B4, "B4 (JIS)", "jis_b4_257x364mm", 2500, 3540},
    {DMPAPER_B5, "B5 (JIS)", "jis_b5_182x257mm", 1820, 2570},
    {DMPAPER_FOLIO, "Folio", "na_foolscap_8.5x13in", 2159, 3302},
    {DMPAPER_10X14, "10x14", "na_10x14_10x14in", 2540, 3556},
    {DMPAPER_ENV_9, "Envelope #9", "na_number-9_3.875x8.875in", 984, 2254},
    {DMPAPER_ENV_10, "Envelope #10", "na_number-10_4.125x9.5in", 1048, 2413},
    {DMPAPER_CSHEET, "C size sheet", "na_c_17x22in", 4318, 5588},
    {DMPAPER_DSHEET, "D size sheet", "na_d_22x34in", 5588, 8636},
    {DMPAPER_ESHEET, "E size sheet", "na_e_34x44in", 8636, 11176},
    {DMPAPER_ENV_DL, "Envelope DL", "iso_dl_110x220mm", 1100, 2200},
    {DMPAPER_ENV_C5, "Envelope C5", "iso_c5_162x229mm", 1620, 2290},
    {DMPAPER_ENV_C3, "Envelope C3", "iso_c3_324x458mm", 3240, 4580},
    {DMPAPER_ENV_C4, "Envelope C4", "iso_c4_229x324mm", 2290, 3240},
    {DMPAPER_ENV_C6, "Envelope C6", "iso_c6_114x162mm", 1140, 1620},
    {DMPAPER_ENV_C65, "Envelope C65", "iso_c6c5_114x229mm", 1140, 2290},
    {DMPAPER_ENV_B5, "B5 (ISO)", "iso_b5_176x250mm", 1760, 2500},
    {DMPAPER_ENV_B6, "B6 (ISO)", "iso_b6_125x176mm", 1760, 1250},
    {DMPAPER_ENV_ITALY, "Envelope Italy", "om_italian_110x230mm", 1100, 2300},
    {DMPAPER_ENV_MONARCH, "Envelope Monarch", "na_monarch_3.875x7.5in", 984, 1905},
    {DMPAPER_ENV_PERSONAL, "Envelope Personal", "na_personal_3.625x6.5in", 920, 1651},
    {DMPAPER_ISO_B4, "B4 (ISO)", "iso_b4_250x353mm", 2500, 3530},
    {DMPAPER_JAPANESE_POSTCARD, "Japanese Postcard", "jpn_hagaki_100x148mm", 1000, 1480},
    {DMPAPER_A2, "A2", "iso_a2_420x594mm", 4200, 5940},
    {DMPAPER_A6, "A6", "iso_a6_105x148mm", 1050, 1480},
};

// Driver (PPD) names of the standard papers that mean one paper only.
struct TAlias {
  // Compared without regard to case, after the PWG names of the table above have failed to match.
  const char* Name;
  int Number;
};
constexpr TAlias Aliases[] = {
    {"A2", DMPAPER_A2}, {"A3", DMPAPER_A3}, {"A4", DMPAPER_A4}, {"A5", DMPAPER_A5}, {"A6", DMPAPER_A6},
    {"Letter", DMPAPER_LETTER}, {"Legal", DMPAPER_LEGAL}, {"Executive", DMPAPER_EXECUTIVE},
    {"Tabloid", DMPAPER_TABLOID}, {"Statement", DMPAPER_STATEMENT}, {"Env10", DMPAPER_ENV_10},
    {"EnvDL", DMPAPER_ENV_DL}, {"EnvC4", DMPAPER_ENV_C4}, {"EnvC5", DMPAPER_ENV_C5}, {"EnvC6", DMPAPER_ENV_C6},
    {"EnvMonarch", DMPAPER_ENV_MONARCH}, {"Postcard", DMPAPER_JAPANESE_POSTCARD},
};

// Several sources may share one number, such as "main" and "top". TCupsPrinter::Load keeps the
// number for the first one a printer lists and gives the others numbers of their own.
struct TSourceName {
  const char* Source;
  int Number;
};
constexpr TSourceName Sources[] = {
    {"auto", DMBIN_AUTO},       {"main", DMBIN_UPPER},        {"top", DMBIN_UPPER},
    {"upper", DMBIN_UPPER},     {"bottom", DMBIN_LOWER},      {"lower", DMBIN_LOWER},
    {"middle", DMBIN_MIDDLE},   {"manual", DMBIN_MANUAL},     {"by-pass-tray", DMBIN_MANUAL},
    {"envelope", DMBIN_ENVELOPE}, {"tractor", DMBIN_TRACTOR}, {"large-capacity", DMBIN_LARGECAPACITY},
};

// Opens a connection to the CUPS server with a short timeout; null when none answers.
http_t* ConnectCups() {
  // The server is read again each time, so a changed CUPS_SERVER is followed.
  cupsSetServer(nullptr);
  const char* server = cupsServer();
  if (!server || !*server) return nullptr;
  // Blocks for at most 2000 ms while connecting. Once connected, a wait for the server is limited
  // to 10 seconds; with no callback given, a time-out ends the request.
  http_t* http = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
  if (http) httpSetTimeout(http, 10.0, nullptr, nullptr);
  return http;
}

// Closes the connection on every way out, including the throws in Deliver. Http can be null, so
// users test it first.
struct TCupsConnection {
  http_t* Http = ConnectCups();
  ~TCupsConnection() {
    if (Http) httpClose(Http);
  }
};

// A file name made of a document title: no folder separators or control characters.
String SafeFileName(const String& Title) {
  // "a/b: c." becomes "a_b_ c", and ".." becomes "document". Leading dots go so that the file is
  // not hidden. The cast to unsigned char keeps the bytes of UTF-8 letters, which may be negative
  // as char, from being taken for control characters.
  String name;
  for (char c : Title) name += (c == '/' || c == '\\' || (unsigned char)c < 32 || c == ':') ? '_' : c;
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  if (name.empty()) name = "document";
  return name;
}

// Errors are ignored: this is clean-up, often on the way to a more telling exception.
void RemoveQuietly(const String& FileName) {
  if (!FileName.empty()) ::unlink(FileName.c_str());
}

// A new empty file in the temporary folder for a spool.
String TempSpool() {
  const char* dir = std::getenv("TMPDIR");
  String pattern = String(dir && *dir ? dir : "/tmp") + "/travel-print-XXXXXX";
  // mkstemp creates the file and writes its real name over the X's in pattern. The descriptor is
  // closed because the document opens the spool again by name.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw EPrinter("Cannot create the print spool in \"" + pattern.substr(0, pattern.rfind('/')) + "\"");
  ::close(fd);
  return pattern;
}

// Moves a finished spool into its place.
void PlaceFile(const String& Spool, const String& Target) {
  // A rename replaces an existing target in one step. A ".part" spool lies beside its target, so
  // this is the usual way.
  std::error_code ec;
  fs::rename(Spool, Target, ec);
  if (ec) {
    // Another file system: copy, then drop the spool.
    fs::copy_file(Spool, Target, fs::copy_options::overwrite_existing, ec);
    // The spool goes whether or not the copy worked; ec still holds the result of the copy.
    RemoveQuietly(Spool);
    if (ec) throw EPrinter("Cannot write \"" + Target + "\": " + ec.message());
  }
}

// ---- CUPS printers

class TCupsPrinter : public TPrinterDevice {
public:
  // Takes its own copy of the destination, because EnsureListed frees the array Dest belongs to as
  // soon as the list is built.
  TCupsPrinter(const cups_dest_t& Dest, String Name, String Location)
      : TPrinterDevice(std::move(Name), std::move(Location)) {
    cupsCopyDest(const_cast<cups_dest_t*>(&Dest), 0, &FDest);
  }
  ~TCupsPrinter() override {
    if (FDest) cupsFreeDests(1, FDest);
  }

protected:
  // Runs inside EnsureLoaded with FLock held. The lock is not recursive, so this code must use
  // PaperOf and the fields directly; FindPaper, Papers() or DPIX() would wait for ever. Returning
  // early is allowed: EnsureLoaded fills whatever is left empty.
  void Load() override {
    TCupsConnection c;
    if (!c.Http || !FDest) return;
    cups_dinfo_t* info = cupsCopyDestInfo(c.Http, FDest);
    if (!info) return;
    unsigned flags = CUPS_MEDIA_FLAGS_DEFAULT;
    int count = cupsGetDestMediaCount(c.Http, FDest, info, flags);
    // Papers without a standard number are counted up from here. DMPAPER_USER itself is left out,
    // as it stands for a custom size held in the mode.
    int next = DMPAPER_USER + 1;
    for (int i = 0; i < count && i < 1000; ++i) {
      cups_size_t size{};
      if (!cupsGetDestMediaByIndex(c.Http, FDest, info, i, flags, &size)) continue;
      AddMedia(c.Http, info, size, next);
    }
    // The destination's own default paper first: libcups's default media falls back to
    // the locale's paper when the printer's default has margins of its own.
    const TPrinterPaper* own = nullptr;
    // own points into FPapers, and adding a paper could move the vector's contents. It stays valid
    // because AddMedia is called only on the branch where own is null.
    if (ipp_attribute_t* m = cupsFindDestDefault(c.Http, FDest, info, "media"))
      if (const char* name = ippGetString(m, 0, nullptr)) own = FindMedia(name);
    cups_size_t def{};
    if (own) {
      FDefault.PaperSize = own->Number;
    } else if (cupsGetDestMediaDefault(c.Http, FDest, info, flags, &def)) {
      const TPrinterPaper* p = FindMedia(def.media);
      // The default may be missing from the media listed above; it is then added, so that the
      // default number refers to a listed paper.
      if (!p) p = &AddMedia(c.Http, info, def, next);
      FDefault.PaperSize = p->Number;
    }
    if (ipp_attribute_t* res = ResolutionAttr(c.Http, info)) {
      ipp_res_t units = IPP_RES_PER_INCH;
      int y = 0, x = ippGetResolution(res, 0, &y, &units);
      if (units == IPP_RES_PER_CM) {
        // Dots per cm become dots per inch: 118 * 2.54 = 299.72, rounded to 300.
        x = int(std::lround(x * 2.54));
        y = int(std::lround(y * 2.54));
      }
      if (x > 0 && y > 0) {
        FDpiX = x;
        FDpiY = y;
      }
    }
    // The automatic tray comes first and has an empty Source, which makes Deliver leave the choice
    // of tray to the printer.
    FBins.push_back({DMBIN_AUTO, BinNameOfSource("auto"), ""});
    int user = DMBIN_USER;
    if (ipp_attribute_t* sources = cupsFindDestSupported(c.Http, FDest, info, "media-source")) {
      for (int i = 0; i < ippGetCount(sources) && i < 256; ++i) {
        const char* s = ippGetString(sources, i, nullptr);
        if (!s || !*s || std::strcmp(s, "auto") == 0) continue;
        int n = BinNumberOfSource(s);
        // An unknown source, or one whose number is taken, gets the next user number. With "main"
        // and "top" both present, "main" keeps DMBIN_UPPER and "top" gets a number from DMBIN_USER
        // on.
        if (n == 0 || std::any_of(FBins.begin(), FBins.end(), [n](const TPrinterBin& b) { return b.Number == n; }))
          n = user++;
        String name = BinNameOfSource(s);
        // BinNameOfSource returns its argument unchanged when it knows no name for it.
        if (name == s) {
          // A source of its own: the printer may have a name for it.
          const char* local = cupsLocalizeDestValue(c.Http, FDest, info, "media-source", s);
          if (local && *local) name = local;
        }
        FBins.push_back({n, name, s});
      }
    }
    LoadChoices(c.Http, info);
    // A default of "auto" matches no tray here, as the automatic one has an empty Source, and so
    // leaves FDefault.DefaultSource as it is.
    if (ipp_attribute_t* src = cupsFindDestDefault(c.Http, FDest, info, "media-source"))
      if (const char* s = ippGetString(src, 0, nullptr))
        for (const TPrinterBin& b : FBins)
          if (b.Source == s) FDefault.DefaultSource = b.Number;
    if (ipp_attribute_t* sides = cupsFindDestDefault(c.Http, FDest, info, "sides"))
      if (const char* s = ippGetString(sides, 0, nullptr))
        if (int d = DuplexOfSides(s)) FDefault.Duplex = d;
    cupsFreeDestInfo(info);
  }

  // Sends the spool as one CUPS job with the mode translated into job options. It throws EPrinter
  // when the server cannot be reached or refuses the job; removing the spool is left to the caller
  // in both cases.
  void Deliver(const String& SpoolFile, const String& Title, const TDeviceMode& Mode, bool Raw) override {
    TCupsConnection c;
    if (!c.Http) throw EPrinter("打印机 \"" + Name() + "\" 无法连接: " + cupsLastErrorString());
    cups_option_t* options = nullptr;
    int n = 0;
    // Raw data must reach the device unfiltered, while everything else is declared as PDF.
    n = cupsAddOption(Raw ? "raw" : "document-format", Raw ? "true" : CUPS_FORMAT_PDF, n, &options);
    n = cupsAddOption("copies", std::to_string(std::max(1, Mode.Copies)).c_str(), n, &options);
    if (Mode.Copies > 1)
      n = cupsAddOption("multiple-document-handling",
                        Mode.Collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                        n, &options);
    n = cupsAddOption("sides",
                      Mode.Duplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                      : Mode.Duplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                        : "one-sided",
                      n, &options);
    // A custom size or an unlisted paper sends no "media" option, so the choice of paper is left
    // to the destination.
    if (const TPrinterPaper* p = Mode.PaperSize != DMPAPER_USER ? FindPaper(Mode.PaperSize) : nullptr)
      if (!p->Media.empty()) n = cupsAddOption("media", p->Media.c_str(), n, &options);
    for (const TPrinterBin& b : Bins())
      if (b.Number == Mode.DefaultSource && !b.Source.empty())
        n = cupsAddOption("media-source", b.Source.c_str(), n, &options);
    // Colour and quality only go to a printer that offers the choice.
    const TPrinterChoices& choices = Choices();
    if (std::find(choices.Colors.begin(), choices.Colors.end(), Mode.Color) != choices.Colors.end())
      n = cupsAddOption("print-color-mode", Mode.Color == DMCOLOR_MONOCHROME ? "monochrome" : "color", n, &options);
    if (std::find(choices.Qualities.begin(), choices.Qualities.end(), Mode.PrintQuality) != choices.Qualities.end())
      n = cupsAddOption("print-quality", std::to_string(IppQualityOf(Mode.PrintQuality)).c_str(), n, &options);
    int job = cupsPrintFile2(c.Http, FDest->name, SpoolFile.c_str(), Title.c_str(), n, options);
    // Freed before the result is tested, so that the throw does not leak the options.
    cupsFreeOptions(n, options);
    if (job == 0) throw EPrinter("打印机 \"" + Name() + "\" 拒绝了打印作业: " + cupsLastErrorString());
  }

private:
  cups_dest_t* FDest = nullptr;

  // The sides, colour modes and qualities the destination offers, and its defaults.
  void LoadChoices(http_t* Http, cups_dinfo_t* Info) {
    // Calls Add with each keyword the destination supports for Attr, at most 64 of them. An
    // attribute that is missing adds nothing.
    auto keywords = [&](const char* Attr, auto&& Add) {
      if (ipp_attribute_t* a = cupsFindDestSupported(Http, FDest, Info, Attr))
        for (int i = 0; i < ippGetCount(a) && i < 64; ++i)
          if (const char* k = ippGetString(a, i, nullptr)) Add(String(k));
    };
    // 0 marks a value with no counterpart here and is dropped. Duplicates are dropped as well:
    // "monochrome" and "process-monochrome" make one entry.
    auto addOnce = [](std::vector<int>& List, int Value) {
      if (Value != 0 && std::find(List.begin(), List.end(), Value) == List.end()) List.push_back(Value);
    };
    keywords("sides", [&](const String& k) { addOnce(FChoices.Sides, DuplexOfSides(k)); });
    keywords("print-color-mode", [&](const String& k) {
      addOnce(FChoices.Colors, k == "monochrome" || k == "process-monochrome" ? DMCOLOR_MONOCHROME
                               : k == "color" || k == "process-color"         ? DMCOLOR_COLOR
                                                                               : 0);
    });
    if (ipp_attribute_t* a = cupsFindDestSupported(Http, FDest, Info, "print-quality"))
      for (int i = 0; i < ippGetCount(a) && i < 8; ++i) addOnce(FChoices.Qualities, QualityOfIpp(ippGetInteger(a, i)));
    // A single choice is no choice.
    for (std::vector<int>* list : {&FChoices.Sides, &FChoices.Colors, &FChoices.Qualities})
      if (list->size() < 2) list->clear();
    // Any mode with "monochrome" in its name counts as black and white; others, such as "auto",
    // count as colour. The defaults are set even when the list of choices was cleared, and the
    // properties dialog then shows them.
    if (ipp_attribute_t* d = cupsFindDestDefault(Http, FDest, Info, "print-color-mode"))
      if (const char* k = ippGetString(d, 0, nullptr))
        FDefault.Color = std::strstr(k, "monochrome") ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    if (ipp_attribute_t* d = cupsFindDestDefault(Http, FDest, Info, "print-quality")) {
      // The default comes as a keyword or as the enumeration's number.
      int q = ippGetValueTag(d) == IPP_TAG_ENUM ? QualityOfIpp(ippGetInteger(d, 0)) : 0;
      // Tried only when the number gave nothing. Keywords other than "draft" and "high" count as
      // medium.
      if (const char* k = q == 0 ? ippGetString(d, 0, nullptr) : nullptr)
        q = std::strcmp(k, "draft") == 0 ? DMRES_DRAFT : std::strcmp(k, "high") == 0 ? DMRES_HIGH : DMRES_MEDIUM;
      if (q != 0) FDefault.PrintQuality = q;
    }
  }
  // Returns 0 for sides it does not know, which addOnce skips and which leaves the default alone
  // in Load.
  static int DuplexOfSides(const String& Sides) {
    return Sides == "two-sided-long-edge"    ? DMDUP_VERTICAL
           : Sides == "two-sided-short-edge" ? DMDUP_HORIZONTAL
           : Sides == "one-sided"            ? DMDUP_SIMPLEX
                                             : 0;
  }
  // IPP print-quality: 3 draft, 4 normal, 5 high.
  static int QualityOfIpp(int Value) {
    return Value == 3 ? DMRES_DRAFT : Value == 4 ? DMRES_MEDIUM : Value == 5 ? DMRES_HIGH : 0;
  }
  // The way back from QualityOfIpp. Low counts as draft, and anything that is neither draft, low
  // nor high is sent as 4.
  static int IppQualityOf(int Quality) {
    return Quality == DMRES_DRAFT || Quality == DMRES_LOW ? 3 : Quality == DMRES_HIGH ? 5 : 4;
  }

  // Exact match on the media name. The pointer leads into FPapers and must not be kept across a
  // call to AddMedia.
  const TPrinterPaper* FindMedia(const char* Media) const {
    for (const TPrinterPaper& p : FPapers)
      if (p.Media == Media) return &p;
    return nullptr;
  }

  // Returns the paper already listed under this media name, or appends a new one. The reference is
  // good until the next paper is added. Next moves on only when its number is used.
  const TPrinterPaper& AddMedia(http_t* Http, cups_dinfo_t* Info, cups_size_t& Size, int& Next) {
    if (const TPrinterPaper* p = FindMedia(Size.media)) return *p;
    TPrinterPaper p;
    p.Media = Size.media;
    // CUPS gives sizes in hundredths of a millimetre and papers are kept in tenths: Letter's 21590
    // becomes 2159. The margins below stay in hundredths, which is what Geometry expects.
    p.Width = int(std::lround(Size.width / 10.0));
    p.Height = int(std::lround(Size.length / 10.0));
    p.Left = Size.left;
    p.Top = Size.top;
    p.Right = Size.right;
    p.Bottom = Size.bottom;
    p.Number = PaperNumberOfMedia(p.Media, p.Width, p.Height);
    // Borderless and other variants of a standard paper share its number: the first one
    // keeps it, the others get numbers of their own.
    if (p.Number == 0 || PaperOf(p.Number)) p.Number = Next++;
    const char* local = cupsLocalizeDestMedia(Http, FDest, Info, CUPS_MEDIA_FLAGS_DEFAULT, &Size);
    // Looked up after the number is final. A borderless A4 that was given its own number finds no
    // standard paper, so it shows the printer's name for it and does not appear as a second "A4".
    const TStandardPaper* std = FindStandardPaper(p.Number);
    // A standard paper keeps the name the program's paper lists give it.
    p.Name = std ? std->Name : local && *local ? local : p.Media;
    FPapers.push_back(p);
    return FPapers.back();
  }

  ipp_attribute_t* ResolutionAttr(http_t* Http, cups_dinfo_t* Info) {
    // The default resolution is preferred; without one, Load takes the first value of the
    // supported list.
    if (ipp_attribute_t* a = cupsFindDestDefault(Http, FDest, Info, "printer-resolution")) return a;
    return cupsFindDestSupported(Http, FDest, Info, "printer-resolution");
  }
};

// ---- file printers

class TFilePrinter : public TPrinterDevice {
public:
  // The folder serves as the location, so the dialogs show it beside the printer's name.
  TFilePrinter(String Name, String Folder) : TPrinterDevice(std::move(Name), std::move(Folder)) {}
  bool IsFilePrinter() const override { return true; }

protected:
  void Load() override {
    // A PDF page has no unprintable edge.
    for (const TStandardPaper& s : StandardPapers())
      FPapers.push_back({s.Number, s.Name, s.Media, s.Width, s.Height, 0, 0, 0, 0});
  }
  // Nothing to deliver: DocumentFileFor gives each document a target, so EndDoc moves the spool
  // there and does not come here.
  void Deliver(const String&, const String&, const TDeviceMode&, bool) override {}
  String DocumentFileFor(const String& Title, bool Raw) override {
    std::error_code ec;
    fs::create_directories(Location(), ec);
    // The error of create_directories is passed over; what counts is that the folder exists
    // afterwards.
    if (!fs::is_directory(Location()))
      throw EPrinter("打印机 \"" + Name() + "\" 的文件夹 \"" + Location() + "\" 无法创建");
    String base = (fs::path(Location()) / SafeFileName(Title)).string();
    String ext = Raw ? ".prn" : ".pdf";
    // A second "Report" becomes "Report (2).pdf". A name whose ".part" file exists counts as taken
    // too, since another document may still be writing to it.
    for (int i = 1;; ++i) {
      String name = i == 1 ? base + ext : base + " (" + std::to_string(i) + ")" + ext;
      if (!fs::exists(name) && !fs::exists(name + ".part")) return name;
    }
  }
};

}  // namespace

// ---- papers and bins

const std::vector<TStandardPaper>& StandardPapers() { return Papers; }

// Null for numbers outside the table, such as those given to a printer's own papers.
const TStandardPaper* FindStandardPaper(int Number) {
  for (const TStandardPaper& p : Papers)
    if (p.Number == Number) return &p;
  return nullptr;
}

// Tries the exact PWG name, then the driver names, then the size, and returns 0 when none fits.
// Names go first because sizes are matched loosely.
int PaperNumberOfMedia(const String& Media, int Width, int Height) {
  for (const TStandardPaper& p : Papers)
    if (Media == p.Media) return p.Number;
  for (const TAlias& a : Aliases)
    if (SameText(Media, a.Name)) return a.Number;
  if (Width <= 0 || Height <= 0) return 0;
  // Short and long sides are compared, so the way the paper is turned does not matter: 2970 x 2100
  // finds A4 as well.
  int w = std::min(Width, Height), h = std::max(Width, Height);
  for (const TStandardPaper& p : Papers) {
    int pw = std::min(p.Width, p.Height), ph = std::max(p.Width, p.Height);
    // The tolerance is 10 tenths, or 1 mm, on each side. A size of 2105 x 2965 is off by 5 and 5
    // and counts as A4; the first paper in the table that fits wins.
    if (std::abs(pw - w) <= 10 && std::abs(ph - h) <= 10) return p.Number;
  }
  return 0;
}

// Matches the exact source keyword. The 0 for an unknown source tells Load to hand out a user
// number.
int BinNumberOfSource(const String& Source) {
  for (const TSourceName& s : Sources)
    if (Source == s.Source) return s.Number;
  return 0;
}

// An unknown source comes back unchanged, which Load uses as the sign to ask the printer for a
// name.
String BinNameOfSource(const String& Source) {
  struct TName {
    const char* Source;
    const char* Name;
  };
  static constexpr TName names[] = {
      {"auto", "自动选择"},        {"manual", "手动进纸"},     {"main", "主纸盒"},
      {"top", "上层纸盒"},         {"upper", "上层纸盒"},      {"middle", "中层纸盒"},
      {"bottom", "下层纸盒"},      {"lower", "下层纸盒"},      {"by-pass-tray", "多用途纸盒"},
      {"envelope", "信封"},        {"large-capacity", "大容量纸盒"}, {"tractor", "连续纸"},
      {"side", "侧面纸盒"},        {"rear", "后部进纸"},       {"photo", "相片纸盒"},
  };
  for (const TName& n : names)
    if (Source == n.Source) return n.Name;
  // "tray-1" … "tray-20" and "roll-1" … as CUPS names a printer's numbered trays and rolls.
  for (const auto& [prefix, name] : {std::pair<const char*, const char*>{"tray-", "纸盒 "}, {"roll-", "卷纸 "}}) {
    const String p = prefix;
    // At least one digit must follow the prefix, and nothing but digits: "tray-3" becomes "纸盒 3",
    // while "tray-" and "tray-a" fall through to the end.
    if (Source.size() > p.size() && Source.compare(0, p.size(), p) == 0 &&
        Source.find_first_not_of("0123456789", p.size()) == String::npos)
      return name + Source.substr(p.size());
  }
  return Source;
}

// ---- printers

TPrinterDevice::TPrinterDevice(String Name, String Location) : FName(std::move(Name)), FLocation(std::move(Location)) {}
TPrinterDevice::~TPrinterDevice() = default;

// An empty name means that the device has no file of its own and the finished spool goes to
// Deliver.
String TPrinterDevice::DocumentFileFor(const String&, bool) { return String(); }

// Loads the capabilities once, under FLock, and then fills every gap. The lists do not change
// afterwards, which is why the getters can hand out references to them without holding the lock.
void TPrinterDevice::EnsureLoaded() {
  std::lock_guard<std::mutex> lock(FLock);
  if (FLoaded) return;
  // Set before Load, so that a printer that fails or times out is not asked again at each query.
  FLoaded = true;
  try {
    Load();
  } catch (...) {
    // A printer that cannot be read keeps the stand-in capabilities below.
  }
  if (FPapers.empty()) {
    const TStandardPaper* a4 = FindStandardPaper(DMPAPER_A4);
    FPapers.push_back({a4->Number, a4->Name, a4->Media, a4->Width, a4->Height, 0, 0, 0, 0});
  }
  if (FBins.empty()) FBins.push_back({DMBIN_AUTO, "自动选择", ""});
  // Makes the default a listed paper. PaperExtent and Geometry rely on this when they use the
  // result of FindPaper without a null check.
  if (!PaperOf(FDefault.PaperSize)) FDefault.PaperSize = FPapers.front().Number;
  if (FDpiX <= 0 || FDpiY <= 0) FDpiX = FDpiY = 600;
}

int TPrinterDevice::DPIX() {
  EnsureLoaded();
  return FDpiX;
}

int TPrinterDevice::DPIY() {
  EnsureLoaded();
  return FDpiY;
}

TDeviceMode TPrinterDevice::DefaultMode() {
  EnsureLoaded();
  return FDefault;
}

const std::vector<TPrinterPaper>& TPrinterDevice::Papers() {
  EnsureLoaded();
  return FPapers;
}

const std::vector<TPrinterBin>& TPrinterDevice::Bins() {
  EnsureLoaded();
  return FBins;
}

const TPrinterChoices& TPrinterDevice::Choices() {
  EnsureLoaded();
  return FChoices;
}

const TPrinterPaper* TPrinterDevice::FindPaper(int Number) {
  EnsureLoaded();
  return PaperOf(Number);
}

// The search without EnsureLoaded, for code that already holds FLock; FindPaper is the one for
// callers from outside.
const TPrinterPaper* TPrinterDevice::PaperOf(int Number) const {
  for (const TPrinterPaper& p : FPapers)
    if (p.Number == Number) return &p;
  return nullptr;
}

// Gives the sheet in tenths of a millimetre, turned as Mode says. It tries a custom size, the
// printer's own papers, the standard table and last the default paper, so an unknown number still
// yields a size.
void TPrinterDevice::PaperExtent(const TDeviceMode& Mode, int& Width, int& Height) {
  if (Mode.PaperSize == DMPAPER_USER && Mode.PaperWidth > 0 && Mode.PaperLength > 0) {
    Width = Mode.PaperWidth;
    Height = Mode.PaperLength;
  } else if (const TPrinterPaper* p = FindPaper(Mode.PaperSize)) {
    Width = p->Width;
    Height = p->Height;
  } else if (const TStandardPaper* s = FindStandardPaper(Mode.PaperSize)) {
    Width = s->Width;
    Height = s->Height;
  } else {
    const TPrinterPaper* d = FindPaper(DefaultMode().PaperSize);
    Width = d->Width;
    Height = d->Height;
  }
  if (Mode.Orientation == DMORIENT_LANDSCAPE) std::swap(Width, Height);
}

// Converts paper and margins into device pixels. Physical size and offsets describe the whole
// sheet; the printable size is what remains between the margins.
TPageGeometry TPrinterDevice::Geometry(const TDeviceMode& Mode) {
  int w = 0, h = 0;
  PaperExtent(Mode, w, h);
  // A paper the printer does not list (a custom one) keeps the margins of the default paper.
  const TPrinterPaper* p = FindPaper(Mode.PaperSize);
  if (!p) p = FindPaper(DefaultMode().PaperSize);
  int l = p->Left, t = p->Top, r = p->Right, b = p->Bottom;
  // Landscape pages are the portrait paper turned a quarter to the left.
  if (Mode.Orientation == DMORIENT_LANDSCAPE) {
    // The old values are saved first because each one is overwritten before it is used again.
    // Portrait margins of left 300, top 500, right 300 and bottom 1200 become left 1200, top 300,
    // right 500 and bottom 300.
    int pl = l, pt = t, pr = r, pb = b;
    l = pb;
    t = pl;
    r = pt;
    b = pr;
  }
  int dx = DPIX(), dy = DPIY();
  // Margins are in hundredths of a millimetre, 2540 to the inch: 423 at 600 dpi gives 99.92, so
  // 100 pixels.
  auto px = [](int Hundredths, int Dpi) { return int(std::lround(Hundredths * double(Dpi) / 2540.0)); };
  TPageGeometry g;
  // Paper sizes are in tenths, 254 to the inch: an A4 width of 2100 at 600 dpi gives 4960.6, so
  // 4961 pixels.
  g.PhysicalWidth = int(std::lround(w * double(dx) / 254.0));
  g.PhysicalHeight = int(std::lround(h * double(dy) / 254.0));
  g.OffsetX = px(l, dx);
  g.OffsetY = px(t, dy);
  // Held at 0 so that margins wider than the paper cannot give a negative size.
  g.PrintableWidth = std::max(0, g.PhysicalWidth - g.OffsetX - px(r, dx));
  g.PrintableHeight = std::max(0, g.PhysicalHeight - g.OffsetY - px(b, dy));
  return g;
}

// shared_from_this requires the device to be owned by a shared_ptr. The document shares that
// ownership, so a Refresh of the list cannot take the device away in mid-job.
std::unique_ptr<TPrintDocument> TPrinterDevice::BeginDoc(const String& Title, const String& OutputFile) {
  return std::unique_ptr<TPrintDocument>(new TPrintDocument(shared_from_this(), Title, OutputFile));
}

std::unique_ptr<TRawPrintDocument> TPrinterDevice::BeginRawDoc(const String& Title, const String& OutputFile) {
  return std::unique_ptr<TRawPrintDocument>(new TRawPrintDocument(shared_from_this(), Title, OutputFile));
}

// ---- graphic documents

struct TPrintDocument::TSurface {
  std::unique_ptr<TVectorDC> DC;
};

TPrintDocument::TPrintDocument(std::shared_ptr<TPrinterDevice> Printer, String Title, String OutputFile)
    : FPrinter(std::move(Printer)), FTitle(std::move(Title)), FOutput(std::move(OutputFile)) {
  // A file named by the caller wins over the one the device proposes. Writing to ".part" keeps an
  // unfinished document from showing under its final name.
  FTarget = FOutput.empty() ? FPrinter->DocumentFileFor(FTitle, false) : FOutput;
  FSpool = FTarget.empty() ? TempSpool() : FTarget + ".part";
  FSurface = std::make_unique<TSurface>();
  try {
    FSurface->DC = std::make_unique<TVectorDC>(FSpool, FPrinter->DPIY());
  } catch (const Exception&) {
    RemoveQuietly(FSpool);
    throw EPrinter("无法创建打印文件 \"" + FSpool + "\"");
  }
  FSurface->DC->SetTitle(FTitle);
  // Target and spool being the same is the mark EndDoc reads as "deliver to the printer".
  if (FTarget.empty()) FTarget = FSpool;
}

TPrintDocument::~TPrintDocument() {
  // A document dropped without EndDoc is discarded and not printed.
  if (FState == sPrinting) Abort();
}

// Opens a page for the given mode and finishes the one before it if that is still open. Pages may
// differ in paper and orientation.
TDeviceContext* TPrintDocument::StartPage(const TDeviceMode& Mode) {
  if (FState != sPrinting) throw EPrinter("Printing not in progress");
  if (FPageOpen) EndPage();
  // The job options come from the first page: FPages counts finished pages and is 0 only until
  // that page is closed.
  if (FPages == 0) FJobMode = Mode;
  TPageGeometry g = FPrinter->Geometry(Mode);
  // The context covers the whole sheet. Moving the origin to the printable corner is left to
  // TPrinter::StartPage.
  FSurface->DC->StartPage(g.PhysicalWidth, g.PhysicalHeight);
  FPageOpen = true;
  return FSurface->DC.get();
}

// Does nothing without an open page, so StartPage and EndDoc can call it freely.
void TPrintDocument::EndPage() {
  if (!FPageOpen) return;
  FSurface->DC->EndPage();
  FPageOpen = false;
  ++FPages;
}

TDeviceContext* TPrintDocument::Canvas() const { return FPageOpen ? FSurface->DC.get() : nullptr; }

void TPrintDocument::EndDoc() {
  if (FState != sPrinting) return;
  EndPage();
  // Set before the steps that can throw, so the destructor will not abort afterwards. From here on
  // each failing path has to remove the spool itself, and a second EndDoc does nothing.
  FState = sDone;
  try {
    // The file must be finished and closed before it is moved or sent.
    FSurface->DC->Close();
  } catch (const Exception& e) {
    RemoveQuietly(FSpool);
    throw EPrinter(e.Message());
  }
  if (FPages == 0) {
    // Nothing printed: no job and no file.
    RemoveQuietly(FSpool);
    return;
  }
  if (FTarget != FSpool) {
    PlaceFile(FSpool, FTarget);
    return;
  }
  try {
    FPrinter->Deliver(FSpool, FTitle, FJobMode, false);
  } catch (...) {
    RemoveQuietly(FSpool);
    throw;
  }
  RemoveQuietly(FSpool);
}

// Drops the drawing context before removing the file it was opened on. After EndDoc or an earlier
// Abort it does nothing.
void TPrintDocument::Abort() {
  if (FState != sPrinting) return;
  FState = sAborted;
  FPageOpen = false;
  FSurface->DC.reset();
  RemoveQuietly(FSpool);
}

// ---- raw documents

TRawPrintDocument::TRawPrintDocument(std::shared_ptr<TPrinterDevice> Printer, String Title, String OutputFile)
    : FPrinter(std::move(Printer)), FTitle(std::move(Title)), FOutput(std::move(OutputFile)) {
  // The same choice of target as for graphic documents, except that an empty FTarget stays empty
  // and is itself the mark for delivery to the printer.
  FTarget = FOutput.empty() ? FPrinter->DocumentFileFor(FTitle, true) : FOutput;
  FSpool = FTarget.empty() ? TempSpool() : FTarget + ".part";
  FFd = ::open(FSpool.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (FFd < 0) throw EPrinter("无法创建打印文件 \"" + FSpool + "\"");
}

TRawPrintDocument::~TRawPrintDocument() {
  if (FOpen) Abort();
}

// Appends the bytes as they are. One write may take only part of the data, so the loop moves on by
// what was accepted, and a call interrupted by a signal is repeated.
void TRawPrintDocument::Write(const void* Data, std::size_t Size) {
  if (!FOpen) throw EPrinter("Printing not in progress");
  auto* p = static_cast<const char*>(Data);
  while (Size > 0) {
    ssize_t n = ::write(FFd, p, Size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EPrinter("无法写入打印文件 \"" + FSpool + "\"");
    p += n;
    Size -= size_t(n);
  }
}

void TRawPrintDocument::EndDoc() {
  if (!FOpen) return;
  FOpen = false;
  // close can report a write error that came late, so its result decides whether the spool is
  // good.
  bool ok = ::close(FFd) == 0;
  FFd = -1;
  if (!ok) {
    RemoveQuietly(FSpool);
    throw EPrinter("无法写入打印文件 \"" + FSpool + "\"");
  }
  if (!FTarget.empty()) {
    PlaceFile(FSpool, FTarget);
    return;
  }
  try {
    // Raw data carries its own settings, so the job goes out with the device's default mode.
    FPrinter->Deliver(FSpool, FTitle, FPrinter->DefaultMode(), true);
  } catch (...) {
    RemoveQuietly(FSpool);
    throw;
  }
  RemoveQuietly(FSpool);
}

void TRawPrintDocument::Abort() {
  if (!FOpen) return;
  FOpen = false;
  ::close(FFd);
  FFd = -1;
  RemoveQuietly(FSpool);
}

// ---- the list

TSystemPrinters::TSystemPrinters() = default;

TSystemPrinters& TSystemPrinters::Instance() {
  static TSystemPrinters instance;
  return instance;
}

// Rebuilds the CUPS part of the list. File printers are kept in FFiles, which is not cleared, so
// they survive a Refresh.
void TSystemPrinters::EnsureListed() {
  // Called with FLock held.
  if (FListed) return;
  // Set before the server is asked: when CUPS does not answer, the list stays without its queues
  // until Refresh, and later queries do not wait for another time-out.
  FListed = true;
  FCups.clear();
  FCupsDefault.clear();
  if (const char* folder = std::getenv("TRAVEL_FILE_PRINTER"); folder && *folder) {
    // After a Refresh the printer from the environment is already in FFiles and must not be added
    // twice.
    bool have = std::any_of(FFiles.begin(), FFiles.end(),
                            [](const auto& p) { return SameText(p->Name(), FilePrinterName); });
    if (!have) FFiles.push_back(std::make_shared<TFilePrinter>(FilePrinterName, folder));
  }
  TCupsConnection c;
  if (!c.Http) return;
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(c.Http, &dests);
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    // An instance of a queue is listed on its own, as "queue/instance".
    String name = d.instance ? String(d.name) + "/" + d.instance : String(d.name);
    const char* uri = cupsGetOption("device-uri", d.num_options, d.options);
    const char* location = cupsGetOption("printer-location", d.num_options, d.options);
    FCups.push_back(std::make_shared<TCupsPrinter>(d, name, location && *location ? location : uri ? uri : ""));
    if (d.is_default) FCupsDefault = name;
  }
  cupsFreeDests(count, dests);
}

// Returns copies of the shared pointers, CUPS queues first and file printers after them. Callers
// can walk the result without the lock while another thread refreshes the list.
std::vector<std::shared_ptr<TPrinterDevice>> TSystemPrinters::Printers() {
  std::lock_guard<std::mutex> lock(FLock);
  EnsureListed();
  std::vector<std::shared_ptr<TPrinterDevice>> all = FCups;
  all.insert(all.end(), FFiles.begin(), FFiles.end());
  return all;
}

std::vector<String> TSystemPrinters::Names() {
  std::vector<String> names;
  for (const auto& p : Printers()) names.push_back(p->Name());
  return names;
}

// Ignores case and returns the first match, or null. It takes FLock through Printers(), so it must
// not be called with the lock held.
std::shared_ptr<TPrinterDevice> TSystemPrinters::Find(const String& Name) {
  for (const auto& p : Printers())
    if (AnsiSameText(p->Name(), Name)) return p;
  return nullptr;
}

int TSystemPrinters::IndexOf(const String& Name) {
  auto all = Printers();
  for (size_t i = 0; i < all.size(); ++i)
    if (AnsiSameText(all[i]->Name(), Name)) return int(i);
  return -1;
}

String TSystemPrinters::DefaultPrinterName() {
  // Fetched before the lock below: Printers() takes FLock itself, and locking it twice in one
  // thread would hang.
  auto all = Printers();
  std::lock_guard<std::mutex> lock(FLock);
  if (!FCupsDefault.empty()) return FCupsDefault;
  return all.empty() ? String() : all.front()->Name();
}

// Only marks the list as old; the next query asks the server. Devices already handed out live on
// in their shared pointers.
void TSystemPrinters::Refresh() {
  std::lock_guard<std::mutex> lock(FLock);
  FListed = false;
}

// Replaces a file printer of the same name, case ignored, and puts the new one at the end of the
// list.
std::shared_ptr<TPrinterDevice> TSystemPrinters::AddFilePrinter(const String& Name, const String& Folder) {
  std::lock_guard<std::mutex> lock(FLock);
  std::erase_if(FFiles, [&](const auto& p) { return AnsiSameText(p->Name(), Name); });
  auto p = std::make_shared<TFilePrinter>(Name, Folder);
  FFiles.push_back(p);
  return p;
}

void TSystemPrinters::RemoveFilePrinter(const String& Name) {
  std::lock_guard<std::mutex> lock(FLock);
  std::erase_if(FFiles, [&](const auto& p) { return AnsiSameText(p->Name(), Name); });
}

// ---- the class library's printer

TRAVEL_IMPLEMENT_CLASS(TPrinter, TObject)

TPrinter::TPrinter() : FPrinters(std::make_unique<TStringList>()), FCanvas(std::make_unique<TCanvas>()) {}

TPrinter::~TPrinter() {
  if (FDocument) FDocument->Abort();
}

// Takes a snapshot of the names. Printers added to TSystemPrinters later do not appear here until
// TPrinter::Refresh.
void TPrinter::EnsureListed() {
  if (FListed) return;
  FListed = true;
  FPrinters->Clear();
  for (const String& n : TSystemPrinters::Instance().Names()) FPrinters->Add(n);
}

TStrings* TPrinter::Printers() {
  EnsureListed();
  return FPrinters.get();
}

// Keeps the chosen printer by name, since its index may shift: a printer that moves from 2 to 1
// stays chosen, with its mode. If it is gone, the index returns to -1 and the mode is dropped,
// which leads back to the default printer.
void TPrinter::Refresh() {
  if (FDocument) throw EPrinter("Printing in progress");
  TSystemPrinters::Instance().Refresh();
  FListed = false;
  String current = FDevice ? FDevice->Name() : String();
  FDevice.reset();
  EnsureListed();
  FIndex = current.empty() ? -1 : FPrinters->IndexOf(current);
  if (FIndex < 0) FMode.reset();
}

// Resolves the chosen printer on first use and keeps it until SetPrinterIndex or Refresh. An
// FIndex of -1 stands for the default printer. The result is null when there is none.
std::shared_ptr<TPrinterDevice> TPrinter::Device() {
  EnsureListed();
  if (!FDevice) {
    auto& list = TSystemPrinters::Instance();
    int index = FIndex >= 0 ? FIndex : FPrinters->IndexOf(list.DefaultPrinterName());
    if (index >= 0 && index < FPrinters->Count()) FDevice = list.Find(FPrinters->Strings(index));
  }
  return FDevice;
}

// Goes through the device, so with FIndex at -1 it gives the position of the default printer, and
// -1 only when no device is found.
int TPrinter::PrinterIndex() {
  auto device = Device();
  return device ? FPrinters->IndexOf(device->Name()) : -1;
}

// Accepts -1 for the default printer. The mode is dropped with the device because its paper and
// tray numbers belong to the former printer.
void TPrinter::SetPrinterIndex(int Value) {
  if (FDocument) throw EPrinter("Printing in progress");
  EnsureListed();
  if (Value < -1 || Value >= FPrinters->Count()) throw EPrinter("Printer selected is not valid");
  FIndex = Value;
  FDevice.reset();
  FMode.reset();
}

TPrinterDevice& TPrinter::Require() {
  auto device = Device();
  if (!device) throw EPrinter("没有安装打印机");
  return *device;
}

// Until a mode has been stored, this follows the defaults of the current device.
TDeviceMode TPrinter::DeviceMode() {
  if (!FMode) {
    auto device = Device();
    return device ? device->DefaultMode() : TDeviceMode{};
  }
  return *FMode;
}

// Refused while a document is open, which also bars SetOrientation and SetCopies between pages.
void TPrinter::SetDeviceMode(const TDeviceMode& Value) {
  if (FDocument) throw EPrinter("Printing in progress");
  FMode = Value;
  FMode->Copies = std::max(1, FMode->Copies);
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  // Changes one setting in a copy of the whole mode. Storing it pins the other settings too, which
  // no longer follow the device's defaults until another printer is set.
  TDeviceMode m = DeviceMode();
  m.Orientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  SetDeviceMode(m);
}

void TPrinter::SetCopies(int Value) {
  TDeviceMode m = DeviceMode();
  m.Copies = Value;
  SetDeviceMode(m);
}

// The printable width in device pixels, turned with the orientation; 0 without a printer.
int TPrinter::PageWidth() { return Device() ? Device()->Geometry(DeviceMode()).PrintableWidth : 0; }
int TPrinter::PageHeight() { return Device() ? Device()->Geometry(DeviceMode()).PrintableHeight : 0; }

// During a document this is the canvas of the current page. At other times it draws into a
// recording context of the same size and resolution, so text can be measured before BeginDoc.
TCanvas* TPrinter::Canvas() {
  if (!FDocument) {
    // Between documents: a context that measures at the printer's resolution.
    TPageGeometry g = Device() ? Device()->Geometry(DeviceMode()) : TPageGeometry{};
    int dpi = Device() ? Device()->DPIY() : 600;
    if (!FMeasure || FMeasure->PixelsPerInch() != dpi || FMeasure->DeviceWidth() != g.PrintableWidth ||
        FMeasure->DeviceHeight() != g.PrintableHeight) {
      // The canvas may still hold the old context, so it lets go before that context is replaced.
      FCanvas->SetHandle(nullptr);
      FMeasure = std::make_unique<TRecordingDC>(g.PrintableWidth, g.PrintableHeight);
      FMeasure->SetPixelsPerInch(dpi);
    }
    if (FCanvas->HandleAllocated() == false) FCanvas->SetHandle(FMeasure.get());
  }
  return FCanvas.get();
}

// Expects an open FDocument. The mode is read again for each page and serves both for the geometry
// and for the page itself.
void TPrinter::StartPage() {
  TDeviceMode mode = DeviceMode();
  TPageGeometry g = FDocument->Printer().Geometry(mode);
  TDeviceContext* dc = FDocument->StartPage(mode);
  // Moves the origin to the corner of the printable area, so that (0, 0) on the canvas is the
  // first spot the printer can reach.
  dc->SetViewportOrgEx(g.OffsetX, g.OffsetY);
  FCanvas->SetHandle(dc);
  ++FPageNumber;
}

void TPrinter::BeginDoc() {
  if (FDocument) throw EPrinter("Printing in progress");
  TPrinterDevice& device = Require();
  FAborted = false;
  FPageNumber = 0;
  FDocument = device.BeginDoc(FTitle, FFileName);
  StartPage();
}

void TPrinter::NewPage() {
  if (!FDocument) throw EPrinter("Printing not in progress");
  // The canvas must let go of the page's context before the page is finished.
  FCanvas->SetHandle(nullptr);
  FDocument->EndPage();
  StartPage();
}

void TPrinter::EndDoc() {
  if (!FDocument) throw EPrinter("Printing not in progress");
  FCanvas->SetHandle(nullptr);
  // Moved out first, so that TPrinter is ready for a new document even when EndDoc throws.
  std::unique_ptr<TPrintDocument> doc = std::move(FDocument);
  doc->EndDoc();
}

void TPrinter::Abort() {
  if (!FDocument) throw EPrinter("Printing not in progress");
  FCanvas->SetHandle(nullptr);
  FDocument->Abort();
  FDocument.reset();
  // Stays true until the next BeginDoc, so code that was printing can still find out.
  FAborted = true;
}

namespace {
// Holds the one pointer shared by Printer, SetPrinter and PrinterOwner, null until it is first
// needed.
TPrinter*& CurrentPrinter() {
  static TPrinter* printer = nullptr;
  return printer;
}
struct TPrinterOwner {
  // Deletes the current printer at program exit, which also aborts a document left open.
  ~TPrinterOwner() { delete CurrentPrinter(); }
} PrinterOwner;
}  // namespace

TPrinter* Printer() {
  if (!CurrentPrinter()) CurrentPrinter() = new TPrinter();
  return CurrentPrinter();
}

// The caller takes over the printer returned, which may be null. NewPrinter belongs to this code
// from now on and is deleted at exit if still set; after a null, the next Printer() makes a new
// one.
TPrinter* SetPrinter(TPrinter* NewPrinter) {
  TPrinter* old = CurrentPrinter();
  CurrentPrinter() = NewPrinter;
  return old;
}
