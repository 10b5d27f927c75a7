// The Office Compatibility Pack check: when an old generation without the
// pack meets an ".xlsx" workbook, the user is asked (UOCP002); a store that
// cannot be read is reported (UOCP001).
#include "tests/spreadsheet/test_klXL_Fake.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "spreadsheet/klOCP.h"
#include "spreadsheet/klXL.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Install writes the store first, then builds the façade and the check once; later calls in the
// same test change only the store, so the queries must read it again to see a new case. Members
// are destroyed in reverse order, so the check goes before the façade, and the façade before the
// store.
class OCPCheck : public ::testing::Test {
protected:
    // The generation (CurVer value, "" for none) and the pack's name (null: no pack).
    void Install(const QString& curVer, const QString& pack = QString())
    {
        QString sections = curVer.isEmpty() ? QString() : klfake::Store::CurVerSection(curVer);
        // Null and empty differ here: an empty name still writes a pack section, with nothing in
        // its name, and the cases expect that to count as no pack.
        if (!pack.isNull())
            sections += klfake::Store::PackSection(pack);
        // The store must not be left out altogether: without one the detection turns to an
        // installed office program, as test_klXL.cpp shows, and the case of no generation could
        // depend on the machine.
        store.SetClassesRoot(sections.isEmpty() ? QStringLiteral("[Unrelated]\n") : sections);
        if (!xl)
            klfake::MakeXL(xl);
        if (!ocp)
            ocp.emplace(objOCP, std::make_unique<TklOCP>());
    }
    klfake::Store store;
    klfake::XLGuard xl;
    std::optional<kltest::ScopedGlobal<TklOCP*>> ocp;
};

TEST_F(OCPCheck, OnlyAnOldGenerationWithoutThePackAndAnXlsxPathAsks)
{
    struct Case { const char* curVer; const char* pack; const char* path; bool asks; };
    const Case cases[] = {
        {"Excel.Application.11", nullptr, "/w/x.XLSX", true},
        {"Excel.Application.11", nullptr, "/w/x.xlsx", true},
        {"Excel.Application.8", nullptr, "x.xlsx", true},
        {"Excel.Application.11", nullptr, "/w/x.xlsm", false},
        {"Excel.Application.11", nullptr, "/w/x.xls", false},
        {"Excel.Application.11", nullptr, "/w/x", false},
        {"Excel.Application.11", nullptr, "/w/x.xlsx.bak", false},
        {"Excel.Application.11", nullptr, "/w/x.xl\u017Fx", false},  // only a..z are folded
        {"Excel.Application.11", "Compatibility Pack for the 2007 Office system", "/w/x.xlsx", false},
        {"Excel.Application.11", "", "/w/x.xlsx", true},
        {"Excel.Application.12", nullptr, "/w/x.xlsx", false},
        {"Excel.Application.14", nullptr, "/w/x.xlsx", false},
        {"Excel.Application.15", nullptr, "/w/x.xlsx", false},
        {"", nullptr, "/w/x.xlsx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.curVer, c.pack ? c.pack : "-", c.path).toStdString());
        Install(QString::fromLatin1(c.curVer), c.pack ? QString::fromLatin1(c.pack) : QString());
        EXPECT_EQ(objOCP->OCPNeeded(QString::fromUtf8(c.path)), c.asks);
        kltest::ModalRecorder rec;
        // Cancel makes OCPMissing return true, so its result and the dialog count both follow
        // c.asks. With Yes as the answer the result would be false even where the question was
        // shown.
        rec.answer = [](QDialog*) { return int(mrCancel); };
        EXPECT_EQ(objOCP->OCPMissing("Data Source File", QString::fromUtf8(c.path)), c.asks);
        EXPECT_EQ(rec.dialogCount, c.asks ? 1 : 0);
    }
}

TEST_F(OCPCheck, TheQuestionNamesTheWorkbookAndContinueGoesOn)
{
    Install("Excel.Application.11");
    kltest::ModalRecorder rec;
    QStringList lines;
    rec.answer = [&](QDialog*) {
        EXPECT_EQ(StdDlg()->MsgID(), "UOCP002");
        EXPECT_EQ(StdDlg()->Kind(), dkQuestion);
        lines = StdDlg()->MsgLines;
        return int(mrYes);
    };
    // False tells the caller to go on: the pack is still absent, but the user chose to try.
    EXPECT_FALSE(objOCP->OCPMissing("Template File", "/w/t.XLSX"));
    EXPECT_EQ(rec.dialogCount, 1);
    // The generation name comes from the detected CurVer (11 is 2003), the label is put in at
    // three places, and the path keeps its case.
    EXPECT_EQ(lines, (QStringList{"MS Excel 2003 requires the Office Compatibility Pack to open the following Template File.",
                                  "", "/w/t.XLSX", "",
                                  "The Office Compatibility Pack does not appear to be installed.", "",
                                  "To resolve this issue, please do one of the following:", "",
                                  "a) Convert the Template File to an *.xls file, or", "",
                                  "b) Install the Office Compatibility Pack, or", "",
                                  "c) Install MS Excel 2007, 2010, or 2013.", "",
                                  "Click Continue to attempt to open the Template File."}));
}

TEST_F(OCPCheck, ThePackNameIsReadAgainOnEveryQuestion)
{
    Install("Excel.Application.11");
    EXPECT_EQ(objOCP->OCPName(), "Not Installed");
    EXPECT_FALSE(objOCP->Installed());
    // The store changes under the living check object, which must notice without being made again.
    // After the second change OCPName is asked first, so it must read the store itself.
    store.SetInstalled("Excel.Application.11", "Compatibility Pack");
    EXPECT_FALSE(objOCP->OCPNeeded("/w/x.xlsx"));
    EXPECT_TRUE(objOCP->Installed());
    EXPECT_EQ(objOCP->OCPName(), "Compatibility Pack");
    store.SetInstalled("Excel.Application.11", "");
    EXPECT_EQ(objOCP->OCPName(), "Not Installed");
    EXPECT_FALSE(objOCP->Installed());
}

TEST_F(OCPCheck, AStoreFailureIsReportedAndCountsAsNoPack)
{
    // The generation is readable, but the pack's name is stored as a number, so reading it fails
    // instead of finding nothing.
    store.SetClassesRoot(klfake::Store::CurVerSection("Excel.Application.11")
                         + "[Installer\\Products\\00002109020090400000000000F01FEC]\n\"ProductName\"=dword:00000001\n");
    // Install is not used because the constructor of the check already reads the pack and shows
    // the failure; the recorder has to be ready with an answer before that.
    klfake::MakeXL(xl);
    kltest::ModalRecorder rec;
    QStringList ids;
    QStringList lines;
    rec.answer = [&](QDialog*) {
        ids << StdDlg()->MsgID();
        if (ids.size() == 1)
            lines = StdDlg()->MsgLines;
        return int(ids.last() == "UOCP002" ? mrCancel : mrClose);
    };
    ocp.emplace(objOCP, std::make_unique<TklOCP>());
    EXPECT_EQ(ids, QStringList{"UOCP001"});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Unable to verify if the Office Compatibility Pack is installed.");
    EXPECT_TRUE(lines[2].startsWith("Details: ")) << lines[2].toStdString();
    EXPECT_EQ(objOCP->OCPName(), "Not Installed");
    // With the old generation and an ".xlsx" workbook the question follows.
    ids.clear();
    // The failed read is not remembered: OCPMissing reads again, reports again and then asks,
    // which gives two dialogs in this order.
    EXPECT_TRUE(objOCP->OCPMissing("Data Source File", "/w/x.xlsx"));
    EXPECT_EQ(ids, (QStringList{"UOCP001", "UOCP002"}));
}

} // namespace
