#include "app/klWM.h"

#include "app/klWindowFrame.h"

#include "app/REG_Utils.h"
#include "app/Utils.h"
#include "app/klUP.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace {

bool g_workAreaOverridden = false;
QRect g_workAreaOverride;

Qt::WindowStates NormalState(const QWidget* Form)
{
    return Form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

// The left (or top) edge of a window of Extent pixels placed at Pos within
// the work area span [Low, Low + Span): a negative Pos centres the window;
// it is then moved right of the low edge and left of the high edge.
int FitPosition(int Pos, int Extent, int Low, int Span)
{
    int p = Pos;
    if (p < 0)
        p = Low + (Span - Extent) / 2;
    if (p < Low)
        p = Low;
    if (p + Extent > Low + Span)
        p = Low + Span - Extent;
    return p;
}

} // namespace

QRect WMWorkArea(const QWidget* Form)
{
    if (g_workAreaOverridden)
        return g_workAreaOverride;
    const QScreen* s = Form ? Form->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void SetWMWorkAreaOverride(const QRect& Area)
{
    g_workAreaOverridden = !Area.isNull();
    g_workAreaOverride = Area;
}

// ---------------------------------------------------------------------------
// TklWM
// ---------------------------------------------------------------------------

void TklWM::setLeft(int Value)
{
    if (FLeft != Value)
        FLeft = Value;
}

void TklWM::setTop(int Value)
{
    if (FTop != Value)
        FTop = Value;
}

void TklWM::setHeight(int Value)
{
    if (FHeight != Value)
        FHeight = Value;
}

void TklWM::setWidth(int Value)
{
    if (FWidth != Value)
        FWidth = Value;
}

void TklWM::setWindowSize(int Value)
{
    if (FWindowSize != 0 && FWindowSize != 1)
        FWindowSize = 0;
    if (FWindowSize != Value)
        FWindowSize = Value;
}

void TklWM::setSplitterLeft(int Value)
{
    if (FSplitterLeft != Value)
        FSplitterLeft = Value;
}

void TklWM::setWasMaximized(bool Value)
{
    if (FWasMaximized != Value)
        FWasMaximized = Value;
}

void TklWM::setFormPositionReset(bool Value)
{
    if (FFormPositionReset != Value)
        FFormPositionReset = Value;
}

void TklWM::setDefaultHeight(int Value)
{
    if (FDefaultHeight != Value)
        FDefaultHeight = Value;
}

void TklWM::setDefaultWidth(int Value)
{
    if (FDefaultWidth != Value)
        FDefaultWidth = Value;
}

void TklWM::setDefaultSplitterLeft(int Value)
{
    if (FDefaultSplitterLeft != Value)
        FDefaultSplitterLeft = Value;
}

void TklWM::Restore(QWidget* Form, bool WithSize)
{
    if (!Form)
        return;
    const QRect wa = WMWorkArea(Form);
    const TklFrameExtents f = WindowFrame(Form);
    // The window is sized and placed in its normal state; maximizing comes
    // last so that the normal-state rectangle is the restored one.
    if (WithSize) {
        if (Form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            Form->setWindowState(NormalState(Form));
        int h = FHeight < 0 ? FDefaultHeight : FHeight;
        int w = FWidth < 0 ? FDefaultWidth : FWidth;
        w = std::min(std::max(w, Form->minimumWidth()), wa.width() - f.horizontal());
        h = std::min(std::max(h, Form->minimumHeight()), wa.height() - f.vertical());
        Form->resize(w, h);
    }
    if (FFormPositionReset) {
        setLeft(-1);
        setTop(-1);
        setFormPositionReset(false);
    }
    // Left and Top are those of the window's outer rectangle, the frame that
    // the window manager adds counted.
    const int x = FitPosition(FLeft, Form->width() + f.horizontal(), wa.left(), wa.width());
    const int y = FitPosition(FTop, Form->height() + f.vertical(), wa.top(), wa.height());
    MoveOuter(Form, QPoint(x, y));
    if (WithSize && FWindowSize == 1)
        Form->setWindowState(NormalState(Form) | Qt::WindowMaximized);
}

void TklWM::Store(QWidget* Form, bool WithSize)
{
    if (!Form)
        return;
    const QRect wa = WMWorkArea(Form);
    const bool minimized = Form->isMinimized();
    // A window minimized from the maximized state keeps both state bits.
    const bool maximized = !minimized && Form->isMaximized();
    const TklFrameExtents f = WindowFrame(Form);
    QRect r(OuterGeometry(Form).topLeft(), Form->size());
    if (minimized || maximized) {
        const QRect normal = Form->normalGeometry();
        if (!normal.isEmpty())
            r = QRect(NormalOuterGeometry(Form).topLeft(), normal.size());
    }
    setLeft(std::max(r.left(), 0));
    setTop(std::max(r.top(), 0));
    if (WithSize) {
        setHeight(std::min(std::max(r.height(), Form->minimumHeight()), wa.height() - f.vertical()));
        setWidth(std::min(std::max(r.width(), Form->minimumWidth()), wa.width() - f.horizontal()));
        const bool wasMax = minimized && (FWasMaximized || (Form->windowState() & Qt::WindowMaximized));
        setWindowSize(maximized || wasMax ? 1 : 0);
    }
}

void TklWM::Reset(QWidget* Form, bool WithSize)
{
    if (!Form)
        return;
    const QRect wa = WMWorkArea(Form);
    if (WithSize) {
        Form->setWindowState(NormalState(Form));
        setWindowSize(0);
        Form->resize(FDefaultWidth, FDefaultHeight);
        setHeight(FDefaultHeight);
        setWidth(FDefaultWidth);
    }
    const TklFrameExtents f = WindowFrame(Form);
    const int x = wa.left() + (wa.width() - Form->width() - f.horizontal()) / 2;
    const int y = wa.top() + (wa.height() - Form->height() - f.vertical()) / 2;
    MoveOuter(Form, QPoint(x, y));
    setLeft(x);
    setTop(y);
    setSplitterLeft(FDefaultSplitterLeft);
    setFormPositionReset(true);
}

// ---------------------------------------------------------------------------
// TklWMs
// ---------------------------------------------------------------------------

TklWMs::TklWMs()
    : FRegKey(QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\WMs"))
{
    FItems.push_back(std::make_unique<TklWM>());
}

TklWMs::~TklWMs()
{
    while (!FItems.empty())
        FItems.pop_back();
}

int TklWMs::Add()
{
    FItems.push_back(std::make_unique<TklWM>());
    FCount = static_cast<int>(FItems.size()) - 1;
    return FCount;
}

TklWM* TklWMs::getItems(int Index) const
{
    return CheckedItem(FItems, Index, FCount, QStringLiteral("WM.getItems")).get();
}

namespace {

QString SlotKey(const QString& RegKey, int Index)
{
    return RegKey + QStringLiteral("\\WM_") + QString::number(Index);
}

} // namespace

void TklWMs::Load()
{
    QStringList errors;
    // One reading of the store for all the values.
    TRegReadBatch Batch;
    for (int n = 1; n <= FCount; ++n) {
        TklWM* wm = FItems[static_cast<size_t>(n)].get();
        const QString key = SlotKey(FRegKey, n);
        // A value that cannot be read takes its default; the others are still read.
        auto readInt = [&](const char* Name, int Default, void (TklWM::*Set)(int)) {
            int v = Default;
            try {
                v = RegReadInteger(HKEY_CURRENT_USER, key, QLatin1String(Name), Default);
            } catch (const Exception& e) {
                errors << e.Message;
            }
            (wm->*Set)(v);
        };
        readInt("Left", -1, &TklWM::setLeft);
        readInt("Top", -1, &TklWM::setTop);
        readInt("Height", -1, &TklWM::setHeight);
        readInt("Width", -1, &TklWM::setWidth);
        readInt("WindowSize", 0, &TklWM::setWindowSize);
        readInt("SplitterLeft", -1, &TklWM::setSplitterLeft);
        bool reset = false;
        try {
            reset = RegReadBool(HKEY_CURRENT_USER, key, QStringLiteral("FormPositionReset"), false);
        } catch (const Exception& e) {
            errors << e.Message;
        }
        wm->setFormPositionReset(reset);
    }
    if (!errors.isEmpty())
        ShowRegReadError(errors);
}

void TklWMs::Validate()
{
    for (int n = 1; n <= FCount; ++n) {
        TklWM* wm = FItems[static_cast<size_t>(n)].get();
        if (wm->Left() < -1)
            wm->setLeft(-1);
        if (wm->Top() < -1)
            wm->setTop(-1);
        if (wm->Height() < -1)
            wm->setHeight(-1);
        if (wm->Width() < -1)
            wm->setWidth(-1);
        if (wm->SplitterLeft() < -1)
            wm->setSplitterLeft(-1);
        if (wm->WindowSize() != 0 && wm->WindowSize() != 1)
            wm->setWindowSize(0);
    }
}

void TklWMs::WriteItem(int Index)
{
    const TklWM* wm = FItems[static_cast<size_t>(Index)].get();
    const QString key = SlotKey(FRegKey, Index);
    RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Left"), wm->Left());
    RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Top"), wm->Top());
    RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Height"), wm->Height());
    RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Width"), wm->Width());
    RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("WindowSize"), wm->WindowSize());
    RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("SplitterLeft"), wm->SplitterLeft());
    RegWriteBool(HKEY_CURRENT_USER, key, QStringLiteral("FormPositionReset"), wm->FormPositionReset());
}

void TklWMs::Save()
{
    try {
        TRegWriteBatch Batch;
        for (int n = 1; n <= FCount; ++n)
            WriteItem(n);
        Batch.Commit();
    } catch (const Exception& e) {
        ShowRegWriteError({e.Message});
    }
}

void TklWMs::SaveItem(int Index)
{
    if (CheckIndex(Index, 1, FCount, QStringLiteral("WM.SaveItem")))
        return;
    try {
        TRegWriteBatch Batch;
        WriteItem(Index);
        Batch.Commit();
    } catch (const Exception& e) {
        ShowRegWriteError({e.Message});
    }
}
