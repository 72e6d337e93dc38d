/*
 * Shows and edits the properties and events of the designer's selected objects as rows of names
 * and values. ShowObjects merges the selection into a property list, moves the event items to a
 * second list and picks a row; the tab chooses the list shown. Rows are counted through expanded
 * items, and the paint box draws them while one set of controls, Edit1 and two buttons, is laid
 * over the current row. A typed value goes from SelectRow or a key through ApplyEdit and
 * SetValueAt to the property editor, then ReportChange tells the owner. FLocked, FFilling and
 * FPositioning keep the form's own actions from being taken for the user's.
 */
#include "report/designer/frxInsp.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPopupForm, TForm)
TRAVEL_IMPLEMENT_CLASS(TfrxObjectInspector, TForm)

namespace {

constexpr TColor ValueColor = 0x800000;
constexpr TColor GrayLine = 0x808080;

// A panel that neither erases nor paints its background: the paint box covers it.
class TInspPanel : public TPanel {
public:
  explicit TInspPanel(TComponent* AOwner) : TPanel(AOwner) {}

protected:
  void Paint() override {}
};

// An object named Memo1 of class TfrxMemoView is listed as "Memo1: TfrxMemoView".
String ObjectCaption(TfrxComponent* c) { return c->Name() + ": " + c->ClassName(); }

// Whether the type names an event: "Tfrx" ... "Event" (compared with case here).
bool IsEventType(PTypeInfo t) {
  if (t == nullptr) return false;
  const String& n = t->Name;
  size_t at = n.find("Event");
  // The first "Event" must end the name: in "TfrxNotifyEvent" it is at 10 and 10 + 5 is the length
  // 15, so it counts; in "TfrxEventList" it is at 4 and 9 is not 13, so it does not.
  return n.rfind("Tfrx", 0) == 0 && at != String::npos && at + 5 == n.size();
}

}  // namespace

// --- TfrxPopupForm ---

namespace {

// One tick value shared by the popup forms of the process; 0 means that none has been closed yet.
Cardinal& PopupClosedAt() {
  static Cardinal closedAt = 0;
  return closedAt;
}

}  // namespace

TfrxPopupForm::TfrxPopupForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetCaption(" ");
  Font()->SetName("Tahoma");
}

Cardinal TfrxPopupForm::ClosedAt() const { return PopupClosedAt(); }

// Hides the popup and notes the time, which lets DropDownPress tell a press that closed the list
// from a fresh one. FReleased keeps Release to one call even if the popup is closed again before
// it is destroyed.
void TfrxPopupForm::ClosePopup() {
  PopupClosedAt() = GetTickCount();
  Hide();
  if (FFreeOnClose && !FReleased) {
    FReleased = true;
    Release();
  }
}

void TfrxPopupForm::Deactivate() {
  TForm::Deactivate();
  // ClosePopup's own Hide can also end in a deactivation; a popup already hidden is left alone.
  if (Visible()) ClosePopup();
}

// --- TfrxObjectInspector ---

TfrxObjectInspector::TfrxObjectInspector(TComponent* AOwner) : TForm(AOwner) {
  // The owner must be the designer: the property lists are built for it, so any other owner is
  // refused before a control is created.
  FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  if (FDesigner == nullptr) throw Exception("The Owner of the object inspector should be TfrxCustomDesigner");
  SetName("ObjectInspector");
  SetCaption("Object Inspector");
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetKeyPreview(true);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetBounds(0, 0, 220, 400);

  ObjectsCB = new TComboBox(this);
  ObjectsCB->SetName("ObjectsCB");
  ObjectsCB->SetParent(this);
  ObjectsCB->SetAlign(alTop);
  ObjectsCB->SetStyle(csOwnerDrawFixed);
  ObjectsCB->SetItemHeight(15);
  // Sorting places an item by its caption when it is added, which is why ReportChange removes and
  // adds an object whose name may have changed.
  ObjectsCB->SetSorted(true);
  ObjectsCB->OnChange = [this](TObject*) { ComboChange(); };
  ObjectsCB->OnDrawItem = [this](TWinControl*, int Index, TRect R, TOwnerDrawState) {
    TCanvas* c = ObjectsCB->Canvas();
    c->FillRect(R);
    // The edit part draws with no item chosen when nothing is selected.
    if (FLocked || Index < 0 || Index >= ObjectsCB->Items()->Count()) return;
    c->TextOut(R.Left + 2, R.Top + 1, ObjectsCB->Items()->Strings(Index));
  };

  Tab = new TTabControl(this);
  Tab->SetName("Tab");
  Tab->SetParent(this);
  Tab->SetAlign(alClient);
  Tab->Tabs()->Add("Properties");
  Tab->Tabs()->Add("Events");
  Tab->OnChange = [this](TObject*) { TabChange(); };

  BackPanel = new TPanel(this);
  BackPanel->SetName("BackPanel");
  BackPanel->SetParent(Tab);
  BackPanel->SetAlign(alClient);
  BackPanel->SetBevelOuter(bvNone);
  BackPanel->SetCaption("");

  HintPanel = new TPanel(this);
  HintPanel->SetName("HintPanel");
  HintPanel->SetParent(BackPanel);
  HintPanel->SetAlign(alBottom);
  HintPanel->SetHeight(65);
  HintPanel->SetBevelOuter(bvLowered);
  HintPanel->SetCaption("");
  PropL = new TLabel(this);
  PropL->SetName("PropL");
  PropL->SetParent(HintPanel);
  PropL->SetAlign(alTop);
  PropL->Font()->SetStyle(TFontStyles{fsBold});
  PropL->SetCaption("");
  DescrL = new TLabel(this);
  DescrL->SetName("DescrL");
  DescrL->SetParent(HintPanel);
  DescrL->SetAlign(alClient);
  DescrL->SetWordWrap(true);
  DescrL->SetColor(clWhite);
  DescrL->SetCaption("");

  Splitter1 = new TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(BackPanel);
  Splitter1->SetAlign(alBottom);
  Splitter1->SetHeight(3);

  Box = new TScrollBox(this);
  Box->SetName("Box");
  Box->SetParent(BackPanel);
  Box->SetAlign(alClient);
  Box->SetColor(clWindow);
  Box->HorzScrollBar()->SetVisible(false);
  Box->SetAutoScroll(false);
  // A new box width changes the room for names and values, so the rows are laid out again.
  Box->OnResize = [this](TObject*) { LayoutRows(); };
  // The rows scroll by whole rows, not by the box's own wheel step of several lines.
  Box->OnMouseWheel = [this](TObject*, TShiftState, int WheelDelta, TPoint, bool& Handled) {
    ScrollRows(WheelDelta);
    Handled = true;
  };

  // Holds the paint box and the editing controls together at the full height of the rows, so they
  // scroll as one inside Box.
  GridPanel = new TInspPanel(this);
  GridPanel->SetParent(Box);
  GridPanel->SetBevelOuter(bvNone);
  GridPanel->SetCaption("");
  PB = new TPaintBox(this);
  PB->SetName("PB");
  PB->SetParent(GridPanel);
  PB->SetAlign(alClient);
  PB->OnPaint = [this](TObject*) { DrawRows(); };
  PB->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, int X, int Y) { PBMouseDown(B, S, X, Y); };
  PB->OnMouseMove = [this](TObject*, TShiftState S, int X, int Y) { PBMouseMove(S, X, Y); };
  PB->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { FSplitterDragging = false; };
  PB->OnDblClick = [this](TObject*) { PBDblClick(); };

  EditPanel = new TPanel(this);
  EditPanel->SetName("EditPanel");
  EditPanel->SetParent(GridPanel);
  EditPanel->SetBevelOuter(bvNone);
  EditPanel->SetCaption("");
  EditPanel->SetVisible(false);
  EditBtn = new TSpeedButton(this);
  EditBtn->SetName("EditBtn");
  EditBtn->SetParent(EditPanel);
  EditBtn->SetAlign(alClient);
  EditBtn->SetCaption("...");
  EditBtn->OnClick = [this](TObject*) { EllipsisClick(); };

  ComboPanel = new TPanel(this);
  ComboPanel->SetName("ComboPanel");
  ComboPanel->SetParent(GridPanel);
  ComboPanel->SetBevelOuter(bvNone);
  ComboPanel->SetCaption("");
  ComboPanel->SetVisible(false);
  ComboBtn = new TSpeedButton(this);
  ComboBtn->SetName("ComboBtn");
  ComboBtn->SetParent(ComboPanel);
  ComboBtn->SetAlign(alClient);
  ComboBtn->SetCaption("v");
  // The press comes before the click: DropDownPress decides whether the list was open, and
  // DropDownClick acts on that.
  ComboBtn->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { DropDownPress(); };
  ComboBtn->OnClick = [this](TObject*) { DropDownClick(); };

  Edit1 = new TEdit(this);
  Edit1->SetName("Edit1");
  Edit1->SetParent(GridPanel);
  Edit1->SetBorderStyle(bsNone);
  Edit1->SetVisible(false);
  Edit1->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { EditKeyDown(Key, Shift); };
  Edit1->OnDblClick = [this](TObject*) { EllipsisClick(); };
  // Docked, the inspector is not deactivated when the user goes on elsewhere in the window:
  // the edit box losing the focus applies a typed value just as losing activation does.
  Edit1->OnExit = [this](TObject*) {
    // Selecting the current row again applies the typed text and reloads the row. While FLocked is
    // set the focus is going to the drop-down list, and nothing may be applied.
    if (!FLocked && Edit1->Modified()) SelectRow(FItemIndex);
  };
  Edit1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    // The first press of a double click lands on the paint box, and SelectRow then puts Edit1
    // under the mouse. The second press arrives here as a single one, so the time since the first
    // tells that it was a double click.
    if (GetTickCount() - FLastPressTick < GetDoubleClickTime()) EllipsisClick();
  };

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  // The menu serves its shortcuts and does not open by itself on a right click.
  PopupMenu1->SetAutoPopup(false);
  auto addItem = [this](const char* Caption, TShortCut Key, std::function<void()> Act) {
    auto* item = new TMenuItem(PopupMenu1);
    item->SetCaption(Caption);
    item->SetShortCut(Key);
    item->OnClick = [this, Act](TObject*) {
      // Without a current row there is no value to cut, copy or paste.
      if (Edit1->Visible()) Act();
    };
    PopupMenu1->Items()->Add(item);
  };
  // An item has one shortcut, so each command is entered twice, once for either of its usual key
  // pairs.
  addItem("Cut", static_cast<TShortCut>(int('X') | int(scCtrl)), [this] { Edit1->CutToClipboard(); });
  addItem("Cut", static_cast<TShortCut>(int(VK_DELETE) | int(scShift)), [this] { Edit1->CutToClipboard(); });
  addItem("Paste", static_cast<TShortCut>(int('V') | int(scCtrl)), [this] { Edit1->PasteFromClipboard(); });
  addItem("Paste", static_cast<TShortCut>(int(VK_INSERT) | int(scShift)), [this] { Edit1->PasteFromClipboard(); });
  addItem("Copy", static_cast<TShortCut>(int('C') | int(scCtrl)), [this] { Edit1->CopyToClipboard(); });
  addItem("Copy", static_cast<TShortCut>(int(VK_INSERT) | int(scCtrl)), [this] { Edit1->CopyToClipboard(); });
  // Its keys come before the designer's commands of the same keys while the inspector has
  // the focus: they edit the value, not the page's objects.
  SetPopupMenu(PopupMenu1);

  FHintWindow = std::make_unique<THintWindow>();
  FHintWindow->SetColor(clInfoBk);

  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  // "Wg" covers a tall letter and a descender; text 13 pixels high gives rows of 16. Drawing, hit
  // testing and scrolling work in multiples of this height.
  FItemHeight = measure.Canvas()->TextHeight("Wg") + 3;
  Box->VertScrollBar()->SetIncrement(FItemHeight);
  Box->VertScrollBar()->SetTracking(true);
  FSplitterPos = 0;
  // The paint box gets its width from this layout, and half of it is then the starting place of
  // the column edge.
  Resize();
  FSplitterPos = PB->Width() / 2;

  RegisteredPropertyEditors();  // the designer's texts and hints come with the registries
  frxGetResources()->ApplyToForm(this);
  // Set after ApplyToForm so that these texts are the ones that stay.
  Tab->Tabs()->SetStrings(0, frxResString("oiProp"));
  Tab->Tabs()->SetStrings(1, frxResString("oiEvent"));
}

TfrxObjectInspector::~TfrxObjectInspector() {
  FPropertyList.reset();
  FEventList.reset();
}

void TfrxObjectInspector::EndUpdate() {
  FLocked = false;
  PB->Invalidate();
}

void TfrxObjectInspector::SetColor(TColor Value) {
  ObjectsCB->SetColor(Value);
  Box->SetColor(Value);
  PB->Invalidate();
}

int TfrxObjectInspector::GetHintPanelHeight() const { return HintPanel->Height(); }
void TfrxObjectInspector::SetHintPanelHeight(int Value) { HintPanel->SetHeight(Value); }

// Does not count as a drag: until FSplitterMoved is set, FitNameColumn may still widen the column
// past this position.
void TfrxObjectInspector::SetSplitterPos(int Value) {
  FSplitterPos = Value;
  PlaceControls();
}

// May be null, before ShowObjects or when the selection yields no list; CountRows and Walk then
// report no rows.
TfrxPropertyList* TfrxObjectInspector::ShownList() const {
  return Tab->TabIndex() == 1 ? FEventList.get() : FPropertyList.get();
}

namespace {

// Counts the items plus, for expanded ones, the rows below them. Three items of which the second
// is expanded with two sub-items make 5 rows.
int CountRows(TfrxPropertyList* L) {
  if (L == nullptr) return 0;
  int n = 0;
  for (int i = 0; i < L->Count(); ++i) {
    ++n;
    TfrxPropertyItem* item = L->Items(i);
    if (item->Expanded && item->SubProperty() != nullptr) n += CountRows(item->SubProperty());
  }
  return n;
}

// Finds a row by counting Row down to 0 in the order CountRows counts. For A, B (expanded: x, y)
// and C, row 3 goes to 2 after A, 1 after B and 0 after x, so y is returned with level 1. Row is a
// reference, so what a sub-list uses up is not counted again by its parent.
TfrxPropertyItem* Walk(TfrxPropertyList* L, int& Row, int Level, int& OutLevel) {
  if (L == nullptr) return nullptr;
  for (int i = 0; i < L->Count(); ++i) {
    TfrxPropertyItem* item = L->Items(i);
    if (Row == 0) {
      OutLevel = Level;
      return item;
    }
    --Row;
    if (item->Expanded && item->SubProperty() != nullptr)
      if (TfrxPropertyItem* found = Walk(item->SubProperty(), Row, Level + 1, OutLevel)) return found;
  }
  return nullptr;
}

}  // namespace

int TfrxObjectInspector::VisibleCount() const { return CountRows(ShownList()); }

// Returns null for a row outside the list. Level is left unset when Row is negative, so a caller
// that reads it after a miss sets it first.
TfrxPropertyItem* TfrxObjectInspector::FindRow(int Row, int& Level) const {
  if (Row < 0) return nullptr;
  int r = Row;
  Level = 0;
  return Walk(ShownList(), r, 0, Level);
}

TfrxPropertyItem* TfrxObjectInspector::ItemAt(int Row) const {
  int level;
  return FindRow(Row, level);
}

int TfrxObjectInspector::LevelOf(int Row) const {
  int level = 0;
  FindRow(Row, level);
  return level;
}

void TfrxObjectInspector::FillObjectList(const std::vector<TfrxComponent*>& List) {
  // Marks the changes as the form's own, so ComboChange does not take them for a choice of the
  // user.
  FFilling = true;
  ObjectsCB->Items()->Clear();
  for (TfrxComponent* c : List)
    ObjectsCB->Items()->AddObject(c != nullptr ? ObjectCaption(c) : String(), c);
  FFilling = false;
}

void TfrxObjectInspector::ShowObjects(const std::vector<TfrxComponent*>& List) {
  std::vector<TfrxComponent*> objects = List;  // List may be FObjects itself
  FObjects = objects;
  FPropertyList.reset();
  FEventList.reset();
  std::vector<TObject*> inspected(objects.begin(), objects.end());
  FPropertyList = MergeSelectionProperties(inspected, FDesigner);
  if (FPropertyList) {
    FEventList = std::make_unique<TfrxPropertyList>(FDesigner);
    // SetCollection takes an item out of FPropertyList and would shift the indexes of the loop, so
    // the event items are gathered first and moved afterwards.
    std::vector<TfrxPropertyItem*> events;
    for (int i = 0; i < FPropertyList->Count(); ++i)
      if (IsEventType(FPropertyList->Items(i)->Editor()->PropertyInfo()->PropType)) events.push_back(FPropertyList->Items(i));
    for (TfrxPropertyItem* item : events) item->SetCollection(FEventList.get());
  }

  FFilling = true;
  if (objects.size() == 1) {
    TfrxComponent* c = objects[0];
    int index = ObjectsCB->Items()->IndexOfObject(c);
    // An object missing from the last FillObjectList is added, so the box can still show it.
    if (index < 0) index = ObjectsCB->Items()->AddObject(ObjectCaption(c), c);
    ObjectsCB->SetItemIndex(index);
  } else {
    // With several objects, or none, no single name stands for the selection.
    ObjectsCB->SetItemIndex(-1);
  }
  FFilling = false;

  // Edit1 may still hold text typed for the former objects. Without a current row SelectRow does
  // not apply it to the new ones.
  FItemIndex = -1;
  LayoutRows();
  int count = VisibleCount();
  if (count > 0) {
    // Moving from object to object keeps to the same property: the first row with the last
    // selected name is taken, else row 0.
    int row = 0;
    for (int i = 0; i < count; ++i)
      if (ItemAt(i)->Editor()->DisplayName() == FLastProperty) {
        row = i;
        break;
      }
    SelectRow(row);
  } else {
    SelectRow(-1);
  }
}

// Makes a row current, applying pending text to the old one first. Out-of-range rows are clamped,
// with -1 meaning none: for 5 rows, 9 becomes 4. Passing the current row is useful too: it applies
// what was typed and reloads the value.
void TfrxObjectInspector::SelectRow(int Row) {
  PropL->SetCaption("");
  DescrL->SetCaption("");
  int count = VisibleCount();
  Row = std::max(-1, std::min(Row, count - 1));
  Edit1->SetVisible(count > 0);
  if (count == 0) {
    FItemIndex = -1;
    PlaceControls();
    return;
  }
  // Must come before FItemIndex changes, since ApplyEdit writes to the row that FItemIndex names.
  if (FItemIndex != -1 && Edit1->Modified()) ApplyEdit();
  FItemIndex = Row;
  if (TfrxPropertyItem* item = ItemAt(Row)) {
    String name = item->Editor()->DisplayName();
    FLastProperty = name;
    PropL->SetCaption(name);
    TfrxPropertyList* owner = static_cast<TfrxPropertyList*>(item->Collection());
    if (TObject* obj = owner->Component()) {
      // A text for this class is preferred: "propLeft.TfrxMemoView" is tried before "propLeft".
      // Getting the key itself back means that there is no such text.
      String classKey = "prop" + name + "." + obj->ClassName();
      String text = frxResString(classKey);
      DescrL->SetCaption(text != classKey ? text : frxResString("prop" + name));
    }
  }
  PlaceControls();
}

void TfrxObjectInspector::ApplyEdit() {
  if (FItemIndex < 0) return;
  // Cleared before the value is set, because an error message can take the focus, and Edit1's
  // OnExit would then apply the same text again.
  Edit1->SetModified(false);
  SetValueAt(FItemIndex, Edit1->Text());
}

// Hands the text to the property editor. If that or the change report throws, the message is shown
// and Edit1 goes back to the value the editor now has.
void TfrxObjectInspector::SetValueAt(int Row, const String& Text) {
  TfrxPropertyItem* item = ItemAt(Row);
  if (item == nullptr) return;
  try {
    item->Editor()->SetValueText(Text);
    ReportChange();
  } catch (const std::exception& e) {
    frxErrorMessage(e.what());
    Edit1->SetText(item->Editor()->ValueText());
    Edit1->SetModified(false);
  }
  PB->Invalidate();
}

// Tells the owner of a change. A single object is also listed anew, since the edited property may
// have been its name, and the caption and sorted place follow from that.
void TfrxObjectInspector::ReportChange() {
  if (FObjects.size() == 1) {
    TfrxComponent* c = FObjects[0];
    FFilling = true;
    int index = ObjectsCB->Items()->IndexOfObject(c);
    if (index >= 0) ObjectsCB->Items()->Delete(index);
    index = ObjectsCB->Items()->AddObject(ObjectCaption(c), c);
    ObjectsCB->SetItemIndex(index);
    FFilling = false;
  }
  if (OnModified) OnModified(this);
}

void TfrxObjectInspector::LayoutRows() {
  int width = std::max(0, Box->ClientWidth());
  // Top is kept so that the scroll position survives, and an empty list still gets a panel 1 pixel
  // high.
  GridPanel->SetBounds(0, GridPanel->Top(), width, std::max(VisibleCount() * FItemHeight, 1));
  Box->VertScrollBar()->SetRange(VisibleCount() * FItemHeight);
  // The column edge must be settled before the controls are placed, as their left side and width
  // come from it.
  FitNameColumn();
  PlaceControls();
}

// Level 0 starts at 13 and level 1 at 25; the 13 pixels leave room for the expand box.
int TfrxObjectInspector::NameLeft(int Level) { return Level * 12 + 13; }

// The name column widens until the longest name shown fits ("BottomMargin", not
// "BottomMargi"), as long as the values keep a third of the width and 50 pixels at least;
// a name that still does not fit shows whole in a hint under the mouse. Once the user has
// dragged the column's edge, the column stays where it was put.
void TfrxObjectInspector::FitNameColumn() {
  const int count = VisibleCount();
  if (count == 0 || PB->Width() <= 0 || FSplitterMoved) return;
  TBitmap measure;
  measure.SetSize(1, 1);
  TCanvas* c = measure.Canvas();
  int needed = 0;
  for (int r = 0; r < count; ++r) {
    int level = 0;
    TfrxPropertyItem* item = FindRow(r, level);
    if (item == nullptr) continue;
    const String name = item->Editor()->DisplayName();
    c->Font()->Assign(Font());
    // Measured in bold because DrawRow draws this row in bold.
    if (level == 0 && name == "Name") c->Font()->SetStyle(TFontStyles{fsBold});
    needed = std::max(needed, NameLeft(level) + c->TextWidth(name) + 3);
  }
  // A width of 210 leaves 70 for values and up to 140 for names; at 120 a third would be 40, so 50
  // is kept and names get at most 70.
  const int widest = PB->Width() - std::max(50, PB->Width() / 3);
  const int pos = std::min(needed, widest);
  // The column is widened here but not narrowed, so it does not jump as the selection changes.
  if (pos > FSplitterPos) FSplitterPos = pos;
}

// Lays Edit1 and the buttons over the current row, or hides them when there is none. Edit1 is
// reloaded from the property editor, so typed text has to be applied before this is called, as
// SelectRow does.
void TfrxObjectInspector::PlaceControls() {
  if (FLocked) return;
  // Moving the controls can cause paints; DrawRows skips them, and the Invalidate at the end draws
  // the finished state once.
  FPositioning = true;
  TfrxPropertyItem* item = ItemAt(FItemIndex);
  if (item == nullptr) {
    EditPanel->SetVisible(false);
    ComboPanel->SetVisible(false);
    Edit1->SetVisible(false);
  } else {
    TfrxPropertyAttributes a = item->Editor()->Attributes();
    int y = FItemIndex * FItemHeight;
    // With a paint box 200 wide and the edge at 100 the text gets 98 pixels, 83 beside one button
    // and 68 beside two.
    int w = PB->Width() - FSplitterPos - 2;
    EditPanel->SetVisible(a.Contains(paHasDialog));
    ComboPanel->SetVisible(a.Contains(paValueList));
    Edit1->SetReadOnly(a.Contains(paReadOnlyText));
    for (TPanel* p : {EditPanel, ComboPanel})
      if (p->Visible()) {
        p->SetBounds(PB->Width() - 15, y, 15, FItemHeight - 1);
        w -= 15;
      }
    // Both were put at the right edge; the drop-down button moves to the left of the dialog
    // button.
    if (EditPanel->Visible() && ComboPanel->Visible()) ComboPanel->SetLeft(PB->Width() - 30);
    Edit1->SetVisible(true);
    Edit1->SetText(item->Editor()->ValueText());
    Edit1->SetModified(false);
    Edit1->SetBounds(FSplitterPos + 2, y + 1, std::max(w, 0), FItemHeight - 2);
    Edit1->SelectAll();
    Box->ScrollInView(Edit1);
  }
  FPositioning = false;
  PB->Invalidate();
}

void TfrxObjectInspector::DrawRows() {
  if (FPositioning) return;
  TCanvas* c = PB->Canvas();
  c->Brush()->SetColor(Box->Color());
  c->FillRect(Rect(0, 0, PB->Width(), PB->Height()));
  if (FLocked) return;
  int count = VisibleCount();
  for (int r = 0; r < count; ++r)
    if (r != FItemIndex) DrawRow(r);
  // Drawn after the others, and without its value, whose place Edit1 covers.
  if (FItemIndex >= 0 && FItemIndex < count) DrawRow(FItemIndex);
}

void TfrxObjectInspector::DrawRow(int Row) {
  TCanvas* c = PB->Canvas();
  int level = 0;
  TfrxPropertyItem* item = FindRow(Row, level);
  if (item == nullptr) return;
  TfrxPropertyEditor* e = item->Editor();
  e->SetItemHeight(FItemHeight);
  int y = Row * FItemHeight;
  bool current = Row == FItemIndex;
  TRect nameCell = Rect(0, y, FSplitterPos, y + FItemHeight - 1);

  c->Pen()->SetColor(clBtnFace);
  c->MoveTo(0, y + FItemHeight - 1);
  c->LineTo(PB->Width(), y + FItemHeight - 1);
  if (current) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(nameCell);
  } else {
    c->MoveTo(FSplitterPos - 1, y);
    c->LineTo(FSplitterPos - 1, y + FItemHeight);
  }

  // With an expand box the start is 12 pixels further left and is made up for after the box is
  // drawn, so both cases end at NameLeft: 13 for level 0, 25 for level 1.
  int x = level * 12 + (item->SubProperty() != nullptr ? 1 : 13);
  if (item->SubProperty() != nullptr) {
    c->Pen()->SetColor(GrayLine);
    c->Brush()->SetColor(clWhite);
    c->Rectangle(x + 1, y + 3, x + 10, y + 12);
    c->Pen()->SetColor(clBlack);
    c->MoveTo(x + 3, y + 7);
    c->LineTo(x + 8, y + 7);
    // The horizontal stroke alone is a minus; a collapsed item gets the vertical one too, which
    // makes it a plus.
    if (!item->Expanded) {
      c->MoveTo(x + 5, y + 5);
      c->LineTo(x + 5, y + 10);
    }
    x += 12;
  }
  // Text is drawn over the cell without filling behind it; the solid style is put back at the end
  // for the next fill.
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  String name = e->DisplayName();
  if (level == 0 && name == "Name") c->Font()->SetStyle(TFontStyles{fsBold});
  c->TextRect(nameCell, x, y + 1, name);
  c->Font()->SetStyle(TFontStyles{});
  if (!current) {
    c->Font()->SetColor(ValueColor);
    TRect valueRect = Rect(FSplitterPos + 2, y + 1, Width(), y + FItemHeight + 1);
    if (e->Attributes().Contains(paOwnerDrawn)) e->DrawValue(c, valueRect);
    else c->TextRect(Rect(FSplitterPos + 1, y, PB->Width(), y + FItemHeight - 1), FSplitterPos + 2, y + 1, e->ValueText());
  }
  c->Brush()->SetStyle(bsSolid);
}

void TfrxObjectInspector::PBMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  (void)Button;
  (void)Shift;
  // Tells PBDblClick whether the latest press has already opened or closed the item.
  FExpandToggled = false;
  if (VisibleCount() == 0) return;
  // With the edge at 100, presses from 96 to 102 take hold of it and select no row.
  if (X >= FSplitterPos - 4 && X <= FSplitterPos + 2) {
    FSplitterDragging = true;
    return;
  }
  int row = Y / FItemHeight;
  TfrxPropertyItem* item = ItemAt(row);
  if (item == nullptr) return;
  // The left end of a boolean value works as a switch: one press changes it without making the row
  // current.
  if (X > FSplitterPos && X < FSplitterPos + 15 && item->Editor()->ClassName() == "TfrxBooleanProperty") {
    item->Editor()->Edit();
    ReportChange();
    PB->Invalidate();
    return;
  }
  // Comes before the expand test, so the toggled row is the current one, and the rows that appear
  // or vanish below it do not change what FItemIndex points to.
  SelectRow(row);
  if (Edit1->CanFocus()) Edit1->SetFocus();
  FLastPressTick = GetTickCount();
  int level = LevelOf(row);
  if (item->SubProperty() != nullptr && X >= level * 12 && X <= level * 12 + 13) {
    item->Expanded = !item->Expanded;
    LayoutRows();
    FExpandToggled = true;
  }
}

void TfrxObjectInspector::PBMouseMove(TShiftState Shift, int X, int Y) {
  (void)Shift;
  if (FSplitterDragging) {
    // Keeps 30 pixels for either column while dragging; a position outside that range is ignored.
    if (X > 30 && X < PB->ClientWidth() - 30) {
      FSplitterMoved = true;
      SetSplitterPos(X);
    }
    return;
  }
  PB->SetCursor(X >= FSplitterPos - 4 && X <= FSplitterPos + 2 ? crHSplit : crDefault);
  int row = Y / FItemHeight;
  int level = 0;
  TfrxPropertyItem* item = FindRow(row, level);
  if (X <= 12 || item == nullptr) {
    FHintWindow->ReleaseHandle();
    return;
  }
  String text;
  int room, x;
  if (X > FSplitterPos - 4) {
    text = item->Editor()->ValueText();
    // The current row's value is in Edit1, where it can be scrolled, so its room is made too large
    // for a hint to appear.
    room = row == FItemIndex ? 1 << 30 : PB->ClientWidth() - FSplitterPos;
    x = FSplitterPos + 2;
  } else {
    text = item->Editor()->DisplayName();
    // Drawn from NameLeft up to the column's separator line.
    x = NameLeft(level);
    room = FSplitterPos - 1 - x;
  }
  RowText(text, x, row * FItemHeight + 1, room);
}

// Shows the text in a hint window laid over the row when it is wider than Room, and otherwise
// takes the hint away.
void TfrxObjectInspector::RowText(const String& Text, int X, int Y, int Room) {
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  if (Text.empty() || measure.Canvas()->TextWidth(Text) <= Room) {
    FHintWindow->ReleaseHandle();
    return;
  }
  TRect r = FHintWindow->CalcHintRect(1000, Text);
  // Moved 2 pixels up and left to allow for the hint's border, so its text lies about where the
  // row's text is.
  TPoint p = PB->ClientToScreen({X - 2, Y - 2});
  r = Rect(p.X, p.Y, p.X + r.Width(), p.Y + r.Height());
  FHintWindow->ActivateHint(r, Text);
}

void TfrxObjectInspector::PBDblClick() {
  // A double click on the expand box has been handled by its press; toggling here would undo it.
  if (FExpandToggled) return;
  TfrxPropertyItem* item = ItemAt(FItemIndex);
  if (item != nullptr && item->SubProperty() != nullptr) {
    item->Expanded = !item->Expanded;
    LayoutRows();
  }
}

void TfrxObjectInspector::EditKeyDown(Word& Key, TShiftState Shift) {
  (void)Shift;
  // A box lower than one row still pages by 1, so the page keys do not stand still.
  int page = std::max(1, Box->ClientHeight() / FItemHeight);
  switch (Key) {
    case VK_ESCAPE:
      // Undoes the typing and clears the flag, so leaving the row afterwards applies nothing.
      Edit1->Undo();
      Edit1->SetModified(false);
      break;
    case VK_UP:
      if (FItemIndex > 0) SelectRow(FItemIndex - 1);
      // A zeroed key is not passed on to the edit box, where it would move the caret.
      Key = 0;
      break;
    case VK_DOWN:
      if (FItemIndex < VisibleCount() - 1) SelectRow(FItemIndex + 1);
      Key = 0;
      break;
    case VK_PRIOR:
      SelectRow(std::max(0, FItemIndex - page));
      Key = 0;
      break;
    case VK_NEXT:
      SelectRow(std::max(0, std::min(FItemIndex + page, VisibleCount() - 1)));
      Key = 0;
      break;
    case VK_RETURN: {
      TfrxPropertyItem* item = ItemAt(FItemIndex);
      // Enter opens the dialog of a property that has one; for the others it applies typed text.
      if (item != nullptr && item->Editor()->Attributes().Contains(paHasDialog)) EllipsisClick();
      else if (Edit1->Modified()) ApplyEdit();
      Edit1->SelectAll();
      Key = 0;
      break;
    }
    default: break;
  }
}

void TfrxObjectInspector::EllipsisClick() {
  TfrxPropertyItem* item = ItemAt(FItemIndex);
  if (item == nullptr) return;
  bool changed = false;
  try {
    changed = item->Editor()->Edit();
  } catch (const std::exception& e) {
    frxErrorMessage(e.what());
  }
  if (changed) {
    // Reselecting the row reloads Edit1 from the property editor, which the dialog has changed.
    SelectRow(FItemIndex);
    ReportChange();
  }
}

void TfrxObjectInspector::DropDownPress() {
  // Pressing the button while the list is open first deactivates the popup, which closes it. A
  // close less than 100 ms ago, say at tick 4990 for a press at 5000, therefore belongs to this
  // press, and the click must not open the list again.
  FPopupJustClosed = FPopupForm != nullptr && !FPopupForm->Visible() && FPopupForm->ClosedAt() != 0 &&
                     GetTickCount() - FPopupForm->ClosedAt() < 100;
  if (FPopupForm != nullptr && FPopupForm->Visible()) {
    FPopupForm->ClosePopup();
    FPopupJustClosed = true;
  }
}

void TfrxObjectInspector::DropDownClick() {
  if (FPopupJustClosed) {
    FPopupJustClosed = false;
    if (Edit1->CanFocus()) Edit1->SetFocus();
    return;
  }
  TfrxPropertyItem* item = ItemAt(FItemIndex);
  if (item == nullptr) return;
  TfrxPropertyEditor* e = item->Editor();
  // Created at the first use and then kept, so what depends on the property is set anew at each
  // opening.
  if (FPopupForm == nullptr) {
    FPopupForm = new TfrxPopupForm(this);
    FPopupLB = new TListBox(FPopupForm);
    FPopupLB->SetParent(FPopupForm);
    FPopupLB->SetAlign(alClient);
    FPopupLB->SetBorderStyle(bsNone);
    FPopupLB->OnClick = [this](TObject*) { ListClick(); };
  }
  bool ownerDrawn = e->Attributes().Contains(paOwnerDrawn);
  FPopupLB->SetStyle(ownerDrawn ? lbOwnerDrawFixed : lbStandard);
  FPopupLB->SetItemHeight(FItemHeight);
  // The former handler holds the editor of another property, so it is dropped even when the new
  // list needs none.
  FPopupLB->OnDrawItem = nullptr;
  if (ownerDrawn)
    FPopupLB->OnDrawItem = [this, e](TWinControl*, int Index, TRect R, TOwnerDrawState) {
      e->DrawListItem(FPopupLB, Index, R);
    };
  e->FillValues();
  FPopupLB->Items()->Assign(e->Values());
  if (FPopupLB->Items()->Count() == 0) return;
  // A value that is not among the choices gives -1, which leaves the list without a selection.
  FPopupLB->SetItemIndex(FPopupLB->Items()->IndexOf(e->ValueText()));

  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(FPopupLB->Font());
  int width = 0;
  for (int i = 0; i < FPopupLB->Items()->Count(); ++i)
    width = std::max(width, measure.Canvas()->TextWidth(FPopupLB->Items()->Strings(i)));
  width += 8;
  if (ownerDrawn) width += e->ExtraListWidth();
  int rows = FPopupLB->Items()->Count();
  // Up to 8 values show without scrolling; from 9 on the list stays at 8 rows and gets wider by
  // the scroll bar. With rows of 16 pixels, 20 values make it 8 * 16 + 2 = 130 high.
  if (rows >= 9) {
    rows = 8;
    width += GetSystemMetrics(SM_CXVSCROLL);
  }
  int height = rows * FItemHeight + 2;
  int column = PB->Width() - FSplitterPos + 1;
  TPoint editCorner = Edit1->ClientToScreen({0, Edit1->Height()});
  int left, w;
  // A list narrower than the value column is stretched to fill it. With a column of 101, a width
  // of 90 becomes 101, while 150 is kept and the list ends at the paint box's right edge, reaching
  // left over the names.
  if (width < column) {
    left = editCorner.X - 3;
    w = column;
  } else {
    TPoint right = PB->ClientToScreen({PB->Width(), 0});
    left = right.X - width;
    w = width;
  }
  // Showing the popup takes activation and focus from the inspector. The lock keeps Deactivate and
  // Edit1's OnExit from applying half-typed text at that moment.
  FLocked = true;
  FPopupForm->SetBounds(left, editCorner.Y, w, height);
  FPopupForm->Show();
  FLocked = false;
}

void TfrxObjectInspector::ListClick() {
  int i = FPopupLB->ItemIndex();
  if (i < 0) return;
  Edit1->SetText(FPopupLB->Items()->Strings(i));
  FPopupForm->ClosePopup();
  if (Edit1->CanFocus()) Edit1->SetFocus();
  Edit1->SelectAll();
  // Called directly, because text set by the program need not count as modified.
  ApplyEdit();
}

void TfrxObjectInspector::TabChange() {
  // The other list starts without a current row; the row number of this one means nothing
  // there, so nothing typed is applied to it.
  FItemIndex = -1;
  LayoutRows();
  SelectRow(-1);
}

void TfrxObjectInspector::ComboChange() {
  // Changes made while the box is being filled are not choices of the user.
  if (FFilling) return;
  int i = ObjectsCB->ItemIndex();
  if (i < 0) return;
  auto* c = dynamic_cast<TfrxComponent*>(ObjectsCB->Items()->Objects(i));
  if (c == nullptr) return;
  // The shared selection is updated before OnSelectionChange, so the listener finds the new object
  // in it.
  if (FSelectionList != nullptr) FSelectionList->assign(1, c);
  ShowObjects({c});
  if (Edit1->CanFocus()) Edit1->SetFocus();
  if (OnSelectionChange) OnSelectionChange(this);
}

void TfrxObjectInspector::Resize() {
  TForm::Resize();
  // The constructor sets the form's bounds before these controls exist, and a resize can arrive
  // that early.
  if (Tab == nullptr || BackPanel == nullptr || Box == nullptr || GridPanel == nullptr || PB == nullptr || Edit1 == nullptr) return;
  LayoutRows();
}

void TfrxObjectInspector::Deactivate() {
  TForm::Deactivate();
  // Applies typed text when the user leaves the inspector; the drop-down list opening under
  // FLocked does not count as leaving.
  if (!FLocked && Edit1->Modified()) SelectRow(FItemIndex);
}

bool TfrxObjectInspector::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  (void)Shift;
  (void)MousePos;
  ScrollRows(WheelDelta);
  // Reported as handled, so the wheel does not also scroll by the default step.
  return true;
}

void TfrxObjectInspector::ScrollRows(int WheelDelta) {
  // A row per notch; a turn of several notches reported at once moves as far.
  int notches = WheelDelta / WHEEL_DELTA;
  // A step smaller than a notch still moves one row. With rows of 16 pixels, a delta of 240 is 2
  // notches and moves 32 pixels up, while -30 divides to 0 and becomes -1, one row down.
  if (notches == 0) notches = WheelDelta > 0 ? 1 : WheelDelta < 0 ? -1 : 0;
  Box->VertScrollBar()->SetPosition(Box->VertScrollBar()->Position() - notches * FItemHeight);
}
