/*
 * Checks the state that TklDF keeps about a data file, apart from the commands that open and save
 * it. The tests build an object from an argument list, change it through its setters and read the
 * result back through its getters. Where a test needs an open file, TestDF writes the inherited
 * fields directly and then has the backup and read-only flags worked out again, so no file
 * contents are loaded.
 */
#include "model/klDF.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// A data file object whose state a test sets directly, as the file commands
// do after an open or a save.
class TestDF : public TklDF {
public:
    TestDF() : TklDF(QStringList()) {}
    void Open(const QString& path, TDFFormat format, const QString& version, bool untitled = false)
    {
        FNoDataFile = false;
        FDPFE = path;
        FFormat = format;
        FFileVersion = version;
        FUntitled = untitled;
        UpdateIsBackup(path);
        // Unlike the call above it is given no path, so the fields have to be set first.
        UpdateReadOnly();
    }
};
} // namespace

TEST(DFTest, CommandLinePendingFollowsTheFirstArgument)
{
    EXPECT_FALSE(TklDF(QStringList()).CmdLinePending());
    EXPECT_FALSE(TklDF(QStringList{""}).CmdLinePending());
    EXPECT_TRUE(TklDF(QStringList{"/x/Plan.tovx"}).CmdLinePending());
    // An empty second argument does not cancel the first one.
    EXPECT_TRUE(TklDF(QStringList{"a", ""}).CmdLinePending());
    EXPECT_TRUE(TklDF(QStringList{"a"}).CmdLineOpenPending());
    EXPECT_FALSE(TklDF(QStringList{""}).CmdLineOpenPending());
    // A path on the command line is only marked as pending: until it is opened there is no data
    // file, format or path.
    TklDF df(QStringList{"/x/Plan.tovx"});
    EXPECT_TRUE(df.NoDataFile());
    EXPECT_FALSE(df.Modified());
    EXPECT_EQ(df.getFormat(), TDFFormat::None);
    EXPECT_EQ(df.getDPFE(), "");
    EXPECT_EQ(df.FL_Count(), 0);
}

TEST(DFTest, NoDataFileNeedsSaveAs)
{
    // Braces are needed here: with round brackets the line would declare a function.
    TklDF df{QStringList()};
    EXPECT_TRUE(df.SaveAsRequired(false));
    EXPECT_TRUE(df.SaveAsRequired(true));
    EXPECT_FALSE(df.FileExists());
}

TEST(DFTest, BackupExtensionIsRecognised)
{
    TklDF df{QStringList()};
    // The name must have ".~tovx" in any case, and a number or space may follow. "~tov" is too
    // short, and a folder's name does not count.
    const struct {
        const char* path;
        bool backup;
    } cases[] = {
        {"/d/Plan.~tovx", true},   {"/d/Plan.~TOVX3", true}, {"/d/Plan.~tovx ", true},
        {"/d/Plan.tovx", false},   {"/d/Plan.~tov", false},  {"/d/Plan", false},
        {"/d/~tovx.dir/Plan", false},
    };
    for (const auto& c : cases) {
        df.UpdateIsBackup(c.path);
        EXPECT_EQ(df.IsBackup(), c.backup) << c.path;
    }
}

TEST(DFTest, FileListOfFilesGivenAtOnce)
{
    kltest::ModalRecorder rec;
    TklDF df{QStringList()};
    df.setFL_Count(2);
    df.setDFL_DPFE(1, "/a.tovx");
    df.setDFL_DPFE(2, "/b.tovx");
    df.setDFL_Valid(2, false);
    // Growing the list from 2 to 4 keeps entries 1 and 2; the new ones start with an empty path
    // and as valid.
    df.setFL_Count(4);
    EXPECT_EQ(df.FL_Count(), 4);
    EXPECT_EQ(df.getFL_DPFE(1), "/a.tovx");
    EXPECT_FALSE(df.getFL_Valid(2));
    EXPECT_EQ(df.getFL_DPFE(4), "");
    EXPECT_TRUE(df.getFL_Valid(4));
    EXPECT_TRUE(rec.plainBoxes.empty());

    // Indexes run from 1 to FL_Count, here 4. Outside that range a getter returns the default of a
    // new entry, a setter changes nothing the test can read, and each of these four calls shows
    // one message box.
    EXPECT_EQ(df.getFL_DPFE(5), "");
    EXPECT_TRUE(df.getFL_Valid(-1));
    df.setDFL_DPFE(5, "/c");
    df.setDFL_Valid(9, false);
    ASSERT_EQ(rec.plainBoxes.size(), 4u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith("DF.getFL_DPFE Index is invalid."));
    EXPECT_TRUE(rec.plainBoxes[1].text.startsWith("DF.getFL_Valid Index is invalid."));
    EXPECT_TRUE(rec.plainBoxes[2].text.startsWith("DF.setDFL_DPFE Index is invalid."));
    EXPECT_TRUE(rec.plainBoxes[3].text.startsWith("DF.setDFL_Valid Index is invalid."));

    df.ResetFL();
    EXPECT_EQ(df.FL_Count(), 0);
    EXPECT_TRUE(df.getFL_Valid(0));
    EXPECT_EQ(df.getFL_DPFE(0), "");
}

TEST(DFTest, SnapshotAndRestore)
{
    TklDF df(QStringList{"/arg.tovx"});
    df.Snapshot();
    df.setModified(true);
    df.setSecondInstancePending(true);
    df.UpdateIsBackup("/x.~tovx");
    df.Restore();
    EXPECT_FALSE(df.Modified());
    EXPECT_FALSE(df.SecondInstancePending());
    EXPECT_FALSE(df.IsBackup());
    EXPECT_TRUE(df.CmdLinePending());
    EXPECT_TRUE(df.NoDataFile());
}

TEST(DFTest, SaveAsRequiredWhenTheFileCannotBeSavedInPlace)
{
    kltest::TempDir dir;
    const QString path = dir.file("Plan.tovx");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString version = QStringLiteral(KL_VERSION);
    // One reason is enough to require Save As. The last row shows that an unrecognised format does
    // not, even though its empty version differs from KL_VERSION.
    const struct {
        const char* name;
        QString path;
        TDFFormat format;
        QString version;
        bool untitled;
        bool required;
    } cases[] = {
        {"same version, writable", path, TDFFormat::TOVX, version, false, false},
        {"other version", path, TDFFormat::TOVX, "7.1.0.0", false, true},
        {"older edition", path, TDFFormat::TOVK, "5.0.0.0", false, true},
        {"first edition", path, TDFFormat::TOV, "2.0.0.0", false, true},
        {"untitled", "Untitled.tovx", TDFFormat::TOVX, version, true, true},
        {"backup copy", dir.file("Plan.~tovx"), TDFFormat::TOVX, version, false, true},
        {"nothing recognised", path, TDFFormat::None, "", false, false},
    };
    for (const auto& c : cases) {
        // A new object for each row keeps flags from carrying over.
        TestDF df;
        df.Open(c.path, c.format, c.version, c.untitled);
        EXPECT_EQ(df.SaveAsRequired(false), c.required) << c.name;
        EXPECT_EQ(df.SaveAsRequired(true), c.required) << c.name;
    }
    TestDF df;
    df.Open(path, TDFFormat::TOVX, version);
    EXPECT_TRUE(df.FileExists());
    EXPECT_EQ(df.getFilenameExtn(), "Plan.tovx");
}
