#pragma once
// The Auto Size toggle of a sizable window with a remembered placement, and
// the rules that switch it: the toggle follows a user preference (read on
// creation and on every showing, stored when the window closes with the
// placement); pressing it fits the window to its content;
// sizing the window by a border releases it and stores the released state at
// once; moving a window that had to be made smaller than its computed size
// releases it without storing; maximising disables it and restoring enables
// it again, fitting the window at once when it is down.
#include <QObject>

#include <functional>

class QToolButton;
class TklForm;
class TklUP;

class TklAutoSize : public QObject {
    Q_OBJECT
public:
    using TGetter = bool (TklUP::*)() const;
    using TSetter = void (TklUP::*)(bool);
    // Watches Form's size, position and state; Busy answers true while the
    // window itself is showing or closing, when the rules stay out. Slot is
    // the window's placement slot.
    TklAutoSize(TklForm* Form, QToolButton* Toggle, int Slot, TGetter Get, TSetter Set, bool Maximizable,
                std::function<bool()> Busy);

    // Creation: the placement restored with the design size (Width, Height)
    // as its default and saved again, then the toggle loaded.
    void RestorePlacement(int Width, int Height);
    // Showing: a maximised window that the slot records as normal made normal
    // and centred; the toggle disabled while maximised, loaded, and the
    // window fitted when it is down; centred when the placements were reset.
    void Activate();
    // Closing: the placement and the preference stored.
    void StorePlacement();

    // The toggle := the preference, under the guard flag (its click does nothing).
    void Load();
    // The preference (true without user preferences).
    bool Pref() const;
    void SetPref(bool Value);
    // The preference := the toggle's state, and the preferences saved.
    void Store();
    // Whether the program itself is changing the toggle.
    bool Loading() const { return FLoading; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Release(bool StorePref);

    class TklWM* Placement() const;

    TklForm* FForm;
    QToolButton* FToggle;
    int FSlot;
    TGetter FGet;
    TSetter FSet;
    bool FMaximizable;
    std::function<bool()> FBusy;
    bool FLoading = false;
};
