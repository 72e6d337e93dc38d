// Starting programs and opening documents, folders and links the way the desktop does:
// through its opener (xdg-open), which picks the program the user has chosen for the
// kind of file or link. Also finds the accessory programs the Tools menu starts.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

// Starts Program (a path, or a name looked up in PATH) with the arguments as a process of
// its own, not waited for; ProcessId, when given, receives its process id. False when it
// could not be started.
bool StartProgram(const String& Program, const std::vector<String>& Args = {}, int* ProcessId = nullptr);
// Opens a document, a folder, a web address or a "mailto:" link with the desktop's
// opener; a program file (executable) is started instead, with Parameters split at
// blanks as its arguments. False when nothing could be started, or when the opener
// reported at once that nothing could open the target.
bool ShellOpen(const String& Target, const String& Parameters = String());
// The opener command; tests point it at a script of their own.
void SetDesktopOpener(const String& Command);

// The full path of a program found in PATH ("" when none).
String FindProgram(const String& Name);
// The user's text editor and calculator: the first installed of the common desktop
// programs ("" when none).
String FindTextEditor();
String FindCalculator();
// The web browser that opens pages: the program that BROWSER names (its first entry
// that is installed), else the first installed of the common browsers ("" when none).
String FindWebBrowser();
// Start them; with none installed raise Exception with a message that says what to install.
void StartTextEditor();
// The calculator's window is then looked for, up to PatienceMs, and moved to the middle of
// the desktop area (CentreProgramWindow, by the program's file name as window class). A
// window that cannot be moved there raises Exception with the notice that says why; the
// calculator runs all the same.
void StartCalculator(int PatienceMs = 5000);

// Starts the program file again as a new process (after data clearing); raises Exception
// when it cannot be started.
void RestartProgram(const String& ProgramFile);

// The operating system for error reports: "<name> Version <major>.<minor> Build <patch>.<machine>",
// the name from the distribution's release file, the numbers from the kernel; "Unknown"
// when the kernel cannot be asked.
String OperatingSystemText();
// The same from given texts: the release file's content and uname's sysname, release and
// machine.
String DescribeOperatingSystem(const String& OsRelease, const String& SysName, const String& Release,
                               const String& Machine);
