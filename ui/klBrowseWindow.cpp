#include "ui/klBrowseWindow.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "ui/F_Main.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

// ---------------------------------------------------------------------------
// Anchor and alignment
// ---------------------------------------------------------------------------

TklBrowseAnchor BrowseAnchor(const QWidget* Box, const QWidget* Button)
{
    if (!Box || !Button)
        return {};
    return BrowseAnchor(Box, Box->rect(), Button);
}

TklBrowseAnchor BrowseAnchor(const QWidget* Grid, const QRect& Row, const QWidget* Button)
{
    if (!Grid || !Button)
        return {};
    TklBrowseAnchor a;
    a.Valid = true;
    // The first pixel below the control and the first right of the button.
    a.Top = Grid->mapToGlobal(QPoint(0, Row.top() + Row.height())).y();
    a.Right = Button->mapToGlobal(QPoint(Button->width(), 0)).x();
    return a;
}

QRect AlignRect(const TklBrowseAnchor& Anchor, const QRect& WA, const QSize& Min, const QSize& Auto,
                const QSize& Current, bool AutoSizeDown)
{
    const int waLeft = WA.left();
    const int waTop = WA.top();
    const int waRight = WA.left() + WA.width();
    const int waBottom = WA.top() + WA.height();
    const int aTop = Anchor.Valid ? Anchor.Top : waTop;
    const int aRight = Anchor.Valid ? Anchor.Right : waRight;

    int top = 0, height = 0, left = 0, width = 0;
    if (AutoSizeDown) {
        if (aTop + Min.height() > waBottom) {
            top = std::max(waBottom - Min.height(), waTop);
            height = Min.height();
        } else {
            top = aTop;
            height = Auto.height();
            if (aTop + Auto.height() > waBottom)
                height = std::max(waBottom - aTop, Min.height());
        }
        left = std::max(aRight - Auto.width(), waLeft);
        if (left + Min.width() > waRight) {
            left = std::max(waRight - Min.width(), waLeft);
            width = Min.width();
        } else if (left + Auto.width() > waRight) {
            left = waLeft;
            width = std::max(waRight - waLeft, Min.width());
        } else {
            width = Auto.width();
        }
    } else {
        height = Current.height();
        top = std::max(std::min(aTop, waBottom - height), waTop);
        width = Current.width();
        left = std::max(std::min(waRight, aRight) - width, waLeft);
    }
    return QRect(left, top, width, height);
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

TklBrowseWindow::TklBrowseWindow(const TklBrowseDesign& Design, QWidget* Parent)
    : TklListWindow(Design.List, Parent), FBrowse(Design)
{
    SBtn_AutoAlign = new QToolButton(Pnl_BBtn);
    SBtn_AutoAlign->setObjectName(QStringLiteral("SBtn_AutoAlign"));
    SBtn_AutoAlign->setCheckable(true);
    SBtn_AutoAlign->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddLeftButton(SBtn_AutoAlign);
    BBtn_Refresh = new QPushButton(Pnl_BBtn);
    BBtn_Refresh->setObjectName(QStringLiteral("BBtn_Refresh"));
    BBtn_Refresh->setAutoDefault(false);
    BBtn_Refresh->setIcon(QIcon(klImages::IL_Main_16(glRetry)));
    AddLeftButton(BBtn_Refresh);
    BBtn_Select = NewButton(QStringLiteral("BBtn_Select"));
    BBtn_Select->setIcon(QIcon(klImages::IL_Main_16(glOk)));
    BBtn_Cancel = NewButton(QStringLiteral("BBtn_Cancel"));
    BBtn_Cancel->setIcon(QIcon(klImages::IL_Main_16(glCancel)));

    connect(SBtn_AutoAlign, &QToolButton::clicked, this, [this](bool Down) {
        if (!FLoading && Down)
            AlignForm();
    });
    connect(BBtn_Refresh, &QPushButton::clicked, this, [this] {
        MarkListNotLoaded();
        if (LB->isEnabled())
            LB->setFocus(Qt::OtherFocusReason);
        done(mrRetry);
    });
    connect(BBtn_Select, &QPushButton::clicked, this, [this] { SelectClick(); });
    connect(BBtn_Cancel, &QPushButton::clicked, this, [this] {
        ClearChoice();
        done(mrCancel);
    });
    connect(LB, &QListWidget::itemDoubleClicked, this, [this] { ListDblClick(); });
}

TklBrowseWindow::~TklBrowseWindow() = default;

void TklBrowseWindow::ComputeAnchor(const TklBrowseAnchor& Anchor)
{
    FAnchor = Anchor;
}

void TklBrowseWindow::FillList(const QStringList& Items, const std::function<bool(const QString&)>& Matches)
{
    LB->clear();
    LB->addItems(Items);
    int selected = -1;
    for (int i = 0; i < Items.size(); ++i)
        if (Matches(Items[i]))
            selected = i;
    if (selected < 0 && !Items.isEmpty())
        selected = 0;
    LB->setCurrentRow(selected);
    StatusPanels[1]->setText(Format(QStringLiteral(" %d "), {LB->count()}));
}

void TklBrowseWindow::SetLabelHints(int ListHint, int ListShortcut, int SelectHint, int SelectShortcut,
                                    int CancelHint, int CancelShortcut, const QString& Label)
{
    const auto lines = [&Label](int First, int Second) {
        return Format(getUIT(First), {Label}) + QLatin1Char('\n') + Format(getUIT(Second), {Label});
    };
    LB->setToolTip(lines(ListHint, ListShortcut));
    BBtn_Select->setToolTip(lines(SelectHint, SelectShortcut));
    BBtn_Cancel->setToolTip(lines(CancelHint, CancelShortcut));
}

void TklBrowseWindow::AlignForm()
{
    const QRect r = AlignRect(FAnchor, WorkArea(), QSize(MinWidth(), MinHeight()), AutoSize(), OuterRect().size(),
                              SBtn_AutoSize->isChecked());
    SetOuterRect(r);
    ResizeLayout(true);
}

bool TklBrowseWindow::AutoAlignPref() const
{
    if (!objUP || !FBrowse.GetAutoAlign)
        return true;
    return (objUP->*FBrowse.GetAutoAlign)();
}

void TklBrowseWindow::LoadAutoAlignToggle()
{
    FLoading = true;
    SBtn_AutoAlign->setChecked(AutoAlignPref());
    FLoading = false;
}

void TklBrowseWindow::RestorePlacement()
{
    TklListWindow::RestorePlacement();
    LoadAutoAlignToggle();
}

void TklBrowseWindow::SetCaptions()
{
    TklListWindow::SetCaptions();
    const auto caption = [](int Id) { return Format(QStringLiteral(" %s "), {getUIT(Id)}); };
    SBtn_AutoAlign->setText(caption(FBrowse.AutoAlignText));
    BBtn_Refresh->setText(caption(FBrowse.RefreshText));
    BBtn_Select->setText(caption(FBrowse.SelectText));
    BBtn_Cancel->setText(caption(FBrowse.CancelText));
}

void TklBrowseWindow::SetHints()
{
    TklListWindow::SetHints();
    SBtn_AutoAlign->setToolTip(getUIT(FBrowse.AutoAlignHint));
    QStringList lines;
    for (int id : FBrowse.RefreshHint)
        lines << getUIT(id);
    BBtn_Refresh->setToolTip(lines.join(QLatin1Char('\n')));
}

void TklBrowseWindow::FormActivate()
{
    // The read of the list showed the progress window.
    ActivateOverMain(true);
    CancelWhenEmpty();
    if (LB->count() > 0 && LB->currentRow() < 0)
        LB->setCurrentRow(0);
    LoadOwnToggles();
    LoadAutoSizeToggle();
    LoadAutoAlignToggle();
    SetMinSize();
    if (SBtn_AutoSize->isChecked())
        AutoSizeForm();
    CentreWhenPositionReset();
    if (SBtn_AutoAlign->isChecked())
        AlignForm();
    SelectFirstAndScroll();
    TakeForeground();
}

bool TklBrowseWindow::AutoSizeOnlyComputes() const
{
    // With Auto Align down the alignment applies the computed size.
    return SBtn_AutoAlign->isChecked();
}

void TklBrowseWindow::AutoSizeClicked()
{
    AutoSizeForm();
    if (SBtn_AutoAlign->isChecked())
        AlignForm();
}

void TklBrowseWindow::UserSizedBorder()
{
    FLoading = true;
    SBtn_AutoAlign->setChecked(false);
    FLoading = false;
}

void TklBrowseWindow::UserMoved()
{
    FLoading = true;
    SBtn_AutoAlign->setChecked(false);
    FLoading = false;
}

void TklBrowseWindow::SelectClick()
{
    const int row = LB->currentRow();
    if (row < 0)
        return;
    ChooseEntry(row + 1);
    done(mrOk);
}

void TklBrowseWindow::ListDblClick()
{
    if (LB->currentRow() < 0)
        return;
    SelectClick();
}

void TklBrowseWindow::done(int Result)
{
    if (objUP && FBrowse.SetAutoAlign)
        (objUP->*FBrowse.SetAutoAlign)(SBtn_AutoAlign->isChecked());
    TklListWindow::done(Result);
}

void TklBrowseWindow::reject()
{
    // Esc is the Cancel button.
    BBtn_Cancel->click();
}

void TklBrowseWindow::closeEvent(QCloseEvent* Event)
{
    // The close box answers Cancel but keeps the value.
    if (isVisible())
        done(mrCancel);
    Event->accept();
}

// ---------------------------------------------------------------------------
// The caller's loop
// ---------------------------------------------------------------------------

namespace {

// The main window disabled and busy while a list is read.
class TMainDisabled {
public:
    TMainDisabled() : FBusy(UF_Main)
    {
        if (UF_Main)
            UF_Main->setEnabled(false);
    }
    ~TMainDisabled()
    {
        if (UF_Main)
            UF_Main->setEnabled(true);
    }
    TMainDisabled(const TMainDisabled&) = delete;
    TMainDisabled& operator=(const TMainDisabled&) = delete;

private:
    TklBusy FBusy;
};

} // namespace

int RunBrowseLoop(const std::function<bool()>& ListLoaded, const std::function<bool()>& ReadList,
                  const std::function<int()>& ShowWindow)
{
    for (;;) {
        if (!ListLoaded()) {
            bool read = false;
            {
                TMainDisabled disabled;
                read = ReadList && ReadList();
            }
            if (!read)
                return mrCancel;
        }
        const int result = ShowWindow();
        if (result != mrRetry)
            return result;
    }
}
