// The input guards of the main window: typing is checked as it happens. A
// key that an edit box refuses (the box is full, or the character cannot be
// used in the field) is swallowed and the balloon BH_Main says why at the
// caret. The caller table says which guards each edit box runs; the key
// handlers of the Home and S Curve Files boxes also move along their tab
// with Enter and Shift+Enter.
#include "ui/F_Main.h"

#include "app/Utils.h"
#include "app/klUIL.h"
#include "controls/klGrid.h"
#include "spreadsheet/klXL.h"
#include "app/OBJ_Utils.h"
#include "ui/F_Main_SCF.h"
#include "ui/klBalloonHint.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVariant>

namespace {

constexpr int MaxLengthText = 1673;
constexpr int CannotUseText = 1652;
constexpr int NumericText = 1678;
constexpr int RangeText = 1706;

// The characters that the filters list in their balloons' second lines.
// Paths are POSIX paths: the slash separates their folders and is typed.
const QString PathCharsLine = QStringLiteral("* ? \" < > |");
const QString WSCharsLine = QStringLiteral("\\ / : * ? [ ]");

// Keys that every guard lets through: Backspace, Tab, Enter, Escape.
bool IsEditingKey(QChar Key)
{
    const char16_t c = Key.unicode();
    return c == 8 || c == 9 || c == 13 || c == 27;
}

// A character code of 256 or more is never in a set.
bool InSet(QChar Key, const char* Set)
{
    const char16_t c = Key.unicode();
    if (c == 0 || c >= 256)
        return false;
    for (const char* p = Set; *p; ++p)
        if (static_cast<unsigned char>(*p) == c)
            return true;
    return false;
}

bool IsDigit(QChar Key)
{
    return Key.unicode() >= u'0' && Key.unicode() <= u'9';
}

// The edit box a character guard works on: editable and with a key to judge.
QLineEdit* EditableBox(QObject* Sender, QChar Key)
{
    auto* e = qobject_cast<QLineEdit*>(Sender);
    if (!e || e->isReadOnly() || Key.isNull())
        return nullptr;
    return e;
}

// The character a key press types, as the guards judge it: the four editing
// keys by their codes, otherwise the first character of the typed text.
// Keys that type nothing (arrows, Delete) and control characters of
// shortcuts (Ctrl+C, Ctrl+V) are not key presses; the box handles them.
QChar TypedChar(const QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QChar(9);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    default: break;
    }
    const QString text = Event->text();
    if (text.isEmpty())
        return QChar();
    const QChar c = text.front();
    if (c.unicode() < 32 || c.unicode() == 127)
        return QChar();
    return c;
}

} // namespace

// Routes the key and focus events of the guarded edit boxes to the window's handlers.
class TklMainInput : public QObject {
public:
    explicit TklMainInput(TUF_Main* Form) : QObject(Form), F(Form) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(Watched);
        if (!edit)
            return false;
        if (Event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(Event);
            if (F->EditKeyDown(edit, key))
                return true;
            return F->EditKeyPress(edit, key);
        }
        if (Event->type() == QEvent::FocusOut) {
            // A focus that goes to a menu or another window comes back: no exit.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(Event)->reason();
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                F->EditExit(edit);
        }
        return false;
    }

private:
    TUF_Main* F;
};

void TUF_Main::InstallInputGuards()
{
    BH_Main = new TklBalloonHint(this);
    FInput = new TklMainInput(this);
}

void TUF_Main::GuardEdit(QLineEdit* Edit, const TklEditGuard& Guard)
{
    FGuards[Edit] = Guard;
    Edit->installEventFilter(FInput);
}

void TUF_Main::EditExit(QLineEdit* Edit)
{
    HideBalloon();
    if (FClosing || !objDV || !objTDs)
        return;
    const auto guard = FGuards.find(Edit);
    if (guard != FGuards.end() && guard->second.Exit)
        guard->second.Exit(Edit);
}

void TUF_Main::HideBalloon()
{
    if (BH_Main)
        BH_Main->HideHint();
}

bool TUF_Main::EditKeyDown(QLineEdit* Edit, QKeyEvent* Event)
{
    const auto guard = FGuards.find(Edit);
    if (guard == FGuards.end() || guard->second.Chain.isEmpty())
        return false;
    HideBalloon();
    const int key = Event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return EnterChain(Edit, guard->second.Chain, Event->modifiers() & Qt::ShiftModifier);
    int k = key;
    KeyDownSelectAll(Edit, k, Event->modifiers());
    return k == 0;
}

bool TUF_Main::EditKeyPress(QLineEdit* Edit, QKeyEvent* Event)
{
    const auto guard = FGuards.find(Edit);
    QChar key = TypedChar(Event);
    if (guard == FGuards.end() || key.isNull())
        return false;
    if (guard->second.MaxLength > 0)
        WarnMaxLengthTB(Edit, key, guard->second.MaxLength);
    if (guard->second.Filter)
        (this->*guard->second.Filter)(Edit, key);
    return key.isNull();
}

bool TUF_Main::EnterChain(QLineEdit* Edit, const QList<QLineEdit*>& Chain, bool Back)
{
    const qsizetype at = Chain.indexOf(Edit);
    const qsizetype to = at + (Back ? -1 : 1);
    if (at >= 0 && to >= 0 && to < Chain.size())
        if (QLineEdit* next = Chain[to]; next && next->isEnabled())
            next->setFocus(Qt::OtherFocusReason);
    return true;
}

void TUF_Main::BalloonAtCaret(QLineEdit* Edit, const QString& Msg)
{
    if (!BH_Main)
        return;
    // A line of the box's height at the caret, in screen coordinates.
    const QRect caret = Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = caret.isValid() ? std::clamp(caret.left(), 0, std::max(Edit->width() - 1, 0)) : 0;
    const QPoint bottom = Edit->mapToGlobal(QPoint(x, Edit->height()));
    BH_Main->Description = Msg;
    BH_Main->ShowHint(Edit, QRect(bottom.x(), bottom.y() - Edit->height(), 1, Edit->height()));
}

void TUF_Main::WarnMaxLengthTB(QObject* Sender, QChar& Key, int MaxLength)
{
    auto* e = qobject_cast<QLineEdit*>(Sender);
    if (!e || e->isReadOnly() || e->text().size() != MaxLength || IsEditingKey(Key) || Key.isNull())
        return;
    Key = QChar();
    BalloonAtCaret(e, Format(getUIT(MaxLengthText), {MaxLength}));
}

void TUF_Main::WarnMaxLengthSG(QObject* Sender, QChar& Key, bool& Allowed, const QRect& CellRect, int MaxLength)
{
    auto* g = qobject_cast<TklGrid*>(Sender);
    if (!g || !BH_Main || Key.isNull() || IsEditingKey(Key) || g->getCellReadOnly(g->Col(), g->Row())
        || g->getCells(g->Col(), g->Row()).size() != MaxLength)
        return;
    Key = QChar();
    Allowed = false;
    BH_Main->Description = Format(getUIT(MaxLengthText), {MaxLength});
    BH_Main->ShowHint(g, CellRect);
}

void TUF_Main::KeyDownSelectAll(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    auto* e = qobject_cast<QLineEdit*>(Sender);
    if (!e)
        return;
    HideBalloon();
    if ((Shift & Qt::ControlModifier) && Key == Qt::Key_A) {
        e->selectAll();
        Key = 0;
    }
}

void TUF_Main::ValidatePathFileName(QObject* Sender, QChar& Key)
{
    QLineEdit* e = EditableBox(Sender, Key);
    if (!e || !InSet(Key, "\"*<>?|"))
        return;
    Key = QChar();
    BalloonAtCaret(e, getUIT(CannotUseText) + QLatin1Char('\n') + PathCharsLine);
}

void TUF_Main::ValidateWS(QObject* Sender, QChar& Key)
{
    QLineEdit* e = EditableBox(Sender, Key);
    if (!e || !InSet(Key, "*/:?[\\]"))
        return;
    Key = QChar();
    BalloonAtCaret(e, getUIT(CannotUseText) + QLatin1Char('\n') + WSCharsLine);
}

void TUF_Main::ValidateTHR(QObject* Sender, QChar& Key)
{
    QLineEdit* e = EditableBox(Sender, Key);
    if (!e || IsEditingKey(Key) || (Key.unicode() < 256 && IsDigit(Key)))
        return;
    Key = QChar();
    // The row limit follows the data source's extension.
    int maxRows = 65536;
    if (objXL) {
        objXL->setFilePath(Trim(TS_SCF->TB_SCF_DSF_DrivePathFilenameExtn->text()));
        maxRows = objXL->MaxRows();
    }
    BalloonAtCaret(e, getUIT(NumericText) + QLatin1Char('\n') + Format(getUIT(RangeText), {1, maxRows - 1}));
}

void TUF_Main::ValidateMHPPPD(QObject* Sender, QChar& Key)
{
    QLineEdit* e = EditableBox(Sender, Key);
    if (!e || IsEditingKey(Key) || IsDigit(Key) || Key == QLatin1Char(',') || Key == QLatin1Char('.'))
        return;
    Key = QChar();
    BalloonAtCaret(e, getUIT(NumericText) + QLatin1Char('\n') + Format(getUIT(RangeText), {0, 24}));
}
