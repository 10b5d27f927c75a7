#pragma once
// Support of the main window tests: the program's start-up and shutdown on a
// private settings store, and keys typed into real widgets.
#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/UIL_EN.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDF_UI.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"
#include "ui/F_Main.h"
#include "ui/klStartUp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace kluitest {

class MainTest : public ::testing::Test {
protected:
    kltest::TempDir store;
    kltest::ScopedEnv env{"KL_SETTINGS_DIR", store.path()};
    // The start-up makes its own text catalogue; the shared one waits.
    kltest::ScopedGlobal<TklUILs*> uils{objUILs, nullptr};
    kltest::ScopedGlobal<int> uilIndex{intUILIndex};
    kltest::ScopedGlobal<TklStartUpHooks> hooks{StartUpHooks()};
    kltest::ScopedGlobal<std::function<void(const QString&)>> splashLines{SplashLineObserver()};

    void TearDown() override
    {
        FreeWindows();
        delete UF_Splash;
        UF_Splash = nullptr;
        FreeGlobalObjects();
    }

    // The start-up up to the message loop, without the splash wait; without
    // arguments it opens a new data file with one definition.
    void StartUp(const QStringList& Args = {})
    {
        ASSERT_TRUE(CreateGlobalObjects(Args));
        CreateWindows();
        delete UF_Splash;
        UF_Splash = nullptr;
        ASSERT_TRUE(UF_Main);
    }

    // Ends the program and forgets its settings, as for a new user.
    void Forget()
    {
        FreeWindows();
        FreeOnDemandWindows();
        FreeGlobalObjects();
        QDir(store.path()).removeRecursively();
        QDir().mkpath(store.path());
    }
    // The start-up, then the main window shown and taking input; null when
    // the start-up failed.
    TUF_Main* StartUpShown()
    {
        StartUp();
        if (UF_Main) {
            UF_Main->show();
            QCoreApplication::processEvents();
            UF_Main->LeaveBusy();
        }
        return UF_Main;
    }

    // Copies the sample data file and its task workbook into the test's
    // folder; the copy's output workbooks, which the sample names without a
    // folder, go into the test's folder too.
    void CopySample()
    {
        const QString samples = QStringLiteral(KL_BUILD_DIR "/Samples/");
        for (const char* f : {"Sample.tovx", "Sample_Tasks.xlsx"})
            ASSERT_TRUE(QFile::copy(samples + QLatin1String(f), store.file(QLatin1String(f)))) << f;
        QFile df(store.file(QStringLiteral("Sample.tovx")));
        ASSERT_TRUE(df.open(QIODevice::ReadOnly));
        QByteArray text = df.readAll();
        df.close();
        const QByteArray key("OF_DrivePathFilenameExtnXL=");
        text.replace(key, key + QFile::encodeName(store.path()) + '/');
        ASSERT_TRUE(df.open(QIODevice::WriteOnly | QIODevice::Truncate));
        df.write(text);
    }
};

// The main window after the start-up, shown and taking input, as m.
class ShownMainTest : public MainTest {
protected:
    TUF_Main* m = nullptr;

    void SetUp() override
    {
        MainTest::SetUp();
        m = StartUpShown();
        ASSERT_TRUE(m);
    }
};

// A key typed into W as the keyboard sends it: press and release.
inline void Key(QWidget* W, Qt::Key K, const QString& Text = QString(),
                Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, K, Mods, Text);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, K, Mods, Text);
    QApplication::sendEvent(W, &release);
}

// One key event sent to the focused widget.
inline void SendToFocus(QEvent::Type Type, Qt::Key K, const QString& Text, Qt::KeyboardModifiers Mods)
{
    QKeyEvent e(Type, K, Mods, Text);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
}

// Text typed key by key into the focused widget as a keyboard sends it: a
// capital letter is the Shift key pressed, the letter, and Shift let go.
inline void TypeToFocus(const QString& Text)
{
    for (const QChar c : Text) {
        Qt::Key k = Qt::Key_unknown;
        if (c == QLatin1Char('-'))
            k = Qt::Key_Minus;
        else if (c == QLatin1Char('/'))
            k = Qt::Key_Slash;
        else if (c == QLatin1Char('.'))
            k = Qt::Key_Period;
        else if (c == QLatin1Char(' '))
            k = Qt::Key_Space;
        else if (c.isLetterOrNumber())
            k = Qt::Key(c.toUpper().unicode());
        if (c.isUpper()) {
            SendToFocus(QEvent::KeyPress, Qt::Key_Shift, QString(), Qt::ShiftModifier);
            Key(QApplication::focusWidget(), k, QString(c), Qt::ShiftModifier);
            SendToFocus(QEvent::KeyRelease, Qt::Key_Shift, QString(), Qt::NoModifier);
        } else {
            Key(QApplication::focusWidget(), k, QString(c));
        }
    }
}

// Saves the open data file as Path through a stand-in of the save dialog.
inline bool SaveDataFileAs(const QString& Path)
{
    struct TSaveTo : TklDFUI {
        QString To;
        bool ExecSaveDlg(TDFFileDlg& Dlg) override
        {
            Dlg.FileName = To;
            return true;
        }
    } ui;
    ui.To = Path;
    TklDFUI* own = &objDF->UI();
    objDF->setUI(&ui);
    const bool saved = objDF->SaveAs();
    objDF->setUI(own);
    return saved;
}

} // namespace kluitest
