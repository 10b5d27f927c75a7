// User preferences: first start, the range rules on loading, the stored
// extension text, values of the wrong type, failing writes, the Other paths,
// the template and folder choices, and the file associations.
#include "tests/support/SafeFileShim.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestSupport.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klMRU.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "spreadsheet/klXL.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Key = QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\UP");

// Sets an environment variable for the life of the object.
using kltest::ScopedEnv;

QString ReadText(const QString& Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Each test starts with an empty settings store of its own.
class UPTest : public ::testing::Test {
protected:
    kltest::TempDir store;
    ScopedEnv env{"KL_SETTINGS_DIR", store.path()};
    void TearDown() override { SetDefaultXLExtnSource(nullptr); }

    // The start-up sequence.
    void StartUp(TklUP& up)
    {
        up.Load();
        up.Validate();
        up.Save();
    }
};

// The value of every preference as the program reads it, by its stored name.
int Get(const TklUP& up, const QString& Name)
{
    static const std::vector<std::pair<QString, std::function<int(const TklUP&)>>> getters = {
        {"HintHidePause", [](const TklUP& u) { return u.HintHidePause(); }},
        {"HintPause", [](const TklUP& u) { return u.HintPause(); }},
        {"ImportTaskFldValueCount", [](const TklUP& u) { return u.ImportTaskFldValueCount(); }},
        {"DefaultTFDDLItemIndex", [](const TklUP& u) { return u.DefaultTFDDLItemIndex(); }},
        {"DefaultOFFolderDDLItemIndex", [](const TklUP& u) { return u.DefaultOFFolderDDLItemIndex(); }},
    };
    for (const auto& [name, get] : getters)
        if (name == Name)
            return get(up);
    ADD_FAILURE() << "no getter for " << Name.toStdString();
    return 0;
}

TEST_F(UPTest, FirstStartWritesEveryValueWithItsDefault)
{
    TklUP up;
    StartUp(up);

    struct Flag { const char* name; int value; };
    const Flag dwords[] = {
        {"AutoAlignBrowseFld", 1}, {"AutoAlignBrowseVal", 1}, {"AutoAlignBrowseWS", 1},
        {"AutoSizeBrowseFile", 1}, {"AutoSizeBrowseFld", 1}, {"AutoSizeBrowseVal", 1},
        {"AutoSizeBrowseWS", 1}, {"AutoSizeCfgErr", 1}, {"AutoSizeDFVErr", 1},
        {"AutoSizePreviewDSF", 1}, {"AutoSizeSummary", 1}, {"AutoSizeDSM", 1},
        {"AutoSizeDSF", 1}, {"BackupDF", 1}, {"DefaultTFDDLItemIndex", 1},
        {"DefaultOFFolderDDLItemIndex", 2}, {"HintHidePause", 2500}, {"HintPause", 500},
        {"ImportTaskFldDesc", 1}, {"ImportTaskFldValueCount", 3}, {"IncBackup", 0},
        {"PromptOnCreateOFFolder", 1}, {"PromptOnOverwriteOF", 1}, {"PromptOnPreview", 1},
        {"PromptOnProcess", 1}, {"PurgeMRU", 0}, {"ShowHints", 1}, {"ShowToolBarCaptions", 1},
    };
    for (const Flag& f : dwords) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(RegValueExists(HKEY_CURRENT_USER, Key, f.name));
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key, f.name, -99), f.value);
    }
    const char* const texts[] = {"DefaultTFOther", "DefaultOFFolderOther"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(RegValueExists(HKEY_CURRENT_USER, Key, t));
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, t, "x"), QString());
    }
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "DefaultXLExtn", ""), "Auto");
    EXPECT_EQ(std::size(dwords) + std::size(texts) + 1, 31u);
}

TEST_F(UPTest, EachLoadReadsTheStoreOnce)
{
    // However many values a load reads, the store file is read once.
    RegWriteInteger(HKEY_CURRENT_USER, Key, "HintPause", 1500);
    const struct {
        const char* name;
        std::function<void()> load;
    } loads[] = {
        {"preferences", [] { TklUP up; up.Load(); EXPECT_EQ(up.HintPause(), 1500); }},
        {"window placements",
         [] {
             TklWMs wms;
             for (int i = 0; i < 9; ++i)
                 wms.Add();
             wms.Load();
         }},
        {"recently used files",
         [] {
             TklMRUs mrus;
             while (mrus.Add()) {
             }
             mrus.Load();
         }},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.name);
        const long before = RegStoreReads();
        l.load();
        EXPECT_EQ(RegStoreReads() - before, 1);
    }
}

TEST_F(UPTest, AStoreThatCannotBeReadIsReportedOnceAndTheDefaultsHold)
{
    // A named pipe would hold the load forever, a device or a huge file would
    // fill the memory. The load runs in a child, so that a wait or a read
    // that never ends fails the test rather than hanging it.
    const QString Path = RegStoreFile(HKEY_CURRENT_USER);
    for (const kltest::SpecialFile& c : kltest::SpecialFiles()) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path);
        ASSERT_TRUE(c.make(Path));
        const int Code = kltest::RunInChild([&] {
            kltest::ModalRecorder rec;
            TklUP up;
            up.setHintPause(1234);
            up.Load();
            if (rec.plainBoxes.size() != 1)
                return 1;
            const QStringList lines = rec.plainBoxes[0].text.split("\n");
            const QString details = QStringLiteral(" Details: Cannot read the settings file \"%1\". %2 ")
                                        .arg(Path, QString::fromLatin1(c.why));
            if (lines.size() != 5 || lines[0] != " Unable to read from the Windows Registry. " || lines[4] != details)
                return 2;
            return up.HintPause() == TklUP().HintPause() ? 0 : 3;
        });
        EXPECT_EQ(Code, 0) << "1: not one report, 2: another report, 3: a default lost, -1: hung";
    }
}

TEST_F(UPTest, StoredNumbersAreKeptInTheirRanges)
{
    struct Case { const char* name; int stored; int loaded; };
    const Case cases[] = {
        {"HintHidePause", 300, 1000},       {"HintHidePause", 999, 1000},
        {"HintHidePause", 1000, 1000},      {"HintHidePause", 5000, 5000},
        {"HintHidePause", 5001, 5000},      {"HintHidePause", 2147483647, 5000},
        {"HintPause", -5, 0},               {"HintPause", 0, 0},
        {"HintPause", 2000, 2000},          {"HintPause", 2001, 2000},
        {"ImportTaskFldValueCount", 9, 5},  {"ImportTaskFldValueCount", -1, 0},
        {"ImportTaskFldValueCount", 4, 4},
        {"DefaultTFDDLItemIndex", 7, 1},    {"DefaultTFDDLItemIndex", -1, 1},
        {"DefaultTFDDLItemIndex", 0, 0},    {"DefaultTFDDLItemIndex", 4, 4},
        {"DefaultOFFolderDDLItemIndex", -1, 2}, {"DefaultOFFolderDDLItemIndex", 4, 2},
        {"DefaultOFFolderDDLItemIndex", 0, 0},  {"DefaultOFFolderDDLItemIndex", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.name).arg(c.stored).toStdString());
        RegWriteInteger(HKEY_CURRENT_USER, Key, c.name, c.stored);
        TklUP up;
        up.Load();
        EXPECT_EQ(Get(up, c.name), c.loaded);
        up.Save();
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key, c.name, -99), c.loaded);
    }
}

TEST_F(UPTest, StoredExtensionTextLoadsAsItsCode)
{
    struct Case { const char* stored; int code; const char* saved; };
    const Case cases[] = {
        {" XLSX ", xeXLSX, "xlsx"}, {"xlsx", xeXLSX, "xlsx"}, {"Xls", xeXLS, "xls"},
        {"\txls\r\n", xeXLS, "xls"}, {"Auto", xeAuto, "Auto"}, {"", xeAuto, "Auto"},
        {"xlsm", xeAuto, "Auto"}, {"x l s", xeAuto, "Auto"},
        // Only the letters a..z compare ignoring case: a long s is not an s.
        {"xl\u017F", xeAuto, "Auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        RegWriteString(HKEY_CURRENT_USER, Key, "DefaultXLExtn", QString::fromUtf8(c.stored));
        TklUP up;
        up.Load();
        EXPECT_EQ(up.DefaultXLExtn(), c.code);
        up.Save();
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "DefaultXLExtn", ""), c.saved);
    }
}

TEST_F(UPTest, ValueOfWrongTypeTakesItsDefaultAndTheOthersAreKept)
{
    // Stored values that differ from the defaults, before and after the bad one.
    RegWriteBool(HKEY_CURRENT_USER, Key, "AutoAlignBrowseFld", false);
    RegWriteString(HKEY_CURRENT_USER, Key, "HintHidePause", "4000");
    RegWriteInteger(HKEY_CURRENT_USER, Key, "HintPause", 1500);
    RegWriteBool(HKEY_CURRENT_USER, Key, "ShowHints", false);
    RegWriteString(HKEY_CURRENT_USER, Key, "DefaultTFOther", "/t/mine.xlsx");
    RegWriteBool(HKEY_CURRENT_USER, Key, "PurgeMRU", true);

    kltest::ModalRecorder rec;
    TklUP up;
    StartUp(up);

    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_EQ(rec.plainBoxes[0].caption, "Kelo TOV Vyn");
    const QStringList lines = rec.plainBoxes[0].text.split("\n");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], " Unable to read from the Windows Registry. ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], " Administrator Rights may be required. ");
    EXPECT_EQ(lines[3], "");
    EXPECT_TRUE(lines[4].startsWith(" Details: ")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].contains("HintHidePause")) << lines[4].toStdString();

    EXPECT_EQ(up.HintHidePause(), 2500);
    EXPECT_FALSE(up.AutoAlignBrowseFld());
    EXPECT_EQ(up.HintPause(), 1500);
    EXPECT_FALSE(up.ShowHints());
    EXPECT_EQ(up.getDefaultTFOther(), "/t/mine.xlsx");
    EXPECT_TRUE(up.PurgeMRU());

    // The write-back repairs the bad value and keeps every other one.
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key, "HintHidePause", -1), 2500);
    EXPECT_FALSE(RegReadBool(HKEY_CURRENT_USER, Key, "AutoAlignBrowseFld", true));
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key, "HintPause", -1), 1500);
    EXPECT_FALSE(RegReadBool(HKEY_CURRENT_USER, Key, "ShowHints", true));
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "DefaultTFOther", ""), "/t/mine.xlsx");
    EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, Key, "PurgeMRU", false));
}

TEST_F(UPTest, FailingWriteShowsOneWriteBox)
{
    ScopedEnv bad("KL_SETTINGS_DIR", kltest::UncreatableFolder(store));

    kltest::ModalRecorder rec;
    TklUP up;
    up.Save();
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    const QStringList lines = rec.plainBoxes[0].text.split("\n\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], " Unable to write to the Windows Registry. ");
    EXPECT_EQ(lines[1], " Administrator Rights may be required. ");
    EXPECT_TRUE(lines[2].startsWith(" Details: ")) << lines[2].toStdString();
}

TEST_F(UPTest, SavingWritesTheStoreOnceAndReportsADelayedWriteError)
{
    TklUP up;
    {
        kltest::SafeFileShim count;
        up.Save();
        EXPECT_EQ(count.Uses(kltest::SafeFileShim::Rename), 1);
        EXPECT_EQ(count.Uses(kltest::SafeFileShim::Sync), 1);
    }
    const QString Before = ReadText(RegStoreFile(HKEY_CURRENT_USER));
    up.setHintPause(700);
    kltest::ModalRecorder rec;
    kltest::SafeFileShim failing(kltest::SafeFileShim::Sync, EIO);
    up.Save();
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("Input/output error")) << rec.plainBoxes[0].text.toStdString();
    EXPECT_EQ(ReadText(RegStoreFile(HKEY_CURRENT_USER)), Before);
}

TEST_F(UPTest, OutputFolderGainsTrailingSlash)
{
    kltest::TempDir out;
    RegWriteInteger(HKEY_CURRENT_USER, Key, "DefaultOFFolderDDLItemIndex", ofOther);
    RegWriteString(HKEY_CURRENT_USER, Key, "DefaultOFFolderOther", "  " + out.path() + " ");
    TklUP up;
    StartUp(up);
    EXPECT_EQ(up.getDefaultOFFolderOther(), out.path() + "/");
    EXPECT_EQ(up.getDefaultOFFolder(), out.path() + "/");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "DefaultOFFolderOther", ""), out.path() + "/");

    up.setDefaultOFFolderOther(out.path() + "/");
    EXPECT_EQ(up.getDefaultOFFolderOther(), out.path() + "/");
    up.setDefaultOFFolderOther("   ");
    EXPECT_EQ(up.getDefaultOFFolderOther(), "");
}

TEST_F(UPTest, StartUpClearsInvalidOtherPaths)
{
    const QString longPath = "/" + QString(255, 'a') + ".xlsx"; // 261 characters
    ASSERT_EQ(longPath.size(), 261);
    struct Case { int tfIndex; QString tf; int ofIndex; QString of; QString tfAfter; QString ofAfter; };
    const Case cases[] = {
        {tfOther, longPath, ofOther, "/tmp/out/", "", "/tmp/out/"},
        {tfOther, "/tmp/in?.xlsx", ofOther, "/tmp/o|ut", "", ""},
        {tfOther, "/tmp/t.xlsx", ofOther, "/" + QString(248, 'b'), "/tmp/t.xlsx", ""},
        // Only the Other choice is checked.
        {tfAuto, longPath, ofDocuments, "/tmp/o|ut", longPath, "/tmp/o|ut/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tf.left(20).toStdString() + " / " + c.of.left(20).toStdString());
        RegWriteInteger(HKEY_CURRENT_USER, Key, "DefaultTFDDLItemIndex", c.tfIndex);
        RegWriteString(HKEY_CURRENT_USER, Key, "DefaultTFOther", c.tf);
        RegWriteInteger(HKEY_CURRENT_USER, Key, "DefaultOFFolderDDLItemIndex", c.ofIndex);
        RegWriteString(HKEY_CURRENT_USER, Key, "DefaultOFFolderOther", c.of);
        TklUP up;
        StartUp(up);
        EXPECT_EQ(up.DefaultTFDDLItemIndex(), c.tfIndex);
        EXPECT_EQ(up.DefaultOFFolderDDLItemIndex(), c.ofIndex);
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "DefaultTFOther", "x"), c.tfAfter);
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "DefaultOFFolderOther", "x"), c.ofAfter);
    }
}

TEST_F(UPTest, TemplateAndExtensionFollowTheInstalledProgram)
{
    TklUP up;
    ASSERT_TRUE(up.getDefaultTF_XLS().endsWith("/Templates/Kelo_TOV_Vyn_Template.xls"));
    ASSERT_TRUE(up.getDefaultTF_XLSX().endsWith("/Templates/Kelo_TOV_Vyn_Template.xlsx"));

    // The generation the spreadsheet façade detects, as the start-up installs it.
    InstallXLDefaultExtnSource();
    struct Case { const char* curVer; QString tf; const char* ext; };
    const Case cases[] = {
        {"Excel.Application.11", up.getDefaultTF_XLS(), ".xls"},   // 2003
        {"Excel.Application.14", up.getDefaultTF_XLSX(), ".xlsx"}, // 2010
        {"", up.getDefaultTF_XLS(), ".xls"},                       // none installed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curVer);
        if (*c.curVer)
            RegStoreSetString(HKEY_CLASSES_ROOT, "Excel.Application\\CurVer", "", c.curVer);
        else
            RegStoreSetString(HKEY_CLASSES_ROOT, "Unrelated", "", "x");
        TklXL xl;
        kltest::ScopedGlobal xlSwap(objXL, &xl);
        up.setDefaultTFDDLItemIndex(tfAuto);
        up.setDefaultXLExtn(xeAuto);
        EXPECT_EQ(up.getDefaultTF(), c.tf);
        EXPECT_EQ(up.getDefaultXLExtnWithDot(), c.ext);
        // A fixed choice does not depend on the installed program.
        up.setDefaultXLExtn(xeXLSX);
        EXPECT_EQ(up.getDefaultXLExtnWithDot(), ".xlsx");
        up.setDefaultXLExtn(xeXLS);
        EXPECT_EQ(up.getDefaultXLExtnWithDot(), ".xls");
        up.setDefaultTFDDLItemIndex(tfXLSX);
        EXPECT_EQ(up.getDefaultTF(), up.getDefaultTF_XLSX());
        up.setDefaultTFDDLItemIndex(tfXLS);
        EXPECT_EQ(up.getDefaultTF(), up.getDefaultTF_XLS());
        QFile::remove(RegStoreFile(HKEY_CLASSES_ROOT));
    }
    // Before the façade exists, as with none installed.
    up.setDefaultTFDDLItemIndex(tfAuto);
    up.setDefaultXLExtn(xeAuto);
    EXPECT_EQ(up.getDefaultXLExtnWithDot(), ".xls");
    up.setDefaultTFDDLItemIndex(tfNone);
    EXPECT_EQ(up.getDefaultTF(), "");
    up.setDefaultTFOther("  /data/t.xls ");
    up.setDefaultTFDDLItemIndex(tfOther);
    EXPECT_EQ(up.getDefaultTF(), "/data/t.xls");

    up.setDefaultOFFolderDDLItemIndex(ofNone);
    EXPECT_EQ(up.getDefaultOFFolder(), "");
    up.setDefaultOFFolderDDLItemIndex(ofDesktop);
    EXPECT_EQ(up.getDefaultOFFolder(), DesktopFolder());
    up.setDefaultOFFolderDDLItemIndex(ofDocuments);
    EXPECT_EQ(up.getDefaultOFFolder(), MyDocumentsFolder());
}

TEST_F(UPTest, ExtensionCodeAboveAutoRangeIsRefused)
{
    TklUP up;
    EXPECT_FALSE(up.setDefaultXLExtn(xeXLSX));
    EXPECT_TRUE(up.setDefaultXLExtn(3));
    EXPECT_EQ(up.DefaultXLExtn(), xeXLSX);
    EXPECT_TRUE(up.setDefaultXLExtn(-1));
    EXPECT_EQ(up.DefaultXLExtn(), xeXLSX);
}

TEST_F(UPTest, ResetsTurnTheDialogTogglesBackOn)
{
    TklUP up;
    up.setAutoSizeBrowseFile(false);
    up.setAutoSizeSummary(false);
    up.setAutoSizeDSM(false);
    up.setAutoSizeDSF(false);
    up.setAutoAlignBrowseWS(false);
    up.ResetAutoSizes();
    EXPECT_TRUE(up.AutoSizeBrowseFile());
    EXPECT_TRUE(up.AutoSizeSummary());
    EXPECT_FALSE(up.AutoSizeDSM());
    EXPECT_FALSE(up.AutoSizeDSF());
    EXPECT_FALSE(up.AutoAlignBrowseWS());
    up.ResetAutoAligns();
    EXPECT_TRUE(up.AutoAlignBrowseWS());
    up.SetDefaults();
    EXPECT_TRUE(up.AutoSizeDSM());
}

// ---------------------------------------------------------------------------
// File associations
// ---------------------------------------------------------------------------

// Splits the Exec value of a desktop entry into its arguments, undoing the
// value escapes and the argument quoting the desktop entry format defines.
QStringList ExecArgs(const QString& Value)
{
    QString v;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        if (Value[i] == '\\' && i + 1 < Value.size()) {
            const QChar e = Value[++i];
            v += e == 'n' ? QChar('\n') : e == 't' ? QChar('\t') : e == 'r' ? QChar('\r') : e == 's' ? QChar(' ') : e;
        } else {
            v += Value[i];
        }
    }
    QStringList args;
    QString cur;
    bool inQuotes = false, have = false;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < v.size())
                cur += v[++i];
            else if (c == '"')
                inQuotes = false;
            else
                cur += c;
        } else if (c == '"') {
            inQuotes = have = true;
        } else if (c == ' ') {
            if (have)
                args << cur;
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have)
        args << cur;
    for (QString& a : args)
        a.replace("%%", "%");
    return args;
}

QString EntryValue(const QString& Text, const QString& Name)
{
    for (const QString& line : Text.split('\n'))
        if (line.startsWith(Name + "="))
            return line.mid(Name.size() + 1);
    return QString();
}

class ReAssocTest : public UPTest {
protected:
    kltest::TempDir data;
    ScopedEnv dataEnv{"XDG_DATA_HOME", data.path()};
};

TEST_F(ReAssocTest, WritesTheSeventeenEntriesAndTheDesktopFiles)
{
    TklUP up;
    ASSERT_TRUE(up.ReAssoc());
    const QString program = TklUP::ProgramPath();
    const QString command = "\"" + program + "\" \"%1\"";
    const std::vector<std::pair<QString, QString>> expected = {
        {"Kelo TOV Vyn", "Kelo TOV Vyn Data File"},
        {"Kelo TOV Vyn\\DefaultIcon", program + ",0"},
        {"Kelo TOV Vyn\\shell\\open\\command", command},
        {".tovx", "Kelo TOV Vyn"},
        {"Kelo TOV Vyn.BackUp", "Kelo TOV Vyn Backup Data File"},
        {"Kelo TOV Vyn.BackUp\\DefaultIcon", program + ",1"},
        {"Kelo TOV Vyn.BackUp\\shell\\open\\command", command},
        {".~tovx", "Kelo TOV Vyn.BackUp"},
        {".~tovx1", "Kelo TOV Vyn.BackUp"}, {".~tovx2", "Kelo TOV Vyn.BackUp"},
        {".~tovx3", "Kelo TOV Vyn.BackUp"}, {".~tovx4", "Kelo TOV Vyn.BackUp"},
        {".~tovx5", "Kelo TOV Vyn.BackUp"}, {".~tovx6", "Kelo TOV Vyn.BackUp"},
        {".~tovx7", "Kelo TOV Vyn.BackUp"}, {".~tovx8", "Kelo TOV Vyn.BackUp"},
        {".~tovx9", "Kelo TOV Vyn.BackUp"},
    };
    ASSERT_EQ(expected.size(), 17u);
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, "Software\\Classes\\" + key, "", "missing"), value);
    }
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, "Software\\Classes\\.~tovx10", ""));

    // The desktop entry opens a data file with the program.
    const QString desktop = ReadText(data.path() + "/applications/ulvetta-kelo-tov-vyn.desktop");
    ASSERT_FALSE(desktop.isEmpty());
    EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\n"));
    EXPECT_EQ(EntryValue(desktop, "Type"), "Application");
    EXPECT_EQ(ExecArgs(EntryValue(desktop, "Exec")), QStringList({program, "%f"}));
    const QStringList types = EntryValue(desktop, "MimeType").split(';', Qt::SkipEmptyParts);
    EXPECT_EQ(types, QStringList({TklUP::DataFileMimeType(), TklUP::BackupFileMimeType()}));

    // The MIME package names the extensions; the desktop's MIME database accepts it.
    const QString package = ReadText(data.path() + "/mime/packages/ulvetta-kelo-tov-vyn.xml");
    EXPECT_TRUE(package.contains("<glob pattern=\"*.tovx\"/>"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.~tovx9\"/>"));
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        const QString globs = ReadText(data.path() + "/mime/globs2");
        EXPECT_TRUE(globs.contains(TklUP::DataFileMimeType() + ":*.tovx")) << globs.toStdString();
        EXPECT_TRUE(globs.contains(TklUP::BackupFileMimeType() + ":*.~tovx1")) << globs.toStdString();
    }

    // A second call writes the same again.
    const QString before = ReadText(RegStoreFile(HKEY_CURRENT_USER));
    ASSERT_TRUE(up.ReAssoc());
    EXPECT_EQ(ReadText(RegStoreFile(HKEY_CURRENT_USER)), before);
    EXPECT_EQ(ReadText(data.path() + "/applications/ulvetta-kelo-tov-vyn.desktop"), desktop);
}

TEST_F(ReAssocTest, ProgramPathIsQuotedWhateverItHolds)
{
    const QString paths[] = {
        "/opt/kelo/kelo-tov-vyn",
        "/home/a b/Kelo TOV Vyn/kelo-tov-vyn",
        "/opt/we\"ird/$HOME/`id`/50%/back\\slash/prog",
    };
    for (const QString& p : paths) {
        SCOPED_TRACE(p.toStdString());
        const QString text = TklUP::DesktopEntryText(p);
        EXPECT_EQ(ExecArgs(EntryValue(text, "Exec")), QStringList({p, "%f"}));
        EXPECT_EQ(TklUP::AssocCommand(p), "\"" + p + "\" \"%1\"");
    }
}

TEST_F(ReAssocTest, FailingWriteShowsTheWarning)
{
    ScopedEnv bad("KL_SETTINGS_DIR", kltest::UncreatableFolder(store));

    kltest::ModalRecorder rec;
    TklUP up;
    EXPECT_FALSE(up.ReAssoc());
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_TRUE(rec.plainBoxes.empty());
    TUF_StdDlg* dlg = StdDlg();
    EXPECT_EQ(dlg->MsgID(), "UPO001");
    EXPECT_EQ(dlg->Kind(), dkWarning);
    ASSERT_EQ(dlg->MsgLines.size(), 5);
    EXPECT_EQ(dlg->MsgLines[0], "Unable to access the Windows Registry.");
    EXPECT_EQ(dlg->MsgLines[1], "");
    EXPECT_EQ(dlg->MsgLines[2], "Administrator Rights may be required.");
    EXPECT_EQ(dlg->MsgLines[3], "");
    EXPECT_TRUE(dlg->MsgLines[4].startsWith("Details: "));
    EXPECT_FALSE(QFileInfo::exists(data.path() + "/applications/ulvetta-kelo-tov-vyn.desktop"));
}

} // namespace
