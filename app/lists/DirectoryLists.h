// The directory windows: the list window with an edit panel in place of an editor window.
// 新建 and 修改 fill the panel, which stands in for the search panel until 保存 or 放弃;
// 查询 hides it. The four timetables and the eight supplier directories.
#pragma once

#include <memory>

#include "app/lists/ListFrame.h"
#include "app/lists/SupplierPanels.h"
#include "app/lists/TimetablePanels.h"
#include "platform/rtl/PublishedMethods.h"

template <class R, class TSet, class TWhere>
class TDirectoryListFrm : public TListFrm {
public:
  using TPanelMaker = TDirectoryEditPanel<R, TSet>* (*)(TComponent*, TWinControl*);
  TDirectoryListFrm(TComponent* AOwner, TPanelMaker MakePanel)
      : TListFrm(AOwner), FWhere(std::make_unique<TWhere>()), FSet(std::make_unique<TSet>()) {
    BindListDataSource(DataSource1, FWhere.get());
    EditPanel1 = MakePanel(this, this);
    EditPanel1->SetTop(FindPanel1->Top() + FindPanel1->Height());
    EditPanel1->FSet = FSet.get();
    EditPanel1->FindPanel1 = FindPanel1;
    FindButtons = fbTwoRows;
  }
  ~TDirectoryListFrm() override { DestroyComponents(); }

  TDirectoryEditPanel<R, TSet>* EditPanel1 = nullptr;
  TWhere* Where() const { return FWhere.get(); }
  // The edit panel's 保存 and 放弃, published by every directory window.
  void Button3Click(TObject* Sender) { EditPanel1->Button3Click(Sender); }
  void Button4Click(TObject* Sender) { EditPanel1->Button4Click(Sender); }
  TSet* Set() const { return FSet.get(); }

protected:
  // The panel's buttons run the window's published handlers; called by each directory's
  // own constructor, once the window is of its class.
  void BindEditPanel() {
    EditPanel1->Button3->OnClick = MethodAddress(this, "Button3Click");
    EditPanel1->Button4->OnClick = MethodAddress(this, "Button4Click");
  }
  TCustomWhere* WhereSet() const override { return FWhere.get(); }
  TQuerySet* TableSet() const override { return FSet.get(); }
  TField* KeyField() const override { return FSet->IdField; }
  String TableName() const override { return FSet->Desc().TableName; }
  // A search hides the edit panel, also one whose statement failed (its error was shown
  // and the search ends in a silent abort).
  void RunQuery() override {
    try {
      FSet->Query(*FWhere);
    } catch (...) {
      EditPanel1->HideForSearch();
      throw;
    }
    EditPanel1->HideForSearch();
  }
  void OpenEditor(bool NewRecord) override {
    if (NewRecord) EditPanel1->NewEntry();
    else EditPanel1->EditEntry();
  }
  bool DeleteCurrentRow() override { return FSet->DeleteCurrent(); }
  void StoreBatchRow() override { StoreTableRow(*FSet); }
  std::vector<TField*> FieldsNotWritten() const override { return TableFieldsNotWritten(*FSet); }

private:
  std::unique_ptr<TWhere> FWhere;
  std::unique_ptr<TSet> FSet;
};

#define TRAVEL_DIRECTORY_LIST(Stem, R, TSet, TWhere)                                  \
  class T##Stem##List_Frm : public TDirectoryListFrm<R, TSet, TWhere> {                \
    TRAVEL_CLASS(T##Stem##List_Frm, TListFrm)                                          \
  public:                                                                              \
    explicit T##Stem##List_Frm(TComponent* AOwner = nullptr);                          \
  };                                                                                   \
  class T##Stem##ListFrm : public T##Stem##List_Frm {                                  \
    TRAVEL_CLASS(T##Stem##ListFrm, T##Stem##List_Frm)                                  \
  public:                                                                              \
    explicit T##Stem##ListFrm(TComponent* AOwner = nullptr);                           \
  };

TRAVEL_DIRECTORY_LIST(HuoChe, RHuoChe, THuoCheSet, THuoCheWhere)
TRAVEL_DIRECTORY_LIST(QiChe, RQiChe, TQiCheSet, TQiCheWhere)
TRAVEL_DIRECTORY_LIST(LunChuan, RLunChuan, TLunChuanSet, TLunChuanWhere)
TRAVEL_DIRECTORY_LIST(Feiji, RFeiJi, TFeiJiSet, TFeiJiWhere)
TRAVEL_DIRECTORY_LIST(Jingdian, RJingDian, TJingDianSet, TJingDianWhere)
TRAVEL_DIRECTORY_LIST(Jiudian, RJiuDian, TJiuDianSet, TJiuDianWhere)
TRAVEL_DIRECTORY_LIST(Canyin, RPlaceDirectory, TCanYinSet, TCanYinWhere)
TRAVEL_DIRECTORY_LIST(Guowu, RPlaceDirectory, TGuoWuSet, TGuoWuWhere)
TRAVEL_DIRECTORY_LIST(Dingpiao, RContactDirectory, TDingPiaoSet, TDingPiaoWhere)
TRAVEL_DIRECTORY_LIST(Qianzheng, RContactDirectory, TQianZhengSet, TQianZhengWhere)
TRAVEL_DIRECTORY_LIST(Daoyou, RContactDirectory, TDaoYouSet, TDaoYouWhere)
TRAVEL_DIRECTORY_LIST(Chedui, RContactDirectory, TCheDuiSet, TCheDuiWhere)

#undef TRAVEL_DIRECTORY_LIST

// The classes above, for registration.
std::vector<TClass> DirectoryWindowClasses();
