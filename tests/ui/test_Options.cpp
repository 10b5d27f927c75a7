// The Options window: the shown preferences, Close with its checks, Cancel
// and the close box restoring what the window showed, Reset, the hint delays
// and the typing checks of its two path boxes.
#include "tests/ui/test_ui_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUIL.h"
#include "ui/F_Options.h"
#include "ui/klHints.h"
#include "ui/klTypingGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A key typed into W as the keyboard sends it.
void Type(QWidget* W, int Key, const QString& Text = QString())
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &release);
}

class OptionsTest : public kluitest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        recorder.answer = [this](QDialog* d) {
            if (auto* std = qobject_cast<TUF_StdDlg*>(d)) {
                shown << std->MsgID();
                return std->MsgID() == "OF001" || std->MsgID() == "OF006" ? int(mrYes) : int(mrClose);
            }
            return int(mrCancel);
        };
    }
    // Opens the window as the main window's command does, without a modal loop.
    void Open(TUF_Options& W)
    {
        W.RememberPrefs();
        W.show();
    }
    kltest::ModalRecorder recorder;
    QStringList shown;
};

TEST_F(OptionsTest, DelaysOffTheGridShowTheDefaultItemAndCloseStoresIt)
{
    up.setHintPause(550);
    up.setHintHidePause(2600);
    up.Save();
    TUF_Options w;
    Open(w);
    EXPECT_EQ(w.DDL_UP_HintPause->currentText(), "500");
    EXPECT_EQ(w.DDL_UP_HintHidePause->currentText(), "2500");
    w.BBtn_Close->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), mrOk);
    TklUP stored;
    stored.Load();
    EXPECT_EQ(stored.HintPause(), 500);
    EXPECT_EQ(stored.HintHidePause(), 2500);
}

TEST_F(OptionsTest, AnInvalidOtherEntryBlocksClose)
{
    struct Case {
        const char* name;
        int tf;            // template list item
        QString tfPath;
        int folder;        // folder list item
        QString folderPath;
        const char* msg;   // "" when Close succeeds
    };
    const Case cases[] = {
        {"empty template", tfOther, "", ofNone, "", "OF008"},
        {"template without a workbook extension", tfOther, "/data/template.txt", ofNone, "", "OF008"},
        {"relative folder", tfNone, "", ofOther, "reports", "OF009"},
        {"both", tfOther, "", ofOther, "reports", "OF010"},
        {"valid template and folder", tfOther, "/data/template.xlsx", ofOther, "/data/out", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        TUF_Options w;
        Open(w);
        w.DDL_UP_DefaultTF->setCurrentIndex(c.tf);
        w.TB_UP_DefaultTF->setText(c.tfPath);
        w.DDL_UP_DefaultOFFolder->setCurrentIndex(c.folder);
        w.TB_UP_DefaultOFFolder->setText(c.folderPath);
        w.BBtn_Close->click();
        if (QString(c.msg).isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(up.getDefaultTFOther(), c.tfPath);
        } else {
            EXPECT_EQ(shown, QStringList{c.msg});
            EXPECT_TRUE(w.isVisible()) << "the window stays open with the input";
        }
        if (c.tf == tfOther && c.tfPath.isEmpty()) {
            EXPECT_EQ(w.Img_UP_DefaultTF->toolTip(), "The Default Template File is undefined.");
        }
        w.BBtn_Cancel->click();
    }
}

TEST_F(OptionsTest, ResetThenCancelRestoresTheSixteenValuesAndTheHintDelays)
{
    up.setShowToolBarCaptions(false);
    up.setPromptOnPreview(false);
    up.setPromptOnProcess(false);
    up.setHintPause(1200);
    up.setHintHidePause(4000);
    up.setDefaultXLExtn(xeXLS);
    up.setPurgeMRU(true);
    up.setBackupDF(false);
    up.setIncBackup(true);
    up.setImportTaskFldValueCount(5);
    up.setDefaultTFDDLItemIndex(tfOther);
    up.setDefaultTFOther("/data/mine.xlsx");
    up.setDefaultOFFolderDDLItemIndex(ofOther);
    up.setDefaultOFFolderOther("/data/out");
    up.setPromptOnCreateOFFolder(false);
    up.setPromptOnOverwriteOF(false);
    up.setAutoSizeCfgErr(false);
    kl::SetHintDelays(1200, 4000);

    TUF_Options w;
    Open(w);
    w.DDL_UP_HintPause->setCurrentIndex(1);
    EXPECT_EQ(kl::HintPause(), 100) << "a chosen delay applies at once";
    w.BBtn_Reset->click();
    EXPECT_EQ(shown, (QStringList{"OF006", "OF007"}));
    EXPECT_TRUE(w.CB_UP_ShowToolBarCaptions->isChecked()) << "the window shows the defaults";
    EXPECT_EQ(w.DDL_UP_ImportTaskFldValCount->currentText(), "3");
    w.BBtn_Cancel->click();
    EXPECT_EQ(w.result(), mrCancel);

    EXPECT_FALSE(up.ShowToolBarCaptions());
    EXPECT_FALSE(up.PromptOnPreview());
    EXPECT_FALSE(up.PromptOnProcess());
    EXPECT_EQ(up.HintPause(), 1200);
    EXPECT_EQ(up.HintHidePause(), 4000);
    EXPECT_EQ(up.DefaultXLExtn(), xeXLS);
    EXPECT_TRUE(up.PurgeMRU());
    EXPECT_FALSE(up.BackupDF());
    EXPECT_TRUE(up.IncBackup());
    EXPECT_EQ(up.ImportTaskFldValueCount(), 5);
    EXPECT_EQ(up.DefaultTFDDLItemIndex(), tfOther);
    EXPECT_EQ(up.getDefaultTFOther(), "/data/mine.xlsx");
    EXPECT_EQ(up.DefaultOFFolderDDLItemIndex(), ofOther);
    EXPECT_EQ(up.getDefaultOFFolderOther(), "/data/out/");
    EXPECT_FALSE(up.PromptOnCreateOFFolder());
    EXPECT_FALSE(up.PromptOnOverwriteOF());
    EXPECT_TRUE(up.AutoSizeCfgErr()) << "a preference the window does not show keeps its default";
    EXPECT_EQ(kl::HintPause(), 1200);
    EXPECT_EQ(kl::HintHidePause(), 4000);

    // The close box restores as Cancel does.
    Open(w);
    w.CB_UP_PurgeMRU->click();
    w.BBtn_Reset->click();
    w.close();
    EXPECT_TRUE(up.PurgeMRU());
    EXPECT_EQ(up.ImportTaskFldValueCount(), 5);
}

TEST_F(OptionsTest, TheTemplateAndFolderListsFillTheirBoxes)
{
    TUF_Options w;
    Open(w);
    EXPECT_EQ(w.DDL_UP_DefaultTF->currentIndex(), tfAuto);
    EXPECT_TRUE(w.TB_UP_DefaultTF->isReadOnly());
    EXPECT_FALSE(w.BBtn_UP_DefaultTF_Browse->isEnabled());
    const QString autoPath = w.TB_UP_DefaultTF->text();
    w.DDL_UP_DefaultTF->setCurrentIndex(tfOther);
    EXPECT_EQ(w.TB_UP_DefaultTF->text(), autoPath) << "Other starts from the stored choice's path";
    EXPECT_FALSE(w.TB_UP_DefaultTF->isReadOnly());
    EXPECT_EQ(w.TB_UP_DefaultTF->toolTip(), autoPath);
    w.DDL_UP_DefaultTF->setCurrentIndex(tfXLS);
    EXPECT_EQ(w.TB_UP_DefaultTF->text(), up.getDefaultTF_XLS());
    w.DDL_UP_DefaultTF->setCurrentIndex(tfNone);
    EXPECT_TRUE(w.TB_UP_DefaultTF->text().isEmpty());
    EXPECT_FALSE(w.BBtn_UP_DefaultTF_Open->isEnabled());
    w.DDL_UP_DefaultTF->setCurrentIndex(tfXLS);
    w.DDL_UP_DefaultOFFolder->setCurrentIndex(ofNone);
    EXPECT_TRUE(w.TB_UP_DefaultOFFolder->text().isEmpty());

    // Clearing the backup box disables the incremental one and keeps its tick.
    w.CB_UP_IncBackup->setChecked(true);
    w.CB_UP_BackupDF->click();
    EXPECT_FALSE(w.CB_UP_IncBackup->isEnabled());
    EXPECT_TRUE(w.CB_UP_IncBackup->isChecked());

    w.BBtn_Close->click();
    EXPECT_EQ(up.DefaultTFDDLItemIndex(), tfXLS);
    EXPECT_EQ(up.getDefaultTFOther(), up.getDefaultTF_XLS()) << "the box's text is stored whatever the list shows";
    EXPECT_FALSE(up.BackupDF());
    EXPECT_TRUE(up.IncBackup());
}

TEST_F(OptionsTest, TheTemplateBoxRefusesThe261stCharacterAndRefusedCharacters)
{
    TUF_Options w;
    Open(w);
    w.DDL_UP_DefaultTF->setCurrentIndex(tfOther);
    w.TB_UP_DefaultTF->setText("/" + QString(259, 'a'));
    w.TB_UP_DefaultTF->setFocus();
    Type(w.TB_UP_DefaultTF, Qt::Key_B, "b");
    EXPECT_EQ(w.TB_UP_DefaultTF->text().size(), 260);
    EXPECT_EQ(w.Guard()->BalloonText(), "The maximum length for this Field is 260 characters.");
    Type(w.TB_UP_DefaultTF, Qt::Key_Backspace);
    EXPECT_EQ(w.TB_UP_DefaultTF->text().size(), 259);
    Type(w.TB_UP_DefaultTF, Qt::Key_Question, "?");
    EXPECT_EQ(w.TB_UP_DefaultTF->text().size(), 259);
    EXPECT_EQ(w.Guard()->BalloonText(), "The following characters cannot be used:\n* ? \" < > |");
    Type(w.TB_UP_DefaultTF, Qt::Key_Return, "\r");
    EXPECT_TRUE(w.DDL_UP_DefaultOFFolder->hasFocus()) << "Enter moves on to the folder list";
    w.BBtn_Cancel->click();
}

TEST_F(OptionsTest, FullPosixPathsTypedIntoBothBoxesAreKeptAndStored)
{
    TUF_Options w;
    Open(w);
    w.DDL_UP_DefaultTF->setCurrentIndex(tfOther);
    w.DDL_UP_DefaultOFFolder->setCurrentIndex(ofOther);
    const QString tf = "/home/me/templates/plant.xlsx";
    const QString folder = "/home/me/s curves/output";
    for (const auto& [box, path] : {std::pair{w.TB_UP_DefaultTF, tf}, std::pair{w.TB_UP_DefaultOFFolder, folder}}) {
        box->clear();
        box->setFocus();
        for (QChar ch : path)
            Type(box, Qt::Key_unknown, QString(ch));
        EXPECT_EQ(box->text().toStdString(), path.toStdString());
        EXPECT_EQ(w.Guard()->BalloonText(), "");
    }
    w.BBtn_Close->click();
    EXPECT_EQ(w.result(), mrOk);
    EXPECT_EQ(up.getDefaultTFOther(), tf);
    EXPECT_EQ(up.getDefaultOFFolderOther(), folder + "/");
}

TEST_F(OptionsTest, ResettingTheWindowPlacementsAsksAndResetsTheToggles)
{
    up.setAutoSizeBrowseWS(false);
    up.setAutoAlignBrowseFld(false);
    TUF_Options w;
    Open(w);
    recorder.answer = [this](QDialog* d) {
        auto* std = qobject_cast<TUF_StdDlg*>(d);
        shown << std->MsgID();
        return int(mrNo);
    };
    w.BBtn_UP_ResetSizePosition->click();
    EXPECT_FALSE(up.AutoSizeBrowseWS()) << "No changes nothing";
    recorder.answer = [this](QDialog* d) {
        auto* std = qobject_cast<TUF_StdDlg*>(d);
        shown << std->MsgID();
        return int(std->MsgID() == "OF001" ? mrYes : mrClose);
    };
    w.BBtn_UP_ResetSizePosition->click();
    EXPECT_EQ(shown, (QStringList{"OF001", "OF001", "OF002"}));
    EXPECT_TRUE(up.AutoSizeBrowseWS());
    EXPECT_TRUE(up.AutoAlignBrowseFld());
    TklUP stored;
    stored.Load();
    EXPECT_TRUE(stored.AutoAlignBrowseFld()) << "saved at once";
    w.BBtn_Cancel->click();
}

} // namespace
