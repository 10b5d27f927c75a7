// The base of the main window's pages and the make-up, text and size helpers
// that the window and its pages share.
#include "ui/klMainPage.h"

#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "controls/klDateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QToolButton>

#include <cmath>

// In the initialiser list the name before the bracket is the member and the one inside it is the
// parameter, although both are spelled alike.
TklMainPage::TklMainPage(TUF_Main* Form, QWidget* Parent, const QString& Name, int TabText, int TabGlyph)
    : QWidget(Parent), TabText(TabText), TabGlyph(TabGlyph), F(Form)
{
    setObjectName(Name);
}

namespace klmain {

QIcon Glyph(int Index)
{
    return QIcon(klImages::IL_Main_16(Index));
}

QPushButton* Button(QWidget* Parent, const QString& Name, int Image)
{
    auto* b = Make<QPushButton>(Parent, Name);
    // A negative index makes a button without an icon.
    if (Image >= 0)
        b->setIcon(Glyph(Image));
    b->setAutoDefault(false);
    return b;
}

QToolButton* Toggle(QWidget* Parent, const QString& Name)
{
    auto* b = Make<QToolButton>(Parent, Name);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QLabel* CaptionPanel(QWidget* Parent, const QString& Name)
{
    auto* p = Make<QLabel>(Parent, Name);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // A label does not paint its background role by itself; without the fill the button colour
    // would not show.
    p->setAutoFillBackground(true);
    p->setBackgroundRole(QPalette::Button);
    p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return p;
}

QLabel* NotePanel(QWidget* Parent, const QString& Name)
{
    // Takes fill, colour and alignment from CaptionPanel and removes the frame, so a change there
    // reaches note panels too.
    QLabel* p = CaptionPanel(Parent, Name);
    p->setFrameStyle(QFrame::NoFrame);
    return p;
}

QLabel* StatusImage(QWidget* Parent, const QString& Name)
{
    auto* i = Make<QLabel>(Parent, Name);
    i->setPixmap(klImages::IL_Main_2221(klImages::StatusNeutral));
    i->resize(22, 21);
    return i;
}

QFrame* Bevel(QWidget* Parent, const QString& Name)
{
    auto* b = Make<QFrame>(Parent, Name);
    b->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    b->setFixedHeight(2);
    return b;
}

QLineEdit* Edit(QWidget* Parent, const QString& Name, bool ReadOnly)
{
    auto* e = Make<QLineEdit>(Parent, Name);
    e->setReadOnly(ReadOnly);
    return e;
}

void ShowBox(QLineEdit* Box)
{
    // Click focus takes the box out of the Tab order, while its text can still be selected with
    // the mouse. The background is copied from the palette as it is now.
    Box->setFocusPolicy(Qt::ClickFocus);
    QPalette pal = Box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    Box->setPalette(pal);
}

QDateEdit* DatePicker(QWidget* Parent, const QString& Name)
{
    auto* d = Make<TklDateEdit>(Parent, Name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return d;
}

QString Pad(int Id)
{
    return Format(QStringLiteral(" %s "), {getUIT(Id)});
}

QString Title(int Id)
{
    return Format(QStringLiteral("  %s "), {getUIT(Id)});
}

QString Hint(std::initializer_list<int> Ids, int Value)
{
    QStringList lines;
    for (int id : Ids) {
        const QString t = getUIT(id);
        // Texts without %d bypass Format, so a percent sign in them is left alone. Those with it
        // all receive the same Value.
        lines << (t.contains(QStringLiteral("%d")) ? Format(t, {Value}) : t);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void FillDropDown(QComboBox* Box, const QList<int>& Ids)
{
    Box->clear();
    for (int id : Ids)
        Box->addItem(getUIT(id));
    // An item's index is the position of its text in Ids. With an empty list the box stays without
    // a current item.
    Box->setCurrentIndex(0);
}

int Sc(int Width)
{
    // Widths are designed for an average character width of 6. A width of 80 stays 80 at 6 and
    // becomes 93 at 7, rounded from 93.33.
    return int(std::lround(double(Width) * intAvgCharWidth / 6.0));
}

int BtnH()
{
    return intTextHeight + intBBtnPad;
}

int ToggleH()
{
    return intTextHeight + intSBtnPad;
}

int SmallH()
{
    return intTextHeight + intSmallBBtnPad;
}

int PanelH()
{
    return intTextHeight + 8;
}

int EditH()
{
    // Asks a temporary edit, so the height follows the application's style and font; an
    // application object must exist.
    return QLineEdit().sizeHint().height();
}

int Bottom(const QWidget* W)
{
    return W->y() + W->height();
}

int Right(const QWidget* W)
{
    return W->x() + W->width();
}

int CheckWidth(const QCheckBox* Box)
{
    // The 4 is the gap between mark and text: an indicator of 13 and a text of 60 give 77.
    const int mark = Box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Box) + 4;
    return mark + Box->fontMetrics().horizontalAdvance(Box->text());
}

void FitEditHeights(QWidget* Root, int EditHeight)
{
    // Finds edits at any depth below Root. The width is kept, and the height does not fall below
    // the text height + 8.
    for (QLineEdit* e : Root->findChildren<QLineEdit*>())
        e->resize(e->width(), std::max(EditHeight, intTextHeight + 8));
}

void FixSize(std::initializer_list<QWidget*> Widgets, int W, int H)
{
    // A negative W or H keeps that dimension at its present value, but fixes it there all the
    // same.
    for (QWidget* w : Widgets)
        w->setFixedSize(W < 0 ? w->width() : W, H < 0 ? w->height() : H);
}

void FixSmallButtons(std::initializer_list<QWidget*> Buttons)
{
    for (QWidget* b : Buttons)
        b->setFixedSize(Sc(26), SmallH());
}

void FixSmallButtons(const QList<QPushButton*>& Buttons)
{
    for (QPushButton* b : Buttons)
        b->setFixedSize(Sc(26), SmallH());
}

void FitLabels(const QList<QLabel*>& Labels)
{
    for (QLabel* l : Labels)
        l->adjustSize();
}

void FitCheckBoxes(const QList<QCheckBox*>& Boxes)
{
    for (QCheckBox* c : Boxes)
        c->setFixedSize(CheckWidth(c), std::max(intTextHeight, c->sizeHint().height()));
}

int Widest(const QList<QWidget*>& Widgets)
{
    // An empty list gives 0.
    int w = 0;
    for (const QWidget* x : Widgets)
        w = std::max(w, x->width());
    return w;
}

void ArrangeRows(const QList<TklFieldRow>& Rows, int EditLeft)
{
    // Each row starts 6 pixels below the box or panel before it, so heights must be final before
    // this runs. Boxes 21 high start at 0, 27 and 54, and a label 13 high beside the first sits at
    // 4.
    int top = 0;
    for (const TklFieldRow& row : Rows) {
        if (row.Panel) {
            row.Box->move(0, top);
            top = Bottom(row.Box) + 6;
            continue;
        }
        QWidget* box = row.Box;
        box->move(EditLeft, top);
        // Changes the vertical position and keeps x, so the widgets in Beside must already stand
        // at their horizontal places.
        const auto centre = [box](QWidget* W) { W->move(W->x(), box->y() + (box->height() - W->height()) / 2); };
        if (row.Label) {
            row.Label->move(8, row.Label->y());
            centre(row.Label);
        }
        for (QWidget* w : row.Beside)
            centre(w);
        top = Bottom(box) + 6;
    }
}

void ColourPage(const QList<QWidget*>& Panels, const QList<QWidget*>& Boxes, bool Enabled)
{
    // Colours come from the application's palette and not from the widget's, so a page greyed
    // earlier gets its normal colours back. The widgets' enabled state is not touched; setColor
    // without a group sets the colour for all states.
    const QPalette base = QApplication::palette();
    const QColor text = base.color(Enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    for (QWidget* p : Panels) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::WindowText, text);
        p->setPalette(pal);
    }
    for (QWidget* b : Boxes) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::Base, base.color(Enabled ? QPalette::Base : QPalette::Button));
        b->setPalette(pal);
    }
}

void ClearUndo(QLineEdit* Edit)
{
    // Setting the same text empties the undo buffer and changes nothing else.
    const QSignalBlocker block(Edit);
    // setText moves the cursor to the end, so its position is kept and put back. The blocker holds
    // back textChanged, since the text is the same.
    const int at = Edit->cursorPosition();
    Edit->setText(Edit->text());
    Edit->setCursorPosition(at);
}

void FocusField(QWidget* W, bool SelectAll)
{
    // A null or disabled widget is skipped, so callers need not test first. SelectAll matters for
    // line edits and is ignored for other widgets.
    if (!W || !W->isEnabled())
        return;
    if (auto* e = qobject_cast<QLineEdit*>(W); e && SelectAll)
        e->selectAll();
    W->setFocus();
}

} // namespace klmain
