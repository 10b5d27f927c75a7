#include "ui/klTypingGuard.h"

#include "app/Utils.h"
#include "app/klUIL.h"
#include "ui/klBalloonHint.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

const char* const GuardMax = "klGuardMax";
const char* const GuardChars = "klGuardChars";

// The refused characters of a set, and the balloon's line that lists them.
// Paths are POSIX paths: the slash separates their folders and is typed.
const QString PathChars = QStringLiteral("\"*<>?|");
const QString PathLine = QStringLiteral("* ? \" < > |");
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
    auto* window = qobject_cast<QWidget*>(Parent);
    FBalloon = new TklBalloonHint(window);
    FBalloon->HideAfter = 2500;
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
    FBalloon->HideHint();
}

QString TklTypingGuard::BalloonText() const
{
    return FBalloon->ShownText();
}

void TklTypingGuard::ShowBalloon(QLineEdit* Box, const QString& Text)
{
    QRect target(Box->mapToGlobal(QPoint(0, 0)), Box->size());
    if (AtCaret) {
        // A line of the box's height at the caret.
        const QRect caret = Box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.isValid() ? std::clamp(caret.left(), 0, std::max(Box->width() - 1, 0)) : 0;
        target = QRect(Box->mapToGlobal(QPoint(x, 0)), QSize(1, Box->height()));
    }
    FBalloon->Description = Text;
    FBalloon->ShowHint(Box, target);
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
