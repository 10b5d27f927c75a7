// The run snapshot, the checks of the data source and template workbooks,
// and the checks of the output file (and of a template file about to be
// written) before anything is written to it.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "model/klDF.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Line ends in these messages are CR LF pairs. Paragraphs doubles the pair to get an empty line,
// so its callers pass lines without line ends of their own.
const QString CRLF = QStringLiteral("\r\n");

// Lines joined into one message, an empty line between each two.
QString Paragraphs(const QStringList& Lines) { return Lines.join(CRLF + CRLF); }

// Used for the second and third lines of the missing worksheet message, where a label stands in
// front of a worksheet name or a file path.
QString LabelLine(const QString& Label, const QString& Value)
{
    return Format(QStringLiteral("%s: %s"), {Label, Value});
}

// A Yes/No question of the output checks (left button hidden); with
// CheckBoxCaption the "without prompting" check box is offered and Ticked
// tells afterwards whether it was ticked. True on Yes.
bool AskYesNo(const QString& MsgID, const QStringList& Lines, const QString& YesHint, const QString& NoHint,
              const QString& CheckBoxCaption = QString(), bool* Ticked = nullptr)
{
    TUF_StdDlg* dlg = StdDlg();
    // The message lines are handed over before the setup call, and the dialog is shown only after
    // both. Callers put an empty string between texts to get an empty line, where the raised
    // messages use Paragraphs instead.
    dlg->MsgLines = Lines;
    // An empty caption selects the plain two-button question. A caller without a check box
    // therefore passes no caption and can ignore whatever Ticked receives.
    if (CheckBoxCaption.isEmpty())
        dlg->SetupDlg2(dkQuestion, MsgID, YesHint, getUIT(451), mrYes, glYes, NoHint, getUIT(448), mrNo, glNo);
    else
        dlg->SetupDlgCB(dkQuestion, MsgID, CheckBoxCaption, QString(), false, QString(), mrNone, 0, YesHint, true,
                        getUIT(451), mrYes, glYes, NoHint, true, getUIT(448), mrNo, glNo);
    const bool yes = dlg->ShowModal() == mrYes;
    // Read after the dialog has closed, so it is the state the user left. It is reported for a No
    // as well as for a Yes, and the callers store it in both cases.
    if (Ticked)
        *Ticked = dlg->CBChecked();
    return yes;
}

// The folder question (UP026 with its check box, UP029 without).
bool AskCreateFolder(const QString& MsgID, const QString& F, const QString& D, const QString& Q,
                     const QString& CheckBoxCaption, bool* Ticked)
{
    // D labels the folder, Q is its path and F labels the file that is to go into it. The No hint
    // has two lines, one for the folder and one for the file that cannot be written without it.
    return AskYesNo(MsgID,
                    {Format(getUIT(2368), {D}), QString(), Q, QString(), Format(getUIT(2369), {D, F}), QString(),
                     Format(getUIT(2370), {D})},
                    Format(getUIT(2171), {D}), Format(getUIT(2172), {D}) + "\n" + Format(getUIT(2173), {F}),
                    CheckBoxCaption, Ticked);
}

// The in-use loop (UP027, UP030): true when the file stays open and the user
// answers No.
bool InUse(const QString& MsgID, const QString& F, const QString& P)
{
    // A file that does not exist yet cannot be held open, so the first run to a new output path
    // passes here without a question.
    if (!FileExistsChecked(F, P, true))
        return false;
    // Yes means try again: the file is probed anew after each Yes, so the user can close it
    // elsewhere and carry on. The loop ends with false once the file is free, or with true at the
    // first No.
    while (IsFileInUse(F, P)) {
        if (!AskYesNo(MsgID,
                      {Format(getUIT(2375), {F}), QString(), P, QString(), Format(getUIT(2376), {F}), QString(),
                       getUIT(2377)},
                      Format(getUIT(2174), {F}), Format(getUIT(2175), {F})))
            return true;
    }
    return false;
}

// The question for UP028, which offers the check box, and UP031, which passes an empty caption and
// a null Ticked. It only asks; whether the file exists is for the caller to find out first.
bool AskOverwrite(const QString& MsgID, const QString& F, const QString& P, const QString& CheckBoxCaption,
                  bool* Ticked)
{
    return AskYesNo(MsgID, {Format(getUIT(2371), {F}), QString(), P, QString(), Format(getUIT(2372), {F})},
                    Format(getUIT(2176), {F}), Format(getUIT(2177), {F}), CheckBoxCaption, Ticked);
}

// Whether the output checks ask: the preferences, true without them.
bool PromptOnCreateOFFolder(TklUP* UP) { return UP ? UP->PromptOnCreateOFFolder() : true; }

// The folder check of file F in folder Q (label D): true when the folder
// exists or has just been created. The output version (Output) asks only
// while its preference says so, offers the check box that switches the
// question off and stores the preferences UP (when given) after the question.
bool CheckFolder(const QString& MsgID, const QString& F, const QString& D, const QString& Q, bool Output, TklUP* UP)
{
    TklProcess::PollCancel();
    if (FolderExists(D, Q))
        return true;
    // The template version always asks about a missing folder. The output version with its
    // preference off skips the question and goes straight to creating the folder.
    if (!Output || PromptOnCreateOFFolder(UP)) {
        bool ticked = false;
        const bool yes = AskCreateFolder(MsgID, F, D, Q, Output ? getUIT(443) : QString(), &ticked);
        // Stored before the answer is looked at, so a tick counts even with No: the preference
        // becomes false, and a later check of a missing output folder creates it without asking.
        if (Output && UP) {
            UP->setPromptOnCreateOFFolder(!ticked);
            UP->Save();
        }
        if (!yes)
            return false;
    }
    // A folder that cannot be created gives false just as a No does, so the caller raises the same
    // refusal for both.
    return ForceFolder(D, Q);
}
// Without preferences the answer is true, so an existing output file is not replaced unless the
// user has said Yes.
bool PromptOnOverwriteOF(TklUP* UP) { return UP ? UP->PromptOnOverwriteOF() : true; }

// The four refusals of the check sequence.
[[noreturn]] void RaiseFolder(const QString& F, const QString& D, const QString& Q)
{
    // The wording of the folder question without its last line: the folder is missing, its path,
    // and what that means for the file. The exception leaves the check sequence, so none of the
    // later checks runs.
    throw Exception(Paragraphs({Format(getUIT(2368), {D}), Q, Format(getUIT(2369), {D, F})}));
}
// Whether this user may make files in folder Q (so a read-only folder or
// file system is found before any work, not at the save).
bool FolderWritable(const QString& Q)
{
    // Making a file in a folder needs both write and search permission on it, hence the two flags.
    // AT_EACCESS tests the effective user and group, the ones a later save is judged by, where
    // plain access() would test the real ones. A missing folder also fails here, so the folder
    // check has to come first.
    return ::faccessat(AT_FDCWD, QFile::encodeName(Q).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}
[[noreturn]] void RaiseNotWritable(const QString& F, const QString& D, const QString& Q)
{
    throw Exception(Paragraphs({Format(getUIT(2575), {D}), Q, Format(getUIT(2576), {F, D})}));
}
[[noreturn]] void RaiseReadOnly(const QString& F, const QString& P)
{
    throw Exception(Paragraphs({Format(getUIT(2373), {F}), P, Format(getUIT(2374), {F})}));
}
[[noreturn]] void RaiseInUse(const QString& F, const QString& P)
{
    // Begins like the in-use question but ends with text 2378 in place of the invitation to try
    // again, because the user has already answered No.
    throw Exception(Paragraphs({Format(getUIT(2375), {F}), P, Format(getUIT(2378), {F})}));
}
[[noreturn]] void RaiseOverwrite(const QString& F, const QString& P)
{
    throw Exception(Paragraphs({Format(getUIT(2371), {F}), P}));
}

// The run's copies of the report lists the start-up made (a list it has not
// made stays empty).
std::shared_ptr<TklReportLists> CopyReportLists(const TklReportLayouts& L)
{
    // The lists are new for each run, so appending to them cannot double the items of an earlier
    // run. The values a run fills in go into these copies, and the start-up's lists are only read.
    auto lists = std::make_shared<TklReportLists>();
    const std::pair<const TklRHs*, TklRHs*> headers[] = {{L.RHs_PS, &lists->RHs_PS},
                                                         {L.RHs_TS, &lists->RHs_TS},
                                                         {L.RHs_BLS, &lists->RHs_BLS},
                                                         {L.RHs_TGTS, &lists->RHs_TGTS},
                                                         {L.RHs_CD, &lists->RHs_CD}};
    for (const auto& [from, to] : headers)
        if (from)
            to->AppendCopies(*from);
    const std::pair<const TklRFs*, TklRFs*> fields[] = {{L.RFs_PS, &lists->RFs_PS},
                                                        {L.RFs_TS, &lists->RFs_TS},
                                                        {L.RFs_BLS, &lists->RFs_BLS},
                                                        {L.RFs_TGTS, &lists->RFs_TGTS},
                                                        {L.RFs_CD, &lists->RFs_CD}};
    for (const auto& [from, to] : fields)
        if (from)
            to->AppendCopies(*from);
    return lists;
}

} // namespace

// ---------------------------------------------------------------------------
// Run snapshot
// ---------------------------------------------------------------------------

void TklProcess::InitRun(int TDIndex)
{
    TklRunSnapshot& r = m_run;
    // Everything not set below falls back to its default, so nothing of the previous run survives;
    // TaskRoom, for one, is 0 again until a later step sets it.
    r = TklRunSnapshot();
    m_growth = TklProjectGrowth();
    r.TDIndex = TDIndex;
    // TDIndex must name an existing definition: the pointer is used at once without a test. It is
    // the live definition, and it is read only within this method.
    const TklTD* td = TDs()->getItems(TDIndex);
    auto definition = std::make_shared<TklTD>();
    TklTDs::CopyTD(*td, *definition);
    // Published as a pointer to const, so the stages cannot alter the copy by way of RunTD. Both
    // RunTD and Reports dereference pointers that are null until this method has run, so it must
    // come before any stage that uses them.
    r.Definition = std::move(definition);
    r.DataFilePath = DF() ? DF()->getDPFE() : QString();
    r.Reports = CopyReportLists(Context().Layouts);
    r.Today = TklSCO::Today();
    // The time of day is dropped so that the date compares as a whole day: 45000.75 becomes 45000.
    r.CutOffDate = std::floor(td->SCO()->CutOffDate());

    // An early or late variant is generated only with its series: one stored
    // on under a series that is off is off for every stage of the run.
    const TklSCO& o = *td->SCO();
    r.GenerateBL = o.GenerateBL();
    // With the early Baseline stored as on but the Baseline itself off, this gives false. The late
    // variant and both Target variants follow the same pattern, so later stages can test a variant
    // flag alone.
    r.GenerateEarlyBL = o.GenerateBL() && o.GenerateEarlyBL();
    r.GenerateLateBL = o.GenerateBL() && o.GenerateLateBL();
    r.GenerateACT = o.GenerateACT();
    r.GenerateTGT = o.GenerateTGT();
    r.GenerateEarlyTGT = o.GenerateTGT() && o.GenerateEarlyTGT();
    r.GenerateLateTGT = o.GenerateTGT() && o.GenerateLateTGT();
    r.GeneratePSC = o.GeneratePSC();
    r.GeneratePHG = o.GeneratePHG();
    r.GenerateTPD = o.GenerateTPD();
    r.GraphMH = o.GraphMH();
    r.GraphCost = o.GraphCost();
    r.MHQty = o.MHQty();
    r.CostQty = o.CostQty();
    r.MHPPPD = o.MHPPPD();

    const TklSCF& f = *td->SCF();
    r.DSF_Label = getUIT(1504);
    r.DSF_DrivePathFilenameExtn = f.getDSF_DrivePathFilenameExtn();
    r.DSF_OpenPassword = f.getDSF_OpenPassword();
    r.DSF_TaskWSLabel = getUIT(1507);
    r.DSF_TaskWS = f.DSF_TaskWS();
    r.TF_Label = getUIT(1509);
    r.TF_DrivePathFilenameExtn = f.getTF_DrivePathFilenameExtn();
    r.TF_OpenPassword = f.getTF_OpenPassword();
    r.TF_DrivePathLabel = getUIT(1510);
    // The output file is the template workbook filled and saved under another path, so its
    // worksheets carry the template's labels and names. Setting both sides in one statement keeps
    // them equal.
    r.TF_ProjectSummaryWSLabel = r.OF_ProjectSummaryWSLabel = getUIT(1512);
    r.TF_TaskSummaryWSLabel = r.OF_TaskSummaryWSLabel = getUIT(1513);
    r.TF_BaselineSummaryWSLabel = r.OF_BaselineSummaryWSLabel = getUIT(1514);
    r.TF_TargetSummaryWSLabel = r.OF_TargetSummaryWSLabel = getUIT(1515);
    r.TF_ChartDataWSLabel = r.OF_ChartDataWSLabel = getUIT(1516);
    r.TF_ProjectSummaryWS = r.OF_ProjectSummaryWS = f.TF_ProjectSummaryWS();
    r.TF_TaskSummaryWS = r.OF_TaskSummaryWS = f.TF_TaskSummaryWS();
    r.TF_BaselineSummaryWS = r.OF_BaselineSummaryWS = f.TF_BaselineSummaryWS();
    r.TF_TargetSummaryWS = r.OF_TargetSummaryWS = f.TF_TargetSummaryWS();
    r.TF_ChartDataWS = r.OF_ChartDataWS = f.TF_ChartDataWS();
    r.OF_Label = getUIT(1517);
    r.OF_DrivePathFilenameExtn = f.getOF_DrivePathFilenameExtn();
    r.OF_DrivePathLabel = getUIT(1518);
    r.OF_DrivePath = f.getOF_DrivePath();

    // The task table belongs to the engine and not to the snapshot, so the assignment at the top
    // does not touch it and its counts are reset here.
    m_tasks.ZeroCounts();
}

// ---------------------------------------------------------------------------
// Workbook checks
// ---------------------------------------------------------------------------

void TklProcess::OpenWorkbookStep(const QString& FileLabel, const QString& Path, const QString& OpenPassword)
{
    // The step line is added before the work and completed only after it. If opening throws, the
    // line stays without its closing text and shows where the run stopped.
    Step([&] {
        PollCancel();
        Progress()->AddStep(Format(getUIT(628), {FileLabel}));
        XL()->setFileLabel(FileLabel);
        XL()->setFilePath(Path);
        // Resuming comes first, so a workbook set aside by CheckDSF or CheckTF is not loaded a
        // second time. Path and password must be the ones used then; otherwise it is opened
        // afresh.
        if (!XL()->ResumeWorkbook(Path, OpenPassword))
            XL()->OpenWorkbook(Path, OpenPassword, QString(), true);
        Progress()->AppendToLast(getUIT(637));
    });
}

void TklProcess::VerifyWS(int TextID, const QString& WSLabel, const QString& WSName, const QString& FileLabel,
                          const QString& FilePath, bool WithStep)
{
    Step([&] {
        PollCancel();
        // Without WithStep the check runs silently. The caller must choose in line with its step
        // plan, since each added line counts as one step of the progress.
        if (WithStep)
            Progress()->AddStep(Format(getUIT(629), {WSLabel}));
        XL()->setWSLabel(WSLabel);
        XL()->setWSName(WSName);
        if (!XL()->WSExists(WSName)) {
            // The workbook and the spreadsheet program are shut before the exception is raised, so
            // neither is left behind the error dialog. This calls the façade directly and so ends
            // the program even while m_keepXL is set.
            XL()->CloseWorkbook(false);
            XL()->CloseXL();
            throw Exception(Paragraphs({Format(getUIT(TextID), {WSLabel, FileLabel}), LabelLine(WSLabel, WSName),
                                        LabelLine(FileLabel, FilePath)}));
        }
        if (WithStep)
            Progress()->AppendToLast(getUIT(637));
    });
}

void TklProcess::CloseWorkbookStep(const QString& FileLabel, bool Keep)
{
    Step([&] {
        PollCancel();
        Progress()->AddStep(Format(getUIT(635), {FileLabel}));
        // Setting aside keeps the workbook open, so it works only while the spreadsheet program
        // lives on; a later OpenWorkbookStep for the same file resumes it.
        if (Keep)
            XL()->SetAsideWorkbook();
        else
            XL()->CloseWorkbook(false);
        Progress()->AppendToLast(getUIT(637));
    });
}

void TklProcess::CloseXLStep()
{
    Step([&] {
        PollCancel();
        Progress()->AddStep(getUIT(636));
        // The step line is shown whether or not the program really quits, so the number of steps
        // does not depend on m_keepXL.
        if (!m_keepXL)
            XL()->CloseXL();
        Progress()->AppendToLast(getUIT(637));
    });
}

bool TklProcess::CheckFiles()
{
    Step([&] {
        PollCancel();
        // The program has to be running before either workbook can be opened. A failed check
        // leaves by exception and skips the rest, so the true below is reached only when both
        // workbooks have passed.
        OpenXLStep();
        CheckDSF();
        CheckTF();
    });
    return true;
}

bool TklProcess::CheckDSF()
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        OpenWorkbookStep(r.DSF_Label, r.DSF_DrivePathFilenameExtn, r.DSF_OpenPassword);
        // Opening, this check and the closing add one progress line each, three in all, which the
        // step counts have to allow for.
        VerifyWS(2534, r.DSF_TaskWSLabel, r.DSF_TaskWS, r.DSF_Label, r.DSF_DrivePathFilenameExtn, true);
        // The reading step that follows takes the workbook up again.
        CloseWorkbookStep(r.DSF_Label, true);
    });
    return true;
}

bool TklProcess::CheckTF()
{
    const TklRunSnapshot& r = m_run;
    Step([&] {
        PollCancel();
        OpenWorkbookStep(r.TF_Label, r.TF_DrivePathFilenameExtn, r.TF_OpenPassword);
        // The pairs point into m_run and copy no text, so the snapshot must not be renewed while
        // the loop runs. The first missing worksheet ends the check. With all five present the
        // method adds seven progress lines: one to open, five to check and one to close.
        const std::pair<const QString*, const QString*> sheets[] = {
            {&r.TF_ProjectSummaryWSLabel, &r.TF_ProjectSummaryWS},
            {&r.TF_TaskSummaryWSLabel, &r.TF_TaskSummaryWS},
            {&r.TF_BaselineSummaryWSLabel, &r.TF_BaselineSummaryWS},
            {&r.TF_TargetSummaryWSLabel, &r.TF_TargetSummaryWS},
            {&r.TF_ChartDataWSLabel, &r.TF_ChartDataWS}};
        for (const auto& [label, name] : sheets)
            VerifyWS(2534, *label, *name, r.TF_Label, r.TF_DrivePathFilenameExtn, true);
        // The writing takes the workbook up again.
        CloseWorkbookStep(r.TF_Label, true);
    });
    return true;
}

// ---------------------------------------------------------------------------
// Output folder and file checks
// ---------------------------------------------------------------------------

bool TklProcess::CheckOFFolder()
{
    const TklRunSnapshot& r = m_run;
    bool result = false;
    // CheckFolder polls for a cancel itself, which is why there is no poll here as there is in the
    // neighbouring checks.
    Step([&] { result = CheckFolder(QStringLiteral("UP026"), r.OF_Label, r.OF_DrivePathLabel, r.OF_DrivePath, true, UP()); });
    return result;
}

bool TklProcess::CheckTFFolder(const QString& Path)
{
    const TklRunSnapshot& r = m_run;
    bool result = false;
    // The preferences are passed along but have no effect with Output false: the question is
    // always asked and no setting is changed.
    Step([&] { result = CheckFolder(QStringLiteral("UP029"), r.TF_Label, r.TF_DrivePathLabel, Path, false, UP()); });
    return result;
}

bool TklProcess::IsOFReadOnly() { return FileReadOnly(m_run.OF_Label, m_run.OF_DrivePathFilenameExtn); }

bool TklProcess::IsTFReadOnly(const QString& Path) { return FileReadOnly(m_run.TF_Label, Path); }

bool TklProcess::FileReadOnly(const QString& Label, const QString& Path)
{
    bool result = false;
    Step([&] {
        PollCancel();
        // The existence test comes first, so a file still to be created counts as not read-only
        // and its attributes are not queried.
        result = FileExistsChecked(Label, Path, true) && IsFileReadOnly(Label, Path);
    });
    return result;
}

bool TklProcess::IsOFInUse()
{
    bool result = false;
    Step([&] {
        PollCancel();
        result = InUse(QStringLiteral("UP027"), m_run.OF_Label, m_run.OF_DrivePathFilenameExtn);
    });
    return result;
}

bool TklProcess::IsTFInUse(const QString& Path)
{
    bool result = false;
    Step([&] {
        PollCancel();
        result = InUse(QStringLiteral("UP030"), m_run.TF_Label, Path);
    });
    return result;
}

bool TklProcess::CheckOFOverwrite()
{
    const TklRunSnapshot& r = m_run;
    // True means the save may go ahead. The early return below leaves only the lambda, so a file
    // that does not exist, or a preference that switches the question off, ends with this value.
    bool result = true;
    Step([&] {
        PollCancel();
        if (!FileExistsChecked(r.OF_Label, r.OF_DrivePathFilenameExtn, true) || !PromptOnOverwriteOF(UP()))
            return;
        bool ticked = false;
        const bool yes = AskOverwrite(QStringLiteral("UP028"), r.OF_Label, r.OF_DrivePathFilenameExtn,
                                      getUIT(444), &ticked);
        // As with the folder question, the tick is stored for a No too, so the next run replaces
        // the file without asking.
        if (UP()) {
            UP()->setPromptOnOverwriteOF(!ticked);
            UP()->Save();
        }
        if (!yes) {
            // A No withdraws the confirmation that CheckOF set beforehand, so the flag cannot stay
            // true after a refusal.
            OFOverwriteConfirmed = false;
            result = false;
        }
    });
    return result;
}

bool TklProcess::CheckTFOverwrite(const QString& Path)
{
    bool result = true;
    Step([&] {
        PollCancel();
        // There is no preference and no remembered confirmation for template files: an existing
        // one brings up the question at each call.
        if (FileExistsChecked(m_run.TF_Label, Path, true))
            result = AskOverwrite(QStringLiteral("UP031"), m_run.TF_Label, Path, QString(), nullptr);
    });
    return result;
}

void TklProcess::CheckOF(bool Initial)
{
    const TklRunSnapshot& r = m_run;
    // The order matters: the folder may be created here, and only then can its permissions be
    // tested. The file checks follow, and the overwrite question comes last so that the user is
    // not asked about a file that could not be written anyway.
    if (!CheckOFFolder())
        RaiseFolder(r.OF_Label, r.OF_DrivePathLabel, r.OF_DrivePath);
    if (!FolderWritable(r.OF_DrivePath))
        RaiseNotWritable(r.OF_Label, r.OF_DrivePathLabel, r.OF_DrivePath);
    if (IsOFReadOnly())
        RaiseReadOnly(r.OF_Label, r.OF_DrivePathFilenameExtn);
    if (IsOFInUse())
        RaiseInUse(r.OF_Label, r.OF_DrivePathFilenameExtn);
    // At the start the flag is set first and CheckOFOverwrite clears it on a No. Before the save,
    // a flag still true means the matter was settled then, so the user is not asked twice. The
    // folder, read-only and in-use checks above are repeated regardless, as those states can
    // change while the run computes.
    if (Initial)
        OFOverwriteConfirmed = true;
    else if (OFOverwriteConfirmed)
        return;
    if (!CheckOFOverwrite())
        RaiseOverwrite(r.OF_Label, r.OF_DrivePathFilenameExtn);
}

void TklProcess::CheckTFFile(const QString& Path)
{
    const TklRunSnapshot& r = m_run;
    // The folder is taken from the path itself, since a template file has no stored folder as the
    // output has: "/data/plan.xlsx" gives "/data", and a bare file name gives ".".
    const QString folder = Trim(QFileInfo(Path).path());
    if (!CheckTFFolder(folder))
        RaiseFolder(r.TF_Label, r.TF_DrivePathLabel, folder);
    if (!FolderWritable(folder))
        RaiseNotWritable(r.TF_Label, r.TF_DrivePathLabel, folder);
    if (IsTFReadOnly(Path))
        RaiseReadOnly(r.TF_Label, Path);
    if (IsTFInUse(Path))
        RaiseInUse(r.TF_Label, Path);
    // Asked at each call, without the flag that CheckOF uses, and again last, after everything
    // that would make the answer pointless.
    if (!CheckTFOverwrite(Path))
        RaiseOverwrite(r.TF_Label, Path);
}
