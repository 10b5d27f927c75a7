/*
 * Builds a dialog from a TklListDesign: a header, a list, a row of buttons and a status bar,
 * placed by hand instead of by Qt layouts. The header owns the column widths; the delegate reads
 * them at paint time and asks the window for each cell's text, so a width change needs a repaint
 * of the list. After filling LB, RefreshList must run to update the count and measure columns and
 * panels. Activation applies the Auto Size preference, and done stores placement and preference.
 * FInActivate and FClosing keep the window's own resizes and moves from being taken for the
 * user's, which would switch Auto Size off.
 */
#include "ui/klListWindow.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klImages.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace {

// CustomizeWindowHint drops the default title bar decoration, so each wanted part of it has to be
// named here. A maximizable window also stays on top of others.
Qt::WindowFlags ListWindowFlags(bool Maximizable)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint;
    if (Maximizable)
        f |= Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint;
    return f;
}

// Draws an entry's columns under the header sections: each column starts
// where its section starts and is 4 pixels narrower, one line, clipped.
class TklListDelegate : public QStyledItemDelegate {
public:
    explicit TklListDelegate(TklListWindow* Window) : QStyledItemDelegate(Window), W(Window) {}

    // The height is the same for each row, which setUniformItemSizes relies on: the view may
    // measure one item and apply the result to all.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        (void)Index;
        return QSize(Option.rect.width(), W->ItemHeight());
    }

    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        if (!Index.isValid() || W->LB->count() == 0)
            return;
        // Rows count from 0 and entries from 1, so row 0 asks for entry 1, which is also the ID
        // shown in its first column.
        const int k = Index.row() + 1;
        const bool selected = Option.state & QStyle::State_Selected;
        const bool greyed = W->EntryGreyed(k);
        const QPalette& pal = Option.palette;
        QColor back = pal.color(QPalette::Base);
        QColor text = pal.color(QPalette::Text);
        // Greyed is tested before selected: a greyed entry under the selection keeps its disabled
        // text and gets the Mid background, so it stays distinguishable from a selected entry that
        // is not greyed.
        if (greyed) {
            text = pal.color(QPalette::Disabled, QPalette::Text);
            if (selected)
                back = pal.color(QPalette::Mid);
        } else if (selected) {
            back = pal.color(QPalette::Highlight);
            text = pal.color(QPalette::HighlightedText);
        }
        P->save();
        P->fillRect(Option.rect, back);
        P->setPen(text);
        P->setFont(Option.font);
        // Follows the section widths from the left edge of the row. Sections of 100 and 60 pixels
        // give a cell of 96 at 0 and a cell of 56 at 100; the 4 pixels left out of each are added
        // back when x advances.
        int x = Option.rect.left();
        for (int col = 0; col < W->HC->count(); ++col) {
            const int w = std::max(W->HC->sectionSize(col) - 4, 0);
            const QRect cell(x, Option.rect.top(), w, Option.rect.height());
            // Each cell replaces the clip of the one before, so a long value is cut at its own
            // column. The restore below takes the last clip, pen and font off the painter again.
            P->setClipRect(cell);
            P->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, W->CellText(k, col));
            x += w + 4;
        }
        P->restore();
    }

private:
    TklListWindow* W;
};

// One line: every line break becomes a blank.
QString OneLine(QString S)
{
    // S is a copy, so the caller's text stays as it was. The length does not change: a CR LF pair
    // becomes two blanks.
    for (QChar& c : S)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return S;
}

} // namespace

TklListWindow::TklListWindow(const TklListDesign& Design, QWidget* Parent)
    : TklForm(Parent, ListWindowFlags(Design.Maximizable)), FDesign(Design)
{
    setObjectName(QStringLiteral("UF_") + Design.Name);
    setSizeGripEnabled(false);

    // The model has no rows; it exists to give the header its sections and their captions.
    FHeaderModel = new QStandardItemModel(0, int(Design.ColumnTexts.size()), this);
    HC = new QHeaderView(Qt::Horizontal, this);
    HC->setObjectName(QStringLiteral("HC_") + Design.Name);
    HC->setModel(FHeaderModel);
    HC->setSectionsClickable(false);
    HC->setHighlightSections(false);
    HC->setStretchLastSection(false);
    HC->setMinimumSectionSize(1);
    HC->setSectionResizeMode(QHeaderView::Interactive);
    HC->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Until AutoSizeColumns has measured the captions, each section has a minimum of 1, so
    // SectionResized has a value to compare with.
    FSectionMin.assign(Design.ColumnTexts.size(), 1);
    connect(HC, &QHeaderView::sectionResized, this, &TklListWindow::SectionResized);

    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB_") + Design.Name);
    LB->setItemDelegate(new TklListDelegate(this));
    LB->setUniformItemSizes(true);
    LB->setSelectionMode(QAbstractItemView::SingleSelection);
    LB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A frame of 2 pixels on each side: n rows take n × item height + 4.
    LB->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LB->setLineWidth(2);

    Pnl_BBtn = new QWidget(this);
    Pnl_BBtn->setObjectName(QStringLiteral("Pnl_") + Design.Name + QStringLiteral("_BBtn"));
    SBtn_AutoSize = new QToolButton(Pnl_BBtn);
    SBtn_AutoSize->setObjectName(QStringLiteral("SBtn_AutoSize"));
    SBtn_AutoSize->setCheckable(true);
    SBtn_AutoSize->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Connected to clicked and not to toggled: setChecked does not emit clicked, so loading the
    // preference cannot start a sizing. Letting the toggle up does nothing at this point; done
    // stores its state.
    connect(SBtn_AutoSize, &QToolButton::clicked, this, [this](bool Down) {
        if (!FLoading && Down)
            AutoSizeClicked();
    });

    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB_") + Design.Name);
    SB->setSizeGripEnabled(false);
    // At least three panels are made, because SetCaptions writes to panels 0 and 1 and the last
    // one is the filler. With a count of 5, panels 0 to 3 keep their measured widths and panel 4
    // takes the stretch.
    const int panels = std::max(Design.StatusPanelCount, 3);
    for (int i = 0; i < panels; ++i) {
        auto* panel = new QLabel(SB);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        SB->addWidget(panel, i == panels - 1 ? 1 : 0);
        StatusPanels.push_back(panel);
    }

    // BBtn_Close stays null in a design without a close text, so code that uses it has to test it
    // first. Being created here, it comes before the buttons a derived class adds and stands left
    // of them.
    if (Design.CloseText) {
        BBtn_Close = NewButton(QStringLiteral("BBtn_Close"));
        BBtn_Close->setIcon(QIcon(klImages::IL_Main_16(glClose)));
        connect(BBtn_Close, &QPushButton::clicked, this, [this] { done(mrClose); });
    }
}

TklListWindow::~TklListWindow() = default;

// The order of calls is the order on screen from left to right, since ResizeLayout places FButtons
// from the last to the first. Auto default is off so that Enter does not press a button merely
// because it is in the dialog.
QPushButton* TklListWindow::NewButton(const QString& Name)
{
    auto* b = new QPushButton(Pnl_BBtn);
    b->setObjectName(Name);
    b->setAutoDefault(false);
    FButtons.push_back(b);
    return b;
}

// The panel becomes the button's parent and with that its owner. FLeftButtons holds a plain
// pointer that layout and sizing follow, so the button must not be deleted while the window is in
// use.
void TklListWindow::AddLeftButton(QAbstractButton* Button)
{
    Button->setParent(Pnl_BBtn);
    FLeftButtons.push_back(Button);
}

void TklListWindow::SetPanelAboveButtons(QWidget* Panel)
{
    Panel->setParent(this);
    FPanelAboveButtons = Panel;
}

// Used by the delegate for drawing and by the window for its minimum and automatic heights; both
// must take it from here or the rows no longer fit the computed height.
int TklListWindow::ItemHeight() const
{
    return intTextHeight + 3;
}

int TklListWindow::SectionMinWidth(int Section) const
{
    // An unknown section has a minimum of 0, which no size can fall below, so SectionResized
    // leaves it alone.
    if (Section < 0 || Section >= int(FSectionMin.size()))
        return 0;
    return FSectionMin[size_t(Section)];
}

QString TklListWindow::CellText(int K, int Col) const
{
    // The ID is made from K itself and ColumnValue is not asked for column 0. Entry 3 gives the
    // text 3 with a blank on either side.
    if (Col == 0)
        return Format(QStringLiteral(" %d "), {K});
    return Format(QStringLiteral(" %s "), {OneLine(ColumnValue(K, Col))});
}

// ---------------------------------------------------------------------------
// Construction steps
// ---------------------------------------------------------------------------

TklWM* TklListWindow::Placement() const
{
    // Slots count from 1. The default slot 0, a slot beyond the count or a missing manager gives
    // null, and the window then works without a remembered placement.
    if (!objWMs || FDesign.Slot < 1 || FDesign.Slot > objWMs->Count())
        return nullptr;
    return objWMs->getItems(FDesign.Slot);
}

bool TklListWindow::AutoSizePref() const
{
    // Without a preference to read, Auto Size counts as on.
    if (!objUP || !FDesign.GetAutoSize)
        return true;
    return (objUP->*FDesign.GetAutoSize)();
}

void TklListWindow::SetAutoSizePref(bool Value)
{
    if (objUP && FDesign.SetAutoSize)
        (objUP->*FDesign.SetAutoSize)(Value);
}

void TklListWindow::RestorePlacement()
{
    // The design size is handed to the slot before Restore runs. A window without a slot simply
    // opens at its design size.
    if (TklWM* wm = Placement()) {
        wm->setDefaultWidth(FDesign.DefaultWidth);
        wm->setDefaultHeight(FDesign.DefaultHeight);
        wm->Restore(this, true);
        objWMs->SaveItem(FDesign.Slot);
    } else {
        resize(FDesign.DefaultWidth, FDesign.DefaultHeight);
    }
    LoadAutoSizeToggle();
}

void TklListWindow::SetCaptions()
{
    if (FDesign.CaptionText)
        setWindowTitle(Format(QStringLiteral(" %s "), {Format(getUIT(FDesign.CaptionText), {ProductName()})}));
    for (size_t i = 0; i < FDesign.ColumnTexts.size(); ++i)
        FHeaderModel->setHeaderData(int(i), Qt::Horizontal,
                                    Format(QStringLiteral(" %s "), {getUIT(FDesign.ColumnTexts[i])}));
    SBtn_AutoSize->setText(Format(QStringLiteral(" %s "), {getUIT(FDesign.AutoSizeText)}));
    StatusPanels[0]->setText(Format(QStringLiteral(" %s "), {getUIT(FDesign.CountText)}));
    // A placeholder until RefreshList writes the real count.
    StatusPanels[1]->setText(Format(QStringLiteral(" %d "), {0}));
    if (BBtn_Close)
        BBtn_Close->setText(Format(QStringLiteral(" %s "), {getUIT(FDesign.CloseText)}));
}

void TklListWindow::SetHints()
{
    QStringList lines;
    for (int id : FDesign.ListHint)
        lines << getUIT(id);
    LB->setToolTip(lines.join(QLatin1Char('\n')));
    SBtn_AutoSize->setToolTip(getUIT(FDesign.AutoSizeHint));
    if (BBtn_Close) {
        QStringList hint;
        for (int id : FDesign.CloseHint)
            hint << getUIT(id);
        BBtn_Close->setToolTip(hint.join(QLatin1Char('\n')));
    }
}

void TklListWindow::SetFonts()
{
    // The fonts of these three have to be in place before columns and panels are measured, since
    // the measuring reads them from the controls.
    TklForm::SetFonts();
    for (QWidget* w : std::initializer_list<QWidget*>{HC, LB, SB}) {
        QFont f = w->font();
        ApplySystemFont(f);
        w->setFont(f);
    }
}

// Gives the controls the sizes that ResizeLayout, SetMinSize and AutoSizeContent read back, so it
// has to run before them.
void TklListWindow::SetMetrics()
{
    HC->setFixedHeight(BarHeight());
    SBtn_AutoSize->setFixedSize(S(80), SBtnHeight());
    for (QPushButton* b : FButtons)
        b->setFixedSize(S(80), BBtnHeight());
    for (QAbstractButton* b : FLeftButtons)
        b->setFixedSize(S(80), qobject_cast<QToolButton*>(b) ? SBtnHeight() : BBtnHeight());
    const int btnHeight = FButtons.empty() ? SBtn_AutoSize->height() : FButtons.back()->height();
    // 6 pixels above and 6 below the buttons, matching the top of 6 at which ResizeLayout places
    // them.
    Pnl_BBtn->setFixedHeight(btnHeight + 12);
    // The bar's own frame and margins around its framed panels may ask for
    // more than a panel height.
    SB->setFixedHeight(std::max(BarHeight(), SB->minimumSizeHint().height()));
}

void TklListWindow::ArrangeControls()
{
    ResizeLayout(false);
}

void TklListWindow::ResizeLayout(bool Full)
{
    (void)Full;
    const int w = width();
    // Stacks from the bottom up: status bar, button panel, optional panel; the list gets what is
    // left below the header. A height of 360 with a status bar of 22, a button panel of 37 and a
    // header of 22 leaves 279. A window too low for all of them gives the list a height of 0, not
    // a negative one.
    int bottom = height();
    bottom -= SB->height();
    SB->setGeometry(0, bottom, w, SB->height());
    bottom -= Pnl_BBtn->height();
    Pnl_BBtn->setGeometry(0, bottom, w, Pnl_BBtn->height());
    if (FPanelAboveButtons) {
        bottom -= FPanelAboveButtons->height();
        FPanelAboveButtons->setGeometry(0, bottom, w, FPanelAboveButtons->height());
    }
    HC->setGeometry(0, 0, w, HC->height());
    LB->setGeometry(0, HC->height(), w, std::max(bottom - HC->height(), 0));
    SBtn_AutoSize->move(8, 6);
    int left = SBtn_AutoSize->x() + SBtn_AutoSize->width();
    for (QAbstractButton* b : FLeftButtons) {
        b->move(left + 8, 6);
        left = b->x() + b->width();
    }
    // Works from the right edge inwards: at a width of 400, two buttons of 80 land at 312 and then
    // 224.
    int x = w;
    for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it) {
        x -= 8 + (*it)->width();
        (*it)->move(x, 6);
    }
}

static int ButtonRowWidth(const QToolButton* Toggle, const std::vector<QAbstractButton*>& Left,
                          const std::vector<QPushButton*>& Buttons)
{
    int w = Toggle->width();
    for (const QAbstractButton* b : Left)
        w += b->width();
    for (const QPushButton* b : Buttons)
        w += b->width();
    // One gap of 8 goes with each left and right button; the two extra are the left margin and the
    // space between the groups. A toggle, one left and two right buttons of 80 need 320 + 8 × 5 =
    // 360. It must match the spacing in ResizeLayout.
    return w + 8 * (int(Left.size() + Buttons.size()) + 2);
}

void TklListWindow::SetMinSize()
{
    const int panel = FPanelAboveButtons ? FPanelAboveButtons->height() : 0;
    // Leaves room for three rows, the same floor AutoSizeContent uses; the 4 is the list's frame.
    const int h = HC->height() + 3 * ItemHeight() + panel + Pnl_BBtn->height() + SB->height() + 4;
    SetMinOuterSize(OuterWidth(ButtonRowWidth(SBtn_AutoSize, FLeftButtons, FButtons)), OuterHeight(h));
}

QSize TklListWindow::AutoSizeContent()
{
    const int listHeight = std::max(LB->count(), 3) * ItemHeight() + 4;
    const int panel = FPanelAboveButtons ? FPanelAboveButtons->height() : 0;
    const int h = HC->height() + listHeight + panel + Pnl_BBtn->height() + SB->height();

    int w = std::max(CaptionWidth(windowTitle(), CaptionMinMax(), true), 0);
    // Has to come before the sum, which reads the sections it has just resized. Asking for the
    // content size therefore also changes the columns on screen.
    AutoSizeColumns();
    int columns = 0;
    for (int i = 0; i < HC->count(); ++i)
        columns += HC->sectionSize(i);
    w = std::max(w, columns);
    w = std::max(w, ButtonRowWidth(SBtn_AutoSize, FLeftButtons, FButtons));
    AutoSizePanels();
    // The filler panel has no measured width, so the sum starts with the bar's height as a small
    // allowance.
    int panels = SB->height();
    for (size_t i = 0; i + 1 < StatusPanels.size(); ++i)
        panels += StatusPanels[i]->width();
    w = std::max(w, panels);
    return QSize(w, h);
}

// ---------------------------------------------------------------------------
// Content
// ---------------------------------------------------------------------------

void TklListWindow::RefreshList()
{
    // The count is written first because AutoSizePanels measures the panel's text.
    StatusPanels[1]->setText(Format(QStringLiteral(" %d "), {LB->count()}));
    AutoSizeColumns();
    AutoSizePanels();
}

void TklListWindow::AutoSizeColumns()
{
    const QFontMetrics hfm(HC->font());
    const QFontMetrics lfm(LB->font());
    const int n = LB->count();
    // A window may add or drop sections after its creation.
    FSectionMin.resize(size_t(HC->count()), 1);
    for (int i = 0; i < HC->count(); ++i) {
        const int start = hfm.horizontalAdvance(FHeaderModel->headerData(i, Qt::Horizontal).toString()) + 12;
        // The new minimum is stored before resizeSection, which calls SectionResized straight
        // away; an old, larger minimum would push the section back. A caption of 40 and a widest
        // value of 90 give a minimum of 52 and a width of 102.
        FSectionMin[size_t(i)] = start;
        int w = start;
        for (int k = 1; k <= n; ++k)
            w = std::max(w, lfm.horizontalAdvance(CellText(k, i)) + 12);
        HC->resizeSection(i, std::max(w, FSectionMin[size_t(i)]));
    }
    LB->viewport()->update();
}

void TklListWindow::AutoSizePanels()
{
    const QFontMetrics fm(SB->font());
    for (size_t i = 0; i + 1 < StatusPanels.size(); ++i)
        StatusPanels[i]->setFixedWidth(fm.horizontalAdvance(StatusPanels[i]->text()) + 10);
}

void TklListWindow::SectionResized(int Section, int OldSize, int NewSize)
{
    (void)OldSize;
    // The user cannot drag a column narrower than its caption.
    if (NewSize < SectionMinWidth(Section)) {
        // This emits sectionResized again. The nested call finds the size equal to the minimum and
        // repaints the list, so the outer one can return.
        HC->resizeSection(Section, SectionMinWidth(Section));
        return;
    }
    LB->viewport()->update();
}

// ---------------------------------------------------------------------------
// Activation and closing
// ---------------------------------------------------------------------------

void TklListWindow::LoadAutoSizeToggle()
{
    FLoading = true;
    SBtn_AutoSize->setChecked(AutoSizePref());
    FLoading = false;
}

void TklListWindow::CentreWhenPositionReset()
{
    TklWM* wm = Placement();
    if (!wm || !wm->FormPositionReset())
        return;
    // The flag is cleared and saved right after centring, so one reset moves the window once.
    CentreOnWorkArea();
    wm->setFormPositionReset(false);
    objWMs->SaveItem(FDesign.Slot);
}

void TklListWindow::CancelWhenEmpty()
{
    if (LB->count() > 0)
        return;
    // Ending a dialog from inside its show event would leave its event loop
    // waiting: the close is posted and runs once the loop has started.
    QMetaObject::invokeMethod(
        this, [this] {
            // The window may have been closed by the time the posted call runs. If it has been
            // destroyed, Qt drops the call, as the window is its context object.
            if (isVisible())
                done(mrCancel);
        },
        Qt::QueuedConnection);
}

void TklListWindow::SelectFirstAndScroll()
{
    if (LB->count() == 0)
        return;
    // A row of -1 means no current item; a selection made before activation is kept.
    if (LB->currentRow() < 0)
        LB->setCurrentRow(0);
    LB->scrollToItem(LB->currentItem(), QAbstractItemView::PositionAtTop);
}

void TklListWindow::TakeForeground()
{
    raise();
    activateWindow();
    if (LB->isEnabled())
        LB->setFocus(Qt::ActiveWindowFocusReason);
}

void TklListWindow::FormActivate()
{
    ActivateOverMain(FDesign.ClosesProgress);
    if (isMaximized()) {
        TklWM* wm = Placement();
        if (wm && wm->WindowSize() == 0) {
            showNormal();
            CentreOnWorkArea();
        }
    }
    // Asked again because the block above may have brought the window back to normal. Disabling
    // the toggle here also keeps AutoSizeForm below from sizing a maximized window.
    if (isMaximized())
        SBtn_AutoSize->setEnabled(false);
    LoadAutoSizeToggle();
    if (SBtn_AutoSize->isEnabled() && SBtn_AutoSize->isChecked())
        AutoSizeForm();
    // Centring follows the automatic sizing, so it works with the final size.
    CentreWhenPositionReset();
    CancelWhenEmpty();
    SelectFirstAndScroll();
    TakeForeground();
}

void TklListWindow::showEvent(QShowEvent* Event)
{
    TklForm::showEvent(Event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored; they must not run the activation again.
    if (Event->spontaneous())
        return;
    FInActivate = true;
    FormActivate();
    FInActivate = false;
}

void TklListWindow::done(int Result)
{
    FClosing = true;
    // The current row is gone from here on, so an override that needs the selection has to read it
    // before calling this.
    LB->clear();
    if (TklWM* wm = Placement()) {
        wm->Store(this, true);
        objWMs->SaveItem(FDesign.Slot);
    }
    SetAutoSizePref(SBtn_AutoSize->isChecked());
    if (objUP)
        objUP->Save();
    TklForm::done(Result);
    FClosing = false;
}

void TklListWindow::reject()
{
    // Esc goes through the click so that whatever is connected to the button runs too. A disabled
    // button ignores the click, and Esc then does nothing.
    if (BBtn_Close)
        BBtn_Close->click();
    else
        done(mrCancel);
}

// ---------------------------------------------------------------------------
// Sizing by hand
// ---------------------------------------------------------------------------

void TklListWindow::resizeEvent(QResizeEvent* Event)
{
    TklForm::resizeEvent(Event);
    // What passes this test is a resize of a visible, normal window that neither the program, the
    // activation nor the closing caused.
    if (!isVisible() || FInActivate || FClosing || isMaximized() || isMinimized() || IsProgramSize())
        return;
    // The user sized the window by a border: Auto Size goes up at once.
    FLoading = true;
    SBtn_AutoSize->setChecked(false);
    FLoading = false;
    UserSizedBorder();
    SetAutoSizePref(false);
    if (objUP)
        objUP->Save();
}

void TklListWindow::moveEvent(QMoveEvent* Event)
{
    TklForm::moveEvent(Event);
    if (FInActivate || FClosing || !MovedByUser())
        return;
    UserMoved();
    // Moving a window that had to be made smaller than its computed size
    // switches Auto Size off; the preference follows when it closes.
    if (SBtn_AutoSize->isChecked() && SmallerThanAutoSize()) {
        FLoading = true;
        SBtn_AutoSize->setChecked(false);
        FLoading = false;
    }
}

void TklListWindow::changeEvent(QEvent* Event)
{
    TklForm::changeEvent(Event);
    if (Event->type() != QEvent::WindowStateChange || !FDesign.Maximizable)
        return;
    const auto* e = static_cast<QWindowStateChangeEvent*>(Event);
    if (isMaximized()) {
        SBtn_AutoSize->setEnabled(false);
    } else if (e->oldState() & Qt::WindowMaximized) {
        SBtn_AutoSize->setEnabled(true);
        if (SBtn_AutoSize->isChecked())
            QMetaObject::invokeMethod(
                this, [this] {
                    // Both conditions are tested again because the call is posted: the user may
                    // have maximized the window or let the toggle up in the meantime.
                    if (!isMaximized() && SBtn_AutoSize->isChecked())
                        AutoSizeForm();
                },
                Qt::QueuedConnection);
    }
}
