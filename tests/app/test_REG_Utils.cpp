/*
 * Checks the registry functions that keep values in one text file per root key and answer for the
 * installed office program where a root has no stored file. The fixture gives each test an empty
 * temporary store folder through KL_SETTINGS_DIR, so a value written by one call travels through
 * the file and is read back by another. The tests move from plain round trips and type errors to
 * refused and failed writes, then to batches, competing processes and hand-written files. The
 * program override is shared by the whole process, so it is reset after each test.
 */
#include "app/REG_Utils.h"
#include "tests/support/SafeFileShim.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// These paths carry no root. The tests pair the CurVer and Installer keys with HKEY_CLASSES_ROOT,
// the App Paths key with HKEY_LOCAL_MACHINE and the UP key with HKEY_CURRENT_USER.
const char* const kCurVerKey = "Excel.Application\\CurVer";
const char* const kAppPathKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe";
const char* const kOcpKey = "Installer\\Products\\00002109020090400000000000F01FEC";
const char* const kUpKey = "Software\\Ulvetta\\Kelo TOV Vyn\\UP";

// Points the store at a fresh folder for the test and restores it afterwards.
class RegTest : public ::testing::Test {
protected:
    // Runs also after a fatal assertion, so an override set by one test cannot decide what the
    // next one finds installed.
    void TearDown() override { ResetOfficeProgramOverride(); }
    // Must stay declared above m_store: members are initialised in declaration order, and
    // m_store's initialiser calls store.path().
    kltest::TempDir store;
private:
    // Tests may unset or overwrite the variable without undoing it, because this object restores
    // it when the fixture goes.
    kltest::ScopedEnv m_store{"KL_SETTINGS_DIR", store.path()};
};

TEST_F(RegTest, StoreFolderFollowsTheEnvironment)
{
    EXPECT_EQ(RegStoreFolder(), store.path());
    EXPECT_EQ(RegStoreFile(HKEY_CURRENT_USER), store.file("HKEY_CURRENT_USER.reg"));
    // Unsetting it in the middle of the test shows that the folder is worked out at each call.
    // Only paths are computed after this, so nothing is written to the user's real settings
    // folder.
    qunsetenv("KL_SETTINGS_DIR");
    EXPECT_EQ(RegStoreFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                    + "/Ulvetta/Kelo TOV Vyn");
}

TEST_F(RegTest, WriteAndReadBackKeepsTypes)
{
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, kUpKey, "DefaultXLExtn", "Auto"));
    EXPECT_TRUE(RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", -5));
    // A key that does not exist yet is created.
    EXPECT_TRUE(RegWriteBool(HKEY_CURRENT_USER, "Software\\Ulvetta\\Kelo TOV Vyn\\WMs\\WM_1", "FormPositionReset", true));
    // Quotes, backslashes and a line break all have a meaning in a line-based file. Unescaped, the
    // CR LF would split this value over two lines.
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, kUpKey, "Odd", "a \"quoted\" \\path\\\r\nnext"));
    // An empty name addresses the key's default value, which the file format writes as "@".
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, kUpKey, "", "default value"));

    // Names are matched without regard to case, and so are key paths, as the lower-case key
    // further down shows.
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kUpKey, "defaultxlextn", "x"), "Auto");
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 0), -5);
    EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, "software\\ulvetta\\kelo tov vyn\\wms\\wm_1", "FormPositionReset", false));
    // A boolean is stored as an integer, so true reads back as 1. The default of 7 would give away
    // a value that was not found.
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, "Software\\Ulvetta\\Kelo TOV Vyn\\WMs\\WM_1", "FormPositionReset", 7), 1);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kUpKey, "Odd", ""), "a \"quoted\" \\path\\\r\nnext");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kUpKey, "", ""), "default value");

    // Overwriting replaces the value, also with another type.
    EXPECT_TRUE(RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "DefaultXLExtn", 2));
    // Had the old string "Auto" stayed under this name, the integer read would raise instead of
    // giving 2.
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "DefaultXLExtn", 0), 2);

    // The store is the user's own.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The mask leaves out the owner's bits: mode 0600 gives an empty set, while 0640 would leave
    // ReadGroup and fail.
    EXPECT_EQ(QFileInfo(RegStoreFile(HKEY_CURRENT_USER)).permissions() & others, QFileDevice::Permissions());
}

TEST_F(RegTest, MissingValuesGiveDefaultsAndWrongTypesRaise)
{
    // No store file exists at this point, so an absent file counts as absent values and not as an
    // error.
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, kUpKey, "HintPause"));
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 500), 500);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kUpKey, "DefaultTFOther", "dflt"), "dflt");
    EXPECT_FALSE(RegReadBool(HKEY_CURRENT_USER, kUpKey, "PurgeMRU", false));

    // The text "500" would convert to a number, yet the integer read below must raise: the stored
    // type decides, not the content.
    RegWriteString(HKEY_CURRENT_USER, kUpKey, "HintPause", "500");
    RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "DefaultTFOther", 3);
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, kUpKey, "HintPause"));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, kUpKey, "Other"));
    EXPECT_THROW(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 0), ERegistryException);
    EXPECT_THROW(RegReadBool(HKEY_CURRENT_USER, kUpKey, "HintPause", false), ERegistryException);
    EXPECT_THROW(RegReadString(HKEY_CURRENT_USER, kUpKey, "DefaultTFOther", ""), ERegistryException);
    // The registry error is of the program's own kind, so the savers' handlers catch it.
    try {
        // The throw itself is already required above. This call checks the message and that a
        // handler for the base class Exception catches it.
        RegReadInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 0);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Invalid data type for 'HintPause'");
    }
}

TEST_F(RegTest, ReadOnlyRootsRefuseWrites)
{
    EXPECT_THROW(RegWriteString(HKEY_LOCAL_MACHINE, kAppPathKey, "", "/x"), ERegistryException);
    EXPECT_THROW(RegWriteInteger(HKEY_CLASSES_ROOT, kCurVerKey, "", 1), ERegistryException);
    // A refused write must not leave even an empty file behind, because a root that has a stored
    // file no longer answers from the installed program.
    EXPECT_FALSE(QFileInfo::exists(RegStoreFile(HKEY_LOCAL_MACHINE)));
    EXPECT_FALSE(QFileInfo::exists(RegStoreFile(HKEY_CLASSES_ROOT)));
}

TEST_F(RegTest, FailedWriteRaises)
{
    // The store folder cannot be created where a file stands.
    QFile blocker(store.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where a parent folder is needed, so creating "file/sub" fails whatever
    // rights the user has.
    qputenv("KL_SETTINGS_DIR", store.file("file/sub").toLocal8Bit());
    EXPECT_THROW(RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 1), ERegistryException);
}

TEST_F(RegTest, DelayedWriteErrorRaisesAndKeepsTheStore)
{
    RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 1);
    for (const auto call : {kltest::SafeFileShim::Sync, kltest::SafeFileShim::Close}) {
        // The shim makes one kind of call fail with EIO while it lives. Its scope is one pass, so
        // the read after the loop works normally.
        kltest::SafeFileShim shim(call, EIO);
        EXPECT_THROW(RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 2), ERegistryException);
    }
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 0), 1);
    // Hidden files are listed too, because the temporary files of a replacement start with a dot
    // and a leftover one would otherwise go unnoticed.
    EXPECT_EQ(QDir(store.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"HKEY_CURRENT_USER.reg"}));
}

TEST_F(RegTest, BatchWritesTheStoreOnceWhenCommitted)
{
    // Without a call to fail, the shim only counts. Each replacement of the store ends in one
    // rename, so renames count how often the store is written.
    kltest::SafeFileShim count;
    {
        TRegWriteBatch batch;
        for (int i = 0; i < 31; ++i)
            RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "V" + QString::number(i), i);
        {
            TRegWriteBatch inner; // joins the outer batch
            RegWriteString(HKEY_CURRENT_USER, kUpKey, "Text", "t");
            // Committing the inner batch writes nothing yet: the rename count is still 0 until the
            // outer batch commits all 32 values at once.
            inner.Commit();
        }
        EXPECT_EQ(count.Uses(kltest::SafeFileShim::Rename), 0);
        batch.Commit();
    }
    EXPECT_EQ(count.Uses(kltest::SafeFileShim::Rename), 1);
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "V30", -1), 30);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kUpKey, "Text", ""), "t");
    {
        // This batch ends without Commit, so its 99 is discarded and V0 keeps the 0 from the first
        // batch.
        TRegWriteBatch dropped;
        RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "V0", 99);
    }
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "V0", -1), 0);
}

TEST_F(RegTest, ReadBatchReadsTheStoreOnceAndSeesOneMoment)
{
    RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "A", 1);
    RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "B", 1);
    const QString path = RegStoreFile(HKEY_CURRENT_USER);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Replaces every match, so both A and B go from 1 to 2. The length stays the same, so the
    // file's size does not reveal the change.
    const QByteArray changed = f.readAll().replace("dword:00000001", "dword:00000002");
    f.close();
    {
        TRegReadBatch batch;
        // Taken after the batch is opened. The later count of reads + 1 means that the first value
        // read loads the file and the next two reuse it.
        const long reads = RegStoreReads();
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "A", 0), 1);
        // Another program changes the file halfway through the reads.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(changed);
        f.close();
        // The file already says 2 here. The batch must still give 1, so that A and B come from the
        // same moment.
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "B", 0), 1);
        {
            TRegReadBatch inner; // joins the outer batch
            EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "B", 0), 1);
        }
        EXPECT_EQ(RegStoreReads(), reads + 1);
        // What this program writes is read back.
        RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "C", 3);
        // Writing C must not put the batch's older view back into the file: B has to read 2 once
        // the batch has ended.
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "C", 0), 3);
    }
    // The next reads see the other program's change.
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, kUpKey, "B", 0), 2);
}

TEST_F(RegTest, AStoreThatIsNotARegularFileOfASaneSizeIsRefused)
{
    // A named pipe would hold the program forever, a device or a huge file
    // would fill its memory. Reads and writes are refused with the reason, a
    // refused write leaves the file as it is, and a read batch reports it
    // once. They run in a child, so that a wait or a read that never ends
    // fails the test rather than hanging it.
    const QString path = RegStoreFile(HKEY_CURRENT_USER);
    // Uses lstat so that a link is examined itself and not its target. A rewrite by rename would
    // change the inode number even if the size stayed the same.
    const auto state = [&path] {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return std::make_pair(st.st_ino, st.st_size);
    };
    for (const kltest::SpecialFile& c : kltest::SpecialFiles()) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        ASSERT_TRUE(c.make(path));
        const auto before = state();
        // The child reports by exit code, since a gtest failure recorded in a child process does
        // not reach the parent. Each code names the step that went wrong.
        const int code = kltest::RunInChild([&] {
            const QString why = QStringLiteral("Cannot read the settings file \"%1\". %2").arg(path, c.why);
            try {
                RegReadInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 0);
                return 1;
            } catch (const ERegistryException& e) {
                if (e.Message != why)
                    return 2;
            }
            try {
                RegWriteInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 1);
                return 3;
            } catch (const ERegistryException& e) {
                // A write has to load the existing store before changing it, so it fails with the
                // read error's text behind its own prefix.
                if (e.Message != "Failed to set data for 'HintPause': " + why)
                    return 4;
            }
            TRegReadBatch batch;
            int raised = 0;
            for (int i = 0; i < 3; ++i) {
                try {
                    // The first read raises and the two after it must quietly give the default 7,
                    // which makes raised 1 after three rounds.
                    if (RegReadInteger(HKEY_CURRENT_USER, kUpKey, "HintPause", 7) != 7)
                        return 5;
                } catch (const ERegistryException&) {
                    ++raised;
                }
            }
            return raised == 1 ? 0 : 6;
        });
        EXPECT_EQ(code, 0) << "1: read, 2: another reason, 3: written, 4: another reason, 5: a value read, "
                              "6: not reported once by a batch, -1: hung";
        EXPECT_EQ(state(), before);
    }
}

TEST_F(RegTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kValues = 200;
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            // The child must leave through _exit and let no exception out. Returning into gtest
            // would run the fixture's destructors and remove the store folder while the other
            // process still uses it.
            try {
                // The names differ by process, W0_0 to W0_199 and W1_0 to W1_199, but share one
                // file. Each write replaces the whole file, so without mutual exclusion one
                // process would overwrite the other's values.
                for (int i = 0; i < kValues; ++i)
                    RegWriteInteger(HKEY_CURRENT_USER, kUpKey, QStringLiteral("W%1_%2").arg(w).arg(i), i);
            } catch (const Exception&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (const pid_t c : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(c, &status, 0), c);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int kept = 0;
    // Each value that matches adds 1. The default -1 equals no index, so a lost value adds nothing
    // and the total falls below 400.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kValues; ++i)
            kept += RegReadInteger(HKEY_CURRENT_USER, kUpKey, QStringLiteral("W%1_%2").arg(w).arg(i), -1) == i;
    EXPECT_EQ(kept, 2 * kValues);
}

TEST_F(RegTest, KeyLinesReadBackAsWritten)
{
    // Taking the backslash off uncovers a blank, taking the blank off
    // uncovers a backslash: the stored key must not change on a rewrite.
    for (const char* key : {"\\ K", " \\K\\ ", "\\ \\ K"}) {
        SCOPED_TRACE(key);
        kltest::TempDir d;
        qputenv("KL_SETTINGS_DIR", d.path().toLocal8Bit());
        RegWriteString(HKEY_CURRENT_USER, key, "A", "1");
        // The lambda closes the file before the next write. If it cannot be opened, the text is
        // empty and the check for the [K] line fails.
        const QString first = QString::fromUtf8([&] {
            QFile f(RegStoreFile(HKEY_CURRENT_USER));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
        // Each rewrite loads the stored key and saves it again, so a key that loses a character on
        // every pass would differ from the first text.
        RegWriteString(HKEY_CURRENT_USER, key, "A", "1");
        RegWriteString(HKEY_CURRENT_USER, key, "A", "1");
        QFile f(RegStoreFile(HKEY_CURRENT_USER));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), first);
        EXPECT_TRUE(first.contains("\n[K]\n")) << first.toStdString();
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, "A", ""), "1");
    }
}

TEST_F(RegTest, InstalledProgramAnswersWhenNothingIsStored)
{
    if (InstalledOfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString soffice = InstalledOfficeProgram();
    EXPECT_TRUE(QFileInfo(soffice).isExecutable());
    // The store folder is empty, so this answer and the two below are made up from the installed
    // program.
    EXPECT_TRUE(RegValueExists(HKEY_CLASSES_ROOT, kCurVerKey, ""));
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kCurVerKey, "", ""), "Excel.Application.15");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kAppPathKey, "", ""), soffice);
    // No Compatibility Pack: the installed program does not need one.
    EXPECT_FALSE(RegValueExists(HKEY_CLASSES_ROOT, kOcpKey, "ProductName"));
    // Answers that come from the program carry a type as stored ones do, so reading this string as
    // an integer raises.
    EXPECT_THROW(RegReadInteger(HKEY_CLASSES_ROOT, kCurVerKey, "", 0), ERegistryException);
}

TEST_F(RegTest, NoProgramInstalledAnswersNothing)
{
    // The override takes the place of the search for a program, so the test gives the same result
    // whether or not LibreOffice is installed.
    SetOfficeProgramOverride(QString());
    EXPECT_FALSE(RegValueExists(HKEY_CLASSES_ROOT, kCurVerKey, ""));
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kCurVerKey, "", "none"), "none");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kAppPathKey, "", "none"), "none");
}

TEST_F(RegTest, StoredGenerationAnswersAlone)
{
    SetOfficeProgramOverride("/usr/bin/soffice");
    // RegStoreSetString writes to a root that RegWriteString refuses, which lets a test simulate
    // an installation.
    RegStoreSetString(HKEY_CLASSES_ROOT, kCurVerKey, "", "Excel.Application.11");
    RegStoreSetString(HKEY_CLASSES_ROOT, kOcpKey, "ProductName", "Compatibility Pack for the 2007 Office system");
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kCurVerKey, "", ""), "Excel.Application.11");
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kOcpKey, "ProductName", ""),
              "Compatibility Pack for the 2007 Office system");
    // The store's HKEY_LOCAL_MACHINE holds nothing: it still answers from the program.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kAppPathKey, "", ""), "/usr/bin/soffice");

    // A stored root without the value simulates a missing program.
    RegStoreSetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "X", "y");
    // The same value was answered from the override just before. One unrelated stored value is
    // enough to switch that off for the whole root.
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, kAppPathKey, ""));
}

TEST_F(RegTest, HandWrittenStoreFileIsRead)
{
    QFile f(RegStoreFile(HKEY_CLASSES_ROOT));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Covers a comment, CR LF line ends, the default value and a line that fits no form. "Count"
    // follows the bad line, so reading it shows that the line is skipped and the key stays
    // current.
    f.write("; simulated installation\r\n"
            "[Excel.Application\\CurVer]\r\n"
            "@=\"Excel.Application.14\"\r\n"
            "garbage line\r\n"
            "\"Count\"=dword:0000000a\r\n");
    f.close();
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, "excel.application\\curver", "", ""), "Excel.Application.14");
    // The dword digits are hexadecimal: 0000000a is 10.
    EXPECT_EQ(RegReadInteger(HKEY_CLASSES_ROOT, kCurVerKey, "Count", 0), 10);
}

} // namespace
