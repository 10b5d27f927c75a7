// The Home tab: project details, the summaries of the other tabs and the cut-off date.
#include "ui/F_Main.h"
#include "ui/F_Main_SCF.h"
#include "ui/klMainPage.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klDSF.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

const QStringList ProjectBoxes = {"TB_PD_ProjectTitle", "TB_PD_ProjectNumber", "TB_PD_ProjectClient"};
const QStringList FileRows = {"DSF_DrivePathFilenameExtn", "TF_DrivePathFilenameExtn", "OF_DrivePathFilenameExtn"};
const QStringList SummaryRows = {"DataOptions", "QtyOptions", "FilterDetails"};
const QStringList CutOffGroup = {"Lbl_PD_CutOffDate", "DTP_PD_CutOffDate", "BBtn_PD_PreviewCOD", "Lbl_PD_Note"};
// Labels of the three workbooks: "Data Source File", "Template File", "Output File".
constexpr int FileLabelIds[] = {1504, 1509, 1517};

QStringList Prefixed(const QString& Prefix, const QStringList& Rows)
{
    QStringList names;
    for (const QString& r : Rows)
        names << Prefix + r;
    return names;
}

// The six status images: the three workbooks, then the three summaries.
QStringList HomeImages()
{
    return Prefixed(QStringLiteral("Img_PD_"), FileRows) + Prefixed(QStringLiteral("Img_PD_"), SummaryRows);
}

bool GeneratesData(const TklSCO* SCO)
{
    return SCO->GenerateBL() || SCO->GenerateACT() || SCO->GenerateTGT();
}

QString StoredPath(const TklSCF* SCF, int File)
{
    switch (File) {
    case 0: return SCF->getDSF_DrivePathFilenameExtn();
    case 1: return SCF->getTF_DrivePathFilenameExtn();
    default: return SCF->getOF_DrivePathFilenameExtn();
    }
}

} // namespace

void TUF_Main::ClearPagePD()
{
    blnPageLoading[pgPD] = true;
    const auto done = qScopeGuard([this] { blnPageLoading[pgPD] = false; });
    for (const QString& n : ProjectBoxes + Prefixed(QStringLiteral("TB_PD_"), FileRows + SummaryRows))
        LineEdit(n)->clear();
    qobject_cast<QDateEdit*>(Control(QStringLiteral("DTP_PD_CutOffDate")))->setDate(QDate::currentDate());
}

void TUF_Main::EnablePagePD(bool Enabled)
{
    blnPageEnabled[pgPD] = Enabled;
    if (!Enabled) {
        ClearPagePD();
        for (const QString& n : HomeImages())
            SetStatusIcon(Control(n), QString(), false);
    }
    QStringList controls;
    for (const QString& r : QStringList{"ProjectTitle", "ProjectNumber", "ProjectClient"} + FileRows + SummaryRows)
        controls << QStringLiteral("Lbl_PD_") + r << QStringLiteral("TB_PD_") + r;
    for (const QString& r : FileRows)
        controls << QStringLiteral("BBtn_PD_%1_Open").arg(r);
    for (const QString& n : controls)
        Control(n)->setEnabled(Enabled);
    const bool cutOff = Enabled && GeneratesData(ActiveTDef()->SCO());
    for (const QString& n : CutOffGroup)
        Control(n)->setEnabled(cutOff);
    ColourPage({"Pnl_PD_T", "Pnl_PD_M", "Pnl_PD_B"}, ProjectBoxes, Enabled);
    ColourPage({}, {QStringLiteral("DTP_PD_CutOffDate")}, cutOff);
}

void TUF_Main::LoadPagePD()
{
    if (!blnPageEnabled[pgPD])
        return;
    blnPageLoading[pgPD] = true;
    const auto done = qScopeGuard([this] { blnPageLoading[pgPD] = false; });
    TS_SCF->FixStoredExtns();
    TklTD* td = ActiveTDef();
    LineEdit(QStringLiteral("TB_PD_ProjectTitle"))->setText(td->PD()->getProjectTitle());
    LineEdit(QStringLiteral("TB_PD_ProjectNumber"))->setText(td->PD()->getProjectNumber());
    LineEdit(QStringLiteral("TB_PD_ProjectClient"))->setText(td->PD()->getProjectClient());
    // The read-only boxes show their texts shortened to fit, the full texts as hints.
    RefillHomeTexts();
    for (int i = 0; i < 3; ++i)
        LineEdit(QStringLiteral("TB_PD_") + FileRows[i])->setToolTip(StoredPath(td->SCF(), i));
    LineEdit(QStringLiteral("TB_PD_DataOptions"))->setToolTip(td->SCO()->getDataOptionsDesc());
    LineEdit(QStringLiteral("TB_PD_QtyOptions"))->setToolTip(td->SCO()->getQtyOptionsDesc());
    LineEdit(QStringLiteral("TB_PD_FilterDetails"))->setToolTip(td->DSF()->getFilterDetails());
    qobject_cast<QDateEdit*>(Control(QStringLiteral("DTP_PD_CutOffDate")))->setDate(DateOfDay(td->SCO()->CutOffDate()));
}

void TUF_Main::RefreshPagePD()
{
    HideBalloon();
    if (!blnPageEnabled[pgPD])
        return;
    TklTD* td = ActiveTDef();
    for (int i = 0; i < 3; ++i) {
        const QString path = StoredPath(td->SCF(), i);
        Control(QStringLiteral("BBtn_PD_%1_Open").arg(FileRows[i]))->setEnabled(!path.isEmpty());
        LineEdit(QStringLiteral("TB_PD_") + FileRows[i])->setToolTip(path);
    }
    const bool cutOff = GeneratesData(td->SCO());
    for (const QString& n : CutOffGroup)
        Control(n)->setEnabled(cutOff);
    ColourPage({}, {QStringLiteral("DTP_PD_CutOffDate")}, cutOff);
    RefreshIconsPD();
}

void TUF_Main::RefreshIconsPD()
{
    TklTD* td = ActiveTDef();
    const TklSCF* scf = td->SCF();
    const TklSCO* sco = td->SCO();
    const QString dsf = scf->getDSF_DrivePathFilenameExtn();
    const QString tf = scf->getTF_DrivePathFilenameExtn();
    const QString of = scf->getOF_DrivePathFilenameExtn();
    const QString lDSF = getUIT(FileLabelIds[0]), lTF = getUIT(FileLabelIds[1]), lOF = getUIT(FileLabelIds[2]);
    const auto icon = [this](const char* Image, const std::function<bool()>& Failed) {
        objDV->ShortMsg.clear();
        const bool failed = Failed();
        SetStatusIcon(Control(QLatin1String(Image)), objDV->ShortMsg, failed);
    };
    icon("Img_PD_DSF_DrivePathFilenameExtn", [&] { return objDV->CheckDPFE(lDSF, dsf); });
    icon("Img_PD_TF_DrivePathFilenameExtn",
         [&] { return objDV->CheckDPFE(lTF, tf) || objDV->CheckSameAs(lTF, tf, lDSF, dsf); });
    icon("Img_PD_OF_DrivePathFilenameExtn", [&] {
        return objDV->CheckDPFE(lOF, of) || objDV->CheckSameAs(lOF, of, lDSF, dsf)
               || objDV->CheckSameAs(lOF, of, lTF, tf);
    });
    icon("Img_PD_DataOptions",
         [&] { return objDV->CheckDataOptions(sco->GenerateBL(), sco->GenerateACT(), sco->GenerateTGT()); });
    icon("Img_PD_QtyOptions", [&] { return objDV->CheckQtyOptions(false, sco->GraphMH(), sco->GraphCost()); });
    icon("Img_PD_FilterDetails", [&] { return objDV->CheckDSFDefined(td->DSF()->Enabled(), td->DSF()->Count()); });
}

void TUF_Main::StorePagePD()
{
    HideBalloon();
    if (!blnPageEnabled[pgPD])
        return;
    TklTD* td = ActiveTDef();
    td->PD()->setProjectTitle(Trim(LineEdit(QStringLiteral("TB_PD_ProjectTitle"))->text()));
    td->PD()->setProjectNumber(Trim(LineEdit(QStringLiteral("TB_PD_ProjectNumber"))->text()));
    td->PD()->setProjectClient(Trim(LineEdit(QStringLiteral("TB_PD_ProjectClient"))->text()));
    td->SCO()->setCutOffDate(DayOfDate(qobject_cast<QDateEdit*>(Control(QStringLiteral("DTP_PD_CutOffDate")))->date()));
}

void TUF_Main::OpenWorkbookPD(int File)
{
    HideBalloon();
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    OpenWorkbook(File, StoredPath(ActiveTDef()->SCF(), File));
}

void TUF_Main::OpenWorkbook(int File, const QString& Path)
{
    const QString label = getUIT(FileLabelIds[File]);
    if (objDV->CheckDPFEDlg(label, Path) || objDV->CheckFileExistsDlg(label, Path)
        || (objOCP && objOCP->OCPMissing(label, Path)))
        return;
    // What was read from the workbook may change while it is open.
    if (File == 0)
        DropTaskLists(true);
    else if (File == 1)
        ActiveTDef()->ResetWSL(2);
    ShellOpen(Path);
}

void TUF_Main::StatusImageDblClickPD(const QString& Image)
{
    HideBalloon();
    struct TJump {
        const char* Image;
        int Page;
        const char* Focus;
    };
    static const TJump Jumps[] = {
        {"Img_PD_DSF_DrivePathFilenameExtn", pgSCF, "TB_SCF_DSF_DrivePathFilenameExtn"},
        {"Img_PD_TF_DrivePathFilenameExtn", pgSCF, "TB_SCF_TF_DrivePathFilenameExtn"},
        {"Img_PD_OF_DrivePathFilenameExtn", pgSCF, "TB_SCF_OF_DrivePathFilenameExtn"},
        {"Img_PD_DataOptions", pgSCO, "CB_SCO_GenerateBL"},
        {"Img_PD_QtyOptions", pgSCO, "CB_SCO_GraphMH"},
        {"Img_PD_FilterDetails", pgDSF, "PC_Main"},
    };
    for (const TJump& j : Jumps) {
        if (Image != QLatin1String(j.Image))
            continue;
        GoToPage(j.Page);
        QWidget* focus = Control(QLatin1String(j.Focus));
        // The quantity options wait for a data option to be chosen.
        if (focus && !focus->isEnabled() && j.Page == pgSCO)
            focus = Control(QStringLiteral("CB_SCO_GenerateBL"));
        if (focus && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TUF_Main::ConnectHomeHandlers()
{
    for (const QString& n : ProjectBoxes)
        connect(LineEdit(n), &QLineEdit::textChanged, this, [this] {
            HideBalloon();
            if (!blnPageLoading[pgPD])
                MarkModified();
        });
    connect(qobject_cast<QDateEdit*>(Control(QStringLiteral("DTP_PD_CutOffDate"))), &QDateEdit::dateChanged, this,
            [this] {
                HideBalloon();
                if (blnPageLoading[pgPD])
                    return;
                RefreshPagePD();
                MarkModified();
            });
    for (int i = 0; i < 3; ++i)
        connect(qobject_cast<QPushButton*>(Control(QStringLiteral("BBtn_PD_%1_Open").arg(FileRows[i]))),
                &QPushButton::clicked, this, [this, i] { OpenWorkbookPD(i); });
    for (const QString& n : HomeImages())
        Control(n)->installEventFilter(FInput);
    connect(qobject_cast<QPushButton*>(Control(QStringLiteral("BBtn_PD_PreviewCOD"))), &QPushButton::clicked, this,
            [this] {
                HideBalloon();
                if (PC_Main->isEnabled())
                    PC_Main->setFocus();
                // The preview reads the definition: the tab's edits go in first.
                StorePage(pgPD);
                ProcessDatePreview();
                if (PC_Main->isEnabled())
                    PC_Main->setFocus();
            });
}

void TUF_Main::ExitProjectBox(QLineEdit* Edit)
{
    HideBalloon();
    const QString trimmed = Trim(Edit->text());
    if (trimmed != Edit->text())
        Edit->setText(trimmed);
    else
        klmain::ClearUndo(Edit);
}
