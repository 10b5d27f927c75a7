// The engine object, its line formats and step plans, the common frame of
// the entry points, and the entry points that run the pipeline.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klAD.h"
#include "app/klMemoryLimit.h"
#include "app/klUIL.h"
#include "model/klDSF.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"

#include <QCoreApplication>

namespace {

const QString ProductName = QStringLiteral("Kelo TOV Vyn");

// The failure report lines of the current operation (a private list while
// the application details do not exist).
QStringList& ReportLines(TklAD* AD)
{
    static QStringList fallback;
    return AD ? AD->MsgLines : fallback;
}

TklProcessUI& DefaultUI()
{
    static TklProcessUI ui;
    return ui;
}

TklWindowsUI& DefaultWindowsUI()
{
    static TklWindowsUI ui;
    return ui;
}

int Flag(bool Value) { return Value ? 1 : 0; }

} // namespace

void TklProcess::setUI(std::unique_ptr<TklProcessUI> UI) { m_ui = std::move(UI); }

TklProcessUI& TklProcess::UI() const { return m_ui ? *m_ui : DefaultUI(); }

void TklProcess::setWindowsUI(std::unique_ptr<TklWindowsUI> UI) { m_windowsUI = std::move(UI); }

TklWindowsUI& TklProcess::WindowsUI() const { return m_windowsUI ? *m_windowsUI : DefaultWindowsUI(); }

// ---------------------------------------------------------------------------
// Line formats and step plans
// ---------------------------------------------------------------------------

void TklProcess::SetLineFormats(int StepCount)
{
    if (StepCount < 10) {
        m_stepLineFormat = QStringLiteral(" [%.1d] %s ");
        m_infoLineFormat = QStringLiteral(" [-] %s ");
    } else if (StepCount < 100) {
        m_stepLineFormat = QStringLiteral(" [%.2d] %s ");
        m_infoLineFormat = QStringLiteral(" [--] %s ");
    } else if (StepCount < 1000) {
        m_stepLineFormat = QStringLiteral(" [%.3d] %s ");
        m_infoLineFormat = QStringLiteral(" [---] %s ");
    } else {
        // Operations of a thousand steps and more keep the two-digit width.
        m_stepLineFormat = QStringLiteral(" [%.2d] %s ");
        m_infoLineFormat = QStringLiteral(" [--] %s ");
    }
    Progress()->SetLineFormats(m_stepLineFormat, m_infoLineFormat);
}

namespace {

// The options of a plan as counts of 0 or 1 (P: 0 to 2); the early and late
// variants are on only with their series (the snapshot sees to it); F is the
// filter's Enabled flag.
struct TPlanFlags {
    int bl, ebl, lbl, act, tgt, etgt, ltgt, mh, c, d, p, f;
};

TPlanFlags PlanFlags(const TklRunSnapshot& r, bool FilterEnabled)
{
    return {Flag(r.GenerateBL),
            Flag(r.GenerateEarlyBL),
            Flag(r.GenerateLateBL),
            Flag(r.GenerateACT),
            Flag(r.GenerateTGT),
            Flag(r.GenerateEarlyTGT),
            Flag(r.GenerateLateTGT),
            Flag(r.GraphMH),
            Flag(r.GraphCost),
            Flag(r.GenerateTPD),
            Flag(r.GeneratePSC) + Flag(r.GeneratePHG),
            Flag(FilterEnabled)};
}

} // namespace

int TklProcess::PreviewStepCount()
{
    PollCancel();
    const auto [bl, ebl, lbl, act, tgt, etgt, ltgt, mh, c, d, p, f] = PlanFlags(m_run, RunTD().DSF()->Enabled());
    (void)d;
    (void)p;
    int n = 20 + 2 * f;
    if (bl)
        n += 2 + 2 * Flag(act || tgt) + 2 * ebl + 2 * lbl + mh * 4 * (1 + ebl + lbl) + c * 3 * (1 + ebl + lbl);
    if (act)
        n += 3 + 4 * mh + 3 * c;
    if (tgt)
        n += 2 + 2 * etgt + 2 * ltgt + mh * 4 * (1 + etgt + ltgt) + c * 3 * (1 + etgt + ltgt);
    return n;
}

int TklProcess::ProcessStepCount()
{
    PollCancel();
    const auto [bl, ebl, lbl, act, tgt, etgt, ltgt, mh, c, d, p, f] = PlanFlags(m_run, RunTD().DSF()->Enabled());
    int n = 51 + 2 * f;
    if (bl) {
        const int s = 1 + ebl + lbl + tgt + etgt + ltgt;
        n += 2 + 2 * Flag(act || tgt) + d + (2 + d) * ebl + (2 + d) * lbl + mh * (4 * (1 + ebl + lbl) + p * s)
             + c * (3 * (1 + ebl + lbl) + p * s);
    }
    if (act)
        n += 3 + mh * (4 + p * (bl + tgt)) + c * (3 + p * (bl + tgt));
    if (tgt) {
        const int s = bl + ebl + lbl + 1 + etgt + ltgt;
        n += 2 + d + (2 + d) * etgt + (2 + d) * ltgt + mh * (4 * (1 + etgt + ltgt) + p * s)
             + c * (3 * (1 + etgt + ltgt) + p * s);
    }
    return n;
}

int TklProcess::DatePreviewStepCount()
{
    PollCancel();
    const TPlanFlags o = PlanFlags(m_run, RunTD().DSF()->Enabled());
    // Excel, the workbook check (3), the reading (5), the day axis and the
    // window; the filter's two steps; two per validated series.
    return 11 + 2 * o.f + 2 * (o.bl * (1 + o.ebl + o.lbl) + o.act + o.tgt * (1 + o.etgt + o.ltgt));
}

int TklProcess::DSFPreviewStepCount()
{
    PollCancel();
    // Excel, the reading (5), the window; the filter's two steps.
    return 7 + 2 * Flag(RunTD().DSF()->Enabled());
}

// ---------------------------------------------------------------------------
// Cancel poll, step frame and the common frame
// ---------------------------------------------------------------------------

void TklProcess::PollCancel() { Progress()->PollCancel(); }

void TklProcess::Step(const std::function<void()>& Work)
{
    try {
        Work();
    } catch (EAbort& e) {
        Progress()->SetCancelRequested(false);
        e.Message.clear();
        throw;
    } catch (Exception&) {
        Progress()->SetCancelRequested(false);
        throw;
    }
}

void TklProcess::ShowProgress(int Steps, const QString& CaptionText)
{
    SetLineFormats(Steps);
    TUF_Progress* p = Progress();
    p->ResetProgress();
    p->setWindowTitle(Format(QStringLiteral(" %s: %s "), {ProductName, CaptionText}));
    p->SetTotal(Steps);
    p->SetCancelRequested(false);
    p->ShowStepBar(false);
    p->show();
}

void TklProcess::OpenXLStep()
{
    Step([&] {
        PollCancel();
        Progress()->AddStep(getUIT(627));
        if (!m_keepXL || !XL()->XLHeld())
            XL()->OpenXL(false);
        // The program kept for the writing has been taken up: the save quits it.
        m_keepXL = false;
        Progress()->AppendToLast(getUIT(637));
    });
}

bool TklProcess::RunFrame(const TklRunFrame& Frame, const std::function<void()>& Work)
{
    QStringList& lines = ReportLines(Context().AD);
    lines.clear();
    for (const QString& line : Frame.FirstLines)
        lines << line << QString();
    // Lines a failure of an earlier operation left behind belong to no report of this one.
    XL()->ErrorLines.clear();

    QString msgID;
    QString details;
    bool cancelled = false;
    try {
        Work();
        TUF_Progress* p = Progress();
        p->SetCancelRequested(false);
        p->ShowStepBar(false);
        p->close();
        if (Frame.FreeArrays)
            FreeRunArrays();
        return true;
    } catch (const EAbort&) {
        msgID = Frame.CancelledID;
        cancelled = true;
    } catch (const Exception& e) {
        msgID = Frame.FailedID;
        details = e.Message;
    } catch (const std::bad_alloc&) {
        // Refused memory, in this program: the run ends as any failed run,
        // and says so.
        msgID = Frame.FailedID;
        const TklSessionLimit limit = SessionMemoryLimit();
        details = limit ? Format(getUIT(limit.Data ? 2588 : 2587), {limit.Megabytes()}) : getUIT(2586);
    } catch (const std::exception& e) {
        msgID = Frame.FailedID;
        details = QString::fromLocal8Bit(e.what());
    }

    // The run's memory goes first, so that what follows (the office closed,
    // the progress window drawn, the message shown) has the room it had
    // before the run, whatever took it.
    if (Frame.FreeArrays)
        FreeRunArrays();
    TUF_Progress* p = Progress();
    p->SetCancelRequested(false);
    p->ShowStepBar(false);
    p->close();
    try {
        // A cancelled run keeps nothing of the program's workbooks: it ends
        // at once instead of closing them.
        if (cancelled)
            XL()->StopXL();
        XL()->CloseXL();
    } catch (const Exception&) {
        // The façade has listed why the program could not be quit.
    }
    if (Frame.ExtraCleanUp)
        Frame.ExtraCleanUp();

    TUF_StdDlg* dlg = StdDlg();
    dlg->MsgLines = ReportLines(Context().AD);
    dlg->MsgLines << XL()->ErrorLines;
    if (!details.isEmpty()) {
        dlg->MsgLines << Format(getUIT(2366), {details});
        if (Frame.BlankAfterDetails)
            dlg->MsgLines << QString();
    }
    dlg->SetupDlg1(dkWarning, msgID, getUIT(Frame.HintID), getUIT(446), mrClose, glClose);
    dlg->ShowModal();
    return false;
}

void TklProcess::FreeRunArrays()
{
    ReportRows = TklReportRows();
    m_tasks.Free();
    m_series.Free();
    m_taskGrowth.Free();
}

TklEngineContext TklEngineContext::Globals()
{
    TklEngineContext c;
    c.XL = objXL;
    c.UP = objUP;
    c.AD = objAD;
    c.DV = objDV;
    c.TDs = objTDs;
    c.DF = objDF;
    c.Layouts = {objRHs_PS, objRHs_TS, objRHs_BLS, objRHs_TGTS, objRHs_CD,
                 objRFs_PS, objRFs_TS, objRFs_BLS, objRFs_TGTS, objRFs_CD};
    return c;
}

TklEngineContext TklProcess::Context() const { return m_context ? *m_context : TklEngineContext::Globals(); }

// ---------------------------------------------------------------------------
// Entry points that run the pipeline
// ---------------------------------------------------------------------------

bool TklProcess::PreviewTD(int TDIndex)
{
    TklRunFrame frame{{getUIT(2390), TDs()->getItems(TDIndex)->getDescription()}, QStringLiteral("UP001"),
                      QStringLiteral("UP002"), 2167};
    return RunFrame(frame, [&] {
        InitRun(TDIndex);
        ShowProgress(PreviewStepCount(), getUIT(405));
        OpenXLStep();
        CheckDSF();
        Compute(true);
    });
}

bool TklProcess::ProcessTD(int TDIndex)
{
    TklRunFrame frame{{getUIT(2391), TDs()->getItems(TDIndex)->getDescription()}, QStringLiteral("UP003"),
                      QStringLiteral("UP004"), 2167};
    struct KeepXL {
        bool& Keep;
        ~KeepXL() { Keep = false; }
    } keep{m_keepXL};
    const bool done = RunFrame(frame, [&] {
        InitRun(TDIndex);
        const int firstTaskRow = RunTD().SCF()->getTF_TaskSummaryFirstRow();
        m_run.TaskRoom = XL()->MaxRowsOf(m_run.OF_DrivePathFilenameExtn) - firstTaskRow + 1;
        CheckOF(true);
        ShowProgress(ProcessStepCount(), getUIT(406));
        CheckFiles();
        m_keepXL = true;
        Compute(false);
        ClearChartDataOutsideSpans();
        LinkReportRows();
        WriteReportWSs();
        SaveOF();
    });
    if (done)
        ShowUnprintedTexts();
    return done;
}

bool TklProcess::DatePreview(int TDIndex)
{
    TklRunFrame frame{{getUIT(2392)}, QStringLiteral("UP043"), QStringLiteral("UP044"), 2090};
    frame.ExtraCleanUp = [this] { TDs()->ResetPreviewDate(); };
    return RunFrame(frame, [&] {
        PollCancel();
        InitRun(TDIndex);
        ShowProgress(DatePreviewStepCount(), getUIT(407));
        OpenXLStep();
        CheckDSF();
        ComputeDatePreview();
        TDs()->setPreviewDateLoaded(true);
    });
}

bool TklProcess::CreateTF(int TDIndex, const QString& TFPath, const QString& OFPath,
                          const QString& ProjectSummaryWS, const QString& TaskSummaryWS,
                          const QString& BaselineSummaryWS, const QString& TargetSummaryWS,
                          const QString& ChartDataWS)
{
    TklRunFrame frame{{getUIT(2394)}, QStringLiteral("UP048"), QStringLiteral("UP049"), 2089};
    return RunFrame(frame, [&] {
        PollCancel();
        InitRun(TDIndex);
        CheckTFFile(TFPath);
        ShowProgress(20, getUIT(409));
        CreateTFFromOF(TFPath, OFPath,
                       {ProjectSummaryWS, TaskSummaryWS, BaselineSummaryWS, TargetSummaryWS, ChartDataWS});
    });
}
