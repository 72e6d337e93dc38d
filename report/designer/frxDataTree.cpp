/*
 * Builds a dockable tool window with three trees, on data set fields, variables and script
 * functions, and turns the selected leaf into expression text for the report. The constructor
 * makes the controls but leaves the trees empty; RebuildTrees fills them from the report and can
 * be called again when data sets or variables change. Tree nodes carry raw pointers to data sets
 * or script tree items, which SelectedExpression and the description labels read back. Which data
 * sets were closed is remembered in one process-wide string, so a new window can start from the
 * state the last one left.
 */
#include "report/designer/frxDataTree.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/TreeView.h"
#include "report/model/frxClass.h"
#include "report/model/frxClassRTTI.h"
#include "report/model/frxCustomBases.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"
#include "report/model/frxVariables.h"
#include "script/fs_iinterpreter.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"

TRAVEL_IMPLEMENT_CLASS(TfrxDataTreeForm, TForm)

namespace {

// The pointer a script variable's node carries.
void* const ScriptVariableMark = reinterpret_cast<void*>(1);

// These texts are both what the tree shows and what SelectedExpression puts in angle brackets,
// Page# giving <Page#>, so they are not passed through frxResString.
const char* const SystemVariables[] = {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#"};

TTreeView* MakeTree(TComponent* Owner, TWinControl* Parent, const char* Name) {
  auto* t = new TTreeView(Owner);
  t->SetName(Name);
  t->SetParent(Parent);
  t->SetAlign(alClient);
  t->SetReadOnly(true);
  t->SetShowRoot(false);
  // Automatic mode starts a drag from a node without any mouse code here.
  t->SetDragMode(dmAutomatic);
  t->SetImages(frxGetResources()->ButtonImages());
  // A node with children is drawn bold.
  t->OnCustomDrawItem = [](TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState, bool& DefaultDraw) {
    // The style is set for leaves too, as an empty set, so a leaf is drawn plain whatever style
    // the canvas font had before.
    TFontStyles st;
    if (Node->Count() > 0) st.Include(fsBold);
    Sender->Canvas()->Font()->SetStyle(st);
    // The tree still paints the node itself, with the font just changed.
    DefaultDraw = true;
  };
  return t;
}

// Mark is kept as an untyped pointer and is not owned by the node; a reader must cast it back to
// the very type that was passed in. Both image indexes are set so that the picture stays the same
// when the node is selected.
TTreeNode* AddNode(TTreeView* Tree, TTreeNode* Parent, const String& Text, int Image, void* Mark = nullptr) {
  TTreeNode* n = Tree->Items()->AddChildObject(Parent, Text, Mark);
  n->SetImageIndex(Image);
  n->SetSelectedIndex(Image);
  return n;
}

// The "text" attribute of a script tree item.
String ItemText(TfsXMLItem* Item) { return Item->Prop("text"); }

}  // namespace

// One string for the whole process, created on first use. It is answered by reference because the
// destructor writes to it and the first FillDataTree reads it.
String& frxCollapsedDataSets() {
  static String text;
  return text;
}

TfrxDataTreeForm::TfrxDataTreeForm(TComponent* AOwner, TfrxReport* AReport)
    : TForm(AOwner), FReport(AReport), FScriptTree(new TfsXMLDocument) {
  frxRegisterDesignerTexts();
  // Without a report of its own the form takes that of the designer that owns it. FReport can
  // still be null after this, so the fill methods test it.
  if (auto* d = dynamic_cast<TfrxCustomDesigner*>(AOwner); d != nullptr && FReport == nullptr) FReport = d->Report();
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetDragKind(dkDock);
  SetKeyPreview(true);
  SetCaption("Data Fields");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetBounds(0, 0, 220, 360);

  Tabs = new TPageControl(this);
  Tabs->SetName("Tabs");
  Tabs->SetParent(this);
  // The tabs overhang the client area by 4 pixels on the left, right and bottom: with a client
  // width of 212 they run from -4 to 216. FormResize repeats the same sums, so change both
  // together.
  Tabs->SetBounds(-4, 0, ClientWidth() + 8, ClientHeight() + 4);
  auto sheet = [this](const char* Name, const char* Caption) {
    auto* s = new TTabSheet(this);
    s->SetName(Name);
    s->SetPageControl(Tabs);
    s->SetCaption(Caption);
    return s;
  };
  DataTS = sheet("DataTS", "Data");
  VariablesTS = sheet("VariablesTS", "Variables");
  FunctionsTS = sheet("FunctionsTS", "Functions");

  CBPanel = new TPanel(this);
  CBPanel->SetName("CBPanel");
  CBPanel->SetParent(DataTS);
  CBPanel->SetCaption("");
  CBPanel->SetBevelOuter(bvNone);
  CBPanel->SetHeight(40);
  CBPanel->SetAlign(alBottom);
  // The panel starts hidden, so the two check boxes are out of reach until a user of the form
  // shows it.
  CBPanel->SetVisible(false);
  InsFieldCB = new TCheckBox(this);
  InsFieldCB->SetName("InsFieldCB");
  InsFieldCB->SetParent(CBPanel);
  InsFieldCB->SetBounds(4, 2, 180, 17);
  InsFieldCB->SetCaption("Insert field");
  InsFieldCB->SetChecked(true);
  InsCaptionCB = new TCheckBox(this);
  InsCaptionCB->SetName("InsCaptionCB");
  InsCaptionCB->SetParent(CBPanel);
  InsCaptionCB->SetBounds(4, 20, 180, 17);
  InsCaptionCB->SetCaption("Insert caption");
  DataTree = MakeTree(this, DataTS, "DataTree");
  VariablesTree = MakeTree(this, VariablesTS, "VariablesTree");

  HintPanel = new TPanel(this);
  HintPanel->SetName("HintPanel");
  HintPanel->SetParent(FunctionsTS);
  HintPanel->SetCaption("");
  HintPanel->SetBevelOuter(bvNone);
  HintPanel->SetHeight(95);
  HintPanel->SetAlign(alBottom);
  Splitter1 = new TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(FunctionsTS);
  Splitter1->SetAlign(alBottom);
  Splitter1->SetHeight(3);
  FunctionNameL = new TLabel(this);
  FunctionNameL->SetName("FunctionNameL");
  FunctionNameL->SetParent(HintPanel);
  FunctionNameL->SetAutoSize(false);
  FunctionNameL->SetAlign(alTop);
  FunctionNameL->SetHeight(32);
  FunctionNameL->SetWordWrap(true);
  // A transparent label does not fill its background, so the colour set next would not show.
  FunctionNameL->SetTransparent(false);
  FunctionNameL->SetColor(clInfoBk);
  FunctionNameL->Font()->SetStyle(TFontStyles{fsBold});
  FunctionNameL->SetCaption("");
  FunctionDescL = new TLabel(this);
  FunctionDescL->SetName("FunctionDescL");
  FunctionDescL->SetParent(HintPanel);
  FunctionDescL->SetAutoSize(false);
  FunctionDescL->SetAlign(alClient);
  FunctionDescL->SetWordWrap(true);
  FunctionDescL->SetTransparent(false);
  FunctionDescL->SetColor(clWhite);
  FunctionDescL->SetCaption("");
  FunctionsTree = MakeTree(this, FunctionsTS, "FunctionsTree");
  FunctionsTree->OnChange = [this](TObject* Sender, TTreeNode* Node) { FunctionsTreeChange(Sender, Node); };

  for (TTreeView* t : {DataTree, VariablesTree, FunctionsTree})
    t->OnDblClick = [this](TObject* Sender) {
      // The form's handler is looked up at the time of the click, so it may be assigned or
      // replaced after construction. Sender is the tree that was clicked, not the form.
      if (OnDblClick) OnDblClick(Sender);
    };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  // Comes last because it is given the whole form, and the controls must exist by then.
  frxGetResources()->ApplyToForm(this);
}

TfrxDataTreeForm::~TfrxDataTreeForm() {
  // No description update while the trees go.
  FUpdating = true;
  // The tree can still be read here, since the controls the form owns are freed later, in the base
  // destructors.
  frxCollapsedDataSets() = CollapsedList();
}

bool TfrxDataTreeForm::DataTabActive() const { return Tabs->ActivePage() == DataTS; }

void TfrxDataTreeForm::SetColor(TColor Value) {
  DataTree->SetColor(Value);
  VariablesTree->SetColor(Value);
  FunctionsTree->SetColor(Value);
}

void TfrxDataTreeForm::FormShow(TObject*) {
  DataTree->FullExpand();
  VariablesTree->FullExpand();
  FunctionsTree->FullExpand();
  FunctionsTree->SetTopItem(FunctionsTree->Items()->GetFirstNode());
}

void TfrxDataTreeForm::FormResize(TObject*) {
  // The tabs reach past the client area on purpose, and automatic scrolling would answer that with
  // scroll bars.
  SetAutoScroll(false);
  Tabs->SetBounds(-4, 0, ClientWidth() + 8, ClientHeight() + 4);
}

// Looks at the root's direct children, the data sets, and writes a comma after every name, the
// last included: "Customers,Orders,". FillDataTree searches for a name together with its comma. An
// unfilled tree gives an empty string.
String TfrxDataTreeForm::CollapsedList() const {
  String s;
  TTreeNode* root = DataTree->Items()->GetFirstNode();
  if (root == nullptr) return s;
  for (int i = 0; i < root->Count(); ++i)
    if (!root->Item(i)->Expanded()) s += root->Item(i)->Text() + ",";
  return s;
}

// The functions are listed once, on the first call. FFirstTime must stay true until FillDataTree
// has run, because it also decides where the collapsed list comes from.
void TfrxDataTreeForm::RebuildTrees() {
  FillDataTree();
  FillVariablesTree();
  if (FFirstTime) FillFunctionsTree();
  FFirstTime = false;
}

void TfrxDataTreeForm::FillDataTree() {
  TStringList sets;
  if (FReport != nullptr) FReport->GetDatasetList(&sets, false);
  // Must be read before the nodes are cleared: on a refill the state exists only in the tree
  // itself. The first fill has no tree to ask and takes the string left by an earlier form.
  String collapsed = FFirstTime ? frxCollapsedDataSets() : CollapsedList();
  TTreeNodes* items = DataTree->Items();
  items->BeginUpdate();
  items->Clear();
  TTreeNode* root = AddNode(DataTree, nullptr, frxResString(sets.Count() == 0 ? "dtNoData" : "dtData"), 53);
  for (int i = 0; i < sets.Count(); ++i) {
    auto* ds = dynamic_cast<TfrxDataSet*>(sets.Objects(i));
    if (ds == nullptr) continue;
    TStringList fields;
    ds->GetFieldList(&fields);
    // The set's node and its field nodes all carry the data set pointer, so a field finds its set
    // without going through its parent. The pointers are not owned, so the tree must be refilled
    // before a listed data set goes away.
    TTreeNode* n = AddNode(DataTree, root, FReport->GetAlias(ds), 53, ds);
    for (int f = 0; f < fields.Count(); ++f) AddNode(DataTree, n, fields.Strings(f), 54, ds);
  }
  root->Expand(false);
  for (int i = 0; i < root->Count(); ++i) {
    TTreeNode* n = root->Item(i);
    // A set not found in the list is opened, which covers newly added ones. With "Customers,"
    // kept, Customers is closed and Items is opened.
    if (collapsed.find(n->Text() + ",") == String::npos) n->Expand(false);
    else n->Collapse(false);
  }
  items->EndUpdate();
}

void TfrxDataTreeForm::FillVariablesTree() {
  TTreeNodes* items = VariablesTree->Items();
  items->BeginUpdate();
  items->Clear();
  TTreeNode* root = AddNode(VariablesTree, nullptr, frxResString("dtVar"), 66);
  if (FReport != nullptr) {
    TStringList categories, vars;
    FReport->Variables()->GetCategoriesList(&categories);
    for (int c = 0; c < categories.Count(); ++c) {
      TTreeNode* cat = AddNode(VariablesTree, root, categories.Strings(c), 66);
      FReport->Variables()->GetVariablesList(categories.Strings(c), &vars);
      for (int v = 0; v < vars.Count(); ++v) AddNode(VariablesTree, cat, vars.Strings(v), 80);
    }
    // With no categories at all, the variables hang directly under the root.
    if (categories.Count() == 0) {
      FReport->Variables()->GetVariablesList("", &vars);
      for (int v = 0; v < vars.Count(); ++v) AddNode(VariablesTree, root, vars.Strings(v), 80);
    }
    if (FReport->Script() != nullptr) {
      // This document is gone at the end of the block, so the nodes copy the text and carry the
      // fixed mark instead of a pointer to an item.
      TfsXMLDocument doc;
      GenerateScriptTree(FReport->Script(), doc.Root(), false);
      TfsXMLItem* variables = doc.Root()->FindItem("Variables");
      for (int i = 0; i < variables->Count(); ++i) {
        String text = ItemText(variables->Items(i));
        // Keeps the part before the colon, "Total: Extended" becoming "Total"; a text without a
        // colon is kept whole.
        AddNode(VariablesTree, root, text.substr(0, text.find(':')), 80, ScriptVariableMark);
      }
    }
  }
  TTreeNode* sys = AddNode(VariablesTree, root, frxResString("dtSysVar"), 66);
  for (const char* name : SystemVariables) AddNode(VariablesTree, sys, name, 80);
  VariablesTree->FullExpand();
  VariablesTree->SetTopItem(root);
  items->EndUpdate();
}

void TfrxDataTreeForm::FillFunctionsTree() {
  // Clearing FScriptTree frees the items that existing nodes still point to. The flag keeps
  // FunctionsTreeChange from following such a pointer until the new nodes stand.
  FUpdating = true;
  FScriptTree->Root()->Clear();
  // The report library's own functions (the aggregates, IIF) join the global script when
  // a report first runs; the tree lists them before that too.
  frxRegisterScriptClasses();
  GenerateScriptTree(GlobalScriptUnit(), FScriptTree->Root(), true);
  // The report's own script is added to the same root, after the global functions.
  if (FReport != nullptr && FReport->Script() != nullptr) GenerateScriptTree(FReport->Script(), FScriptTree->Root(), true);
  TTreeNodes* items = FunctionsTree->Items();
  items->BeginUpdate();
  items->Clear();
  // Walks the script tree recursively. A leaf loses its first word and is cut to 255 characters,
  // so "function Foo(x: Integer)" shows as "Foo(x: Integer)"; a branch name is translated instead.
  // Leaves carry their item, which lives in FScriptTree, and branches carry null.
  std::function<void(TfsXMLItem*, TTreeNode*)> add = [&](TfsXMLItem* Item, TTreeNode* Parent) {
    String text = ItemText(Item);
    bool leaf = Item->Count() == 0;
    if (leaf) {
      size_t blank = text.find(' ');
      text = (blank == String::npos ? String() : text.substr(blank + 1)).substr(0, 255);
    } else {
      text = frxResString(text);
    }
    // Returning before the children are visited drops the whole branch.
    if (SameText(text, "hidden")) return;
    TTreeNode* n = AddNode(FunctionsTree, Parent, text, leaf ? 80 : 66, leaf ? Item : nullptr);
    for (int i = 0; i < Item->Count(); ++i) add(Item->Items(i), n);
  };
  add(FScriptTree->Root()->FindItem("Functions"), nullptr);
  if (TTreeNode* top = items->GetFirstNode()) top->SetText(frxResString("dtFunc"));
  FunctionsTree->FullExpand();
  FunctionsTree->SetTopItem(items->GetFirstNode());
  items->EndUpdate();
  FUpdating = false;
}

void TfrxDataTreeForm::FunctionsTreeChange(TObject*, TTreeNode* Node) {
  if (FUpdating) return;
  // Branch nodes carry no item, so selecting one empties both labels.
  if (Node != nullptr && Node->Data() != nullptr) {
    auto* item = static_cast<TfsXMLItem*>(Node->Data());
    FunctionNameL->SetCaption(ItemText(item));
    FunctionDescL->SetCaption(frxResString(item->Prop("description")));
  } else {
    FunctionNameL->SetCaption("");
    FunctionDescL->SetCaption("");
  }
}

// Answers the text to insert for the selected leaf of the active tab, or an empty string when
// nothing or a node with children is selected. The meaning of the node's pointer depends on the
// tab, so the page is settled before any cast.
String TfrxDataTreeForm::SelectedExpression() {
  TTabSheet* page = Tabs->ActivePage();
  TTreeView* tree = page == DataTS ? DataTree : page == VariablesTS ? VariablesTree : FunctionsTree;
  TTreeNode* node = tree->Selected();
  if (node == nullptr || node->Count() > 0) return String();
  if (page == DataTS) {
    auto* ds = static_cast<TfrxDataSet*>(node->Data());
    if (ds == nullptr || FReport == nullptr) return String();
    // Field Name of a set with alias Customers gives <Customers."Name">.
    return "<" + FReport->GetAlias(ds) + ".\"" + node->Text() + "\">";
  }
  if (page == VariablesTS) {
    // A script variable is written bare, while report and system variables go in angle brackets.
    if (node->Data() == ScriptVariableMark) return node->Text();
    return "<" + node->Text() + ">";
  }
  const String& t = node->Text();
  // Counts parameters as one for the opening bracket plus one for each comma or semicolon.
  // "Copy(s: String; from, count: Integer): String" gives 3, and the result "Copy(,,)" has n - 1 =
  // 2 commas, ready for the arguments. With a count of 0 the text is cut at the colon, "Pi:
  // Extended" giving "Pi".
  int n = t.find('(') != String::npos ? 1 : 0;
  for (char c : t)
    if (c == ',' || c == ';') ++n;
  if (n == 0) return t.substr(0, t.find(':'));
  return t.substr(0, t.find('(') + 1) + String(static_cast<size_t>(n - 1), ',') + ")";
}
