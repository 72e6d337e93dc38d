/*
 * Builds the open/save, folder, font and colour dialogs in code and runs them modally. The open
 * and save dialog is one form class that works on a parameter record: it lists a folder, turns the
 * typed or selected names into checked full paths, and writes them back when they are accepted.
 * The folder, font and colour dialogs are each a single function whose controls and handlers share
 * its local variables. They edit working copies or selections and change the caller's value only
 * after the form closes with OK. Files are reached through the error-code calls of
 * std::filesystem, so an unreadable folder gives a short or empty list and not an exception.
 */
#include "platform/ui/FileDialogs.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <system_error>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"

namespace fs = std::filesystem;

namespace {

// One entry of the file type list. An empty Patterns accepts every file name, see Matches.
struct TFilterItem {
  String Description;
  std::vector<String> Patterns;
};

// Cuts the filter at each bar and pairs the parts as description and patterns:
// "Pictures|*.jpg;*.png|All|*.*" gives four parts and so two items.
std::vector<TFilterItem> ParseFilter(const String& Filter) {
  std::vector<TFilterItem> out;
  std::vector<String> parts;
  std::size_t start = 0;
  // The <= lets a trailing bar yield a last empty part, so "All|" still forms a pair, with no
  // patterns. At the last part bar is size(), start becomes size() + 1 and the loop ends.
  while (start <= Filter.size()) {
    std::size_t bar = Filter.find('|', start);
    if (bar == String::npos) bar = Filter.size();
    parts.push_back(Filter.substr(start, bar - start));
    start = bar + 1;
  }
  // A last part without a partner is dropped, because i + 1 must still be inside the list.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFilterItem item{parts[i], {}};
    std::size_t p = 0;
    const String& list = parts[i + 1];
    while (p <= list.size()) {
      std::size_t semi = list.find(';', p);
      if (semi == String::npos) semi = list.size();
      String pattern = Trim(list.substr(p, semi - p));
      // Blanks around a pattern and empty pieces are discarded: "*.bmp; *.jpg;" gives two
      // patterns.
      if (!pattern.empty()) item.Patterns.push_back(pattern);
      p = semi + 1;
    }
    out.push_back(item);
  }
  // Text without any bar forms no pair; it becomes the description of a single type that shows
  // every file. An empty filter gives no types at all.
  if (out.empty() && !Filter.empty()) out.push_back({Filter, {"*"}});
  return out;
}

// True when one pattern fits the whole name, ignoring case, so "*.jpg" also finds "A.JPG".
bool Matches(const std::vector<String>& Patterns, const String& Name) {
  if (Patterns.empty()) return true;
  for (const String& p : Patterns) {
    // "*.*" means every file, with or without a dot.
    if (p == "*.*" || fnmatch(p.c_str(), Name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

// "a b" "c": the names of a multiple choice, each quoted; a single unquoted name as is.
std::vector<String> SplitNames(const String& Text) {
  std::vector<String> names;
  String t = Trim(Text);
  // Without a leading quote the whole text is one name, so my file.txt keeps its blank and is not
  // split.
  if (t.empty() || t.front() != '"') {
    if (!t.empty()) names.push_back(t);
    return names;
  }
  std::size_t i = 0;
  while ((i = t.find('"', i)) != String::npos) {
    std::size_t end = t.find('"', i + 1);
    // A missing closing quote takes the rest of the text as the name. Then i passes the end, where
    // find returns npos and stops the loop.
    if (end == String::npos) end = t.size();
    String name = t.substr(i + 1, end - i - 1);
    if (!name.empty()) names.push_back(name);
    i = end + 1;
  }
  return names;
}

// Kilobytes are rounded up: 1023 stays in bytes, 1024 gives 1 KB and 1025 gives 2 KB. The value
// file_size returns on an error is the largest possible one; adding 1023 wraps it to 1022, which
// shows as 0 KB.
String FormatSize(std::uintmax_t Bytes) {
  if (Bytes < 1024) return Format("%d 字节", {static_cast<int>(Bytes)});
  return Format("%d KB", {static_cast<Int64>((Bytes + 1023) / 1024)});
}

// Works on the text only: "/a/./b/../c" becomes "/a/c" without looking at the disk or following
// links.
String PathText(const fs::path& P) { return P.lexically_normal().string(); }

// The open and save dialog: the folder's files in a report list, the file name and the
// file type, OK and Cancel.
class TFileDialogForm {
public:
  // Creates the controls first, then picks the type and the folder, and only then calls Refresh,
  // which reads both. Filters is filled before the body runs because the type list is made from
  // it.
  explicit TFileDialogForm(TFileDialogParams& AParams) : Params(AParams), Filters(ParseFilter(AParams.Filter)) {
    Form = CreateDialogForm(!Params.Title.empty() ? Params.Title : Params.Save ? "另存为" : "打开", 480, 325);
    Folder = AddDialogControl<TEdit>(Form.get(), Bounds(90, 8, 290, 21));
    Folder->SetReadOnly(true);
    AddDialogLabel(Form.get(), 8, 12, "查找范围(&I):", Folder);
    auto* up = AddDialogControl<TButton>(Form.get(), Bounds(388, 7, 84, 23), "上一级(&U)");
    up->OnClick = [this](TObject*) { GoUp(); };
    List = AddDialogControl<TListView>(Form.get(), Bounds(8, 38, 464, 188));
    List->SetViewStyle(vsReport);
    List->SetRowSelect(true);
    List->SetReadOnly(true);
    List->SetHideSelection(false);
    List->SetMultiSelect(Params.AllowMultiSelect);
    struct {
      const char* Caption;
      int Width;
      TAlignment Alignment;
    } cols[] = {{"名称", 230, taLeftJustify}, {"大小", 90, taRightJustify}, {"修改日期", 120, taLeftJustify}};
    for (auto& c : cols) {
      TListColumn* col = List->Columns()->Add();
      col->SetCaption(c.Caption);
      col->SetWidth(c.Width);
      col->SetAlignment(c.Alignment);
    }
    List->OnSelectItem = [this](TObject*, TListItem*, bool) { SelectionToName(); };
    List->OnDblClick = [this](TObject*) { OpenFocused(); };
    List->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_BACK) {
        GoUp();
        // Clearing the key marks it as handled, so the list does not act on Backspace as well.
        Key = 0;
      }
    };
    Name = AddDialogControl<TEdit>(Form.get(), Bounds(90, 236, 290, 21));
    AddDialogLabel(Form.get(), 8, 240, "文件名(&N):", Name);
    Types = AddDialogControl<TListBox>(Form.get(), Bounds(90, 264, 290, 52));
    AddDialogLabel(Form.get(), 8, 268, "文件类型(&T):", Types);
    for (const TFilterItem& f : Filters) Types->Items()->Add(f.Description);
    Types->OnClick = [this](TObject*) { Refresh(); };
    TButton* ok = AddDialogButtons(Form.get(), 388, 235, Params.Save ? "保存(&S)" : "打开(&O)", true);
    ok->OnClick = [this](TObject*) { Accept(); };
    // FilterIndex counts from 1 and the list box from 0. Values out of range are pulled in: with
    // three types, 0 selects the first and 9 the third.
    if (!Filters.empty()) Types->SetItemIndex(std::clamp(Params.FilterIndex, 1, static_cast<int>(Filters.size())) - 1);
    // The starting folder: the proposed name's, else InitialDir, else the current one.
    std::error_code ec;
    // Each later test that succeeds overrides the one before, so the folder in FileName wins over
    // InitialDir. A folder that does not exist is passed over.
    fs::path start = fs::current_path(ec);
    if (!Params.InitialDir.empty() && fs::is_directory(Params.InitialDir, ec)) start = Params.InitialDir;
    fs::path proposed(Params.FileName);
    if (proposed.has_parent_path() && fs::is_directory(proposed.parent_path(), ec)) start = proposed.parent_path();
    // Made absolute so that GoUp can climb from a relative start and the accepted paths are
    // complete.
    Dir = fs::absolute(start, ec);
    Name->SetText(proposed.filename().string());
    Refresh();
    Form->SetActiveControl(Name);
  }

  bool Run() { return Form->ShowModal() == mrOk; }

private:
  // One row of the list. Name has no folder, so it means something only together with the current
  // Dir.
  struct TEntry {
    String Name;
    bool IsDir;
  };

  // Reads Dir again and rebuilds the rows. This replaces Entries, so a TEntry pointer obtained
  // before the call must not be used after it.
  void Refresh() {
    Folder->SetText(PathText(Dir));
    // Stays null when no type is selected, and then no file is filtered out.
    const std::vector<String>* patterns = nullptr;
    int type = Types->ItemIndex();
    if (type >= 0 && type < static_cast<int>(Filters.size())) patterns = &Filters[type].Patterns;
    Entries.clear();
    std::error_code ec;
    for (fs::directory_iterator it(Dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
      String name = it->path().filename().string();
      // Names that start with a dot are hidden, folders included.
      if (name.empty() || name[0] == '.') continue;
      // A separate error code, because ec controls the loop: an entry that cannot be examined,
      // such as a broken link, counts as a file and does not end the listing.
      std::error_code e2;
      bool dir = it->is_directory(e2);
      // The patterns apply to files only; folders stay visible so that the user can walk through
      // them.
      if (!dir && patterns != nullptr && !Matches(*patterns, name)) continue;
      Entries.push_back({name, dir});
    }
    // Folders first, then by name. The sorting has to be finished before the rows are made, since
    // they keep pointers to the elements and sorting moves the contents.
    std::sort(Entries.begin(), Entries.end(), [](const TEntry& A, const TEntry& B) {
      if (A.IsDir != B.IsDir) return A.IsDir;
      return AnsiCompareText(A.Name, B.Name) < 0;
    });
    List->Items()->BeginUpdate();
    List->Items()->Clear();
    for (TEntry& e : Entries) {
      TListItem* item = List->Items()->Add();
      item->SetCaption(e.Name);
      // The pointer stays good because Entries neither grows nor is reordered until the next
      // Refresh.
      item->SetData(&e);
      std::error_code e3;
      fs::path full = Dir / e.Name;
      item->SubItems()->Add(e.IsDir ? String("文件夹") : FormatSize(fs::file_size(full, e3)));
      auto when = fs::last_write_time(full, e3);
      // last_write_time resets e3 when it succeeds, so a size that could not be read does not
      // suppress the date. Without a date the row just has no third column.
      if (!e3) {
        // File times count from the file clock's own epoch; to_sys brings them to the system
        // clock, whose seconds UnixToDateTime expects.
        auto secs = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(when).time_since_epoch()).count();
        item->SubItems()->Add(FormatDateTime("yyyy-mm-dd hh:nn", UnixToDateTime(secs)));
      }
    }
    List->Items()->EndUpdate();
  }

  static TDateTime UnixToDateTime(long long Secs) {
    // Local time, as the file list of the desktop shows it.
    time_t t = static_cast<time_t>(Secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0: 124 and 0 stand for January 2024.
    return EncodeDateTime(static_cast<Word>(tm.tm_year + 1900), static_cast<Word>(tm.tm_mon + 1),
                          static_cast<Word>(tm.tm_mday), static_cast<Word>(tm.tm_hour), static_cast<Word>(tm.tm_min),
                          static_cast<Word>(tm.tm_sec), 0);
  }

  // Turns a row back into its entry; no row gives null, which OpenFocused and Accept test for.
  TEntry* EntryOf(TListItem* Item) { return Item != nullptr ? static_cast<TEntry*>(Item->Data()) : nullptr; }

  // Copies the selected files into the name box in the form that SplitNames reads back: one name
  // plain, two as "a.txt" "b.txt". Folders are left out, and with no file selected the typed text
  // stays.
  void SelectionToName() {
    std::vector<String> files;
    for (int i = 0; i < List->Items()->Count(); ++i) {
      TListItem* item = List->Items()->Item(i);
      if (item->Selected() && !EntryOf(item)->IsDir) files.push_back(item->Caption());
    }
    if (files.size() == 1) Name->SetText(files.front());
    else if (files.size() > 1) {
      String text;
      for (const String& f : files) text += (text.empty() ? "\"" : " \"") + f + "\"";
      Name->SetText(text);
    }
  }

  void Navigate(const fs::path& To) {
    Dir = To.lexically_normal();
    Refresh();
  }

  void GoUp() {
    // The parent of the root is the root itself, so the second test stops there.
    if (Dir.has_parent_path() && Dir.parent_path() != Dir) Navigate(Dir.parent_path());
  }

  void OpenFocused() {
    TEntry* e = EntryOf(List->ItemFocused());
    if (e == nullptr) return;
    // The new path is built before Navigate runs; its Refresh destroys the entry e points to.
    if (e->IsDir) Navigate(Dir / e->Name);
    else Accept();
  }

  // Checks the names one after another and closes the form only when each has passed. An early
  // return leaves the dialog open and Params untouched, even if earlier names were fine.
  void Accept() {
    // Enter in the list opens a folder.
    if (Form->ActiveControl() == List) {
      TEntry* e = EntryOf(List->ItemFocused());
      if (e != nullptr && e->IsDir) {
        Navigate(Dir / e->Name);
        return;
      }
    }
    std::vector<String> names = SplitNames(Name->Text());
    if (names.empty()) return;
    // Without multiple choice only the first quoted name counts.
    if (names.size() > 1 && !Params.AllowMultiSelect) names.resize(1);
    std::vector<String> paths;
    std::error_code ec;
    for (String name : names) {
      // A relative name belongs to the folder on show, not to the process's current directory.
      fs::path p = fs::path(name).is_absolute() ? fs::path(name) : Dir / name;
      p = p.lexically_normal();
      // A single name that is a folder is opened instead of returned, and the name box is emptied
      // for the next entry.
      if (names.size() == 1 && fs::is_directory(p, ec)) {
        Name->SetText("");
        Navigate(p);
        return;
      }
      // A name with wildcards filters the list instead.
      if (name.find_first_of("*?") != String::npos) {
        // The typed pattern replaces those of the selected type and stays in force while the
        // dialog is open. If there are no types, one is made from it, and the list box gets a
        // matching row so that Refresh finds it by index.
        if (!Filters.empty()) Filters[std::max(0, Types->ItemIndex())].Patterns = {p.filename().string()};
        else Filters.push_back({name, {p.filename().string()}});
        if (Types->ItemIndex() < 0) {
          Types->Items()->Add(name);
          Types->SetItemIndex(0);
        }
        Navigate(p.parent_path());
        return;
      }
      // Only a name without an extension gets the default: "report" becomes "report.txt",
      // "report.csv" stays. This comes before the existence tests so that the overwrite question
      // is about the file really written.
      if (Params.Save && !Params.DefaultExt.empty() && p.extension().empty()) p += "." + Params.DefaultExt;
      if ((Params.PathMustExist || Params.FileMustExist) && !fs::is_directory(p.parent_path(), ec)) {
        MessageDlg(PathText(p) + "\n路径不存在。\n请检查路径是否正确。", mtWarning, TMsgDlgButtons{mbOK});
        return;
      }
      if (Params.FileMustExist && !fs::exists(p, ec)) {
        MessageDlg(PathText(p) + "\n找不到文件。\n请检查文件名是否正确。", mtWarning, TMsgDlgButtons{mbOK});
        return;
      }
      // Anything but Yes, closing the question included, returns to the dialog.
      if (Params.Save && Params.OverwritePrompt && fs::exists(p, ec) &&
          MessageDlg(PathText(p) + " 已存在。\n要替换它吗?", mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
      paths.push_back(PathText(p));
    }
    Params.Files = paths;
    Params.FileName = paths.front();
    // Back to counting from 1, the reverse of the constructor's step.
    if (Types->ItemIndex() >= 0) Params.FilterIndex = Types->ItemIndex() + 1;
    Form->SetModalResult(mrOk);
  }

  TFileDialogParams& Params;
  std::vector<TFilterItem> Filters;
  fs::path Dir;
  std::vector<TEntry> Entries;  // the list items point here: kept until the form is gone
  // Declared after Entries and therefore destroyed before it, so the rows go before the entries
  // they point to.
  std::unique_ptr<TForm> Form;
  TEdit* Folder = nullptr;
  TListView* List = nullptr;
  TEdit* Name = nullptr;
  TListBox* Types = nullptr;
};

}  // namespace

// The form lives only for this call; what remains is the result in Params.
bool RunFileDialog(TFileDialogParams& Params) {
  TFileDialogForm dialog(Params);
  return dialog.Run();
}

// TOpenDialog

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}
TOpenDialog::~TOpenDialog() = default;

TStrings* TOpenDialog::Files() const { return FFiles.get(); }

// Copies the properties into a parameter record and back. When the dialog reports false, the file
// name, the filter index and the file list keep their old values.
bool TOpenDialog::Execute() {
  TFileDialogParams p;
  p.Save = IsSave();
  p.Title = FTitle;
  p.Filter = FFilter;
  p.FilterIndex = FFilterIndex;
  // Stored with or without its dot (".jpg" or "jpg"); the dialog takes it without.
  p.DefaultExt = !FDefaultExt.empty() && FDefaultExt[0] == '.' ? FDefaultExt.substr(1) : FDefaultExt;
  p.InitialDir = FInitialDir;
  p.FileName = FFileName;
  p.OverwritePrompt = FOptions.Contains(ofOverwritePrompt);
  p.FileMustExist = FOptions.Contains(ofFileMustExist);
  p.PathMustExist = FOptions.Contains(ofPathMustExist);
  p.AllowMultiSelect = FOptions.Contains(ofAllowMultiSelect);
  if (!ExecuteFileDialog(p)) return false;
  FFileName = p.FileName;
  FFilterIndex = p.FilterIndex;
  FFiles->Clear();
  for (const String& f : p.Files) FFiles->Add(f);
  return true;
}

// SelectDirectory

bool SelectDirectory(const String& Caption, const String& Root, String& Directory) {
  // Each path has its own allocation because the nodes keep its address, and the vector may move
  // its elements as it grows. Declared before the form, it also outlives the tree.
  std::vector<std::unique_ptr<String>> paths;  // the node data: each node's full path
  auto form = CreateDialogForm(Caption.empty() ? String("浏览文件夹") : Caption, 320, 330);
  auto* tree = AddDialogControl<TTreeView>(form.get(), Bounds(8, 8, 304, 250));
  tree->SetReadOnly(true);
  tree->SetHideSelection(false);
  auto* path = AddDialogControl<TEdit>(form.get(), Bounds(8, 266, 304, 21));
  path->SetReadOnly(true);
  TButton* ok = AddDialogButtons(form.get(), 136, 297, "确定", false);
  auto pathOf = [](TTreeNode* Node) { return Node != nullptr ? *static_cast<String*>(Node->Data()) : String(); };
  // Stops at the first visible subfolder, as only the answer yes or no is needed.
  auto hasSubfolders = [](const fs::path& P) {
    std::error_code ec;
    for (fs::directory_iterator it(P, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code e2;
      if (it->is_directory(e2) && it->path().filename().string()[0] != '.') return true;
    }
    return false;
  };
  auto addNode = [&](TTreeNode* Parent, const fs::path& P, const String& Text) {
    paths.push_back(std::make_unique<String>(PathText(P)));
    TTreeNode* n = tree->Items()->AddChildObject(Parent, Text, paths.back().get());
    // Lets a closed node show that it can be opened before its children have been read.
    n->SetHasChildren(hasSubfolders(P));
    return n;
  };
  // Subfolders are read when a folder opens.
  tree->OnExpanding = [&](TObject*, TTreeNode* Node, bool&) {
    // A node that already has children is not read a second time, which would add them twice.
    if (Node->Count() > 0) return;
    std::vector<String> names;
    std::error_code ec;
    fs::path dir(pathOf(Node));
    for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code e2;
      String name = it->path().filename().string();
      if (!name.empty() && name[0] != '.' && it->is_directory(e2)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const String& A, const String& B) { return AnsiCompareText(A, B) < 0; });
    for (const String& name : names) addNode(Node, dir / name, name);
    // The subfolders may have vanished since the node was made; the mark is then taken back.
    if (names.empty()) Node->SetHasChildren(false);
  };
  tree->OnChange = [&](TObject*, TTreeNode* Node) { path->SetText(pathOf(Node)); };
  fs::path root = Root.empty() ? fs::path("/") : fs::path(Root);
  std::error_code ec;
  // A root that is not a folder fails here, before the form is shown.
  if (!fs::is_directory(root, ec)) return false;
  TTreeNode* top = addNode(nullptr, root, PathText(root));
  // Open the way down to the starting folder.
  TTreeNode* current = top;
  fs::path start = Directory.empty() ? root : fs::path(Directory).lexically_normal();
  fs::path rel = start.lexically_relative(root);
  // From root "/home" to "/home/ann/docs" this gives "ann/docs". The root itself gives "." and a
  // folder outside it starts with "..", so both leave the root selected. A hidden first folder
  // does too, as the tree does not list it.
  if (!rel.empty() && rel.native()[0] != '.') {
    for (const fs::path& part : rel) {
      // Expanding must come before the search, because OnExpanding creates the children.
      current->Expand(false);
      TTreeNode* next = nullptr;
      for (TTreeNode* c = current->GetFirstChild(); c != nullptr; c = c->getNextSibling())
        if (c->Text() == part.string()) next = c;
      // If a part is not found, the deepest folder reached so far is selected.
      if (next == nullptr) break;
      current = next;
    }
  }
  tree->SetSelected(current);
  ok->SetModalResult(mrOk);
  form->SetActiveControl(tree);
  if (form->ShowModal() != mrOk || tree->Selected() == nullptr) return false;
  Directory = pathOf(tree->Selected());
  return true;
}

// TFontDialog

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

void TFontDialog::SetFont(TFont* Value) { FFont->Assign(Value); }

// Changes a working copy of the font and shows it in the sample; FFont receives it only on OK.
bool TFontDialog::Execute() {
  auto form = CreateDialogForm("字体", 420, 300);
  auto* names = AddDialogControl<TListBox>(form.get(), Bounds(8, 26, 180, 160));
  AddDialogLabel(form.get(), 8, 8, "字体(&F):", names);
  auto* styles = AddDialogControl<TListBox>(form.get(), Bounds(196, 26, 110, 160));
  AddDialogLabel(form.get(), 196, 8, "字形(&Y):", styles);
  auto* sizes = AddDialogControl<TListBox>(form.get(), Bounds(314, 26, 98, 160));
  AddDialogLabel(form.get(), 314, 8, "大小(&S):", sizes);
  auto* sample = AddDialogControl<TGroupBox>(form.get(), Bounds(8, 194, 298, 98), "示例");
  auto* text = new TLabel(form.get());
  text->SetAutoSize(false);
  text->SetAlignment(taCenter);
  text->SetLayout(tlCenter);
  text->SetBoundsRect(Bounds(8, 20, 282, 70));
  text->SetCaption("AaBbYyZz 旅行社");
  text->SetParentFont(false);
  text->SetParent(sample);
  TButton* ok = AddDialogButtons(form.get(), 328, 200, "确定", true);
  ok->SetModalResult(mrOk);
  names->Items()->Assign(Screen->Fonts());
  // The order matters: the row number is used as bits, 1 for italic and 2 for bold, so bold italic
  // is row 3.
  const char* styleNames[] = {"常规", "倾斜", "粗体", "粗偏斜体"};
  for (const char* s : styleNames) styles->Items()->Add(s);
  const int sizeList[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  for (int s : sizeList) sizes->Items()->Add(std::to_string(s));
  auto work = std::make_unique<TFont>();
  work->Assign(FFont.get());
  // A font name or size that is not in its list leaves that list without a selection. The update
  // handler then skips it, so a size of 13 survives until the user picks another.
  names->SetItemIndex(names->Items()->IndexOf(work->Name()));
  TFontStyles st = work->Style();
  styles->SetItemIndex((st.Contains(fsItalic) ? 1 : 0) + (st.Contains(fsBold) ? 2 : 0));
  sizes->SetItemIndex(sizes->Items()->IndexOf(std::to_string(work->Size())));
  auto update = [&](TObject*) {
    if (names->ItemIndex() >= 0) work->SetName(names->Items()->Strings(names->ItemIndex()));
    if (styles->ItemIndex() >= 0) {
      TFontStyles s = work->Style();
      // Only bold and italic are replaced; other styles of the font, such as underline, stay as
      // they were.
      s.Exclude(fsBold);
      s.Exclude(fsItalic);
      if (styles->ItemIndex() & 1) s.Include(fsItalic);
      if (styles->ItemIndex() & 2) s.Include(fsBold);
      work->SetStyle(s);
    }
    // The row is an index into sizeList, so the list box must keep the same order.
    if (sizes->ItemIndex() >= 0) work->SetSize(sizeList[sizes->ItemIndex()]);
    text->Font()->Assign(work.get());
  };
  names->OnClick = update;
  styles->OnClick = update;
  sizes->OnClick = update;
  // Fills the sample once before the user clicks anything.
  update(nullptr);
  form->SetActiveControl(names);
  if (form->ShowModal() != mrOk) return false;
  FFont->Assign(work.get());
  return true;
}

// TColorDialog

namespace {

// The basic colours, as the colour dialog of the desktop offers them (8 columns, 6 rows).
constexpr COLORREF kBasicColors[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),  RGB(128, 255, 255), RGB(0, 128, 255),
    RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),
    RGB(0, 255, 0),     RGB(0, 128, 128),   RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),    RGB(0, 0, 0),       RGB(128, 128, 0),
    RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

}  // namespace

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

TStrings* TColorDialog::CustomColors() const { return FCustomColors.get(); }

// Offers the fixed palette and sixteen custom colours, and stores the chosen one in FColor. The
// custom colours are only read here, from the entries ColorA to ColorP.
bool TColorDialog::Execute() {
  constexpr int kCustom = 16;
  COLORREF custom[kCustom];
  for (int k = 0; k < kCustom; ++k) {
    const String value = FCustomColors->Values(String("Color") + static_cast<char>('A' + k));
    // White stays in place when an entry is missing, longer than six digits or not entirely
    // hexadecimal.
    custom[k] = RGB(255, 255, 255);
    if (value.empty() || value.size() > 6) continue;
    char* end = nullptr;
    unsigned long v = std::strtoul(value.c_str(), &end, 16);
    // The end test rejects partly read text such as "12XY". COLORREF keeps red in the lowest byte,
    // so "FF" is red and "FF0000" is blue.
    if (end != nullptr && *end == 0) custom[k] = static_cast<COLORREF>(v);
  }
  auto form = CreateDialogForm("颜色", 232, 282);
  // A grid of swatches, eight to a row; the chosen one is framed.
  auto swatches = [&form](int Top, int Rows, const COLORREF* Colors) {
    // Each cell takes its size plus a grid line of one pixel: 8 * (26 + 1) + 1 = 217 across, and
    // for six rows 6 * (23 + 1) + 1 = 145 down.
    auto* grid = AddDialogControl<TDrawGrid>(form.get(), Bounds(8, Top, 217, Rows * 24 + 1));
    grid->SetScrollBars(ssNone);
    grid->SetColCount(8);
    grid->SetRowCount(Rows);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetDefaultColWidth(26);
    grid->SetDefaultRowHeight(23);
    grid->SetGridLineWidth(1);
    grid->SetOptions({goDrawFocusSelected});
    // The handler keeps the address of the colours, so the array has to live as long as the form;
    // custom is declared before it.
    grid->OnDrawCell = [grid, Colors](TObject*, int ACol, int ARow, TRect R, TGridDrawState State) {
      TCanvas* c = grid->Canvas();
      TRect swatch = R;
      // Leaves three pixels on each side, where the first fill shows as the frame of the selected
      // cell.
      InflateRect(swatch, -3, -3);
      c->Brush()->SetColor(State.Contains(gdSelected) ? clWindowText : clBtnFace);
      c->FillRect(R);
      c->Brush()->SetColor(static_cast<TColor>(Colors[ARow * 8 + ACol]));
      c->FillRect(swatch);
    };
    return grid;
  };
  TDrawGrid* basic = swatches(26, 6, kBasicColors);
  AddDialogLabel(form.get(), 8, 8, "基本颜色(&B):", basic);
  TDrawGrid* own = swatches(196, 2, custom);
  AddDialogLabel(form.get(), 8, 178, "自定义颜色(&C):", own);
  TButton* ok = AddDialogButtons(form.get(), 48, 253, "确定", false);
  ok->SetModalResult(mrOk);
  // The colour comes from the grid the user was in last.
  TDrawGrid* chosenFrom = basic;
  basic->OnEnter = [&chosenFrom, basic](TObject*) { chosenFrom = basic; };
  own->OnEnter = [&chosenFrom, own](TObject*) { chosenFrom = own; };
  COLORREF start = ColorToRGB(FColor);
  TDrawGrid* startGrid = basic;
  // There is no break, so the last match counts: RGB(64, 0, 64) is in the table at 38 and 46 and
  // ends up at column 6, row 5.
  for (int i = 0; i < 48; ++i)
    if (kBasicColors[i] == start) basic->MoveColRow(i % 8, i / 8, true, true);
  // The custom grid is searched only when the palette lacks the colour. White therefore starts in
  // the palette, not on an unset custom cell.
  if (std::find(std::begin(kBasicColors), std::end(kBasicColors), start) == std::end(kBasicColors))
    for (int k = 0; k < kCustom; ++k)
      if (custom[k] == start) {
        own->MoveColRow(k % 8, k / 8, true, true);
        startGrid = own;
        break;
      }
  form->SetActiveControl(startGrid);
  // Set directly, so that OK without any further move reads the right grid whether or not OnEnter
  // has fired.
  chosenFrom = startGrid;
  if (form->ShowModal() != mrOk) return false;
  // The cell becomes an index the same way as in the drawing: row 1, column 3 is colour 11.
  FColor = chosenFrom == own ? static_cast<TColor>(custom[own->Row() * 8 + own->Col()])
                             : static_cast<TColor>(kBasicColors[basic->Row() * 8 + basic->Col()]);
  return true;
}

TRAVEL_IMPLEMENT_CLASS(TCommonDialog, TComponent)
TRAVEL_IMPLEMENT_CLASS(TOpenDialog, TCommonDialog)
TRAVEL_IMPLEMENT_CLASS(TSaveDialog, TOpenDialog)
TRAVEL_IMPLEMENT_CLASS(TFontDialog, TCommonDialog)
TRAVEL_IMPLEMENT_CLASS(TColorDialog, TCommonDialog)
