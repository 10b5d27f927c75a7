#include "ui/F_CreateTF.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/Utils_Files.h"
#include "app/klAD.h"
#include "app/klImages.h"
#include "app/klMainHooks.h"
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
#include "ui/F_Main_SCF.h"
#include "ui/klDialogParts.h"
#include "ui/klTypingGuard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTabWidget>

#include <algorithm>
#include <memory>

TUF_CreateTF* UF_CreateTF = nullptr;

namespace {

struct TFieldDesign {
    const char* Name;      // the part after TB_
    int Caption;           // label caption
    int Label;             // label in messages
    int MaxLength;
    std::vector<int> Hint; // edit box hint
    int BrowseHint;
    int OpenHint;          // 0: no Open button
    QLineEdit* TklPage_SCF::*SCFBox; // the S Curve Files tab's box
};

const TFieldDesign Fields[TUF_CreateTF::FieldCount] = {
    {"OF_DrivePathFileNameExtn", 291, 1517, 260, {1923}, 1924, 1925, &TklPage_SCF::TB_SCF_OF_DrivePathFilenameExtn},
    {"OF_ProjectSummaryWS", 294, 1512, 31, {1926, 1927, 1928}, 1929, 0, &TklPage_SCF::TB_SCF_TF_ProjectSummaryWS},
    {"OF_TaskSummaryWS", 296, 1513, 31, {1930, 1931, 1932}, 1933, 0, &TklPage_SCF::TB_SCF_TF_TaskSummaryWS},
    {"OF_BaselineSummaryWS", 298, 1514, 31, {1934, 1935, 1936}, 1937, 0, &TklPage_SCF::TB_SCF_TF_BaselineSummaryWS},
    {"OF_TargetSummaryWS", 300, 1515, 31, {1938, 1939, 1940}, 1941, 0, &TklPage_SCF::TB_SCF_TF_TargetSummaryWS},
    {"OF_ChartDataWS", 302, 1516, 31, {1942, 1943, 1944}, 1945, 0, &TklPage_SCF::TB_SCF_TF_ChartDataWS},
    {"TF_DrivePathFileNameExtn", 305, 1509, 260, {1946}, 1947, 1948, &TklPage_SCF::TB_SCF_TF_DrivePathFilenameExtn},
};

bool IsPath(int Field)
{
    return Field == TUF_CreateTF::fOF || Field == TUF_CreateTF::fTF;
}

TklTD* ActiveTD()
{
    return objTDs ? objTDs->getItems(objTDs->ActiveTD()) : nullptr;
}

QString WithExtension(const QString& Path, const QString& Extn)
{
    const int slash = Path.lastIndexOf(QLatin1Char('/'));
    const int dot = Path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? Path.left(dot) : Path) + Extn;
}

QString DefaultExtn()
{
    return objUP ? objUP->getDefaultXLExtnWithDot() : QStringLiteral(".xls");
}

// The file a path names, however it is written.
QString SameFile(const QString& Path)
{
    const QFileInfo fi(Path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

// Whether Path names one of the program's default templates, which are
// never written.
bool IsDefaultTemplate(const QString& Path)
{
    if (Path.isEmpty())
        return false;
    const TklUP defaults;
    const TklUP& up = objUP ? *objUP : defaults;
    const QString file = SameFile(Path);
    return file == SameFile(up.getDefaultTF_XLS()) || file == SameFile(up.getDefaultTF_XLSX());
}

// Why a default template is refused.
QString DefaultTemplateRefusal()
{
    return Format(getUIT(1682), {getUIT(1629)});
}

// A path for a new template in the user's own folder (the default output
// folder, else the documents folder), named as the default template is.
QString UserTemplatePath(const QString& DefaultTemplate)
{
    QString folder = objUP ? objUP->getDefaultOFFolder() : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QFileInfo(DefaultTemplate).fileName();
}

} // namespace

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

TUF_CreateTF::TUF_CreateTF(QWidget* Parent)
    : TklForm(Parent, FixedDialogFlags())
{
    UF_CreateTF = this;
    setObjectName(QStringLiteral("UF_CreateTF"));
    setSizeGripEnabled(false);

    const auto button = NewGlyphButton;
    Pnl_OF = NewSectionBar(this, QStringLiteral("Pnl_OF"));
    Pnl_TF = NewSectionBar(this, QStringLiteral("Pnl_TF"));
    FGuard = new TklTypingGuard(this);
    FGuard->OnKeyDown = [this](QLineEdit* Box, int Key, Qt::KeyboardModifiers Modifiers) {
        return KeyDown(Box, Key, Modifiers);
    };
    for (int f = 0; f < FieldCount; ++f) {
        const QString name = QLatin1String(Fields[f].Name);
        auto* lbl = new QLabel(this);
        lbl->setObjectName(QStringLiteral("Lbl_") + name);
        auto* tb = new QLineEdit(this);
        tb->setObjectName(QStringLiteral("TB_") + name);
        FGuard->Guard(tb, Fields[f].MaxLength, IsPath(f) ? TklTypingGuard::csPath : TklTypingGuard::csWS);
        auto* browse = button(this, QStringLiteral("BBtn_") + name + QStringLiteral("_Browse"), 7);
        auto* img = new QLabel(this);
        img->setObjectName(QStringLiteral("Img_") + name);
        img->setAlignment(Qt::AlignCenter);
        FLabels[size_t(f)] = lbl;
        FBoxes[size_t(f)] = tb;
        FBrowse[size_t(f)] = browse;
        FImages[size_t(f)] = img;
        connect(tb, &QLineEdit::textChanged, this, [this, f] {
            FGuard->HideBalloon();
            if (f == fOF)
                ResetOutputSheets();
            RefreshCreateTF();
        });
        connect(tb, &QLineEdit::editingFinished, this, [this, f] { FieldExit(f); });
        connect(browse, &QPushButton::clicked, this, [this, f] {
            if (IsPath(f))
                BrowseFileClick(f);
            else
                BrowseWSClick(f);
        });
    }
    TB_OF_DrivePathFileNameExtn = FBoxes[fOF];
    TB_OF_ProjectSummaryWS = FBoxes[fPS];
    TB_OF_TaskSummaryWS = FBoxes[fTS];
    TB_OF_BaselineSummaryWS = FBoxes[fBLS];
    TB_OF_TargetSummaryWS = FBoxes[fTGTS];
    TB_OF_ChartDataWS = FBoxes[fCD];
    TB_TF_DrivePathFileNameExtn = FBoxes[fTF];
    BBtn_OF_DrivePathFileNameExtn_Open = button(this, QStringLiteral("BBtn_OF_DrivePathFileNameExtn_Open"), 29);
    BBtn_TF_DrivePathFileNameExtn_Open = button(this, QStringLiteral("BBtn_TF_DrivePathFileNameExtn_Open"), 29);
    connect(BBtn_OF_DrivePathFileNameExtn_Open, &QPushButton::clicked, this, [this] { OpenClick(fOF); });
    connect(BBtn_TF_DrivePathFileNameExtn_Open, &QPushButton::clicked, this, [this] { OpenClick(fTF); });

    Pnl_CreateTF_BBtn = new QWidget(this);
    Pnl_CreateTF_BBtn->setObjectName(QStringLiteral("Pnl_CreateTF_BBtn"));
    Pnl_CreateTF_BBtn->setFocusPolicy(Qt::StrongFocus);
    auto* bevel = new QFrame(Pnl_CreateTF_BBtn);
    bevel->setObjectName(QStringLiteral("Bvl_CreateTF_BBtn"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    BBtn_Create = button(Pnl_CreateTF_BBtn, QStringLiteral("BBtn_Create"), 56);
    BBtn_Close = button(Pnl_CreateTF_BBtn, QStringLiteral("BBtn_Close"), glClose);
    connect(BBtn_Create, &QPushButton::clicked, this, [this] {
        FGuard->HideBalloon();
        FocusButtonBar();
        CreateTemplate();
    });
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Construct();
}

TUF_CreateTF::~TUF_CreateTF()
{
    if (UF_CreateTF == this)
        UF_CreateTF = nullptr;
}

QString TUF_CreateTF::LabelOf(int Field) const
{
    return getUIT(Fields[Field].Label);
}

QString TUF_CreateTF::TextOf(int Field) const
{
    // Paths are used trimmed, worksheet names as typed.
    const QString t = FBoxes[size_t(Field)]->text();
    return IsPath(Field) ? t.trimmed() : t;
}

void TUF_CreateTF::SetCaptions()
{
    setWindowTitle(Format(QStringLiteral(" %s "), {Format(getUIT(289), {ProductName(), getUIT(1509), getUIT(1517)})}));
    Pnl_OF->setText(Format(QStringLiteral("  %s"), {getUIT(290)}));
    Pnl_TF->setText(Format(QStringLiteral("  %s"), {getUIT(304)}));
    for (int f = 0; f < FieldCount; ++f)
        FLabels[size_t(f)]->setText(Format(QStringLiteral(" %s "), {getUIT(Fields[f].Caption)}));
    BBtn_Create->setText(Format(QStringLiteral(" %s "), {getUIT(308)}));
    BBtn_Close->setText(Format(QStringLiteral(" %s "), {getUIT(309)}));
}

void TUF_CreateTF::SetHints()
{
    for (int f = 0; f < FieldCount; ++f) {
        QStringList lines;
        for (int id : Fields[f].Hint)
            lines << Format(getUIT(id), {Fields[f].MaxLength});
        FBoxes[size_t(f)]->setToolTip(lines.join(QLatin1Char('\n')));
        FBrowse[size_t(f)]->setToolTip(getUIT(Fields[f].BrowseHint));
    }
    BBtn_OF_DrivePathFileNameExtn_Open->setToolTip(getUIT(Fields[fOF].OpenHint));
    BBtn_TF_DrivePathFileNameExtn_Open->setToolTip(getUIT(Fields[fTF].OpenHint));
    BBtn_Create->setToolTip(Format(getUIT(1921), {getUIT(1509), getUIT(1517)}) + QLatin1Char('\n') + getUIT(1922));
    BBtn_Close->setToolTip(getUIT(1949) + QLatin1Char('\n') + getUIT(1950));
}

void TUF_CreateTF::SetFonts()
{
    TklForm::SetFonts();
    // Every field is required: its label is maroon.
    for (QLabel* l : FLabels) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(128, 0, 0));
        l->setPalette(pal);
    }
}

void TUF_CreateTF::SetMetrics()
{
    Pnl_OF->setFixedHeight(BarHeight());
    Pnl_TF->setFixedHeight(BarHeight());
    for (int f = 0; f < FieldCount; ++f) {
        FBoxes[size_t(f)]->setFixedHeight(SmallBtnHeight());
        FBrowse[size_t(f)]->setFixedSize(S(26), SmallBtnHeight());
        FImages[size_t(f)]->setFixedSize(22, 21);
        QLabel* l = FLabels[size_t(f)];
        l->setFixedSize(l->fontMetrics().horizontalAdvance(l->text()), intTextHeight);
    }
    BBtn_OF_DrivePathFileNameExtn_Open->setFixedSize(S(26), SmallBtnHeight());
    BBtn_TF_DrivePathFileNameExtn_Open->setFixedSize(S(26), SmallBtnHeight());
    TB_OF_ProjectSummaryWS->resize(S(500), TB_OF_ProjectSummaryWS->height());
    for (QPushButton* b : {BBtn_Create, BBtn_Close})
        b->setFixedSize(S(80), BBtnHeight());
    Pnl_CreateTF_BBtn->setFixedHeight(BBtn_Close->height() + 12);
}

void TUF_CreateTF::ArrangeControls()
{
    const int pathLeft = 8 + std::max(FLabels[fOF]->width(), FLabels[fTF]->width()) + 8;
    int wsLabel = 0;
    for (int f = fPS; f <= fCD; ++f)
        wsLabel = std::max(wsLabel, FLabels[size_t(f)]->width());
    const int wsLeft = 8 + wsLabel + 8;
    int y = 0;
    Pnl_OF->move(0, y);
    y += Pnl_OF->height() + 6;
    for (int f = 0; f < FieldCount; ++f) {
        if (f == fTF) {
            Pnl_TF->move(0, y);
            y += Pnl_TF->height() + 6;
        }
        QLineEdit* tb = FBoxes[size_t(f)];
        tb->move(IsPath(f) ? pathLeft : wsLeft, y);
        const auto centre = [tb](QWidget* W) { W->move(W->x(), tb->y() + (tb->height() - W->height()) / 2); };
        FLabels[size_t(f)]->move(8, 0);
        centre(FLabels[size_t(f)]);
        centre(FBrowse[size_t(f)]);
        centre(FImages[size_t(f)]);
        if (f == fOF)
            centre(BBtn_OF_DrivePathFileNameExtn_Open);
        if (f == fTF)
            centre(BBtn_TF_DrivePathFileNameExtn_Open);
        y += tb->height() + 6;
    }
    ResizeLayout(false);
}

void TUF_CreateTF::SetMinSize()
{
    int h = Pnl_OF->height() + Pnl_TF->height() + Pnl_CreateTF_BBtn->height() + 54;
    for (QLineEdit* tb : FBoxes)
        h += tb->height();
    int w = TB_OF_ProjectSummaryWS->x() + S(500) + FBrowse[fPS]->width() + 22 + 16;
    w = std::max(w, BBtn_Create->width() + BBtn_Close->width() + 24);
    w = std::max(w, CaptionWidth(windowTitle(), false, true));
    SetMinOuterSize(OuterWidth(w), OuterHeight(h));
}

void TUF_CreateTF::ResizeLayout(bool Full)
{
    const int w = width();
    for (int f = 0; f < FieldCount; ++f) {
        QLabel* img = FImages[size_t(f)];
        img->move(w - 22 - 8, img->y());
        QPushButton* browse = FBrowse[size_t(f)];
        QLineEdit* tb = FBoxes[size_t(f)];
        if (IsPath(f)) {
            QPushButton* open = f == fOF ? BBtn_OF_DrivePathFileNameExtn_Open : BBtn_TF_DrivePathFileNameExtn_Open;
            open->move(w - 22 - open->width() - 12, open->y());
            browse->move(w - 22 - open->width() - browse->width() - 16, browse->y());
        } else {
            browse->move(w - 22 - browse->width() - 12, browse->y());
        }
        if (Full)
            tb->resize(std::max(browse->x() - 4 - tb->x(), 0), tb->height());
    }
    Pnl_OF->resize(w, Pnl_OF->height());
    Pnl_TF->resize(w, Pnl_TF->height());
    Pnl_CreateTF_BBtn->setGeometry(0, height() - Pnl_CreateTF_BBtn->height(), w, Pnl_CreateTF_BBtn->height());
    if (auto* bevel = Pnl_CreateTF_BBtn->findChild<QFrame*>())
        bevel->setGeometry(0, 0, w, 2);
    BBtn_Close->move(w - BBtn_Close->width() - 8, 6);
    BBtn_Create->move(BBtn_Close->x() - BBtn_Create->width() - 8, 6);
}

// ---------------------------------------------------------------------------
// Showing
// ---------------------------------------------------------------------------

int TUF_CreateTF::Execute()
{
    if (!UF_CreateTF)
        return mrCancel;
    UF_CreateTF->Prefill();
    // While the window is shown the main window refuses dropped files and is busy.
    TklBusy busy(UF_Main);
    return UF_CreateTF->ShowModal();
}

void TUF_CreateTF::Prefill()
{
    std::array<QString, FieldCount> values;
    const bool fromTab = UF_Main && UF_Main->PC_Main && UF_Main->PC_Main->currentIndex() == TUF_Main::pgSCF;
    if (fromTab) {
        for (int f = 0; f < FieldCount; ++f)
            values[size_t(f)] = (UF_Main->TS_SCF->*Fields[f].SCFBox)->text();
    } else if (TklTD* td = ActiveTD()) {
        const TklSCF* scf = td->SCF();
        values = {scf->getOF_DrivePathFilenameExtn(), scf->TF_ProjectSummaryWS(), scf->TF_TaskSummaryWS(),
                  scf->TF_BaselineSummaryWS(),       scf->TF_TargetSummaryWS(),  scf->TF_ChartDataWS(),
                  scf->getTF_DrivePathFilenameExtn()};
    }
    // The default templates are never written: a new template goes to the user's folder.
    if (IsDefaultTemplate(values[fTF].trimmed()))
        values[fTF] = UserTemplatePath(values[fTF].trimmed());
    for (int f = 0; f < FieldCount; ++f)
        if (FBoxes[size_t(f)]->text() != values[size_t(f)])
            FBoxes[size_t(f)]->setText(values[size_t(f)]);
}

void TUF_CreateTF::showEvent(QShowEvent* Event)
{
    TklForm::showEvent(Event);
    if (Event->spontaneous())
        return;
    kl::RestoreMainWindow();
    RefreshCreateTF();
    FocusButtonBar();
}

void TUF_CreateTF::FocusButtonBar()
{
    Pnl_CreateTF_BBtn->setFocus(Qt::OtherFocusReason);
}

void TUF_CreateTF::ResetOutputSheets()
{
    if (TklTD* td = ActiveTD())
        td->ResetWSL(3);
}

// ---------------------------------------------------------------------------
// Checks and refresh
// ---------------------------------------------------------------------------

void TUF_CreateTF::RefreshCreateTF()
{
    FGuard->HideBalloon();
    for (int f : {int(fOF), int(fTF)}) {
        QStringList hint{getUIT(Fields[f].Hint.front())};
        if (!TextOf(f).isEmpty())
            hint << TextOf(f);
        FBoxes[size_t(f)]->setToolTip(hint.join(QLatin1Char('\n')));
    }
    BBtn_OF_DrivePathFileNameExtn_Open->setEnabled(!TextOf(fOF).isEmpty());
    BBtn_TF_DrivePathFileNameExtn_Open->setEnabled(!TextOf(fTF).isEmpty());
    CheckCreateTFFields();
}

bool TUF_CreateTF::CheckField(int Field)
{
    TklDV* dv = objDV;
    const QString label = LabelOf(Field);
    const QString value = TextOf(Field);
    switch (Field) {
    case fOF:
        if (dv->CheckDPFE(label, value) || dv->CheckExcelExtn(label, value))
            return true;
        // The template is made from the output workbook: it must be there.
        if (dv->CheckFileExists(label, value)) {
            dv->ShortMsg = dv->Details;
            return true;
        }
        return false;
    case fTF:
        if (dv->CheckDPFE(label, value) || dv->CheckExcelExtn(label, value) ||
            dv->CheckExtnMatch(label, value, LabelOf(fOF), TextOf(fOF)) ||
            dv->CheckSameAs(label, value, LabelOf(fOF), TextOf(fOF)))
            return true;
        if (IsDefaultTemplate(value)) {
            dv->ShortMsg = DefaultTemplateRefusal();
            return true;
        }
        return false;
    default:
        if (dv->CheckWS(label, value))
            return true;
        // A later worksheet may not repeat an earlier one.
        for (int other = fPS; other < Field; ++other)
            if (dv->CheckSameAs(label, value, LabelOf(other), TextOf(other)))
                return true;
        return false;
    }
}

void TUF_CreateTF::CheckCreateTFFields()
{
    if (!objDV)
        return;
    for (int f = 0; f < FieldCount; ++f) {
        objDV->ShortMsg.clear();
        const bool failed = CheckField(f);
        SetStatusImage(FImages[size_t(f)], failed, objDV->ShortMsg);
    }
}

// ---------------------------------------------------------------------------
// Typing
// ---------------------------------------------------------------------------

bool TUF_CreateTF::KeyDown(QLineEdit* Box, int Key, Qt::KeyboardModifiers Modifiers)
{
    FGuard->HideBalloon();
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    const int f = int(std::find(FBoxes.begin(), FBoxes.end(), Box) - FBoxes.begin());
    if (Modifiers & Qt::ShiftModifier) {
        if (f > 0)
            FBoxes[size_t(f - 1)]->setFocus(Qt::BacktabFocusReason);
    } else if (f + 1 < FieldCount) {
        FBoxes[size_t(f + 1)]->setFocus(Qt::TabFocusReason);
    } else {
        BBtn_Create->setFocus(Qt::TabFocusReason);
    }
    return true;
}

void TUF_CreateTF::FieldExit(int Field)
{
    // Leaving a field empties its undo buffer (setting the text does).
    QLineEdit* box = FBoxes[size_t(Field)];
    if (box->isUndoAvailable()) {
        const QSignalBlocker block(box);
        box->setText(box->text());
    }
    if (!IsPath(Field) || !objDV)
        return;
    QLineEdit* tf = FBoxes[fTF];
    QLineEdit* own = FBoxes[size_t(Field)];
    // A missing or foreign extension takes the default one.
    if (objDV->CheckExcelExtn(LabelOf(Field), TextOf(Field)))
        own->setText(WithExtension(TextOf(Field), DefaultExtn()));
    // The template follows the output file's extension.
    if (objDV->CheckExtnMatch(LabelOf(fTF), TextOf(fTF), LabelOf(fOF), TextOf(fOF)))
        tf->setText(WithExtension(TextOf(fTF), ExtractExtension(TextOf(fOF), true)));
}

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

void TUF_CreateTF::BrowseFileClick(int Field)
{
    FGuard->HideBalloon();
    FocusButtonBar();
    const QString label = LabelOf(Field);
    const QString path = TextOf(Field);
    const QString folder = QFileInfo(path).path().trimmed();
    const bool output = Field == fOF;
    QString start = QDir::currentPath();
    if (FolderExists(getUIT(output ? 1518 : 1510), folder))
        start = folder;
    else if (output && objUP && !objUP->getDefaultOFFolder().isEmpty())
        start = objUP->getDefaultOFFolder();
    else if (!output && objAD &&
             start.compare(QDir::cleanPath(objAD->getExeDrivePath()), Qt::CaseInsensitive) == 0)
        start = objAD->getExeDrivePath() + QStringLiteral("Templates/");
    QFileDialog dlg(this, Format(QStringLiteral(" %s "), {getUIT(output ? 2261 : 2259)}), start);
    dlg.setFileMode(output ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setNameFilter(Format(getUIT(2262), {QStringLiteral("xls"), QStringLiteral("xlsx")}) +
                      QStringLiteral(" (*.xls *.xlsx)"));
    dlg.setLabelText(QFileDialog::Accept, getUIT(2267));
    if (FileExistsChecked(label, path, true))
        dlg.selectFile(path);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
        QString chosen = dlg.selectedFiles().first();
        if (ExtractExtension(chosen, false).isEmpty()) {
            if (!output && objDV->CheckExtnMatch(label, chosen, QString(), TextOf(fOF)))
                chosen = WithExtension(chosen, ExtractExtension(TextOf(fOF), true));
            else if (objDV->CheckExcelExtn(label, chosen))
                chosen = WithExtension(chosen, DefaultExtn());
        }
        if (objDV->CheckExcelFileDlg(label, chosen))
            return;
        if (output) {
            if (chosen.compare(path, Qt::CaseInsensitive) != 0 &&
                objDV->CheckExtnMatch(LabelOf(fTF), TextOf(fTF), label, chosen))
                FBoxes[fTF]->setText(WithExtension(TextOf(fTF), ExtractExtension(chosen, true)));
            FBoxes[fOF]->setText(chosen);
            ResetOutputSheets();
            RefreshCreateTF();
        } else if (chosen.compare(path, Qt::CaseInsensitive) != 0) {
            FBoxes[fTF]->setText(chosen);
            RefreshCreateTF();
        }
    }
    FBoxes[size_t(Field)]->setFocus(Qt::OtherFocusReason);
}

void TUF_CreateTF::BrowseWSClick(int Field)
{
    FGuard->HideBalloon();
    FocusButtonBar();
    const QString fileLabel = LabelOf(fOF);
    const QString path = TextOf(fOF);
    if ((objXL && objXL->XLMissing()) || objDV->CheckDPFEDlg(fileLabel, path) ||
        objDV->CheckFileExistsDlg(fileLabel, path) || (objOCP && objOCP->OCPMissing(fileLabel, path)))
        return;
    TklBrowseWSCall call;
    call.FileLabel = fileLabel;
    call.WSLabel = LabelOf(Field);
    call.ListIndex = 3;
    call.Path = path;
    call.Current = FBoxes[size_t(Field)]->text();
    call.Anchor = BrowseAnchor(FBoxes[size_t(Field)], FBrowse[size_t(Field)]);
    QString chosen;
    if (BrowseWorksheet(call, chosen)) {
        FBoxes[size_t(Field)]->setText(chosen);
        RefreshCreateTF();
    }
    QLineEdit* box = FBoxes[size_t(Field)];
    if (box->isEnabled()) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void TUF_CreateTF::OpenClick(int Field)
{
    FGuard->HideBalloon();
    FBoxes[size_t(Field)]->setFocus(Qt::OtherFocusReason);
    const QString label = LabelOf(Field);
    const QString path = TextOf(Field);
    if (objDV->CheckDPFEDlg(label, path) || objDV->CheckFileExistsDlg(label, path) ||
        (objOCP && objOCP->OCPMissing(label, path)))
        return;
    if (Field == fOF)
        ResetOutputSheets();
    ShellOpen(path);
}

bool TUF_CreateTF::CreateTemplate()
{
    FGuard->HideBalloon();
    if (!objDV)
        return false;
    const QString of = TextOf(fOF);
    const QString tf = TextOf(fTF);
    if ((objXL && objXL->XLMissing()) || objDV->CheckFileExistsDlg(LabelOf(fOF), of))
        return false;
    for (int f = fPS; f <= fCD; ++f)
        if (objDV->CheckWSDlg(LabelOf(f), TextOf(f)))
            return false;
    for (int f = fTS; f <= fCD; ++f)
        for (int other = fPS; other < f; ++other)
            if (objDV->CheckSameAsDlg(LabelOf(f), TextOf(f), LabelOf(other), TextOf(other)))
                return false;
    // The template is saved over whatever its path names: it must be a valid
    // path and never the output workbook itself.
    if (objDV->CheckDPFEDlg(LabelOf(fTF), tf) || objDV->CheckSameAsDlg(LabelOf(fTF), tf, LabelOf(fOF), of))
        return false;
    std::unique_ptr<TUF_StdDlg> own;
    TUF_StdDlg* dlg = StandardDialog(own);
    const QString tfLabel = getUIT(1509), ofLabel = getUIT(1517);
    // The program's own default templates are never written.
    if (IsDefaultTemplate(tf)) {
        dlg->MsgLines = QStringList{DefaultTemplateRefusal(), QString(), Format(QStringLiteral("%s: %s"), {tfLabel, tf})};
        dlg->SetupDlg1(dkWarning, QStringLiteral("CTFF003"), getUIT(2080), getUIT(446), mrClose, glClose);
        dlg->ShowModal();
        return false;
    }
    if (objOCP && objOCP->OCPMissing(LabelOf(fOF), of))
        return false;

    const QStringList files{Format(QStringLiteral("%s: %s"), {tfLabel, tf}), QString(),
                            Format(QStringLiteral("%s: %s"), {ofLabel, of})};
    dlg->MsgLines = QStringList{Format(getUIT(2283), {tfLabel, ofLabel}), QString()} + files;
    dlg->SetupDlg2(dkQuestion, QStringLiteral("CTFF001"), Format(getUIT(2078), {tfLabel, ofLabel}), getUIT(451), mrYes,
                   glYes, Format(getUIT(2079), {tfLabel, ofLabel}), getUIT(448), mrNo, glNo);
    if (dlg->ShowModal() != mrYes)
        return false;
    const int index = objTDs ? objTDs->ActiveTD() : 0;
    if (!objProcess || !objProcess->CreateTF(index, tf, of, TextOf(fPS), TextOf(fTS), TextOf(fBLS), TextOf(fTGTS),
                                             TextOf(fCD)))
        return false;
    dlg->MsgLines = QStringList{Format(getUIT(2284), {tfLabel, ofLabel}), QString()} + files;
    dlg->SetupDlg1(dkInformation, QStringLiteral("CTFF002"), getUIT(2080), getUIT(446), mrClose, glClose);
    dlg->ShowModal();
    return true;
}
