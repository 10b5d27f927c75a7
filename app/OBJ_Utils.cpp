/*
 * Defines the program-wide object and window pointers, which start out null, and runs one start-up
 * step at a time, turning an exception into a false result and a details text.
 */
#include "app/OBJ_Utils.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/Splash.h"
#include "app/Utils_Text.h"
#include "app/klUIL.h"

#include <QCoreApplication>

#include <utility>

TklUILs* objUILs = nullptr;
int intUILIndex = 0;
TklAD* objAD = nullptr;
TklXL* objXL = nullptr;
TklOCP* objOCP = nullptr;
TklDV* objDV = nullptr;
TklUP* objUP = nullptr;
TklMRUs* objMRUs = nullptr;
TklWMs* objWMs = nullptr;
TklTDs* objTDs = nullptr;
TklDF* objDF = nullptr;
TklProcess* objProcess = nullptr;
TklRHs* objRHs_PS = nullptr;
TklRHs* objRHs_BLS = nullptr;
TklRHs* objRHs_TGTS = nullptr;
TklRHs* objRHs_TS = nullptr;
TklRHs* objRHs_CD = nullptr;
TklRFs* objRFs_PS = nullptr;
TklRFs* objRFs_TS = nullptr;
TklRFs* objRFs_BLS = nullptr;
TklRFs* objRFs_TGTS = nullptr;
TklRFs* objRFs_CD = nullptr;

TUF_StdDlg* UF_StdDlg = nullptr;
TUF_Progress* UF_Progress = nullptr;
TUF_Splash* UF_Splash = nullptr;

QString strInitDetails;

void FreeOnDemandWindows()
{
    // The pointer is null before the destructor runs, so code reached from there cannot find a
    // half-destroyed window; deleting null does nothing, so a repeated call is harmless.
    delete std::exchange(UF_StdDlg, nullptr);
    delete std::exchange(UF_Progress, nullptr);
    delete std::exchange(UF_Splash, nullptr);
}

bool RunInitStep(int SplashText, QString& Details, const std::function<void()>& Create, bool FixedFormat)
{
    Details.clear();
    if (SplashText != 0) {
        // The splash window names the step; pending messages run once so that it shows.
        SplashStatus(SplashText);
        // Event handlers can run here, before Create has made this step's object.
        QCoreApplication::processEvents();
    }
    QString message;
    try {
        Create();
        return true;
    } catch (const Exception& e) {
        message = e.Message;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    // Only the chosen format is evaluated, so FixedFormat keeps getUIT from being called; the
    // message "disk full" then gives "Details: disk full".
    if (!message.isEmpty())
        Details = Format(FixedFormat ? QStringLiteral("Details: %s") : getUIT(2366), {message});
    return false;
}
