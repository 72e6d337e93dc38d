/*
 * Runs a two-page export dialog and writes the file while the dialog is closing. The first page
 * moves fields between two list boxes, each mirrored by a vector of field indexes that must change
 * in step with it. The second page sets the format and the file name. The confirming button only
 * sets the modal result; CloseQuery then checks the input, builds the columns from FChosen and
 * calls the writer, or refuses to close so that the user can correct something.
 */
#include "app/lists/DataExporter.h"

#include <filesystem>

#include "app/lists/DataExport.h"
#include "app/lists/zrDBGrids.h"
#include "app/shell/Links.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Shell.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TDataExporterFrm, TaFrm)

TRAVEL_PUBLISHED(TDataExporterFrm) {
  // A wide text, as a stored form writes it.
  P.Property("SelectedFields", &TDataExporterFrm::SelectedFields, &TDataExporterFrm::SetSelectedFields)
      .Type(TypeInfoWideString());
}

// The wizard's handlers, by name, as its controls, a stored form and a script reach them.
TRAVEL_PUBLISHED_METHODS(TDataExporterFrm) {
  using D = TDataExporterFrm;
  // The constructor finds these handlers through MethodAddress by the same strings, so a renamed
  // handler needs its new name in both places.
  M.Method("AddBtn1Click", &D::AddBtn1Click);
  M.Method("RemoveBtn1Click", &D::RemoveBtn1Click);
  M.Method("ListBox1Click", &D::ListBox1Click);
  M.Method("ListBox2Click", &D::ListBox2Click);
  M.Method("upBtn1Click", &D::upBtn1Click);
  M.Method("downBtn1Click", &D::downBtn1Click);
  M.Method("NxtBtn1Click", &D::NxtBtn1Click);
  M.Method("PriBtn1Click", &D::PriBtn1Click);
  M.Method("RadioGroup1Click", &D::RadioGroup1Click);
  M.Method("Button2Click", &D::Button2Click);
}

namespace {
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const String& Name, int X, int Y, int W, int H) {
  auto* c = new T(Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(X, Y, W, H);
  return c;
}
TButton* MakeButton(TComponent* Owner, TWinControl* Parent, const String& Name, const String& Caption, int X, int Y,
                    TNotifyEvent Click) {
  auto* b = Make<TButton>(Owner, Parent, Name, X, Y, 75, 25);
  b->SetCaption(Caption);
  b->OnClick = std::move(Click);
  return b;
}
}  // namespace

TDataExporterFrm::TDataExporterFrm(TComponent* AOwner, TDataSet* ADataSet) : TaFrm(AOwner), FDataSet(ADataSet) {
  SetDesignedName("DataExporterFrm");
  SetCaption("导出...");
  SetBorderStyle(bsDialog);
  SetClientWidth(480);
  SetClientHeight(360);
  PageControl1 = Make<TPageControl>(this, this, "PageControl1", 8, 8, 464, 300);
  TabSheet1 = new TTabSheet(this);
  TabSheet1->SetName("TabSheet1");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption("选择数据列");
  TabSheet2 = new TTabSheet(this);
  TabSheet2->SetName("TabSheet2");
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->SetCaption("输出");

  Label1 = AddLabel(TabSheet1, "可选项", 8, 8);
  ListBox1 = Make<TListBox>(this, TabSheet1, "ListBox1", 8, 26, 170, 180);
  AddBtn1 = MakeButton(this, TabSheet1, "AddBtn1", " >", 190, 60, MethodAddress(this, "AddBtn1Click"));
  RemoveBtn1 = MakeButton(this, TabSheet1, "RemoveBtn1", "< ", 190, 100, MethodAddress(this, "RemoveBtn1Click"));
  Label2 = AddLabel(TabSheet1, "已选项", 276, 8);
  ListBox2 = Make<TListBox>(this, TabSheet1, "ListBox2", 276, 26, 170, 180);
  upBtn1 = MakeButton(this, TabSheet1, "upBtn1", "上移", 276, 212, MethodAddress(this, "upBtn1Click"));
  downBtn1 = MakeButton(this, TabSheet1, "downBtn1", "下移", 371, 212, MethodAddress(this, "downBtn1Click"));
  Label4 = AddLabel(TabSheet1, "双击左边的列或按\" >\"按钮选择要导出的列,用上移、下移改变顺序.", 8, 246);
  // Nothing is selected yet. ListBox1Click and ListBox2Click enable these buttons once an item is.
  for (TButton* b : {AddBtn1, RemoveBtn1, upBtn1, downBtn1}) b->SetEnabled(false);
  ListBox1->OnClick = MethodAddress(this, "ListBox1Click");
  ListBox1->OnDblClick = MethodAddress(this, "AddBtn1Click");
  ListBox2->OnClick = MethodAddress(this, "ListBox2Click");
  ListBox2->OnDblClick = MethodAddress(this, "RemoveBtn1Click");

  RadioGroup1 = Make<TRadioGroup>(this, TabSheet2, "RadioGroup1", 8, 8, 440, 130);
  RadioGroup1->SetCaption("输出格式");
  for (const char* item : {"文本文件 (*.txt)", "Microsoft Excel电子表格 (*.xlsx)", "网页 (*.html)", "CSV文件 (*.csv)"})
    RadioGroup1->Items()->Add(item);
  RadioGroup1->OnClick = MethodAddress(this, "RadioGroup1Click");
  GroupBox1 = Make<TGroupBox>(this, TabSheet2, "GroupBox1", 8, 150, 440, 60);
  GroupBox1->SetCaption("输出位置");
  Label3 = AddLabel(GroupBox1, "文件", 10, 26);
  edtFileName1 = Make<TEdit>(this, GroupBox1, "edtFileName1", 44, 22, 300, 21);
  edtFileName1->SetText("");
  Button2 = MakeButton(this, GroupBox1, "Button2", "浏览...", 352, 20, MethodAddress(this, "Button2Click"));
  SaveDialog1 = new TSaveDialog(this);

  Button6 = MakeButton(this, this, "Button6", "帮助", 8, 322, [this](TObject*) { ShowHelp(""); });
  PriBtn1 = MakeButton(this, this, "PriBtn1", "上一步(&P)", 226, 322, MethodAddress(this, "PriBtn1Click"));
  NxtBtn1 = MakeButton(this, this, "NxtBtn1", "下一步(&N)", 308, 322, MethodAddress(this, "NxtBtn1Click"));
  Button1 = MakeButton(this, this, "Button1", "取消", 396, 322, nullptr);
  // With this result CloseQuery goes straight to the inherited check, so cancelling needs no valid
  // input and writes nothing.
  Button1->SetModalResult(mrCancel);

  // Both list boxes must exist by now, because LoadFields clears and fills them.
  LoadFields();
  PriBtn1->SetEnabled(false);
  TabSheet2->SetTabVisible(false);
  PageControl1->SetActivePage(TabSheet1);
}

TDataExporterFrm::~TDataExporterFrm() = default;

// Starts the choice afresh with every field of the data set on the left. Without a data set both
// lists stay empty.
void TDataExporterFrm::LoadFields() {
  ListBox1->Items()->Clear();
  ListBox2->Items()->Clear();
  FAvailable.clear();
  FChosen.clear();
  if (!FDataSet) return;
  for (int i = 0; i < FDataSet->FieldCount(); ++i) {
    ListBox1->Items()->Add(FDataSet->Fields()[i]->DisplayLabel());
    FAvailable.push_back(i);
  }
}

// Moves the selected item together with its field index, so that position i in a list box and in
// its vector name the same field. With FromIds {0,1,2} and item 1 selected, field 1 goes to the
// end of ToIds, {0,2} remains and item 1, now field 2, is selected. After the last item is moved,
// the new last one is selected, so repeated clicks can empty the list.
void TDataExporterFrm::Move(TListBox* From, std::vector<int>& FromIds, TListBox* To, std::vector<int>& ToIds,
                            TButton* Button, TObject* Sender) {
  int at = From->ItemIndex();
  if (at < 0 || at >= From->Items()->Count()) return;
  To->Items()->Add(From->Items()->Strings(at));
  ToIds.push_back(FromIds[size_t(at)]);
  From->Items()->Delete(at);
  FromIds.erase(FromIds.begin() + at);
  int left = From->Items()->Count();
  Button->SetEnabled(left > 0);
  if (left > 0) From->SetItemIndex(at < left ? at : left - 1);
  // Focus returns to the list only when a control started the move; SetSelectedFields passes
  // nullptr and leaves the focus alone.
  if (dynamic_cast<TControl*>(Sender) && From->CanFocus()) From->SetFocus();
}

void TDataExporterFrm::AddBtn1Click(TObject* Sender) {
  Move(ListBox1, FAvailable, ListBox2, FChosen, AddBtn1, Sender);
  // Move looks after the add button alone; the three buttons of the right list depend on the
  // selection there and are refreshed here.
  ListBox2Click(ListBox2);
}

void TDataExporterFrm::RemoveBtn1Click(TObject* Sender) {
  Move(ListBox2, FChosen, ListBox1, FAvailable, RemoveBtn1, Sender);
  // Move has enabled the remove button by the item count; this sets it again by the selection,
  // along with the up and down buttons.
  ListBox2Click(ListBox2);
}

void TDataExporterFrm::ListBox1Click(TObject*) { AddBtn1->SetEnabled(ListBox1->ItemIndex() >= 0); }

void TDataExporterFrm::ListBox2Click(TObject*) {
  bool selected = ListBox2->ItemIndex() >= 0 && ListBox2->Items()->Count() > 0;
  RemoveBtn1->SetEnabled(selected);
  upBtn1->SetEnabled(selected);
  downBtn1->SetEnabled(selected);
}

// Swaps the text and the field index with those above, then lets the selection follow, so that
// repeated clicks carry one column upwards. The top item, or no selection at -1, is left alone.
void TDataExporterFrm::upBtn1Click(TObject*) {
  int at = ListBox2->ItemIndex();
  if (at <= 0) return;
  ListBox2->Items()->Exchange(at, at - 1);
  std::swap(FChosen[size_t(at)], FChosen[size_t(at - 1)]);
  ListBox2->SetItemIndex(at - 1);
  ListBox2Click(ListBox2);
}

void TDataExporterFrm::downBtn1Click(TObject*) {
  int at = ListBox2->ItemIndex();
  if (at < 0 || at + 1 >= ListBox2->Items()->Count()) return;
  ListBox2->Items()->Exchange(at, at + 1);
  std::swap(FChosen[size_t(at)], FChosen[size_t(at + 1)]);
  ListBox2->SetItemIndex(at + 1);
  ListBox2Click(ListBox2);
}

// The wanted page is made visible and active before the other is hidden, so the active page is
// never the hidden one. Index 0 is the field page, and any other value shows the output page.
void TDataExporterFrm::ShowPage(int Index) {
  TTabSheet* page = Index == 0 ? TabSheet1 : TabSheet2;
  TTabSheet* other = Index == 0 ? TabSheet2 : TabSheet1;
  page->SetTabVisible(true);
  PageControl1->SetActivePage(page);
  other->SetTabVisible(false);
  PriBtn1->SetEnabled(Index > 0);
  NxtBtn1->SetCaption(Index == 1 ? "确定(&N)" : "下一步(&N)");
}

void TDataExporterFrm::NxtBtn1Click(TObject*) {
  if (PageControl1->ActivePage() == TabSheet2) {
    // Nothing is written here; the result starts the closing of the dialog, and CloseQuery does
    // the export.
    SetModalResult(mrOk);
    return;
  }
  ShowPage(1);
}

void TDataExporterFrm::PriBtn1Click(TObject*) { ShowPage(0); }

// Both tables follow the order of the radio items: 0 text, 1 workbook, 2 HTML, 3 CSV. CloseQuery
// relies on the same numbers, so a new format has to be added in all these places. A file name
// already entered gets the new extension: with CSV chosen, list.txt becomes list.csv.
void TDataExporterFrm::RadioGroup1Click(TObject*) {
  static const char* Filters[] = {"文本文件(*.txt)|*.txt", "Microsoft Excel 电子表格 (*.xlsx)|*.xlsx",
                                  "网页文件(*.htm;*.html)|*.htm;*.html", "CSV文件(*.csv)|*.csv"};
  static const char* Exts[] = {"txt", "xlsx", "html", "csv"};
  int format = RadioGroup1->ItemIndex();
  if (format < 0 || format > 3) return;
  SaveDialog1->SetFilter(Filters[format]);
  SaveDialog1->SetDefaultExt(Exts[format]);
  if (!edtFileName1->Text().empty())
    edtFileName1->SetText(std::filesystem::path(edtFileName1->Text()).replace_extension(Exts[format]).string());
}

void TDataExporterFrm::Button2Click(TObject*) {
  if (SaveDialog1->Execute()) edtFileName1->SetText(SaveDialog1->FileName());
}

String TDataExporterFrm::SelectedFields() const {
  String out;
  for (int i = 0; i < ListBox2->Items()->Count(); ++i) out += ListBox2->Items()->Strings(i) + "\r\n";
  return out;
}

// Adds to the present choice instead of replacing it, in the order of the lines. Labels are
// compared without regard to case, and one that matches no remaining field is skipped. Each match
// leaves the left list, so a label listed twice takes a second field of that label, if there is
// one.
void TDataExporterFrm::SetSelectedFields(const String& Value) {
  if (Value.empty()) return;
  TStringList lines;
  lines.SetText(Value);
  for (int l = 0; l < lines.Count(); ++l) {
    for (int i = 0; i < ListBox1->Items()->Count(); ++i)
      if (SameText(ListBox1->Items()->Strings(i), lines.Strings(l))) {
        // Move acts on the selected item, so the match has to be selected first.
        ListBox1->SetItemIndex(i);
        Move(ListBox1, FAvailable, ListBox2, FChosen, AddBtn1, nullptr);
        break;
      }
  }
  ListBox2Click(ListBox2);
}

bool TDataExporterFrm::CloseQuery() {
  if (ModalResult() != mrOk) return TaFrm::CloseQuery();
  if (FChosen.empty()) {
    ShowMessage("没有选择任何要导出的列,请返回上一步并选择.");
    // Takes back the mrOk, so the dialog stays open for another try; the other refusals below do
    // the same.
    SetModalResult(mrNone);
    return false;
  }
  int format = RadioGroup1->ItemIndex();
  if (format < 0) {
    ShowMessage("必须指定要导出的格式.");
    SetModalResult(mrNone);
    return false;
  }
  String file = Trim(edtFileName1->Text());
  if (file.empty()) {
    ShowMessage("必须指定要导出的文件位置.");
    if (edtFileName1->CanFocus()) edtFileName1->SetFocus();
    SetModalResult(mrNone);
    return false;
  }
  if (std::filesystem::exists(file) &&
      MessageDlg("\r\n该文件已经存在,是否继续执行并覆盖文件?", mtWarning, {mbYes, mbNo}) != mrYes) {
    SetModalResult(mrNone);
    return false;
  }
  std::vector<TExportColumn> columns;
  // The order of FChosen becomes the column order. Fields are taken by index, so two fields with
  // equal labels are still told apart.
  for (int i : FChosen) columns.push_back({FDataSet->Fields()[i]->DisplayLabel(), FDataSet->Fields()[i]});
  const TExportRows rows(FDataSet, FOrder);
  // Formats 0 and 3 share the delimited writer and differ only in the separator, tab or comma.
  int count = format == 1   ? WriteWorkbook(file, rows, columns)
              : format == 2 ? WriteHtmlTable(file, rows, columns)
                            : WriteDelimitedText(file, rows, columns, format == 3 ? ',' : '\t');
  // The file is complete by now; declining only skips opening it, and the dialog closes either way
  // unless the inherited check objects.
  if (MessageDlg("\r\n数据导出成功,共 " + std::to_string(count) + "条记录,是否现在就打开?    ", mtConfirmation,
                 {mbOK, mbCancel}) == mrOk)
    OpenWithProgram(file);
  return TaFrm::CloseQuery();
}
