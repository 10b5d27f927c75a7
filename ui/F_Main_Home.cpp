// The Home tab: project details, the summaries of the other tabs and the cut-off date.
#include "ui/F_Main_Home.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klDSF.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_Main.h"
#include "ui/F_Main_SCF.h"
#include "ui/F_Main_SCO.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <functional>

using namespace klmain;

namespace {

// Labels of the three workbooks: "Data Source File", "Template File", "Output File".
constexpr int FileLabelIds[] = {1504, 1509, 1517};

// True as soon as one of the three data sets is to be generated. EnablePagePD and RefreshPagePD
// both ask this to decide whether the cut-off group can be used, so the rule is changed here for
// both.
bool GeneratesData(const TklSCO* SCO)
{
    return SCO->GenerateBL() || SCO->GenerateACT() || SCO->GenerateTGT();
}

// Reads the full path from the definition, by the index that FileBoxes, OpenButtons and the first
// three Images share. Any index other than 0 or 1 ends at the output file, so callers keep to
// 0..2.
QString StoredPath(const TklSCF* SCF, int File)
{
    switch (File) {
    case 0: return SCF->getDSF_DrivePathFilenameExtn();
    case 1: return SCF->getTF_DrivePathFilenameExtn();
    default: return SCF->getOF_DrivePathFilenameExtn();
    }
}

} // namespace

// --- Make-up -----------------------------------------------------------------

TklPage_Home::TklPage_Home(TUF_Main* Form, QWidget* Parent) : TklMainPage(Form, Parent, QStringLiteral("TS_PD"), 80, 22)
{
    QWidget* p = this;
    const auto label = [p](const char* Name) { return Make<QLabel>(p, QLatin1String(Name)); };
    const auto box = [p](const char* Name) { return Edit(p, QLatin1String(Name)); };
    // A box that only shows a summary.
    const auto shows = [p](const char* Name) {
        QLineEdit* e = Edit(p, QLatin1String(Name), true);
        ShowBox(e);
        return e;
    };
    const auto image = [p](const char* Name) { return StatusImage(p, QLatin1String(Name)); };
    const auto open = [p](const char* Name) { return Button(p, QLatin1String(Name), 29); };
    Pnl_PD_T = CaptionPanel(p, QStringLiteral("Pnl_PD_T"));
    Lbl_PD_ProjectTitle = label("Lbl_PD_ProjectTitle");
    TB_PD_ProjectTitle = box("TB_PD_ProjectTitle");
    Lbl_PD_ProjectNumber = label("Lbl_PD_ProjectNumber");
    TB_PD_ProjectNumber = box("TB_PD_ProjectNumber");
    Lbl_PD_ProjectClient = label("Lbl_PD_ProjectClient");
    TB_PD_ProjectClient = box("TB_PD_ProjectClient");
    Pnl_PD_M = CaptionPanel(p, QStringLiteral("Pnl_PD_M"));
    Lbl_PD_DSF_DrivePathFilenameExtn = label("Lbl_PD_DSF_DrivePathFilenameExtn");
    TB_PD_DSF_DrivePathFilenameExtn = shows("TB_PD_DSF_DrivePathFilenameExtn");
    BBtn_PD_DSF_DrivePathFilenameExtn_Open = open("BBtn_PD_DSF_DrivePathFilenameExtn_Open");
    Img_PD_DSF_DrivePathFilenameExtn = image("Img_PD_DSF_DrivePathFilenameExtn");
    Lbl_PD_TF_DrivePathFilenameExtn = label("Lbl_PD_TF_DrivePathFilenameExtn");
    TB_PD_TF_DrivePathFilenameExtn = shows("TB_PD_TF_DrivePathFilenameExtn");
    BBtn_PD_TF_DrivePathFilenameExtn_Open = open("BBtn_PD_TF_DrivePathFilenameExtn_Open");
    Img_PD_TF_DrivePathFilenameExtn = image("Img_PD_TF_DrivePathFilenameExtn");
    Lbl_PD_OF_DrivePathFilenameExtn = label("Lbl_PD_OF_DrivePathFilenameExtn");
    TB_PD_OF_DrivePathFilenameExtn = shows("TB_PD_OF_DrivePathFilenameExtn");
    BBtn_PD_OF_DrivePathFilenameExtn_Open = open("BBtn_PD_OF_DrivePathFilenameExtn_Open");
    Img_PD_OF_DrivePathFilenameExtn = image("Img_PD_OF_DrivePathFilenameExtn");
    Pnl_PD_B = CaptionPanel(p, QStringLiteral("Pnl_PD_B"));
    Lbl_PD_DataOptions = label("Lbl_PD_DataOptions");
    TB_PD_DataOptions = shows("TB_PD_DataOptions");
    Img_PD_DataOptions = image("Img_PD_DataOptions");
    Lbl_PD_QtyOptions = label("Lbl_PD_QtyOptions");
    TB_PD_QtyOptions = shows("TB_PD_QtyOptions");
    Img_PD_QtyOptions = image("Img_PD_QtyOptions");
    Lbl_PD_FilterDetails = label("Lbl_PD_FilterDetails");
    TB_PD_FilterDetails = shows("TB_PD_FilterDetails");
    Img_PD_FilterDetails = image("Img_PD_FilterDetails");
    Lbl_PD_CutOffDate = label("Lbl_PD_CutOffDate");
    DTP_PD_CutOffDate = DatePicker(p, QStringLiteral("DTP_PD_CutOffDate"));
    BBtn_PD_PreviewCOD = Button(p, QStringLiteral("BBtn_PD_PreviewCOD"), 38);
    Pnl_PD_Note = NotePanel(p, QStringLiteral("Pnl_PD_Note"));
    // A child of the note panel, so its position counts from the panel's corner and Resize has to
    // move only the panel.
    Lbl_PD_Note = Make<QLabel>(Pnl_PD_Note, QStringLiteral("Lbl_PD_Note"));
    Lbl_PD_Note->move(0, 4);
}

// The boxes the user can type in. They get the length limit, the exit handler and the change
// signal; the other six are read-only summaries.
std::array<QLineEdit*, 3> TklPage_Home::ProjectBoxes() const
{
    return {TB_PD_ProjectTitle, TB_PD_ProjectNumber, TB_PD_ProjectClient};
}

// The order has two uses: Enter and Shift+Enter walk along it, and EnablePagePD pairs each box
// with the label at the same index.
std::array<QLineEdit*, 9> TklPage_Home::Boxes() const
{
    return {TB_PD_ProjectTitle, TB_PD_ProjectNumber, TB_PD_ProjectClient, TB_PD_DSF_DrivePathFilenameExtn,
            TB_PD_TF_DrivePathFilenameExtn, TB_PD_OF_DrivePathFilenameExtn, TB_PD_DataOptions, TB_PD_QtyOptions,
            TB_PD_FilterDetails};
}

// Data source, template, output: the index is the file number that StoredPath takes.
std::array<QLineEdit*, 3> TklPage_Home::FileBoxes() const
{
    return {TB_PD_DSF_DrivePathFilenameExtn, TB_PD_TF_DrivePathFilenameExtn, TB_PD_OF_DrivePathFilenameExtn};
}

std::array<QPushButton*, 3> TklPage_Home::OpenButtons() const
{
    return {BBtn_PD_DSF_DrivePathFilenameExtn_Open, BBtn_PD_TF_DrivePathFilenameExtn_Open,
            BBtn_PD_OF_DrivePathFilenameExtn_Open};
}

// The three file images come first, in the order of FileBoxes, because Resize and the file numbers
// count on index 0..2 being the files.
std::array<QLabel*, 6> TklPage_Home::Images() const
{
    return {Img_PD_DSF_DrivePathFilenameExtn, Img_PD_TF_DrivePathFilenameExtn, Img_PD_OF_DrivePathFilenameExtn,
            Img_PD_DataOptions, Img_PD_QtyOptions, Img_PD_FilterDetails};
}

// These four are enabled and disabled together, when the definition generates at least one data
// set.
std::array<QWidget*, 4> TklPage_Home::CutOffGroup() const
{
    return {Lbl_PD_CutOffDate, DTP_PD_CutOffDate, BBtn_PD_PreviewCOD, Lbl_PD_Note};
}

// --- Texts, sizes and positions --------------------------------------------------

void TklPage_Home::SetCaptions()
{
    Pnl_PD_T->setText(Title(81));
    Lbl_PD_ProjectTitle->setText(Pad(82));
    Lbl_PD_ProjectNumber->setText(Pad(83));
    Lbl_PD_ProjectClient->setText(Pad(84));
    Pnl_PD_M->setText(Title(85));
    Lbl_PD_DSF_DrivePathFilenameExtn->setText(Pad(86));
    Lbl_PD_TF_DrivePathFilenameExtn->setText(Pad(88));
    Lbl_PD_OF_DrivePathFilenameExtn->setText(Pad(90));
    Pnl_PD_B->setText(Title(92));
    Lbl_PD_DataOptions->setText(Pad(93));
    Lbl_PD_QtyOptions->setText(Pad(94));
    Lbl_PD_FilterDetails->setText(Pad(95));
    Lbl_PD_CutOffDate->setText(Pad(96));
    BBtn_PD_PreviewCOD->setText(Pad(97));
    Lbl_PD_Note->setText(Pad(98));
}

// The 255 in the project hints is the limit that SetFonts and Wire set for the same boxes; the
// three places change together.
void TklPage_Home::SetHints()
{
    TB_PD_ProjectTitle->setToolTip(Hint({1743, 1744}, 255));
    TB_PD_ProjectNumber->setToolTip(Hint({1745, 1746}, 255));
    TB_PD_ProjectClient->setToolTip(Hint({1747, 1748}, 255));
    BBtn_PD_DSF_DrivePathFilenameExtn_Open->setToolTip(Hint({1749}));
    BBtn_PD_TF_DrivePathFilenameExtn_Open->setToolTip(Hint({1750}));
    BBtn_PD_OF_DrivePathFilenameExtn_Open->setToolTip(Hint({1751}));
    DTP_PD_CutOffDate->setToolTip(Hint({1752}));
    BBtn_PD_PreviewCOD->setToolTip(Hint({1753, 1754}));
}

// QLineEdit cuts any text beyond this limit, also text set by LoadPagePD. Wire gives the guards
// the same 255: WarnMaxLengthTB refuses a key when the text is exactly that long, so with a
// different number the balloon and the box would disagree.
void TklPage_Home::SetFonts()
{
    for (QLineEdit* b : ProjectBoxes())
        b->setMaxLength(255);
}

// Has to run before Arrange, which centres the preview button from the heights of the button and
// the date picker.
void TklPage_Home::SetMetrics()
{
    const int edit = EditH();
    FitEditHeights(this, edit);
    for (QWidget* p : {Pnl_PD_T, Pnl_PD_M, Pnl_PD_B, Pnl_PD_Note})
        p->setFixedHeight(PanelH());
    FixSmallButtons({BBtn_PD_DSF_DrivePathFilenameExtn_Open, BBtn_PD_TF_DrivePathFilenameExtn_Open,
                     BBtn_PD_OF_DrivePathFilenameExtn_Open});
    FixSize({DTP_PD_CutOffDate}, Sc(100), edit);
    FixSize({BBtn_PD_PreviewCOD}, Sc(80), BtnH());
    FitLabels({Lbl_PD_ProjectTitle, Lbl_PD_ProjectNumber, Lbl_PD_ProjectClient, Lbl_PD_DSF_DrivePathFilenameExtn,
               Lbl_PD_TF_DrivePathFilenameExtn, Lbl_PD_OF_DrivePathFilenameExtn, Lbl_PD_DataOptions,
               Lbl_PD_QtyOptions, Lbl_PD_FilterDetails, Lbl_PD_CutOffDate, Lbl_PD_Note});
    setProperty("EditHeight", edit);
}

void TklPage_Home::Arrange()
{
    // One left edge for all fields: the widest label plus 16 pixels, so a widest label of 120 puts
    // the boxes at 136. The note label is left out because it stands in its own panel.
    const int left = Widest({Lbl_PD_ProjectTitle, Lbl_PD_ProjectNumber, Lbl_PD_ProjectClient,
                             Lbl_PD_DSF_DrivePathFilenameExtn, Lbl_PD_TF_DrivePathFilenameExtn,
                             Lbl_PD_OF_DrivePathFilenameExtn, Lbl_PD_DataOptions, Lbl_PD_QtyOptions,
                             Lbl_PD_FilterDetails, Lbl_PD_CutOffDate})
                     + 8 + 8;
    const auto panel = [](QWidget* Panel) { return TklFieldRow{Panel, nullptr, {}, true}; };
    ArrangeRows({panel(Pnl_PD_T),
                 {TB_PD_ProjectTitle, Lbl_PD_ProjectTitle, {}},
                 {TB_PD_ProjectNumber, Lbl_PD_ProjectNumber, {}},
                 {TB_PD_ProjectClient, Lbl_PD_ProjectClient, {}},
                 panel(Pnl_PD_M),
                 {TB_PD_DSF_DrivePathFilenameExtn, Lbl_PD_DSF_DrivePathFilenameExtn,
                  {BBtn_PD_DSF_DrivePathFilenameExtn_Open, Img_PD_DSF_DrivePathFilenameExtn}},
                 {TB_PD_TF_DrivePathFilenameExtn, Lbl_PD_TF_DrivePathFilenameExtn,
                  {BBtn_PD_TF_DrivePathFilenameExtn_Open, Img_PD_TF_DrivePathFilenameExtn}},
                 {TB_PD_OF_DrivePathFilenameExtn, Lbl_PD_OF_DrivePathFilenameExtn,
                  {BBtn_PD_OF_DrivePathFilenameExtn_Open, Img_PD_OF_DrivePathFilenameExtn}},
                 panel(Pnl_PD_B),
                 {TB_PD_DataOptions, Lbl_PD_DataOptions, {Img_PD_DataOptions}},
                 {TB_PD_QtyOptions, Lbl_PD_QtyOptions, {Img_PD_QtyOptions}},
                 {TB_PD_FilterDetails, Lbl_PD_FilterDetails, {Img_PD_FilterDetails}},
                 {DTP_PD_CutOffDate, Lbl_PD_CutOffDate, {}}},
                left);
    // Placed after ArrangeRows, since it follows the date picker's final position. The button is
    // centred on the picker's height: with the picker at y 300 and 24 high, a button 28 high goes
    // to 300 + (24 - 28) / 2 = 298.
    BBtn_PD_PreviewCOD->move(Right(DTP_PD_CutOffDate) + 8,
                             DTP_PD_CutOffDate->y() + (DTP_PD_CutOffDate->height() - BBtn_PD_PreviewCOD->height()) / 2);
}

// Without Full, only the panels, buttons and images follow the new size. Full also stretches the
// boxes and then shortens their texts again for the new widths.
void TklPage_Home::Resize(bool Full)
{
    // The note panel sticks to the bottom edge of the page, whatever the rows above it take up.
    Pnl_PD_Note->setGeometry(0, height() - Pnl_PD_Note->height(), width(), Pnl_PD_Note->height());
    // Buttons and status images follow the right edge.
    const int P = width();
    const auto at = [](QWidget* W, int Left) { W->move(Left, W->y()); };
    // On a page narrower than the box's left edge the computed width turns negative, so it is held
    // at 0.
    const auto wide = [](QWidget* W, int Width) { W->resize(std::max(Width, 0), W->height()); };
    const int openW = Sc(26);
    // Worked from the right edge. With P 800, ImageW 16, openW 26 and a box at x 136, the button
    // starts at 746, the image at 776, and the box is 606 wide and ends at 742. That leaves 4
    // pixels between neighbours and 8 at the edge.
    for (size_t f = 0; f < 3; ++f) {
        at(OpenButtons()[f], P - ImageW - openW - 12);
        at(Images()[f], P - ImageW - 8);
        if (Full)
            wide(FileBoxes()[f], P - ImageW - openW - FileBoxes()[f]->x() - 16);
    }
    // No button or image follows these boxes, so they run up to 8 pixels from the edge, level with
    // the right side of the images above and below.
    if (Full)
        for (QLineEdit* b : ProjectBoxes())
            wide(b, P - b->x() - 8);
    for (QLabel* img : {Img_PD_DataOptions, Img_PD_QtyOptions, Img_PD_FilterDetails})
        at(img, P - ImageW - 8);
    for (QWidget* p : {Pnl_PD_T, Pnl_PD_M, Pnl_PD_B})
        wide(p, P);
    // These rows have an image but no button: with P 800, ImageW 16 and x 136 the width is 636,
    // which ends at 772, 4 pixels before the image at 776.
    if (Full)
        for (QLineEdit* b : {TB_PD_DataOptions, TB_PD_QtyOptions, TB_PD_FilterDetails})
            wide(b, P - ImageW - b->x() - 12);
    // The shortened texts depend on the box widths just set. A resize can come before there is any
    // definition, hence the checks.
    if (Full && objTDs && objTDs->Count() > 0)
        RefillHomeTexts();
}

// Shortens from the stored texts, not from what the boxes show, so a box that grows gets its
// cut-off words back. There must be an active definition: Resize checks the count, and LoadPagePD
// stops early on a disabled page.
void TklPage_Home::RefillHomeTexts()
{
    TklTD* td = objTDs->getItems(objTDs->ActiveTD());
    const QFontMetrics fm(font());
    const auto fill = [&](QLineEdit* Box, const QString& Text, bool Path) {
        // Keeps 8 pixels of the box free, so that the text does not run into its frame.
        const int w = Box->width() - 8;
        Box->setText(Path ? EllipsizePath(Text, fm, w) : EllipsizeWords(Text, fm, w));
    };
    fill(TB_PD_DSF_DrivePathFilenameExtn, td->SCF()->getDSF_DrivePathFilenameExtn(), true);
    fill(TB_PD_TF_DrivePathFilenameExtn, td->SCF()->getTF_DrivePathFilenameExtn(), true);
    fill(TB_PD_OF_DrivePathFilenameExtn, td->SCF()->getOF_DrivePathFilenameExtn(), true);
    fill(TB_PD_DataOptions, td->SCO()->getDataOptionsDesc(), false);
    fill(TB_PD_QtyOptions, td->SCO()->getQtyOptionsDesc(), false);
    fill(TB_PD_FilterDetails, td->DSF()->getFilterDetails(), false);
}

// Knows the three project fields; any other field number leaves the focus where it is. The second
// argument is not used on this page.
void TklPage_Home::GoToField(int FldID, int)
{
    const std::pair<int, QWidget*> fields[] = {
        {1501, TB_PD_ProjectTitle}, {1502, TB_PD_ProjectNumber}, {1503, TB_PD_ProjectClient}};
    for (const auto& [fld, w] : fields)
        if (fld == FldID)
            FocusField(w, true);
}

// --- Page functions ----------------------------------------------------------

void TklPage_Home::ClearPagePD()
{
    // Clearing the boxes fires the same change signals as typing. While this flag is set, their
    // handlers do not mark the project as modified.
    blnPageLoading = true;
    const auto done = qScopeGuard([this] { blnPageLoading = false; });
    for (QLineEdit* b : Boxes())
        b->clear();
    // The picker cannot hold an empty date, so a cleared page shows today.
    DTP_PD_CutOffDate->setDate(QDate::currentDate());
}

// Switches the page's state but loads nothing: after enabling, LoadPagePD has to fill the boxes.
// Disabling also empties the page.
void TklPage_Home::EnablePagePD(bool Enabled)
{
    // LoadPagePD, RefreshPagePD and StorePagePD return early when this is false. Without that, a
    // store after disabling would write the emptied boxes over the project details.
    blnPageEnabled = Enabled;
    if (!Enabled) {
        ClearPagePD();
        for (QLabel* img : Images())
            F->SetStatusIcon(img, QString(), false);
    }
    // Same order as Boxes(): the loop below treats label i and box i as one row, so an entry added
    // to one list needs its partner in the other.
    const std::array<QLabel*, 9> labels = {Lbl_PD_ProjectTitle,
                                           Lbl_PD_ProjectNumber,
                                           Lbl_PD_ProjectClient,
                                           Lbl_PD_DSF_DrivePathFilenameExtn,
                                           Lbl_PD_TF_DrivePathFilenameExtn,
                                           Lbl_PD_OF_DrivePathFilenameExtn,
                                           Lbl_PD_DataOptions,
                                           Lbl_PD_QtyOptions,
                                           Lbl_PD_FilterDetails};
    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setEnabled(Enabled);
        Boxes()[i]->setEnabled(Enabled);
    }
    // Enables all three for now; RefreshPagePD then switches off the buttons whose file has no
    // stored path.
    for (QPushButton* b : OpenButtons())
        b->setEnabled(Enabled);
    // The active definition is asked for only when enabling, as the page may be disabled because
    // there is none.
    const bool cutOff = Enabled && GeneratesData(F->ActiveTDef()->SCO());
    for (QWidget* w : CutOffGroup())
        w->setEnabled(cutOff);
    ColourPage({Pnl_PD_T, Pnl_PD_M, Pnl_PD_B}, {TB_PD_ProjectTitle, TB_PD_ProjectNumber, TB_PD_ProjectClient}, Enabled);
    // Coloured apart from the boxes, because the picker can be disabled on an enabled page.
    ColourPage({}, {DTP_PD_CutOffDate}, cutOff);
}

void TklPage_Home::LoadPagePD()
{
    if (!blnPageEnabled)
        return;
    // Held until the function returns, so that filling the boxes and the picker neither marks the
    // project as modified nor runs RefreshPagePD. Button states and status images therefore need a
    // RefreshPagePD of their own.
    blnPageLoading = true;
    const auto done = qScopeGuard([this] { blnPageLoading = false; });
    // Comes before the paths are read below, so that any change it makes to them is what the boxes
    // show.
    F->TS_SCF->FixStoredExtns();
    TklTD* td = F->ActiveTDef();
    TB_PD_ProjectTitle->setText(td->PD()->getProjectTitle());
    TB_PD_ProjectNumber->setText(td->PD()->getProjectNumber());
    TB_PD_ProjectClient->setText(td->PD()->getProjectClient());
    // The read-only boxes show their texts shortened to fit, the full texts as hints.
    RefillHomeTexts();
    for (int i = 0; i < 3; ++i)
        FileBoxes()[size_t(i)]->setToolTip(StoredPath(td->SCF(), i));
    TB_PD_DataOptions->setToolTip(td->SCO()->getDataOptionsDesc());
    TB_PD_QtyOptions->setToolTip(td->SCO()->getQtyOptionsDesc());
    TB_PD_FilterDetails->setToolTip(td->DSF()->getFilterDetails());
    // The definition keeps the date as a day value; StorePagePD converts it back with DayOfDate.
    DTP_PD_CutOffDate->setDate(TUF_Main::DateOfDay(td->SCO()->CutOffDate()));
}

// Shows a date without marking the project as modified. The flag goes back to its earlier value,
// not to false, so a call in the middle of a load does not end the load's protection.
void TklPage_Home::ShowCutOffDate(const QDate& Date)
{
    const bool loading = blnPageLoading;
    blnPageLoading = true;
    DTP_PD_CutOffDate->setDate(Date);
    blnPageLoading = loading;
}

// Works from the stored definition, not from the boxes, so edits that count here must be stored
// first. It updates hints, button states and images, but leaves the texts to RefillHomeTexts.
void TklPage_Home::RefreshPagePD()
{
    F->HideBalloon();
    if (!blnPageEnabled)
        return;
    TklTD* td = F->ActiveTDef();
    for (int i = 0; i < 3; ++i) {
        const QString path = StoredPath(td->SCF(), i);
        OpenButtons()[size_t(i)]->setEnabled(!path.isEmpty());
        FileBoxes()[size_t(i)]->setToolTip(path);
    }
    const bool cutOff = GeneratesData(td->SCO());
    for (QWidget* w : CutOffGroup())
        w->setEnabled(cutOff);
    ColourPage({}, {DTP_PD_CutOffDate}, cutOff);
    RefreshIconsPD();
}

// Runs the checks on the stored values and puts each result, with its message, on the matching
// status image.
void TklPage_Home::RefreshIconsPD()
{
    TklTD* td = F->ActiveTDef();
    const TklSCF* scf = td->SCF();
    const TklSCO* sco = td->SCO();
    const QString dsf = scf->getDSF_DrivePathFilenameExtn();
    const QString tf = scf->getTF_DrivePathFilenameExtn();
    const QString of = scf->getOF_DrivePathFilenameExtn();
    const QString lDSF = getUIT(FileLabelIds[0]), lTF = getUIT(FileLabelIds[1]), lOF = getUIT(FileLabelIds[2]);
    // The checks leave their message in the shared objDV. It is cleared first, or an image could
    // show the text of the check before it. The check runs in its own statement because C++ does
    // not fix the order in which arguments are evaluated, and the message is read after it.
    const auto icon = [this](QLabel* Image, const std::function<bool()>& Failed) {
        objDV->ShortMsg.clear();
        const bool failed = Failed();
        F->SetStatusIcon(Image, objDV->ShortMsg, failed);
    };
    icon(Img_PD_DSF_DrivePathFilenameExtn, [&] { return objDV->CheckDPFE(lDSF, dsf); });
    // The || stops at the first failure, so the comparison runs only when the path itself passes.
    // A clash between two files is reported on the later one: a template equal to the data source
    // marks the template's image.
    icon(Img_PD_TF_DrivePathFilenameExtn,
         [&] { return objDV->CheckDPFE(lTF, tf) || objDV->CheckSameAs(lTF, tf, lDSF, dsf); });
    // Compared with both earlier files; with the template's own comparison this covers all three
    // pairs once.
    icon(Img_PD_OF_DrivePathFilenameExtn, [&] {
        return objDV->CheckDPFE(lOF, of) || objDV->CheckSameAs(lOF, of, lDSF, dsf)
               || objDV->CheckSameAs(lOF, of, lTF, tf);
    });
    icon(Img_PD_DataOptions,
         [&] { return objDV->CheckDataOptions(sco->GenerateBL(), sco->GenerateACT(), sco->GenerateTGT()); });
    icon(Img_PD_QtyOptions, [&] { return objDV->CheckQtyOptions(false, sco->GraphMH(), sco->GraphCost()); });
    icon(Img_PD_FilterDetails, [&] { return objDV->CheckDSFDefined(td->DSF()->Enabled(), td->DSF()->Count()); });
}

// Writes back the project boxes and the date. The summary boxes are left out on purpose: they may
// hold shortened text, which would spoil the stored paths.
void TklPage_Home::StorePagePD()
{
    F->HideBalloon();
    if (!blnPageEnabled)
        return;
    TklTD* td = F->ActiveTDef();
    // Trimmed here as well as in ExitProjectBox, because a store can come while the box still has
    // the focus.
    td->PD()->setProjectTitle(Trim(TB_PD_ProjectTitle->text()));
    td->PD()->setProjectNumber(Trim(TB_PD_ProjectNumber->text()));
    td->PD()->setProjectClient(Trim(TB_PD_ProjectClient->text()));
    td->SCO()->setCutOffDate(TUF_Main::DayOfDate(DTP_PD_CutOffDate->date()));
}

// --- Handlers ----------------------------------------------------------------

void TklPage_Home::OpenWorkbookPD(int File)
{
    F->HideBalloon();
    // Taking the focus away makes a project box that still has it run its exit handler first. A
    // disabled widget cannot take the focus, hence the check.
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    // Opens the path from the definition, as the box may show a shortened one.
    F->OpenWorkbook(File, StoredPath(F->ActiveTDef()->SCF(), File));
}

// Takes the user from a status image to the place where its setting is edited: the image is looked
// up in the table, its page is shown, then the listed widget gets the focus.
void TklPage_Home::StatusImageDblClickPD(const QObject* Image)
{
    F->HideBalloon();
    struct TJump {
        const QLabel* Image;
        int Page;
        QWidget* Focus;
    };
    const TJump jumps[] = {
        {Img_PD_DSF_DrivePathFilenameExtn, TUF_Main::pgSCF, F->TS_SCF->TB_SCF_DSF_DrivePathFilenameExtn},
        {Img_PD_TF_DrivePathFilenameExtn, TUF_Main::pgSCF, F->TS_SCF->TB_SCF_TF_DrivePathFilenameExtn},
        {Img_PD_OF_DrivePathFilenameExtn, TUF_Main::pgSCF, F->TS_SCF->TB_SCF_OF_DrivePathFilenameExtn},
        {Img_PD_DataOptions, TUF_Main::pgSCO, F->TS_SCO->CB_SCO_GenerateBL},
        {Img_PD_QtyOptions, TUF_Main::pgSCO, F->TS_SCO->CB_SCO_GraphMH},
        {Img_PD_FilterDetails, TUF_Main::pgDSF, F->PC_Main},
    };
    for (const TJump& j : jumps) {
        if (Image != j.Image)
            continue;
        // The page is switched before the enabled state is read and the focus set. For the filter
        // details the focus goes to the tab control itself.
        F->GoToPage(j.Page);
        QWidget* focus = j.Focus;
        // The quantity options wait for a data option to be chosen.
        if (!focus->isEnabled() && j.Page == TUF_Main::pgSCO)
            focus = F->TS_SCO->CB_SCO_GenerateBL;
        // If the target is disabled, the jump still shows the page but leaves the focus alone.
        if (focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// QLabel has no double-click signal, so the images are watched here. A double click on one of them
// is consumed; everything else goes to the base class.
bool TklPage_Home::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonDblClick) {
        for (const QLabel* img : Images())
            if (Watched == img) {
                StatusImageDblClickPD(img);
                return true;
            }
    }
    return TklMainPage::eventFilter(Watched, Event);
}

// To be called once, after the widgets exist: a second call would connect every handler again and
// run it twice per signal.
void TklPage_Home::Wire()
{
    // Kept in a variable because Boxes() returns a new array on each call, and begin and end must
    // come from the same one.
    const std::array<QLineEdit*, 9> boxes = Boxes();
    const QList<QLineEdit*> chain(boxes.begin(), boxes.end());
    for (QLineEdit* b : boxes) {
        const bool project = b == TB_PD_ProjectTitle || b == TB_PD_ProjectNumber || b == TB_PD_ProjectClient;
        // A limit of 0 switches the length warning off for the summary boxes, and no box here has
        // a character filter. All nine get the chain, so Enter also passes through the read-only
        // ones.
        TUF_Main::TklEditGuard guard{project ? 255 : 0, nullptr, chain, nullptr};
        if (project)
            guard.Exit = [this](QLineEdit* E) { ExitProjectBox(E); };
        F->GuardEdit(b, guard);
    }
    // textChanged also fires when code sets the text, which is why the loading flag is checked
    // before marking.
    for (QLineEdit* b : ProjectBoxes())
        connect(b, &QLineEdit::textChanged, this, [this] {
            F->HideBalloon();
            if (!blnPageLoading)
                F->MarkModified();
        });
    // The new date is not written to the definition here; StorePagePD does that.
    connect(DTP_PD_CutOffDate, &QDateEdit::dateChanged, this, [this] {
        F->HideBalloon();
        if (blnPageLoading)
            return;
        RefreshPagePD();
        F->MarkModified();
    });
    // The index is captured by value, as the click comes long after the loop has ended.
    for (int i = 0; i < 3; ++i)
        connect(OpenButtons()[size_t(i)], &QPushButton::clicked, this, [this, i] { OpenWorkbookPD(i); });
    for (QLabel* img : Images())
        img->installEventFilter(this);
    connect(BBtn_PD_PreviewCOD, &QPushButton::clicked, this, [this] {
        F->HideBalloon();
        // Moving the focus first lets a project box finish its exit handler, which trims the text,
        // before the page is stored.
        if (F->PC_Main->isEnabled())
            F->PC_Main->setFocus();
        // The preview reads the definition: the tab's edits go in first.
        F->StorePage(TUF_Main::pgPD);
        F->ProcessDatePreview();
        // Set again because the preview may have taken the focus; the enabled state is asked anew
        // since it may have changed meanwhile.
        if (F->PC_Main->isEnabled())
            F->PC_Main->setFocus();
    });
}

// Runs through the guard when the focus really leaves the box. A text such as " Plant A " becomes
// "Plant A". setText also drops the undo history, and the other branch drops it explicitly, so in
// both cases undo cannot step back into the earlier visit.
void TklPage_Home::ExitProjectBox(QLineEdit* Edit)
{
    F->HideBalloon();
    const QString trimmed = Trim(Edit->text());
    if (trimmed != Edit->text())
        Edit->setText(trimmed);
    else
        ClearUndo(Edit);
}
