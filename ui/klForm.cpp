#include "ui/klForm.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/Utils.h"
#include "app/klMainHooks.h"
#include "app/klModal.h"
#include "app/klWM.h"

#include <QApplication>
#include <QMainWindow>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

QString ProductName()
{
    return QStringLiteral("Kelo TOV Vyn");
}

TklForm::TklForm(QWidget* Parent, Qt::WindowFlags Flags) : QDialog(Parent, Flags) {}

void TklForm::Construct()
{
    if (const int id = SplashTextId())
        SplashStatus(id);
    RestorePlacement();
    SetCaptions();
    SetHints();
    SetFonts();
    SetMetrics();
    EmptyStep();
    ArrangeControls();
    SetMinSize();
    if (FixedBorder())
        FitToWorkArea();
    FProgramSize = size();
    FProgramPos = geometry().topLeft();
    FProgramOuterPos = OuterRect().topLeft();
    FConstructed = true;
    KeepInsideWorkArea(this);
}

void TklForm::SetFonts()
{
    QFont f = font();
    ApplySystemFont(f);
    setFont(f);
}

QRect TklForm::OuterRect() const
{
    return OuterGeometry(this);
}

void TklForm::SetOuterRect(const QRect& R)
{
    // The window's own move and resize events know the rectangle as the program's.
    const TklFrameExtents f = WindowFrame(this);
    const QRect client = R.adjusted(f.left, f.top, -f.right, -f.bottom);
    FProgramSize = client.size().expandedTo(minimumSize());
    FProgramPos = client.topLeft();
    FProgramOuterPos = R.topLeft();
    SetOuterGeometry(this, R);
    FProgramSize = size();
    FProgramPos = geometry().topLeft();
}

int TklForm::OuterWidth(int Content) const
{
    return WindowFrame(this).horizontal() + std::max(0, Content);
}

int TklForm::OuterHeight(int Content) const
{
    return WindowFrame(this).vertical() + std::max(0, Content);
}

QRect TklForm::WorkArea() const
{
    return WMWorkArea(this);
}

void TklForm::SetMinOuterSize(int Width, int Height)
{
    FMin.Width = Width;
    FMin.Height = Height;
    FAutoSize = QSize(Width, Height);
    FAutoSizeFrame = WindowFrame(this);
    // A fixed-border window that the new minimum makes larger grows around its centre.
    const QRect before = OuterRect();
    ApplyMinSize();
    if (FixedBorder() && OuterRect().size() != before.size()) {
        QRect r = OuterRect();
        r.moveCenter(before.center());
        SetOuterRect(r);
    }
}

QSize TklForm::AutoSize() const
{
    const TklFrameExtents now = WindowFrame(this);
    return FAutoSize +
           QSize(now.horizontal() - FAutoSizeFrame.horizontal(), now.vertical() - FAutoSizeFrame.vertical());
}

bool TklForm::SmallerThanAutoSize() const
{
    const QSize now = OuterRect().size();
    const QSize wanted = AutoSize();
    return now.width() < wanted.width() || now.height() < wanted.height();
}

void TklForm::ApplyMinSize()
{
    const TklFrameExtents f = WindowFrame(this);
    setMinimumSize(std::max(FMin.Width - f.horizontal(), 0), std::max(FMin.Height - f.vertical(), 0));
}

bool TklForm::IsProgramSize() const
{
    return size() == FProgramSize;
}

bool TklForm::IsProgramPos() const
{
    return geometry().topLeft() == FProgramPos || OuterRect().topLeft() == FProgramOuterPos;
}

bool TklForm::MovedByUser() const
{
    const QWindow* handle = windowHandle();
    return isVisible() && handle && handle->isExposed() && !isMaximized() && !isMinimized() && !IsProgramPos();
}

void TklForm::FitToWorkArea()
{
    const QRect r = FitRectToWorkArea(OuterRect(), FMin, WorkArea());
    ApplyMinSize();
    SetOuterRect(r);
    ResizeLayout(true);
}

void TklForm::ResetSizeAndPosition()
{
    FitToWorkArea();
    SetOuterRect(QRect(CentrePosInside(OuterRect().size(), WorkArea()), OuterRect().size()));
}

void TklForm::CentreOnWorkArea()
{
    const QRect outer = OuterRect();
    SetOuterRect(QRect(CentrePos(outer.size(), WorkArea()), outer.size()));
}

void TklForm::AutoSizeForm()
{
    const QSize content = AutoSizeContent();
    const QSize wanted(OuterWidth(content.width()), OuterHeight(content.height()));
    const QRect r = AutoSizeRect(OuterRect(), wanted, FMin, WorkArea(), FAutoSize);
    FAutoSizeFrame = WindowFrame(this);
    ApplyMinSize();
    if (AutoSizeOnlyComputes())
        return;
    SetOuterRect(r);
    ResizeLayout(true);
}

int TklForm::ShowModal()
{
    setResult(0);
    return kl::ExecModal(this);
}

void TklForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (Event->spontaneous() || !FixedBorder())
        return;
    // The size counts the frame of the program's windows already on screen.
    FitToWorkArea();
    const QMainWindow* main = nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<const QMainWindow*>(w); m && m->isVisible() && !m->isMinimized())
            main = m;
    const QRect outer = OuterRect();
    const QPoint centre = main ? OuterGeometry(main).center() : WorkArea().center();
    QRect over(QPoint(), outer.size());
    over.moveCenter(centre);
    SetOuterRect(InsideWorkArea(over, WorkArea()));
}

void TklForm::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    if (FConstructed)
        ResizeLayout(true);
}

void TklForm::ActivateOverMain(bool ClosesProgress)
{
    kl::RestoreMainWindow();
    if (ClosesProgress && UF_Progress && UF_Progress->isVisible())
        UF_Progress->close();
}
