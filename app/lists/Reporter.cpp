/*
 * Shows the print templates of one report group in a small modal window and passes the chosen one
 * to the report project for preview, design, renaming or deletion. ShowProjReporter builds both
 * objects, and setting the group fills the list. Each list line has its template's id at the same
 * index in FIds, which GetSelected reads for the commands. Adding, renaming and deleting go
 * through FReper first and then reread the list.
 */
#include "app/lists/Reporter.h"

#include <memory>

#include "app/data/Notices.h"
#include "app/lists/zrRep.h"
#include "app/shell/Operators.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDesgn.h"
#include "report/preview/frxPreviewForm.h"

TRAVEL_IMPLEMENT_CLASS(TReporterFrm, TaFrm)

// The design right is given by the caller for each showing and never stored.
TRAVEL_PUBLISHED(TReporterFrm) {
  using R = TReporterFrm;
  P.Property("GroupId", &R::GroupId, &R::SetGroupId).NoDefault();
  P.Property("Reper", &R::Reper, &R::SetReper);
  P.Property("CanDesign", &R::CanDesign, &R::SetCanDesign).Stored(false);
}

// The commands, by name: the buttons and the list's double-click run them.
TRAVEL_PUBLISHED_METHODS(TReporterFrm) {
  // The constructor finds its handlers through these names by MethodAddress, so a name changed
  // here must change there too.
  M.Method("Button4Click", &TReporterFrm::Button4Click);
  M.Method("Button1Click", &TReporterFrm::Button1Click);
  M.Method("Button2Click", &TReporterFrm::Button2Click);
  M.Method("Button5Click", &TReporterFrm::Button5Click);
  M.Method("Button3Click", &TReporterFrm::Button3Click);
}

namespace {
// The preview and designer windows register themselves with the report model when their
// units are part of the program: naming them here makes it so.
[[maybe_unused]] const TClass PreviewWindowClass = TfrxPreviewForm::StaticClass();
[[maybe_unused]] const TClass DesignerClass = TfrxDesigner::StaticClass();
}  // namespace

TReporterFrm::TReporterFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetDesignedName("ReporterFrm");
  SetCaption("打印");
  SetBorderStyle(bsDialog);
  SetFormClientSize(this, 330, 290);
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetFlat(true);
  auto button = [&](const String& Name, const String& Caption, TNotifyEvent OnClick) {
    auto* b = new TToolButton(this);
    b->SetName(Name);
    b->SetParent(ToolBar1);
    b->SetCaption(Caption);
    if (OnClick) b->OnClick = std::move(OnClick);
    return b;
  };
  // The handler numbers do not follow the button order: 重命名 runs Button5Click and 设计 runs
  // Button3Click.
  tbNew1 = button("tbNew1", "新建", MethodAddress(this, "Button1Click"));
  button("ToolButton2", "", nullptr)->SetStyle(tbsSeparator);
  tbDelete1 = button("tbDelete1", "删除", MethodAddress(this, "Button2Click"));
  tbRename1 = button("tbRename1", "重命名", MethodAddress(this, "Button5Click"));
  tbDesign1 = button("tbDesign1", "设计", MethodAddress(this, "Button3Click"));

  Label1 = AddLabel(this, "请选择一种打印样式", 12, 44);
  ListBox1 = new TListBox(this);
  ListBox1->SetName("ListBox1");
  ListBox1->SetParent(this);
  ListBox1->SetBounds(12, 64, 220, 214);
  ListBox1->OnDblClick = MethodAddress(this, "Button4Click");
  Button4 = new TButton(this);
  Button4->SetName("Button4");
  Button4->SetCaption("预览");
  Button4->SetParent(this);
  Button4->SetBounds(244, 64, 75, 25);
  Button4->OnClick = MethodAddress(this, "Button4Click");
  // Return on a template previews it, as a double-click does: 预览 is what the window is for.
  Button4->SetDefault(true);
  Button6 = new TButton(this);
  Button6->SetName("Button6");
  Button6->SetCaption("打印");
  Button6->SetParent(this);
  Button6->SetBounds(244, 96, 75, 25);
  Button6->SetVisible(false);
}

// Setting the group rereads the list at once, even for the same value. LoadList uses its own
// TRepSet, so this works before SetReper is called.
void TReporterFrm::SetGroupId(int Value) {
  FGroupId = Value;
  LoadList();
}

// The right has no field of its own: it is the enabled state of 设计, which SetCanDesign sets
// together with the other three tool buttons.
bool TReporterFrm::CanDesign() const { return tbDesign1->Enabled(); }

void TReporterFrm::SetCanDesign(bool Value) {
  for (TToolButton* b : {tbNew1, tbDelete1, tbRename1, tbDesign1}) b->SetEnabled(Value);
}

// The templates are read before the lines go: a list that cannot be read keeps what it
// showed.
void TReporterFrm::LoadList() {
  TRepSet set;
  set.Query(FGroupId);
  ListBox1->Items()->Clear();
  FIds.clear();
  TDataSet* ds = set.DataSet();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    ListBox1->Items()->Add(set.TitleField()->AsString());
    FIds.push_back(set.IdField()->AsInteger());
  }
  // The first line is selected after each reading, so Return can preview straight away; after a
  // rename the selection is therefore back on the first line.
  if (ListBox1->Items()->Count() > 0) ListBox1->SetItemIndex(0);
}

// Reached only when the change itself raised nothing. Done is shown just when the rereading fails;
// otherwise the new list is answer enough.
void TReporterFrm::LoadListAfter(const String& Done) {
  try {
    LoadList();
  } catch (const Exception&) {
    // The change is in the database: told done, so that nobody makes it a second time
    // (the failure to read, a lost connection, is no failure of the change).
    ShowInfo(Done + "\r\n" + TemplateListBehindText);
  }
}

// With no line selected the index is -1: the operator is told, false comes back, and Title and Id
// stay as they were.
bool TReporterFrm::GetSelected(String& Title, int& Id) {
  int index = ListBox1->ItemIndex();
  if (index < 0 || index >= static_cast<int>(FIds.size())) {
    ShowMessage("请先从左框列表中选中您要操作的项目.");
    return false;
  }
  Title = ListBox1->Items()->Strings(index);
  Id = FIds[static_cast<std::size_t>(index)];
  return true;
}

void TReporterFrm::Button4Click(TObject*) {
  String title;
  int id = 0;
  if (!GetSelected(title, id)) return;
  // The window closes only after Preview returns; an exception from it leaves the window open with
  // its list.
  FReper->Preview(id);
  Close();
}

void TReporterFrm::Button1Click(TObject*) {
  String title;
  if (!InputQuery("添加报表", "请输入报表名称:\t\t", title)) return;
  FReper->NewReport(title, FGroupId);
  LoadListAfter(Format("报表\"%s\"已添加.", {title}));
}

void TReporterFrm::Button5Click(TObject*) {
  String title;
  int id = 0;
  if (!GetSelected(title, id)) return;
  // The prompt starts with the present title, and cancelling it leaves the template alone.
  if (!InputQuery("修改报表标题", "请输入新的报表名称:\t\t", title)) return;
  FReper->RenameReport(id, title);
  LoadListAfter(Format("报表已改名为\"%s\".", {title}));
}

void TReporterFrm::Button2Click(TObject*) {
  String title;
  int id = 0;
  if (!GetSelected(title, id)) return;
  if (MessageDlg("确定要删除" + title + "吗?", mtWarning, mbOKCancel) != mrOk) return;
  FReper->DeleteReport(id);
  LoadListAfter(Format("报表\"%s\"已删除.", {title}));
}

void TReporterFrm::Button3Click(TObject*) {
  String title;
  int id = 0;
  // Design changes no line through this window, so the list is not reread and the window stays
  // open.
  if (GetSelected(title, id)) FReper->Design(id);
}

// Places the window near the mouse pointer at each showing, or in the middle of the screen when it
// would not fit to the right of and below the pointer.
void TReporterFrm::DoShow() {
  TaFrm::DoShow();
  TPoint p{0, 0};
  GetCursorPos(p);
  int w = Width(), h = Height(), sw = Screen->Width(), sh = Screen->Height();
  int top, centre;
  // On a 1920 by 1080 screen, a window 340 by 320 with the pointer at (1700, 300) would reach
  // 2040, so it is centred at left 790, top 380.
  if (p.Y + h > sh || p.X + w > sw) {
    top = sh / 2 - h / 2;
    centre = sw / 2;
  } else {
    top = p.Y - h / 4;
    centre = p.X;
  }
  int left = centre - w / 2;
  // A negative edge becomes 10, not 0: the same window with the pointer at (100, 50) gets top 50 -
  // 80 = -30 and left 100 - 170 = -70, and so opens at (10, 10).
  if (top < 0) top = 10;
  else if (top > sh - h) top = sh - h;
  if (left < 0) left = 10;
  else if (left > sw - w) left = sw - w;
  SetBounds(left, top, w, h);
}

// The window keeps a plain pointer to the report project, so rep is declared first: locals are
// destroyed in reverse order and the project outlives the window. The data sets and the project
// must be in place before ShowModal, since the commands use FReper without a check.
void ShowProjReporter(const std::vector<TDataSet*>& DataSets, int ReportGroup, const TRecordOrder& FirstOrder) {
  AppOperator->CheckRight(10002);
  auto rep = std::make_unique<TProjRep>();
  auto window = std::make_unique<TReporterFrm>(nullptr);
  window->SetCanDesign(AppOperator->HasRight(10003));
  rep->AddDataSets(DataSets, FirstOrder);
  window->SetGroupId(ReportGroup);
  window->SetReper(rep.get());
  window->ShowModal();
}
