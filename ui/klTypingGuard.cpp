#include "ui/klTypingGuard.h"

#include "app/Utils.h"
#include "app/klUIL.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <algorithm>

namespace {

const char* const GuardMax = "klGuardMax";
const char* const GuardChars = "klGuardChars";

// The refused characters of a set, and the balloon's line that lists them.
const QString PathChars = QStringLiteral("\"*/<>?|");
const QString PathLine = QStringLiteral("/ * ? \" < > |");
const QString WSChars = QStringLiteral("*/:?[\\]");
const QString WSLine = QStringLiteral("\\ / : * ? [ ]");

bool IsEditingKey(int Key)
{
    return Key == Qt::Key_Backspace || Key == Qt::Key_Tab || Key == Qt::Key_Backtab || Key == Qt::Key_Return ||
           Key == Qt::Key_Enter || Key == Qt::Key_Escape;
}

} // namespace

TklTypingGuard::TklTypingGuard(QObject* Parent) : QObject(Parent)
{
    // The balloon goes when its window moves or another application is activated.
    if (Parent)
        Parent->installEventFilter(this);
}

void TklTypingGuard::Guard(QLineEdit* Box, int MaxLength, TCharSet Chars)
{
    Box->setMaxLength(MaxLength);
    Box->setProperty(GuardMax, MaxLength);
    Box->setProperty(GuardChars, int(Chars));
    Box->installEventFilter(this);
}

void TklTypingGuard::HideBalloon()
{
    FShown.clear();
    QToolTip::hideText();
}

void TklTypingGuard::ShowBalloon(QLineEdit* Box, const QString& Text)
{
    FShown = Text;
    // At the caret: its x from the text before it.
    const int x = Box->fontMetrics().horizontalAdvance(Box->text().left(Box->cursorPosition())) + 4;
    QToolTip::showText(Box->mapToGlobal(QPoint(std::min(x, Box->width()), Box->height())), Text, Box, QRect(), 2500);
}

bool TklTypingGuard::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == parent()) {
        if (Event->type() == QEvent::Move || Event->type() == QEvent::WindowDeactivate ||
            Event->type() == QEvent::Hide)
            HideBalloon();
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(Watched);
    if (!box || Event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    if (OnKeyDown && OnKeyDown(box, key->key(), key->modifiers()))
        return true;
    if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
        box->selectAll();
        return true;
    }
    if (IsEditingKey(key->key()) || key->text().isEmpty() || box->isReadOnly())
        return false;
    const int max = box->property(GuardMax).toInt();
    if (box->text().size() >= max && !box->hasSelectedText()) {
        ShowBalloon(box, Format(getUIT(1673), {max}));
        return true;
    }
    const int set = box->property(GuardChars).toInt();
    const QString& refused = set == csPath ? PathChars : set == csWS ? WSChars : QString();
    for (QChar c : key->text()) {
        if (refused.contains(c)) {
            ShowBalloon(box, getUIT(1652) + QLatin1Char('\n') + (set == csPath ? PathLine : WSLine));
            return true;
        }
    }
    return false;
}
