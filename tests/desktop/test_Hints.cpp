// The hints of the small glyph buttons beside the boxes: the pointer resting
// on a button shows its hint after the hint delay.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/ui/test_F_Main_Support.h"

#include "ui/F_CreateTF.h"
#include "ui/F_Options.h"
#include "ui/klHints.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QPushButton>
#include <QToolTip>

namespace {

class HintsTest : public kluitest::MainTest {
protected:
    // Rests the pointer on B; answers how long its hint took to show, or -1.
    static qint64 RestOn(QPushButton* B)
    {
        // The last hint goes first: it may lie over the next button.
        QToolTip::hideText();
        kldesk::WaitFor([] { return !QToolTip::isVisible(); });
        QElapsedTimer t;
        t.start();
        QCursor::setPos(B->mapToGlobal(B->rect().center()));
        const bool shown = kldesk::WaitFor([B] { return QToolTip::isVisible() && QToolTip::text() == B->toolTip(); });
        return shown ? t.elapsed() : -1;
    }
};

TEST_F(HintsTest, ThePointerRestingOnAGlyphButtonShowsItsHintAfterTheDelay)
{
    StartUp();
    // Away from every window first, so that the first hint waits the whole delay.
    QCursor::setPos(kldesk::WorkArea().bottomRight());
    ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
    ASSERT_TRUE(kldesk::WaitFor([] { return UF_Main->isActiveWindow(); }));
    UF_Main->GoToPage(TUF_Main::pgSCF);
    QCoreApplication::processEvents();
    bool first = true;
    for (const char* name : {"BBtn_SCF_DSF_DrivePathFilenameExtn_Browse", "BBtn_SCF_DSF_TaskWS_Browse",
                             "BBtn_SCF_TF_DrivePathFilenameExtn_Default", "BBtn_SCF_OF_DrivePathFilenameExtn_Open"}) {
        auto* b = UF_Main->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        ASSERT_FALSE(b->toolTip().isEmpty()) << name;
        const qint64 took = RestOn(b);
        EXPECT_GE(took, 0) << name << ": no hint";
        // A timer may end up to a twentieth early.
        if (first) {
            EXPECT_GE(took, kl::HintPause() * 19 / 20) << "the first hint waits for the hint delay";
        }
        first = false;
    }
    for (QWidget* dialog : {static_cast<QWidget*>(UF_Options), static_cast<QWidget*>(UF_CreateTF)}) {
        ASSERT_TRUE(kldesk::ShowFramed(dialog));
        ASSERT_TRUE(kldesk::WaitFor([dialog] { return dialog->isActiveWindow(); }));
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (!b->objectName().endsWith(QLatin1String("_Browse")) || !b->isEnabled())
                continue;
            EXPECT_GE(RestOn(b), 0) << b->objectName().toStdString() << ": no hint";
        }
        dialog->hide();
    }
}

} // namespace
