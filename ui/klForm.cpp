#include "ui/klForm.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/Utils.h"
#include "app/klMainHooks.h"
#include "app/klModal.h"
#include "app/klWM.h"

#include <QResizeEvent>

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
    FProgramPos = pos();
    FConstructed = true;
}

void TklForm::SetFonts()
{
    QFont f = font();
    ApplySystemFont(f);
    setFont(f);
}

QRect TklForm::OuterRect() const
{
    const TklFrameExtents f = WindowFrame(this);
    return QRect(pos(), QSize(width() + f.horizontal(), height() + f.vertical()));
}

void TklForm::SetOuterRect(const QRect& R)
{
    const TklFrameExtents f = WindowFrame(this);
    const QSize client(std::max(R.width() - f.horizontal(), 0), std::max(R.height() - f.vertical(), 0));
    FProgramSize = client;
    FProgramPos = R.topLeft();
    if (pos() != R.topLeft())
        move(R.topLeft());
    if (size() != client)
        resize(client);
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
    ApplyMinSize();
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
    return pos() == FProgramPos;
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
