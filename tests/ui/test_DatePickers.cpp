// The program's date pickers on real widgets: a whole date typed over the
// selected text gives that date; a text that is not a date of the picker's
// format is refused, and the picker keeps and shows its date.
#include "tests/ui/test_F_Main_Support.h"

#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_PreviewDate.h"

#include <QDateEdit>
#include <QLineEdit>

#include <functional>

using kluitest::Key;

namespace {

// Types Text into W key by key, as the keyboard sends it.
void Type(QWidget* W, const QString& Text)
{
    for (const QChar c : Text) {
        Qt::Key k = Qt::Key_unknown;
        if (c == QLatin1Char('-'))
            k = Qt::Key_Minus;
        else if (c == QLatin1Char(' '))
            k = Qt::Key_Space;
        else if (c.isLetterOrNumber())
            k = Qt::Key(c.toUpper().unicode());
        if (!c.isUpper()) {
            Key(W, k, QString(c));
            continue;
        }
        // A capital letter: Shift pressed on its own, the letter, Shift let go.
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::sendEvent(W, &shift);
        Key(W, k, QString(c), Qt::ShiftModifier);
        QKeyEvent unshift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(W, &unshift);
    }
}

// The dates a picker reports while it lives.
struct TChanges {
    explicit TChanges(QDateEdit* W)
    {
        c = QObject::connect(W, &QDateEdit::dateChanged, [this](QDate D) { Dates.push_back(D); });
    }
    ~TChanges() { QObject::disconnect(c); }
    std::vector<QDate> Dates;
    QMetaObject::Connection c;
};

// The text W shows in its box.
QString Shown(const QDateEdit* W)
{
    return W->findChild<QLineEdit*>()->text();
}

QString Format(const QDateEdit* W, const QDate& D)
{
    return W->locale().toString(D, W->displayFormat());
}

// Ends the typing as leaving the box does.
void Leave(QWidget* W)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(W, &out);
}

class DatePickersTest : public kluitest::ShownMainTest {
protected:
    struct TPicker {
        const char* Name;
        std::function<QDateEdit*()> Show; // shows the picker, taking input
    };

    void SetUp() override
    {
        ShownMainTest::SetUp();
        // The cut-off date is taken when data is generated.
        objTDs->getItems(objTDs->ActiveTD())->SCO()->setGenerateBL(true);
    }

    QDateEdit* OnPage(int Page, const char* Name)
    {
        m->GoToPage(Page);
        return qobject_cast<QDateEdit*>(m->Control(QLatin1String(Name)));
    }

    std::vector<TPicker> Pickers()
    {
        return {
            {"DTP_PD_CutOffDate", [this] { return OnPage(TUF_Main::pgPD, "DTP_PD_CutOffDate"); }},
            {"DTP_SCO_CutOffDate", [this] { return OnPage(TUF_Main::pgSCO, "DTP_SCO_CutOffDate"); }},
            {"DTP_CutOffDate",
             [] {
                 UF_PreviewDate->show();
                 return UF_PreviewDate->DTP_CutOffDate;
             }},
        };
    }
};

TEST_F(DatePickersTest, AWholeDateTypedOverTheSelectionIsTakenAndAnyOtherTextIsRefused)
{
    const QDate start(2026, 6, 15);
    struct TCase {
        const char* Typed;
        QDate Taken; // null: refused
    };
    const TCase cases[] = {
        {"30-Jun-2024", QDate(2024, 6, 30)},
        {"29-Feb-2024", QDate(2024, 2, 29)},
        {"01-Jan-2030", QDate(2030, 1, 1)},
        {"31-dec-1999", QDate(1999, 12, 31)},
        {"15-Jun-2026", start},
        {"31-Jun-2024", {}},
        {"29-Feb-2023", {}},
        {"abc", {}},
        {"30-Jun", {}},
        {"30-Jun-2024x", {}},
        {"30/06/2024", {}},
    };
    for (const TPicker& p : Pickers()) {
        QDateEdit* dtp = p.Show();
        ASSERT_TRUE(dtp) << p.Name;
        ASSERT_TRUE(dtp->isEnabled()) << p.Name;
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(p.Name) + " typed \"" + c.Typed + "\"");
            dtp->setDate(start);
            TChanges changed(dtp);
            dtp->selectAll();
            Type(dtp, QLatin1String(c.Typed));
            // While typing, the box shows the text as typed.
            EXPECT_EQ(Shown(dtp), QLatin1String(c.Typed));
            EXPECT_TRUE(changed.Dates.empty()) << "no date before the typing ends";
            Leave(dtp);
            const QDate expected = c.Taken.isValid() ? c.Taken : start;
            EXPECT_EQ(dtp->date(), expected);
            EXPECT_EQ(Shown(dtp), Format(dtp, expected));
            EXPECT_EQ(changed.Dates, expected != start ? std::vector<QDate>{expected} : std::vector<QDate>{});
        }
    }
}

TEST_F(DatePickersTest, EnterAndTabTakeTheTypedDateEscapeDropsItAndAPartIsStillTypedOnItsOwn)
{
    for (const TPicker& p : Pickers()) {
        SCOPED_TRACE(p.Name);
        QDateEdit* dtp = p.Show();
        ASSERT_TRUE(dtp);
        const QDate start(2026, 6, 15);

        dtp->setDate(start);
        dtp->selectAll();
        Type(dtp, QStringLiteral("30-Jun-2025"));
        Key(dtp, Qt::Key_Backspace);
        Type(dtp, QStringLiteral("4"));
        Key(dtp, Qt::Key_Return);
        EXPECT_EQ(dtp->date(), QDate(2024, 6, 30));
        EXPECT_EQ(Shown(dtp), Format(dtp, QDate(2024, 6, 30)));

        dtp->setDate(start);
        dtp->selectAll();
        Type(dtp, QStringLiteral("31-Jan-2021"));
        Key(dtp, Qt::Key_Tab);
        EXPECT_EQ(dtp->date(), QDate(2021, 1, 31));

        dtp->setDate(start);
        dtp->selectAll();
        Type(dtp, QStringLiteral("01-Jan-2020"));
        Key(dtp, Qt::Key_Escape);
        EXPECT_EQ(dtp->date(), start);
        EXPECT_EQ(Shown(dtp), Format(dtp, start));
        // Typing over the whole text begins anew.
        Type(dtp, QStringLiteral("02-Jan-2020"));
        Leave(dtp);
        EXPECT_EQ(dtp->date(), QDate(2020, 1, 2));

        // A part selected on its own is still typed on its own: the day,
        // which a Tab into the picker selects.
        dtp->setDate(start);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(dtp, &in);
        Type(dtp, QStringLiteral("30"));
        Leave(dtp);
        EXPECT_EQ(dtp->date(), QDate(2026, 6, 30));
    }
}

} // namespace
