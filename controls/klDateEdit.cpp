#include "controls/klDateEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

TklDateEdit::TklDateEdit(QWidget* Parent) : QDateEdit(Parent)
{
    lineEdit()->installEventFilter(this);
}

QValidator::State TklDateEdit::validate(QString& Input, int& Pos) const
{
    // A whole date being typed is judged when the typing ends; until then the
    // text stands as typed, not fitted part by part to the format.
    if (FTyping)
        return QValidator::Intermediate;
    return QDateEdit::validate(Input, Pos);
}

void TklDateEdit::fixup(QString& Input) const
{
    if (!FTyping)
        QDateEdit::fixup(Input);
}

bool TklDateEdit::TypeIn(QKeyEvent* Event)
{
    const QString text = Event->text();
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (text.isEmpty() || !text.at(0).isPrint() || mods != Qt::NoModifier)
        return false;
    QLineEdit* e = lineEdit();
    if (!FTyping) {
        // Typing a whole date begins over a selection of the whole text.
        if (isReadOnly() || e->text().isEmpty() || e->selectedText() != e->text())
            return false;
        FTyping = true;
    }
    {
        // The picker's own handlers of the box would fit the text to its parts.
        const QSignalBlocker blocker(e);
        e->insert(text);
    }
    FTyped = e->text();
    Event->accept();
    return true;
}

bool TklDateEdit::EditsInPlace(const QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return !(Event->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
    default:
        return false;
    }
}

bool TklDateEdit::IsModifier(const QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

void TklDateEdit::TakeTyped()
{
    if (!FTyping)
        return;
    FTyping = false;
    const QString typed = lineEdit()->text().trimmed();
    // Read in the picker's format, else as the picker reads its own text:
    // whole, and unchanged by the reading but for the case of its letters.
    QDate d = locale().toDate(typed, displayFormat());
    if (!d.isValid()) {
        QString read = typed;
        int pos = 0;
        if (QDateEdit::validate(read, pos) == QValidator::Acceptable && read.compare(typed, Qt::CaseInsensitive) == 0)
            d = dateTimeFromText(read).date();
    }
    if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
        setDate(d);
        return;
    }
    // Not a date of the picker's format and range: refused, the date stays.
    QApplication::beep();
    setDate(date());
    selectAll();
}

void TklDateEdit::keyPressEvent(QKeyEvent* Event)
{
    // The program may have set a date over the typed text.
    if (FTyping && lineEdit()->text() != FTyped)
        FTyping = false;
    if (TypeIn(Event))
        return;
    if (FTyping && IsModifier(Event)) {
        // Shift, pressed on its own before a capital letter, and the like
        // type nothing: the typing goes on.
        Event->accept();
        return;
    }
    if (FTyping) {
        if (EditsInPlace(Event)) {
            const QSignalBlocker blocker(lineEdit());
            QCoreApplication::sendEvent(lineEdit(), Event);
            FTyped = lineEdit()->text();
            Event->accept();
            return;
        }
        if (Event->key() == Qt::Key_Escape) {
            // The typing is dropped; the date is shown again.
            FTyping = false;
            setDate(date());
            selectAll();
            Event->accept();
            return;
        }
        TakeTyped();
    }
    QDateEdit::keyPressEvent(Event);
}

void TklDateEdit::focusOutEvent(QFocusEvent* Event)
{
    TakeTyped();
    QDateEdit::focusOutEvent(Event);
}

bool TklDateEdit::focusNextPrevChild(bool Next)
{
    // Tab moves on from the part it is in: the typed text is taken first.
    TakeTyped();
    return QDateEdit::focusNextPrevChild(Next);
}

void TklDateEdit::mousePressEvent(QMouseEvent* Event)
{
    TakeTyped();
    QDateEdit::mousePressEvent(Event);
}

void TklDateEdit::stepBy(int Steps)
{
    TakeTyped();
    QDateEdit::stepBy(Steps);
}

bool TklDateEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    // A click into the box ends the typing, as leaving it does.
    if (Watched == lineEdit() && FTyping &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick))
        TakeTyped();
    return QDateEdit::eventFilter(Watched, Event);
}
