#include "ui/klStartUp.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/UIL_EN.h"
#include "app/Utils.h"
#include "app/Utils_Instance.h"
#include "app/klAD.h"
#include "app/klDescriptorLimit.h"
#include "app/klMRU.h"
#include "app/klMemoryLimit.h"
#include "app/klModal.h"
#include "app/klProcessLimit.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "engine/klProcess.h"
#include "engine/klRF.h"
#include "engine/klRH.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klTDReadCaches.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "spreadsheet/klXL.h"
#include "ui/F_Main.h"

#include "ui/F_About.h"
#include "ui/F_AddRenameCopy.h"
#include "ui/F_BrowseFile.h"
#include "ui/F_PreviewDSF.h"
#include "ui/F_PreviewDate.h"
#include "ui/F_Summary.h"
#include "ui/klResultWindows.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_BrowseVal.h"
#include "ui/F_BrowseWS.h"
#include "ui/F_CfgErr.h"
#include "ui/F_CreateTF.h"
#include "ui/F_DFVErr.h"
#include "ui/F_Options.h"
#include "ui/klForm.h"

#include <QApplication>

#include <cstdio>
#include <memory>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// One creation step: the test hook, then the objects.
bool Step(const char* Name, int SplashText, const std::function<void()>& Create, bool FixedFormat = false)
{
    return RunInitStep(SplashText, strInitDetails, [&] {
        if (StartUpHooks().BeforeStep)
            StartUpHooks().BeforeStep(QString::fromLatin1(Name));
        Create();
    }, FixedFormat);
}

template <class T>
void FreeGlobal(T*& Global, const char* Name)
{
    if (!Global)
        return;
    if (StartUpHooks().OnFree)
        StartUpHooks().OnFree(QString::fromLatin1(Name));
    delete Global;
    Global = nullptr;
}

// The dialogs of the windows layer, in their creation order.
void CreateDialogs()
{
    UF_About = new TUF_About(nullptr);
    UF_AddRenameCopy = new TUF_AddRenameCopy(nullptr);
    UF_BrowseFile = new TUF_BrowseFile(nullptr);
    UF_BrowseFld = new TUF_BrowseFld(nullptr);
    UF_BrowseVal = new TUF_BrowseVal(nullptr);
    UF_BrowseWS = new TUF_BrowseWS(nullptr);
    UF_CfgErr = new TUF_CfgErr(nullptr);
    UF_CreateTF = new TUF_CreateTF(nullptr);
    UF_DFVErr = new TUF_DFVErr(nullptr);
    UF_Options = new TUF_Options(nullptr);
    UF_PreviewDate = new TUF_PreviewDate(nullptr);
    UF_PreviewDSF = new TUF_PreviewDSF(nullptr);
}

void FreeDialogs()
{
    delete UF_PreviewDSF;
    UF_PreviewDSF = nullptr;
    delete UF_PreviewDate;
    UF_PreviewDate = nullptr;
    delete UF_Options;
    UF_Options = nullptr;
    delete UF_DFVErr;
    UF_DFVErr = nullptr;
    delete UF_CreateTF;
    UF_CreateTF = nullptr;
    delete UF_CfgErr;
    UF_CfgErr = nullptr;
    delete UF_BrowseWS;
    UF_BrowseWS = nullptr;
    delete UF_BrowseVal;
    UF_BrowseVal = nullptr;
    delete UF_BrowseFld;
    UF_BrowseFld = nullptr;
    delete UF_BrowseFile;
    UF_BrowseFile = nullptr;
    delete UF_AddRenameCopy;
    UF_AddRenameCopy = nullptr;
    delete UF_About;
    UF_About = nullptr;
}

} // namespace

TklStartUpHooks& StartUpHooks()
{
    static TklStartUpHooks hooks;
    return hooks;
}

bool InitUILanguage()
{
    return Step("InitUILanguage", 0, [] {
        intUILIndex = 0;
        objUILs = nullptr;
        objUILs = new TklUILs;
        InitUIL_EN(intUILIndex);
    }, true);
}

bool InitApplicationDetails()
{
    return Step("InitApplicationDetails", 0, [] {
        objAD = nullptr;
        objAD = new TklAD;
    });
}

bool InitXL()
{
    return Step("InitXL", 18, [] {
        objXL = nullptr;
        objXL = new TklXL;
    });
}

bool InitOfficeCompatibilityPack()
{
    return Step("InitOfficeCompatibilityPack", 11, [] {
        objOCP = nullptr;
        objOCP = new TklOCP;
    });
}

bool InitDataValidation()
{
    return Step("InitDataValidation", 9, [] {
        objDV = nullptr;
        objDV = new TklDV;
    });
}

bool InitUserPreferences()
{
    return Step("InitUserPreferences", 16, [] {
        objUP = nullptr;
        objUP = new TklUP;
        objUP->Load();
        objUP->Validate();
        objUP->Save();
    });
}

bool InitMRUList()
{
    return Step("InitMRUList", 10, [] {
        objMRUs = nullptr;
        objMRUs = new TklMRUs;
        for (int i = 0; i < TklMRUs::MaxCount(); ++i)
            objMRUs->Add();
        objMRUs->Load();
        objMRUs->Purge();
        if (objUP->PurgeMRU())
            objMRUs->PurgeWithReport();
        objMRUs->Save();
    });
}

bool InitWindowManager()
{
    return Step("InitWindowManager", 17, [] {
        objWMs = nullptr;
        objWMs = new TklWMs;
        for (int i = 0; i < 9; ++i)
            objWMs->Add();
        objWMs->Load();
        objWMs->Validate();
        objWMs->Save();
    });
}

bool InitTOVDefinitions()
{
    return Step("InitTOVDefinitions", 15, [] {
        objTDs = nullptr;
        objTDs = new TklTDs;
    });
}

bool InitDataFile(const QStringList& Arguments)
{
    return Step("InitDataFile", 8, [&] {
        objDF = nullptr;
        objDF = new TklDF(Arguments);
    });
}

bool InitProcess()
{
    return Step("InitProcess", 12, [] {
        objProcess = nullptr;
        objProcess = new TklProcess;
    });
}

void FreeGlobalObjects()
{
    FreeGlobal(objRHs_CD, "objRHs_CD");
    FreeGlobal(objRHs_TGTS, "objRHs_TGTS");
    FreeGlobal(objRHs_BLS, "objRHs_BLS");
    FreeGlobal(objRHs_TS, "objRHs_TS");
    FreeGlobal(objRHs_PS, "objRHs_PS");
    FreeGlobal(objRFs_CD, "objRFs_CD");
    FreeGlobal(objRFs_TGTS, "objRFs_TGTS");
    FreeGlobal(objRFs_BLS, "objRFs_BLS");
    FreeGlobal(objRFs_TS, "objRFs_TS");
    FreeGlobal(objRFs_PS, "objRFs_PS");
    FreeGlobal(objProcess, "objProcess");
    FreeGlobal(objDV, "objDV");
    FreeGlobal(objDF, "objDF");
    FreeGlobal(objTDs, "objTDs");
    FreeGlobal(objMRUs, "objMRUs");
    FreeGlobal(objWMs, "objWMs");
    FreeGlobal(objUP, "objUP");
    FreeGlobal(objOCP, "objOCP");
    FreeGlobal(objXL, "objXL");
    FreeGlobal(objAD, "objAD");
    FreeGlobal(objUILs, "objUILs");
}

void ShowFatalError(const QString& Text, bool CloseSplash)
{
    const QString pad = QStringLiteral(" %s ");
    const QString nl2 = QStringLiteral("\n\n");
    const QString msg = Format(QStringLiteral("%s: %s"), {ProductName(), QStringLiteral("An error has occurred.")}) + nl2
                        + Format(pad, {Text}) + nl2 + Format(pad, {strInitDetails}) + nl2
                        + Format(pad, {QStringLiteral("This is a fatal error. Unable to continue.")});
    kl::PlainErrorBox(ProductName(), msg);
    if (CloseSplash) {
        delete UF_Splash;
        UF_Splash = nullptr;
    }
    // A step may have shown a message in the standard dialog it made.
    FreeOnDemandWindows();
    FreeGlobalObjects();
}

bool CreateGlobalObjects(const QStringList& Arguments)
{
    // The seams through which the lower layers reach the higher ones.
    InstallXLDefaultExtnSource();
    InstallTDReadCaches();
    if (!InitUILanguage()) {
        ShowFatalError(QStringLiteral("Unable to initialise User Interface Language."), false);
        return false;
    }
    if (!InitApplicationDetails()) {
        ShowFatalError(getUIT(2350), false);
        return false;
    }
    UF_Splash = new TUF_Splash(nullptr);
    UF_Splash->SetStatus(getUIT(7));
    UF_Splash->show();
    UF_Splash->repaint();

    struct TStep {
        std::function<bool()> Run;
        int FailText;
    };
    const TStep steps[] = {
        {InitXL, 2362},
        {InitOfficeCompatibilityPack, 2355},
        {InitDataValidation, 2352},
        {InitUserPreferences, 2360},
        {InitMRUList, 2354},
        {InitWindowManager, 2361},
        {InitTOVDefinitions, 2359},
        {[&] { return InitDataFile(Arguments); }, 2351},
        {InitProcess, 2356},
        {[] { return InitReportHeaders(strInitDetails); }, 2357},
        {[] { return InitReportFields(strInitDetails); }, 2358},
    };
    for (const TStep& s : steps) {
        if (!s.Run()) {
            ShowFatalError(getUIT(s.FailText), true);
            return false;
        }
    }
    return true;
}

void CreateWindows()
{
    UF_Main = new TUF_Main(nullptr);
    CreateDialogs();
    // A message of a creation step may have made the standard dialog already.
    Progress();
    StdDlg();
    UF_Summary = new TUF_Summary(nullptr);
    // The engine reaches the windows that show its results from now on.
    if (objProcess)
        objProcess->setWindowsUI(std::make_unique<TklResultWindows>());
}

void FreeWindows()
{
    if (objProcess)
        objProcess->setWindowsUI(nullptr);
    delete UF_Summary;
    UF_Summary = nullptr;
    delete UF_StdDlg;
    UF_StdDlg = nullptr;
    delete UF_Progress;
    UF_Progress = nullptr;
    FreeDialogs();
    // The main window goes last: its destruction frees the service objects.
    delete UF_Main;
    UF_Main = nullptr;
}

void FinishSplash()
{
    if (!UF_Splash)
        return;
    UF_Splash->SetStatus(getUIT(38));
    UF_Splash->WaitForTimer();
    delete UF_Splash;
    UF_Splash = nullptr;
}

void SetUpApplication()
{
    // No display name: the platform would add it to every window's caption.
    QApplication::setApplicationName(ProductName());
    LoadFormatSettingsFromSystem();
}

void KeepOutOfCoreDumps()
{
    const struct rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void ListenForSecondStarts(const QString& Dir, std::unique_ptr<TklInstanceLock>& Lock)
{
    if (!UF_Main->ListenForHandOver(Dir))
        GiveUpInstanceGuard(Dir, Lock);
}

QStringList StartArguments(const QStringList& Arguments)
{
    QStringList paths;
    for (const QString& a : Arguments)
        paths << AbsolutePath(a);
    return paths;
}

int RunProgram(int argc, char** argv)
{
    FitProcessToSessionLimit();
    FitToDescriptorLimit();
    KeepOutOfCoreDumps();
    // Under a limit of open files too low for the windows, the program says
    // so rather than being ended by the toolkit.
    if (const QString why = TooFewDescriptorsToStart(); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    // Under the process limit of the session: room for the start, and the
    // drawing's helper threads started before any window.
    if (!StartWithinProcessLimit())
        return 1;
    QApplication app(argc, argv);
    TklDrawingThreadsExit leave;
    SetUpApplication();

    const QStringList arguments = StartArguments(QCoreApplication::arguments().mid(1));
    const QString instanceDir = InstanceDir();
    std::unique_ptr<TklInstanceLock> lock;
    // A second start ends: with success only when its files were taken.
    bool taken = false;
    if (SingleInstanceGuard(instanceDir, arguments, lock, &taken))
        return leave.Status = taken ? 0 : 1;

    if (!CreateGlobalObjects(arguments))
        return 1;
    CreateWindows();
    ListenForSecondStarts(instanceDir, lock);
    FinishSplash();
    UF_Main->show();
    if (objMRUs)
        objMRUs->ShowHeldReports();
    const int rc = QApplication::exec();
    FreeWindows();
    // A service object may have shown a message as it went.
    FreeOnDemandWindows();
    return leave.Status = rc;
}
