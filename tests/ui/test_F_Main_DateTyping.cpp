// A whole date typed over a date picker's text in the running main window,
// the keys going where the keyboard sends them (the focused widget): the
// picker and the definition hold the typed date afterwards, and a text that
// is not a date leaves both as they were.
#include "tests/ui/test_F_Main_Support.h"

#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_PreviewDate.h"

#include <QDateEdit>
#include <QLineEdit>

using kluitest::Key;
using kluitest::TypeToFocus;

namespace {

class DateTypingTest : public kluitest::ShownMainTest {
protected:
    void SetUp() override
    {
        ShownMainTest::SetUp();
        CopySample();
        ASSERT_TRUE(m->DropFiles({store.file("Sample.tovx")}));
        QCoreApplication::processEvents();
        ASSERT_EQ(objDF->getDPFE(), store.file("Sample.tovx"));
        m->activateWindow();
        QCoreApplication::processEvents();
    }

    TklSCO* SCO() const { return objTDs->getItems(objTDs->ActiveTD())->SCO(); }
    static std::string Iso(const QDate& D) { return D.toString(Qt::ISODate).toStdString(); }
    QDate Stored() const { return TUF_Main::DateOfDay(SCO()->CutOffDate()); }

    // Focuses the picker as a click does, selects its whole text with the
    // keyboard and types Text, then ends the typing with End.
    static void TypeOver(QDateEdit* Dtp, const QString& Text, Qt::Key End)
    {
        Dtp->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Dtp->hasFocus());
        kluitest::SendToFocus(QEvent::KeyPress, Qt::Key_Control, QString(), Qt::ControlModifier);
        Key(QApplication::focusWidget(), Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
        kluitest::SendToFocus(QEvent::KeyRelease, Qt::Key_Control, QString(), Qt::NoModifier);
        ASSERT_EQ(Dtp->findChild<QLineEdit*>()->selectedText(), Dtp->findChild<QLineEdit*>()->text());
        TypeToFocus(Text);
        Key(QApplication::focusWidget(), End, End == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\r"));
        QCoreApplication::processEvents();
    }
};

TEST_F(DateTypingTest, AWholeDateTypedInTheTabsPickersReachesTheDefinitionAndOtherTextChangesNothing)
{
    const QDate sample = Stored();
    ASSERT_TRUE(sample.isValid());
    struct TCase {
        const char* Typed;
        Qt::Key End;
        QDate Taken; // null: refused
    };
    const TCase cases[] = {
        {"30-Jun-2024", Qt::Key_Tab, QDate(2024, 6, 30)},
        {"31-Jan-2021", Qt::Key_Return, QDate(2021, 1, 31)},
        {"29-Feb-2023", Qt::Key_Tab, {}},
        {"30/06/2024", Qt::Key_Return, {}},
        {"abc", Qt::Key_Tab, {}},
    };
    const std::pair<int, const char*> pickers[] = {{TUF_Main::pgPD, "DTP_PD_CutOffDate"},
                                                   {TUF_Main::pgSCO, "DTP_SCO_CutOffDate"}};
    for (const auto& [page, name] : pickers) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(name) + " typed \"" + c.Typed + "\"");
            // Each case starts from the sample's date, shown on the page.
            m->GoToPage(TUF_Main::pgSCF);
            SCO()->setCutOffDate(TUF_Main::DayOfDate(sample));
            m->GoToPage(page);
            auto* dtp = qobject_cast<QDateEdit*>(m->Control(QLatin1String(name)));
            ASSERT_TRUE(dtp);
            ASSERT_TRUE(dtp->isEnabled());
            ASSERT_EQ(dtp->date(), sample);
            TypeOver(dtp, QLatin1String(c.Typed), c.End);
            const QDate expected = c.Taken.isValid() ? c.Taken : sample;
            EXPECT_EQ(Iso(dtp->date()), Iso(expected));
            EXPECT_EQ(dtp->findChild<QLineEdit*>()->text().toStdString(),
                      dtp->locale().toString(expected, dtp->displayFormat()).toStdString());
            // The tab's edits go into the definition when it is left.
            m->GoToPage(TUF_Main::pgSCF);
            EXPECT_EQ(Iso(Stored()), Iso(expected));
            m->GoToPage(page);
            EXPECT_EQ(Iso(dtp->date()), Iso(expected));
        }
    }
}

TEST_F(DateTypingTest, AWholeDateTypedInThePreviewDatePickerIsTheDateItGivesBack)
{
    const QDate sample = Stored();
    UF_PreviewDate->show();
    UF_PreviewDate->activateWindow();
    for (int i = 0; i < 100 && !UF_PreviewDate->isActiveWindow(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(UF_PreviewDate->isActiveWindow());
    struct TCase {
        const char* Typed;
        QDate Taken; // null: refused
    };
    const TCase cases[] = {{"30-Jun-2024", QDate(2024, 6, 30)}, {"31-Jun-2024", {}}, {"Jun-2024", {}}, {"abc", {}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        UF_PreviewDate->SetCutOffDate(SCO()->CutOffDate());
        TypeOver(UF_PreviewDate->DTP_CutOffDate, QLatin1String(c.Typed), Qt::Key_Tab);
        const QDate expected = c.Taken.isValid() ? c.Taken : sample;
        EXPECT_EQ(Iso(UF_PreviewDate->DTP_CutOffDate->date()), Iso(expected));
        EXPECT_EQ(Iso(TUF_Main::DateOfDay(UF_PreviewDate->CutOffDate())), Iso(expected));
    }
    UF_PreviewDate->hide();
}

} // namespace
