// Recently used data files: moving to the top, removing, the two purges,
// clearing, the menus, and the settings store (also when it fails).
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/klMRU.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString Key = QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\MRUs");
const QString ValueName = QStringLiteral("MRU_DF_DrivePathFilenameExtn");

QString EntryKey(int n)
{
    return Key + "\\MRU_" + QString::number(n);
}

using kltest::ScopedEnv;

class MRUTest : public ::testing::Test {
protected:
    kltest::TempDir store;
    ScopedEnv env{"KL_SETTINGS_DIR", store.path()};
    TklMRUs mrus;

    void SetUp() override
    {
        while (mrus.Add()) {
        }
    }

    // Fills the entries from 1 on; the rest stay empty.
    void Fill(const QStringList& Paths)
    {
        for (int i = 1; i <= mrus.Count(); ++i)
            mrus.getItems(i)->setDPFE(i <= Paths.size() ? Paths[i - 1] : QString());
    }

    // The nine entries, empty ones included.
    QStringList Paths() const
    {
        QStringList r;
        for (int i = 1; i <= mrus.Count(); ++i)
            r << mrus.getItems(i)->DPFE();
        return r;
    }

    static QStringList Nine(const QStringList& Paths)
    {
        QStringList r = Paths;
        while (r.size() < 9)
            r << QString();
        return r;
    }

    static QStringList Files(int From, int To)
    {
        QStringList r;
        for (int i = From; i <= To; ++i)
            r << QStringLiteral("/data/f%1.tovx").arg(i);
        return r;
    }
};

TEST_F(MRUTest, HoldsNineEntries)
{
    EXPECT_EQ(mrus.Count(), 9);
    EXPECT_EQ(TklMRUs::MaxCount(), 9);
    EXPECT_FALSE(mrus.Add());
    EXPECT_EQ(Paths(), Nine({}));
}

TEST_F(MRUTest, MoveToTop)
{
    struct Case { const char* what; QStringList before; QString path; QStringList after; };
    const Case cases[] = {
        {"into an empty list", {}, "/data/a.tovx", Nine({"/data/a.tovx"})},
        {"a tenth distinct file drops the oldest", Files(1, 9), "/data/new.tovx",
         QStringList({"/data/new.tovx"}) + Files(1, 8)},
        {"entry 4 given in other case", Files(1, 9), "/DATA/F4.TOVX",
         QStringList({"/DATA/F4.TOVX", "/data/f1.tovx", "/data/f2.tovx", "/data/f3.tovx"}) + Files(5, 9)},
        {"the newest again", Files(1, 3), "/data/f1.tovx", Nine(Files(1, 3))},
        {"the oldest of a full list", Files(1, 9), "/data/f9.tovx",
         QStringList({"/data/f9.tovx"}) + Files(1, 8)},
        {"blanks around the path", Files(1, 2), "  /data/f2.tovx ",
         Nine({"/data/f2.tovx", "/data/f1.tovx"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.before);
        EXPECT_TRUE(mrus.MoveToTop(c.path));
        EXPECT_EQ(Paths(), c.after);
    }
}

TEST_F(MRUTest, Remove)
{
    Fill(Files(1, 5));
    EXPECT_TRUE(mrus.Remove("/Data/F2.tovx"));
    EXPECT_EQ(Paths(), Nine({"/data/f1.tovx", "/data/f3.tovx", "/data/f4.tovx", "/data/f5.tovx"}));
    EXPECT_FALSE(mrus.Remove("/data/f2.tovx"));
    EXPECT_TRUE(mrus.Remove("/data/f1.tovx"));
    EXPECT_EQ(Paths(), Nine({"/data/f3.tovx", "/data/f4.tovx", "/data/f5.tovx"}));
    // An empty path removes the first empty entry: the list stays as it is.
    EXPECT_TRUE(mrus.Remove(""));
    EXPECT_EQ(Paths(), Nine({"/data/f3.tovx", "/data/f4.tovx", "/data/f5.tovx"}));
}

TEST_F(MRUTest, PurgeRemovesInvalidEntriesAndDuplicatesWithoutReport)
{
    struct Case { const char* what; QStringList before; QStringList after; };
    const QString tooLong = "/" + QString(254, 'a') + "/b.tovx"; // 261 characters
    const Case cases[] = {
        {"nine valid entries stay", Files(1, 9), Files(1, 9)},
        {"entry 3 with ? in its name", QStringList({"/d/1.tovx", "/d/2.tovx", "/d/3?.tovx"}) + Files(4, 9),
         Nine(QStringList({"/d/1.tovx", "/d/2.tovx"}) + Files(4, 9))},
        {"entries 2 and 5 equal ignoring case", {"/d/1.tovx", "/d/X.tovx", "/d/3.tovx", "/d/4.tovx", "/d/x.TOVX"},
         Nine({"/d/1.tovx", "/d/3.tovx", "/d/4.tovx", "/d/x.TOVX"})},
        {"three equal entries", {"/d/a.tovx", "/d/A.tovx", "/d/b.tovx", "/D/a.tovx"},
         Nine({"/d/b.tovx", "/D/a.tovx"})},
        {"gaps, bad extensions, too long, illegal path characters",
         {"", "/d/a.tovx", "/d/notes.txt", "", tooLong, "/d|e/b.tovx", "/d/c.~tovx3", "/d/noext"},
         Nine({"/d/a.tovx", "/d/c.~tovx3"})},
        {"every data file and backup extension", {"/d/a.TOVX", "/d/b.tov", "/d/c.tovk", "/d/d.~tov", "/d/e.~tovk9",
                                                  "/d/f.~tovx1", "/d/g.~tov1", "/d/h.~tovx10"},
         Nine({"/d/a.TOVX", "/d/b.tov", "/d/c.tovk", "/d/d.~tov", "/d/e.~tovk9", "/d/f.~tovx1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.before);
        mrus.Purge();
        EXPECT_EQ(Paths(), c.after);
    }
}

TEST_F(MRUTest, PurgeAtStartUpRemovesWhatTheStoreHoldsWrong)
{
    for (int n = 1; n <= 9; ++n)
        RegWriteString(HKEY_CURRENT_USER, EntryKey(n), ValueName,
                       n == 3 ? QString("/d/wh?t.tovx") : QStringLiteral("/d/f%1.tovx").arg(n));
    mrus.Load();
    mrus.Purge();
    mrus.Save();
    QStringList expected;
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9})
        expected << QStringLiteral("/d/f%1.tovx").arg(n);
    EXPECT_EQ(Paths(), Nine(expected));
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, EntryKey(3), ValueName, "x"), "/d/f4.tovx");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, EntryKey(9), ValueName, "x"), "");
    EXPECT_TRUE(mrus.PurgeReport.isEmpty());
}

TEST_F(MRUTest, PurgeWithReportNamesEveryRemovedEntryOldestFirst)
{
    kltest::TempDir dir;
    const QString present = dir.file("here.tovx");
    const QString presentBackup = dir.file("here.~tovx2");
    // Equal ignoring case, yet a file of its own on this file system.
    const QString presentUpper = dir.file("HERE.tovx");
    for (const QString& f : {present, presentBackup, presentUpper}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString gone = dir.file("gone.tovx");
    const QString tooLong = dir.path() + "/" + QString(260, 'a') + ".tovx";
    const QString badPath = dir.path() + "/a|b/c.tovx";
    const QString badName = dir.path() + "/.tovx";
    const QString badExtn = dir.file("here.xlsx");

    Fill({present, gone, "", tooLong, presentUpper, badPath, badName, badExtn, presentBackup});
    EXPECT_EQ(mrus.PurgeWithReport(), 5);
    EXPECT_EQ(mrus.PurgeReport, QStringList({
        "Invalid Extension: " + badExtn,
        "Invalid Filename: " + badName,
        "Invalid Path: " + badPath,
        "Too Long: " + tooLong,
        "Not Found: " + gone,
    }));
    // Of the two equal entries the older stays, without a line.
    EXPECT_EQ(Paths(), Nine({presentUpper, presentBackup}));
}

TEST_F(MRUTest, PurgeWithReportOfOneDeletedFile)
{
    kltest::TempDir dir;
    const QString path = dir.file("deleted.tovx");
    Fill({path});
    EXPECT_EQ(mrus.PurgeWithReport(), 1);
    EXPECT_EQ(mrus.PurgeReport, QStringList({"Not Found: " + path}));
    EXPECT_EQ(Paths(), Nine({}));
    // The next report starts empty.
    EXPECT_EQ(mrus.PurgeWithReport(), 0);
    EXPECT_TRUE(mrus.PurgeReport.isEmpty());
}

// A path whose existence cannot be tested: its folder is a symbolic link loop.
QString UntestablePath(const kltest::TempDir& Dir)
{
    const QByteArray a = QFile::encodeName(Dir.file("loop_a"));
    const QByteArray b = QFile::encodeName(Dir.file("loop_b"));
    EXPECT_EQ(::symlink(b.constData(), a.constData()), 0);
    EXPECT_EQ(::symlink(a.constData(), b.constData()), 0);
    return Dir.file("loop_a/file.tovx");
}

TEST_F(MRUTest, FailedExistenceTestIsShownAndCountsAsMissing)
{
    kltest::TempDir dir;
    const QString path = UntestablePath(dir);
    Fill({path});
    StdDlg(); // the program is up: the standard dialog exists
    kltest::ModalRecorder rec;
    EXPECT_EQ(mrus.PurgeWithReport(), 1);
    EXPECT_EQ(mrus.PurgeReport, QStringList({"Not Found: " + path}));
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_EQ(UF_StdDlg->MsgID(), "U004");
    EXPECT_FALSE(mrus.HasHeldReports());
}

TEST_F(MRUTest, FailedExistenceTestAtStartUpIsShownOnceTheWindowsExist)
{
    kltest::TempDir dir;
    const QString path = UntestablePath(dir);
    Fill({path});
    TUF_StdDlg* const dlg = StdDlg();
    {
        kltest::ScopedGlobal noWindow(UF_StdDlg, nullptr); // start-up: no window exists yet
        kltest::ModalRecorder rec;
        EXPECT_EQ(mrus.PurgeWithReport(), 1);
        EXPECT_EQ(rec.dialogCount, 0);
        EXPECT_EQ(UF_StdDlg, nullptr);
    }
    ASSERT_TRUE(mrus.HasHeldReports());
    kltest::ModalRecorder rec;
    mrus.ShowHeldReports();
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_EQ(dlg->MsgID(), "U004");
    EXPECT_EQ(dlg->Kind(), dkWarning);
    ASSERT_GE(dlg->MsgLines.size(), 5);
    EXPECT_EQ(dlg->MsgLines[0], "Unable to verify if the following Data File exists.");
    EXPECT_EQ(dlg->MsgLines[2], path);
    EXPECT_TRUE(dlg->MsgLines[4].startsWith("Details: "));
    EXPECT_FALSE(mrus.HasHeldReports());
    mrus.ShowHeldReports();
    EXPECT_EQ(rec.dialogCount, 1);
}

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

class MRUMenuTest : public MRUTest {
protected:
    std::vector<std::unique_ptr<QAction>> owned;
    TklMRUMenuActions menus;

    QAction* NewAction()
    {
        owned.push_back(std::make_unique<QAction>());
        owned.back()->setVisible(true);
        return owned.back().get();
    }

    void SetUp() override
    {
        MRUTest::SetUp();
        for (int k = 1; k <= 9; ++k) {
            menus.FileItems[static_cast<size_t>(k)] = NewAction();
            menus.PopupItems[static_cast<size_t>(k)] = NewAction();
        }
        menus.FileSeparator = NewAction();
        menus.PurgeItem = NewAction();
        menus.ResetItem = NewAction();
        mrus.setMenus(&menus);
    }

    QAction* File(int k) { return menus.FileItems[static_cast<size_t>(k)]; }
    QAction* Popup(int k) { return menus.PopupItems[static_cast<size_t>(k)]; }
};

TEST_F(MRUMenuTest, EmptyListHidesEveryEntryAndDisablesPurgeAndReset)
{
    mrus.UpdateMenus();
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(File(k)->isVisible());
        EXPECT_FALSE(Popup(k)->isVisible());
    }
    EXPECT_EQ(File(1)->text(), "");
    EXPECT_FALSE(menus.FileSeparator->isVisible());
    EXPECT_FALSE(menus.PurgeItem->isEnabled());
    EXPECT_FALSE(menus.ResetItem->isEnabled());
}

TEST_F(MRUMenuTest, EntriesAreNumberedInBothMenus)
{
    Fill({"/d/a.tovx", "/d/R&D.tovx", "/d/c.tovx"});
    mrus.UpdateMenus();
    const QStringList captions = {"1 /d/a.tovx", "2 /d/R&&D.tovx", "3 /d/c.tovx"};
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(File(k)->isVisible(), k <= 3);
        EXPECT_EQ(Popup(k)->isVisible(), k <= 3);
        if (k <= 3) {
            EXPECT_EQ(File(k)->text(), captions[k - 1]);
            EXPECT_EQ(Popup(k)->text(), captions[k - 1]);
        }
    }
    EXPECT_TRUE(menus.FileSeparator->isVisible());
    EXPECT_TRUE(menus.PurgeItem->isEnabled());
    EXPECT_TRUE(menus.ResetItem->isEnabled());
}

TEST_F(MRUMenuTest, ClearHidesTheMenusAndEmptiesTheList)
{
    Fill(Files(1, 9));
    mrus.UpdateMenus();
    mrus.Clear();
    EXPECT_EQ(Paths(), Nine({}));
    EXPECT_EQ(mrus.getItems(0)->DPFE(), "");
    for (int k = 1; k <= 9; ++k) {
        EXPECT_FALSE(File(k)->isVisible());
        EXPECT_FALSE(Popup(k)->isVisible());
    }
    EXPECT_FALSE(menus.FileSeparator->isVisible());
    EXPECT_FALSE(menus.PurgeItem->isEnabled());
    EXPECT_FALSE(menus.ResetItem->isEnabled());
    // The main window's Reset: Clear, UpdateMenus, Save.
    mrus.UpdateMenus();
    mrus.Save();
    EXPECT_FALSE(File(1)->isVisible());
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, EntryKey(n), ValueName, "x"), "");
}

// ---------------------------------------------------------------------------
// Settings store
// ---------------------------------------------------------------------------

TEST_F(MRUTest, SaveAndLoadKeepTheList)
{
    Fill({"/d/a.tovx", " /d/b.tovx "});
    mrus.Save();
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, EntryKey(n), ValueName));
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, EntryKey(2), ValueName, "x"), "/d/b.tovx");
    TklMRUs other;
    while (other.Add()) {
    }
    other.Load();
    EXPECT_EQ(other.getItems(1)->DPFE(), "/d/a.tovx");
    EXPECT_EQ(other.getItems(2)->DPFE(), "/d/b.tovx");
    EXPECT_EQ(other.getItems(3)->DPFE(), "");
}

TEST_F(MRUTest, EntryOfWrongTypeStaysEmptyAndTheOthersAreRead)
{
    RegWriteString(HKEY_CURRENT_USER, EntryKey(1), ValueName, "/d/a.tovx");
    RegWriteInteger(HKEY_CURRENT_USER, EntryKey(2), ValueName, 5);
    RegWriteString(HKEY_CURRENT_USER, EntryKey(3), ValueName, "/d/c.tovx");
    kltest::ModalRecorder rec;
    mrus.Load();
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith(
        " Unable to read from the Windows Registry. \n\n Administrator Rights may be required. \n\n Details: "));
    EXPECT_EQ(Paths(), Nine({"/d/a.tovx", "", "/d/c.tovx"}));
    mrus.Purge();
    mrus.Save();
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, EntryKey(1), ValueName, "x"), "/d/a.tovx");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, EntryKey(2), ValueName, "x"), "/d/c.tovx");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, EntryKey(3), ValueName, "x"), "");
}

TEST_F(MRUTest, FailingWriteShowsOneWriteBox)
{
    ScopedEnv bad("KL_SETTINGS_DIR", kltest::UncreatableFolder(store));
    kltest::ModalRecorder rec;
    Fill({"/d/a.tovx"});
    mrus.Save();
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith(
        " Unable to write to the Windows Registry. \n\n Administrator Rights may be required. \n\n Details: "));
}

TEST_F(MRUTest, BadIndexShowsTheIndexBoxAndYieldsThePlaceholder)
{
    kltest::ModalRecorder rec;
    EXPECT_EQ(mrus.getItems(10), mrus.getItems(0));
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("MRUs.getItems"));
}

} // namespace
