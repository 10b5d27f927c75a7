#pragma once
// Helpers shared by the tests: the pinned platform, a recording handler for
// modal windows, and temporary folders.
#include <QDialog>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <functional>
#include <optional>
#include <vector>

namespace kltest {

// The environment of a test program, made before QApplication exists: sets
// QT_QPA_PLATFORM to the offscreen platform with the test screen (the file
// that KL_TEST_SCREEN_CONFIG names, when set, else the one in the source
// tree), and points the settings store, and the runtime folder where none is
// set or the one set is not this user's private folder, at a folder of the
// program's own, which goes with the object.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

private:
    QString m_own;
};

// Makes DejaVu Sans Condensed 11 px the application font.
void PinFont();
// A modal window or plain message box shown without a handler fails the test.
void InstallFailingModalHandler();

// Records every modal window and plain box shown while it lives and answers
// them: a dialog gets the result that `answer` returns (default: reject), a
// plain box is just recorded.
class ModalRecorder {
public:
    struct PlainBox { QString caption; QString text; };
    ModalRecorder();
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    std::function<int(QDialog*)> answer;
    std::vector<PlainBox> plainBoxes;
    int dialogCount = 0;
};

// Sets an environment variable for its lifetime and restores the old value
// (or its absence) afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The working folder of this process is Dir while the object lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& Dir);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
private:
    QString m_was;
};

// The environment for this test program started again to run one of its
// tests: this process's, without GoogleTest's own variables (GTEST_*), which
// tell how to run the whole program (a shard of it, shuffled, repeated, into
// an output file) and would make the one test run elsewhere, or not at all.
QProcessEnvironment TestProgramEnvironment();

// The full name of the running test ("Suite.Name", with a parameterised
// test's prefix and case), as a filter that runs it alone names it.
QString RunningTestName();

// For a test that changes what its whole process has and cannot give back
// (a hard limit, a flag the program sets once for good): whether the body
// of the running test is to run here. True in the process of its own that
// the test started for it (this test program again, filtered to the test),
// where the body then runs; false in the test program that started it,
// which has waited for that process and taken its outcome on (its failures
// with its output, or its skip): the test then returns.
bool InAProcessOfItsOwn();

// For a test program run as another user: this test program (with the
// libraries it looks for beside it) and its screen configuration where every user
// may reach them, as they are or as copies in Folder; false when a copy
// cannot be made.
bool ReachableTestProgram(const QString& Folder, QString* Program, QString* Screen);
// For a test program run as another user: its home Home (with its
// configuration and data folders below it) and its temporary folder Tmp, and
// no runtime or cache folder of this user's.
void UseFoldersOfItsOwn(QProcessEnvironment& Env, const QString& Home, const QString& Tmp);

// How a process of its own runs the test: as the user User where given (its
// group of the same id; only root may start it, and the test is skipped
// elsewhere), with a home and a temporary folder of its own; from a copy of
// the test program (with the office's libraries and the tests' own beside
// it) in a folder whose name holds Mark, where given, with a temporary
// folder beside that copy. Meanwhile, if given, runs here while that process
// runs, with the folder the two share (FolderSharedWithTheTest() there).
// With PrivateTmp, it runs in a mount namespace of its own in which /tmp is
// a mount of its own, which it may remount as it likes without any other
// process seeing it (only root may start it so, and the test is skipped
// elsewhere).
struct OwnProcess {
    std::optional<uid_t> User;
    QString Mark;
    std::function<void(const QString& Shared)> Meanwhile;
    bool PrivateTmp = false;
};

// As InAProcessOfItsOwn, with the process of its own run as How says. Where
// it runs as another user, a skip in that process fails the test, whose body
// then did not run as that user.
bool InAProcessOfItsOwn(const OwnProcess& How);

// As InAProcessOfItsOwn, with the process of its own run as the user User.
bool InAProcessOfItsOwnAs(uid_t User, const std::function<void(const QString& Shared)>& Meanwhile = {});
// In a process of its own run as another user, the folder it shares with
// the test that started it.
QString FolderSharedWithTheTest();

// Waits until the helper threads that the test program starts at launch
// (the drawing's, see StartWithinProcessLimit) have all started: each makes
// descriptors of its own as it starts, which on a busy machine may come
// only after a test has begun. False when they have not within Limit ms.
bool LaunchThreadsStarted(int Limit = 60000);

// A fresh empty folder under the system temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    QString path() const { return m_path; }
    QString file(const QString& name) const { return m_path + "/" + name; }
private:
    QString m_path;
};

// A fresh empty folder of mode 0700 whose path is short whatever the
// temporary folder's: made in /tmp, else (where /tmp takes nothing) in the
// temporary folder. For a local socket, whose path holds about 100 bytes.
// Removed with the object.
class ShortTempDir {
public:
    ShortTempDir();
    ~ShortTempDir();
    ShortTempDir(const ShortTempDir&) = delete;
    ShortTempDir& operator=(const ShortTempDir&) = delete;
    QString path() const { return m_path; }
    QString file(const QString& name) const { return m_path + "/" + name; }
private:
    QString m_path;
};

// A folder path below Dir that can never be created, because a plain file
// made there stands in its way: pointed at by KL_SETTINGS_DIR, every write to
// the settings store fails. Fails the test when the file cannot be made.
QString UncreatableFolder(const TempDir& Dir);

// Generates the locale Name (such as "de_DE") in UTF-8 into the folder Dir
// with localedef, for a process run with LOCPATH=Dir and LC_ALL=Name.UTF-8.
// "" when it is made, else what happened: localedef could not be started,
// was stopped after the time a test may take, or ended with a status and
// output of its own (the Debian package locales holds the locale sources
// it reads, and is named where localedef finds none).
QString GenerateLocale(const QString& Dir, const QString& Name);

// Whether every user may read (and, for Run, run) Path: each folder above it
// may be entered.
bool OthersMayReach(const QString& Path, bool Run);

// A new folder named Prefix and six random characters that every user may
// enter, in /tmp where InTmp (a run as another user reaches it whatever
// TMPDIR names), else in the temporary folder; "" when it cannot be made.
QString FolderOthersMayEnter(const QString& Prefix, bool InTmp);

// Path where every user may read (and, for Run, run) it, else a copy of it
// in Folder, as it is named; "" when that copy cannot be made.
QString ReachableCopy(const QString& Path, const QString& Folder, bool Run);

} // namespace kltest
