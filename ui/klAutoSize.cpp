#include "ui/klAutoSize.h"

#include "app/OBJ_Utils.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "ui/klForm.h"

#include <QEvent>
#include <QToolButton>
#include <QWindowStateChangeEvent>

TklAutoSize::TklAutoSize(TklForm* Form, QToolButton* Toggle, int Slot, TGetter Get, TSetter Set,
                         bool Maximizable, std::function<bool()> Busy)
    : QObject(Form), FForm(Form), FToggle(Toggle), FSlot(Slot), FGet(Get), FSet(Set), FMaximizable(Maximizable),
      FBusy(std::move(Busy))
{
    FToggle->setCheckable(true);
    connect(FToggle, &QToolButton::clicked, this, [this](bool Down) {
        if (!FLoading && Down)
            FForm->AutoSizeForm();
    });
    FForm->installEventFilter(this);
}

TklWM* TklAutoSize::Placement() const
{
    return objWMs && FSlot >= 1 && FSlot <= objWMs->Count() ? objWMs->getItems(FSlot) : nullptr;
}

void TklAutoSize::RestorePlacement(int Width, int Height)
{
    if (TklWM* wm = Placement()) {
        wm->setDefaultWidth(Width);
        wm->setDefaultHeight(Height);
        wm->Restore(FForm, true);
        objWMs->SaveItem(FSlot);
    } else {
        FForm->resize(Width, Height);
    }
    Load();
}

void TklAutoSize::Activate()
{
    TklWM* wm = Placement();
    if (FForm->isMaximized() && wm && wm->WindowSize() == 0) {
        FForm->showNormal();
        FForm->CentreOnWorkArea();
    }
    if (FForm->isMaximized())
        FToggle->setEnabled(false);
    Load();
    if (FToggle->isEnabled() && FToggle->isChecked())
        FForm->AutoSizeForm();
    if (wm && wm->FormPositionReset()) {
        FForm->CentreOnWorkArea();
        wm->setFormPositionReset(false);
        objWMs->SaveItem(FSlot);
    }
}

void TklAutoSize::StorePlacement()
{
    if (TklWM* wm = Placement()) {
        wm->Store(FForm, true);
        objWMs->SaveItem(FSlot);
    }
    Store();
}

void TklAutoSize::Load()
{
    FLoading = true;
    FToggle->setChecked(Pref());
    FLoading = false;
}

bool TklAutoSize::Pref() const
{
    if (!objUP || !FGet)
        return true;
    return (objUP->*FGet)();
}

void TklAutoSize::SetPref(bool Value)
{
    if (objUP && FSet)
        (objUP->*FSet)(Value);
}

void TklAutoSize::Store()
{
    SetPref(FToggle->isChecked());
    if (objUP)
        objUP->Save();
}

void TklAutoSize::Release(bool StorePref)
{
    FLoading = true;
    FToggle->setChecked(false);
    FLoading = false;
    if (StorePref) {
        SetPref(false);
        if (objUP)
            objUP->Save();
    }
}

bool TklAutoSize::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != FForm)
        return false;
    TklForm* f = FForm;
    const bool away = !f->isVisible() || (FBusy && FBusy()) || f->isMaximized() || f->isMinimized();
    switch (Event->type()) {
    case QEvent::Resize:
        // The user sized the window by a border: Auto Size goes up at once.
        if (!away && !f->IsProgramSize())
            Release(true);
        break;
    case QEvent::Move: {
        // Moving a window that had to be made smaller than its computed size
        // switches Auto Size off; the preference follows when it closes.
        if (away || !f->MovedByUser())
            break;
        if (FToggle->isChecked() && f->SmallerThanAutoSize())
            Release(false);
        break;
    }
    case QEvent::WindowStateChange: {
        if (!FMaximizable)
            break;
        const auto* e = static_cast<QWindowStateChangeEvent*>(Event);
        if (f->isMaximized()) {
            FToggle->setEnabled(false);
        } else if (e->oldState() & Qt::WindowMaximized) {
            FToggle->setEnabled(true);
            if (FToggle->isChecked())
                QMetaObject::invokeMethod(
                    f, [this] {
                        if (!FForm->isMaximized() && FToggle->isChecked())
                            FForm->AutoSizeForm();
                    },
                    Qt::QueuedConnection);
        }
        break;
    }
    default: break;
    }
    return false;
}
