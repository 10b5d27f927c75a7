// What the main window shows is what a save writes. An edit still held in the
// field being edited (a line box, a date typed over its picker without
// leaving it, a check box, a grid cell) reaches the data file on every way
// the window saves the file, asks whether to, or replaces what it shows: the
// window's close, File > Exit, a second start's hand-over, a drop, Ctrl+S,
// Ctrl+N and File > Close. Answered Yes, the saved file holds the edit; No,
// the file is as it was; Cancel, the edit is still in the window and the
// file still marked modified.
#include "tests/ui/test_F_Main_Support.h"
#include "tests/ui/test_HeldEdits_Support.h"

#include "app/F_StdDlg.h"
#include "app/Utils_Instance.h"

#include <QAction>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QUrl>

using kluitest::Key;
using kluitest::S;
using kluitest::TypeToFocus;
using TField = kluitest::THeldField;

namespace {

enum class TWay { CloseButton, FileExit, SecondStart, Drop, CtrlS, CtrlN, FileClose };
enum class TAnswer { Yes, No, Cancel };

const char* Name(TWay W)
{
    switch (W) {
    case TWay::CloseButton: return "CloseButton";
    case TWay::FileExit: return "FileExit";
    case TWay::SecondStart: return "SecondStart";
    case TWay::Drop: return "Drop";
    case TWay::CtrlS: return "CtrlS";
    case TWay::CtrlN: return "CtrlN";
    case TWay::FileClose: return "FileClose";
    }
    return "";
}

const char* Name(TAnswer A)
{
    switch (A) {
    case TAnswer::Yes: return "Yes";
    case TAnswer::No: return "No";
    case TAnswer::Cancel: return "Cancel";
    }
    return "";
}

int Result(TAnswer A)
{
    switch (A) {
    case TAnswer::Yes: return mrYes;
    case TAnswer::No: return mrNo;
    case TAnswer::Cancel: return mrCancel;
    }
    return mrCancel;
}

// Ctrl+S saves without asking: it has one case for each field.
bool Asks(TWay W) { return W != TWay::CtrlS; }

// A key typed into the focused widget as a keyboard sends it.
void KeyToFocus(Qt::Key K, const QString& Text, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    Key(QApplication::focusWidget(), K, Text, Mods);
}

using TParam = std::tuple<TWay, TField, TAnswer>;

class HeldEdit : public kluitest::ShownMainTest, public ::testing::WithParamInterface<TParam> {
protected:
    QString edited, other;
    kluitest::THeldPlace place;

    void SetUp() override
    {
        ShownMainTest::SetUp();
        CopySample();
        edited = store.file("Edited.tovx");
        other = store.file("Other.tovx");
        ASSERT_TRUE(QFile::copy(store.file("Sample.tovx"), edited));
        ASSERT_TRUE(QFile::copy(store.file("Sample.tovx"), other));
        ASSERT_TRUE(m->DropFiles({edited}));
        QCoreApplication::processEvents();
        ASSERT_EQ(objDF->getDPFE(), edited);
        ASSERT_FALSE(objDF->Modified());
        m->activateWindow();
        QCoreApplication::processEvents();
        place = kluitest::PlaceOfEdits(m);
        ASSERT_GT(place.MapRow, 0);
    }

    // Edits Field as the user does and leaves the focus in it: nothing ends
    // the edit (no Enter, no Tab). Answers the value it now shows.
    QString Edit(TField Field)
    {
        m->GoToPage(kluitest::PageOf(Field));
        QCoreApplication::processEvents();
        QWidget* control = kluitest::ControlOf(m, Field);
        EXPECT_TRUE(control->isEnabled()) << kluitest::Name(Field);
        control->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
        bool wasChecked = false;
        if (auto* cb = qobject_cast<QCheckBox*>(control)) {
            wasChecked = cb->isChecked();
            KeyToFocus(Qt::Key_Space, QStringLiteral(" "));
        } else {
            if (auto* g = qobject_cast<TklGrid*>(control))
                g->MoveToCell(1, 1);
            else
                KeyToFocus(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
            TypeToFocus(kluitest::TypedInto(Field));
        }
        return kluitest::EditedValue(Field, wasChecked);
    }

    // Takes the way out of (or over) the open file, as the user does.
    void Take(TWay Way)
    {
        switch (Way) {
        case TWay::CloseButton: m->close(); break;
        case TWay::FileExit: m->MI_File_Exit->trigger(); break;
        case TWay::SecondStart: {
            EXPECT_EQ(m->HandOver(TAG_TOVX, {other}), HandOverAccepted);
            QElapsedTimer timer;
            timer.start();
            do
                QCoreApplication::processEvents();
            while (objDF->SecondInstancePending() && timer.elapsed() < 60000);
            break;
        }
        case TWay::Drop: {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(other)});
            // The drag enters the window, then the files are let go over it.
            QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m, &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m, &drop);
            EXPECT_TRUE(drop.isAccepted());
            QCoreApplication::processEvents();
            break;
        }
        case TWay::CtrlS: QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier); break;
        case TWay::CtrlN: QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier); break;
        case TWay::FileClose: m->MI_File_Close->trigger(); break;
        }
        QCoreApplication::processEvents();
    }

    // Opens Path (saying No to any question) and answers the value of Field
    // that the edited definition holds there.
    QString StoredIn(const QString& Path, TField Field)
    {
        kltest::ModalRecorder rec;
        rec.answer = [](QDialog*) { return int(mrNo); };
        if (!objDF->OpenDropFiles(Path))
            return QStringLiteral("<not opened>");
        return kluitest::StoredValue(place, Field);
    }
};

TEST_P(HeldEdit, IsSavedWhenTheUserSaysSoAndKeptInTheWindowOnCancel)
{
    const auto [way, field, answer] = GetParam();
    const QByteArray before = kluitest::FileBytes(edited);
    const QString backup = store.file("Edited.~tovx");
    ASSERT_FALSE(QFile::exists(backup));
    const QString original = kluitest::StoredValue(place, field);

    const QString value = Edit(field);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(S(value), S(original)) << "the edit must change the field";
    ASSERT_EQ(S(kluitest::ShownValue(m, field)), S(value));
    ASSERT_TRUE(QApplication::focusWidget() && (m->PC_Main->isAncestorOf(QApplication::focusWidget())))
        << "the focus stays in the field";

    QStringList asked;
    {
        kltest::ModalRecorder rec;
        rec.answer = [&](QDialog* d) {
            auto* dlg = qobject_cast<TUF_StdDlg*>(d);
            asked << (dlg ? dlg->MsgID() : d->objectName());
            return dlg && dlg->MsgID() == QLatin1String("UDF022") ? Result(answer) : int(mrClose);
        };
        Take(way);
    }
    EXPECT_EQ(S(asked.join(", ")), Asks(way) ? "UDF022" : "");

    const bool saved = way == TWay::CtrlS || answer == TAnswer::Yes;
    if (way == TWay::CtrlS) {
        // Saved and marked so, with the edit still shown; closing asks nothing.
        EXPECT_FALSE(objDF->Modified());
        EXPECT_EQ(S(kluitest::ShownValue(m, field)), S(value));
        kltest::ModalRecorder rec;
        EXPECT_TRUE(m->close());
        EXPECT_EQ(rec.dialogCount, 0) << "the close asked although the window showed the saved file";
    } else if (answer == TAnswer::Cancel) {
        EXPECT_EQ(S(objDF->getDPFE()), S(edited));
        EXPECT_TRUE(objDF->Modified());
        EXPECT_EQ(S(kluitest::ShownValue(m, field)), S(value));
        EXPECT_TRUE(m->isVisible());
    } else {
        switch (way) {
        case TWay::CloseButton:
        case TWay::FileExit: EXPECT_FALSE(m->isVisible()); break;
        case TWay::SecondStart:
        case TWay::Drop: EXPECT_EQ(S(objDF->getDPFE()), S(other)); break;
        case TWay::CtrlN: EXPECT_TRUE(objDF->Untitled()); break;
        case TWay::FileClose: EXPECT_TRUE(objDF->NoDataFile()); break;
        case TWay::CtrlS: break;
        }
    }
    if (saved) {
        EXPECT_TRUE(QFile::exists(backup));
        EXPECT_EQ(S(StoredIn(edited, field)), S(value)) << "the saved file lacks the edit";
    } else {
        EXPECT_EQ(kluitest::FileBytes(edited), before) << "the file changed";
        EXPECT_FALSE(QFile::exists(backup));
    }
}

std::vector<TParam> Cases()
{
    std::vector<TParam> r;
    for (TWay w : {TWay::CloseButton, TWay::FileExit, TWay::SecondStart, TWay::Drop, TWay::CtrlS, TWay::CtrlN,
                   TWay::FileClose})
        for (TField f : {TField::ProjectTitle, TField::MHPPPD, TField::HomeDate, TField::SCODate, TField::CheckBox,
                         TField::MapCell})
            for (TAnswer a : {TAnswer::Yes, TAnswer::No, TAnswer::Cancel})
                if (Asks(w) || a == TAnswer::Yes)
                    r.emplace_back(w, f, a);
    return r;
}

std::string CaseName(const ::testing::TestParamInfo<TParam>& I)
{
    const auto& [w, f, a] = I.param;
    const std::string n = std::string(Name(w)) + "_" + kluitest::Name(f);
    return Asks(w) ? n + "_" + Name(a) : n;
}

INSTANTIATE_TEST_SUITE_P(WaysFieldsAnswers, HeldEdit, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
