// An edit still held in the field being edited, on a real desktop: the
// window manager's close (Alt+F4, the close button of the frame it draws),
// Ctrl+S pressed on the keyboard and a second start of the program itself
// each save what the window shows. The keys and the click come as the X
// server's own input, so that the window manager's bindings take them.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/ui/test_F_Main_Support.h"
#include "tests/ui/test_HeldEdits_Support.h"

#include "app/F_StdDlg.h"
#include "app/Utils_Instance.h"

#include <QProcess>
#include <QPushButton>
#include <QTimer>

using kluitest::S;
using TField = kluitest::THeldField;

namespace {

enum class TWay { AltF4, CloseButton, CtrlS, SecondStart };

const char* Name(TWay W)
{
    switch (W) {
    case TWay::AltF4: return "AltF4";
    case TWay::CloseButton: return "CloseButton";
    case TWay::CtrlS: return "CtrlS";
    case TWay::SecondStart: return "SecondStart";
    }
    return "";
}

// X key symbols.
constexpr xcb_keysym_t XK_Alt_L = 0xffe9, XK_Control_L = 0xffe3, XK_F4 = 0xffc1;

struct TCase {
    TWay Way;
    TField Field;
    const char* Answer; // the caption of the button that answers the question to save; none for Ctrl+S
};

class HeldEditOnDesktop : public kluitest::MainTest, public ::testing::WithParamInterface<TCase> {
protected:
    TUF_Main* m = nullptr;
    QString edited, other;
    kluitest::THeldPlace place;
    kltest::ModalRecorder rec;
    QStringList asked;   // the messages shown, by their ids
    int answered = 0;    // of them, those answered
    kltest::ShortTempDir instances; // where a second start finds the program
    std::unique_ptr<TklInstanceLock> lock;

    void SetUp() override
    {
        MainTest::SetUp();
        CopySample();
        edited = store.file("Edited.tovx");
        other = store.file("Other.tovx");
        ASSERT_TRUE(QFile::copy(store.file("Sample.tovx"), edited));
        ASSERT_TRUE(QFile::copy(store.file("Sample.tovx"), other));
        StartUp();
        m = UF_Main;
        m->LeaveBusy();
        ASSERT_TRUE(m->DropFiles({edited}));
        QCoreApplication::processEvents();
        ASSERT_EQ(objDF->getDPFE(), edited);
        place = kluitest::PlaceOfEdits(m);
        ASSERT_TRUE(kldesk::ShowFramed(m));
        ASSERT_TRUE(kldesk::WaitFor([this] { return m->isActiveWindow(); })) << "the window manager activates it";
        // Each message is shown for real and answered once the window
        // manager has framed and activated it, by a click on its button.
        rec.answer = [this](QDialog* d) {
            auto* dlg = qobject_cast<TUF_StdDlg*>(d);
            asked << (dlg ? dlg->MsgID() : d->objectName());
            QTimer::singleShot(0, d, [this, d, dlg] {
                const bool shown = kldesk::ShowFramed(d) && kldesk::WaitFor([d] { return d->isActiveWindow(); });
                EXPECT_TRUE(shown) << "the message is shown and active";
                if (dlg)
                    for (QPushButton* b : {dlg->BBtn_L, dlg->BBtn_M, dlg->BBtn_R})
                        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QLatin1String(GetParam().Answer)) {
                            ++answered;
                            b->click();
                            return;
                        }
                ADD_FAILURE() << "no way to answer " << d->objectName().toStdString();
                d->reject();
            });
            return d->exec();
        };
    }

    // Types into Field as the user does, its whole text selected first, and
    // leaves the focus in it. Answers the value it then shows.
    QString Edit(TField Field)
    {
        m->GoToPage(kluitest::PageOf(Field));
        QWidget* control = kluitest::ControlOf(m, Field);
        control->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(kldesk::WaitFor([control] { return control->hasFocus(); }));
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box)
            box = control->findChild<QLineEdit*>();
        if (!box) {
            ADD_FAILURE() << "the desktop cases type into line boxes and date pickers only";
            return QString();
        }
        EXPECT_TRUE(kldesk::PressChord({XK_Control_L, 'a'}));
        EXPECT_TRUE(kldesk::WaitFor([box] { return !box->text().isEmpty() && box->selectedText() == box->text(); }));
        const QString typed = kluitest::TypedInto(Field);
        EXPECT_TRUE(kldesk::TypeToFocus(typed));
        EXPECT_TRUE(kldesk::WaitFor([box, typed] { return box->text().compare(typed, Qt::CaseInsensitive) == 0; }));
        return kluitest::EditedValue(Field, false);
    }

    // The middle of the close button that the window manager draws at the
    // right end of the window's title bar.
    QPoint CloseButton() const
    {
        const QRect outer = kldesk::Outer(m);
        const QRect inner = m->geometry();
        const int title = inner.top() - outer.top();
        const int right = outer.right() - inner.right();
        return QPoint(outer.right() - right - title / 2, outer.top() + title / 2);
    }
};

TEST_P(HeldEditOnDesktop, SavesWhatTheWindowShows)
{
    const TCase c = GetParam();
    const QByteArray before = kluitest::FileBytes(edited);
    const QString original = kluitest::StoredValue(place, c.Field);
    const QString value = Edit(c.Field);
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(S(value), S(original));
    ASSERT_TRUE(m->PC_Main->isAncestorOf(QApplication::focusWidget())) << "the focus stays in the field";

    const QString answer = QLatin1String(c.Answer);
    QProcess second;
    switch (c.Way) {
    case TWay::AltF4: ASSERT_TRUE(kldesk::PressChord({XK_Alt_L, XK_F4})); break;
    case TWay::CloseButton: ASSERT_TRUE(kldesk::ClickAt(CloseButton())); break;
    case TWay::CtrlS: ASSERT_TRUE(kldesk::PressChord({XK_Control_L, 's'})); break;
    case TWay::SecondStart: {
        // The program started again with the other file, as a file manager does.
        // This program is the one running: it holds the lock and listens.
        ASSERT_FALSE(SingleInstanceGuard(instances.path(), {}, lock));
        ASSERT_TRUE(m->ListenForHandOver(instances.path()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KL_INSTANCE_DIR"), instances.path());
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(KL_BUILD_DIR "/kelo-tov-vyn"), {other});
        ASSERT_TRUE(second.waitForStarted());
        ASSERT_TRUE(kldesk::WaitFor([&] { return second.state() == QProcess::NotRunning; }, 120000));
        EXPECT_EQ(second.exitCode(), 0) << "the running program did not take the file";
        break;
    }
    }
    // The way has run its course: the question answered and what follows it done.
    const bool done = kldesk::WaitFor([&] {
        if (c.Way == TWay::CtrlS)
            return !objDF->Modified();
        if (answered == 0 || QApplication::activeModalWidget())
            return false;
        if (answer == QLatin1String("Cancel"))
            return true;
        return c.Way == TWay::SecondStart ? objDF->getDPFE() == other && !objDF->SecondInstancePending()
                                          : !m->isVisible();
    });
    ASSERT_TRUE(done) << "asked: " << S(asked.join(", ")) << " busy " << m->blnBusy << " active "
                      << m->isActiveWindow() << " visible " << m->isVisible() << " win " << m->winId() << " net "
                      << S(kldesk::RootProperty(QStringLiteral("_NET_ACTIVE_WINDOW")));
    EXPECT_EQ(S(asked.join(", ")), c.Way == TWay::CtrlS ? "" : "UDF022");

    if (answer == QLatin1String("Cancel")) {
        EXPECT_TRUE(m->isVisible());
        EXPECT_EQ(S(objDF->getDPFE()), S(edited));
        EXPECT_TRUE(objDF->Modified());
        EXPECT_EQ(S(kluitest::ShownValue(m, c.Field)), S(value));
        EXPECT_EQ(kluitest::FileBytes(edited), before);
        return;
    }
    if (c.Way == TWay::CtrlS) {
        // Saved and marked so, with the edit still shown: Alt+F4 then closes
        // the window without a question.
        EXPECT_EQ(S(kluitest::ShownValue(m, c.Field)), S(value));
        ASSERT_TRUE(kldesk::PressChord({XK_Alt_L, XK_F4}));
        EXPECT_TRUE(kldesk::WaitFor([this] { return !m->isVisible(); }));
        EXPECT_EQ(S(asked.join(", ")), "");
    }
    if (answer == QLatin1String("No")) {
        EXPECT_EQ(kluitest::FileBytes(edited), before);
        return;
    }
    kltest::ModalRecorder quiet;
    quiet.answer = [](QDialog*) { return int(mrNo); };
    ASSERT_TRUE(objDF->OpenDropFiles(edited));
    EXPECT_EQ(S(kluitest::StoredValue(place, c.Field)), S(value)) << "the saved file lacks the edit";
}

const TCase Cases[] = {
    {TWay::AltF4, TField::HomeDate, "Yes"},
    {TWay::AltF4, TField::ProjectTitle, "Yes"},
    {TWay::AltF4, TField::SCODate, "Cancel"},
    {TWay::CloseButton, TField::SCODate, "Yes"},
    {TWay::CloseButton, TField::MHPPPD, "No"},
    {TWay::CloseButton, TField::HomeDate, "Cancel"},
    {TWay::CtrlS, TField::HomeDate, ""},
    {TWay::CtrlS, TField::SCODate, ""},
    {TWay::SecondStart, TField::HomeDate, "Yes"},
    {TWay::SecondStart, TField::ProjectTitle, "Cancel"},
};

std::string CaseName(const ::testing::TestParamInfo<TCase>& I)
{
    const TCase& c = I.param;
    return std::string(Name(c.Way)) + "_" + kluitest::Name(c.Field) + (*c.Answer ? "_" : "") + c.Answer;
}

INSTANTIATE_TEST_SUITE_P(RealWindow, HeldEditOnDesktop, ::testing::ValuesIn(Cases), CaseName);

} // namespace
