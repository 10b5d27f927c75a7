// The S Curve Files tab: the data source, template and output workbooks and their worksheets.
#include "ui/F_Main_SCF.h"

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
#include "ui/F_Main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

using namespace klmain;

namespace {

// What an edit of a box makes stale.
enum class TStale { Nothing, DSFPath, TaskWS, TFPath, ReportWS };

// One row describes one box, and the row number is the box number used all over the page. Boxes(),
// Labels(), Images() and BrowseButtons() list their widgets in this same order, so a row added or
// moved here must be added or moved there too, and in the enum below.
struct TSCFBox {
    // The two password rows have 0 here. LabelOf is therefore called only for the other boxes.
    int Label;         // catalogue id of the field's label (0: none)
    TStale Stale;
    // False for the password boxes alone, as no hint or icon is worked out from a password.
    bool Refresh;      // the change refreshes the page
    // Used twice: SetFonts gives it to the box itself and Wire gives it to the typing guard.
    int MaxLength;     // the typing guards: the length warning and the character filter
    void (TUF_Main::*Filter)(QObject*, QChar&);
    // Equals Label except in the password rows, which have no label id but still need a number by
    // which GoToField can find them.
    int FldID;         // the field of a configuration error
};

// The twelve boxes in the order Enter moves through them.
const TSCFBox BoxRows[] = {
    {1504, TStale::DSFPath, true, 260, &TUF_Main::ValidatePathFileName, 1504},
    {0, TStale::Nothing, false, 255, nullptr, 1506},
    {1507, TStale::TaskWS, true, 31, &TUF_Main::ValidateWS, 1507},
    {1508, TStale::TaskWS, true, 7, &TUF_Main::ValidateTHR, 1508},
    {1509, TStale::TFPath, true, 260, &TUF_Main::ValidatePathFileName, 1509},
    {0, TStale::Nothing, false, 255, nullptr, 1511},
    {1512, TStale::ReportWS, true, 31, &TUF_Main::ValidateWS, 1512},
    {1513, TStale::ReportWS, true, 31, &TUF_Main::ValidateWS, 1513},
    {1514, TStale::ReportWS, true, 31, &TUF_Main::ValidateWS, 1514},
    {1515, TStale::ReportWS, true, 31, &TUF_Main::ValidateWS, 1515},
    {1516, TStale::ReportWS, true, 31, &TUF_Main::ValidateWS, 1516},
    {1517, TStale::ReportWS, true, 260, &TUF_Main::ValidatePathFileName, 1517},
};
// Box numbers, which index BoxRows. The five report worksheets run from bxPSWS (6) to 10, so loops
// over them go from bxPSWS up to but not including bxOF, and bxPSWS + 1 to bxPSWS + 4 name the
// later ones.
enum : int { bxDSF = 0, bxDSFPwd = 1, bxTaskWS = 2, bxTHR = 3, bxTF = 4, bxTFPwd = 5, bxPSWS = 6, bxOF = 11 };

// The three workbooks: their boxes, labels and folder labels.
constexpr int FileBoxes[] = {bxDSF, bxTF, bxOF};
// Indexed by file number, not box number: 0 data source, 1 template, 2 output. FileBoxes turns a
// file number into its box number, so file 1 is box 4.
constexpr int FolderLabels[] = {1505, 1510, 1518};
// Titles of the file choice: data source, template, output.
constexpr int PickTitles[] = {2258, 2259, 2261};
constexpr int ExcelFilesText = 2262;
constexpr int ExcelMaskText = 2263;
constexpr int SelectText = 2267;

QString LabelOf(int Box)
{
    return getUIT(BoxRows[Box].Label);
}

// Path with its extension replaced by Extn (with its dot); a name without a
// point gains it.
QString WithExtn(const QString& Path, const QString& Extn)
{
    // Only a point after the last slash starts an extension. In "C:/a.b/plan" the slash is at 6
    // and the point at 4, so nothing is cut and ".xls" gives "C:/a.b/plan.xls". Without the
    // comparison the path would be cut inside the folder name. With neither character both are -1
    // and the extension is simply added.
    const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = Path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? Path.left(dot) : Path) + Extn;
}

QString FolderOf(const QString& Path)
{
    // The slash stays on the folder. A bare file name has no slash, so the index is -1, the length
    // is 0 and the folder comes out empty.
    return Trim(Path.left(Path.lastIndexOf(QLatin1Char('/')) + 1));
}

QString DefaultExtn()
{
    // Without user preferences the older workbook type is the default.
    return objUP ? objUP->getDefaultXLExtnWithDot() : QStringLiteral(".xls");
}

// A workbook path whose extension is missing or not xls/xlsx takes the
// default extension; true when it changed.
bool FixExcelExtn(int Box, QString& Path)
{
    // The checks of objDV return true when something is wrong, so false here means that the path
    // can stay as it is.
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
    // WithExtn adds no point of its own, so the template's extension has to be taken with its
    // point.
    Output = WithExtn(Output, ExtractExtension(Template, true));
    return true;
}

bool FixOutputExtn(QString& Output, const QString& Template)
{
    // The template decides first and the default extension is only the fallback, because the
    // second call is skipped once the first has changed the path. Callers correct the template
    // path before they come here. Otherwise the output would copy an extension that is about to be
    // replaced.
    return MatchOutputExtn(Output, Template) || FixExcelExtn(bxOF, Output);
}

// Taken from the table, so that loops over the boxes follow it. The arrays returned by the page
// have a fixed size of 12 and must agree with it.
constexpr int BoxCount = int(std::size(BoxRows));

} // namespace

// --- Make-up -----------------------------------------------------------------

TklPage_SCF::TklPage_SCF(TUF_Main* Form, QWidget* Parent) : TklMainPage(Form, Parent, QStringLiteral("TS_SCF"), 99, 47)
{
    // The constructor only creates the widgets. Texts, sizes, positions and signal connections
    // come from SetCaptions, SetMetrics, Arrange, Resize and Wire. Qt takes its default tab order
    // from the order of creation, so moving a line here can change how Tab walks through the page.
    QWidget* p = this;
    const auto label = [p](const char* Name) { return Make<QLabel>(p, QLatin1String(Name)); };
    const auto box = [p](const char* Name) { return Edit(p, QLatin1String(Name)); };
    const auto image = [p](const char* Name) { return StatusImage(p, QLatin1String(Name)); };
    const auto button = [p](const char* Name, int Image) { return Button(p, QLatin1String(Name), Image); };
    Pnl_SCF_DSF = CaptionPanel(p, QStringLiteral("Pnl_SCF_DSF"));
    Lbl_SCF_DSF_DrivePathFilenameExtn = label("Lbl_SCF_DSF_DrivePathFilenameExtn");
    TB_SCF_DSF_DrivePathFilenameExtn = box("TB_SCF_DSF_DrivePathFilenameExtn");
    Img_SCF_DSF_DrivePathFilenameExtn = image("Img_SCF_DSF_DrivePathFilenameExtn");
    BBtn_SCF_DSF_DrivePathFilenameExtn_Browse = button("BBtn_SCF_DSF_DrivePathFilenameExtn_Browse", 7);
    BBtn_SCF_DSF_DrivePathFilenameExtn_Open = button("BBtn_SCF_DSF_DrivePathFilenameExtn_Open", 29);
    Lbl_SCF_DSF_OpenPassword = label("Lbl_SCF_DSF_OpenPassword");
    TB_SCF_DSF_OpenPassword = box("TB_SCF_DSF_OpenPassword");
    // Only the display is masked; text() still returns what was typed, which is how StorePageSCF
    // and BrowseWorksheetSCF get the password.
    TB_SCF_DSF_OpenPassword->setEchoMode(QLineEdit::Password);
    Lbl_SCF_DSF_TaskWS = label("Lbl_SCF_DSF_TaskWS");
    TB_SCF_DSF_TaskWS = box("TB_SCF_DSF_TaskWS");
    Img_SCF_DSF_TaskWS = image("Img_SCF_DSF_TaskWS");
    BBtn_SCF_DSF_TaskWS_Browse = button("BBtn_SCF_DSF_TaskWS_Browse", 7);
    Lbl_SCF_DSF_THR = label("Lbl_SCF_DSF_THR");
    TB_SCF_DSF_THR = box("TB_SCF_DSF_THR");
    Img_SCF_DSF_THR = image("Img_SCF_DSF_THR");

    Pnl_SCF_TF = CaptionPanel(p, QStringLiteral("Pnl_SCF_TF"));
    Lbl_SCF_TF_DrivePathFilenameExtn = label("Lbl_SCF_TF_DrivePathFilenameExtn");
    TB_SCF_TF_DrivePathFilenameExtn = box("TB_SCF_TF_DrivePathFilenameExtn");
    Img_SCF_TF_DrivePathFilenameExtn = image("Img_SCF_TF_DrivePathFilenameExtn");
    BBtn_SCF_TF_DrivePathFilenameExtn_Default = button("BBtn_SCF_TF_DrivePathFilenameExtn_Default", 42);
    BBtn_SCF_TF_DrivePathFilenameExtn_Browse = button("BBtn_SCF_TF_DrivePathFilenameExtn_Browse", 7);
    BBtn_SCF_TF_DrivePathFilenameExtn_Open = button("BBtn_SCF_TF_DrivePathFilenameExtn_Open", 29);
    Lbl_SCF_TF_OpenPassword = label("Lbl_SCF_TF_OpenPassword");
    TB_SCF_TF_OpenPassword = box("TB_SCF_TF_OpenPassword");
    TB_SCF_TF_OpenPassword->setEchoMode(QLineEdit::Password);
    Lbl_SCF_TF_ProjectSummaryWS = label("Lbl_SCF_TF_ProjectSummaryWS");
    TB_SCF_TF_ProjectSummaryWS = box("TB_SCF_TF_ProjectSummaryWS");
    Img_SCF_TF_ProjectSummaryWS = image("Img_SCF_TF_ProjectSummaryWS");
    BBtn_SCF_TF_ProjectSummaryWS_Browse = button("BBtn_SCF_TF_ProjectSummaryWS_Browse", 7);
    Lbl_SCF_TF_TaskSummaryWS = label("Lbl_SCF_TF_TaskSummaryWS");
    TB_SCF_TF_TaskSummaryWS = box("TB_SCF_TF_TaskSummaryWS");
    Img_SCF_TF_TaskSummaryWS = image("Img_SCF_TF_TaskSummaryWS");
    BBtn_SCF_TF_TaskSummaryWS_Browse = button("BBtn_SCF_TF_TaskSummaryWS_Browse", 7);
    Lbl_SCF_TF_BaselineSummaryWS = label("Lbl_SCF_TF_BaselineSummaryWS");
    TB_SCF_TF_BaselineSummaryWS = box("TB_SCF_TF_BaselineSummaryWS");
    Img_SCF_TF_BaselineSummaryWS = image("Img_SCF_TF_BaselineSummaryWS");
    BBtn_SCF_TF_BaselineSummaryWS_Browse = button("BBtn_SCF_TF_BaselineSummaryWS_Browse", 7);
    Lbl_SCF_TF_TargetSummaryWS = label("Lbl_SCF_TF_TargetSummaryWS");
    TB_SCF_TF_TargetSummaryWS = box("TB_SCF_TF_TargetSummaryWS");
    Img_SCF_TF_TargetSummaryWS = image("Img_SCF_TF_TargetSummaryWS");
    BBtn_SCF_TF_TargetSummaryWS_Browse = button("BBtn_SCF_TF_TargetSummaryWS_Browse", 7);
    Lbl_SCF_TF_ChartDataWS = label("Lbl_SCF_TF_ChartDataWS");
    TB_SCF_TF_ChartDataWS = box("TB_SCF_TF_ChartDataWS");
    Img_SCF_TF_ChartDataWS = image("Img_SCF_TF_ChartDataWS");
    BBtn_SCF_TF_ChartDataWS_Browse = button("BBtn_SCF_TF_ChartDataWS_Browse", 7);

    Pnl_SCF_OF = CaptionPanel(p, QStringLiteral("Pnl_SCF_OF"));
    Lbl_SCF_OF_DrivePathFilenameExtn = label("Lbl_SCF_OF_DrivePathFilenameExtn");
    TB_SCF_OF_DrivePathFilenameExtn = box("TB_SCF_OF_DrivePathFilenameExtn");
    Img_SCF_OF_DrivePathFilenameExtn = image("Img_SCF_OF_DrivePathFilenameExtn");
    BBtn_SCF_OF_DrivePathFilenameExtn_Default = button("BBtn_SCF_OF_DrivePathFilenameExtn_Default", 42);
    BBtn_SCF_OF_DrivePathFilenameExtn_Browse = button("BBtn_SCF_OF_DrivePathFilenameExtn_Browse", 7);
    BBtn_SCF_OF_DrivePathFilenameExtn_Open = button("BBtn_SCF_OF_DrivePathFilenameExtn_Open", 29);
    Pnl_SCF_Note = NotePanel(p, QStringLiteral("Pnl_SCF_Note"));
    // A child of the note panel, so it travels with the panel when Resize docks that at the
    // bottom.
    Lbl_SCF_Note = Make<QLabel>(Pnl_SCF_Note, QStringLiteral("Lbl_SCF_Note"));
    Lbl_SCF_Note->move(0, 4);
}

// The order must match BoxRows, since an index from the table is used directly on this array.
std::array<QLineEdit*, 12> TklPage_SCF::Boxes() const
{
    return {TB_SCF_DSF_DrivePathFilenameExtn, TB_SCF_DSF_OpenPassword,    TB_SCF_DSF_TaskWS,
            TB_SCF_DSF_THR,                   TB_SCF_TF_DrivePathFilenameExtn, TB_SCF_TF_OpenPassword,
            TB_SCF_TF_ProjectSummaryWS,       TB_SCF_TF_TaskSummaryWS,    TB_SCF_TF_BaselineSummaryWS,
            TB_SCF_TF_TargetSummaryWS,        TB_SCF_TF_ChartDataWS,      TB_SCF_OF_DrivePathFilenameExtn};
}

std::array<QLabel*, 12> TklPage_SCF::Labels() const
{
    return {Lbl_SCF_DSF_DrivePathFilenameExtn, Lbl_SCF_DSF_OpenPassword,    Lbl_SCF_DSF_TaskWS,
            Lbl_SCF_DSF_THR,                   Lbl_SCF_TF_DrivePathFilenameExtn, Lbl_SCF_TF_OpenPassword,
            Lbl_SCF_TF_ProjectSummaryWS,       Lbl_SCF_TF_TaskSummaryWS,    Lbl_SCF_TF_BaselineSummaryWS,
            Lbl_SCF_TF_TargetSummaryWS,        Lbl_SCF_TF_ChartDataWS,      Lbl_SCF_OF_DrivePathFilenameExtn};
}

// The password boxes have no status icon. Their null entries keep the later indexes in line with
// BoxRows, so code that walks the whole array has to test for null.
std::array<QLabel*, 12> TklPage_SCF::Images() const
{
    return {Img_SCF_DSF_DrivePathFilenameExtn, nullptr,   Img_SCF_DSF_TaskWS,
            Img_SCF_DSF_THR,                   Img_SCF_TF_DrivePathFilenameExtn, nullptr,
            Img_SCF_TF_ProjectSummaryWS,       Img_SCF_TF_TaskSummaryWS,    Img_SCF_TF_BaselineSummaryWS,
            Img_SCF_TF_TargetSummaryWS,        Img_SCF_TF_ChartDataWS,      Img_SCF_OF_DrivePathFilenameExtn};
}

// Null for the two password boxes and the header row box, which have nothing to browse for.
// Arrange, EnablePageSCF and Wire either filter these entries out or use only indexes that have a
// button.
std::array<QPushButton*, 12> TklPage_SCF::BrowseButtons() const
{
    return {BBtn_SCF_DSF_DrivePathFilenameExtn_Browse, nullptr, BBtn_SCF_DSF_TaskWS_Browse,
            nullptr, BBtn_SCF_TF_DrivePathFilenameExtn_Browse, nullptr,
            BBtn_SCF_TF_ProjectSummaryWS_Browse, BBtn_SCF_TF_TaskSummaryWS_Browse, BBtn_SCF_TF_BaselineSummaryWS_Browse,
            BBtn_SCF_TF_TargetSummaryWS_Browse, BBtn_SCF_TF_ChartDataWS_Browse, BBtn_SCF_OF_DrivePathFilenameExtn_Browse};
}

// Indexed by file number 0 to 2, unlike the arrays above, which are indexed by box number. Go
// through FileBoxes to get from one to the other.
std::array<QPushButton*, 3> TklPage_SCF::OpenButtons() const
{
    return {BBtn_SCF_DSF_DrivePathFilenameExtn_Open, BBtn_SCF_TF_DrivePathFilenameExtn_Open,
            BBtn_SCF_OF_DrivePathFilenameExtn_Open};
}

// Also indexed by file number. The data source has no default, so entry 0 is null and must be
// tested or passed over.
std::array<QPushButton*, 3> TklPage_SCF::DefaultButtons() const
{
    return {nullptr, BBtn_SCF_TF_DrivePathFilenameExtn_Default, BBtn_SCF_OF_DrivePathFilenameExtn_Default};
}

// --- Texts, sizes and positions --------------------------------------------------

void TklPage_SCF::SetCaptions()
{
    Pnl_SCF_DSF->setText(Title(100));
    Lbl_SCF_DSF_DrivePathFilenameExtn->setText(Pad(101));
    Lbl_SCF_DSF_OpenPassword->setText(Pad(104));
    Lbl_SCF_DSF_TaskWS->setText(Pad(105));
    Lbl_SCF_DSF_THR->setText(Pad(107));
    Pnl_SCF_TF->setText(Title(108));
    Lbl_SCF_TF_DrivePathFilenameExtn->setText(Pad(109));
    Lbl_SCF_TF_OpenPassword->setText(Pad(113));
    Lbl_SCF_TF_ProjectSummaryWS->setText(Pad(114));
    Lbl_SCF_TF_TaskSummaryWS->setText(Pad(116));
    Lbl_SCF_TF_BaselineSummaryWS->setText(Pad(118));
    Lbl_SCF_TF_TargetSummaryWS->setText(Pad(120));
    Lbl_SCF_TF_ChartDataWS->setText(Pad(122));
    Pnl_SCF_OF->setText(Title(124));
    Lbl_SCF_OF_DrivePathFilenameExtn->setText(Pad(125));
    Lbl_SCF_Note->setText(Pad(129));
}

void TklPage_SCF::SetHints()
{
    // The hints of the three path boxes and the two Default buttons are not set here, because
    // RefreshPageSCF builds them with the current path or preference in them. The lengths 255 and
    // 31 given to Hint repeat MaxLength of the same boxes in BoxRows, so change both together.
    BBtn_SCF_DSF_DrivePathFilenameExtn_Browse->setToolTip(Hint({1756}));
    BBtn_SCF_DSF_DrivePathFilenameExtn_Open->setToolTip(Hint({1757}));
    TB_SCF_DSF_OpenPassword->setToolTip(Hint({1758, 1759}, 255));
    TB_SCF_DSF_TaskWS->setToolTip(Hint({1760, 1761, 1762}, 31));
    BBtn_SCF_DSF_TaskWS_Browse->setToolTip(Hint({1763}));
    BBtn_SCF_TF_DrivePathFilenameExtn_Browse->setToolTip(Hint({1769}));
    BBtn_SCF_TF_DrivePathFilenameExtn_Open->setToolTip(Hint({1770}));
    TB_SCF_TF_OpenPassword->setToolTip(Hint({1771, 1772}, 255));
    TB_SCF_TF_ProjectSummaryWS->setToolTip(Hint({1773, 1774, 1775}, 31));
    BBtn_SCF_TF_ProjectSummaryWS_Browse->setToolTip(Hint({1776}));
    TB_SCF_TF_TaskSummaryWS->setToolTip(Hint({1777, 1778, 1779}, 31));
    BBtn_SCF_TF_TaskSummaryWS_Browse->setToolTip(Hint({1780}));
    TB_SCF_TF_BaselineSummaryWS->setToolTip(Hint({1781, 1782, 1783}, 31));
    BBtn_SCF_TF_BaselineSummaryWS_Browse->setToolTip(Hint({1784}));
    TB_SCF_TF_TargetSummaryWS->setToolTip(Hint({1785, 1786, 1787}, 31));
    BBtn_SCF_TF_TargetSummaryWS_Browse->setToolTip(Hint({1788}));
    TB_SCF_TF_ChartDataWS->setToolTip(Hint({1789, 1790, 1791}, 31));
    BBtn_SCF_TF_ChartDataWS_Browse->setToolTip(Hint({1792}));
    BBtn_SCF_OF_DrivePathFilenameExtn_Browse->setToolTip(Hint({1795}));
    BBtn_SCF_OF_DrivePathFilenameExtn_Open->setToolTip(Hint({1796}));
    // The header row box names both ranges, whatever the installed office.
    const QString range = getUIT(1766);
    // Both upper limits are one below the last row of their format, 65536 for xls and 1048576 for
    // xlsx, so that at least one row remains under the header. The larger one has seven digits,
    // which is the length allowed for this box.
    TB_SCF_DSF_THR->setToolTip(QStringList{getUIT(1764), getUIT(1765), Format(range, {QStringLiteral(".xls"), 1, 65535}),
                                           Format(range, {QStringLiteral(".xlsx"), 1, 1048575})}
                                   .join(QStringLiteral("\r\n")));
}

void TklPage_SCF::SetFonts()
{
    // The labels of the fields that must be filled in are maroon.
    for (QLabel* l : Labels())
        if (l != Lbl_SCF_DSF_OpenPassword && l != Lbl_SCF_TF_OpenPassword) {
            // palette() gives a read-only reference, so a copy is changed and set again. setColor
            // without a colour group applies to the active, inactive and disabled states alike.
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
            l->setPalette(pal);
        }
    // Qt also cuts text set by code to this length, so the limit applies to values put in by
    // LoadPageSCF and not just to typing.
    for (int i = 0; i < BoxCount; ++i)
        BoxAt(i)->setMaxLength(BoxRows[i].MaxLength);
}

void TklPage_SCF::SetMetrics()
{
    FitEditHeights(this, EditH());
    for (QWidget* p : {Pnl_SCF_DSF, Pnl_SCF_TF, Pnl_SCF_OF, Pnl_SCF_Note})
        p->setFixedHeight(PanelH());
    // The buttons are listed by hand, so a new button on the page has to be added here as well as
    // to its array.
    FixSmallButtons({BBtn_SCF_DSF_DrivePathFilenameExtn_Browse, BBtn_SCF_DSF_DrivePathFilenameExtn_Open,
                     BBtn_SCF_DSF_TaskWS_Browse, BBtn_SCF_TF_DrivePathFilenameExtn_Default,
                     BBtn_SCF_TF_DrivePathFilenameExtn_Browse, BBtn_SCF_TF_DrivePathFilenameExtn_Open,
                     BBtn_SCF_TF_ProjectSummaryWS_Browse, BBtn_SCF_TF_TaskSummaryWS_Browse,
                     BBtn_SCF_TF_BaselineSummaryWS_Browse, BBtn_SCF_TF_TargetSummaryWS_Browse,
                     BBtn_SCF_TF_ChartDataWS_Browse, BBtn_SCF_OF_DrivePathFilenameExtn_Default,
                     BBtn_SCF_OF_DrivePathFilenameExtn_Browse, BBtn_SCF_OF_DrivePathFilenameExtn_Open});
    const std::array<QLabel*, 12> labels = Labels();
    // The note label belongs to no box and is missing from Labels(), so it is added separately.
    FitLabels(QList<QLabel*>(labels.begin(), labels.end()) << Lbl_SCF_Note);
}

void TklPage_SCF::Arrange()
{
    // The common left edge of the boxes is the widest label plus 16 pixels. The labels of the five
    // report worksheets are left out, because those boxes get an edge of their own further down.
    const int left = Widest({Lbl_SCF_DSF_DrivePathFilenameExtn, Lbl_SCF_DSF_OpenPassword, Lbl_SCF_DSF_TaskWS,
                             Lbl_SCF_DSF_THR, Lbl_SCF_TF_DrivePathFilenameExtn, Lbl_SCF_TF_OpenPassword,
                             Lbl_SCF_OF_DrivePathFilenameExtn})
                     + 8 + 8;
    const auto field = [](QWidget* Box, QWidget* Label, QList<QWidget*> Beside) {
        // The button and image arrays hold nulls for boxes that lack such a widget, and these must
        // not reach the row layout.
        Beside.removeAll(nullptr);
        return TklFieldRow{Box, Label, Beside};
    };
    const auto panel = [](QWidget* Panel) { return TklFieldRow{Panel, nullptr, {}, true}; };
    const std::array<QLineEdit*, 12> boxes = Boxes();
    const std::array<QLabel*, 12> labels = Labels();
    const std::array<QLabel*, 12> images = Images();
    const std::array<QPushButton*, 12> browse = BrowseButtons();
    QList<TklFieldRow> rows;
    for (int i = 0; i < BoxCount; ++i) {
        // A section's caption panel goes in just before its first box, that is before boxes 0, 4
        // and 11.
        if (i == bxDSF)
            rows << panel(Pnl_SCF_DSF);
        else if (i == bxTF)
            rows << panel(Pnl_SCF_TF);
        else if (i == bxOF)
            rows << panel(Pnl_SCF_OF);
        // A box has its browse button and icon beside it; the three file boxes also get Open and,
        // where there is one, Default. Only the rows matter here, as Resize sets the horizontal
        // places of nearly all of these widgets.
        QList<QWidget*> beside{browse[size_t(i)], images[size_t(i)]};
        for (int f = 0; f < 3; ++f)
            if (FileBoxes[f] == i)
                beside << OpenButtons()[size_t(f)] << DefaultButtons()[size_t(f)];
        rows << field(boxes[size_t(i)], labels[size_t(i)], beside);
    }
    ArrangeRows(rows, left);
    // Must follow ArrangeRows, which gives all boxes the same left edge. The report worksheet
    // boxes are then shifted to an edge measured from their own labels, and their heights on the
    // page are kept.
    const int wsLeft = Widest({Lbl_SCF_TF_ProjectSummaryWS, Lbl_SCF_TF_TaskSummaryWS, Lbl_SCF_TF_BaselineSummaryWS,
                               Lbl_SCF_TF_TargetSummaryWS, Lbl_SCF_TF_ChartDataWS})
                       + 8 + 8;
    for (int ws = bxPSWS; ws < bxOF; ++ws)
        BoxAt(ws)->move(wsLeft, BoxAt(ws)->y());
    // The header row number is short, so its box has a fixed width and its icon stands right next
    // to it. Resize leaves both alone. The box is sized before the icon is moved, because the
    // icon's place is read from the box's right edge.
    TB_SCF_DSF_THR->resize(Sc(60), TB_SCF_DSF_THR->height());
    Img_SCF_DSF_THR->move(Right(TB_SCF_DSF_THR) + 4, Img_SCF_DSF_THR->y());
}

void TklPage_SCF::Resize(bool Full)
{
    // The note panel is docked to the bottom edge whether or not Full is set.
    Pnl_SCF_Note->setGeometry(0, height() - Pnl_SCF_Note->height(), width(), Pnl_SCF_Note->height());
    const int S = width();
    const int openW = Sc(26), browseW = Sc(26), defW = Sc(26);
    const auto at = [](QWidget* W, int Left) { W->move(Left, W->y()); };
    // A very narrow page would give a negative width, which is raised to 0.
    const auto wide = [](QWidget* W, int Width) { W->resize(std::max(Width, 0), W->height()); };
    const std::array<QLabel*, 12> images = Images();
    const std::array<QPushButton*, 12> browse = BrowseButtons();
    QLabel* const panels[] = {Pnl_SCF_DSF, Pnl_SCF_TF, Pnl_SCF_OF};
    for (int f = 0; f < 3; ++f) {
        const size_t box = size_t(FileBoxes[f]);
        // Places are counted back from the right edge with 4 pixels between neighbours. With a
        // page width of 600, an icon width of 16 and buttons of 26, the icon is at 576, Open at
        // 546, Browse at 516 and Default at 486.
        at(OpenButtons()[size_t(f)], S - ImageW - openW - 12);
        at(browse[box], S - ImageW - openW - browseW - 16);
        if (QPushButton* def = DefaultButtons()[size_t(f)])
            at(def, S - ImageW - openW - browseW - defW - 20);
        at(images[box], S - ImageW - 8);
        wide(panels[f], S);
    }
    for (int ws : {int(bxTaskWS), bxPSWS + 0, bxPSWS + 1, bxPSWS + 2, bxPSWS + 3, bxPSWS + 4}) {
        // Worksheet rows have no Open button, so Browse takes the column that Open has in the file
        // rows. This works because both buttons have the same width.
        at(browse[size_t(ws)], S - ImageW - openW - 12);
        at(images[size_t(ws)], S - ImageW - 8);
    }
    // Without Full only the panels, buttons and icons follow the new width; the boxes keep theirs.
    if (!Full)
        return;
    const int left = TB_SCF_DSF_DrivePathFilenameExtn->x();
    // Ends 4 pixels before the Browse button. The template and output boxes below subtract one
    // more button width, because they also have a Default button to leave room for.
    wide(TB_SCF_DSF_DrivePathFilenameExtn, S - ImageW - openW - browseW - left - 20);
    const int wsLeft = TB_SCF_DSF_TaskWS->x();
    // The password boxes have no button but end where the task worksheet box ends, so the right
    // edges line up.
    for (QWidget* w : {TB_SCF_DSF_OpenPassword, TB_SCF_TF_OpenPassword, TB_SCF_DSF_TaskWS})
        wide(w, S - ImageW - browseW - wsLeft - 16 - 12 + 12);
    for (int ws = bxPSWS; ws < bxOF; ++ws)
        wide(BoxAt(ws), S - ImageW - browseW - BoxAt(ws)->x() - 16 - 12 + 12);
    for (QWidget* w : {TB_SCF_TF_DrivePathFilenameExtn, TB_SCF_OF_DrivePathFilenameExtn})
        wide(w, S - ImageW - openW - browseW - defW - left - 24);
}

QSize TklPage_SCF::ContentSize() const
{
    // The output box is the last row, so its bottom edge marks the end of the fields. The value
    // has a meaning only once Arrange has placed the rows.
    return {0, Bottom(TB_SCF_OF_DrivePathFilenameExtn) + Pnl_SCF_Note->height() + 6};
}

void TklPage_SCF::GoToField(int FldID, int)
{
    // The field numbers in the table are all different, so at most one box gets the focus. A
    // number that belongs to no box of this page does nothing.
    for (int i = 0; i < BoxCount; ++i)
        if (BoxRows[i].FldID == FldID)
            FocusField(BoxAt(i), true);
}

// --- Page functions ----------------------------------------------------------

bool TklPage_SCF::FixStoredExtns()
{
    // Works on the stored definition and not on the boxes, so LoadPageSCF calls it before it reads
    // the values to show.
    TklSCF* scf = F->ActiveTDef()->SCF();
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
    // Comes last on purpose: tf may have been corrected just above, and the output has to follow
    // the corrected template extension.
    if (FixOutputExtn(of, tf)) {
        scf->setOF_DrivePathFilenameExtn(of);
        changed = true;
    }
    // The definition is marked once, however many of the three paths changed, and stays unmarked
    // if none did.
    if (changed)
        F->MarkModified();
    return changed;
}

void TklPage_SCF::ClearPageSCF()
{
    // While this flag is set, SCFBoxChange returns early, so emptying the boxes does not count as
    // an edit by the user.
    blnPageLoading = true;
    // The guard clears the flag on return whatever its value was before. A caller that has set the
    // flag itself will find it cleared.
    const auto done = qScopeGuard([this] { blnPageLoading = false; });
    for (QLineEdit* box : Boxes())
        box->clear();
    // With the change handler silenced, the lists that depend on the paths have to be dropped here
    // by hand. List 2 holds the worksheet names of the template. Without task definitions there is
    // nothing to drop.
    if (objTDs) {
        F->ActiveTDef()->ResetWSL(2);
        F->DropTaskLists(true);
    }
}

void TklPage_SCF::EnablePageSCF(bool Enabled)
{
    // Load, refresh and store all return at once while this is false. Enabling does not fill the
    // boxes: after a disabled spell they stay empty until LoadPageSCF is called.
    blnPageEnabled = Enabled;
    if (!Enabled) {
        ClearPageSCF();
        // RefreshPageSCF does nothing on a disabled page, so the icons are taken away here
        // directly.
        for (QLabel* img : Images())
            if (img)
                F->SetStatusIcon(img, QString(), false);
    }
    // The labels, boxes and buttons in the order they were made.
    QList<QWidget*> boxes;
    for (int i = 0; i < BoxCount; ++i) {
        Labels()[size_t(i)]->setEnabled(Enabled);
        BoxAt(i)->setEnabled(Enabled);
        boxes << BoxAt(i);
        QList<QPushButton*> buttons{BrowseButtons()[size_t(i)]};
        // For a file box the list is replaced and not extended, so that Default comes before
        // Browse and Open after it.
        for (int f = 0; f < 3; ++f)
            if (FileBoxes[f] == i)
                buttons = {DefaultButtons()[size_t(f)], BrowseButtons()[size_t(i)], OpenButtons()[size_t(f)]};
        for (QPushButton* b : buttons)
            if (b)
                b->setEnabled(Enabled);
    }
    Lbl_SCF_Note->setEnabled(Enabled);
    ColourPage({Pnl_SCF_DSF, Pnl_SCF_TF, Pnl_SCF_OF}, boxes, Enabled);
}

void TklPage_SCF::LoadPageSCF()
{
    if (!blnPageEnabled)
        return;
    // The values come from the definition, so setting them must not mark it as modified or drop
    // lists. The hints and icons are not brought up to date by this either; that is left to
    // RefreshPageSCF.
    blnPageLoading = true;
    const auto done = qScopeGuard([this] { blnPageLoading = false; });
    FixStoredExtns();
    const TklSCF* scf = F->ActiveTDef()->SCF();
    // The values stand in the order of BoxRows, because the loop below pairs them with the boxes
    // by index alone.
    const QString values[] = {scf->getDSF_DrivePathFilenameExtn(), scf->getDSF_OpenPassword(), scf->DSF_TaskWS(),
                              QString::number(scf->DSF_THR()), scf->getTF_DrivePathFilenameExtn(),
                              scf->getTF_OpenPassword(), scf->TF_ProjectSummaryWS(), scf->TF_TaskSummaryWS(),
                              scf->TF_BaselineSummaryWS(), scf->TF_TargetSummaryWS(), scf->TF_ChartDataWS(),
                              scf->getOF_DrivePathFilenameExtn()};
    for (int i = 0; i < BoxCount; ++i)
        BoxAt(i)->setText(values[i]);
}

void TklPage_SCF::RefreshPageSCF()
{
    F->HideBalloon();
    if (!blnPageEnabled)
        return;
    const auto withLine = [](int Text, const QString& Value) {
        // An empty value gives the plain text, without an empty second line in the hint.
        return Value.isEmpty() ? getUIT(Text) : getUIT(Text) + QStringLiteral("\r\n") + Value;
    };
    constexpr int PathHints[] = {1755, 1767, 1793};
    for (int f = 0; f < 3; ++f) {
        QLineEdit* box = BoxAt(FileBoxes[f]);
        const QString path = Trim(box->text());
        // A path in the box is enough to enable Open; whether the file exists is not looked at
        // here.
        OpenButtons()[size_t(f)]->setEnabled(!path.isEmpty());
        box->setToolTip(withLine(PathHints[f], path));
    }
    if (objUP) {
        BBtn_SCF_TF_DrivePathFilenameExtn_Default->setToolTip(withLine(1768, objUP->getDefaultTF()));
        BBtn_SCF_OF_DrivePathFilenameExtn_Default->setToolTip(withLine(1794, objUP->getDefaultOFFolder()));
    }
    RefreshIconsSCF();
}

void TklPage_SCF::RefreshIconsSCF()
{
    const auto text = [this](int Box) { return BoxAt(Box)->text(); };
    const QString dsf = Trim(text(bxDSF)), tf = Trim(text(bxTF)), of = Trim(text(bxOF));
    const QString lDSF = LabelOf(bxDSF), lTF = LabelOf(bxTF), lOF = LabelOf(bxOF);
    const std::array<QLabel*, 12> images = Images();
    const auto icon = [&](int Box, const std::function<bool()>& Failed) {
        // The checks leave their reason in ShortMsg, which is shared. It is emptied before each
        // box, or the icon of a box that passes could show the message of the one before.
        objDV->ShortMsg.clear();
        const bool failed = Failed();
        F->SetStatusIcon(images[size_t(Box)], objDV->ShortMsg, failed);
    };
    // The checks of a box stop at the first one that fails, so their order decides which message
    // the icon shows. The basic path check comes before the extension.
    icon(bxDSF, [&] { return objDV->CheckDPFE(lDSF, dsf) || objDV->CheckExcelExtn(lDSF, dsf); });
    icon(bxTaskWS, [&] { return objDV->CheckWS(LabelOf(bxTaskWS), text(bxTaskWS)); });
    icon(bxTHR, [&] {
        // The allowed header row depends on the workbook type, so the data source path goes into
        // the check. This is one reason why an edit of that path refreshes the whole page.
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
            // Of two equal names only the lower box is marked. If boxes 7 and 9 hold the same
            // name, 7 passes and 9 fails when it is compared with 7. With five boxes there are at
            // most 10 comparisons.
            for (int above = bxPSWS; above < ws; ++above)
                if (objDV->CheckSameAs(LabelOf(ws), text(ws), LabelOf(above), text(above)))
                    return true;
            return false;
        });
    icon(bxOF, [&] {
        // The output is compared with both other workbooks, while the template is compared with
        // the data source only. A clash therefore shows at the later of the two boxes.
        return objDV->CheckDPFE(lOF, of) || objDV->CheckExcelExtn(lOF, of) || objDV->CheckExtnMatch(lOF, of, lTF, tf)
               || objDV->CheckSameAs(lOF, of, lDSF, dsf) || objDV->CheckSameAs(lOF, of, lTF, tf);
    });
}

void TklPage_SCF::StorePageSCF()
{
    F->HideBalloon();
    if (!blnPageEnabled)
        return;
    // The corrections below set box texts while the change handler is silenced, so fixBox marks
    // the definition as modified itself.
    blnPageLoading = true;
    const auto done = qScopeGuard([this] { blnPageLoading = false; });
    const auto fixBox = [this](int Box, const std::function<bool(QString&)>& Fix) {
        QLineEdit* e = BoxAt(Box);
        QString path = Trim(e->text());
        if (!Fix(path))
            return;
        e->setText(path);
        F->MarkModified();
    };
    fixBox(bxDSF, [](QString& P) { return FixExcelExtn(bxDSF, P); });
    fixBox(bxTF, [](QString& P) { return FixExcelExtn(bxTF, P); });
    // Read after the template box has been corrected, so that the output follows the new
    // extension. If the template goes from no extension to ".xls", an output that differs becomes
    // ".xls" as well.
    const QString tf = Trim(BoxAt(bxTF)->text());
    fixBox(bxOF, [&tf](QString& P) { return FixOutputExtn(P, tf); });

    const auto text = [this](int Box) { return BoxAt(Box)->text(); };
    TklSCF* scf = F->ActiveTDef()->SCF();
    scf->setDSF_DrivePathFilenameExtn(Trim(text(bxDSF)));
    // Passwords are stored exactly as typed, because a space at either end can be part of one. The
    // paths are trimmed.
    scf->setDSF_OpenPassword(text(bxDSFPwd));
    scf->setDSF_TaskWS(Trim(text(bxTaskWS)));
    scf->setDSF_THR(StrToIntDefZero(Trim(text(bxTHR))));
    scf->setTF_DrivePathFilenameExtn(Trim(text(bxTF)));
    scf->setTF_OpenPassword(text(bxTFPwd));
    // Report worksheet names are stored untrimmed, which is also how RefreshIconsSCF checks them.
    scf->setTF_ProjectSummaryWS(text(bxPSWS));
    scf->setTF_TaskSummaryWS(text(bxPSWS + 1));
    scf->setTF_BaselineSummaryWS(text(bxPSWS + 2));
    scf->setTF_TargetSummaryWS(text(bxPSWS + 3));
    scf->setTF_ChartDataWS(text(bxPSWS + 4));
    scf->setOF_DrivePathFilenameExtn(Trim(text(bxOF)));
}

// --- Handlers ----------------------------------------------------------------

void TklPage_SCF::ExitSCFBox(QLineEdit* Edit)
{
    // Wire hands this method to the guard of each box, but only the three file boxes get more than
    // this line. A text is set only if its extension had to change, so leaving a correct path
    // alone does not count as an edit.
    ClearUndo(Edit);
    QLineEdit* of = BoxAt(bxOF);
    QString path = Trim(Edit->text());
    // Setting a box runs its change handler: the edit is marked and what it
    // makes stale is dropped.
    if (Edit == BoxAt(bxDSF)) {
        if (FixExcelExtn(bxDSF, path))
            Edit->setText(path);
    } else if (Edit == BoxAt(bxTF)) {
        if (FixExcelExtn(bxTF, path))
            Edit->setText(path);
        // A template with a new extension takes the output along with it. Only the match with the
        // template is applied here; the default extension for the output is left to the moment its
        // own box is left or the page is stored.
        QString output = Trim(of->text());
        if (MatchOutputExtn(output, path))
            of->setText(output);
    } else if (Edit == of) {
        if (FixOutputExtn(path, Trim(BoxAt(bxTF)->text())))
            Edit->setText(path);
    }
}

void TklPage_SCF::SCFBoxChange(int Box)
{
    F->HideBalloon();
    if (blnPageLoading)
        return;
    // Runs for each change of text, typed or set by code. A new data source path drops more (true)
    // than a new task worksheet or header row (false), and a new template path drops the
    // template's worksheet names. The report worksheets and passwords make no list stale.
    switch (BoxRows[Box].Stale) {
    case TStale::DSFPath: F->DropTaskLists(true); break;
    case TStale::TaskWS: F->DropTaskLists(false); break;
    case TStale::TFPath: F->ActiveTDef()->ResetWSL(2); break;
    case TStale::ReportWS:
    case TStale::Nothing: break;
    }
    if (BoxRows[Box].Refresh)
        RefreshPageSCF();
    F->MarkModified();
}

void TklPage_SCF::BrowseWorkbookSCF(int File)
{
    F->HideBalloon();
    // Taking the focus to the tab control first means that a box still being edited is left before
    // its text is read below.
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    const int box = FileBoxes[File];
    QLineEdit* edit = BoxAt(box);
    const QString label = LabelOf(box);
    const QString path = Trim(edit->text());
    const QString folder = FolderOf(path);

    QString start;
    // The folder of the present path comes first. Otherwise the output starts in the preferred
    // output folder, or in the current directory if that is empty.
    if (FolderExists(getUIT(FolderLabels[File]), folder)) {
        start = folder;
    } else if (File == 2) {
        start = objUP ? objUP->getDefaultOFFolder() : QString();
        if (start.isEmpty())
            start = QDir::currentPath();
    } else {
        const QString program = QCoreApplication::applicationDirPath();
        start = QDir::currentPath();
        // The data source and template start in the current directory, unless that is the
        // program's own folder; then they start in its Samples or Templates folder. Cleaning both
        // paths makes "C:/App/" and "C:/App" compare as equal.
        if (SameText(QDir::cleanPath(start), QDir::cleanPath(program)))
            start = program + (File == 0 ? QStringLiteral("/Samples/") : QStringLiteral("/Templates/"));
    }

    QFileDialog dlg(F, Format(QStringLiteral(" %s "), {getUIT(PickTitles[File])}));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // An output workbook may not exist yet, so any name is accepted for it. The other two must be
    // existing files.
    dlg.setFileMode(File == 2 ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // One file type for both workbook kinds.
    const QString kinds = Format(getUIT(ExcelFilesText), {QStringLiteral("xls"), QStringLiteral("xlsx")});
    const QString mask = Format(getUIT(ExcelMaskText), {QStringLiteral("xls"), QStringLiteral("xlsx")});
    // Qt expects a filter as a name followed by patterns in brackets with spaces between them. The
    // text is therefore cut at its first bracket, and a mask such as "*.xls;*.xlsx" becomes "*.xls
    // *.xlsx". The mask is copied because replace changes a string in place.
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
    // Only a name without any extension is completed: the output from the template first, the
    // others with the default. A name with some other extension is left as it is and goes to the
    // check below.
    if (ExtractExtension(chosen, false).isEmpty()) {
        if (File == 2)
            FixOutputExtn(chosen, Trim(BoxAt(bxTF)->text()));
        else
            FixExcelExtn(box, chosen);
    }
    // A true result means that the file is refused, and the box keeps its old path.
    if (objDV->CheckExcelFileDlg(label, chosen))
        return;
    // Paths name files exactly, letter case included.
    if (chosen != path) {
        TklTD* td = F->ActiveTDef();
        if (File == 0) {
            edit->setText(chosen);
            F->DropTaskLists(true);
        } else if (File == 1) {
            td->ResetWSL(2);
            edit->setText(chosen);
            QLineEdit* of = BoxAt(bxOF);
            // As when the template box is left, the output path takes over the extension of the
            // newly chosen template.
            QString output = Trim(of->text());
            if (MatchOutputExtn(output, chosen))
                of->setText(output);
        } else {
            edit->setText(chosen);
        }
        RefreshPageSCF();
        F->MarkModified();
    }
    focusBox();
}

void TklPage_SCF::BrowseWorksheetSCF(int Box)
{
    F->HideBalloon();
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    const bool task = Box == bxTaskWS;
    // List 1 holds the worksheet names of the data source and list 2 those of the template. The
    // same numbers are used by ResetWSL and getWSL_Loaded.
    const int list = task ? 1 : 2;
    const int fileBox = task ? bxDSF : bxTF;
    const QString fileLabel = LabelOf(fileBox);
    const QString path = Trim(BoxAt(fileBox)->text());
    const QString password = BoxAt(task ? bxDSFPwd : bxTFPwd)->text();
    QLineEdit* edit = BoxAt(Box);
    // These are the conditions for reading the workbook at all. They stop at the first that fails,
    // so costlier steps are not begun and the box stays untouched.
    if ((objXL && objXL->XLMissing()) || objDV->CheckDPFEDlg(fileLabel, path)
        || objDV->CheckFileExistsDlg(fileLabel, path) || (objOCP && objOCP->OCPMissing(fileLabel, path)))
        return;

    TklTD* td = F->ActiveTDef();
    // 1 stands for the task worksheet and 2 to 6 for the report worksheets: box 6 gives 2 and box
    // 10 gives 6. The ShowBrowseWS set in Wire does not use it.
    const int anchor = task ? 1 : Box - bxPSWS + 2;
    QWidget* button = BrowseButtons()[size_t(Box)];
    QString ws;
    // The loop gets three callbacks: whether the names are loaded, how to read them from the
    // workbook, and how to show the window. Reading fails if there is no objProcess.
    const int result = RunBrowseLoop([td, list] { return td->getWSL_Loaded(list); },
                                     [&] {
                                         return objProcess
                                                && objProcess->ExtractWSNames(*td, fileLabel, path, password, list);
                                     },
                                     [&] {
                                         // The window starts with the name now in the box and
                                         // hands the choice back through the same variable.
                                         ws = edit->text();
                                         return ShowBrowseWS(ws, fileLabel, LabelOf(Box), list, anchor, edit, button);
                                     });
    if (result == mrOk) {
        // If no name comes back, the box keeps its old text.
        if (!ws.isEmpty()) {
            // The same name again still counts as an edit, made below.
            const QSignalBlocker block(edit);
            edit->setText(ws);
        }
        if (task)
            F->DropTaskLists(false);
        RefreshPageSCF();
        F->MarkModified();
    }
    if (edit->isEnabled()) {
        edit->setFocus();
        edit->selectAll();
    }
}

void TklPage_SCF::DefaultClickSCF(int File)
{
    F->HideBalloon();
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    QLineEdit* edit = BoxAt(FileBoxes[File]);
    if (File == 1) {
        // Without user preferences the template box is emptied.
        edit->setText(objUP ? objUP->getDefaultTF() : QString());
    } else {
        const QString text = edit->text();
        // The output keeps its file name and changes only its folder. "D:/old/run.xlsx" with a
        // default folder of "E:/out/" becomes "E:/out/run.xlsx". The two are joined as they are
        // and no slash is put between them.
        const QString name = Trim(text.mid(text.lastIndexOf(QLatin1Char('/')) + 1));
        edit->setText((objUP ? objUP->getDefaultOFFolder() : QString()) + name);
    }
    RefreshPageSCF();
    F->MarkModified();
}

void TklPage_SCF::OpenWorkbookSCF(int File)
{
    F->HideBalloon();
    QLineEdit* edit = BoxAt(FileBoxes[File]);
    if (edit->isEnabled())
        edit->setFocus();
    // RefreshPageSCF keeps the button disabled while the trimmed path is empty.
    F->OpenWorkbook(File, Trim(edit->text()));
}

void TklPage_SCF::Wire()
{
    const std::array<QLineEdit*, 12> boxes = Boxes();
    // The order in which Enter moves on is the order of this list.
    const QList<QLineEdit*> chain(boxes.begin(), boxes.end());
    for (int i = 0; i < BoxCount; ++i)
        F->GuardEdit(BoxAt(i), {BoxRows[i].MaxLength, BoxRows[i].Filter, chain, [this](QLineEdit* E) { ExitSCFBox(E); }});
    ShowBrowseWS = [](QString& WS, const QString& FileLabel, const QString& FieldLabel, int List, int Anchor,
                      QLineEdit* Box, QWidget* Button) {
        Q_UNUSED(Anchor); // the window places itself below Box, at Button's right edge
        // Without the window the result is the same as when the user cancels, so
        // BrowseWorksheetSCF changes nothing.
        if (!UF_BrowseWS)
            return int(mrCancel);
        // The name goes in before Setup and is read back only after the modal window has closed.
        UF_BrowseWS->setWS(WS);
        UF_BrowseWS->Setup(FileLabel, FieldLabel, List, BrowseAnchor(Box, Button));
        const int result = UF_BrowseWS->ShowModal();
        WS = UF_BrowseWS->WS();
        return result;
    };
    for (int i = 0; i < BoxCount; ++i)
        connect(BoxAt(i), &QLineEdit::textChanged, this, [this, i] { SCFBoxChange(i); });
    const auto click = [this](QPushButton* Button, const std::function<void()>& Handler) {
        connect(Button, &QPushButton::clicked, this, Handler);
    };
    // Connecting adds a handler each time, so a second call of Wire would make one click act
    // twice.
    for (int f = 0; f < 3; ++f) {
        click(BrowseButtons()[size_t(FileBoxes[f])], [this, f] { BrowseWorkbookSCF(f); });
        click(OpenButtons()[size_t(f)], [this, f] { OpenWorkbookSCF(f); });
        // The data source has no Default button, so DefaultClickSCF is reached only with file 1 or
        // 2.
        if (f > 0)
            click(DefaultButtons()[size_t(f)], [this, f] { DefaultClickSCF(f); });
    }
    // The same six worksheet boxes that Resize handles together; the remaining boxes have either a
    // file choice or no Browse button.
    for (int ws : {int(bxTaskWS), bxPSWS + 0, bxPSWS + 1, bxPSWS + 2, bxPSWS + 3, bxPSWS + 4})
        click(BrowseButtons()[size_t(ws)], [this, ws] { BrowseWorksheetSCF(ws); });
}
