#pragma once
// TklDateEdit: a date picker that also takes a whole date typed over its
// text. Typed over a selection of the whole text, the characters go into the
// box as they stand (not part by part); the text is taken when the typing
// ends (Enter, Tab, leaving the box, a step, the calendar) if it is a date in the
// picker's own format within its range. Any other text is refused: the
// picker beeps, keeps its date and shows it again, selected.
// A part selected on its own is typed and stepped as in any date picker.
#include <QDateEdit>
#include <QString>

class TklDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TklDateEdit(QWidget* Parent = nullptr);

    void stepBy(int Steps) override;
    // Ends the typing: the text becomes the date, or is refused. A command
    // that reads the date while the box still has the focus (a shortcut, a
    // close of the window) calls it first, as leaving the box would.
    void TakeTyped();

protected:
    QValidator::State validate(QString& Input, int& Pos) const override;
    void fixup(QString& Input) const override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;
    void mousePressEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Typing has begun, or goes on, with Event's text.
    bool TypeIn(QKeyEvent* Event);
    // A key that edits the typed text in place (cursor moves, deletions).
    static bool EditsInPlace(const QKeyEvent* Event);
    // A key that only changes what the next key types (Shift, Caps Lock...).
    static bool IsModifier(const QKeyEvent* Event);

    bool FTyping = false;
    QString FTyped; // the text as typed, to see that nothing else replaced it
};
