#include "ui/F_Options.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/Utils_Files.h"
#include "app/klAD.h"
#include "app/klImages.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "ui/F_Main.h"
#include "ui/klDialogParts.h"
#include "ui/klHints.h"
#include "ui/klTypingGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>

#include <algorithm>
#include <memory>

TUF_Options* UF_Options = nullptr;

namespace {

QString Pad(int Id)
{
    return Format(QStringLiteral(" %s "), {getUIT(Id)});
}

QString Lines(std::initializer_list<int> Ids)
{
    QStringList l;
    for (int id : Ids)
        l << Format(getUIT(id), {ProductName()});
    return l.join(QLatin1Char('\n'));
}

// The number an item of a number list stands for.
int ItemNumber(const QComboBox* DDL)
{
    return DDL->currentText().trimmed().toInt();
}

// The first item whose number is Value, else item Fallback.
void SelectNumber(QComboBox* DDL, int Value, int Fallback)
{
    for (int i = 0; i < DDL->count(); ++i)
        if (DDL->itemText(i).trimmed().toInt() == Value) {
            DDL->setCurrentIndex(i);
            return;
        }
    DDL->setCurrentIndex(Fallback);
}

int CheckWidth(const QCheckBox* CB)
{
    const int indicator = CB->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, CB);
    return indicator + 2 + CB->fontMetrics().horizontalAdvance(CB->text()) + 4;
}

int TextWidth(const QLabel* L)
{
    return L->fontMetrics().horizontalAdvance(L->text());
}

} // namespace

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

TUF_Options::TUF_Options(QWidget* Parent)
    : TklForm(Parent, FixedDialogFlags())
{
    UF_Options = this;
    setObjectName(QStringLiteral("UF_Options"));
    setSizeGripEnabled(false);
    Build();
    Construct();
}

TUF_Options::~TUF_Options()
{
    if (UF_Options == this)
        UF_Options = nullptr;
}

void TUF_Options::Build()
{
    const auto panel = [this](const QString& Name) {
        auto* p = new QWidget(this);
        p->setObjectName(Name);
        return p;
    };
    const auto bar = NewSectionBar;
    const auto label = [](QWidget* Parent, const QString& Name) {
        auto* l = new QLabel(Parent);
        l->setObjectName(Name);
        return l;
    };
    const auto check = [](QWidget* Parent, const QString& Name) {
        auto* c = new QCheckBox(Parent);
        c->setObjectName(Name);
        return c;
    };
    const auto list = [](QWidget* Parent, const QString& Name) {
        auto* d = new QComboBox(Parent);
        d->setObjectName(Name);
        d->setMaxVisibleItems(16);
        return d;
    };
    const auto button = [](QWidget* Parent, const QString& Name, int Glyph = -1) {
        return NewGlyphButton(Parent, Name, Glyph);
    };
    const auto image = [](QWidget* Parent, const QString& Name) {
        auto* i = new QLabel(Parent);
        i->setObjectName(Name);
        i->setAlignment(Qt::AlignCenter);
        return i;
    };

    Pnl_Options_Left = panel(QStringLiteral("Pnl_Options_Left"));
    Pnl_Options_Right = panel(QStringLiteral("Pnl_Options_Right"));
    Pnl_Options_TFOF = panel(QStringLiteral("Pnl_Options_TFOF"));
    Pnl_Options_BBtn = panel(QStringLiteral("Pnl_Options_BBtn"));
    Bvl_Options_Middle = new QFrame(this);
    Bvl_Options_Middle->setObjectName(QStringLiteral("Bvl_Options_Middle"));
    Bvl_Options_Middle->setFrameShape(QFrame::VLine);
    Bvl_Options_Middle->setFrameShadow(QFrame::Sunken);

    QWidget* l = Pnl_Options_Left;
    Pnl_UP_UI = bar(l, QStringLiteral("Pnl_UP_UI"));
    BBtn_UP_ResetSizePosition = button(l, QStringLiteral("BBtn_UP_ResetSizePosition"), 42);
    CB_UP_ShowToolBarCaptions = check(l, QStringLiteral("CB_UP_ShowToolBarCaptions"));
    CB_UP_PromptOnPreview = check(l, QStringLiteral("CB_UP_PromptOnPreview"));
    CB_UP_PromptOnProcess = check(l, QStringLiteral("CB_UP_PromptOnProcess"));
    Lbl_UP_HintPause = label(l, QStringLiteral("Lbl_UP_HintPause"));
    DDL_UP_HintPause = list(l, QStringLiteral("DDL_UP_HintPause"));
    Lbl_UP_HintPauseMS = label(l, QStringLiteral("Lbl_UP_HintPauseMS"));
    Lbl_UP_HintHidePause = label(l, QStringLiteral("Lbl_UP_HintHidePause"));
    DDL_UP_HintHidePause = list(l, QStringLiteral("DDL_UP_HintHidePause"));
    Lbl_UP_HintHidePauseMS = label(l, QStringLiteral("Lbl_UP_HintHidePauseMS"));
    Lbl_UP_DefaultXLExtn = label(l, QStringLiteral("Lbl_UP_DefaultXLExtn"));
    DDL_UP_DefaultXLExtn = list(l, QStringLiteral("DDL_UP_DefaultXLExtn"));

    QWidget* r = Pnl_Options_Right;
    Pnl_UP_DF = bar(r, QStringLiteral("Pnl_UP_DF"));
    BBtn_UP_ReAssoc = button(r, QStringLiteral("BBtn_UP_ReAssoc"), 20);
    CB_UP_PurgeMRU = check(r, QStringLiteral("CB_UP_PurgeMRU"));
    CB_UP_BackupDF = check(r, QStringLiteral("CB_UP_BackupDF"));
    CB_UP_IncBackup = check(r, QStringLiteral("CB_UP_IncBackup"));
    Pnl_UP_BTFF = bar(r, QStringLiteral("Pnl_UP_BTFF"));
    Lbl_UP_ImportTaskFldValCount = label(r, QStringLiteral("Lbl_UP_ImportTaskFldValCount"));
    DDL_UP_ImportTaskFldValCount = list(r, QStringLiteral("DDL_UP_ImportTaskFldValCount"));

    QWidget* b = Pnl_Options_TFOF;
    Pnl_UP_TF = bar(b, QStringLiteral("Pnl_UP_TF"));
    Lbl_UP_DefaultTF = label(b, QStringLiteral("Lbl_UP_DefaultTF"));
    DDL_UP_DefaultTF = list(b, QStringLiteral("DDL_UP_DefaultTF"));
    TB_UP_DefaultTF = new QLineEdit(b);
    TB_UP_DefaultTF->setObjectName(QStringLiteral("TB_UP_DefaultTF"));
    BBtn_UP_DefaultTF_Browse = button(b, QStringLiteral("BBtn_UP_DefaultTF_Browse"), 7);
    BBtn_UP_DefaultTF_Open = button(b, QStringLiteral("BBtn_UP_DefaultTF_Open"), 29);
    Img_UP_DefaultTF = image(b, QStringLiteral("Img_UP_DefaultTF"));
    Pnl_UP_OF = bar(b, QStringLiteral("Pnl_UP_OF"));
    Lbl_UP_DefaultOFFolder = label(b, QStringLiteral("Lbl_UP_DefaultOFFolder"));
    DDL_UP_DefaultOFFolder = list(b, QStringLiteral("DDL_UP_DefaultOFFolder"));
    TB_UP_DefaultOFFolder = new QLineEdit(b);
    TB_UP_DefaultOFFolder->setObjectName(QStringLiteral("TB_UP_DefaultOFFolder"));
    BBtn_UP_DefaultOFFolder_Browse = button(b, QStringLiteral("BBtn_UP_DefaultOFFolder_Browse"), 7);
    Img_UP_DefaultOFFolder = image(b, QStringLiteral("Img_UP_DefaultOFFolder"));
    CB_UP_PromptOnCreateOFFolder = check(b, QStringLiteral("CB_UP_PromptOnCreateOFFolder"));
    CB_UP_PromptOnOverwriteOF = check(b, QStringLiteral("CB_UP_PromptOnOverwriteOF"));

    BBtn_Reset = button(Pnl_Options_BBtn, QStringLiteral("BBtn_Reset"), 42);
    BBtn_Close = button(Pnl_Options_BBtn, QStringLiteral("BBtn_Close"), glClose);
    BBtn_Cancel = button(Pnl_Options_BBtn, QStringLiteral("BBtn_Cancel"), glCancel);
    Pnl_Options_BBtn->setFocusPolicy(Qt::StrongFocus);

    FGuard = new TklTypingGuard(this);
    FGuard->AtCaret = false; // the balloons point at the whole box
    FGuard->Guard(TB_UP_DefaultTF, 260, TklTypingGuard::csPath);
    FGuard->Guard(TB_UP_DefaultOFFolder, 248, TklTypingGuard::csPath);
    FGuard->OnKeyDown = [this](QLineEdit* Box, int Key, Qt::KeyboardModifiers) {
        FGuard->HideBalloon();
        // Enter in the template box moves on to the folder list.
        if (Box == TB_UP_DefaultTF && (Key == Qt::Key_Return || Key == Qt::Key_Enter)) {
            DDL_UP_DefaultOFFolder->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    };

    using QCB = QComboBox;
    connect(DDL_UP_HintPause, &QCB::currentIndexChanged, this, [this] { DDL_UP_HintPauseChange(); });
    connect(DDL_UP_HintHidePause, &QCB::currentIndexChanged, this, [this] { DDL_UP_HintHidePauseChange(); });
    connect(DDL_UP_DefaultTF, &QCB::currentIndexChanged, this, [this] {
        FGuard->HideBalloon();
        if (!FLoading)
            TemplateRule();
    });
    connect(DDL_UP_DefaultOFFolder, &QCB::currentIndexChanged, this, [this] {
        FGuard->HideBalloon();
        if (!FLoading)
            FolderRule();
    });
    for (QLineEdit* tb : {TB_UP_DefaultTF, TB_UP_DefaultOFFolder}) {
        connect(tb, &QLineEdit::textChanged, this, [this, tb] {
            FGuard->HideBalloon();
            tb->setToolTip(tb->text());
            RefreshOptions();
        });
        connect(tb, &QLineEdit::editingFinished, this, [tb] {
            if (tb->text() != tb->text().trimmed())
                tb->setText(tb->text().trimmed());
        });
    }
    connect(CB_UP_BackupDF, &QCheckBox::clicked, this, [this] {
        if (!FLoading)
            RefreshOptions();
    });
    connect(BBtn_UP_DefaultTF_Browse, &QPushButton::clicked, this, [this] { BBtn_UP_DefaultTF_BrowseClick(); });
    connect(BBtn_UP_DefaultTF_Open, &QPushButton::clicked, this, [this] { BBtn_UP_DefaultTF_OpenClick(); });
    connect(BBtn_UP_DefaultOFFolder_Browse, &QPushButton::clicked, this,
            [this] { BBtn_UP_DefaultOFFolder_BrowseClick(); });
    connect(BBtn_UP_ResetSizePosition, &QPushButton::clicked, this, [this] { BBtn_UP_ResetSizePositionClick(); });
    connect(BBtn_UP_ReAssoc, &QPushButton::clicked, this, [this] { BBtn_UP_ReAssocClick(); });
    connect(BBtn_Reset, &QPushButton::clicked, this, [this] { BBtn_ResetClick(); });
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { BBtn_CloseClick(); });
    connect(BBtn_Cancel, &QPushButton::clicked, this, [this] { BBtn_CancelClick(); });
}

void TUF_Options::SetCaptions()
{
    setWindowTitle(Format(QStringLiteral(" %s "), {Format(getUIT(321), {ProductName()})}));
    const auto bar = [](QLabel* L, int Id) { L->setText(Format(QStringLiteral("  %s"), {getUIT(Id)})); };
    bar(Pnl_UP_UI, 322);
    bar(Pnl_UP_DF, 333);
    bar(Pnl_UP_BTFF, 338);
    bar(Pnl_UP_TF, 340);
    bar(Pnl_UP_OF, 349);
    BBtn_UP_ResetSizePosition->setText(Pad(323));
    CB_UP_ShowToolBarCaptions->setText(Pad(324));
    CB_UP_PromptOnPreview->setText(Pad(325));
    CB_UP_PromptOnProcess->setText(Pad(326));
    Lbl_UP_HintPause->setText(Pad(327));
    Lbl_UP_HintPauseMS->setText(Pad(328));
    Lbl_UP_HintHidePause->setText(Pad(329));
    Lbl_UP_HintHidePauseMS->setText(Pad(330));
    Lbl_UP_DefaultXLExtn->setText(Pad(331));
    BBtn_UP_ReAssoc->setText(Pad(334));
    CB_UP_PurgeMRU->setText(Format(QStringLiteral(" %s "), {Format(getUIT(335), {ProductName()})}));
    CB_UP_BackupDF->setText(Pad(336));
    CB_UP_IncBackup->setText(Pad(337));
    Lbl_UP_ImportTaskFldValCount->setText(Pad(339));
    Lbl_UP_DefaultTF->setText(Pad(341));
    Lbl_UP_DefaultOFFolder->setText(Pad(350));
    CB_UP_PromptOnCreateOFFolder->setText(Pad(356));
    CB_UP_PromptOnOverwriteOF->setText(Pad(357));
    BBtn_Reset->setText(Pad(358));
    BBtn_Close->setText(Pad(359));
    BBtn_Cancel->setText(Pad(360));

    const QSignalBlocker b1(DDL_UP_HintPause), b2(DDL_UP_HintHidePause), b3(DDL_UP_DefaultXLExtn),
        b4(DDL_UP_ImportTaskFldValCount), b5(DDL_UP_DefaultTF), b6(DDL_UP_DefaultOFFolder);
    DDL_UP_HintPause->clear();
    for (int ms = 0; ms <= 2000; ms += 100)
        DDL_UP_HintPause->addItem(QString::number(ms));
    DDL_UP_HintHidePause->clear();
    for (int ms = 1000; ms <= 5000; ms += 250)
        DDL_UP_HintHidePause->addItem(QString::number(ms));
    DDL_UP_DefaultXLExtn->clear();
    DDL_UP_DefaultXLExtn->addItems({getUIT(332), QStringLiteral(".xls"), QStringLiteral(".xlsx")});
    DDL_UP_ImportTaskFldValCount->clear();
    for (int n = 0; n <= 5; ++n)
        DDL_UP_ImportTaskFldValCount->addItem(QString::number(n));
    DDL_UP_DefaultTF->clear();
    for (int id : {342, 343, 344, 345, 346})
        DDL_UP_DefaultTF->addItem(Pad(id));
    DDL_UP_DefaultOFFolder->clear();
    for (int id : {351, 352, 353, 354})
        DDL_UP_DefaultOFFolder->addItem(Pad(id));
}

void TUF_Options::SetHints()
{
    BBtn_UP_ResetSizePosition->setToolTip(Lines({1961, 1962}));
    CB_UP_ShowToolBarCaptions->setToolTip(Lines({1963, 1964}));
    CB_UP_PromptOnPreview->setToolTip(Lines({1965, 1966}));
    CB_UP_PromptOnProcess->setToolTip(Lines({1967, 1968}));
    DDL_UP_HintPause->setToolTip(Lines({1969}));
    DDL_UP_HintHidePause->setToolTip(Lines({1970}));
    DDL_UP_DefaultXLExtn->setToolTip(Lines({1971, 1972, 1973}));
    BBtn_UP_ReAssoc->setToolTip(Lines({1974, 1975, 1976}));
    CB_UP_PurgeMRU->setToolTip(Lines({1977, 1978, 1979}));
    CB_UP_BackupDF->setToolTip(Lines({1980, 1981}));
    CB_UP_IncBackup->setToolTip(Lines({1982, 1983}));
    DDL_UP_ImportTaskFldValCount->setToolTip(Lines({1984}));
    DDL_UP_DefaultTF->setToolTip(Lines({1985, 1986}));
    BBtn_UP_DefaultTF_Browse->setToolTip(Lines({1987}));
    BBtn_UP_DefaultTF_Open->setToolTip(Lines({1988}));
    DDL_UP_DefaultOFFolder->setToolTip(Lines({1989}));
    BBtn_UP_DefaultOFFolder_Browse->setToolTip(Lines({1990}));
    CB_UP_PromptOnCreateOFFolder->setToolTip(Lines({1991, 1992}));
    CB_UP_PromptOnOverwriteOF->setToolTip(Lines({1993, 1994}));
    BBtn_Reset->setToolTip(Lines({1995, 1996}));
    BBtn_Close->setToolTip(Lines({1997, 1998}));
    BBtn_Cancel->setToolTip(Lines({1999, 2000}));
}

void TUF_Options::SetFonts()
{
    TklForm::SetFonts();
    for (QComboBox* d : {DDL_UP_DefaultTF, DDL_UP_DefaultOFFolder}) {
        QFont f = d->font();
        ApplySystemFont(f);
        d->setFont(f);
    }
}

void TUF_Options::SetMetrics()
{
    const int th = intTextHeight;
    for (QLabel* b : {Pnl_UP_UI, Pnl_UP_DF, Pnl_UP_BTFF, Pnl_UP_TF, Pnl_UP_OF})
        b->setFixedHeight(BarHeight());
    for (QPushButton* b : {BBtn_UP_ResetSizePosition, BBtn_UP_ReAssoc})
        b->setFixedHeight(BBtnHeight());
    for (QPushButton* b : {BBtn_Reset, BBtn_Close, BBtn_Cancel})
        b->setFixedSize(S(80), BBtnHeight());
    for (QPushButton* b : {BBtn_UP_DefaultTF_Browse, BBtn_UP_DefaultTF_Open, BBtn_UP_DefaultOFFolder_Browse})
        b->setFixedSize(S(26), SmallBtnHeight());
    for (QCheckBox* c : findChildren<QCheckBox*>())
        c->setFixedSize(CheckWidth(c), th);
    for (QComboBox* d : {DDL_UP_HintPause, DDL_UP_HintHidePause, DDL_UP_DefaultXLExtn})
        d->setFixedSize(S(60), SmallBtnHeight());
    DDL_UP_ImportTaskFldValCount->setFixedSize(S(50), SmallBtnHeight());
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (QComboBox* d : {DDL_UP_DefaultTF, DDL_UP_DefaultOFFolder}) {
        int w = 0;
        for (int i = 0; i < d->count(); ++i)
            w = std::max(w, d->fontMetrics().horizontalAdvance(d->itemText(i)));
        d->setFixedSize(w + scroll + 8 + 16, SmallBtnHeight());
    }
    for (QLineEdit* tb : {TB_UP_DefaultTF, TB_UP_DefaultOFFolder})
        tb->setFixedHeight(SmallBtnHeight());
    for (QLabel* i : {Img_UP_DefaultTF, Img_UP_DefaultOFFolder})
        i->setFixedSize(22, 21);
    for (QLabel* lbl : findChildren<QLabel*>())
        if (lbl->objectName().startsWith(QStringLiteral("Lbl_")))
            lbl->setFixedSize(TextWidth(lbl), th);
    Pnl_Options_BBtn->setFixedHeight(BBtn_Cancel->height() + 12);
}

void TUF_Options::ArrangeControls()
{
    const auto centreOn = [](QWidget* W, const QWidget* On) {
        W->move(W->x(), On->y() + (On->height() - W->height()) / 2);
    };
    // Left column.
    int y = 0;
    Pnl_UP_UI->move(0, y);
    y += Pnl_UP_UI->height() + 6;
    BBtn_UP_ResetSizePosition->move(8, y);
    y += BBtn_UP_ResetSizePosition->height() + 6;
    for (QCheckBox* c : {CB_UP_ShowToolBarCaptions, CB_UP_PromptOnPreview, CB_UP_PromptOnProcess}) {
        c->move(8, y);
        y += c->height() + 6;
    }
    const int delayLeft = 8 + std::max(Lbl_UP_HintPause->width(), Lbl_UP_HintHidePause->width()) + 8;
    for (auto [lbl, ddl, ms] : {std::tuple{Lbl_UP_HintPause, DDL_UP_HintPause, Lbl_UP_HintPauseMS},
                                std::tuple{Lbl_UP_HintHidePause, DDL_UP_HintHidePause, Lbl_UP_HintHidePauseMS}}) {
        ddl->move(delayLeft, y);
        lbl->move(8, 0);
        centreOn(lbl, ddl);
        ms->move(delayLeft + ddl->width() + 4, 0);
        centreOn(ms, ddl);
        y += ddl->height() + 6;
    }
    DDL_UP_DefaultXLExtn->move(8 + Lbl_UP_DefaultXLExtn->width() + 8, y);
    Lbl_UP_DefaultXLExtn->move(8, 0);
    centreOn(Lbl_UP_DefaultXLExtn, DDL_UP_DefaultXLExtn);
    y += DDL_UP_DefaultXLExtn->height() + 6;
    const int leftHeight = y;
    int leftWidth = BBtn_UP_ResetSizePosition->fontMetrics().horizontalAdvance(BBtn_UP_ResetSizePosition->text()) +
                    24 + 16;
    for (QCheckBox* c : {CB_UP_ShowToolBarCaptions, CB_UP_PromptOnPreview, CB_UP_PromptOnProcess})
        leftWidth = std::max(leftWidth, c->width() + 16);
    leftWidth = std::max(leftWidth, delayLeft + DDL_UP_HintPause->width() + 4 + Lbl_UP_HintPauseMS->width() + 20);
    leftWidth = std::max(leftWidth, DDL_UP_DefaultXLExtn->x() + DDL_UP_DefaultXLExtn->width() + 16);

    // Right column.
    y = 0;
    Pnl_UP_DF->move(0, y);
    y += Pnl_UP_DF->height() + 6;
    BBtn_UP_ReAssoc->move(8, y);
    y += BBtn_UP_ReAssoc->height() + 6;
    for (QCheckBox* c : {CB_UP_PurgeMRU, CB_UP_BackupDF, CB_UP_IncBackup}) {
        c->move(c == CB_UP_IncBackup ? 30 : 8, y);
        y += c->height() + 6;
    }
    Pnl_UP_BTFF->move(0, y);
    y += Pnl_UP_BTFF->height() + 6;
    DDL_UP_ImportTaskFldValCount->move(8 + Lbl_UP_ImportTaskFldValCount->width() + 8, y);
    Lbl_UP_ImportTaskFldValCount->move(8, 0);
    centreOn(Lbl_UP_ImportTaskFldValCount, DDL_UP_ImportTaskFldValCount);
    y += DDL_UP_ImportTaskFldValCount->height() + 6;
    const int rightHeight = y;
    int rightWidth = BBtn_UP_ReAssoc->fontMetrics().horizontalAdvance(BBtn_UP_ReAssoc->text()) + 24 + 16;
    rightWidth = std::max({rightWidth, CB_UP_PurgeMRU->width() + 16, CB_UP_BackupDF->width() + 16,
                           30 + CB_UP_IncBackup->width() + 8,
                           DDL_UP_ImportTaskFldValCount->x() + DDL_UP_ImportTaskFldValCount->width() + 16});

    // Bottom area.
    y = 0;
    Pnl_UP_TF->move(0, y);
    y += Pnl_UP_TF->height() + 6;
    DDL_UP_DefaultTF->move(8 + Lbl_UP_DefaultTF->width() + 8, y);
    Lbl_UP_DefaultTF->move(8, 0);
    centreOn(Lbl_UP_DefaultTF, DDL_UP_DefaultTF);
    y += DDL_UP_DefaultTF->height() + 6;
    TB_UP_DefaultTF->move(8, y);
    for (QWidget* w : std::initializer_list<QWidget*>{BBtn_UP_DefaultTF_Browse, BBtn_UP_DefaultTF_Open, Img_UP_DefaultTF})
        centreOn(w, TB_UP_DefaultTF);
    y += TB_UP_DefaultTF->height() + 6;
    Pnl_UP_OF->move(0, y);
    y += Pnl_UP_OF->height() + 6;
    DDL_UP_DefaultOFFolder->move(8 + Lbl_UP_DefaultOFFolder->width() + 8, y);
    Lbl_UP_DefaultOFFolder->move(8, 0);
    centreOn(Lbl_UP_DefaultOFFolder, DDL_UP_DefaultOFFolder);
    y += DDL_UP_DefaultOFFolder->height() + 6;
    TB_UP_DefaultOFFolder->move(8, y);
    for (QWidget* w : std::initializer_list<QWidget*>{BBtn_UP_DefaultOFFolder_Browse, Img_UP_DefaultOFFolder})
        centreOn(w, TB_UP_DefaultOFFolder);
    y += TB_UP_DefaultOFFolder->height() + 6;
    for (QCheckBox* c : {CB_UP_PromptOnCreateOFFolder, CB_UP_PromptOnOverwriteOF}) {
        c->move(8, y);
        y += c->height() + 6;
    }
    const int bottomHeight = y;

    const int top = std::max(leftHeight, rightHeight);
    Pnl_Options_Left->setGeometry(0, 0, leftWidth, top);
    Bvl_Options_Middle->setGeometry(leftWidth, 0, 2, top);
    Pnl_Options_Right->setGeometry(leftWidth + 2, 0, rightWidth, top);
    Pnl_Options_TFOF->setGeometry(0, top, leftWidth + 2 + rightWidth, bottomHeight);
    ResizeLayout(true);
}

void TUF_Options::SetMinSize()
{
    const int top = Pnl_Options_Left->height();
    const int h = top + Pnl_Options_TFOF->height() + Pnl_Options_BBtn->height();
    int w = Pnl_Options_Left->width() + 2 + Pnl_Options_Right->width();
    w = std::max(w, DDL_UP_DefaultTF->x() + DDL_UP_DefaultTF->width() + 16);
    w = std::max(w, DDL_UP_DefaultOFFolder->x() + DDL_UP_DefaultOFFolder->width() + 16);
    w = std::max(w, S(200) + BBtn_UP_DefaultTF_Browse->width() + BBtn_UP_DefaultTF_Open->width() + 22 + 28);
    w = std::max({w, CB_UP_PromptOnCreateOFFolder->width() + 16, CB_UP_PromptOnOverwriteOF->width() + 16});
    w = std::max(w, BBtn_Reset->width() + BBtn_Close->width() + BBtn_Cancel->width() + 32);
    w = std::max(w, CaptionWidth(windowTitle(), false, true));
    SetMinOuterSize(OuterWidth(w), OuterHeight(h));
}

void TUF_Options::ResizeLayout(bool Full)
{
    const int w = width();
    const int top = Pnl_Options_Left->height();
    if (Full) {
        const int rightWidth = std::max(w - Pnl_Options_Left->width() - 2, Pnl_Options_Right->width());
        Pnl_Options_Right->resize(rightWidth, top);
        Pnl_Options_TFOF->resize(w, Pnl_Options_TFOF->height());
        Pnl_UP_UI->resize(Pnl_Options_Left->width(), Pnl_UP_UI->height());
        for (QLabel* b : {Pnl_UP_DF, Pnl_UP_BTFF})
            b->resize(rightWidth, b->height());
        for (QLabel* b : {Pnl_UP_TF, Pnl_UP_OF})
            b->resize(w, b->height());
        BBtn_UP_ResetSizePosition->resize(Pnl_Options_Left->width() - 16, BBtn_UP_ResetSizePosition->height());
        BBtn_UP_ReAssoc->resize(rightWidth - 16, BBtn_UP_ReAssoc->height());
    }
    const int area = Pnl_Options_TFOF->width();
    for (QLabel* i : {Img_UP_DefaultTF, Img_UP_DefaultOFFolder})
        i->move(area - 22 - 8, i->y());
    BBtn_UP_DefaultTF_Open->move(area - 22 - BBtn_UP_DefaultTF_Open->width() - 12, BBtn_UP_DefaultTF_Open->y());
    BBtn_UP_DefaultOFFolder_Browse->move(area - 22 - BBtn_UP_DefaultOFFolder_Browse->width() - 12,
                                         BBtn_UP_DefaultOFFolder_Browse->y());
    BBtn_UP_DefaultTF_Browse->move(BBtn_UP_DefaultTF_Open->x() - 4 - BBtn_UP_DefaultTF_Browse->width(),
                                   BBtn_UP_DefaultTF_Browse->y());
    if (Full) {
        TB_UP_DefaultTF->resize(std::max(BBtn_UP_DefaultTF_Browse->x() - 4 - 8, 0), TB_UP_DefaultTF->height());
        TB_UP_DefaultOFFolder->resize(std::max(BBtn_UP_DefaultOFFolder_Browse->x() - 4 - 8, 0),
                                      TB_UP_DefaultOFFolder->height());
    }
    Pnl_Options_BBtn->setGeometry(0, height() - Pnl_Options_BBtn->height(), w, Pnl_Options_BBtn->height());
    BBtn_Reset->move(8, 6);
    BBtn_Cancel->move(w - BBtn_Cancel->width() - 8, 6);
    BBtn_Close->move(BBtn_Cancel->x() - BBtn_Close->width() - 8, 6);
}

// ---------------------------------------------------------------------------
// Preferences in and out
// ---------------------------------------------------------------------------

TUF_Options::TShown TUF_Options::ShownOf(const TklUP& UP)
{
    TShown v;
    v.ShowToolBarCaptions = UP.ShowToolBarCaptions();
    v.PromptOnPreview = UP.PromptOnPreview();
    v.PromptOnProcess = UP.PromptOnProcess();
    v.HintPause = UP.HintPause();
    v.HintHidePause = UP.HintHidePause();
    v.DefaultXLExtn = UP.DefaultXLExtn();
    v.PurgeMRU = UP.PurgeMRU();
    v.BackupDF = UP.BackupDF();
    v.IncBackup = UP.IncBackup();
    v.ImportTaskFldValueCount = UP.ImportTaskFldValueCount();
    v.DefaultTFDDLItemIndex = UP.DefaultTFDDLItemIndex();
    v.DefaultTFOther = UP.getDefaultTFOther().trimmed();
    v.DefaultOFFolderDDLItemIndex = UP.DefaultOFFolderDDLItemIndex();
    v.DefaultOFFolderOther = UP.getDefaultOFFolderOther().trimmed();
    v.PromptOnCreateOFFolder = UP.PromptOnCreateOFFolder();
    v.PromptOnOverwriteOF = UP.PromptOnOverwriteOF();
    return v;
}

// Writes the sixteen values through the setters, in the order Close stores them.
void TUF_Options::PutShown(const TShown& v)
{
    TklUP* up = objUP;
    if (!up)
        return;
    up->setShowToolBarCaptions(v.ShowToolBarCaptions);
    up->setPromptOnPreview(v.PromptOnPreview);
    up->setPromptOnProcess(v.PromptOnProcess);
    up->setHintPause(v.HintPause);
    up->setHintHidePause(v.HintHidePause);
    up->setDefaultXLExtn(xeAuto);
    up->setDefaultXLExtn(v.DefaultXLExtn);
    up->setPurgeMRU(v.PurgeMRU);
    up->setBackupDF(v.BackupDF);
    up->setIncBackup(v.IncBackup);
    up->setImportTaskFldValueCount(v.ImportTaskFldValueCount);
    up->setDefaultTFDDLItemIndex(v.DefaultTFDDLItemIndex);
    up->setDefaultTFOther(v.DefaultTFOther);
    up->setDefaultOFFolderDDLItemIndex(v.DefaultOFFolderDDLItemIndex);
    up->setDefaultOFFolderOther(v.DefaultOFFolderOther);
    up->setPromptOnCreateOFFolder(v.PromptOnCreateOFFolder);
    up->setPromptOnOverwriteOF(v.PromptOnOverwriteOF);
}

void TUF_Options::RememberPrefs()
{
    if (objUP)
        FRemembered = ShownOf(*objUP);
}

int TUF_Options::Execute()
{
    if (!UF_Options)
        return mrCancel;
    UF_Options->RememberPrefs();
    const int result = UF_Options->ShowModal();
    if (result == mrOk && objUP) {
        kl::SetHintDelays(objUP->HintPause(), objUP->HintHidePause());
        if (objTDs)
            for (int i = 0; i <= objTDs->Count(); ++i)
                if (TklTD* td = objTDs->getItems(i))
                    td->ResetFL();
    }
    return result;
}

void TUF_Options::LoadOptions()
{
    if (!objUP)
        return;
    FLoading = true;
    const QSignalBlocker b1(DDL_UP_HintPause), b2(DDL_UP_HintHidePause);
    SelectNumber(DDL_UP_HintPause, objUP->HintPause(), 5);
    SelectNumber(DDL_UP_HintHidePause, objUP->HintHidePause(), 6);
    DDL_UP_DefaultXLExtn->setCurrentIndex(std::clamp(int(objUP->DefaultXLExtn()), 0, 2));
    const int count = objUP->ImportTaskFldValueCount();
    DDL_UP_ImportTaskFldValCount->setCurrentIndex(count >= 0 && count <= 5 ? count : 0);
    DDL_UP_DefaultTF->setCurrentIndex(std::clamp(objUP->DefaultTFDDLItemIndex(), 0, 4));
    TemplateRule();
    DDL_UP_DefaultOFFolder->setCurrentIndex(std::clamp(objUP->DefaultOFFolderDDLItemIndex(), 0, 3));
    FolderRule();
    CB_UP_ShowToolBarCaptions->setChecked(objUP->ShowToolBarCaptions());
    CB_UP_PromptOnPreview->setChecked(objUP->PromptOnPreview());
    CB_UP_PromptOnProcess->setChecked(objUP->PromptOnProcess());
    CB_UP_PurgeMRU->setChecked(objUP->PurgeMRU());
    CB_UP_BackupDF->setChecked(objUP->BackupDF());
    CB_UP_IncBackup->setChecked(objUP->IncBackup());
    CB_UP_PromptOnCreateOFFolder->setChecked(objUP->PromptOnCreateOFFolder());
    CB_UP_PromptOnOverwriteOF->setChecked(objUP->PromptOnOverwriteOF());
    FLoading = false;
}

void TUF_Options::StoreOptions()
{
    TShown v;
    v.ShowToolBarCaptions = CB_UP_ShowToolBarCaptions->isChecked();
    v.PromptOnPreview = CB_UP_PromptOnPreview->isChecked();
    v.PromptOnProcess = CB_UP_PromptOnProcess->isChecked();
    v.HintPause = ItemNumber(DDL_UP_HintPause);
    v.HintHidePause = ItemNumber(DDL_UP_HintHidePause);
    v.DefaultXLExtn = DDL_UP_DefaultXLExtn->currentIndex();
    v.PurgeMRU = CB_UP_PurgeMRU->isChecked();
    v.BackupDF = CB_UP_BackupDF->isChecked();
    v.IncBackup = CB_UP_IncBackup->isChecked();
    v.ImportTaskFldValueCount = ItemNumber(DDL_UP_ImportTaskFldValCount);
    v.DefaultTFDDLItemIndex = DDL_UP_DefaultTF->currentIndex();
    v.DefaultTFOther = TB_UP_DefaultTF->text().trimmed();
    v.DefaultOFFolderDDLItemIndex = DDL_UP_DefaultOFFolder->currentIndex();
    v.DefaultOFFolderOther = TB_UP_DefaultOFFolder->text().trimmed();
    v.PromptOnCreateOFFolder = CB_UP_PromptOnCreateOFFolder->isChecked();
    v.PromptOnOverwriteOF = CB_UP_PromptOnOverwriteOF->isChecked();
    PutShown(v);
    if (objUP)
        objUP->Save();
}

void TUF_Options::TemplateRule()
{
    QString path;
    if (objUP) {
        switch (DDL_UP_DefaultTF->currentIndex()) {
        case tfAuto:
            path = CurrentDefaultXLExtn().compare(QStringLiteral("xls"), Qt::CaseInsensitive) != 0
                       ? objUP->getDefaultTF_XLSX()
                       : objUP->getDefaultTF_XLS();
            break;
        case tfXLS: path = objUP->getDefaultTF_XLS(); break;
        case tfXLSX: path = objUP->getDefaultTF_XLSX(); break;
        case tfOther: path = objUP->getDefaultTF(); break;
        default: break;
        }
    }
    TB_UP_DefaultTF->setText(path);
    TB_UP_DefaultTF->setToolTip(TB_UP_DefaultTF->text());
    RefreshOptions();
}

void TUF_Options::FolderRule()
{
    QString folder;
    switch (DDL_UP_DefaultOFFolder->currentIndex()) {
    case ofDesktop: folder = DesktopFolder(); break;
    case ofDocuments: folder = MyDocumentsFolder(); break;
    case ofOther: folder = objUP ? objUP->getDefaultOFFolder() : QString(); break;
    default: break;
    }
    TB_UP_DefaultOFFolder->setText(folder);
    TB_UP_DefaultOFFolder->setToolTip(TB_UP_DefaultOFFolder->text());
    RefreshOptions();
}

void TUF_Options::RefreshOptions()
{
    if (FLoading)
        return;
    CB_UP_IncBackup->setEnabled(CB_UP_BackupDF->isChecked());
    const auto editable = [](QLineEdit* TB, QPushButton* Browse, bool Other) {
        TB->setReadOnly(!Other);
        QPalette pal = TB->palette();
        pal.setColor(QPalette::Base, Other ? QApplication::palette().color(QPalette::Base)
                                           : QApplication::palette().color(QPalette::Button));
        TB->setPalette(pal);
        Browse->setEnabled(Other);
    };
    editable(TB_UP_DefaultTF, BBtn_UP_DefaultTF_Browse, DDL_UP_DefaultTF->currentIndex() == tfOther);
    editable(TB_UP_DefaultOFFolder, BBtn_UP_DefaultOFFolder_Browse, DDL_UP_DefaultOFFolder->currentIndex() == ofOther);
    BBtn_UP_DefaultTF_Open->setEnabled(!TB_UP_DefaultTF->text().trimmed().isEmpty());
    CheckOtherFields();
}

void TUF_Options::CheckOtherFields()
{
    FTFOtherInvalid = false;
    FOFFolderOtherInvalid = false;
    if (!objDV)
        return;
    if (DDL_UP_DefaultTF->currentIndex() == tfOther) {
        const QString label = getUIT(1629);
        const QString path = TB_UP_DefaultTF->text().trimmed();
        objDV->ShortMsg.clear();
        FTFOtherInvalid = objDV->CheckDPFE(label, path) || objDV->CheckExcelExtn(label, path);
        SetStatusImage(Img_UP_DefaultTF, FTFOtherInvalid, objDV->ShortMsg);
    } else {
        SetStatusImage(Img_UP_DefaultTF, false, QString());
    }
    if (DDL_UP_DefaultOFFolder->currentIndex() == ofOther) {
        objDV->ShortMsg.clear();
        FOFFolderOtherInvalid = objDV->CheckDrivePath(getUIT(1631), TB_UP_DefaultOFFolder->text().trimmed());
        SetStatusImage(Img_UP_DefaultOFFolder, FOFFolderOtherInvalid, objDV->ShortMsg);
    } else {
        SetStatusImage(Img_UP_DefaultOFFolder, false, QString());
    }
}

// ---------------------------------------------------------------------------
// Activation and the buttons
// ---------------------------------------------------------------------------

void TUF_Options::FocusButtonBar()
{
    Pnl_Options_BBtn->setFocus(Qt::OtherFocusReason);
}

void TUF_Options::showEvent(QShowEvent* Event)
{
    TklForm::showEvent(Event);
    if (Event->spontaneous())
        return;
    kl::RestoreMainWindow();
    FGuard->HideBalloon();
    LoadOptions();
    RefreshOptions();
    FocusButtonBar();
}

void TUF_Options::DDL_UP_HintPauseChange()
{
    FGuard->HideBalloon();
    kl::SetHintDelays(ItemNumber(DDL_UP_HintPause), kl::HintHidePause());
}

void TUF_Options::DDL_UP_HintHidePauseChange()
{
    FGuard->HideBalloon();
    kl::SetHintDelays(kl::HintPause(), ItemNumber(DDL_UP_HintHidePause));
}

int TUF_Options::ShowMsg(int Kind, const QString& MsgID, const QStringList& MsgLines, bool Question, int YesHint,
                         const QStringList& NoHint, const QStringList& YesHintLines)
{
    std::unique_ptr<TUF_StdDlg> own;
    TUF_StdDlg* dlg = StandardDialog(own);
    dlg->MsgLines = MsgLines;
    const QString yesHint = YesHintLines.isEmpty() ? getUIT(YesHint) : YesHintLines.join(QLatin1Char('\n'));
    if (Question)
        dlg->SetupDlg2(Kind, MsgID, yesHint, getUIT(451), mrYes, glYes, NoHint.join(QLatin1Char('\n')), getUIT(448),
                       mrNo, glNo);
    else
        dlg->SetupDlg1(Kind, MsgID, yesHint, getUIT(446), mrClose, glClose);
    return dlg->ShowModal();
}

void TUF_Options::BBtn_UP_DefaultTF_BrowseClick()
{
    FGuard->HideBalloon();
    TB_UP_DefaultTF->setFocus(Qt::OtherFocusReason);
    const QString label = getUIT(1629);
    const QString path = TB_UP_DefaultTF->text().trimmed();
    const QString folder = QFileInfo(path).path().trimmed();
    const QString start = FolderExists(getUIT(1630), folder) ? folder : QDir::currentPath();
    QFileDialog dlg(this, Format(QStringLiteral(" %s "), {getUIT(2260)}), start);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(Format(getUIT(2262), {QStringLiteral("xls"), QStringLiteral("xlsx")}) +
                      QStringLiteral(" (*.xls *.xlsx)"));
    dlg.setLabelText(QFileDialog::Accept, getUIT(2267));
    if (FileExistsChecked(label, path, true))
        dlg.selectFile(path);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString chosen = dlg.selectedFiles().first().trimmed();
    if (chosen.compare(path, Qt::CaseInsensitive) != 0) {
        if (objDV && objDV->CheckExcelFileDlg(label, chosen))
            return;
        TB_UP_DefaultTF->setText(chosen);
    }
    TB_UP_DefaultTF->setFocus(Qt::OtherFocusReason);
}

void TUF_Options::BBtn_UP_DefaultTF_OpenClick()
{
    FGuard->HideBalloon();
    FocusButtonBar();
    const QString label = getUIT(1629);
    const QString path = TB_UP_DefaultTF->text().trimmed();
    if (!objDV || objDV->CheckDPFEDlg(label, path) || objDV->CheckFileExistsDlg(label, path))
        return;
    if (objOCP && objOCP->OCPMissing(label, path))
        return;
    ShellOpen(path);
}

void TUF_Options::BBtn_UP_DefaultOFFolder_BrowseClick()
{
    FGuard->HideBalloon();
    const QString folder = BrowseForFolder(getUIT(2302));
    if (!folder.isEmpty())
        TB_UP_DefaultOFFolder->setText(folder);
}

void TUF_Options::BBtn_UP_ResetSizePositionClick()
{
    FGuard->HideBalloon();
    FocusButtonBar();
    if (ShowMsg(dkQuestion, QStringLiteral("OF001"), {getUIT(2296)}, true, 2100, {getUIT(2101)}) == mrNo)
        return;
    if (objWMs) {
        if (UF_Main) {
            TklWM* main = objWMs->getItems(wmMain);
            const int left = main->DefaultSplitterLeft();
            if (UF_Main->Spl_Main && left > 0)
                UF_Main->Spl_Main->setSizes({left, std::max(UF_Main->width() - left, 1)});
            main->Reset(UF_Main, true);
            main->setFormPositionReset(false);
        }
        // The list windows by their names; a window not made yet has nothing to reset.
        const char* const names[] = {"UF_BrowseFile", "UF_BrowseFld", "UF_BrowseVal", "UF_BrowseWS",
                                     "UF_CfgErr",     "UF_DFVErr",    "UF_PreviewDSF", "UF_Summary"};
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (int slot = wmBrowseFile; slot <= wmSummary && slot <= objWMs->Count(); ++slot) {
            const QString name = QString::fromLatin1(names[slot - wmBrowseFile]);
            for (QWidget* w : windows)
                if (w->objectName() == name)
                    objWMs->getItems(slot)->Reset(w, true);
        }
        objWMs->Save();
    }
    if (objUP) {
        objUP->ResetAutoSizes();
        objUP->ResetAutoAligns();
        objUP->Save();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TklForm*>(w); form && form != this && form->HasFixedBorder())
            form->ResetSizeAndPosition();
    if (UF_Progress)
        UF_Progress->CentreOnWorkArea();
    if (UF_StdDlg)
        UF_StdDlg->CentreOnWorkArea();
    ResetSizeAndPosition();
    raise();
    activateWindow();
    ShowMsg(dkInformation, QStringLiteral("OF002"), {getUIT(2297)}, false, 2102);
}

void TUF_Options::BBtn_UP_ReAssocClick()
{
    FGuard->HideBalloon();
    FocusButtonBar();
    const QString folder = objAD ? objAD->getExeDrivePath() : QString();
    const QString file = objAD ? objAD->getExeFileName() : QString();
    if (ShowMsg(dkQuestion, QStringLiteral("OF003"), {getUIT(2298), QString(), Format(getUIT(2299), {folder, file})},
                true, 0, {getUIT(2105), getUIT(2106)}, {getUIT(2103), Format(getUIT(2104), {folder, file})}) == mrNo)
        return;
    const QString line = Format(getUIT(2301), {folder, file});
    if (objUP && objUP->ReAssoc())
        ShowMsg(dkInformation, QStringLiteral("OF004"), {getUIT(2300), QString(), line}, false, 2107);
    else
        ShowMsg(dkWarning, QStringLiteral("OF005"), {getUIT(2385), QString(), Format(getUIT(2386), {folder, file})},
                false, 2108);
}

void TUF_Options::BBtn_ResetClick()
{
    FGuard->HideBalloon();
    FocusButtonBar();
    if (ShowMsg(dkQuestion, QStringLiteral("OF006"), {getUIT(2303)}, true, 2109, {getUIT(2110)}) == mrNo)
        return;
    if (objUP)
        objUP->SetDefaults();
    LoadOptions();
    RefreshOptions();
    ShowMsg(dkInformation, QStringLiteral("OF007"), {getUIT(2304)}, false, 2111);
}

void TUF_Options::BBtn_CloseClick()
{
    FGuard->HideBalloon();
    RefreshOptions();
    const QString tfMsg = Img_UP_DefaultTF->toolTip();
    const QString folderMsg = Img_UP_DefaultOFFolder->toolTip();
    if (FTFOtherInvalid && FOFFolderOtherInvalid) {
        ShowMsg(dkWarning, QStringLiteral("OF010"),
                {getUIT(2433), QString(), QStringLiteral("[1] ") + tfMsg, QString(), QStringLiteral("[2] ") + folderMsg,
                 QString(), getUIT(2431)},
                false, 2112);
        return;
    }
    if (FTFOtherInvalid || FOFFolderOtherInvalid) {
        ShowMsg(dkWarning, QString::fromLatin1(FTFOtherInvalid ? "OF008" : "OF009"),
                {getUIT(2432), QString(), FTFOtherInvalid ? tfMsg : folderMsg, QString(), getUIT(2431)}, false, 2112);
        return;
    }
    StoreOptions();
    done(mrOk);
}

void TUF_Options::BBtn_CancelClick()
{
    FGuard->HideBalloon();
    PutShown(FRemembered);
    kl::SetHintDelays(FRemembered.HintPause, FRemembered.HintHidePause);
    done(mrCancel);
}

void TUF_Options::reject()
{
    BBtn_Cancel->click();
}

void TUF_Options::closeEvent(QCloseEvent* Event)
{
    // The close box restores as Cancel does.
    FGuard->HideBalloon();
    if (isVisible())
        BBtn_CancelClick();
    Event->accept();
}
