// The list windows, editors and quick-add windows of the business tables are made by their
// own library, which sits above the shell: it registers each window class by name at its
// start (RegisterClass) and installs the two list queries of the birthday reminders. The
// shell opens those windows by name, so that the main window, the navigation list and the
// desktop work whether that library is linked in or not; a window that is not there is
// named in a notice instead. The classes are looked up when the main window is made (its
// fixed navigation rows) and at each opening: register them before the main window.
#pragma once

#include <functional>

#include "platform/rtl/Object.h"

class TCustomForm;
class TYuangongWhere;
class TGeRenKeHuWhere;

// The registered form class of that name (null: none is registered).
TClass ListWindowClass(const String& ClassName);

// "此版本未提供“<Caption>”窗口." — what the user is told for a window that is not there.
String MissingWindowText(const String& Caption);

// Opens the window of the class, one per class (ShowChildForm); when Register, it gets a
// row of its own in the navigation list. A class that is not registered shows
// MissingWindowText(Caption) and answers null.
TCustomForm* OpenListWindow(const String& ClassName, const String& Caption, bool Register);

// Runs the staff query of a staff list window with the criteria, so that its grid shows
// the result; the list library installs it. Without one installed nothing happens.
using TYuangongListQuery = std::function<void(TCustomForm* Form, TYuangongWhere& Where)>;
void SetYuangongListQuery(TYuangongListQuery Query);
void QueryYuangongList(TCustomForm* Form, TYuangongWhere& Where);

// The same for an individual-customer list window.
using TGerenKeHuListQuery = std::function<void(TCustomForm* Form, TGeRenKeHuWhere& Where)>;
void SetGerenKeHuListQuery(TGerenKeHuListQuery Query);
void QueryGerenKeHuList(TCustomForm* Form, TGeRenKeHuWhere& Where);
