/*
 * Runs the program's file, folder, shell and caption helpers against real files in temporary
 * folders. Many helpers report trouble in one of two ways, and the tests keep these apart: some
 * show the standard dialog, which DialogLog records and closes, others append lines to
 * objAD->MsgLines and throw Exception, for which LoggingTest supplies the object. A plain absence,
 * such as a missing file, is an ordinary answer and must cause neither. Failures are provoked
 * through the file system itself, and the expected reason is taken from strerror. The moc include
 * at the end is needed because UrlCatcher declares Q_OBJECT in a source file.
 */
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A path whose last component is longer than any file system allows: every
// query of it fails with an error other than "not found".
QString TooLongPath(const kltest::TempDir& dir)
{
    // 300 is above the 255-byte limit that common Linux file systems set for one name, so the
    // system answers ENAMETOOLONG, the error the tests below expect by its text.
    return dir.file(QString(300, QLatin1Char('a')));
}

// Creates the file with one byte in it, or truncates an existing one to that. The assertion
// returns from this function only, so a test goes on after a failed Touch, although it is marked
// as failed.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Records the standard dialogs shown and answers them with Close.
struct DialogLog {
    // Both members are held by value, so an entry keeps its text when a later message reuses the
    // same dialog.
    struct Shown { QString msgID; QStringList lines; };
    kltest::ModalRecorder rec;
    std::vector<Shown> shown;
    DialogLog()
    {
        // The lambda captures this, so a DialogLog must stay where it was built: a copy or a moved
        // object would still write into the first one's list.
        rec.answer = [this](QDialog* d) {
            auto* dlg = qobject_cast<TUF_StdDlg*>(d);
            if (!dlg) {
                ADD_FAILURE() << "not the standard dialog";
                return int(QDialog::Rejected);
            }
            shown.push_back({dlg->MsgID(), dlg->MsgLines});
            return int(mrClose);
        };
    }
};

// Gives the test an application details object whose MsgLines the logging
// variants fill.
class LoggingTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with a fresh TklAD and
    // lines from one test cannot reach the next.
    kltest::ScopedGlobal<TklAD*> ad{objAD, std::make_unique<TklAD>()};
    kltest::TempDir dir;
};

TEST(FileChecksTest, ExistenceWithoutFailures)
{
    kltest::TempDir dir;
    kltest::ModalRecorder rec;   // nothing may be shown
    Touch(dir.file("f.txt"));
    EXPECT_FALSE(FolderExists("Folder", ""));
    EXPECT_FALSE(FolderExists("Folder", "   "));
    EXPECT_TRUE(FolderExists("Folder", dir.path()));
    // A trailing slash must not change the answer for a folder that exists.
    EXPECT_TRUE(FolderExists("Folder", dir.path() + "/"));
    EXPECT_FALSE(FolderExists("Folder", dir.file("f.txt")));
    EXPECT_FALSE(FolderExists("Folder", dir.file("missing")));
    EXPECT_TRUE(FileExistsChecked("File", dir.file("f.txt")));
    EXPECT_FALSE(FileExistsChecked("File", dir.path()));
    EXPECT_FALSE(FileExistsChecked("File", dir.file("missing.txt")));
    // A path below a regular file makes the system answer ENOTDIR instead of ENOENT. That too must
    // count as "not there" and not as a failed check, or a dialog would appear.
    EXPECT_FALSE(FileExistsChecked("File", dir.file("f.txt/below")));
    EXPECT_EQ(rec.dialogCount, 0);
}

TEST(FileChecksTest, DialogVariantsShowTheirMessage)
{
    kltest::TempDir dir;
    const QString bad = TooLongPath(dir);
    DialogLog log;
    EXPECT_FALSE(FolderExists("Output File Folder", bad));
    EXPECT_FALSE(FileExistsChecked("Template File", bad));
    // When the check itself fails the answer is false, unlike for a missing file, which
    // ReadOnlyAndInUse expects to count as read-only.
    EXPECT_FALSE(IsFileReadOnly("Output File", bad));
    // Stops the test here if a dialog is absent, since the loop below indexes three entries.
    ASSERT_EQ(log.shown.size(), 3u);
    const QString details = "Details: " + QString::fromLocal8Bit(strerror(ENAMETOOLONG));
    struct Case { const char* id; const char* first; };
    const Case cases[] = {
        {"U001", "Unable to verify if the following Output File Folder exists."},
        {"U004", "Unable to verify if the following Template File exists."},
        {"U006", "Unable to verify if the following Output File is read-only."},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.shown[i].msgID, cases[i].id);
        EXPECT_EQ(log.shown[i].lines, QStringList({cases[i].first, "", bad, "", details, ""}));
    }
    // The shared dialog still holds the state of the last message after it is closed, so its kind
    // and button can be read here.
    EXPECT_EQ(StdDlg()->Kind(), dkWarning);
    EXPECT_EQ(StdDlg()->BBtn_R->text(), "&Close");
}

TEST(FileChecksTest, DeleteReportsWhatItCannotDelete)
{
    kltest::TempDir dir;
    DialogLog log;
    // Nothing there: done, nothing shown.
    EXPECT_TRUE(DeleteFileChecked("Backup File", dir.file("missing.tovx")));
    EXPECT_TRUE(log.shown.empty());

    Touch(dir.file("old.tovx"));
    EXPECT_TRUE(DeleteFileChecked("Backup File", dir.file("old.tovx")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("old.tovx")));
    EXPECT_TRUE(log.shown.empty());

    // A folder cannot be deleted as a file: reported, not answered true.
    ASSERT_TRUE(QDir().mkpath(dir.file("folder.tovx")));
    // The folder is empty, so a call that also removes empty directories, as the C library's
    // remove() does, would succeed. The closing isDir() check proves the folder is still there.
    EXPECT_FALSE(DeleteFileChecked("Backup File", dir.file("folder.tovx")));
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].msgID, "U005");
    ASSERT_EQ(log.shown[0].lines.size(), 6);
    EXPECT_EQ(log.shown[0].lines[0], "Unable to delete the following Backup File.");
    EXPECT_EQ(log.shown[0].lines[2], dir.file("folder.tovx"));
    // Only the prefix is compared, because systems differ in the error they give for unlinking a
    // folder.
    EXPECT_TRUE(log.shown[0].lines[4].startsWith("Details: "));
    EXPECT_TRUE(QFileInfo(dir.file("folder.tovx")).isDir());
}

TEST(FileChecksTest, ReadOnlyAndInUse)
{
    kltest::TempDir dir;
    kltest::ModalRecorder rec;
    const QString free = dir.file("free.xlsx");
    const QString ro = dir.file("ro.xlsx");
    const QString open = dir.file("open.xlsx");
    Touch(free);
    Touch(ro);
    Touch(open);
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // LibreOffice marks an open document with a file beside it named ".~lock." + name + "#".
    // open.xlsx itself stays writable and unlocked, so only this neighbour can make it count as in
    // use.
    Touch(dir.file(".~lock.open.xlsx#"));   // the office suite has it open

    EXPECT_FALSE(IsFileReadOnly("File", free));
    EXPECT_TRUE(IsFileReadOnly("File", ro));
    // A missing file counts as read-only, and below as in use, without any dialog: the cautious
    // answer for a caller about to write.
    EXPECT_TRUE(IsFileReadOnly("File", dir.file("missing.xlsx")));

    EXPECT_FALSE(IsFileInUse("File", free));
    EXPECT_TRUE(IsFileInUse("File", ro));
    EXPECT_TRUE(IsFileInUse("File", open));
    EXPECT_TRUE(IsFileInUse("File", dir.file("missing.xlsx")));
    EXPECT_EQ(rec.dialogCount, 0);
}

TEST(FileChecksTest, FileLockedByAnotherProgramIsInUse)
{
    // The lock has to come from another process, because POSIX record locks never conflict within
    // the process that holds them. Python serves as that second process.
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    kltest::TempDir dir;
    const QString path = dir.file("locked.xlsx");
    Touch(path);
    QProcess holder;
    // The script prints only once it holds the lock, so waiting for its output guarantees the lock
    // is in place. It then blocks on its standard input, which keeps the lock until this test
    // closes that channel. The file is opened "r+" because an exclusive lock needs a descriptor
    // open for writing.
    holder.start(python, {"-c",
                          "import fcntl,sys,time\n"
                          "f=open(sys.argv[1],'r+')\n"
                          "fcntl.lockf(f,fcntl.LOCK_EX)\n"
                          "print('locked',flush=True)\n"
                          "sys.stdin.read()\n",
                          path});
    // The holder may take long to start on a loaded machine.
    ASSERT_TRUE(holder.waitForReadyRead(120000));
    EXPECT_TRUE(IsFileInUse("File", path));
    // End of input lets the script finish, and the system drops its lock when the process ends.
    holder.closeWriteChannel();
    // Killing a stuck holder releases the lock as well. Its end must be awaited, or the last check
    // could still meet the lock.
    if (!holder.waitForFinished(5000)) {
        holder.kill();
        holder.waitForFinished();
    }
    EXPECT_FALSE(IsFileInUse("File", path));
}

TEST_F(LoggingTest, ForceFolderRules)
{
    kltest::ModalRecorder rec;
    // Makes the temporary folder current, so that a relative "Output" created by mistake would
    // appear where the checks below look for it.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Empty, drive-only, relative, already existing and ending in a colon: each is answered with
    // false, creates nothing and raises nothing.
    for (const QString& p : {QString(""), QString("C:"), QString("Output"), dir.path(), dir.file("x:")})
        EXPECT_FALSE(ForceFolder("Output File Folder", p)) << p.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("Output")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("x:")));

    const QString deep = dir.file("one/two");
    EXPECT_TRUE(ForceFolder("Output File Folder", deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // True means that this call created the folder, so the second call for the same path answers
    // false.
    EXPECT_FALSE(ForceFolder("Output File Folder", deep));
    EXPECT_TRUE(objAD->MsgLines.isEmpty());
    // Leaves the test's own folder, so that later tests do not start with a working folder inside
    // it.
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
}

TEST_F(LoggingTest, FailingFolderCreationLogsAndRaises)
{
    // A regular file in the place of the parent makes the creation fail.
    Touch(dir.file("file"));
    const QString path = dir.file("file/sub");
    // Lines already present must survive: the helper appends its message after the caller's
    // context instead of replacing it.
    objAD->MsgLines << "Unable to process the TOV Definition." << "";
    EXPECT_THROW(ForceFolder("Output File Folder", path), Exception);
    EXPECT_EQ(objAD->MsgLines,
              QStringList({"Unable to process the TOV Definition.", "",
                           "Unable to create the following Output File Folder.", "", path, ""}));
}

TEST_F(LoggingTest, FileChecksLogAndRaise)
{
    const QString bad = TooLongPath(dir);
    EXPECT_THROW(FileExistsLogged("Data Source File", bad), Exception);
    EXPECT_EQ(objAD->MsgLines,
              QStringList({"Unable to verify if the following Data Source File exists.", "", bad, ""}));
    objAD->MsgLines.clear();
    try {
        // The reason travels in the exception's Message, while MsgLines gets only the description
        // and the path, without the "Details:" line the dialogs have.
        IsFileInUse("Output File", bad);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, QString::fromLocal8Bit(strerror(ENAMETOOLONG)));
    }
    EXPECT_EQ(objAD->MsgLines,
              QStringList({"Unable to verify if the following Output File is in use.", "", bad, ""}));

    // Without failures the logging variants answer and log nothing.
    Touch(dir.file("f"));
    objAD->MsgLines.clear();
    EXPECT_TRUE(FileExistsLogged("File", dir.file("f")));
    EXPECT_FALSE(FileExistsLogged("File", dir.file("g")));
    EXPECT_TRUE(objAD->MsgLines.isEmpty());
}

// Receives the documents the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls the handler by its name through the meta-object system, so this must
    // remain a slot called "open" that takes a QUrl.
    void open(const QUrl& url) { urls << url; }
};

// Only a regular file of at most the bound is read whole: a named pipe, a
// device or a larger file is refused at once, without waiting on it or
// reading from it. Each is tried in a child, so that a wait or a read that
// never ends fails the test rather than hanging it.
TEST(ReadRegularFileTest, ReadsOnlyARegularFileOfASaneSize)
{
    kltest::TempDir dir;
    for (const kltest::SpecialFile& c : kltest::SpecialFiles()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.make(path));
        // The child's verdict comes back as its exit code: 0 only if the read was refused for the
        // expected reason.
        const int code = kltest::RunInChild([&] {
            try {
                ReadRegularFile(path);
                return 1;
            } catch (const Exception& e) {
                return e.Message == QLatin1String(c.why) ? 0 : 2;
            }
        });
        EXPECT_EQ(code, 0) << "1: read, 2: another reason, -1: hung";
    }

    struct Case {
        const char* name;
        QString path;
        qint64 bound;
        QString why; // "": read
    };
    // Ten bytes test both sides of the limit: a bound of 10 is inclusive and reads the file, a
    // bound of 9 refuses it. The message gives the bound in whole megabytes, hence 9 bytes appear
    // as 0 MB.
    const QString ten = dir.file("ten");
    {
        QFile f(ten);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
    }
    const Case cases[] = {
        {"a file of the bound", ten, 10, nullptr},
        {"a file a byte over the bound", ten, 9, "It is larger than 0 MB, the most this program reads from one file."},
        {"a folder", dir.path(), kMaxReadFileBytes, "It is a folder, not a regular file."},
        {"nothing", dir.file("missing"), kMaxReadFileBytes, QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(ReadRegularFile(c.path, c.bound), QByteArray("0123456789"));
            // Reached only when the read succeeded. The null why of the first case compares equal
            // to an empty QString, so a case that should have been refused fails here.
            EXPECT_EQ(c.why, QString());
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.why);
        }
    }
}

// A path given from outside names the file the system opens for it: a ".."
// after a linked folder leads to the parent of the link's target, not back
// to the folder that holds the link. deep/lnk2 is a link to real/sub, and
// deep and real each hold a Sample.tovx.
TEST(AbsolutePathTest, NamesTheFileTheSystemOpens)
{
    kltest::TempDir dir;
    // The temporary folder may itself lie behind a link. Resolving it first keeps the expected
    // paths below comparable as text.
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(base + "/real/sub"));
    ASSERT_TRUE(QDir().mkpath(base + "/deep"));
    Touch(base + "/real/Sample.tovx");
    Touch(base + "/deep/Sample.tovx");
    ASSERT_TRUE(QFile::link(base + "/real/sub", base + "/deep/lnk2"));
    kltest::WorkingFolder start(base);
    struct Case {
        QString given;
        QString named;
    };
    // In the first case deep/lnk2 leads to real/sub, ".." from there is real, and so the result is
    // real/Sample.tovx. Shortening the text alone would give deep/Sample.tovx, which also exists,
    // so a check for mere existence would miss the error.
    const Case cases[] = {
        {"deep/lnk2/../Sample.tovx", base + "/real/Sample.tovx"},
        {base + "/deep/lnk2/../Sample.tovx", base + "/real/Sample.tovx"},
        {"./deep//lnk2/.././Sample.tovx", base + "/real/Sample.tovx"},
        {"deep/lnk2/../../deep/Sample.tovx", base + "/deep/Sample.tovx"},
        // A file still to be made: its folder as the system finds it.
        {"deep/lnk2/../New.tovx", base + "/real/New.tovx"},
        // A link without a ".." after it stays as it is named.
        {"deep/lnk2", base + "/deep/lnk2"},
        {"real/sub/..", base + "/real"},
        // Where there is no folder before the "..", the system finds nothing
        // and the rest is kept as given.
        {"deep/none/../Sample.tovx", base + "/deep/none/../Sample.tovx"},
        {"deep/Sample.tovx/../Sample.tovx", base + "/deep/Sample.tovx/../Sample.tovx"},
        {"/..", "/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        const QString named = AbsolutePath(c.given);
        EXPECT_EQ(named.toStdString(), c.named.toStdString());
        // The file the system opens for the path given, where there is one.
        const QString opened = QFileInfo(c.given).canonicalFilePath();
        // canonicalFilePath() is empty for a path that leads to no file, so the cross-check
        // against the system covers just the cases where one exists.
        if (!opened.isEmpty()) {
            EXPECT_EQ(QFileInfo(named).canonicalFilePath().toStdString(), opened.toStdString());
        }
    }
}

TEST(ShellTest, OpenHandsOverTheWholePath)
{
    kltest::TempDir dir;
    // Longer than the 128 characters of the old hand-over buffers, with blanks.
    const QString folder = dir.file(QString("folder with blanks ") + QString(120, QLatin1Char('x')));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Blanks and a semicolon would split the path if it were passed on as an unquoted command
    // line, so they show that it arrives as one piece.
    const QString doc = folder + "/Kelo_TOV_Vyn_User Manual; rm -rf.pdf";
    Touch(doc);
    ASSERT_GT(doc.size(), 128);
    UrlCatcher catcher;
    // The handler is set for the whole process and points at a local object. It is removed before
    // the first assertion that can return early, or later tests would call a destroyed catcher.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    kltest::ModalRecorder rec;
    EXPECT_TRUE(ShellOpen(doc));
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), doc);
    EXPECT_EQ(rec.dialogCount, 0);
}

TEST(ShellTest, FailureIsReported)
{
    kltest::TempDir dir;
    DialogLog log;
    const QString doc = dir.file("Kelo_TOV_Vyn_Tutorial.pdf");
    EXPECT_FALSE(ShellOpen(doc, "", "", 10));
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].msgID, "U007");
    EXPECT_EQ(log.shown[0].lines,
              QStringList({"Unable to open the Kelo_TOV_Vyn_Tutorial.pdf.", "", doc, "",
                           "Details: " + QString::fromLocal8Bit(strerror(ENOENT)), ""}));

    // The test platform cannot open documents: the existing file fails too.
    Touch(doc);
    EXPECT_FALSE(ShellOpen(doc));
    ASSERT_EQ(log.shown.size(), 2u);
    // The file exists, so there is no system error to quote: the "Details:" line and the blank
    // after it are left out, which leaves four lines instead of six.
    EXPECT_EQ(log.shown[1].lines.size(), 4);
}

TEST(ShellTest, SpecialFoldersAndBrowsing)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The helpers add a closing slash, but an unknown location stays empty; a bare "/" would name
    // the root folder.
    EXPECT_EQ(DesktopFolder(), desktop.isEmpty() ? QString() : desktop + "/");
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(MyDocumentsFolder(), docs.isEmpty() ? QString() : docs + "/");
    // These folders and WOW64 belong to Windows; the helpers answer with empty strings and false
    // here.
    EXPECT_EQ(ProgramFilesFolder(), "");
    EXPECT_EQ(ProgramFiles64Folder(), "");
    EXPECT_EQ(ProgramFilesX86Folder(), "");
    EXPECT_FALSE(IsWow64());

    kltest::TempDir dir;
    kltest::ModalRecorder rec;
    QString title;
    rec.answer = [&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd)
            return int(QDialog::Rejected);
        // The title is copied while the dialog is running, as the dialog may be gone once
        // BrowseForFolder returns.
        title = fd->windowTitle();
        fd->setDirectory(dir.path());
        fd->selectFile(dir.path());
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(BrowseForFolder("Please select the default Output File Folder..."), dir.path());
    EXPECT_EQ(title, "Please select the default Output File Folder...");
    // A cancelled dialog yields an empty string, which is how a caller tells it from a choice.
    rec.answer = [](QDialog*) { return int(QDialog::Rejected); };
    EXPECT_EQ(BrowseForFolder("Pick"), "");
}

TEST(MetricsTest, CaptionWidthAndSystemFont)
{
    const int bare = CaptionWidth("", false, false);
    EXPECT_EQ(bare, 4);
    const int withClose = CaptionWidth("", false, true);
    EXPECT_GT(withClose, 4 + 6);
    const QFontMetrics fm(QApplication::font());
    // The text adds exactly its advance in the application font to the width of an empty caption
    // with the same flags.
    EXPECT_EQ(CaptionWidth("Kelo TOV Vyn: Options", false, true),
              withClose + fm.horizontalAdvance("Kelo TOV Vyn: Options"));
    EXPECT_GT(CaptionWidth("", true, true), withClose + 6 - 4);

    // Every property starts with a value other than the expected one, so each check below proves
    // that ApplySystemFont set it. pixelSize() is -1 for a font sized in points, so 11 also shows
    // that the size is set in pixels.
    QFont f("Serif");
    f.setPointSize(20);
    f.setBold(true);
    f.setItalic(true);
    ApplySystemFont(f);
    EXPECT_EQ(f.family(), "DejaVu Sans Condensed");
    EXPECT_EQ(f.pixelSize(), 11);
    EXPECT_FALSE(f.bold());
    EXPECT_FALSE(f.italic());
}

TEST(MetricsTest, Ellipsis)
{
    const QFontMetrics fm(QApplication::font());
    const QString path = "/home/user/Projects/Bridge Works/Data Sources/2026/schedule_baseline.xlsx";
    EXPECT_EQ(EllipsizePath(path, fm, 10000), path);
    // This width has no room for the added ".../", so folders must be dropped. How much of the
    // middle remains depends on the font, and therefore only the start and the end of the result
    // are checked.
    const int width = fm.horizontalAdvance("/home/user/Projects/schedule_baseline.xlsx");
    const QString shortPath = EllipsizePath(path, fm, width);
    EXPECT_LE(fm.horizontalAdvance(shortPath), width);
    EXPECT_TRUE(shortPath.startsWith("/home/user/")) << shortPath.toStdString();
    EXPECT_TRUE(shortPath.endsWith(".../schedule_baseline.xlsx")) << shortPath.toStdString();

    const QString words = "Task Status = Complete, Task Type = Milestone, Region = North";
    EXPECT_EQ(EllipsizeWords(words, fm, 10000), words);
    // One pixel more than the expected text needs. The next word, "Type", does not fit and is
    // dropped whole, with the dots placed directly after "Task".
    const int w2 = fm.horizontalAdvance("Task Status = Complete, Task...") + 1;
    const QString shortWords = EllipsizeWords(words, fm, w2);
    EXPECT_EQ(shortWords, "Task Status = Complete, Task...");
    // The caller's text is not changed.
    EXPECT_EQ(words, "Task Status = Complete, Task Type = Milestone, Region = North");
}

} // namespace

#include "test_FileUtils.moc"
