#pragma once
// The program body: the single-instance guard, the global service objects
// created one by one while the splash window names each step, every window
// created once (the main window first), the splash wait, the message loop,
// and the shutdown that frees the service objects in reverse.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TklInstanceLock;

// What a test may watch or change in the start-up: BeforeStep runs inside each
// creation step before its objects are made (an exception there fails the
// step); OnFree names each service object just before the shutdown frees it.
struct TklStartUpHooks {
    std::function<void(const QString& Step)> BeforeStep;
    std::function<void(const QString& Global)> OnFree;
};
TklStartUpHooks& StartUpHooks();

// The creation steps: true when their objects were made; false after an
// exception, with strInitDetails set.
bool InitUILanguage();
bool InitApplicationDetails();
bool InitXL();
bool InitOfficeCompatibilityPack();
bool InitDataValidation();
bool InitUserPreferences();
bool InitMRUList();
bool InitWindowManager();
bool InitTOVDefinitions();
// Arguments: the program's arguments without the program name.
bool InitDataFile(const QStringList& Arguments);
bool InitProcess();

// Frees every service object that exists, the report lists first and the
// text catalogue last, and sets each to nothing.
void FreeGlobalObjects();

// The fatal start-up box with Text and strInitDetails; then, when
// CloseSplash, the splash window is freed, then any window made on demand
// (a step's message in the standard dialog), and the service objects.
void ShowFatalError(const QString& Text, bool CloseSplash);

// Every creation step in order, the splash window after the first two. False
// when a step failed: the fatal box has been shown and everything freed.
bool CreateGlobalObjects(const QStringList& Arguments);
// Every window, the main window first; a standard dialog or progress window
// that a step made on demand is kept as the one window of its kind.
void CreateWindows();
// The windows in reverse order, the main window last (its destruction frees
// the service objects).
void FreeWindows();
// After the windows: "Initialisation complete.", the wait for the splash
// timer, then the splash window is freed.
void FinishSplash();

// After the windows: the main window listens for second starts in Dir. When
// it cannot, the first instance gives its guard up (GiveUpInstanceGuard):
// Lock is released, so that no later start waits on it in vain.
void ListenForSecondStarts(const QString& Dir, std::unique_ptr<TklInstanceLock>& Lock);

// What the program sets on the application object before anything else:
// its name and the formats of the user's locale. The captions are the
// windows' own: nothing of the application's name is added to them.
void SetUpApplication();

// Keeps this process's memory (which holds workbook passwords) out of core
// dumps: the process is made not dumpable and its core file limit 0, which
// the processes it starts inherit.
void KeepOutOfCoreDumps();

// The program's arguments (without the program name) as this start takes
// them: each a data file path, made absolute against the working folder of
// this start before it is opened here or handed over to a running instance,
// which has a working folder of its own.
QStringList StartArguments(const QStringList& Arguments);

// The whole program; answers its exit code.
int RunProgram(int argc, char** argv);
