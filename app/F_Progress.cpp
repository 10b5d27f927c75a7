#include "app/F_Progress.h"

#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"
#include "app/klWindowFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Design width of the two bars; the window's fit stretches them.
constexpr int BarDesignWidth = 240;
// Progress texts of the catalogue whose lines the window is made wide enough for.
constexpr int FirstProgressText = 478;
constexpr int LastProgressText = 637;

int ScrollBarWidth(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

} // namespace

TUF_Progress::TUF_Progress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_taskbar(std::make_unique<TklTaskbarProgress>())
{
    setObjectName(QStringLiteral("UF_Progress"));
    KeepInsideWorkArea(this);
    setModal(false);
    // 1.
    SplashStatus(33);

    // Controls, top to bottom.
    LB_Progress = new QListWidget(this);
    LB_Progress->setObjectName(QStringLiteral("LB_Progress"));
    LB_Progress->setSelectionMode(QAbstractItemView::SingleSelection);
    LB_Progress->setFocusPolicy(Qt::NoFocus);
    LB_Progress->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LB_Progress->setUniformItemSizes(true);

    Pnl_Progress_PB = new QWidget(this);
    Pnl_Progress_PB->setObjectName(QStringLiteral("Pnl_Progress_PB"));
    Lbl_Total = new QLabel(Pnl_Progress_PB);
    Lbl_Total->setObjectName(QStringLiteral("Lbl_Total"));
    PB_Total = new QProgressBar(Pnl_Progress_PB);
    PB_Total->setObjectName(QStringLiteral("PB_Total"));
    Lbl_Step = new QLabel(Pnl_Progress_PB);
    Lbl_Step->setObjectName(QStringLiteral("Lbl_Step"));
    PB_Step = new QProgressBar(Pnl_Progress_PB);
    PB_Step->setObjectName(QStringLiteral("PB_Step"));
    for (QProgressBar* bar : {PB_Total, PB_Step}) {
        bar->setTextVisible(false);
        bar->setMinimum(0);
        bar->setMaximum(100);
        bar->resize(BarDesignWidth, bar->height());
    }

    Pnl_Progress_BBtn = new QWidget(this);
    Pnl_Progress_BBtn->setObjectName(QStringLiteral("Pnl_Progress_BBtn"));
    Pnl_Progress_BBtn->setFocusPolicy(Qt::TabFocus);
    m_bevel = new QFrame(Pnl_Progress_BBtn);
    m_bevel->setObjectName(QStringLiteral("Bvl_Progress_BBtn"));
    m_bevel->setFrameShape(QFrame::HLine);
    m_bevel->setFrameShadow(QFrame::Sunken);
    BBtn_Cancel = new QPushButton(Pnl_Progress_BBtn);
    BBtn_Cancel->setObjectName(QStringLiteral("BBtn_Cancel"));
    BBtn_Cancel->setAutoDefault(false);
    connect(BBtn_Cancel, &QPushButton::clicked, this, &TUF_Progress::CancelClick);

    SB_Progress = new QStatusBar(this);
    SB_Progress->setObjectName(QStringLiteral("SB_Progress"));
    SB_Progress->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(SB_Progress);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        SB_Progress->addWidget(panel, i == 4 ? 1 : 0);
        m_panels[i] = panel;
    }

    // 2. Task bar progress: the no-op implementation (see TklTaskbarProgress).
    // 3.
    ResetProgress();

    // 4. Texts.
    Lbl_Step->setText(Format(" %s ", {getUIT(400)}));
    Lbl_Total->setText(Format(" %s ", {getUIT(401)}));
    BBtn_Cancel->setText(Format(" %s ", {getUIT(402)}));
    SetStatusText(0, Format(" %s ", {getUIT(403)}));
    SetStatusText(2, Format(" %s ", {getUIT(404)}));
    SetStatusText(4, QString());
    BBtn_Cancel->setToolTip(getUIT(2019) + QStringLiteral("\n") + getUIT(2020));

    // 5. The system font on the window, the list and the status bar.
    QFont f = font();
    ApplySystemFont(f);
    setFont(f);
    Lbl_Step->adjustSize();
    Lbl_Total->adjustSize();

    // 6. Sizes from the layout measures.
    const int barHeight = int(std::lround(14.0 * intTextHeight / 13.0));
    PB_Total->resize(PB_Total->width(), barHeight);
    PB_Step->resize(PB_Step->width(), barHeight);
    Pnl_Progress_PB->resize(Pnl_Progress_PB->width(), 2 * barHeight + 18);
    BBtn_Cancel->resize(int(std::lround(80.0 * intAvgCharWidth / 6.0)), std::max(intTextHeight + 11, 24));
    Pnl_Progress_BBtn->resize(Pnl_Progress_BBtn->width(), BBtn_Cancel->height() + 12);
    SB_Progress->setFixedHeight(std::max(intTextHeight + 8, SB_Progress->minimumSizeHint().height()));

    // 7. Positions inside the bar panel.
    PB_Total->move(0, (Pnl_Progress_PB->height() - (2 * barHeight + 6)) / 2);
    PB_Step->move(0, PB_Total->y() + PB_Total->height() + 6);
    const int barLeft = 8 + std::max(Lbl_Total->width(), Lbl_Step->width()) + 8;
    PB_Total->move(barLeft, PB_Total->y());
    PB_Step->move(barLeft, PB_Step->y());
    Lbl_Total->move(8, PB_Total->y() + (PB_Total->height() - Lbl_Total->height()) / 2);
    Lbl_Step->move(8, PB_Step->y() + (PB_Step->height() - Lbl_Step->height()) / 2);

    // 8.-9.
    resize(400, 360);
    CalcMinSize();
    // Opens centred on the screen.
    CentreOnWorkArea();
}

TUF_Progress::~TUF_Progress()
{
    if (UF_Progress == this)
        UF_Progress = nullptr;
}

void TUF_Progress::SetTaskbarProgress(std::unique_ptr<TklTaskbarProgress> Taskbar)
{
    m_taskbar = Taskbar ? std::move(Taskbar) : std::make_unique<TklTaskbarProgress>();
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

void TUF_Progress::ResetProgress()
{
    m_taskbar->SetNoProgress();
    m_pending = false;
    StepCount = 0;
    LB_Progress->clear();
    PB_Total->setValue(0);
    SetStatusText(3, Format(" %d ", {PB_Total->value()}));
    Lbl_Step->hide();
    PB_Step->hide();
    PB_Step->setValue(0);
    SetStatusText(1, QStringLiteral(" 0 "));
}

void TUF_Progress::SetTotal(int Total)
{
    TotalSteps = Total;
    PB_Total->setValue(0);
    // A total of 0 keeps a range, so that the bar does not turn into a busy indicator.
    PB_Total->setMaximum(std::max(Total, 1));
    SetStatusText(3, Format(" %d ", {Total}));
    SB_Progress->repaint();
}

void TUF_Progress::AddStep(const QString& Text) { AddStepLine(Text); }

int TUF_Progress::AddStepLine(const QString& Text)
{
    ShowPendingStep();
    ++StepCount;
    AppendLine(Format(m_stepLineFormat, {StepCount, Text}));
    m_taskbar->SetProgress(StepCount, TotalSteps);
    // A bar advanced past its maximum stays full.
    SetBarValue(PB_Total, std::min(PB_Total->value() + 1, PB_Total->maximum()));
    SetStatusText(1, Format(" %d ", {PB_Total->value()}));
    PaintIfDue();
    WidenFor(Text);
    return LB_Progress->count() - 1;
}

void TUF_Progress::AddInfo(const QString& Text)
{
    ShowPendingStep();
    AppendLine(Format(m_infoLineFormat, {Text}));
    WidenFor(Text);
}

void TUF_Progress::ReplaceLastStep(const QString& Text)
{
    if (LB_Progress->count() == 0)
        return;
    m_pendingFromPattern = false;
    m_pendingText = Text;
    HoldStep();
}

void TUF_Progress::ReplaceLastStep(const QString& Pattern, int Item, int Count)
{
    if (LB_Progress->count() == 0)
        return;
    m_pendingFromPattern = true;
    m_pendingPattern = Pattern;
    m_pendingItem = Item;
    m_pendingCount = Count;
    HoldStep();
}

void TUF_Progress::HoldStep()
{
    if (!m_pending)
        m_pendingStepValue = PB_Step->value();
    m_pending = true;
    m_pendingStepNo = StepCount;
    m_pendingStepValue = std::min(m_pendingStepValue + 1, PB_Step->maximum());
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < PaintInterval)
        return;
    ShowPendingStep();
    m_sinceShown.start();
    // Paints the line and the bar, and runs a Cancel click.
    QApplication::processEvents();
}

QString TUF_Progress::PendingText() const
{
    return m_pendingFromPattern ? Format(m_pendingPattern, {m_pendingItem, m_pendingCount}) : m_pendingText;
}

QString TUF_Progress::PendingLine() const { return Format(m_stepLineFormat, {m_pendingStepNo, PendingText()}); }

void TUF_Progress::ShowPendingStep()
{
    if (!m_pending)
        return;
    m_pending = false;
    if (LB_Progress->count() == 0)
        return;
    const QString text = PendingText();
    LB_Progress->item(LB_Progress->count() - 1)->setText(Format(m_stepLineFormat, {m_pendingStepNo, text}));
    WidenFor(text);
    SetBarValue(PB_Step, m_pendingStepValue);
}

void TUF_Progress::AppendToLast(const QString& Text)
{
    ShowPendingStep();
    if (LB_Progress->count() == 0)
        return;
    QListWidgetItem* item = LB_Progress->item(LB_Progress->count() - 1);
    item->setText(Format(" %s %s ", {Trim(item->text()), Text}));
    WidenFor(Text);
}

void TUF_Progress::AppendToLine(const QString& Text, int Index)
{
    ShowPendingStep();
    if (Index < 0 || Index >= LB_Progress->count())
        return;
    QListWidgetItem* item = LB_Progress->item(Index);
    item->setText(Format(" %s %s ", {Trim(item->text()), Text}));
    WidenFor(Text);
}

void TUF_Progress::StartStepBar(int Max)
{
    ShowPendingStep();
    SetBarValue(PB_Step, 0);
    PB_Step->setMaximum(std::max(Max, 1));
    Lbl_Step->show();
    PB_Step->show();
    PaintIfDue();
}

void TUF_Progress::ShowStepBar(bool Visible)
{
    ShowPendingStep();
    Lbl_Step->setVisible(Visible);
    PB_Step->setVisible(Visible);
}

// Steps that follow each other faster than the eye would only be painted
// over each other: a step paints what changed at once when the window was
// last painted PaintInterval ago or more; otherwise the changes are painted
// with the next events let through (see event()).
bool TUF_Progress::PaintDue() const
{
    return !m_sincePainted.isValid() || m_sincePainted.elapsed() >= PaintInterval;
}

void TUF_Progress::PaintIfDue()
{
    if (!PaintDue())
        return;
    // Paints whatever asked to be painted, now.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(this, &request);
}

void TUF_Progress::SetBarValue(QProgressBar* Bar, int Value)
{
    // A bar repaints the window itself at once on every change of its
    // value; here it only asks to be painted, like every other control.
    Bar->setUpdatesEnabled(false);
    Bar->setValue(Value);
    Bar->setUpdatesEnabled(true);
}

void TUF_Progress::SetCancelRequested(bool Value) { CancelRequested = Value; }

void TUF_Progress::PollCancel()
{
    const bool outer = m_polling;
    m_polling = true;
    QApplication::processEvents();
    m_polling = outer;
    // A painting held back waits for the next events anyone lets through.
    if (m_paintHeld) {
        m_paintHeld = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
    if (CancelRequested) {
        CancelRequested = false;
        Abort();
    }
}

void TUF_Progress::CancelClick()
{
    QApplication::processEvents();
    if (Pnl_Progress_BBtn->isVisible())
        Pnl_Progress_BBtn->setFocus(Qt::OtherFocusReason);
    // The cancel line heads the failure report once per showing.
    if (!CancelReported && objAD) {
        objAD->MsgLines.append(getUIT(2313));
        objAD->MsgLines.append(QString());
    }
    CancelRequested = true;
    CancelReported = true;
    ResetProgress();
    QApplication::processEvents();
}

QStringList TUF_Progress::Lines() const
{
    QStringList lines;
    for (int i = 0; i < LB_Progress->count(); ++i)
        lines.append(LB_Progress->item(i)->text());
    if (m_pending && !lines.isEmpty())
        lines.last() = PendingLine();
    return lines;
}

QString TUF_Progress::StatusText(int Index) const
{
    return Index >= 0 && Index < 5 ? m_panels[Index]->text() : QString();
}

void TUF_Progress::AppendLine(const QString& Line)
{
    auto* item = new QListWidgetItem(Line, LB_Progress);
    LB_Progress->setCurrentItem(item);
    LB_Progress->scrollToItem(item);
}

// Sets a status panel's text and makes the panel its text width + 10.
void TUF_Progress::SetStatusText(int Index, const QString& Text)
{
    QLabel* panel = m_panels[Index];
    panel->setText(Text);
    if (Index < 4)
        panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(Text) + 10);
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void TUF_Progress::WidenFor(const QString& Text)
{
    const TklFrameExtents frame = WindowFrame(this);
    const int needed = LB_Progress->fontMetrics().horizontalAdvance(Format(" %s ", {Text}))
                       + 2 * frame.frameHeight() + ScrollBarWidth(this) + 4;
    const int current = width() + frame.horizontal();
    if (current >= needed)
        return;
    const QRect wa = WorkArea(this);
    const int w = std::min(needed, wa.width());
    if (w <= current)
        return;
    // Wider about the same centre, inside the work area.
    const QRect outer = OuterGeometry(this);
    const int centre = outer.left() + current / 2;
    setFixedWidth(std::max(w - frame.horizontal(), 0));
    MoveOuter(this, InsideWorkArea(QRect(centre - w / 2, outer.top(), w, outer.height()), wa).topLeft());
    PlaceCancelAndBars();
}

void TUF_Progress::LayoutPanels()
{
    const int w = width();
    int bottom = height();
    const int sbh = SB_Progress->height();
    bottom -= sbh;
    SB_Progress->setGeometry(0, bottom, w, sbh);
    bottom -= Pnl_Progress_BBtn->height();
    Pnl_Progress_BBtn->setGeometry(0, bottom, w, Pnl_Progress_BBtn->height());
    m_bevel->setGeometry(0, 0, w, 2);
    bottom -= Pnl_Progress_PB->height();
    Pnl_Progress_PB->setGeometry(0, bottom, w, Pnl_Progress_PB->height());
    LB_Progress->setGeometry(0, 0, w, std::max(bottom, 0));
    PlaceCancelAndBars();
}

void TUF_Progress::PlaceCancelAndBars()
{
    const int w = Pnl_Progress_BBtn->width();
    BBtn_Cancel->move(w - BBtn_Cancel->width() - 8, (Pnl_Progress_BBtn->height() - BBtn_Cancel->height()) / 2 + 1);
    for (QProgressBar* bar : {PB_Total, PB_Step})
        bar->resize(std::max(Pnl_Progress_PB->width() - 8 - bar->x(), 0), bar->height());
}

void TUF_Progress::CalcMinSize()
{
    const TklFrameExtents frame = WindowFrame(this);
    const QFontMetrics listFm = LB_Progress->fontMetrics();
    const int itemHeight = listFm.height() + 2;
    m_minHeight = 2 * frame.frameWidth() + frame.caption() + 15 * itemHeight + Pnl_Progress_PB->height()
                  + Pnl_Progress_BBtn->height() + SB_Progress->height() + 4;

    int w = std::max(CaptionWidth(windowTitle(), false, true), 0);
    const int scroll = ScrollBarWidth(this);
    for (int id = FirstProgressText; id <= LastProgressText; ++id) {
        const QString text = UILTextOrEmpty(id);
        if (!text.isEmpty())
            w = std::max(w, listFm.horizontalAdvance(" [888] " + text + "8888888888") + scroll + 4);
    }
    w = std::max(w, Lbl_Total->width() + BarDesignWidth + 24);
    w = std::max(w, Lbl_Step->width() + BarDesignWidth + 24);
    w = std::max(w, BBtn_Cancel->width() + 16);
    int panels = 0;
    for (QLabel* panel : m_panels)
        panels += panel->fontMetrics().horizontalAdvance(panel->text()) + 10;
    w = std::max(w, panels + SB_Progress->height());
    m_minWidth = 2 * frame.frameHeight() + w;
}

void TUF_Progress::FitToWorkArea()
{
    const QRect wa = WorkArea(this);
    const TklFrameExtents frame = WindowFrame(this);
    const QRect outer = OuterGeometry(this);

    if (m_minHeight > wa.height())
        m_minHeight = wa.height();
    const int h = m_minHeight;
    const int top = std::max(outer.center().y() - h / 2, wa.top());

    if (m_minWidth > wa.width())
        m_minWidth = wa.width();
    const int width = m_minWidth;
    const int left = std::max(outer.center().x() - width / 2, wa.left());

    setFixedSize(std::max(width - frame.horizontal(), 0), std::max(h - frame.vertical(), 0));
    MoveOuter(this, InsideWorkArea(QRect(left, top, width, h), wa).topLeft());
    LayoutPanels();
}

void TUF_Progress::CentreOnWorkArea()
{
    FitToWorkArea();
    const QRect wa = WorkArea(this);
    const TklFrameExtents frame = WindowFrame(this);
    const int w = width() + frame.horizontal();
    const int h = height() + frame.vertical();
    MoveOuter(this, QPoint(std::max(wa.left() + (wa.width() - w) / 2, wa.left()),
                           std::max(wa.top() + (wa.height() - h) / 2, wa.top())));
}

// ---------------------------------------------------------------------------
// Window events
// ---------------------------------------------------------------------------

void TUF_Progress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    kl::RestoreMainWindow();
    CancelReported = false;
    Pnl_Progress_BBtn->setFocus(Qt::ActiveWindowFocusReason);
}

void TUF_Progress::closeEvent(QCloseEvent* event)
{
    CancelRequested = false;
    ResetProgress();
    kl::RestoreMainWindow();
    // Closing is always allowed; the dialog's own close handling would press Cancel.
    event->accept();
}

void TUF_Progress::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutPanels();
}

bool TUF_Progress::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // The polls between brief steps come faster than the eye: what
        // changed is painted at most every PaintInterval from them, and
        // always by the events let through anywhere else (the spreadsheet
        // layer before each of its calls, a loop's shown replacement, the
        // event loop).
        if (m_polling && m_sincePainted.isValid() && m_sincePainted.elapsed() < PaintInterval) {
            m_paintHeld = true;
            return true;
        }
        m_sincePainted.start();
    }
    return QDialog::event(event);
}

void TUF_Progress::reject() { BBtn_Cancel->click(); }

void TUF_Progress::SetLineFormats(const QString& StepFormat, const QString& InfoFormat)
{
    m_stepLineFormat = StepFormat;
    m_infoLineFormat = InfoFormat;
}

TUF_Progress* Progress()
{
    if (!UF_Progress)
        UF_Progress = new TUF_Progress(nullptr);
    return UF_Progress;
}
