#pragma once
// Checks typing in the edit boxes of a dialog as it happens: a full box
// swallows every key but Backspace, Tab, Enter and Esc, refused characters
// are swallowed, and either shows a balloon at the box; Ctrl+A selects the
// whole text.
#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class TklBalloonHint;

class TklTypingGuard : public QObject {
    Q_OBJECT
public:
    // The characters a box refuses.
    enum TCharSet { csAny, csPath, csWS };

    // Parent is the window whose boxes it guards.
    explicit TklTypingGuard(QObject* Parent);

    void Guard(QLineEdit* Box, int MaxLength, TCharSet Chars);
    void HideBalloon();
    // The text of the balloon while it shows ("" when hidden).
    QString BalloonText() const;
    // Whether the balloon points at the caret (else at the whole box).
    bool AtCaret = true;
    // Runs before every key a guarded box receives (the windows hide their
    // balloon and handle Enter there); answers true when it took the key.
    std::function<bool(QLineEdit* Box, int Key, Qt::KeyboardModifiers Modifiers)> OnKeyDown;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowBalloon(QLineEdit* Box, const QString& Text);
    TklBalloonHint* FBalloon = nullptr;
};
