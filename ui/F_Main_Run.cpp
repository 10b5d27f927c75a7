// The run commands of the main window: Validate, Preview and Process of the
// active TOV Definition with their prompts, the configuration errors window
// and the jump from an error to its field, the cut-off date and filter
// previews, and the guarded run that keeps the window disabled and busy while
// the engine works.
#include "ui/F_Main.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klMainHooks.h"
#include "app/klModal.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "engine/klProcess.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "spreadsheet/klXL.h"
#include "ui/F_CfgErr.h"
#include "ui/F_Main_DSF.h"
#include "ui/F_PreviewDSF.h"
#include "ui/F_PreviewDate.h"
#include "ui/F_Summary.h"
#include "ui/klForm.h"
#include "ui/klMainPage.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <cmath>

namespace {

// A command's work; an exception that escapes it is shown in a plain error
// box (a cancel travels silently), so that the window stays usable.
void Command(const std::function<void()>& Work)
{
    try {
        Work();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        kl::PlainErrorBox(ProductName(), QString::fromUtf8(e.what()));
    }
}

} // namespace

void TUF_Main::WireRun()
{
    connect(BBtn_Validate, &QPushButton::clicked, this, [this] { Command([this] { BBtn_ValidateClick(); }); });
    connect(BBtn_Preview, &QPushButton::clicked, this, [this] { Command([this] { BBtn_PreviewClick(); }); });
    connect(BBtn_Process, &QPushButton::clicked, this, [this] { Command([this] { XferData(); }); });
}

// --- Common steps --------------------------------------------------------------

void TUF_Main::PrepareRun()
{
    HideBalloon();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    if (TklMainPage* p = PageAt(intCurrentPage))
        p->BeforeRun();
    StorePage(intCurrentPage);
}

bool TUF_Main::ShowCfgErrors()
{
    if (!objDV || objDV->CfgErrCount() == 0)
        return false;
    if (UF_CfgErr) {
        UF_CfgErr->RefreshList();
        UF_CfgErr->ShowModal();
    }
    // The validation may have corrected values, and a jump may have changed the page.
    LoadPage(intCurrentPage);
    RefreshPage(intCurrentPage);
    UpdateStatusBar();
    return true;
}

void TUF_Main::RunGuarded(const std::function<void()>& Work)
{
    EnterBusy();
    setEnabled(false);
    UpdateCaption();
    const auto leave = qScopeGuard([this] {
        setEnabled(true);
        LeaveBusy();
    });
    Work();
}

// --- Validate, Preview, Process ---------------------------------------------------

void TUF_Main::BBtn_ValidateClick()
{
    PrepareRun();
    if (!objDV || !objTDs || objTDs->ActiveTD() < 1)
        return;
    objDV->ValidateCfg(true, true, true);
    if (ShowCfgErrors())
        return;
    ShowClose(dkInformation, QStringLiteral("MF023"), {getUIT(2280), QString(), getUIT(2281)}, 2067);
}

void TUF_Main::BBtn_PreviewClick()
{
    RunTD(false);
}

void TUF_Main::XferData()
{
    RunTD(true);
}

void TUF_Main::RunTD(bool Process)
{
    PrepareRun();
    if (!objDV || !objUP || !objTDs || objTDs->ActiveTD() < 1)
        return;
    const int active = objTDs->ActiveTD();
    TklTD* td = objTDs->getItems(active);
    if (Process ? objUP->PromptOnProcess() : objUP->PromptOnPreview()) {
        TUF_StdDlg* dlg = StdDlg();
        dlg->MsgLines = {getUIT(Process ? 2282 : 2279), QString(), td->getDescription()};
        dlg->SetupDlgCB(dkQuestion, Process ? QStringLiteral("MF025") : QStringLiteral("MF024"),
                        getUIT(Process ? 442 : 441), QString(), false, QString(), mrNone, 0,
                        getUIT(Process ? 2094 : 2092), true, getUIT(451), mrYes, glYes,
                        getUIT(Process ? 2095 : 2093), true, getUIT(448), mrNo, glNo);
        const int answer = dlg->ShowModal();
        // The check box switches the prompt off, whatever the answer.
        const bool prompt = !dlg->CBChecked();
        if (Process)
            objUP->setPromptOnProcess(prompt);
        else
            objUP->setPromptOnPreview(prompt);
        objUP->Save();
        if (answer == mrNo)
            return;
    }
    objDV->ValidateCfg(true, Process, Process);
    if (ShowCfgErrors())
        return;
    if (!objXL || objXL->XLMissing())
        return;
    const TklSCF* scf = td->SCF();
    if (objOCP && (objOCP->OCPMissing(getUIT(1504), scf->getDSF_DrivePathFilenameExtn())
                   || objOCP->OCPMissing(getUIT(1509), scf->getTF_DrivePathFilenameExtn())))
        return;
    RunGuarded([&] {
        if (!objProcess)
            return;
        const bool done = Process ? objProcess->ProcessTD(active) : objProcess->PreviewTD(active);
        // The run summary shows while the window is still disabled.
        if (done && UF_Summary)
            UF_Summary->ShowModal();
    });
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
}

// --- The two previews ----------------------------------------------------------

bool TUF_Main::PreviewChecks()
{
    if (!objTDs || objTDs->ActiveTD() < 1 || !objDV)
        return false;
    const TklSCF* scf = objTDs->getItems(objTDs->ActiveTD())->SCF();
    const QString file = getUIT(1504);
    const QString path = scf->getDSF_DrivePathFilenameExtn();
    if (!objXL || objXL->XLMissing())
        return false;
    return !(objDV->CheckDPFEDlg(file, path) || objDV->CheckFileExistsDlg(file, path)
             || objDV->CheckWSDlg(getUIT(1507), scf->DSF_TaskWS())
             || objDV->CheckTHRDlg(file, path, getUIT(1508), scf->DSF_THR())
             || (objOCP && objOCP->OCPMissing(file, path)));
}

void TUF_Main::ProcessDatePreview()
{
    Command([this] { DatePreviewLoop(); });
}

void TUF_Main::DatePreviewLoop()
{
    if (!PreviewChecks())
        return;
    const int active = objTDs->ActiveTD();
    objDV->ValidateCfgDatePreview(active);
    if (ShowCfgErrors())
        return;
    PreviewLoop([] { return objTDs->PreviewDateLoaded(); },
                [active] { return objProcess && objProcess->DatePreview(active); },
                [this, active] {
                    if (!UF_PreviewDate)
                        return int(mrCancel);
                    TklSCO* sco = objTDs->getItems(active)->SCO();
                    UF_PreviewDate->SetCutOffDate(sco->CutOffDate());
                    const int result = UF_PreviewDate->ShowModal();
                    if (result == mrOk) {
                        const double day = UF_PreviewDate->CutOffDate();
                        sco->setCutOffDate(day);
                        ShowCutOffDate(day);
                        MarkModified();
                    }
                    return result;
                },
                [](int Result) { return Result == mrOk || Result == mrCancel; });
}

void TUF_Main::ProcessDSFPreview()
{
    Command([this] { DSFPreviewLoop(); });
}

void TUF_Main::DSFPreviewLoop()
{
    if (!PreviewChecks())
        return;
    TS_DSF->BeforeRun();
    TS_DSF->Store();
    objDV->ValidateCfgDSFPreview();
    if (ShowCfgErrors())
        return;
    const int active = objTDs->ActiveTD();
    // Nothing is stored from the filter preview.
    PreviewLoop([] { return objTDs->PreviewDSFLoaded(); },
                [active] { return objProcess && objProcess->DSFPreview(active); },
                [] { return UF_PreviewDSF ? UF_PreviewDSF->ShowModal() : int(mrClose); },
                [](int Result) { return Result == mrCancel || Result == mrClose; });
}

void TUF_Main::PreviewLoop(const std::function<bool()>& Loaded, const std::function<bool()>& Preview,
                           const std::function<int()>& Show, const std::function<bool(int)>& Ends)
{
    // Refresh (mrRetry) has marked the results stale: the engine runs again.
    bool retry = false;
    for (;;) {
        if (!Loaded()) {
            bool done = false;
            RunGuarded([&] { done = Preview(); });
            if (!done)
                return;
        }
        const int result = Show();
        if (Ends(result))
            return;
        if (result == mrRetry)
            retry = true;
        else if (!retry)
            return;
    }
}

// --- The jump from a configuration error ------------------------------------------

void TUF_Main::GoToConfigError(int Index)
{
    if (!objDV || Index < 1 || Index > objDV->CfgErrCount())
        return;
    const int tab = objDV->getCfgErrTabID(Index);
    const int fld = objDV->getCfgErrFldID(Index);
    const int row = objDV->getCfgErrRowID(Index);
    // The error names its tab by the catalogue id of the tab's caption.
    const auto page =
        std::find_if(FPages.begin(), FPages.end(), [tab](const TklMainPage* P) { return P->TabText == tab; });
    if (page == FPages.end())
        return;
    GoToPage(int(page - FPages.begin()));
    (*page)->GoToField(fld, row);
}
