#pragma once
// The program's global service objects and windows. The start-up creates them
// in a fixed order and the shutdown frees them in reverse; a null pointer means
// "not created (yet)".
class TklUILs;
class TklAD;
class TklXL;
class TklOCP;
class TklDV;
class TklUP;
class TklMRUs;
class TklWMs;
class TklTDs;
class TklDF;
class TklProcess;
class TklRHs;
class TklRFs;
class TUF_StdDlg;
class TUF_Progress;
class TUF_Splash;

extern TklUILs* objUILs;
extern int intUILIndex;
extern TklAD* objAD;
extern TklXL* objXL;
extern TklOCP* objOCP;
extern TklDV* objDV;
extern TklUP* objUP;
extern TklMRUs* objMRUs;
extern TklWMs* objWMs;
extern TklTDs* objTDs;
extern TklDF* objDF;
extern TklProcess* objProcess;
extern TklRHs* objRHs_PS;
extern TklRHs* objRHs_BLS;
extern TklRHs* objRHs_TGTS;
extern TklRHs* objRHs_TS;
extern TklRHs* objRHs_CD;
extern TklRFs* objRFs_PS;
extern TklRFs* objRFs_TS;
extern TklRFs* objRFs_BLS;
extern TklRFs* objRFs_TGTS;
extern TklRFs* objRFs_CD;

extern TUF_StdDlg* UF_StdDlg;
extern TUF_Progress* UF_Progress;
extern TUF_Splash* UF_Splash;

// Frees the windows that are made on first use when nothing made them before
// (the standard dialog, then the progress window, then the splash window)
// where they exist, and sets each to nothing: the shutdown's last step, and
// the end of a failed start-up.
void FreeOnDemandWindows();

// --- Start-up steps ------------------------------------------------------
#include <QString>
#include <functional>

// The details line of the latest failed start-up step ("Details: %s" with the
// exception's message); emptied at the start of every step.
extern QString strInitDetails;

// The frame of one start-up step: empties Details; with SplashText (not 0)
// names the step on the splash window's status line and lets pending
// messages run once; then runs Create. True when Create finished; when it
// raised, false, with Details set to "Details: %s" (text 2366, or the fixed
// English format when FixedFormat, as when the text catalogue itself is
// what failed) filled with the exception's message, if it had one.
bool RunInitStep(int SplashText, QString& Details, const std::function<void()>& Create, bool FixedFormat = false);
