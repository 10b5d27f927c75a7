// The S Curve Files tab: the data source, template and output workbooks and their worksheets.
#include "ui/F_Main.h"
#include "ui/klMainPage.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klModal.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "engine/klProcess.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "spreadsheet/klXL.h"
#include "ui/F_BrowseWS.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

// What an edit of a box makes stale.
enum class TStale { Nothing, DSFPath, TaskWS, TFPath, ReportWS };

struct TSCFBox {
    const char* Field; // the box is "TB_SCF_" + Field
    int Label;         // catalogue id of the field's label (0: none)
    TStale Stale;
    bool Refresh;      // the change refreshes the page
};

// The twelve boxes in the order Enter moves through them.
const TSCFBox Boxes[] = {
    {"DSF_DrivePathFilenameExtn", 1504, TStale::DSFPath, true},
    {"DSF_OpenPassword", 0, TStale::Nothing, false},
    {"DSF_TaskWS", 1507, TStale::TaskWS, true},
    {"DSF_THR", 1508, TStale::TaskWS, true},
    {"TF_DrivePathFilenameExtn", 1509, TStale::TFPath, true},
    {"TF_OpenPassword", 0, TStale::Nothing, false},
    {"TF_ProjectSummaryWS", 1512, TStale::ReportWS, true},
    {"TF_TaskSummaryWS", 1513, TStale::ReportWS, true},
    {"TF_BaselineSummaryWS", 1514, TStale::ReportWS, true},
    {"TF_TargetSummaryWS", 1515, TStale::ReportWS, true},
    {"TF_ChartDataWS", 1516, TStale::ReportWS, true},
    {"OF_DrivePathFilenameExtn", 1517, TStale::ReportWS, true},
};
enum : int { bxDSF = 0, bxDSFPwd = 1, bxTaskWS = 2, bxTHR = 3, bxTF = 4, bxTFPwd = 5, bxPSWS = 6, bxOF = 11 };

// The three workbooks: their boxes, labels and folder labels.
constexpr int FileBoxes[] = {bxDSF, bxTF, bxOF};
constexpr int FolderLabels[] = {1505, 1510, 1518};
// Titles of the file choice: data source, template, output.
constexpr int PickTitles[] = {2258, 2259, 2261};
constexpr int ExcelFilesText = 2262;
constexpr int ExcelMaskText = 2263;
constexpr int SelectText = 2267;

QString BoxName(int Box)
{
    return QStringLiteral("TB_SCF_") + QLatin1String(Boxes[Box].Field);
}

QString LabelOf(int Box)
{
    return getUIT(Boxes[Box].Label);
}

// Path with its extension replaced by Extn (with its dot); a name without a
// point gains it.
QString WithExtn(const QString& Path, const QString& Extn)
{
    const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = Path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? Path.left(dot) : Path) + Extn;
}

QString FolderOf(const QString& Path)
{
    return Trim(Path.left(Path.lastIndexOf(QLatin1Char('/')) + 1));
}

QString DefaultExtn()
{
    return objUP ? objUP->getDefaultXLExtnWithDot() : QStringLiteral(".xls");
}

// A workbook path whose extension is missing or not xls/xlsx takes the
// default extension; true when it changed.
bool FixExcelExtn(int Box, QString& Path)
{
    if (!objDV->CheckExcelExtn(LabelOf(Box), Path))
        return false;
    Path = WithExtn(Path, DefaultExtn());
    return true;
}

// The output path takes the template's extension when the two differ.
bool MatchOutputExtn(QString& Output, const QString& Template)
{
    if (!objDV->CheckExtnMatch(LabelOf(bxOF), Output, LabelOf(bxTF), Template))
        return false;
    Output = WithExtn(Output, ExtractExtension(Template, true));
    return true;
}

bool FixOutputExtn(QString& Output, const QString& Template)
{
    return MatchOutputExtn(Output, Template) || FixExcelExtn(bxOF, Output);
}

} // namespace

bool TUF_Main::FixStoredExtns()
{
    TklSCF* scf = ActiveTDef()->SCF();
    QString dsf = scf->getDSF_DrivePathFilenameExtn();
    QString tf = scf->getTF_DrivePathFilenameExtn();
    QString of = scf->getOF_DrivePathFilenameExtn();
    bool changed = false;
    if (FixExcelExtn(bxDSF, dsf)) {
        scf->setDSF_DrivePathFilenameExtn(dsf);
        changed = true;
    }
    if (FixExcelExtn(bxTF, tf)) {
        scf->setTF_DrivePathFilenameExtn(tf);
        changed = true;
    }
    if (FixOutputExtn(of, tf)) {
        scf->setOF_DrivePathFilenameExtn(of);
        changed = true;
    }
    if (changed)
        MarkModified();
    return changed;
}

void TUF_Main::ClearPageSCF()
{
    blnPageLoading[pgSCF] = true;
    const auto done = qScopeGuard([this] { blnPageLoading[pgSCF] = false; });
    for (int i = 0; i < int(std::size(Boxes)); ++i)
        LineEdit(BoxName(i))->clear();
    if (objTDs) {
        ActiveTDef()->ResetWSL(2);
        DropTaskLists(true);
    }
}

void TUF_Main::EnablePageSCF(bool Enabled)
{
    blnPageEnabled[pgSCF] = Enabled;
    if (!Enabled) {
        ClearPageSCF();
        for (QLabel* img : TS_SCF->findChildren<QLabel*>())
            if (img->objectName().startsWith(QLatin1String("Img_SCF_")))
                SetStatusIcon(img, QString(), false);
    }
    QStringList boxes;
    for (QWidget* w : TS_SCF->findChildren<QWidget*>()) {
        const QString n = w->objectName();
        if (n.startsWith(QLatin1String("Lbl_SCF_")) || n.startsWith(QLatin1String("TB_SCF_"))
            || n.startsWith(QLatin1String("BBtn_SCF_")))
            w->setEnabled(Enabled);
        if (n.startsWith(QLatin1String("TB_SCF_")))
            boxes << n;
    }
    ColourPage({"Pnl_SCF_DSF", "Pnl_SCF_TF", "Pnl_SCF_OF"}, boxes, Enabled);
}

void TUF_Main::LoadPageSCF()
{
    if (!blnPageEnabled[pgSCF])
        return;
    blnPageLoading[pgSCF] = true;
    const auto done = qScopeGuard([this] { blnPageLoading[pgSCF] = false; });
    FixStoredExtns();
    const TklSCF* scf = ActiveTDef()->SCF();
    const QString values[] = {scf->getDSF_DrivePathFilenameExtn(), scf->getDSF_OpenPassword(), scf->DSF_TaskWS(),
                              QString::number(scf->DSF_THR()), scf->getTF_DrivePathFilenameExtn(),
                              scf->getTF_OpenPassword(), scf->TF_ProjectSummaryWS(), scf->TF_TaskSummaryWS(),
                              scf->TF_BaselineSummaryWS(), scf->TF_TargetSummaryWS(), scf->TF_ChartDataWS(),
                              scf->getOF_DrivePathFilenameExtn()};
    for (int i = 0; i < int(std::size(Boxes)); ++i)
        LineEdit(BoxName(i))->setText(values[i]);
}

void TUF_Main::RefreshPageSCF()
{
    HideBalloon();
    if (!blnPageEnabled[pgSCF])
        return;
    const auto withLine = [](int Text, const QString& Value) {
        return Value.isEmpty() ? getUIT(Text) : getUIT(Text) + QStringLiteral("\r\n") + Value;
    };
    constexpr int PathHints[] = {1755, 1767, 1793};
    for (int f = 0; f < 3; ++f) {
        QLineEdit* box = LineEdit(BoxName(FileBoxes[f]));
        const QString path = Trim(box->text());
        Control(box->objectName().replace(0, 2, QStringLiteral("BBtn")) + QStringLiteral("_Open"))
            ->setEnabled(!path.isEmpty());
        box->setToolTip(withLine(PathHints[f], path));
    }
    if (objUP) {
        Control(QStringLiteral("BBtn_SCF_TF_DrivePathFilenameExtn_Default"))
            ->setToolTip(withLine(1768, objUP->getDefaultTF()));
        Control(QStringLiteral("BBtn_SCF_OF_DrivePathFilenameExtn_Default"))
            ->setToolTip(withLine(1794, objUP->getDefaultOFFolder()));
    }
    RefreshIconsSCF();
}

void TUF_Main::RefreshIconsSCF()
{
    const auto text = [this](int Box) { return LineEdit(BoxName(Box))->text(); };
    const QString dsf = Trim(text(bxDSF)), tf = Trim(text(bxTF)), of = Trim(text(bxOF));
    const QString lDSF = LabelOf(bxDSF), lTF = LabelOf(bxTF), lOF = LabelOf(bxOF);
    const auto icon = [this](int Box, const std::function<bool()>& Failed) {
        objDV->ShortMsg.clear();
        const bool failed = Failed();
        SetStatusIcon(Control(QStringLiteral("Img_SCF_") + QLatin1String(Boxes[Box].Field)), objDV->ShortMsg, failed);
    };
    icon(bxDSF, [&] { return objDV->CheckDPFE(lDSF, dsf) || objDV->CheckExcelExtn(lDSF, dsf); });
    icon(bxTaskWS, [&] { return objDV->CheckWS(LabelOf(bxTaskWS), text(bxTaskWS)); });
    icon(bxTHR, [&] {
        return objDV->CheckTHR(lDSF, dsf, LabelOf(bxTHR), StrToIntDefZero(Trim(text(bxTHR))));
    });
    icon(bxTF, [&] {
        return objDV->CheckDPFE(lTF, tf) || objDV->CheckExcelExtn(lTF, tf) || objDV->CheckSameAs(lTF, tf, lDSF, dsf);
    });
    // Each report worksheet differs from the ones above it.
    for (int ws = bxPSWS; ws < bxOF; ++ws)
        icon(ws, [&] {
            if (objDV->CheckWS(LabelOf(ws), text(ws)))
                return true;
            for (int above = bxPSWS; above < ws; ++above)
                if (objDV->CheckSameAs(LabelOf(ws), text(ws), LabelOf(above), text(above)))
                    return true;
            return false;
        });
    icon(bxOF, [&] {
        return objDV->CheckDPFE(lOF, of) || objDV->CheckExcelExtn(lOF, of) || objDV->CheckExtnMatch(lOF, of, lTF, tf)
               || objDV->CheckSameAs(lOF, of, lDSF, dsf) || objDV->CheckSameAs(lOF, of, lTF, tf);
    });
}

void TUF_Main::StorePageSCF()
{
    HideBalloon();
    if (!blnPageEnabled[pgSCF])
        return;
    blnPageLoading[pgSCF] = true;
    const auto done = qScopeGuard([this] { blnPageLoading[pgSCF] = false; });
    const auto fixBox = [this](int Box, const std::function<bool(QString&)>& Fix) {
        QLineEdit* e = LineEdit(BoxName(Box));
        QString path = Trim(e->text());
        if (!Fix(path))
            return;
        e->setText(path);
        MarkModified();
    };
    fixBox(bxDSF, [](QString& P) { return FixExcelExtn(bxDSF, P); });
    fixBox(bxTF, [](QString& P) { return FixExcelExtn(bxTF, P); });
    const QString tf = Trim(LineEdit(BoxName(bxTF))->text());
    fixBox(bxOF, [&tf](QString& P) { return FixOutputExtn(P, tf); });

    const auto text = [this](int Box) { return LineEdit(BoxName(Box))->text(); };
    TklSCF* scf = ActiveTDef()->SCF();
    scf->setDSF_DrivePathFilenameExtn(Trim(text(bxDSF)));
    scf->setDSF_OpenPassword(text(bxDSFPwd));
    scf->setDSF_TaskWS(Trim(text(bxTaskWS)));
    scf->setDSF_THR(StrToIntDefZero(Trim(text(bxTHR))));
    scf->setTF_DrivePathFilenameExtn(Trim(text(bxTF)));
    scf->setTF_OpenPassword(text(bxTFPwd));
    scf->setTF_ProjectSummaryWS(text(bxPSWS));
    scf->setTF_TaskSummaryWS(text(bxPSWS + 1));
    scf->setTF_BaselineSummaryWS(text(bxPSWS + 2));
    scf->setTF_TargetSummaryWS(text(bxPSWS + 3));
    scf->setTF_ChartDataWS(text(bxPSWS + 4));
    scf->setOF_DrivePathFilenameExtn(Trim(text(bxOF)));
}

void TUF_Main::ExitSCFBox(QLineEdit* Edit)
{
    klmain::ClearUndo(Edit);
    QLineEdit* of = LineEdit(BoxName(bxOF));
    QString path = Trim(Edit->text());
    // Setting a box runs its change handler: the edit is marked and what it
    // makes stale is dropped.
    if (Edit->objectName() == BoxName(bxDSF)) {
        if (FixExcelExtn(bxDSF, path))
            Edit->setText(path);
    } else if (Edit->objectName() == BoxName(bxTF)) {
        if (FixExcelExtn(bxTF, path))
            Edit->setText(path);
        QString output = Trim(of->text());
        if (MatchOutputExtn(output, path))
            of->setText(output);
    } else if (Edit == of) {
        if (FixOutputExtn(path, Trim(LineEdit(BoxName(bxTF))->text())))
            Edit->setText(path);
    }
}

void TUF_Main::SCFBoxChange(int Box)
{
    HideBalloon();
    if (blnPageLoading[pgSCF])
        return;
    switch (Boxes[Box].Stale) {
    case TStale::DSFPath: DropTaskLists(true); break;
    case TStale::TaskWS: DropTaskLists(false); break;
    case TStale::TFPath: ActiveTDef()->ResetWSL(2); break;
    case TStale::ReportWS:
    case TStale::Nothing: break;
    }
    if (Boxes[Box].Refresh)
        RefreshPageSCF();
    MarkModified();
}

void TUF_Main::BrowseWorkbookSCF(int File)
{
    HideBalloon();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    const int box = FileBoxes[File];
    QLineEdit* edit = LineEdit(BoxName(box));
    const QString label = LabelOf(box);
    const QString path = Trim(edit->text());
    const QString folder = FolderOf(path);

    QString start;
    if (FolderExists(getUIT(FolderLabels[File]), folder)) {
        start = folder;
    } else if (File == 2) {
        start = objUP ? objUP->getDefaultOFFolder() : QString();
        if (start.isEmpty())
            start = QDir::currentPath();
    } else {
        const QString program = QCoreApplication::applicationDirPath();
        start = QDir::currentPath();
        if (SameText(QDir::cleanPath(start), QDir::cleanPath(program)))
            start = program + (File == 0 ? QStringLiteral("/Samples/") : QStringLiteral("/Templates/"));
    }

    QFileDialog dlg(this, Format(QStringLiteral(" %s "), {getUIT(PickTitles[File])}));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(File == 2 ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // One file type for both workbook kinds.
    const QString kinds = Format(getUIT(ExcelFilesText), {QStringLiteral("xls"), QStringLiteral("xlsx")});
    const QString mask = Format(getUIT(ExcelMaskText), {QStringLiteral("xls"), QStringLiteral("xlsx")});
    dlg.setNameFilter(Trim(kinds.left(kinds.indexOf(QLatin1Char('(')))) + QStringLiteral(" (")
                      + QString(mask).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')'));
    dlg.setLabelText(QFileDialog::Accept, getUIT(SelectText));
    dlg.setDirectory(start);
    if (!path.isEmpty() && FileExistsChecked(label, path, true))
        dlg.selectFile(path);
    const auto focusBox = [&] {
        if (edit->isEnabled())
            edit->setFocus();
    };
    if (kl::ExecModal(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        focusBox();
        return;
    }
    QString chosen = Trim(dlg.selectedFiles().first());
    if (ExtractExtension(chosen, false).isEmpty()) {
        if (File == 2)
            FixOutputExtn(chosen, Trim(LineEdit(BoxName(bxTF))->text()));
        else
            FixExcelExtn(box, chosen);
    }
    if (objDV->CheckExcelFileDlg(label, chosen))
        return;
    // Paths name files exactly, letter case included.
    if (chosen != path) {
        TklTD* td = ActiveTDef();
        if (File == 0) {
            edit->setText(chosen);
            DropTaskLists(true);
        } else if (File == 1) {
            td->ResetWSL(2);
            edit->setText(chosen);
            QLineEdit* of = LineEdit(BoxName(bxOF));
            QString output = Trim(of->text());
            if (MatchOutputExtn(output, chosen))
                of->setText(output);
        } else {
            edit->setText(chosen);
        }
        RefreshPageSCF();
        MarkModified();
    }
    focusBox();
}

void TUF_Main::BrowseWorksheetSCF(int Box)
{
    HideBalloon();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    const bool task = Box == bxTaskWS;
    const int list = task ? 1 : 2;
    const int fileBox = task ? bxDSF : bxTF;
    const QString fileLabel = LabelOf(fileBox);
    const QString path = Trim(LineEdit(BoxName(fileBox))->text());
    const QString password = LineEdit(BoxName(task ? bxDSFPwd : bxTFPwd))->text();
    QLineEdit* edit = LineEdit(BoxName(Box));
    if ((objXL && objXL->XLMissing()) || objDV->CheckDPFEDlg(fileLabel, path)
        || objDV->CheckFileExistsDlg(fileLabel, path) || (objOCP && objOCP->OCPMissing(fileLabel, path)))
        return;

    TklTD* td = ActiveTDef();
    const int anchor = task ? 1 : Box - bxPSWS + 2;
    QWidget* button = Control(QStringLiteral("BBtn_SCF_%1_Browse").arg(QLatin1String(Boxes[Box].Field)));
    QString ws;
    const int result = RunBrowseLoop([td, list] { return td->getWSL_Loaded(list); },
                                     [&] {
                                         return objProcess
                                                && objProcess->ExtractWSNames(fileLabel, path, password, list);
                                     },
                                     [&] {
                                         ws = edit->text();
                                         return ShowBrowseWS(ws, fileLabel, LabelOf(Box), list, anchor, edit, button);
                                     });
    if (result == mrOk) {
        if (!ws.isEmpty()) {
            // The same name again still counts as an edit, made below.
            const QSignalBlocker block(edit);
            edit->setText(ws);
        }
        if (task)
            DropTaskLists(false);
        RefreshPageSCF();
        MarkModified();
    }
    if (edit->isEnabled()) {
        edit->setFocus();
        edit->selectAll();
    }
}

void TUF_Main::DefaultClickSCF(int File)
{
    HideBalloon();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    QLineEdit* edit = LineEdit(BoxName(FileBoxes[File]));
    if (File == 1) {
        edit->setText(objUP ? objUP->getDefaultTF() : QString());
    } else {
        const QString text = edit->text();
        const QString name = Trim(text.mid(text.lastIndexOf(QLatin1Char('/')) + 1));
        edit->setText((objUP ? objUP->getDefaultOFFolder() : QString()) + name);
    }
    RefreshPageSCF();
    MarkModified();
}

void TUF_Main::OpenWorkbookSCF(int File)
{
    HideBalloon();
    QLineEdit* edit = LineEdit(BoxName(FileBoxes[File]));
    if (edit->isEnabled())
        edit->setFocus();
    OpenWorkbook(File, Trim(edit->text()));
}

void TUF_Main::ConnectSCFHandlers()
{
    ShowBrowseWS = [](QString& WS, const QString& FileLabel, const QString& FieldLabel, int List, int Anchor,
                      QLineEdit* Box, QWidget* Button) {
        Q_UNUSED(Anchor); // the window places itself below Box, at Button's right edge
        if (!UF_BrowseWS)
            return int(mrCancel);
        UF_BrowseWS->setWS(WS);
        UF_BrowseWS->Setup(FileLabel, FieldLabel, List, BrowseAnchor(Box, Button));
        const int result = UF_BrowseWS->ShowModal();
        WS = UF_BrowseWS->WS();
        return result;
    };
    for (int i = 0; i < int(std::size(Boxes)); ++i)
        connect(LineEdit(BoxName(i)), &QLineEdit::textChanged, this, [this, i] { SCFBoxChange(i); });
    const auto click = [this](const QString& Name, const std::function<void()>& Handler) {
        connect(qobject_cast<QPushButton*>(Control(Name)), &QPushButton::clicked, this, Handler);
    };
    for (int f = 0; f < 3; ++f) {
        const QString n = QStringLiteral("BBtn_SCF_%1_").arg(QLatin1String(Boxes[FileBoxes[f]].Field));
        click(n + QStringLiteral("Browse"), [this, f] { BrowseWorkbookSCF(f); });
        click(n + QStringLiteral("Open"), [this, f] { OpenWorkbookSCF(f); });
        if (f > 0)
            click(n + QStringLiteral("Default"), [this, f] { DefaultClickSCF(f); });
    }
    for (int ws : {int(bxTaskWS), bxPSWS + 0, bxPSWS + 1, bxPSWS + 2, bxPSWS + 3, bxPSWS + 4})
        click(QStringLiteral("BBtn_SCF_%1_Browse").arg(QLatin1String(Boxes[ws].Field)),
              [this, ws] { BrowseWorksheetSCF(ws); });
}
