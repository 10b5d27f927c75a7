#pragma once
// What the data file tests share: a data file object without program
// arguments whose open file a test may set, the answering of the standard
// dialog, file bytes, and the fixture that installs the program's objects.
#include "app/F_StdDlg.h"
#include "app/INI_Utils.h"
#include "app/OBJ_Utils.h"
#include "app/klClock.h"
#include "model/klDF.h"
#include "model/klDF_UI.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kldftest {

// A data file object without program arguments whose open file a test can set.
class TestDF : public TklDF {
public:
    TestDF() : TklDF(QStringList()) {}
    void SetOpen(const QString& Path)
    {
        FDPFE = Path;
        FNoDataFile = false;
        FUntitled = false;
        FFormat = TDFFormat::TOVX;
        FFileVersion = QStringLiteral(KL_VERSION);
    }
    int TDsInFile() const { return FTDsInFile; }
};

// Answers the standard dialog by message id (Yes unless told otherwise) and
// keeps every id, its lines and the number of its visible buttons.
class Prompts {
public:
    Prompts()
    {
        rec.answer = [this](QDialog* d) {
            auto* dlg = qobject_cast<TUF_StdDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            ids << dlg->MsgID();
            lines.push_back(dlg->MsgLines);
            buttons.push_back(int(dlg->BBtn_L->isVisibleTo(dlg)) + int(dlg->BBtn_M->isVisibleTo(dlg))
                              + int(dlg->BBtn_R->isVisibleTo(dlg)));
            const auto it = answers.find(dlg->MsgID());
            return it == answers.end() ? int(mrYes) : it->second;
        };
    }
    kltest::ModalRecorder rec;
    std::map<QString, int> answers;
    QStringList ids;
    std::vector<QStringList> lines;
    std::vector<int> buttons;
};

inline void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

inline QByteArray ReadBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The date every test of the data file takes as today, and its day number.
inline const QDate FixedToday(2026, 3, 14);
constexpr double FixedTodayDay = 46095;

// A definition list, the validator and a data file object, made the
// program's own objects for each test, as after start-up, on a fixed date.
class ProgramObjectsTest : public ::testing::Test {
protected:
    TklFixedDate today{FixedToday};
    TklTDs tds;
    TklDV dv;
    TestDF df;
    kltest::ScopedGlobal<TklTDs*> tdsSwap{objTDs, &tds};
    kltest::ScopedGlobal<TklDV*> dvSwap{objDV, &dv};
    kltest::ScopedGlobal<TklDF*> dfSwap{objDF, &df};
};

// The program's objects with UI as the main window's side of the data file
// commands and a private folder; any data file left open is closed after
// each test.
template <class UI>
class DFFixture : public ProgramObjectsTest {
protected:
    void SetUp() override
    {
        ProgramObjectsTest::SetUp();
        df.setUI(&ui);
    }
    void TearDown() override
    {
        IniClose(false);
        ProgramObjectsTest::TearDown();
    }

    kltest::TempDir dir;
    UI ui;
};

} // namespace kldftest
