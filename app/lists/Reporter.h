// The report chooser of one print command: the templates of a report group by title, to
// preview (the normal way to print) and, with the design right, to add, rename, delete
// and design. Every action goes through the print object (Reper).
#pragma once

#include <vector>

#include "app/data/RecordOrder.h"
#include "app/shell/BaseForms.h"

class TDataSet;
class TRep;
class TListBox;
class TToolBar;
class TToolButton;
class TButton;
class TLabel;

// Told after a template change the database holds when the list could not be read again.
inline constexpr const char* TemplateListBehindText =
    "列表暂时无法重新读取, 还没有显示这一变化. 请不要重复刚才的操作: 等数据库服务器恢复后, 关闭本窗口再点\"打印\", "
    "列表会重新读取.";

class TReporterFrm : public TaFrm {
  TRAVEL_CLASS(TReporterFrm, TaFrm)
public:
  explicit TReporterFrm(TComponent* AOwner = nullptr);

  TLabel* Label1;
  TListBox* ListBox1;
  TButton* Button4;
  TButton* Button6;
  TToolBar* ToolBar1;
  TToolButton* tbNew1;
  TToolButton* tbDelete1;
  TToolButton* tbRename1;
  TToolButton* tbDesign1;

  int GroupId() const { return FGroupId; }
  void SetGroupId(int Value);
  TRep* Reper() const { return FReper; }
  void SetReper(TRep* Value) { FReper = Value; }
  void SetCanDesign(bool Value);
  // Whether the template-editing buttons work (what SetCanDesign last gave them).
  bool CanDesign() const;

  void LoadList();
  // LoadList after a change the database committed (Done says what it was): when the list
  // cannot be read (the connection lost just then), the change is told done all the same.
  void LoadListAfter(const String& Done);
  // The selected template; without one says so and answers false.
  bool GetSelected(String& Title, int& Id);

  void Button4Click(TObject* Sender);  // preview
  void Button1Click(TObject* Sender);  // new template
  void Button2Click(TObject* Sender);  // delete
  void Button5Click(TObject* Sender);  // rename
  void Button3Click(TObject* Sender);  // design

protected:
  // Placed by the pointer: centred on it a quarter of the window above it, or in the middle
  // of the screen when the window would reach past the screen's right or bottom edge; kept
  // on the screen.
  void DoShow() override;

private:
  // The template id of each line of the list.
  std::vector<int> FIds;
  int FGroupId = 0;
  TRep* FReper = nullptr;
};

// The print command of the lists and of the one-record prints: checks the print right,
// then shows the chooser of the group over the data sets (d0, d1, …); d0 walks its records
// in FirstOrder where one is given.
void ShowProjReporter(const std::vector<TDataSet*>& DataSets, int ReportGroup,
                      const TRecordOrder& FirstOrder = std::nullopt);
