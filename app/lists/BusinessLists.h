// The list windows of the business tables other than routes: each table's criteria,
// search panel and constants over the shared list window; the second class of each
// opens already filled.
#pragma once

#include "app/lists/ListFrame.h"
#include "app/lists/TuanduiEditor.h"
#include "app/lists/DanWeiKeHuEditor.h"
#include "app/lists/GerenKeHuEditor.h"
#include "app/lists/LvXingSheEditor.h"
#include "app/lists/JiaMengEditor.h"
#include "app/lists/YuangongEditor.h"
#include "app/lists/YoukeZixunEditor.h"
#include "app/lists/BaomingEditor.h"
#include "app/lists/TousuEditor.h"

class TTuanduiList_Frm : public TTableListFrm<RTuanDui, TTuanDuiSet, TTuanDuiWhere, TTuanduiEditFrm> {
  TRAVEL_CLASS(TTuanduiList_Frm, TListFrm)
public:
  explicit TTuanduiList_Frm(TComponent* AOwner = nullptr);
};

class TTuanduiListFrm : public TTuanduiList_Frm {
  TRAVEL_CLASS(TTuanduiListFrm, TTuanduiList_Frm)
public:
  explicit TTuanduiListFrm(TComponent* AOwner = nullptr);
};

class TDanWeiKeHuList_Frm : public TTableListFrm<RDanWeiKeHu, TDanWeiKeHuSet, TDanWeiKeHuWhere, TDanWeiKeHuEditFrm> {
  TRAVEL_CLASS(TDanWeiKeHuList_Frm, TListFrm)
public:
  explicit TDanWeiKeHuList_Frm(TComponent* AOwner = nullptr);
};

class TDanWeiKeHuListFrm : public TDanWeiKeHuList_Frm {
  TRAVEL_CLASS(TDanWeiKeHuListFrm, TDanWeiKeHuList_Frm)
public:
  explicit TDanWeiKeHuListFrm(TComponent* AOwner = nullptr);
};

class TGerenKeHuList_Frm : public TTableListFrm<RGeRenKeHu, TGeRenKeHuSet, TGeRenKeHuWhere, TGerenKeHuEditFrm> {
  TRAVEL_CLASS(TGerenKeHuList_Frm, TListFrm)
public:
  explicit TGerenKeHuList_Frm(TComponent* AOwner = nullptr);
};

class TGerenKeHuListFrm : public TGerenKeHuList_Frm {
  TRAVEL_CLASS(TGerenKeHuListFrm, TGerenKeHuList_Frm)
public:
  explicit TGerenKeHuListFrm(TComponent* AOwner = nullptr);
};

class TLvXingSheList_Frm : public TTableListFrm<RLvXingShe, TLvXingSheSet, TLvXingSheWhere, TLvXingSheEditFrm> {
  TRAVEL_CLASS(TLvXingSheList_Frm, TListFrm)
public:
  explicit TLvXingSheList_Frm(TComponent* AOwner = nullptr);
};

class TLvXingSheListFrm : public TLvXingSheList_Frm {
  TRAVEL_CLASS(TLvXingSheListFrm, TLvXingSheList_Frm)
public:
  explicit TLvXingSheListFrm(TComponent* AOwner = nullptr);
};

class TJiaMengList_Frm : public TTableListFrm<RJiaMeng, TJiaMengSet, TJiaMengWhere, TJiaMengEditFrm> {
  TRAVEL_CLASS(TJiaMengList_Frm, TListFrm)
public:
  explicit TJiaMengList_Frm(TComponent* AOwner = nullptr);
};

class TJiaMengListFrm : public TJiaMengList_Frm {
  TRAVEL_CLASS(TJiaMengListFrm, TJiaMengList_Frm)
public:
  explicit TJiaMengListFrm(TComponent* AOwner = nullptr);
};

class TYuangongList_Frm : public TTableListFrm<RYuangong, TYuangongSet, TYuangongWhere, TYuangongEditFrm> {
  TRAVEL_CLASS(TYuangongList_Frm, TListFrm)
public:
  explicit TYuangongList_Frm(TComponent* AOwner = nullptr);
};

class TYuangongListFrm : public TYuangongList_Frm {
  TRAVEL_CLASS(TYuangongListFrm, TYuangongList_Frm)
public:
  explicit TYuangongListFrm(TComponent* AOwner = nullptr);
};

class TYoukeZixunList_Frm : public TTableListFrm<RYouKeZiXun, TYouKeZiXunSet, TYouKeZiXunWhere, TYoukeZixunEditFrm> {
  TRAVEL_CLASS(TYoukeZixunList_Frm, TListFrm)
public:
  explicit TYoukeZixunList_Frm(TComponent* AOwner = nullptr);
};

class TYoukeZixunListFrm : public TYoukeZixunList_Frm {
  TRAVEL_CLASS(TYoukeZixunListFrm, TYoukeZixunList_Frm)
public:
  explicit TYoukeZixunListFrm(TComponent* AOwner = nullptr);
};

class TBaomingList_Frm : public TTableListFrm<RBaoming, TBaomingSet, TBaomingWhere, TBaomingEditFrm> {
  TRAVEL_CLASS(TBaomingList_Frm, TListFrm)
public:
  explicit TBaomingList_Frm(TComponent* AOwner = nullptr);
  // 新建: the group is chosen in the picker first; cancelling it opens nothing.
  void NewAction1Execute(TObject* Sender) override;
  // The picker's callback: an editor on a new sign-up for the group.
  int SignupForGroup(RTuanDui& Group);
};

class TBaomingListFrm : public TBaomingList_Frm {
  TRAVEL_CLASS(TBaomingListFrm, TBaomingList_Frm)
public:
  explicit TBaomingListFrm(TComponent* AOwner = nullptr);
};

class TTousuList_Frm : public TTableListFrm<RTouSu, TTouSuSet, TTouSuWhere, TTousuEditFrm> {
  TRAVEL_CLASS(TTousuList_Frm, TListFrm)
public:
  explicit TTousuList_Frm(TComponent* AOwner = nullptr);
};

class TTousuListFrm : public TTousuList_Frm {
  TRAVEL_CLASS(TTousuListFrm, TTousuList_Frm)
public:
  explicit TTousuListFrm(TComponent* AOwner = nullptr);
};


// The birthday lists the desktop's reminders open: the list design without the first
// query; the desktop runs the month's query through the installed list queries.
class TGerenKeHuBirthdayHintFrm : public TGerenKeHuList_Frm {
  TRAVEL_CLASS(TGerenKeHuBirthdayHintFrm, TGerenKeHuList_Frm)
public:
  explicit TGerenKeHuBirthdayHintFrm(TComponent* AOwner = nullptr);
};

class TYuangongBirthdayHintFrm : public TYuangongList_Frm {
  TRAVEL_CLASS(TYuangongBirthdayHintFrm, TYuangongList_Frm)
public:
  explicit TYuangongBirthdayHintFrm(TComponent* AOwner = nullptr);
};

// Installs the shell's list queries of the staff and customer lists.
void InstallBirthdayListQueries();
