#pragma once
// A balloon hint: a short warning that points at a spot of a control (the
// caret of an edit box, a grid cell) and goes away after a while or when the
// window hides it. The windows that check typing as it happens own one.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QLabel;
class QWidget;

class TklBalloonHint : public QObject {
    Q_OBJECT
public:
    // The balloon belongs to Owner's window and goes with it.
    explicit TklBalloonHint(QWidget* Owner);
    ~TklBalloonHint() override;

    // The text shown by the next ShowHint; lines are separated by "\n".
    QString Description;
    // Milliseconds until a shown balloon hides itself (0: it stays).
    int HideAfter = 2500;

    // Shows Description pointing at Rect (screen coordinates): the balloon's
    // tip sits at the bottom left of Rect. Control is the control the
    // warning is about; the balloon hides when that control goes away.
    void ShowHint(QWidget* Control, const QRect& Rect);
    void HideHint();
    bool Showing() const;
    // The text of the shown balloon ("" when hidden).
    QString ShownText() const;
    // Where the balloon points (screen coordinates) while it is shown.
    QRect Target() const { return FTarget; }

private:
    QLabel* FTip = nullptr;
    QTimer FTimer;
    QRect FTarget;
    QPointer<QWidget> FControl;
};
