#include "app/F_StdDlg.h"

#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klImages.h"
#include "app/klMainHooks.h"
#include "app/klModal.h"
#include "app/klUIL.h"
#include "app/klWindowFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

const QString ProductName = QStringLiteral("Kelo TOV Vyn");

// Widths of the fixed parts of the window.
constexpr int ImagePanelWidth = 48;
constexpr int SpacerWidth = 8;
constexpr int KindImageSize = 32;

} // namespace

struct TUF_StdDlg::Impl {
    QWidget* Pnl_Image = nullptr;
    QWidget* Pnl_Spacer = nullptr;
    QLabel* Img_Kind[4] = {nullptr, nullptr, nullptr, nullptr};  // Critical, Warning, Info, Question
    QFrame* Bvl_StdDlg_CB = nullptr;
    QFrame* Bvl_StdDlg_BBtn = nullptr;

    bool blnSettingCB = false;
    int intWorkAreaWidth = 0;
    int intWorkAreaHeight = 0;
    int intMaxLineWidth = 0;
    int minWidth = 0;    // outer size, as the window manager counts it
    int minHeight = 0;
    bool memoScrolls = false;

    QString msgID;
    QStringList memoLines;
    int resultL = mrNone, resultM = mrNone, resultR = mrNone;
};

TUF_StdDlg::TUF_StdDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("UF_StdDlg"));
    KeepInsideWorkArea(this);
    SplashStatus(35);

    // Fonts: the system font on the window (children inherit it).
    QFont f = font();
    ApplySystemFont(f);
    setFont(f);

    // Image panel with the four kind pictures, all hidden.
    d->Pnl_Image = new QWidget(this);
    d->Pnl_Image->setObjectName(QStringLiteral("Pnl_Image"));
    static const char* const imageNames[4] = {"Img_Critical", "Img_Warning", "Img_Info", "Img_Question"};
    for (int k = 0; k < 4; ++k) {
        auto* img = new QLabel(d->Pnl_Image);
        img->setObjectName(QString::fromLatin1(imageNames[k]));
        img->setPixmap(klImages::KindImage(k + 1));
        img->setGeometry((ImagePanelWidth - KindImageSize) / 2, 8, KindImageSize, KindImageSize);
        img->hide();
        d->Img_Kind[k] = img;
    }
    d->Pnl_Spacer = new QWidget(this);
    d->Pnl_Spacer->setObjectName(QStringLiteral("Pnl_Spacer"));

    // The message memo: read-only, borderless, on the button colour, no wrapping.
    Memo_StdDlg = new QPlainTextEdit(this);
    Memo_StdDlg->setObjectName(QStringLiteral("Memo_StdDlg"));
    Memo_StdDlg->setReadOnly(true);
    Memo_StdDlg->setFrameShape(QFrame::NoFrame);
    Memo_StdDlg->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_StdDlg->setFocusPolicy(Qt::NoFocus);
    Memo_StdDlg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Memo_StdDlg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo_StdDlg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo_StdDlg->document()->setDocumentMargin(0);
    Memo_StdDlg->viewport()->setBackgroundRole(QPalette::Button);
    Memo_StdDlg->setBackgroundRole(QPalette::Button);
    {
        QPalette pal = Memo_StdDlg->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        Memo_StdDlg->setPalette(pal);
    }

    // Check box panel.
    Pnl_StdDlg_CB = new QWidget(this);
    Pnl_StdDlg_CB->setObjectName(QStringLiteral("Pnl_StdDlg_CB"));
    d->Bvl_StdDlg_CB = new QFrame(Pnl_StdDlg_CB);
    d->Bvl_StdDlg_CB->setObjectName(QStringLiteral("Bvl_StdDlg_CB"));
    d->Bvl_StdDlg_CB->setFrameShape(QFrame::HLine);
    d->Bvl_StdDlg_CB->setFrameShadow(QFrame::Sunken);
    CB_StdDlg = new QCheckBox(Pnl_StdDlg_CB);
    CB_StdDlg->setObjectName(QStringLiteral("CB_StdDlg"));
    CB_StdDlg->move(8, 6);
    connect(CB_StdDlg, &QCheckBox::clicked, this, [this] {
        // A click on the check box hands the focus back to the buttons.
        if (!d->blnSettingCB && Pnl_StdDlg_BBtn->isVisibleTo(this))
            Pnl_StdDlg_BBtn->setFocus(Qt::OtherFocusReason);
    });

    // Button panel.
    Pnl_StdDlg_BBtn = new QWidget(this);
    Pnl_StdDlg_BBtn->setObjectName(QStringLiteral("Pnl_StdDlg_BBtn"));
    Pnl_StdDlg_BBtn->setFocusPolicy(Qt::TabFocus);
    d->Bvl_StdDlg_BBtn = new QFrame(Pnl_StdDlg_BBtn);
    d->Bvl_StdDlg_BBtn->setObjectName(QStringLiteral("Bvl_StdDlg_BBtn"));
    d->Bvl_StdDlg_BBtn->setFrameShape(QFrame::HLine);
    d->Bvl_StdDlg_BBtn->setFrameShadow(QFrame::Sunken);
    Lbl_MsgID = new QLabel(QStringLiteral(" MsgID "), Pnl_StdDlg_BBtn);
    Lbl_MsgID->setObjectName(QStringLiteral("Lbl_MsgID"));
    Lbl_MsgID->setEnabled(false);
    Lbl_MsgID->hide();
    auto makeButton = [this](const char* name) {
        auto* b = new QPushButton(Pnl_StdDlg_BBtn);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setIconSize(QSize(16, 16));
        return b;
    };
    BBtn_L = makeButton("BBtn_L");
    BBtn_M = makeButton("BBtn_M");
    BBtn_R = makeButton("BBtn_R");
    connect(BBtn_L, &QPushButton::clicked, this, [this] { done(d->resultL); });
    connect(BBtn_M, &QPushButton::clicked, this, [this] { done(d->resultM); });
    connect(BBtn_R, &QPushButton::clicked, this, [this] { done(d->resultR); });

    // Control sizes from the layout measures.
    CB_StdDlg->resize(CB_StdDlg->width(), intTextHeight);
    Pnl_StdDlg_CB->resize(Pnl_StdDlg_CB->width(), CB_StdDlg->height() + 12);
    const int btnHeight = intTextHeight + intBBtnPad;
    const int btnWidth = int(std::lround(80.0 * intAvgCharWidth / 6.0));
    for (QPushButton* b : {BBtn_L, BBtn_M, BBtn_R})
        b->resize(btnWidth, btnHeight);
    Pnl_StdDlg_BBtn->resize(Pnl_StdDlg_BBtn->width(), btnHeight + 12);

    resize(354, 121);
    PlaceControls();
    CalcMinSize();
    FitToWorkArea();
}

TUF_StdDlg::~TUF_StdDlg()
{
    if (UF_StdDlg == this)
        UF_StdDlg = nullptr;
}

// ---------------------------------------------------------------------------
// Set-ups
// ---------------------------------------------------------------------------

QString TUF_StdDlg::BBtnHint(int Glyph, const QString& Hint)
{
    int id = 0;
    switch (Glyph) {
    case 10: id = 2058; break;
    case 12: id = 2059; break;
    case 13: id = 2060; break;
    case 27: id = 2061; break;
    case 28: id = 2062; break;
    case 44: id = 2063; break;
    case 55: id = 2064; break;
    default: return Hint;
    }
    return Hint + QStringLiteral("\n") + getUIT(id);
}

void TUF_StdDlg::SetupBBtn(QPushButton* Btn, int& Result, const QString& Label, const QString& Hint,
                           bool Visible, const QString& Caption, int ModalResult, int Glyph)
{
    Btn->setText(Caption);
    Result = ModalResult;
    Btn->setIcon(QIcon());
    if (!CheckIndex(Glyph, 0, klImages::IL_Main_16_Count() - 1, Label))
        Btn->setIcon(QIcon(klImages::IL_Main_16(Glyph)));
    Btn->setToolTip(BBtnHint(Glyph, Hint));
    Btn->setVisible(Visible);
}

void TUF_StdDlg::SetupDlg1(int Kind, const QString& MsgID,
                           const QString& Hint, const QString& Caption, int ModalResult, int Glyph)
{
    BBtn_L->hide();
    BBtn_M->hide();
    Pnl_StdDlg_CB->hide();
    SetupBBtn(BBtn_R, d->resultR, QStringLiteral("UF_StdDlg.SetupBBtn_R"), Hint, true, Caption, ModalResult, Glyph);
    FinishSetup(Kind, MsgID);
}

void TUF_StdDlg::SetupDlg2(int Kind, const QString& MsgID,
                           const QString& HintM, const QString& CaptionM, int ModalResultM, int GlyphM,
                           const QString& HintR, const QString& CaptionR, int ModalResultR, int GlyphR)
{
    BBtn_L->hide();
    Pnl_StdDlg_CB->hide();
    SetupBBtn(BBtn_M, d->resultM, QStringLiteral("UF_StdDlg.SetupBBtn_M"), HintM, true, CaptionM, ModalResultM, GlyphM);
    SetupBBtn(BBtn_R, d->resultR, QStringLiteral("UF_StdDlg.SetupBBtn_R"), HintR, true, CaptionR, ModalResultR, GlyphR);
    FinishSetup(Kind, MsgID);
}

void TUF_StdDlg::SetupDlg3(int Kind, const QString& MsgID,
                           const QString& HintL, const QString& CaptionL, int ModalResultL, int GlyphL,
                           const QString& HintM, const QString& CaptionM, int ModalResultM, int GlyphM,
                           const QString& HintR, const QString& CaptionR, int ModalResultR, int GlyphR)
{
    Pnl_StdDlg_CB->hide();
    SetupBBtn(BBtn_L, d->resultL, QStringLiteral("UF_StdDlg.SetupBBtn_L"), HintL, true, CaptionL, ModalResultL, GlyphL);
    SetupBBtn(BBtn_M, d->resultM, QStringLiteral("UF_StdDlg.SetupBBtn_M"), HintM, true, CaptionM, ModalResultM, GlyphM);
    SetupBBtn(BBtn_R, d->resultR, QStringLiteral("UF_StdDlg.SetupBBtn_R"), HintR, true, CaptionR, ModalResultR, GlyphR);
    FinishSetup(Kind, MsgID);
}

void TUF_StdDlg::SetupDlgCB(int Kind, const QString& MsgID, const QString& CheckBoxCaption,
                            const QString& HintL, bool VisibleL, const QString& CaptionL, int ModalResultL, int GlyphL,
                            const QString& HintM, bool VisibleM, const QString& CaptionM, int ModalResultM, int GlyphM,
                            const QString& HintR, bool VisibleR, const QString& CaptionR, int ModalResultR, int GlyphR)
{
    CB_StdDlg->setText(CheckBoxCaption);
    d->blnSettingCB = true;
    CB_StdDlg->setChecked(false);
    d->blnSettingCB = false;
    // Indicator, its spacing and the caption.
    CB_StdDlg->resize(CB_StdDlg->sizeHint().width(), CB_StdDlg->height());
    Pnl_StdDlg_CB->show();

    SetupBBtn(BBtn_L, d->resultL, QStringLiteral("UF_StdDlg.SetupBBtn_L"), HintL, VisibleL,
              CaptionL, ModalResultL, GlyphL);
    SetupBBtn(BBtn_M, d->resultM, QStringLiteral("UF_StdDlg.SetupBBtn_M"), HintM, VisibleM,
              CaptionM, ModalResultM, GlyphM);
    SetupBBtn(BBtn_R, d->resultR, QStringLiteral("UF_StdDlg.SetupBBtn_R"), HintR, VisibleR,
              CaptionR, ModalResultR, GlyphR);
    FinishSetup(Kind, MsgID);
}

void TUF_StdDlg::FinishSetup(int Kind, const QString& MsgID)
{
    Pnl_StdDlg_BBtn->show();
    d->msgID = MsgID;
    Lbl_MsgID->setText(Format(" %s ", {MsgID}));
    Lbl_MsgID->adjustSize();
    SetupDlgKind(Kind);
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void TUF_StdDlg::SetupDlgKind(int Kind)
{
    // 1. Caption and image.
    static const int captionIds[4] = {437, 438, 439, 440};
    if (Kind >= dkCritical && Kind <= dkQuestion) {
        for (QLabel* img : d->Img_Kind)
            img->hide();
        setWindowTitle(Format(" %s ", {Format(getUIT(captionIds[Kind - 1]), {ProductName})}));
        d->Img_Kind[Kind - 1]->show();
        m_kind = Kind;
    } else {
        for (QLabel* img : d->Img_Kind)
            img->hide();
        m_kind = Kind;
    }

    // 2. The widest a line may become.
    const QFontMetrics fm(Memo_StdDlg->font());
    const TklFrameExtents frame = WindowFrame(this);
    d->intWorkAreaWidth = WorkArea(this).width();
    d->intMaxLineWidth = d->intWorkAreaWidth - frame.frameHeight() - SpacerWidth
                         - 2 * fm.horizontalAdvance(QStringLiteral("  ")) - ImagePanelWidth
                         - frame.frameHeight();

    // 3.-4. Break the message lines into memo lines.
    QStringList lines;
    QString buffer;
    auto flush = [&] {
        lines.append(Format(" %s ", {buffer}));
        buffer.clear();
    };
    for (QString line : MsgLines) {
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        for (const QChar ch : line) {
            if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
                flush();
                continue;
            }
            // A line is broken between any two characters, before the one
            // that would make it wider than the maximum.
            if (!buffer.isEmpty() && fm.horizontalAdvance(buffer + ch) > d->intMaxLineWidth)
                flush();
            buffer.append(ch);
        }
        flush();
    }

    // 5. Trim the whole text, frame it with a blank line above and below.
    const QString trimmed = Trim(lines.join(QLatin1Char('\n')));
    lines = trimmed.isEmpty() ? QStringList() : trimmed.split(QLatin1Char('\n'));
    lines.insert(0, QString());
    if (lines.size() > 1)
        lines[1] = Format(" %s ", {lines[1]});
    lines.append(QString());
    d->memoLines = lines;
    Memo_StdDlg->setPlainText(lines.join(QLatin1Char('\n')));
    Memo_StdDlg->moveCursor(QTextCursor::Start);

    // 6.
    CalcMinSize();
    FitToWorkArea();
}

void TUF_StdDlg::PlaceControls()
{
    Lbl_MsgID->adjustSize();
    Lbl_MsgID->move(8, (Pnl_StdDlg_BBtn->height() - Lbl_MsgID->height()) / 2);
    LayoutPanels();
    AlignBBtns();
}

void TUF_StdDlg::AlignBBtns()
{
    const int w = Pnl_StdDlg_BBtn->width();
    const int top = (Pnl_StdDlg_BBtn->height() - BBtn_R->height()) / 2 + 1;
    BBtn_R->move(w - BBtn_R->width() - 8, top);
    BBtn_M->move(BBtn_R->x() - BBtn_M->width() - 8, top);
    BBtn_L->move(BBtn_M->x() - BBtn_L->width() - 8, top);
}

// Places the panels in the client area: the button panel at the bottom, the
// check-box panel above it, the image panel left, the spacer right and the
// memo in what is left.
void TUF_StdDlg::LayoutPanels()
{
    const int w = width();
    int bottom = height();
    if (Pnl_StdDlg_BBtn->isVisibleTo(this)) {
        const int h = Pnl_StdDlg_BBtn->height();
        bottom -= h;
        Pnl_StdDlg_BBtn->setGeometry(0, bottom, w, h);
        d->Bvl_StdDlg_BBtn->setGeometry(0, 0, w, 2);
    }
    if (Pnl_StdDlg_CB->isVisibleTo(this)) {
        const int h = Pnl_StdDlg_CB->height();
        bottom -= h;
        Pnl_StdDlg_CB->setGeometry(0, bottom, w, h);
        d->Bvl_StdDlg_CB->setGeometry(0, 0, w, 2);
    }
    bottom = std::max(bottom, 0);
    d->Pnl_Image->setGeometry(0, 0, ImagePanelWidth, bottom);
    d->Pnl_Spacer->setGeometry(std::max(w - SpacerWidth, ImagePanelWidth), 0, SpacerWidth, bottom);
    Memo_StdDlg->setGeometry(ImagePanelWidth, 0, std::max(w - ImagePanelWidth - SpacerWidth, 0), bottom);
}

void TUF_StdDlg::CalcMinSize()
{
    const QFontMetrics fm(Memo_StdDlg->font());
    const TklFrameExtents frame = WindowFrame(this);

    // Height.
    const int textHeight = std::max(fm.height() * (int(d->memoLines.size()) + 1), 0);
    int minH = 2 * frame.frameWidth() + frame.caption() + std::max(textHeight, KindImageSize) + 14;
    if (Pnl_StdDlg_CB->isVisibleTo(this))
        minH += Pnl_StdDlg_CB->height();
    if (Pnl_StdDlg_BBtn->isVisibleTo(this))
        minH += Pnl_StdDlg_BBtn->height();

    // Width from the text.
    int textWidth = std::max(CaptionWidth(windowTitle(), false, true), 0);
    const int scroll = d->memoScrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    for (const QString& line : d->memoLines)
        textWidth = std::max(textWidth, fm.horizontalAdvance(line) + ImagePanelWidth + SpacerWidth + 10 + scroll);
    if (Pnl_StdDlg_CB->isVisibleTo(this))
        textWidth = std::max(textWidth, CB_StdDlg->x() + CB_StdDlg->width() + 8);

    // Width from the buttons.
    int btnWidth = Lbl_MsgID->width();
    btnWidth += BBtn_L->isVisibleTo(this) ? BBtn_L->width() + 24 : 8;
    if (BBtn_M->isVisibleTo(this))
        btnWidth += BBtn_M->width() + 8;
    btnWidth += BBtn_R->isVisibleTo(this) ? BBtn_R->width() + 8 : 8;

    d->minHeight = minH;
    d->minWidth = frame.frameHeight() + std::max(textWidth, btnWidth) + frame.frameHeight();
}

void TUF_StdDlg::FitToWorkArea()
{
    const QRect wa = WorkArea(this);
    const TklFrameExtents frame = WindowFrame(this);
    const int ncW = frame.horizontal();
    const int ncH = frame.vertical();

    // Height; a work area lower than the content makes the memo scroll.
    d->intWorkAreaHeight = wa.height();
    int h = d->minHeight;
    d->memoScrolls = false;
    if (d->intWorkAreaHeight < d->minHeight) {
        d->memoScrolls = true;
        h = d->intWorkAreaHeight;
        d->minHeight = h;
    }
    Memo_StdDlg->setVerticalScrollBarPolicy(d->memoScrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int top = std::max(wa.top() + (wa.height() - h) / 2, wa.top());

    // Width.
    d->intWorkAreaWidth = wa.width();
    int w = std::min(d->minWidth, d->intWorkAreaWidth);
    d->minWidth = w;
    const int left = std::max(wa.left() + (wa.width() - w) / 2, wa.left());

    setFixedSize(std::max(w - ncW, 0), std::max(h - ncH, 0));
    MoveOuter(this, QPoint(left, top));
    LayoutPanels();
    AlignBBtns();
}

void TUF_StdDlg::CentreOnWorkArea()
{
    FitToWorkArea();
    const QRect wa = WorkArea(this);
    const QRect outer = OuterGeometry(this);
    const int top = std::max(wa.top() + (wa.height() - outer.height()) / 2, wa.top());
    const int left = std::max(wa.left() + (wa.width() - outer.width()) / 2, wa.left());
    MoveOuter(this, QPoint(left, top));
}

// ---------------------------------------------------------------------------
// Showing
// ---------------------------------------------------------------------------

int TUF_StdDlg::ShowModal()
{
    setResult(mrNone);
    return kl::ExecModal(this);
}

bool TUF_StdDlg::CBChecked() const { return CB_StdDlg->isChecked(); }

QString TUF_StdDlg::MsgID() const { return d->msgID; }

QStringList TUF_StdDlg::MemoLines() const { return d->memoLines; }

int TUF_StdDlg::MinWidth() const { return d->minWidth; }

int TUF_StdDlg::MinHeight() const { return d->minHeight; }

int TUF_StdDlg::MaxLineWidth() const { return d->intMaxLineWidth; }

bool TUF_StdDlg::MemoScrolls() const { return d->memoScrolls; }

void TUF_StdDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Activation: bring a minimised main window back, lay out again with the
    // frame the window manager really gives, and take the foreground.
    kl::RestoreMainWindow();
    PlaceControls();
    CalcMinSize();
    FitToWorkArea();
    raise();
    activateWindow();
    if (Pnl_StdDlg_BBtn->isVisibleTo(this))
        Pnl_StdDlg_BBtn->setFocus(Qt::ActiveWindowFocusReason);
}

void TUF_StdDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutPanels();
    AlignBBtns();
}

void TUF_StdDlg::reject()
{
    // Esc (and closing the window) presses the right button.
    if (BBtn_R->isVisibleTo(this) && BBtn_R->isEnabled())
        BBtn_R->click();
    else
        done(mrCancel);
}

TUF_StdDlg* StdDlg()
{
    if (!UF_StdDlg)
        UF_StdDlg = new TUF_StdDlg(nullptr);
    return UF_StdDlg;
}

void ShowClose(int Kind, const QString& MsgID, const QStringList& Lines, int HintClose)
{
    TUF_StdDlg* Dlg = StdDlg();
    Dlg->MsgLines = Lines;
    Dlg->SetupDlg1(Kind, MsgID, getUIT(HintClose), getUIT(446), mrClose, glClose);
    Dlg->ShowModal();
}
