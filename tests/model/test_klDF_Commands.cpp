// The file commands: New, the Open commands, Save, Save As and Close with
// their questions, the backup copies, and what a refused or failed command
// leaves behind.
#include "app/F_StdDlg.h"
#include "app/INI_Utils.h"
#include "app/OBJ_Utils.h"
#include "app/klAD.h"
#include "model/klDF.h"
#include "model/klDF_UI.h"
#include "model/klDSF.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "tests/model/test_klDF_Support.h"
#include "tests/support/FileAccess.h"
#include "tests/support/SafeFileShim.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <csignal>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kldftest;

// The main window's side: dialogs answered from queues ("" cancels),
// preferences set by the test, the recently used list recorded.
class CmdUI : public TklDFUI {
public:
    bool ExecOpenDlg(TDFFileDlg& D) override { return Answer(D, OpenShown, OpenAnswers); }
    bool ExecSaveDlg(TDFFileDlg& D) override { return Answer(D, SaveShown, SaveAnswers); }
    bool BackupDF() override { return Backup; }
    bool IncBackup() override { return Inc; }
    QString DefaultOFFolder() override { return OFFolder; }
    void MRUMoveToTop(const QString& Path) override { MRU.prepend(Path); }
    void RepaintTDList() override { ++Repaints; }

    std::deque<QString> OpenAnswers, SaveAnswers;
    std::vector<TDFFileDlg> OpenShown, SaveShown;
    bool Backup = true;
    bool Inc = false;
    QString OFFolder;
    QStringList MRU;
    int Repaints = 0;

private:
    static bool Answer(TDFFileDlg& D, std::vector<TDFFileDlg>& Shown, std::deque<QString>& Answers)
    {
        Shown.push_back(D);
        if (Answers.empty())
            return false;
        const QString A = Answers.front();
        Answers.pop_front();
        if (A.isEmpty())
            return false;
        D.FileName = A;
        return true;
    }
};

unsigned Mode(const QString& Path)
{
    struct stat st {};
    return stat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// While it lives, every write of a replacement that holds Password is
// counted, and so is each of them made to a file that others may read; so
// is every file that others may open at the moment it is created, before
// anything is written to it.
class PasswordWrites {
public:
    explicit PasswordWrites(const QByteArray& Password)
    {
        m_shim.OnCreate = [this](int Fd, const QString&) {
            ++Created;
            struct stat st {};
            if (::fstat(Fd, &st) != 0 || (st.st_mode & 077) != 0)
                ++CreatedOpenToOthers;
        };
        m_shim.OnWrite = [this, Password](int Fd, const QByteArray& Bytes) {
            if (!Bytes.contains(Password))
                return;
            ++Writes;
            struct stat st {};
            if (::fstat(Fd, &st) != 0 || (st.st_mode & 077) != 0)
                ++OpenToOthers;
        };
    }
    int Writes = 0;
    int OpenToOthers = 0;
    int Created = 0;
    int CreatedOpenToOthers = 0;

private:
    kltest::SafeFileShim m_shim;
};

class DFCommandTest : public DFFixture<CmdUI> {
protected:
    // New files follow the umask: the usual one, whatever the machine's.
    kltest::ScopedUmask mask{022};

    // A new file saved as Name with definitions described Descs.
    QString Saved(const QString& Name, const QStringList& Descs)
    {
        Prompts p;
        EXPECT_TRUE(df.New());
        tds.getItems(1)->setDescription(Descs.value(0));
        for (int i = 1; i < Descs.size(); ++i)
            tds.getItems(tds.Add())->setDescription(Descs[i]);
        // With a series chosen the load validation has nothing to repair.
        for (int i = 1; i <= tds.Count(); ++i)
            tds.getItems(i)->SCO()->setGenerateACT(true);
        const QString Path = dir.file(Name);
        ui.SaveAnswers.push_back(Path);
        EXPECT_TRUE(df.SaveAs());
        return Path;
    }
};

} // namespace

TEST_F(DFCommandTest, NewAsksNothingAndItsFirstSaveIsSaveAs)
{
    Prompts p;
    ASSERT_TRUE(df.New());
    EXPECT_TRUE(p.ids.isEmpty());
    EXPECT_EQ(df.getDPFE(), "Untitled.tovx");
    EXPECT_TRUE(df.Untitled());
    EXPECT_FALSE(df.NoDataFile());
    ASSERT_EQ(tds.Count(), 1);
    EXPECT_EQ(tds.ActiveTD(), 1);
    EXPECT_EQ(tds.getItems(1)->getDescription(), "Enter Description Here...");

    const QString Path = dir.file("Plan.tovx");
    ui.SaveAnswers = {dir.file("Plan")};
    ASSERT_TRUE(df.Save());
    ASSERT_EQ(ui.SaveShown.size(), 1u);
    const TDFFileDlg& D = ui.SaveShown[0];
    EXPECT_EQ(D.Title, " Save Data File As... ");
    EXPECT_EQ(D.FileName, "Untitled.tovx");
    EXPECT_EQ(D.DefaultExtn, "tovx");
    ASSERT_EQ(D.FileTypes.size(), 1u);
    EXPECT_EQ(D.FileTypes[0].Name, "Data Files (*.tovx)");
    EXPECT_EQ(D.FileTypes[0].Mask, "*.tovx");
    EXPECT_EQ(df.getDPFE(), Path);
    EXPECT_FALSE(df.Untitled());
    EXPECT_EQ(df.getFormat(), TDFFormat::TOVX);
    EXPECT_EQ(ui.MRU, QStringList{Path});
    EXPECT_TRUE(QFile::exists(Path));
    EXPECT_EQ(Mode(Path), 0644u);

    // The next Save writes in place, after the backup copy.
    ASSERT_TRUE(df.Save());
    EXPECT_EQ(ui.SaveShown.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.file("Plan.~tovx")), ReadBytes(Path));
    EXPECT_EQ(Mode(dir.file("Plan.~tovx")), 0644u);
}

TEST_F(DFCommandTest, SaveAsGivesTheExtensionAndAsksBeforeOverwriting)
{
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {{"report", "report.tovx"}, {"report.txt", "report.tovx"}, {"other.TOVX ", "other.TOVX"},
                 {"copy.~tovx", "copy.tovx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        Prompts p;
        p.answers["UDF026"] = mrYes;
        ASSERT_TRUE(df.New());
        ui.SaveAnswers = {dir.file(c.chosen)};
        ASSERT_TRUE(df.SaveAs());
        EXPECT_EQ(df.getDPFE(), dir.file(c.saved));
        EXPECT_TRUE(QFile::exists(dir.file(c.saved)));
    }

    // An existing name: No shows the dialog again with the corrected name,
    // Cancel ends Save As without writing.
    const QByteArray Before = ReadBytes(dir.file("report.tovx"));
    Prompts p;
    p.answers["UDF026"] = mrNo;
    ui.SaveShown.clear();
    ui.SaveAnswers = {dir.file("report.txt"), ""};
    EXPECT_FALSE(df.SaveAs());
    ASSERT_EQ(p.ids, QStringList{"UDF026"});
    EXPECT_EQ(p.lines[0], (QStringList{"The selected file already exists.", "", dir.file("report.tovx"), "",
                                       "Do you wish to overwrite this file?"}));
    ASSERT_EQ(ui.SaveShown.size(), 2u);
    EXPECT_EQ(ui.SaveShown[1].FileName, dir.file("report.tovx"));
    p.answers["UDF026"] = mrCancel;
    ui.SaveAnswers = {dir.file("report")};
    EXPECT_FALSE(df.SaveAs());
    EXPECT_EQ(ReadBytes(dir.file("report.tovx")), Before);
    EXPECT_EQ(df.getDPFE(), dir.file("copy.tovx"));
}

TEST_F(DFCommandTest, ElevenSavesKeepNineNumberedBackups)
{
    ui.Inc = true;
    const QString Path = Saved("Plan.tovx", {"Save 1"});
    for (int k = 2; k <= 11; ++k) {
        tds.getItems(1)->setDescription("Save " + QString::number(k));
        ASSERT_TRUE(df.Save()) << k;
    }
    const auto Holds = [](const QString& File, int k) {
        return ReadBytes(File).contains("Description=Save " + QByteArray::number(k) + "\r\n");
    };
    EXPECT_TRUE(Holds(Path, 11));
    EXPECT_TRUE(Holds(dir.file("Plan.~tovx"), 10));
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Holds(dir.file("Plan.~tovx" + QString::number(n)), 10 - n));
        EXPECT_EQ(Mode(dir.file("Plan.~tovx" + QString::number(n))), 0644u);
    }
    EXPECT_FALSE(QFile::exists(dir.file("Plan.~tovx10")));
    // No stray temporary files are left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 11);
}

TEST_F(DFCommandTest, BackupPreferencesChooseTheCopies)
{
    const struct {
        bool backup;
        bool inc;
        bool plain;
        bool numbered;
    } cases[] = {{true, false, true, false}, {false, true, false, false}, {false, false, false, false}};
    for (const auto& c : cases) {
        kltest::TempDir d;
        ui.Backup = c.backup;
        ui.Inc = c.inc;
        Prompts p;
        ASSERT_TRUE(df.New());
        ui.SaveAnswers = {d.file("Plan.tovx")};
        ASSERT_TRUE(df.SaveAs());
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(df.Save());
        EXPECT_EQ(QFile::exists(d.file("Plan.~tovx")), c.plain);
        EXPECT_EQ(QFile::exists(d.file("Plan.~tovx1")), c.numbered);
    }
}

TEST_F(DFCommandTest, FailedWriteLeavesTheFileAndItsBackupsAsTheyWere)
{
    ui.Inc = true;
    const QString Path = Saved("Plan.tovx", {"First"});
    tds.getItems(1)->setDescription("Second");
    ASSERT_TRUE(df.Save());
    const QByteArray File = ReadBytes(Path), Backup = ReadBytes(dir.file("Plan.~tovx"));

    // A full disk: the file size limit stops the writing of a larger file.
    for (int i = 0; i < 60; ++i)
        tds.getItems(tds.Add())->setDescription("Definition " + QString::number(i));
    df.setModified(true);
    {
        Prompts p;
        bool R = true;
        {
            // Only the soft limit is lowered; it and the signal's handler
            // are put back on every way out, so that later tests write freely.
            const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit Old{};
            getrlimit(RLIMIT_FSIZE, &Old);
            const auto Restore = qScopeGuard([&] {
                EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &Old), 0) << "the file size limit could not be put back";
                std::signal(SIGXFSZ, OldHandler);
            });
            rlimit Small = Old;
            Small.rlim_cur = static_cast<rlim_t>(File.size() + 1000);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
            R = df.Save();
        }
        EXPECT_FALSE(R);
        ASSERT_EQ(p.ids, QStringList{"UDF020"});
        EXPECT_EQ(p.lines[0].mid(0, 4), (QStringList{"The Data File could not be saved.", "", Path, ""}));
        EXPECT_TRUE(p.lines[0].value(4).startsWith("Details: "));
    }
    EXPECT_EQ(ReadBytes(Path), File);
    EXPECT_EQ(ReadBytes(dir.file("Plan.~tovx")), Backup);
    EXPECT_FALSE(QFile::exists(dir.file("Plan.~tovx2")));
    EXPECT_TRUE(df.Modified());
    EXPECT_EQ(tds.Count(), 61);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A backup copy that cannot be made stops the save before the file.
    {
        Prompts p;
        ui.Inc = false;
        ASSERT_TRUE(QFile::remove(dir.file("Plan.~tovx")));
        ASSERT_TRUE(QDir().mkpath(dir.file("Plan.~tovx")));
        EXPECT_FALSE(df.Save());
        ASSERT_EQ(p.ids, QStringList{"UDF020"});
        EXPECT_EQ(p.lines[0].mid(0, 3), (QStringList{"Unable to create the Backup Data File.", "",
                                                     "The Data File could not be saved."}));
        EXPECT_EQ(ReadBytes(Path), File);
    }

    // Save As onto a folder fails and keeps the previous path.
    {
        Prompts p;
        p.answers["UDF026"] = mrYes;
        ASSERT_TRUE(QDir().mkpath(dir.file("Taken.tovx")));
        ui.SaveAnswers = {dir.file("Taken.tovx")};
        EXPECT_FALSE(df.SaveAs());
        EXPECT_TRUE(p.ids.contains("UDF020"));
        EXPECT_EQ(df.getDPFE(), Path);
        EXPECT_TRUE(df.Modified());
    }
}

TEST_F(DFCommandTest, BackupCopiesOpenReadOnly)
{
    const QString Path = Saved("Plan.tovx", {"Plan"});
    ASSERT_TRUE(df.Save());
    ASSERT_TRUE(QFile::copy(dir.file("Plan.~tovx"), dir.file("Plan.~tovx3")));
    {
        Prompts p;
        p.answers["UDF001"] = mrNo;
        EXPECT_FALSE(df.OpenMRU(dir.file("Plan.~tovx3")));
        EXPECT_EQ(df.getDPFE(), Path);
        EXPECT_FALSE(df.IsBackup());
    }
    Prompts p;
    ASSERT_TRUE(df.OpenMRU(dir.file("Plan.~tovx3")));
    ASSERT_EQ(p.ids, QStringList{"UDF001"});
    EXPECT_EQ(p.lines[0], (QStringList{"The following Data File is a Backup Data File.", "", dir.file("Plan.~tovx3"),
                                       "", "Changes cannot be saved to the Data File.", "",
                                       "Do you wish to open the Data File (Read-Only)?"}));
    EXPECT_TRUE(df.IsBackup());
    EXPECT_EQ(ui.MRU.first(), dir.file("Plan.~tovx3"));
    // Save turns into Save As.
    ui.SaveShown.clear();
    EXPECT_FALSE(df.Save());
    EXPECT_EQ(ui.SaveShown.size(), 1u);
}

TEST_F(DFCommandTest, ReopeningTheOpenFileAsks)
{
    const QString Path = Saved("Plan.tovx", {"Plan"});
    {
        Prompts p;
        p.answers["UDF024"] = mrNo;
        EXPECT_FALSE(df.OpenDropFiles(Path));
        ASSERT_EQ(p.ids, QStringList{"UDF024"});
        EXPECT_EQ(p.lines[0], (QStringList{"The selected Data File is already open.", "", Path, "",
                                           "Do you wish to reopen the Data File?"}));
    }
    tds.getItems(1)->setDescription("Changed");
    df.setModified(true);
    Prompts p;
    p.answers["UDF022"] = mrNo;
    ASSERT_TRUE(df.OpenDropFiles(Path));
    EXPECT_EQ(p.ids, (QStringList{"UDF022", "UDF024"}));
    EXPECT_EQ(p.buttons[0], 3);
    EXPECT_EQ(p.lines[1][4], "Any unsaved changes made to the Data File will be lost if it is reopened.");
    EXPECT_EQ(tds.getItems(1)->getDescription(), "Plan");
    EXPECT_FALSE(df.Modified());
}

TEST_F(DFCommandTest, RefusedOpenLeavesTheOpenFileExactlyAsItWas)
{
    const QString Path = Saved("Plan.tovx", {"One", "Two"});
    tds.getItems(2)->setDescription("Two changed");
    df.setModified(true);
    const QString Other = dir.file("Other.tovx");
    {
        QFile f(Other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Kelo TOV Vyn]\r\nApplication=Kelo TOV Vyn: Tovmaker\r\nVersion=7.1.0.0\r\nTD_Count=1\r\n"
                "[Kelo TOV Vyn\\TD_1]\r\nDescription=Other\r\n");
    }
    Prompts p;
    p.answers["UDF022"] = mrNo;
    p.answers["UDF006"] = mrNo;
    EXPECT_FALSE(df.OpenMRU(Other));
    EXPECT_EQ(p.ids, (QStringList{"UDF022", "UDF006"}));
    EXPECT_EQ(df.getDPFE(), Path);
    EXPECT_TRUE(df.Modified());
    EXPECT_EQ(df.getFormat(), TDFFormat::TOVX);
    EXPECT_EQ(df.FileVersion(), QStringLiteral(KL_VERSION));
    ASSERT_EQ(tds.Count(), 2);
    EXPECT_EQ(tds.getItems(2)->getDescription(), "Two changed");
    // A following Save writes the open file in place.
    ASSERT_TRUE(df.Save());
    EXPECT_TRUE(ReadBytes(Path).contains("Description=Two changed"));

    // Another version, opened on Yes, needs Save As.
    p.answers["UDF006"] = mrYes;
    ASSERT_TRUE(df.OpenMRU(Other));
    EXPECT_EQ(df.FileVersion(), "7.1.0.0");
    EXPECT_TRUE(df.SaveAsRequired(true));
}

TEST_F(DFCommandTest, OlderFormatIsSavedUnderANewNameThenInPlace)
{
    const QString Path = dir.file("old.tovk");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KL_FIXTURES_DIR) + "/datafile/older.tovk", Path));
    Prompts p;
    ASSERT_TRUE(df.OpenDropFiles(Path));
    EXPECT_EQ(df.getFormat(), TDFFormat::TOVK);
    ui.SaveAnswers = {dir.file("new")};
    ASSERT_TRUE(df.Save());
    EXPECT_EQ(ui.SaveShown.size(), 1u);
    EXPECT_EQ(ui.SaveShown[0].FileName, "old.tovk");
    EXPECT_EQ(df.getDPFE(), dir.file("new.tovx"));
    EXPECT_EQ(df.getFormat(), TDFFormat::TOVX);
    ASSERT_TRUE(df.Save());
    EXPECT_EQ(ui.SaveShown.size(), 1u);
    // The older file itself is never written.
    EXPECT_EQ(ReadBytes(Path), ReadBytes(QStringLiteral(KL_FIXTURES_DIR) + "/datafile/older.tovk"));
}

TEST_F(DFCommandTest, ACutFileIsSavedOnlyUnderANewName)
{
    const QString Path = dir.file("Cut.tovx");
    {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Kelo TOV Vyn]\r\nApplication=Kelo TOV Vyn: Tovmaker\r\nVersion=") + KL_VERSION
                + "\r\n[Kelo TOV Vyn\\TD_1]\r\nDescription=Unread\r\n");
    }
    const QByteArray Before = ReadBytes(Path);
    Prompts p;
    ASSERT_TRUE(df.OpenDropFiles(Path));
    EXPECT_EQ(tds.Count(), 0);
    EXPECT_TRUE(df.LoadCut());
    EXPECT_FALSE(df.Save()); // the dialog is cancelled
    EXPECT_EQ(ui.SaveShown.size(), 1u);
    EXPECT_EQ(ReadBytes(Path), Before);
}

TEST_F(DFCommandTest, VanishedFileIsOfferedForSavingFirst)
{
    const QString Path = Saved("Plan.tovx", {"Plan"});
    ASSERT_TRUE(QFile::remove(Path));
    Prompts p;
    ASSERT_TRUE(df.Close(true));
    ASSERT_EQ(p.ids, QStringList{"UDF021"});
    EXPECT_EQ(p.lines[0], (QStringList{"The Data File cannot be found.", "", Path, "",
                                       "It may have been deleted, moved, renamed, or is no longer accessible.", "",
                                       "Do you wish to save the Data File now?"}));
    EXPECT_TRUE(ReadBytes(Path).contains("Description=Plan"));
    EXPECT_TRUE(df.NoDataFile());
    EXPECT_EQ(df.getDPFE(), "");
    EXPECT_EQ(tds.Count(), 0);
}

TEST_F(DFCommandTest, SaveChangesQuestions)
{
    Saved("Plan.tovx", {"Plan"});
    df.setModified(true);
    {
        // Closing the window offers Yes and No only.
        Prompts p;
        p.answers["UDF023"] = mrNo;
        ASSERT_TRUE(df.Close(false));
        ASSERT_EQ(p.ids, QStringList{"UDF023"});
        EXPECT_EQ(p.buttons[0], 2);
        EXPECT_EQ(p.lines[0], (QStringList{"Do you wish to save changes to the Data File?", "", dir.file("Plan.tovx")}));
    }
    {
        // Yes for an untitled file opens Save As; cancelling it cancels New.
        Prompts p;
        ASSERT_TRUE(df.New());
        df.setModified(true);
        ui.SaveShown.clear();
        EXPECT_FALSE(df.New());
        EXPECT_EQ(p.ids, QStringList{"UDF022"});
        EXPECT_EQ(ui.SaveShown.size(), 1u);
        EXPECT_TRUE(df.Modified());
        EXPECT_TRUE(df.Untitled());
        // Cancel in the question cancels the command.
        p.answers["UDF022"] = mrCancel;
        EXPECT_FALSE(df.Close(true));
        EXPECT_FALSE(df.NoDataFile());
    }
}

TEST_F(DFCommandTest, OpenDialogSetUpAndExtensionCheck)
{
    Prompts p;
    ui.OpenAnswers = {dir.file("notes.txt")};
    {
        QFile f(dir.file("notes.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(df.OpenDlg());
    ASSERT_EQ(ui.OpenShown.size(), 1u);
    const TDFFileDlg& D = ui.OpenShown[0];
    EXPECT_EQ(D.Title, "Open Data File...");
    EXPECT_EQ(D.Folder, QDir::currentPath());
    EXPECT_EQ(D.OKCaption, "&Open");
    EXPECT_EQ(D.DefaultExtn, "tovx");
    ASSERT_EQ(D.FileTypes.size(), 4u);
    EXPECT_EQ(D.FileTypes[0].Name, "Data Files (*.tovx; *.~tovx*)");
    EXPECT_EQ(D.FileTypes[0].Mask, "*.tovx;*.~tovx*");
    EXPECT_EQ(D.FileTypes[1].Name, "Kelo TOV Osterly Data Files (*.tovk;*.~tovk*)");
    EXPECT_EQ(D.FileTypes[2].Mask, "*.tov;*.~tov");
    EXPECT_EQ(D.FileTypes[3].Mask, "*.*");
    ASSERT_EQ(p.ids.size(), 1);
    EXPECT_TRUE(p.ids[0].startsWith("UDV"));

    // A data file chosen in the dialog opens and goes to the recently used list.
    const QString Path = Saved("Plan.tovx", {"Plan"});
    ASSERT_TRUE(df.Close(true));
    ui.OpenAnswers = {Path};
    ASSERT_TRUE(df.OpenDlg());
    EXPECT_EQ(df.getDPFE(), Path);
    EXPECT_EQ(ui.MRU.first(), Path);
    EXPECT_EQ(tds.getItems(1)->getDescription(), "Plan");
}

TEST_F(DFCommandTest, CommandLineFileOpensOnceAndSampleMustExist)
{
    const QString Path = Saved("Plan.tovx", {"Plan"});
    ASSERT_TRUE(df.Close(true));
    TklDF cmd(QStringList{Path});
    cmd.setUI(&ui);
    kltest::ScopedGlobal cmdSwap(objDF, &cmd);
    Prompts p;
    EXPECT_TRUE(cmd.OpenCmdLine(Path));
    EXPECT_FALSE(cmd.OpenCmdLine(Path));
    EXPECT_FALSE(cmd.OpenSecondInstance(Path));
    cmd.setSecondInstancePending(true);
    EXPECT_TRUE(cmd.OpenSecondInstance(Path));
    EXPECT_EQ(p.ids, QStringList{"UDF024"});

    {
        TklAD ad;
        kltest::ScopedGlobal adSwap(objAD, &ad);
        ad.SampleDF_DPFE = dir.file("Samples/Sample.tovx");
        EXPECT_FALSE(cmd.OpenSample());
    }
    ASSERT_EQ(p.ids.size(), 2);
    EXPECT_EQ(p.ids[1], "UDF025");
    EXPECT_EQ(p.lines[1], (QStringList{"Unable to find the following Sample Data File.", "",
                                       dir.file("Samples/Sample.tovx"), "",
                                       "It may have been deleted, moved, renamed, or is no longer accessible.", "",
                                       "Please re-install Kelo TOV Vyn to resolve this issue.", ""}));
    EXPECT_EQ(cmd.getDPFE(), Path);
}

TEST_F(DFCommandTest, SavingThroughALinkKeepsTheLink)
{
    const QString Path = Saved("Plan.tovx", {"Plan"});
    const QString Link = dir.file("Link.tovx");
    ASSERT_TRUE(QFile::link(Path, Link));
    Prompts p;
    ASSERT_TRUE(df.OpenMRU(Link));
    tds.getItems(1)->setDescription("Through the link");
    ASSERT_TRUE(df.Save());
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_TRUE(ReadBytes(Path).contains("Description=Through the link"));

    // A link to a link: the file at the end of the chain is written.
    const QString Outer = dir.file("Outer.tovx");
    ASSERT_TRUE(QFile::link(Link, Outer));
    ASSERT_TRUE(df.OpenMRU(Outer));
    tds.getItems(1)->setDescription("Through two links");
    ASSERT_TRUE(df.Save());
    EXPECT_TRUE(QFileInfo(Outer).isSymLink());
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_TRUE(ReadBytes(Path).contains("Description=Through two links"));
}

// In a folder that all users share (sticky and writable by all), a data file
// reached through a link is saved only where the system would follow the
// link: the user's own, or one of the folder's owner. Another user's link to
// a private file of the user's is refused with a message that names it, and
// nothing is written anywhere.
TEST_F(DFCommandTest, ADataFileLinkIsFollowedOnlyWhereTheSystemWouldFollowIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to a second user (nobody)";
    const uid_t Me = ::geteuid();
    const struct {
        const char* name;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link", Me, kltest::kNobody, false},
        {"the user's own link", Me, Me, true},
        {"the folder owner's link", kltest::kNobody, kltest::kNobody, true},
    };
    const QString Target = Saved("Private.tovx", {"Private"});
    ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), 0600), 0);
    const QByteArray Before = ReadBytes(Target);
    const QStringList Own = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::SharedFolder Shared;
        ASSERT_EQ(::chown(QFile::encodeName(Shared.path()).constData(), c.folderOwner, c.folderOwner), 0);
        const QString Link = Shared.file("Evil.tovx");
        ASSERT_TRUE(kltest::PlantLink(Target, Link, c.linkOwner));
        df.SetOpen(Link);
        tds.getItems(1)->setDescription(QStringLiteral("Saved through ") + c.name);
        df.setModified(true);
        Prompts p;
        const bool Saved = df.Save();
        EXPECT_TRUE(QFileInfo(Link).isSymLink());
        if (c.followed) {
            EXPECT_TRUE(Saved);
            EXPECT_TRUE(ReadBytes(Target).contains("Description=Saved through "));
            WriteBytes(Target, Before);
        } else {
            EXPECT_FALSE(Saved);
            ASSERT_EQ(p.ids, QStringList{"UDF020"});
            const QString Lines = p.lines[0].join('|');
            EXPECT_TRUE(Lines.contains(Link) && Lines.contains("another user")) << Lines.toStdString();
            EXPECT_TRUE(ReadBytes(Target) == Before);
            EXPECT_EQ(Mode(Target), 0600u);
            EXPECT_EQ(QDir(Shared.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      QStringList{"Evil.tovx"});
            EXPECT_TRUE(df.Modified());
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), Own);
    }
}

// Another user plants links in the places of backup copies in a folder that
// all users share, to a private file of the user's elsewhere. A backup's
// name is never followed: each save replaces such a link with its copy, and
// neither writes nor reads through it.
TEST_F(DFCommandTest, ABackupsNameIsNeverFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to a second user (nobody)";
    const QString Secret = dir.file("secret");
    WriteBytes(Secret, "the user's own, not a backup");
    ASSERT_EQ(::chmod(QFile::encodeName(Secret).constData(), 0600), 0);
    const struct {
        const char* name;
        bool inc;
        int savesBefore;
        QStringList planted;
    } cases[] = {
        {"the backup copy", false, 1, {"Plan.~tovx"}},
        {"numbered backups", true, 3, {"Plan.~tovx2", "Plan.~tovx3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::SharedFolder Shared;
        ui.Inc = c.inc;
        Prompts p;
        ASSERT_TRUE(df.New());
        tds.getItems(1)->SCO()->setGenerateACT(true);
        tds.getItems(1)->setDescription("Save 1");
        ui.SaveAnswers.push_back(Shared.file("Plan.tovx"));
        ASSERT_TRUE(df.SaveAs());
        int k = 1;
        const auto SaveNext = [&] {
            tds.getItems(1)->setDescription("Save " + QString::number(++k));
            return df.Save();
        };
        while (k < c.savesBefore)
            ASSERT_TRUE(SaveNext());
        for (const QString& Name : c.planted)
            ASSERT_TRUE(kltest::PlantLink(Secret, Shared.file(Name), kltest::kNobody));

        ASSERT_TRUE(SaveNext());
        ASSERT_TRUE(SaveNext());
        EXPECT_EQ(p.ids, QStringList());
        EXPECT_TRUE(ReadBytes(Secret) == "the user's own, not a backup");
        EXPECT_EQ(Mode(Secret), 0600u);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"secret"});
        // Every backup is a copy of a save, the planted names included.
        for (const QFileInfo& F : QDir(Shared.path()).entryInfoList({"Plan.~tovx*"}, QDir::Files | QDir::Hidden)) {
            SCOPED_TRACE(F.fileName().toStdString());
            EXPECT_FALSE(F.isSymLink());
            EXPECT_EQ(F.ownerId(), ::geteuid());
            EXPECT_TRUE(ReadBytes(F.filePath()).contains("Description=Save ")) << ReadBytes(F.filePath()).constData();
        }
        for (const QString& Name : c.planted)
            EXPECT_FALSE(QFileInfo(Shared.file(Name)).isSymLink()) << Name.toStdString();
        ASSERT_TRUE(df.Close(true));
    }
}

TEST_F(DFCommandTest, ReadOnlyFileOpensReadOnlyUntilTheAttributeGoes)
{
    const QString Path = Saved("Plan.tovx", {"Plan"});
    ASSERT_TRUE(df.Close(true));
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner));
    {
        Prompts p;
        p.answers["UDF002"] = mrNo;
        EXPECT_FALSE(df.OpenMRU(Path));
        EXPECT_TRUE(df.NoDataFile());
    }
    Prompts p;
    ASSERT_TRUE(df.OpenMRU(Path));
    ASSERT_EQ(p.ids, QStringList{"UDF002"});
    EXPECT_EQ(p.lines[0][0], "The following Data File is read-only.");
    EXPECT_TRUE(df.ReadOnly());
    ui.SaveShown.clear();
    EXPECT_FALSE(df.Save());
    EXPECT_EQ(ui.SaveShown.size(), 1u);
    // The attribute removed outside the program: Save writes in place.
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_TRUE(df.Save());
    EXPECT_EQ(ui.SaveShown.size(), 1u);
    EXPECT_FALSE(df.ReadOnly());
}

TEST_F(DFCommandTest, EveryWriteErrorFailsTheSaveAndKeepsTheFileAndItsBackup)
{
    using kltest::SafeFileShim;
    const struct {
        SafeFileShim::Call call;
        int err;
        int fromUse;
        bool backupLine;
    } cases[] = {
        {SafeFileShim::Write, ENOSPC, 1, false}, // the disk is full
        {SafeFileShim::Sync, EIO, 1, false},     // a delayed write error of the data file
        {SafeFileShim::Close, EIO, 1, false},
        {SafeFileShim::Sync, EIO, 2, true},      // ... of its backup copy
        {SafeFileShim::Close, EDQUOT, 2, true},
    };
    const QString Path = Saved("Plan.tovx", {"First"});
    ASSERT_TRUE(df.Save());
    const QByteArray File = ReadBytes(Path), Backup = ReadBytes(dir.file("Plan.~tovx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " from use " << c.fromUse);
        tds.getItems(1)->setDescription("Changed");
        df.setModified(true);
        Prompts p;
        SafeFileShim shim(c.call, c.err, c.fromUse);
        EXPECT_FALSE(df.Save());
        ASSERT_EQ(p.ids, QStringList{"UDF020"});
        const QStringList& L = p.lines[0];
        EXPECT_EQ(L.contains("Unable to create the Backup Data File."), c.backupLine);
        EXPECT_TRUE(L.join('|').contains(QString::fromLocal8Bit(std::strerror(c.err)))) << L.join('|').toStdString();
        EXPECT_EQ(ReadBytes(Path), File);
        EXPECT_EQ(ReadBytes(dir.file("Plan.~tovx")), Backup);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        EXPECT_TRUE(df.Modified());
    }
}

TEST_F(DFCommandTest, FailedBackupCopyLeavesEveryNumberedBackupAsItWas)
{
    ui.Inc = true;
    Saved("Plan.tovx", {"Save 1"});
    for (int k = 2; k <= 5; ++k) {
        tds.getItems(1)->setDescription("Save " + QString::number(k));
        ASSERT_TRUE(df.Save());
    }
    const QStringList Names{"Plan.tovx", "Plan.~tovx", "Plan.~tovx1", "Plan.~tovx2", "Plan.~tovx3"};
    std::vector<QByteArray> Before;
    for (const QString& N : Names)
        Before.push_back(ReadBytes(dir.file(N)));

    // The data file is written first; the copies follow from the oldest
    // backup on: ~tovx3 to ~tovx4, ~tovx2 to ~tovx3, ~tovx1 to ~tovx2, ...
    // Each retry fails at a later copy, as a disk that fills up would.
    for (int failingWrite = 2; failingWrite <= 6; ++failingWrite) {
        SCOPED_TRACE(failingWrite);
        tds.getItems(1)->setDescription("Save 6");
        df.setModified(true);
        Prompts p;
        kltest::SafeFileShim shim(kltest::SafeFileShim::Write, ENOSPC, failingWrite);
        EXPECT_FALSE(df.Save());
        EXPECT_EQ(p.ids, QStringList{"UDF020"});
        for (int i = 0; i < Names.size(); ++i)
            EXPECT_EQ(ReadBytes(dir.file(Names[i])), Before[size_t(i)]) << Names[i].toStdString();
        EXPECT_FALSE(QFile::exists(dir.file("Plan.~tovx4")));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), Names.size());
    }
}

// The backups move only with the data file: when the rename of the new data
// file (or of any copy) fails, every backup is as it was and nothing of the
// save stays in the folder, however often the save is retried.
TEST_F(DFCommandTest, FailedRenameLeavesEveryBackupAsItWas)
{
    ui.Inc = true;
    const QString Path = Saved("Plan.tovx", {"Save 1"});
    for (int k = 2; k <= 11; ++k) {
        tds.getItems(1)->setDescription("Save " + QString::number(k));
        ASSERT_TRUE(df.Save()) << k;
    }
    QStringList Names{"Plan.tovx", "Plan.~tovx"};
    for (int n = 1; n <= 9; ++n)
        Names << "Plan.~tovx" + QString::number(n);
    std::vector<QByteArray> Before;
    for (const QString& N : Names)
        Before.push_back(ReadBytes(dir.file(N)));

    const struct {
        const char* onto;
        int err;
    } cases[] = {
        {"Plan.tovx", EIO},      // the new data file, last of all
        {"Plan.tovx", EPERM},
        {"Plan.~tovx", EIO},     // the copy of the data file
        {"Plan.~tovx5", EIO},    // a copy halfway through the history
    };
    for (int Attempt = 0; Attempt < 9; ++Attempt) {
        const auto& c = cases[Attempt % std::size(cases)];
        SCOPED_TRACE(testing::Message() << "attempt " << Attempt + 1 << " onto " << c.onto);
        tds.getItems(1)->setDescription("Save 12");
        df.setModified(true);
        Prompts p;
        kltest::SafeFileShim shim(kltest::SafeFileShim::Rename, c.err);
        shim.OnlyRenamesOnto(dir.file(c.onto), 1);
        EXPECT_FALSE(df.Save());
        ASSERT_EQ(p.ids, QStringList{"UDF020"});
        EXPECT_TRUE(p.lines[0].join('|').contains(QString::fromLocal8Bit(std::strerror(c.err))));
        for (int i = 0; i < Names.size(); ++i)
            EXPECT_TRUE(ReadBytes(dir.file(Names[i])) == Before[size_t(i)]) << Names[i].toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), Names.size());
        EXPECT_TRUE(df.Modified());
    }

    // The next save that works moves the history on by one.
    ASSERT_TRUE(df.Save());
    EXPECT_TRUE(ReadBytes(Path).contains("Description=Save 12\r\n"));
    EXPECT_TRUE(ReadBytes(dir.file("Plan.~tovx")) == Before[0]);
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(ReadBytes(dir.file(Names[n + 1])) == Before[size_t(n)]) << n;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), Names.size());
}

// A user saves another user's data file in a shared folder with the sticky
// bit: the system refuses the rename over the other user's file. The save
// fails and leaves that user's file, the backups and the folder as they were.
TEST_F(DFCommandTest, FailedSaveOverAnotherUsersFileInAStickyFolderLeavesNothingBehind)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make the files of two users";
    // A sticky folder every user reaches, whatever the temporary folder is.
    const kltest::SharedFolder Folder(01777);
    const QString Shared = Folder.path();
    ASSERT_FALSE(Shared.isEmpty());
    const QString Path = Shared + "/Plan.tovx";
    ui.Inc = true;
    Prompts Setup;
    ASSERT_TRUE(df.New());
    tds.getItems(1)->SCO()->setGenerateACT(true);
    tds.getItems(1)->setDescription("Theirs");
    ui.SaveAnswers.push_back(Path);
    ASSERT_TRUE(df.SaveAs());
    // The other user's file, writable for all; the saver's earlier backups.
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0666), 0);
    for (int n = 1; n <= 3; ++n) {
        const QString B = Shared + "/Plan.~tovx" + QString::number(n);
        WriteBytes(B, "backup " + QByteArray::number(n));
        ASSERT_EQ(::chown(QFile::encodeName(B).constData(), 65534, 65534), 0);
    }
    const auto Listing = [&] {
        QStringList L;
        for (const QFileInfo& F : QDir(Shared).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            L << F.fileName() + " owner " + QString::number(F.ownerId()) + " md5 "
                     + QString::fromLatin1(QCryptographicHash::hash(ReadBytes(F.filePath()), QCryptographicHash::Md5).toHex());
        return L.join('\n').toStdString();
    };
    const std::string Before = Listing();
    ASSERT_EQ(QDir(Shared).entryList(QDir::Files | QDir::Hidden).size(), 4);

    tds.getItems(1)->setDescription("Mine");
    df.setModified(true);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        Prompts p;
        const bool Saved = df.Save();
        const bool Reported = p.ids == QStringList{"UDF020"}
                              && p.lines[0].join('|').contains(QString::fromLocal8Bit(std::strerror(EPERM)));
        ::_exit(Saved ? 11 : (Reported ? 0 : 12));
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    ASSERT_NE(WEXITSTATUS(Status), 10) << "cannot become user nobody";
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "11: saved, 12: not reported as UDF020 with the system's message";
    EXPECT_EQ(Listing(), Before);
}

TEST_F(DFCommandTest, SavingKeepsTheModeOfAnExistingFile)
{
    // The backup copy made new is open to no more than the data file it
    // copies (0600); made again, it keeps its own mode.
    const QString Path = Saved("Plan.tovx", {"Plan"});
    for (const unsigned M : {0600u, 0644u, 0640u, 0660u}) {
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), M), 0);
        ASSERT_TRUE(df.Save());
        EXPECT_EQ(Mode(Path), M);
        EXPECT_EQ(Mode(dir.file("Plan.~tovx")), 0600u);
    }
}

// A data file and a backup copy that a save creates get what the umask
// allows, so that others may read a plan saved into a team's folder, unless
// a definition holds a workbook open password: then they are the owner's only.
TEST_F(DFCommandTest, NewDataFilesFollowTheUmaskUnlessTheyHoldAPassword)
{
    const struct {
        mode_t umask;
        const char* dataSourcePassword;
        const char* templatePassword;
        unsigned mode;
    } cases[] = {
        {022, "", "", 0644}, {002, "", "", 0664}, {077, "", "", 0600},
        {022, "open sesame", "", 0600}, {002, "", "open sesame", 0600},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        SCOPED_TRACE(c.dataSourcePassword);
        SCOPED_TRACE(c.templatePassword);
        kltest::ScopedUmask caseMask(c.umask);
        Prompts p;
        ASSERT_TRUE(df.New());
        tds.getItems(1)->SCO()->setGenerateACT(true);
        tds.getItems(1)->SCF()->setDSF_OpenPassword(c.dataSourcePassword);
        tds.getItems(1)->SCF()->setTF_OpenPassword(c.templatePassword);
        const QString Path = dir.file("Plan" + QString::number(++k) + ".tovx");
        ui.SaveAnswers.push_back(Path);
        ASSERT_TRUE(df.SaveAs());
        EXPECT_EQ(Mode(Path), c.mode);
        ASSERT_TRUE(df.Save());
        EXPECT_EQ(Mode(dir.file("Plan" + QString::number(k) + ".~tovx")), c.mode);
        EXPECT_EQ(Mode(Path), c.mode);
    }
}

// A data file that holds a workbook open password is open to its owner only
// (0600 at most), whatever mode it had, and no file of a save is open to
// others from the moment it is created, before its first byte; saved
// again without one it stays so: a tightening is never undone silently. Each
// backup follows its own content: a new one that holds a password-free
// version is no more open than the umask and the file it came from allow,
// one that holds a password is its owner's only.
TEST_F(DFCommandTest, AFileThatGainsAPasswordBecomesItsOwnersOnly)
{
    ui.Inc = true;
    const struct {
        unsigned mode;
        mode_t umask;
        bool templatePassword;
        unsigned plainBackup;
    } cases[] = {
        {0644, 022, false, 0644},
        {0664, 022, true, 0644},
        {0664, 002, false, 0664},
        {0640, 022, true, 0640},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.umask);
        kltest::ScopedUmask caseMask(c.umask);
        const QString Name = "Plan" + QString::number(++k);
        const QString Path = Saved(Name + ".tovx", {"Plan"});
        const auto Backup = [&](const char* N) { return dir.file(Name + ".~tovx" + N); };
        const auto SetPassword = [&](const QString& P) {
            if (c.templatePassword)
                tds.getItems(1)->SCF()->setTF_OpenPassword(P);
            else
                tds.getItems(1)->SCF()->setDSF_OpenPassword(P);
        };
        const auto HoldsPassword = [](const QString& File) {
            return ReadBytes(File).contains("OpenPasswordXL=open sesame\r\n");
        };
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), c.mode), 0);
        PasswordWrites Watch("open sesame");

        SetPassword("open sesame");
        ASSERT_TRUE(df.Save());
        EXPECT_TRUE(HoldsPassword(Path));
        EXPECT_EQ(Mode(Path), 0600u);
        EXPECT_FALSE(HoldsPassword(Backup("")));
        EXPECT_EQ(Mode(Backup("")), c.plainBackup);

        SetPassword("");
        ASSERT_TRUE(df.Save());
        EXPECT_FALSE(HoldsPassword(Path));
        EXPECT_EQ(Mode(Path), 0600u);
        EXPECT_TRUE(HoldsPassword(Backup("")));
        EXPECT_EQ(Mode(Backup("")), 0600u);
        EXPECT_EQ(Mode(Backup("1")), c.plainBackup);

        ASSERT_TRUE(df.Save());
        EXPECT_EQ(Mode(Path), 0600u);
        // Password-free again, but once made private it stays so.
        EXPECT_FALSE(HoldsPassword(Backup("")));
        EXPECT_EQ(Mode(Backup("")), 0600u);
        EXPECT_TRUE(HoldsPassword(Backup("1")));
        EXPECT_EQ(Mode(Backup("1")), 0600u);
        EXPECT_FALSE(HoldsPassword(Backup("2")));
        EXPECT_EQ(Mode(Backup("2")), c.plainBackup);

        EXPECT_GT(Watch.Writes, 0);
        EXPECT_EQ(Watch.OpenToOthers, 0);
        EXPECT_GT(Watch.Created, 0);
        EXPECT_EQ(Watch.CreatedOpenToOthers, 0);
    }
}

// Save As over an existing file and a save through a link do the same: the
// file written, the link's target, is its owner's only once it holds a
// password, and no password is written while others may read it.
TEST_F(DFCommandTest, SaveAsAndALinksTargetBecomeTheOwnersOnlyWithAPassword)
{
    PasswordWrites Watch("open sesame");
    const QString Team = dir.file("Team.tovx");
    WriteBytes(Team, "a plan of the team's");
    ASSERT_EQ(::chmod(QFile::encodeName(Team).constData(), 0664), 0);
    {
        Prompts p;
        ASSERT_TRUE(df.New());
        tds.getItems(1)->SCO()->setGenerateACT(true);
        tds.getItems(1)->SCF()->setDSF_OpenPassword("open sesame");
        ui.SaveAnswers.push_back(Team);
        ASSERT_TRUE(df.SaveAs());
        EXPECT_EQ(p.ids, QStringList{"UDF026"});
    }
    EXPECT_EQ(Mode(Team), 0600u);

    const QString Target = Saved("Target.tovx", {"Plan"});
    ASSERT_EQ(Mode(Target), 0644u);
    const QString Link = dir.file("Link.tovx");
    ASSERT_TRUE(QFile::link(Target, Link));
    Prompts p;
    ASSERT_TRUE(df.OpenMRU(Link));
    tds.getItems(1)->SCF()->setTF_OpenPassword("open sesame");
    ASSERT_TRUE(df.Save());
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_EQ(Mode(Target), 0600u);
    EXPECT_EQ(Mode(dir.file("Link.~tovx")), 0644u);
    tds.getItems(1)->SCF()->setTF_OpenPassword("");
    ASSERT_TRUE(df.Save());
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_EQ(Mode(Target), 0600u);
    EXPECT_EQ(Mode(dir.file("Link.~tovx")), 0600u);

    EXPECT_GT(Watch.Writes, 0);
    EXPECT_EQ(Watch.OpenToOthers, 0);
    EXPECT_GT(Watch.Created, 0);
    EXPECT_EQ(Watch.CreatedOpenToOthers, 0);
}

TEST_F(DFCommandTest, StaleTemporaryFilesGoAtTheNextOpenAndSave)
{
    const QString Path = Saved("Plan.tovx", {"Plan"});
    const QStringList Stale{".Plan.tovx.kl-Ab12Cd", ".Plan.~tovx.kl-Ef34Gh", ".Plan.~tovx9.kl-Ij56Kl"};
    const auto Plant = [&] {
        for (const QString& N : Stale)
            WriteBytes(dir.file(N), "a killed save's copy: DSF_OpenPasswordXL=secret");
        WriteBytes(dir.file(".Other.tovx.kl-Ab12Cd"), "another file's");
    };
    const auto Left = [&] {
        QStringList L;
        for (const QString& N : Stale)
            if (QFile::exists(dir.file(N)))
                L << N;
        return L;
    };
    ASSERT_TRUE(df.Close(true));
    Plant();
    Prompts p;
    ASSERT_TRUE(df.OpenMRU(Path));
    EXPECT_EQ(Left(), QStringList());
    Plant();
    ASSERT_TRUE(df.Save());
    EXPECT_EQ(Left(), QStringList());
    EXPECT_TRUE(QFile::exists(dir.file(".Other.tovx.kl-Ab12Cd")));
}

TEST_F(DFCommandTest, UnreadableFileFailsWithoutAskingToOpenItReadOnly)
{
    // Permissions do not bind the superuser: the open runs in a child
    // process that has given up its rights.
    const QString Path = Saved("Plan.tovx", {"Plan"});
    ASSERT_TRUE(df.Close(true));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0), 0);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        Prompts p;
        const bool Opened = df.OpenMRU(Path);
        const bool Reported = p.ids == QStringList{"UDF003"} && p.lines[0].join('|').contains("Permission denied");
        ::_exit(Opened ? 11 : (Reported ? 0 : 12));
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    if (WEXITSTATUS(Status) == 10)
        GTEST_SKIP() << "no user without rights to run the open as";
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "11: opened, 12: not reported as UDF003 alone";
}

TEST_F(DFCommandTest, OnlyARegularFileOfASaneSizeIsOpened)
{
    // A named pipe would hold the program forever, a device or a huge file
    // would fill its memory: each is refused at once, with its reason, and
    // the open file stays. Each open runs in a child, so that a wait or a
    // read that never ends fails the test rather than hanging it.
    const QString Kept = Saved("Kept.tovx", {"Kept"});
    for (const kltest::SpecialFile& c : kltest::SpecialFiles()) {
        SCOPED_TRACE(c.name);
        const QString Path = dir.file(QString::fromLatin1(c.name).replace(' ', '_') + ".tovx");
        ASSERT_TRUE(c.make(Path));
        const int Code = kltest::RunInChild([&] {
            Prompts p;
            if (df.OpenMRU(Path))
                return 1;
            if (p.ids != QStringList{"UDF003"})
                return 2;
            if (!p.lines[0].contains("Details: " + QString::fromLatin1(c.why)))
                return 3;
            return df.getDPFE() == Kept && tds.Count() == 1 && tds.getItems(1)->getDescription() == "Kept" ? 0 : 4;
        });
        EXPECT_EQ(Code, 0) << "1: opened, 2: not UDF003 alone, 3: another reason, 4: the open file is lost, -1: hung";
    }
}

TEST(DFDefaultUITest, FileDialogsRunThroughTheModalService)
{
    kltest::TempDir dir;
    const QString Path = dir.file("Plan.tovx");
    {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    kltest::ModalRecorder rec;
    QString Title;
    QStringList Filters, Shown;
    rec.answer = [&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd)
            return int(QDialog::Rejected);
        Title = fd->windowTitle();
        Filters = fd->nameFilters();
        if (auto* types = fd->findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < types->count(); ++i)
                Shown << types->itemText(i);
        fd->selectFile(Path);
        return int(QDialog::Accepted);
    };
    TDFFileDlg D;
    D.Title = "Open Data File...";
    D.Folder = dir.path();
    D.FileTypes = {{"Data Files (*.tovx; *.~tovx*)", "*.tovx;*.~tovx*"}, {"All Files (*.*)", "*.*"}};
    D.DefaultExtn = "tovx";
    ASSERT_TRUE(DefaultDFUI().ExecOpenDlg(D));
    EXPECT_EQ(D.FileName, Path);
    EXPECT_EQ(Title, "Open Data File...");
    ASSERT_EQ(Filters.size(), 2);
    EXPECT_TRUE(Filters[0].endsWith("(*.tovx *.~tovx*)"));
    // The user sees the display names as they stand.
    EXPECT_EQ(Shown, (QStringList{"Data Files (*.tovx; *.~tovx*)", "All Files (*.*)"}));

    rec.answer = [](QDialog*) { return int(QDialog::Rejected); };
    EXPECT_FALSE(DefaultDFUI().ExecSaveDlg(D));
    // Without the preferences object the preference defaults apply.
    EXPECT_TRUE(DefaultDFUI().BackupDF());
    EXPECT_FALSE(DefaultDFUI().IncBackup());
}
