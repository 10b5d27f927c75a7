// The run commands of the main window on real widgets: Validate with its
// result, the prompts of Preview and Process and their check box, the guarded
// run, and the jump from a configuration error to its field.
#include "tests/ui/test_F_Main_Support.h"
#include "tests/ui/test_ui_Support.h"

#include "app/F_StdDlg.h"
#include "app/Utils.h"
#include "app/klUP.h"
#include "controls/klGrid.h"
#include "engine/klProcess.h"
#include "engine/klProcess_UI.h"
#include "model/klDF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_CfgErr.h"
#include "ui/F_Main_DSM.h"
#include "ui/F_PreviewDSF.h"
#include "ui/F_PreviewDate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// What a shown standard dialog said.
struct TShownDlg {
    QString MsgID;
    QStringList Lines;
    QStringList Buttons; // captions of the visible buttons
};

TShownDlg Read(QDialog* D)
{
    TShownDlg s;
    auto* dlg = qobject_cast<TUF_StdDlg*>(D);
    if (!dlg)
        return s;
    s.MsgID = dlg->MsgID();
    s.Lines = dlg->MsgLines;
    for (QPushButton* b : {dlg->BBtn_L, dlg->BBtn_M, dlg->BBtn_R})
        if (!b->isHidden())
            s.Buttons << b->text();
    return s;
}

class RunCommandsTest : public kluitest::ShownMainTest {
protected:
    // A copy of the sample data file with its workbook, opened as a dropped
    // file, its output pointed into the test's folder.
    void OpenSampleCopy()
    {
        CopySample();
        ASSERT_TRUE(m->DropFiles({store.file("Sample.tovx")}));
        QCoreApplication::processEvents();
        ASSERT_EQ(objDF->getDPFE(), store.file("Sample.tovx"));
        ASSERT_EQ(objTDs->ActiveTD(), 1);
        TklSCF* scf = objTDs->getItems(objTDs->ActiveTD())->SCF();
        scf->setDSF_DrivePathFilenameExtn(store.file("Sample_Tasks.xlsx"));
        QDir(store.path()).mkdir("Output");
        scf->setOF_DrivePathFilenameExtn(store.file("Output/Sample_Out.xlsx"));
        m->InitPages();
    }
};

} // namespace

TEST_F(RunCommandsTest, ValidateOfACleanDefinitionSaysItIsReady)
{
    OpenSampleCopy();
    kltest::ModalRecorder rec;
    std::vector<TShownDlg> shown;
    rec.answer = [&](QDialog* D) {
        shown.push_back(Read(D));
        return int(mrClose);
    };
    m->BBtn_Validate->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].MsgID, "MF023");
    EXPECT_EQ(shown[0].Lines, (QStringList{"No errors were found in the selected TOV Definition.", "",
                                           "The selected TOV Definition is ready for processing."}));
    ASSERT_EQ(shown[0].Buttons.size(), 1);
    EXPECT_EQ(shown[0].Buttons[0].trimmed(), "&Close");
    EXPECT_TRUE(m->isEnabled());
}

TEST_F(RunCommandsTest, ValidateWithErrorsShowsTheErrorListAndNoMessage)
{
    kltest::ModalRecorder rec;
    std::vector<QDialog*> shown;
    int listed = 0;
    rec.answer = [&](QDialog* D) {
        shown.push_back(D);
        if (D == UF_CfgErr)
            listed = UF_CfgErr->LB_CfgErr->count();
        return int(mrClose);
    };
    m->BBtn_Validate->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], UF_CfgErr);
    EXPECT_EQ(listed, objDV->CfgErrCount());
    EXPECT_GT(listed, 0);
}

TEST_F(RunCommandsTest, ATickedPromptBoxSwitchesThePromptOffForTheNextRun)
{
    ASSERT_TRUE(objUP->PromptOnProcess());
    kltest::ModalRecorder rec;
    std::vector<TShownDlg> shown;
    std::vector<QDialog*> windows;
    rec.answer = [&](QDialog* D) {
        windows.push_back(D);
        shown.push_back(Read(D));
        if (auto* dlg = qobject_cast<TUF_StdDlg*>(D)) {
            dlg->CB_StdDlg->setChecked(true);
            return int(mrNo);
        }
        return int(mrClose);
    };
    m->BBtn_Process->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].MsgID, "MF025");
    EXPECT_EQ(shown[0].Lines, (QStringList{"Do you wish to process the following TOV Definition?", "",
                                           objTDs->getItems(1)->getDescription()}));
    EXPECT_EQ(shown[0].Buttons.size(), 2);
    EXPECT_FALSE(objUP->PromptOnProcess());
    EXPECT_TRUE(objUP->PromptOnPreview());
    TklUP stored;
    stored.Load();
    EXPECT_FALSE(stored.PromptOnProcess()) << "saved at once";

    // Next time Process goes straight to its validation (which finds errors here).
    m->BBtn_Process->click();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1], UF_CfgErr);

    // Preview still asks; answering Yes with the box clear keeps it asking.
    rec.answer = [&](QDialog* D) {
        windows.push_back(D);
        shown.push_back(Read(D));
        return int(qobject_cast<TUF_StdDlg*>(D) ? mrYes : mrClose);
    };
    m->BBtn_Preview->click();
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(shown[2].MsgID, "MF024");
    EXPECT_EQ(windows[3], UF_CfgErr);
    EXPECT_TRUE(objUP->PromptOnPreview());
}

TEST_F(RunCommandsTest, AGuardedRunDisablesTheWindowAndAlwaysGivesItBack)
{
    bool during = false;
    EXPECT_THROW(m->RunGuarded([&] {
        during = !m->isEnabled() && m->blnBusy && !m->AcceptsDrops();
        throw Exception(QStringLiteral("engine fault"));
    }),
                 Exception);
    EXPECT_TRUE(during);
    EXPECT_TRUE(m->isEnabled());
    EXPECT_FALSE(m->blnBusy);
    EXPECT_TRUE(m->AcceptsDrops());
}

TEST_F(RunCommandsTest, AConfigurationErrorLeadsToItsTabAndField)
{
    struct Case {
        int tab, fld;
        int page;
        const char* field;
    };
    const Case cases[] = {
        {130, 1534, TUF_Main::pgSCO, "TB_SCO_MHPPPD"},
        {99, 1507, TUF_Main::pgSCF, "TB_SCF_DSF_TaskWS"},
        {80, 1502, TUF_Main::pgPD, "TB_PD_ProjectNumber"},
        {130, 1519, TUF_Main::pgSCO, "CB_SCO_GenerateBL"},
    };
    objTDs->getItems(1)->SCO()->setGraphMH(true);
    objTDs->getItems(1)->SCO()->setGenerateBL(true);
    objTDs->getItems(1)->SCF()->setDSF_TaskWS(QStringLiteral("Tasks"));
    objTDs->getItems(1)->PD()->setProjectNumber(QStringLiteral("P-7"));
    m->activateWindow();
    for (const Case& c : cases) {
        objDV->ClearCfgErr();
        objDV->AddCfgErr("Tab", "Field", "Details", "Value", c.tab, c.fld, 0);
        m->GoToConfigError(1);
        EXPECT_EQ(m->intCurrentPage, c.page) << c.field;
        EXPECT_EQ(m->PC_Main->currentIndex(), c.page) << c.field;
        QWidget* w = m->Control(QLatin1String(c.field));
        if (QApplication::focusWidget()) {
            EXPECT_EQ(QApplication::focusWidget(), w) << c.field;
        }
        if (auto* e = qobject_cast<QLineEdit*>(w); e && c.page != TUF_Main::pgSCO) {
            EXPECT_EQ(e->selectedText(), e->text()) << c.field;
        }
    }
    // An unknown tab changes nothing.
    objDV->ClearCfgErr();
    objDV->AddCfgErr("Tab", "Field", "Details", "Value", 12, 1501, 0);
    m->GoToConfigError(1);
    EXPECT_EQ(m->intCurrentPage, TUF_Main::pgSCO);
}

TEST_F(RunCommandsTest, ADoubleClickedMapErrorLandsInItsGridCell)
{
    OpenSampleCopy();
    struct Case {
        bool earlyBL; // off hides the two early Baseline rows of the map
        int gridRow;
    };
    for (const Case c : {Case{true, 7}, Case{false, 5}}) {
        TklTD* td = objTDs->getItems(1);
        td->SCO()->setGenerateEarlyBL(c.earlyBL);
        m->GoToPage(TUF_Main::pgSCO);
        m->GoToPage(TUF_Main::pgPD);
        // Map row 7, Baseline Late Start, loses its column letters.
        td->DSM()->getItems(DSMRow::BLLateStart)->setTaskFld(QString());
        kltest::ModalRecorder rec;
        int page = -1, col = -1, row = -1;
        rec.answer = [&](QDialog* D) {
            if (D != UF_CfgErr)
                return int(mrClose);
            int entry = 0;
            for (int k = 1; k <= objDV->CfgErrCount(); ++k)
                if (objDV->getCfgErrTabID(k) == 179 && objDV->getCfgErrRowID(k) == DSMRow::BLLateStart)
                    entry = k;
            D->show();
            if (entry > 0)
                kluitest::DoubleClickRow(UF_CfgErr->LB_CfgErr, entry - 1);
            page = m->intCurrentPage;
            col = m->TS_DSM->SG_DSM->Col();
            row = m->TS_DSM->SG_DSM->Row();
            EXPECT_TRUE(D->isVisible()) << "the list stays open";
            D->hide();
            return int(mrClose);
        };
        m->BBtn_Validate->click();
        EXPECT_EQ(page, TUF_Main::pgDSM);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, c.gridRow);
        EXPECT_EQ(m->TS_DSM->DSMMapRow(row), DSMRow::BLLateStart);
        EXPECT_EQ(m->PC_Main->currentIndex(), TUF_Main::pgDSM);
    }
}

TEST_F(RunCommandsTest, TheDatePreviewStoresThePickedDateOnlyWhenAccepted)
{
    OpenSampleCopy();
    TklSCO* sco = objTDs->getItems(1)->SCO();
    const QDate picked(2014, 8, 15);
    // The Preview buttons of the S Curve Options and Home tabs.
    const std::pair<int, const char*> cases[] = {{int(mrCancel), "BBtn_SCO_PreviewCOD"},
                                                 {int(mrOk), "BBtn_PD_PreviewCOD"}};
    for (const auto& [result, buttonName] : cases) {
        // The last results stand: the window shows at once, without an engine run.
        objTDs->setPreviewDateLoaded(true);
        objDF->setModified(false);
        const double before = sco->CutOffDate();
        kltest::ModalRecorder rec;
        std::vector<QDialog*> shown;
        rec.answer = [&](QDialog* D) {
            shown.push_back(D);
            if (D != UF_PreviewDate)
                return int(mrClose);
            EXPECT_EQ(UF_PreviewDate->CutOffDate(), before) << "the picker starts from the definition";
            UF_PreviewDate->DTP_CutOffDate->setDate(picked);
            return result;
        };
        m->GoToPage(QLatin1String(buttonName).contains(QLatin1String("SCO")) ? TUF_Main::pgSCO : TUF_Main::pgPD);
        qobject_cast<QPushButton*>(m->Control(QLatin1String(buttonName)))->click();
        ASSERT_EQ(shown, std::vector<QDialog*>{UF_PreviewDate});
        const bool stored = result == mrOk;
        EXPECT_EQ(sco->CutOffDate(), stored ? TUF_Main::DayOfDate(picked) : before);
        EXPECT_EQ(objDF->Modified(), stored);
        for (const char* p : {"DTP_PD_CutOffDate", "DTP_SCO_CutOffDate"})
            EXPECT_EQ(qobject_cast<QDateEdit*>(m->Control(p))->date(),
                      stored ? picked : TUF_Main::DateOfDay(before)) << p;
    }
}

TEST_F(RunCommandsTest, ACutOffDateMovedByARunShowsInBothPickersWithoutAnEditOfTheTabs)
{
    OpenSampleCopy();
    ASSERT_TRUE(objProcess);
    const QDate moved(2014, 7, 31);
    // On either tab with a picker: the run has stored the date and marks the file itself.
    for (int page : {TUF_Main::pgPD, TUF_Main::pgSCO}) {
        m->GoToPage(page);
        objDF->setModified(false);
        objProcess->UI().SetCutOffDate(TUF_Main::DayOfDate(moved));
        for (const char* p : {"DTP_PD_CutOffDate", "DTP_SCO_CutOffDate"})
            EXPECT_EQ(qobject_cast<QDateEdit*>(m->Control(p))->date(), moved) << page << " " << p;
        EXPECT_FALSE(objDF->Modified()) << page;
        // The tabs take the user's edits again.
        qobject_cast<QDateEdit*>(m->Control(page == TUF_Main::pgPD ? "DTP_PD_CutOffDate" : "DTP_SCO_CutOffDate"))
            ->setDate(moved.addDays(1));
        EXPECT_TRUE(objDF->Modified()) << page;
    }
}

TEST_F(RunCommandsTest, TheFilterPreviewShowsTheLastResultsAndStoresNothing)
{
    OpenSampleCopy();
    objTDs->setPreviewDSFLoaded(true);
    objDF->setModified(false);
    kltest::ModalRecorder rec;
    std::vector<QDialog*> shown;
    rec.answer = [&](QDialog* D) {
        shown.push_back(D);
        return int(mrClose);
    };
    m->GoToPage(TUF_Main::pgDSF);
    m->ProcessDSFPreview();
    EXPECT_EQ(shown, std::vector<QDialog*>{UF_PreviewDSF});
    EXPECT_FALSE(objDF->Modified());
}
