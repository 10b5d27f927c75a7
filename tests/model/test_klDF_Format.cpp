// Reading and writing the data file formats: the written ".tovx" text, a round
// trip of a full file, the detection with its questions, the progress
// estimate, the readers' defaults and conversions, the encodings, and the two
// older formats.
#include "app/F_StdDlg.h"
#include "app/INI_Utils.h"
#include "app/OBJ_Utils.h"
#include "app/Utils_Text.h"
#include "app/klUP.h"
#include "model/klDF.h"
#include "model/klDF_Format.h"
#include "model/klDF_UI.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "tests/model/test_klDF_Support.h"
#include "tests/support/FileAccess.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringEncoder>
#include <QStringTokenizer>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace {

using namespace kldftest;

const QString Version = QStringLiteral(KL_VERSION);

// Records the progress bar calls.
class RecordingUI : public TklDFUI {
public:
    // Showing starts a new run at position 0 but leaves Max and Hides alone, so both keep what
    // earlier saves and loads of the same test left in them.
    void ProgressShow() override { Shown = true; Position = 0; }
    void ProgressSetMax(int M) override { Max = M; }
    void ProgressStep() override { ++Position; }
    // Hiding sets Position back to 0, so a test that looks after a finished save or load sees 0
    // however many steps were made. Hides is only ever counted up and shows how often a run was
    // closed.
    void ProgressHide() override { Shown = false; Position = 0; ++Hides; }
    bool Shown = false;
    // Starts at -1, a value no expected maximum has, so a load that never sets the maximum cannot
    // pass for one that set it to 0.
    int Max = -1;
    int Position = 0;
    int Hides = 0;
};

// Text with CR LF line ends, in Windows-1252.
QByteArray Ansi(const QString& Text)
{
    // Text must use bare "\n" line ends: the replacement would turn an existing CR LF into CR CR
    // LF. A character outside Windows-1252 marks the running test as failed but does not stop it,
    // since the check is an EXPECT inside a helper that returns a value.
    QByteArray b;
    QString t = Text;
    t.replace("\n", "\r\n");
    EXPECT_TRUE(StringToAnsi(t, b));
    return b;
}

// Builds the header section that detection accepts without a question when Version_ is the build's
// version. Extra is placed after the version as further lines of the same section. It may lack its
// last line end, because one is always added; an Extra that has one, or an empty one, only leaves
// a blank line.
QString Header(const QString& Extra, const QString& Version_ = QStringLiteral(KL_VERSION))
{
    return "[Kelo TOV Vyn]\nApplication=Kelo TOV Vyn: Tovmaker\nVersion=" + Version_ + "\n" + Extra + "\n";
}

// Every field of definition i set to a value of its own.
void Fill(TklTD& TD, int i, bool Wide)
{
    // The values depend on i and Wide alone, so the round trip can call this once to write a
    // definition and again to build the expected one. TD must be new: filter rows are added to
    // those it already has, and a used definition would end with too many.
    const QString N = QString::number(i);
    // The Greek letters do not exist in Windows-1252 and force a UTF-8 file. The umlaut and the
    // euro sign do exist there, so the other mark keeps the file in the code page while still
    // using bytes above 127.
    const QString Mark = Wide ? QStringLiteral("Ωμέγα €") : QStringLiteral("Überprüfung €");
    TD.setDescription("Definition " + N + " " + Mark);
    TD.PD()->setProjectTitle("Title " + N + " " + Mark);
    // The "=" here and the ";" in the client are part of the values. A reader that split at a
    // later "=", or took ";" inside a line for the start of a comment, would lose part of them.
    TD.PD()->setProjectNumber("No=" + N);
    TD.PD()->setProjectClient("Client; " + N);
    TklSCF& F = *TD.SCF();
    F.setDSF_DrivePathFilenameExtn("/data/src/Tasks " + N + " é.xlsx");
    F.setDSF_OpenPassword("pw=" + N + "ß");
    F.setDSF_TaskWS("Tasks " + N);
    // Gives 1 to 7 and never 0: i = 6 gives 7 and i = 7 gives 1 again.
    F.setDSF_THR(i % 7 + 1);
    F.setTF_DrivePathFilenameExtn("/data/tpl/Template " + N + ".xlsx");
    F.setTF_OpenPassword("tpw" + N);
    F.setTF_ProjectSummaryWS("PS " + N);
    F.setTF_TaskSummaryWS("TS " + N);
    F.setTF_BaselineSummaryWS("BS " + N);
    F.setTF_TargetSummaryWS("GS " + N);
    F.setTF_ChartDataWS("CD " + N);
    F.setOF_DrivePathFilenameExtn("/data/out/Out " + N + ".xlsx");
    TklSCO& O = *TD.SCO();
    O.setGenerateBL(true);
    // The flags follow different remainders of i, so a reader that mixed up two keys shows up in
    // some definition. For i = 4 the early baseline and late target are on, while the late
    // baseline and both other target flags are off.
    O.setGenerateEarlyBL(i % 2 == 0);
    O.setGenerateLateBL(i % 3 == 0);
    O.setGenerateACT(true);
    O.setGenerateTGT(i % 2 == 1);
    O.setGenerateEarlyTGT(i % 5 == 0);
    O.setGenerateLateTGT(i % 4 == 0);
    O.setGeneratePSC(i % 3 == 1);
    O.setGeneratePHG(i % 3 == 2);
    O.setGenerateTPD(true);
    // A day number, 40001 to 40255 over the full file, so each definition has a cut-off date of
    // its own. It is far from the default of today, which a reader that lost the key would give.
    O.setCutOffDate(40000 + i);
    O.setGraphMH(true);
    O.setMHQty(i % 2);
    // A fraction and a whole number, because the two are written differently: odd definitions give
    // "7.5" and even ones "12", without a decimal point. The locale test looks for both texts in a
    // file of three definitions.
    O.setMHPPPD(i % 2 ? 7.5 : 12);
    O.setGraphCost(i % 2 == 0);
    // The opposite choice to MHQty, so the two quantities differ in every definition and a mix-up
    // of them is noticed.
    O.setCostQty((i + 1) % 2);
    for (int n = 1; n <= TklDSM::RowCount; ++n) {
        TklDSMx& X = *TD.DSM()->getItems(n);
        // Column letters that move with the row and the definition; odd rows get a second letter.
        // For i = 1, row 1 gives "CB" and row 2 gives "D". Capitals are used because the reader
        // returns column letters in capitals.
        X.setTaskFld(QString(QChar('A' + (n + i) % 26)) + (n % 2 ? "B" : ""));
        X.setTaskFldDesc("Column " + QString::number(n) + " ä");
        X.setTaskFldRequired((n + i) % 3 == 0);
    }
    TD.DSF()->setEnabled(i % 2 == 0);
    // Gives 0 to 5 rows, so definitions without a filter and definitions with the most rows a load
    // keeps are both covered. A sixth row would be cut on loading and the round trip would no
    // longer match.
    for (int n = 1; n <= i % 6; ++n) {
        TklDSFx& X = *TD.DSF()->getItems(TD.DSF()->Add());
        X.setAndFlag(n % 2 == 1);
        X.setTaskFld("C" + QString(QChar('A' + n)));
        X.setTaskFldDesc("Filter " + QString::number(n));
        // Runs through the operator values 0 to 13 as i and n change. In definition 255, which has
        // three rows, the last row gets (255 + 3) % 14 = 6.
        X.setFilterOperator((i + n) % 14);
        X.setTaskFldValue("v=" + QString::number(n) + " " + Mark);
    }
}

// Compares every stored field of two definitions.
void ExpectSame(const TklTD& A, const TklTD& B, int i)
{
    // Adds the definition's number to every failure below; without it a mismatch among 255
    // definitions could not be placed.
    SCOPED_TRACE(i);
    EXPECT_EQ(A.getDescription(), B.getDescription());
    EXPECT_EQ(A.PD()->getProjectTitle(), B.PD()->getProjectTitle());
    EXPECT_EQ(A.PD()->getProjectNumber(), B.PD()->getProjectNumber());
    EXPECT_EQ(A.PD()->getProjectClient(), B.PD()->getProjectClient());
    const TklSCF &F = *A.SCF(), &G = *B.SCF();
    EXPECT_EQ(F.getDSF_DrivePathFilenameExtn(), G.getDSF_DrivePathFilenameExtn());
    EXPECT_EQ(F.getDSF_OpenPassword(), G.getDSF_OpenPassword());
    EXPECT_EQ(F.DSF_TaskWS(), G.DSF_TaskWS());
    EXPECT_EQ(F.DSF_THR(), G.DSF_THR());
    EXPECT_EQ(F.getTF_DrivePathFilenameExtn(), G.getTF_DrivePathFilenameExtn());
    EXPECT_EQ(F.getTF_OpenPassword(), G.getTF_OpenPassword());
    EXPECT_EQ(F.TF_ProjectSummaryWS(), G.TF_ProjectSummaryWS());
    EXPECT_EQ(F.TF_TaskSummaryWS(), G.TF_TaskSummaryWS());
    EXPECT_EQ(F.TF_BaselineSummaryWS(), G.TF_BaselineSummaryWS());
    EXPECT_EQ(F.TF_TargetSummaryWS(), G.TF_TargetSummaryWS());
    EXPECT_EQ(F.TF_ChartDataWS(), G.TF_ChartDataWS());
    EXPECT_EQ(F.getOF_DrivePathFilenameExtn(), G.getOF_DrivePathFilenameExtn());
    const TklSCO &O = *A.SCO(), &P = *B.SCO();
    EXPECT_EQ(O.GenerateBL(), P.GenerateBL());
    EXPECT_EQ(O.GenerateEarlyBL(), P.GenerateEarlyBL());
    EXPECT_EQ(O.GenerateLateBL(), P.GenerateLateBL());
    EXPECT_EQ(O.GenerateACT(), P.GenerateACT());
    EXPECT_EQ(O.GenerateTGT(), P.GenerateTGT());
    EXPECT_EQ(O.GenerateEarlyTGT(), P.GenerateEarlyTGT());
    EXPECT_EQ(O.GenerateLateTGT(), P.GenerateLateTGT());
    EXPECT_EQ(O.GeneratePSC(), P.GeneratePSC());
    EXPECT_EQ(O.GeneratePHG(), P.GeneratePHG());
    EXPECT_EQ(O.GenerateTPD(), P.GenerateTPD());
    EXPECT_EQ(O.CutOffDate(), P.CutOffDate());
    EXPECT_EQ(O.GraphMH(), P.GraphMH());
    EXPECT_EQ(O.MHQty(), P.MHQty());
    EXPECT_EQ(O.MHPPPD(), P.MHPPPD());
    EXPECT_EQ(O.GraphCost(), P.GraphCost());
    EXPECT_EQ(O.CostQty(), P.CostQty());
    for (int n = 1; n <= TklDSM::RowCount; ++n) {
        const TklDSMx &X = *A.DSM()->getItems(n), &Y = *B.DSM()->getItems(n);
        EXPECT_EQ(X.getTaskFld(), Y.getTaskFld()) << "map row " << n;
        EXPECT_EQ(X.getTaskFldDesc(), Y.getTaskFldDesc()) << "map row " << n;
        EXPECT_EQ(X.TaskFldRequired(), Y.TaskFldRequired()) << "map row " << n;
    }
    EXPECT_EQ(A.DSF()->Enabled(), B.DSF()->Enabled());
    // Stops here when the row counts differ, because the loop below reads row n of both sides and
    // the shorter list would not have it. ASSERT leaves only this helper; the calling test goes on
    // with the next definition.
    ASSERT_EQ(A.DSF()->Count(), B.DSF()->Count());
    for (int n = 1; n <= A.DSF()->Count(); ++n) {
        const TklDSFx &X = *A.DSF()->getItems(n), &Y = *B.DSF()->getItems(n);
        EXPECT_EQ(X.AndFlag(), Y.AndFlag()) << "filter row " << n;
        EXPECT_EQ(X.getTaskFld(), Y.getTaskFld()) << "filter row " << n;
        EXPECT_EQ(X.getTaskFldDesc(), Y.getTaskFldDesc()) << "filter row " << n;
        EXPECT_EQ(X.FilterOperator(), Y.FilterOperator()) << "filter row " << n;
        EXPECT_EQ(X.TaskFldValue(), Y.TaskFldValue()) << "filter row " << n;
    }
}

// Joins the shared data file fixture with the recording progress bar, so a test can check through
// ui what a save or load reported. The helpers work in the test's own folder, dir.
class DFFormatTest : public DFFixture<RecordingUI> {
protected:
    // Opens Path through the whole open step (questions answered by prompts).
    bool Open(const QString& Path) { return df.Open(Path, false); }
    // The user's own copy of the data file fixture Name: one the user may
    // not write (a source tree of another user) is opened read-only, after
    // a question of its own.
    QString OwnCopy(const QString& Name)
    {
        const QString Path = dir.file(Name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(KL_FIXTURES_DIR) + "/datafile/" + Name, Path)) << Name.toStdString();
        // A copy made by QFile takes over the permissions of its source, so a read-only fixture
        // would give a read-only copy. Owner read and write are therefore set afterwards, which
        // avoids the read-only question and keeps the lists of questions in the tests exact.
        EXPECT_TRUE(QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner)) << Name.toStdString();
        return Path;
    }
    // Runs the detection alone on a file of Text.
    bool Detect(const QString& Text)
    {
        // Every call writes the same file name, so a test can name the path that the messages
        // show. The INI object must be opened on the file before the detection reads it, and the
        // result is kept until the object is closed again, so that no call leaves it open for the
        // next.
        const QString Path = dir.file("detect.tovx");
        WriteBytes(Path, Ansi(Text));
        IniOpenForLoad(Path);
        const bool R = df.DetectFormat(Path);
        IniClose(false);
        return R;
    }
};

} // namespace

// Pins the exact text of a saved file: the order of sections and keys, the default values, the
// blank line after each section and the CR LF ends. A change of any of these fails here even where
// the reader would still accept the file.
TEST_F(DFFormatTest, DefaultDefinitionIsWrittenByteForByte)
{
    // Sets the mask for this test alone, so the mode checked below does not depend on who runs it:
    // 0666 without the bits of 022 is 0644.
    kltest::ScopedUmask Mask(022);
    ASSERT_TRUE(df.New());
    const QString Path = dir.file("Default.tovx");
    df.SetOpen(Path);
    ASSERT_TRUE(df.SaveFile(false));

    // The template and output paths are asked of the definition instead of being spelled out,
    // because they depend on the machine and the preferences. The other defaults are written out
    // below, so a changed default is noticed.
    const TklSCF& F = *tds.getItems(1)->SCF();
    QString T = "[Kelo TOV Vyn]\nApplication=Kelo TOV Vyn: Tovmaker\nVersion=" + Version
                + "\nAuthor=Ulvetta\nLegal_1=Kelo TOV Vyn Data File. Copyright 2024-2026 Ulvetta.\n"
                  "Legal_2=All rights reserved.\nPB_Count=23\nTD_Count=1\n\n"
                  "[Kelo TOV Vyn\\TD_1]\nDescription=Enter Description Here...\n\n"
                  "[Kelo TOV Vyn\\TD_1\\PD]\nProjectTitle=\nProjectNumber=\nProjectClient=\n\n"
                  "[Kelo TOV Vyn\\TD_1\\SCF]\nDSF_DrivePathFilenameExtnXL=\nDSF_OpenPasswordXL=\n"
                  "DSF_TaskWS=Task_Table1\nDSF_THR=1\nTF_DrivePathFilenameExtnXL="
                + F.DefaultTF()
                + "\nTF_OpenPasswordXL=\nTF_ProjectSummaryWS=Project Summary\nTF_TaskSummaryWS=Task Summary\n"
                  "TF_BaselineSummaryWS=Baseline Summary\nTF_TargetSummaryWS=Target Summary\n"
                  "TF_ChartDataWS=Chart Data\nOF_DrivePathFilenameExtnXL="
                + F.DefaultOF()
                + "\n\n[Kelo TOV Vyn\\TD_1\\SCO]\nGenerateBL=0\nGenerateEarlyBL=0\nGenerateLateBL=0\n"
                  "GenerateACT=0\nGenerateTGT=0\nGenerateEarlyTGT=0\nGenerateLateTGT=0\nGeneratePSC=0\n"
                  "GeneratePHG=0\nGenerateTPD=0\nCutOffDate="
                + QString::number(FixedTodayDay)
                + "\nGraphMH=0\nMHQty=TaskTotal\nMHPPPD=8\nGraphCost=0\nCostQty=TaskTotal\n\n"
                  "[Kelo TOV Vyn\\TD_1\\DSM]\nDSMxCount=19\n\n";
    // The map rows are written in full even when they are empty, numbered from 1 without a gap.
    // Their number must agree with the DSMxCount of 19 above.
    for (int n = 1; n <= 19; ++n)
        T += "[Kelo TOV Vyn\\TD_1\\DSM\\DSMx_" + QString::number(n)
             + "]\nTaskFldXL=\nTaskFldDescXL=\nTaskFldRequired=0\n\n";
    T += "[Kelo TOV Vyn\\TD_1\\DSF]\nDSFxCount=0\nEnabled=0\n\n";
    // Latin-1 gives one character for every byte, so this is a comparison of the bytes, and a
    // mismatch is still printed as readable text.
    EXPECT_EQ(QString::fromLatin1(ReadBytes(Path)), QString::fromLatin1(Ansi(T)));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(Path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u); // no password in it: as the umask allows
    // The bar is given the same 23 that was written as PB_Count. A Position of 0 shows only that
    // the bar was put back, not how many steps the save made.
    EXPECT_EQ(ui.Max, 23);
    EXPECT_EQ(ui.Position, 0);
    EXPECT_FALSE(ui.Shown);
}

// Takes the largest number of definitions a load accepts, so numbering, limits and both encodings
// are tried together. The save, the reader and Fill must agree on every field: one that is written
// but not read back comes out as its default and fails in ExpectSame.
TEST_F(DFFormatTest, FullFileOf255DefinitionsRoundTrips)
{
    // Windows-1252 texts stay in that code page; a text it cannot hold makes
    // the file UTF-8 with a byte-order mark.
    for (const bool Wide : {false, true}) {
        SCOPED_TRACE(Wide ? "UTF-8" : "Windows-1252");
        tds.Clear();
        for (int i = 1; i <= 255; ++i)
            Fill(*tds.getItems(tds.Add()), i, Wide);
        const QString Path = dir.file(Wide ? "Wide.tovx" : "Ansi.tovx");
        df.SetOpen(Path);
        ASSERT_TRUE(df.SaveFile(false));
        const QByteArray Bytes = ReadBytes(Path);
        EXPECT_EQ(Bytes.startsWith("\xEF\xBB\xBF"), Wide);
        if (!Wide) {
            // The literal is split after each hex escape because the next letters, "b" and "f",
            // are hex digits too and would be taken into the escape. The bytes DC, FC and 80 are
            // the two umlauts and the euro sign in Windows-1252.
            EXPECT_TRUE(Bytes.contains("\xDC" "berpr\xFC" "fung \x80"));
        }

        // Emptied before the load, so that what is compared below can only have come from the
        // file.
        tds.Clear();
        Prompts p;
        ASSERT_TRUE(Open(Path));
        EXPECT_TRUE(p.ids.isEmpty());
        ASSERT_EQ(tds.Count(), 255);
        EXPECT_EQ(dv.DFVErrCount(), 0);
        EXPECT_FALSE(df.Modified());
        EXPECT_FALSE(df.LoadCut());
        // The expected definitions are made afresh by Fill, not kept from before the save, so a
        // save that changed the definitions in memory is noticed too. Add appends, so the
        // definition added in round i is also item i.
        TklTDs Expected;
        for (int i = 1; i <= 255; ++i) {
            Fill(*Expected.getItems(Expected.Add()), i, Wide);
            ExpectSame(*Expected.getItems(i), *tds.getItems(i), i);
        }
    }
}

TEST_F(DFFormatTest, ProgressEstimateIsKeptWithinItsRange)
{
    // Two definitions with 0 and 3 filter rows: 13 x 2 + 3 = 29, within 26..36.
    const QString Defs = "[Kelo TOV Vyn\\TD_1]\nDescription=A\n[Kelo TOV Vyn\\TD_2]\nDescription=B\n"
                         "[Kelo TOV Vyn\\TD_2\\DSF]\nDSFxCount=3\n"
                         "[Kelo TOV Vyn\\TD_2\\DSF\\DSFx_1]\nTaskFldXL=A\n"
                         "[Kelo TOV Vyn\\TD_2\\DSF\\DSFx_2]\nTaskFldXL=B\n"
                         "[Kelo TOV Vyn\\TD_2\\DSF\\DSFx_3]\nTaskFldXL=C\n";
    // Without a count, or with one that is zero, negative or no number, the estimate of 29 is
    // used. A positive count is believed but kept in range: 49 comes down to 36, which is 2 x 13
    // plus five rows for each definition, 10 goes up to 26, and 31 stays.
    const struct {
        const char* line;
        int expected;
    } cases[] = {{"", 29}, {"PB_Count=0", 29}, {"PB_Count=-5", 29}, {"PB_Count=x", 29},
                 {"PB_Count=49", 36}, {"PB_Count=10", 26}, {"PB_Count=31", 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(Detect(Header(QString("TD_Count=2\n") + c.line) + Defs));
        EXPECT_EQ(df.PB_Count(), c.expected);
        EXPECT_EQ(ui.Max, c.expected);
        EXPECT_EQ(df.TD_Count(), 2);
    }
}

// A file over the limit can be refused or opened in part. Refusing must leave the list empty;
// accepting must keep the first 255 in file order and record that something was left out, so that
// a later save cannot quietly replace the fuller file.
TEST_F(DFFormatTest, TooManyDefinitionsAreCutAt255AndListed)
{
    QString T = Header("TD_Count=300");
    for (int i = 1; i <= 300; ++i)
        T += "[Kelo TOV Vyn\\TD_" + QString::number(i) + "]\nDescription=D" + QString::number(i) + "\n";
    const QString Path = dir.file("Many.tovx");
    WriteBytes(Path, Ansi(T));

    {
        // The block ends the first set of prompts, with its answer of No, before the second is
        // made. The second sets no answer for UDF007 and relies on the default one letting the
        // load go on.
        Prompts p;
        p.answers["UDF007"] = mrNo;
        EXPECT_FALSE(Open(Path));
        EXPECT_EQ(tds.Count(), 0);
    }
    Prompts p;
    ASSERT_TRUE(Open(Path));
    ASSERT_EQ(p.ids, QStringList{"UDF007"});
    EXPECT_EQ(p.lines[0], (QStringList{"The following Data File contains too many TOV Definitions.", "", Path, "",
                                       "TOV Definitions found: 300", "", "Maximum TOV Definitions: 255", "",
                                       "The extra TOV Definitions will not be loaded.", "",
                                       "Do you wish to open the Data File?"}));
    // The last one kept is D255, so the definitions after the limit are dropped and not those at
    // the start.
    ASSERT_EQ(tds.Count(), 255);
    EXPECT_EQ(tds.getItems(255)->getDescription(), "D255");
    // What was not read is listed, and a save must go to a new name.
    EXPECT_TRUE(df.LoadCut());
    EXPECT_TRUE(df.Modified());
    ASSERT_EQ(dv.DFVErrCount(), 1);
    EXPECT_EQ(dv.getDFVErrFld(1), "TOV Definitions");
    EXPECT_TRUE(dv.getDFVErrDetails(1).startsWith("TOV Definitions found: 300. Maximum TOV Definitions: 255."));
}

TEST_F(DFFormatTest, DefinitionsOutsideTheCountAreNeverLostSilently)
{
    const QString Defs = "[Kelo TOV Vyn\\TD_1]\nDescription=A\n[Kelo TOV Vyn\\TD_2]\nDescription=B\n";
    // The file has two definitions in every case. A count that is absent, negative or no number
    // reads none of them, and 1 reads only the first, so all four are cut. With 2 all are read,
    // and with 3 a further one is made from defaults; nothing in the file is passed over, so these
    // two are not cut.
    const struct {
        const char* count;
        int read;
        bool cut;
    } cases[] = {{"", 0, true}, {"TD_Count=-1", 0, true}, {"TD_Count=two", 0, true},
                 {"TD_Count=1", 1, true}, {"TD_Count=2", 2, false}, {"TD_Count=3", 3, false}};
    // The errors window hears of the list once per load, cut or not, with
    // every entry the load made.
    int announced = 0;
    // Starts at -1, which no list length can equal, so a load that never announces its list also
    // fails the comparison of the lengths.
    int listed = -1;
    tds.OnDFVErrListFilled = [&](int n) {
        ++announced;
        listed = n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const QString Path = dir.file("Count.tovx");
        WriteBytes(Path, Ansi(Header(c.count) + Defs));
        Prompts p;
        // Set back for each file, since the callback stays in place for the whole loop and the
        // check is for one announcement per load.
        announced = 0;
        ASSERT_TRUE(Open(Path));
        EXPECT_EQ(tds.Count(), c.read);
        EXPECT_EQ(df.LoadCut(), c.cut);
        EXPECT_EQ(announced, 1);
        EXPECT_EQ(listed, dv.DFVErrCount());
        if (c.cut) {
            EXPECT_EQ(df.TDsInFile(), 2);
            // The entry for the passed-over definitions is looked up as the last one, because the
            // entries of the definitions that were read come before it.
            EXPECT_EQ(dv.getDFVErrFld(dv.DFVErrCount()), "TOV Definitions");
        }
    }
    // The third definition of "TD_Count=3" is read with every default and
    // listed by the load validation.
    EXPECT_EQ(tds.getItems(3)->getDescription(), "Undefined TOV Definition [3]");
}

// Shows which header wins and which checks follow. This edition's section is preferred when an
// older one is present too, but a section without keys counts as absent. Section and application
// names are compared without regard to case and outer blanks. A wrong application can be accepted
// by the user; a version of another main number, or none, cannot.
TEST_F(DFFormatTest, DetectionQuestionsAndRefusals)
{
    const QString Def = "TD_Count=0\n";
    const struct {
        const char* name;
        QString text;
        const char* id; // question or message shown, "" for none
        // The answer must be known before the detection runs, since the question is put from
        // inside it. Where the table has mrClose, the file is refused with a message and the user
        // has no choice to make.
        int answer;
        bool readable;
        TDFFormat format;
    } cases[] = {
        {"this edition", Header(Def), "", mrYes, true, TDFFormat::TOVX},
        {"header in other case, application with blanks",
         "[kelo tov vyn]\nApplication=  kelo TOV vyn: TOVMAKER \nVersion=" + Version + "\n", "", mrYes, true,
         TDFFormat::TOVX},
        {"other application, Yes", "[Kelo TOV Vyn]\nApplication=Kelo TOV Vyn\nVersion=" + Version + "\n",
         "UDF004", mrYes, true, TDFFormat::TOVX},
        {"other application, No", "[Kelo TOV Vyn]\nApplication=Other\nVersion=" + Version + "\n", "UDF004",
         mrNo, false, TDFFormat::None},
        {"version 8", Header(Def, "8.0.0.0"), "UDF005", mrClose, false, TDFFormat::None},
        {"version missing", "[Kelo TOV Vyn]\nApplication=Kelo TOV Vyn: Tovmaker\n", "UDF005", mrClose, false,
         TDFFormat::None},
        {"other 7 version, Yes", Header(Def, "7.1.0.0"), "UDF006", mrYes, true, TDFFormat::TOVX},
        {"other 7 version, No", Header(Def, "7.1.0.0"), "UDF006", mrNo, false, TDFFormat::None},
        {"older edition", "[Kelo TOV Osterly]\nApplication=Kelo TOV Osterly: Tovmaker\nVersion=5.0\n", "UDF010",
         mrYes, true, TDFFormat::TOVK},
        {"older edition, No", "[Kelo TOV Osterly]\nApplication=Kelo TOV Osterly: Tovmaker\nVersion=5.0\n",
         "UDF010", mrNo, false, TDFFormat::None},
        {"older edition, version 7", "[Kelo TOV Osterly]\nApplication=Kelo TOV Osterly: Tovmaker\nVersion=7\n",
         "UDF009", mrClose, false, TDFFormat::None},
        {"first edition", "[Kelo TOV\\DAT]\nProduct=Kelo TOV\nVersion=2.1\n", "UDF014", mrYes, true,
         TDFFormat::TOV},
        {"first edition, other product", "[Kelo TOV\\DAT]\nProduct=Other\nVersion=2.1\n", "UDF012", mrNo, false,
         TDFFormat::None},
        {"both headers", Header(Def) + "[Kelo TOV Osterly]\nApplication=x\n", "", mrYes, true, TDFFormat::TOVX},
        {"empty header section is not present",
         "[Kelo TOV Vyn]\n[Kelo TOV Osterly]\nApplication=Kelo TOV Osterly: Tovmaker\nVersion=5.0\n", "UDF010",
         mrYes, true, TDFFormat::TOVK},
        {"nothing recognised", "[Other]\nA=1\n", "UDF016", mrClose, false, TDFFormat::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts p;
        p.answers[c.id] = c.answer;
        EXPECT_EQ(Detect(c.text), c.readable);
        // Comparing the whole list also proves that no second question followed, for example about
        // the version after one about the application.
        EXPECT_EQ(p.ids, c.id[0] ? QStringList{c.id} : QStringList());
        // A refused file must leave the format at None; otherwise the format accepted in an
        // earlier case of the loop would still show here.
        EXPECT_EQ(df.getFormat(), c.format);
    }

    // The lines of the application and version messages.
    Prompts p;
    // Answering No ends the detection at the application, which is why exactly one message is
    // expected although the version "7" also differs from the build's.
    p.answers["UDF004"] = mrNo;
    Detect("[Kelo TOV Vyn]\nApplication= Kelo TOV Vyn \nVersion=7\n");
    const QString Path = dir.file("detect.tovx");
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0], (QStringList{"The following Data File may not have been created by Kelo TOV Vyn.", "",
                                       Path, "", "Expected: Kelo TOV Vyn: Tovmaker", "", "Found: Kelo TOV Vyn",
                                       "", "Do you wish to open the Data File?"}));
    // The same Prompts object goes on collecting, so this message is the second one, at index 1.
    Detect(Header(Def, "8.1"));
    EXPECT_EQ(p.lines[1], (QStringList{"The following Kelo TOV Vyn Data File Version is invalid.", "", Path, "",
                                       "Supported Kelo TOV Vyn Data File Versions: 7.x.x.x", "",
                                       "Data File Version: 8.1", "", "Unable to open the Data File."}));
}

TEST_F(DFFormatTest, ReadersFallBackToDefaultsAndConvertNames)
{
    // Left without its closing bracket so that each use can finish it: S + "]" names the
    // definition itself and S + "\\SCF]" one of its parts.
    const QString S = "[Kelo TOV Vyn\\TD_1";
    // Each part tries one leniency: text before the first section and comment lines are skipped,
    // blanks around keys and values are dropped, and the first "=" alone separates, so the
    // description stays "Plan = A". Numbers may be hexadecimal, 0x10 being 16. For a switch 2
    // counts as on, while the word "yes" is no number and gives off.
    const QString T = "garbage before any section\n" + Header("TD_Count=1") + "; a comment\n\n" + S
                      + "]\nDescription =  Plan = A  \n" + S + "\\SCF]\nDSF_THR=0x10\nDSF_OpenPasswordXL=  pw  \n"
                      + S + "\\SCO]\nMHQty=expendedtodate\nMHPPPD=7.5\nGenerateACT=2\nGraphMH=yes\n" + S
                      + "\\DSF]\nDSFxCount=3\nEnabled=1\n" + S
                      + "\\DSF\\DSFx_1]\nAndFlag=0\nTaskFldXL= ab \nFilterOperator=contains\n" + S
                      + "\\DSF\\DSFx_3]\nFilterOperator=NoSuchOperator\nTaskFldValueXL=  x  \n";
    const QString Path = dir.file("Edge.tovx");
    WriteBytes(Path, Ansi(T));
    Prompts p;
    ASSERT_TRUE(Open(Path));
    ASSERT_EQ(tds.Count(), 1);
    const TklTD& TD = *tds.getItems(1);
    EXPECT_EQ(TD.getDescription(), "Plan = A");
    EXPECT_EQ(TD.SCF()->DSF_THR(), 16);
    EXPECT_EQ(TD.SCF()->getDSF_OpenPassword(), "pw");
    // From here on some values are checked whose keys the file does not have, such as the
    // worksheet, the template path and the cut-off date. They must come out as the defaults of a
    // new definition.
    EXPECT_EQ(TD.SCF()->DSF_TaskWS(), "Task_Table1");
    EXPECT_EQ(TD.SCF()->getTF_DrivePathFilenameExtn(), TD.SCF()->DefaultTF());
    EXPECT_EQ(TD.SCO()->MHQty(), QtyExpendedToDate);
    EXPECT_EQ(TD.SCO()->MHPPPD(), 7.5);
    EXPECT_TRUE(TD.SCO()->GenerateACT());
    EXPECT_FALSE(TD.SCO()->GraphMH());
    EXPECT_EQ(TD.SCO()->CutOffDate(), FixedTodayDay);
    ASSERT_EQ(TD.DSF()->Count(), 3);
    EXPECT_TRUE(TD.DSF()->Enabled());
    EXPECT_FALSE(TD.DSF()->getItems(1)->AndFlag());
    // Column letters are trimmed and raised to capitals on reading: " ab " becomes "AB". Operator
    // names are matched without regard to case, and an unknown one falls back to Equals, as row 3
    // shows.
    EXPECT_EQ(TD.DSF()->getItems(1)->getTaskFld(), "AB");
    EXPECT_EQ(TD.DSF()->getItems(1)->FilterOperator(), FilterOp::Contains);
    // Row 2 has no section: every default.
    EXPECT_TRUE(TD.DSF()->getItems(2)->AndFlag());
    EXPECT_EQ(TD.DSF()->getItems(2)->getTaskFld(), "");
    EXPECT_EQ(TD.DSF()->getItems(2)->FilterOperator(), FilterOp::Equals);
    EXPECT_EQ(TD.DSF()->getItems(3)->FilterOperator(), FilterOp::Equals);
    EXPECT_EQ(TD.DSF()->getItems(3)->TaskFldValue(), "x");
    // 13 per definition plus the consecutive row sections from the first.
    EXPECT_EQ(ui.Max, 14);
    // The maximum of 14 is 13 for the one definition plus 1 for DSFx_1. DSFx_2 has no section, so
    // the count of rows ends there and DSFx_3 adds nothing, although all three rows are loaded.
    EXPECT_FALSE(ui.Shown);
    EXPECT_EQ(ui.Hides, 1);
}

// Each read takes the default paths from the preferences as they are when it
// runs, not as an earlier read found them.
TEST_F(DFFormatTest, EveryReadTakesTheDefaultsFromThePreferencesOfItsTime)
{
    TklUP up;
    // Puts the local preferences in the place of the global ones for this test. up is declared
    // first and therefore destroyed last, so the global pointer never refers to it after its end.
    kltest::ScopedGlobal<TklUP*> upSwap{objUP, &up};
    up.setDefaultOFFolderDDLItemIndex(ofOther);
    up.setDefaultOFFolderOther("/first/");
    const QString Path = dir.file("Defaults.tovx");
    // Neither definition has an output path of its own, so both must get the default. Two are used
    // to show that the default holds for every definition of one read.
    WriteBytes(Path, Ansi(Header("TD_Count=2") + "[Kelo TOV Vyn\\TD_1]\nDescription=One\n"
                          + "[Kelo TOV Vyn\\TD_2]\nDescription=Two\n"));
    Prompts p;
    // The file stays the same and only the preference changes between the rounds. A default folder
    // remembered from the first read would show up in the second as "/first/".
    for (const char* Folder : {"/first/", "/second/"}) {
        SCOPED_TRACE(Folder);
        up.setDefaultOFFolderOther(Folder);
        ASSERT_TRUE(Open(Path));
        ASSERT_EQ(tds.Count(), 2);
        for (int i = 1; i <= 2; ++i) {
            const TklSCF& F = *tds.getItems(i)->SCF();
            EXPECT_TRUE(F.DefaultOF().startsWith(QLatin1String(Folder))) << F.DefaultOF().toStdString();
            EXPECT_EQ(F.getOF_DrivePathFilenameExtn(), F.DefaultOF());
        }
    }
    // Outside a read, a new definition follows a change at once.
    up.setDefaultOFFolderOther("/third/");
    EXPECT_TRUE(TklSCF().DefaultOF().startsWith(QLatin1String("/third/")));
}

TEST_F(DFFormatTest, MoreThanFiveFilterRowsAreCutAndListed)
{
    const QString S = "[Kelo TOV Vyn\\TD_1";
    const QString Path = dir.file("Rows.tovx");
    // Nine rows are announced but none has a section, so the limit is applied to the count itself.
    // Five rows are kept, each with defaults, and the list names the first one dropped, row 6,
    // under the description of its definition.
    WriteBytes(Path, Ansi(Header("TD_Count=1") + S + "]\nDescription=Plan\n" + S + "\\DSF]\nDSFxCount=9\n"));
    Prompts p;
    ASSERT_TRUE(Open(Path));
    EXPECT_EQ(tds.getItems(1)->DSF()->Count(), 5);
    EXPECT_TRUE(df.LoadCut());
    ASSERT_GE(dv.DFVErrCount(), 1);
    EXPECT_EQ(dv.getDFVErrTDDesc(1), "Plan");
    EXPECT_EQ(dv.getDFVErrFld(1), "ID [6] Filter Row");
}

TEST_F(DFFormatTest, EncodingsAndLineEndsAreRead)
{
    // The Greek letter cannot be stored in Windows-1252, so this text is used for the Unicode
    // cases only; the Windows-1252 case has a description of its own.
    const QString Text = Header("TD_Count=1") + "[Kelo TOV Vyn\\TD_1]\nDescription=Café € Ω\n";
    const auto Encode = [&](QStringConverter::Encoding E, const char* Eol) {
        QString t = Text;
        t.replace("\n", Eol);
        // The byte-order mark is asked for explicitly, since the reader needs it to tell these
        // encodings from Windows-1252 text. Each encoding is paired with another line end, so all
        // three kinds are read as well.
        QStringEncoder enc(E, QStringConverter::Flag::WriteBom);
        return QByteArray(enc.encode(t));
    };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"UTF-8, CR LF", Encode(QStringConverter::Utf8, "\r\n"), "Café € Ω"},
        {"UTF-16 LE, LF", Encode(QStringConverter::Utf16LE, "\n"), "Café € Ω"},
        {"UTF-16 BE, CR", Encode(QStringConverter::Utf16BE, "\r"), "Café € Ω"},
        {"Windows-1252, LF",
         QByteArray(Ansi(Header("TD_Count=1")).replace("\r\n", "\n")) + "[Kelo TOV Vyn\\TD_1]\nDescription=Caf\xE9 \x80\n",
         "Café €"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString Path = dir.file("Enc.tovx");
        WriteBytes(Path, c.bytes);
        Prompts p;
        ASSERT_TRUE(Open(Path));
        ASSERT_EQ(tds.Count(), 1);
        EXPECT_EQ(tds.getItems(1)->getDescription(), QString::fromUtf8(c.expected));
    }
    // Written back in Windows-1252 when every text fits.
    tds.getItems(1)->setDescription("Café €");
    // Saved under a new name and checked as bytes: E9 is the accented letter and 80 the euro sign.
    // The line end is CR LF again although the file last read had plain LF, so the writer does not
    // carry over the form of its source.
    const QString Out = dir.file("Out.tovx");
    df.SetOpen(Out);
    ASSERT_TRUE(df.SaveFile(false));
    const QByteArray B = ReadBytes(Out);
    EXPECT_FALSE(B.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(B.contains("Description=Caf\xE9 \x80\r\n"));
}

namespace {

// Whether a load of the file Path finds a password key with a value: every
// line of every section as the INI object holds it, key and value trimmed.
bool LoadFindsPassword(const QString& Path)
{
    // Goes through the INI object instead of the raw file, so decoding, trimming, comments,
    // repeated sections and text before the first section are all settled by the code a real load
    // uses. This makes the result the yardstick for the scan.
    const QString Text = TMemIniFile(Path).Text();
    for (const QStringView Line : QStringTokenizer(Text, u"\r\n")) {
        // Splits at the first "=", so "KEY==" has the value "=" and counts. A line without one, or
        // with nothing after it, holds no password and is passed over.
        const qsizetype Eq = Line.indexOf(QLatin1Char('='));
        if (Eq < 0 || Eq + 1 == Line.size())
            continue;
        // The comparison folds Unicode case, so the long s, U+017F, equals an "s". A scan that
        // lowered only the letters A to Z would miss such a key, which the tables below include.
        for (const char* Key : {"DSF_OpenPasswordXL", "TF_OpenPasswordXL", "XLsOpenPwd"})
            if (Line.left(Eq).compare(QLatin1String(Key), Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

// Text in each encoding a data file may come in that can hold it: Windows-1252,
// UTF-8 and UTF-16 (both byte orders), each after its byte-order mark.
std::vector<std::pair<const char*, QByteArray>> Encodings(const QString& Text)
{
    std::vector<std::pair<const char*, QByteArray>> E;
    QByteArray Ansi;
    // Left out when the text does not fit the code page, so the list has three or four entries and
    // callers must go by its size.
    if (StringToAnsi(Text, Ansi))
        E.emplace_back("Windows-1252", Ansi);
    E.emplace_back("UTF-8", "\xEF\xBB\xBF" + Text.toUtf8());
    for (const auto& [Name, Enc] : {std::pair{"UTF-16 LE", QStringConverter::Utf16LE},
                                    std::pair{"UTF-16 BE", QStringConverter::Utf16BE}}) {
        QStringEncoder Encoder(Enc, QStringConverter::Flag::WriteBom);
        E.emplace_back(Name, QByteArray(Encoder.encode(Text)));
    }
    return E;
}

} // namespace

// Whether a file holds a workbook open password is found by a plain scan of
// its bytes, and the scan finds exactly what a load of them finds: a password
// key with a value in any section, in every encoding and format. A scan that
// misses one would leave a backup's password open to others.
TEST_F(DFFormatTest, APasswordIsFoundByAScanExactlyAsALoadFindsIt)
{
    const QString Scf = Header("TD_Count=1") + "[Kelo TOV Vyn\\TD_1\\SCF]\n";
    // Each text gives the expected answer for every encoding that can hold it. The less obvious
    // ones turn on what ends a line or opens a section: with CR ends, "KEY=\rx" is an empty value
    // followed by a line "x", and "KEY=\r\n=x" is an empty value followed by an empty key. "[S ]x"
    // and "[S" open no section, so keys after them still stand before the first one and are
    // ignored.
    const struct {
        const char* name;
        QString text;
        bool holds;
    } texts[] = {
        {"keys without values", Scf + "DSF_OpenPasswordXL=\nTF_OpenPasswordXL=  \nXLsOpenPwd=\t\n", false},
        {"the data source's", Scf + "DSF_OpenPasswordXL=open sesame\n", true},
        {"the template's", Scf + "TF_OpenPasswordXL=x\n", true},
        {"the first edition's", "[Kelo TOV\\SCFs\\SCF1]\nXLsOpenPwd=Ωμέγα\n", true},
        {"a key in other case with blanks around", Scf + " \ttf_openpasswordxl \t= x \n", true},
        {"a key in capitals at the end without a line end", Scf + "XLSOPENPWD=x", true},
        {"a value of one \"=\"", Scf + "DSF_OpenPasswordXL==\n", true},
        {"a key whose s is a long s", Scf + QString::fromUtf8("DSF_OpenPa\u017F\u017FwordXL=x\n"), true},
        {"in another section", Header("") + "[Other]\nDSF_OpenPasswordXL=x\n", true},
        {"in a repeated section", Header("") + "[A]\nX=1\n[B]\n[a]\nTF_OpenPasswordXL=x\n", true},
        {"in a section of an empty name", "[]\nDSF_OpenPasswordXL=x\n", true},
        {"CR line ends", "[S]\rDSF_OpenPasswordXL=\rx\rTF_OpenPasswordXL=x", true},
        {"a value on the next line", "[S]\rDSF_OpenPasswordXL=\rx\n\nTF_OpenPasswordXL=\r\n=x", false},
        {"before the first section", "DSF_OpenPasswordXL=x\n[S ]x\nTF_OpenPasswordXL=x\n", false},
        {"after a line that only looks like a section", "[S\nDSF_OpenPasswordXL=x\n", false},
        {"in comments", Scf + "; DSF_OpenPasswordXL=x\n;TF_OpenPasswordXL=x\n", false},
        {"as a value", Scf + "Description=DSF_OpenPasswordXL=x\nA = TF_OpenPasswordXL=x\n", false},
        {"in section names", "[DSF_OpenPasswordXL=x]\n[TF_OpenPasswordXL=y]\nA=1\n", false},
        {"keys a character longer or shorter",
         Scf + "DSF_OpenPasswordXL2=x\nXDSF_OpenPasswordXL=x\nF_OpenPasswordXL=x\nXLsOpenPw=x\n", false},
        {"keys with a blank or another character inside",
         Scf + "DSF_Open PasswordXL=x\nTF_OpenPass\u00E9ordXL=x\nXLsOpenPwd\u00A0=x\n", false},
        {"keys without \"=\"", Scf + "DSF_OpenPasswordXL x\nTF_OpenPasswordXL\n", false},
        {"a non-breaking space before a key", Scf + QString(QChar(0xA0)) + "DSF_OpenPasswordXL=x\n", false},
        // A second mark right after the first is taken as part of it; any
        // other is a character that no key begins with.
        {"a repeated byte-order mark", QString(QChar(0xFEFF)) + "[S]\nDSF_OpenPasswordXL=x\n", true},
        {"a byte-order mark before a key", "[S]\n" + QString(QChar(0xFEFF)) + "DSF_OpenPasswordXL=x\n", false},
        {"control characters around", Scf + QString(QChar(0)) + "\x01TF_OpenPasswordXL\x1f=\x0bx\x0c\n", true},
    };
    // The load and the scan are each held against the table, not just against each other, so both
    // being wrong in the same way is noticed too. The file is written for the load; the scan is
    // given the same bytes directly.
    for (const auto& t : texts) {
        for (const auto& [encoding, bytes] : Encodings(t.text)) {
            SCOPED_TRACE(t.name);
            SCOPED_TRACE(encoding);
            const QString Path = dir.file("Judged.tovx");
            WriteBytes(Path, bytes);
            EXPECT_EQ(LoadFindsPassword(Path), t.holds);
            EXPECT_EQ(DFFormat::HoldsOpenPassword(bytes), t.holds);
        }
    }

    // Bytes that are no text of any encoding: each byte that is not UTF-8
    // stands for a character of its own, never for a line end or a blank.
    const QString Fixtures = QStringLiteral(KL_FIXTURES_DIR) + "/datafile/";
    // Written as bytes because no encoder would produce them. The overlong form C0 8A must not be
    // read as a line feed: it counts as a value, so that file holds a password. In the UTF-16 case
    // the last "x" has only one of its two bytes, which leaves the value empty. Its lengths of 10
    // and 23 are given because the zero bytes would otherwise end the literal.
    const struct {
        const char* name;
        QByteArray bytes;
        bool holds;
    } files[] = {
        {"a bad UTF-8 byte before a key", "\xEF\xBB\xBF[S]\n\xC3" "DSF_OpenPasswordXL=x\n", false},
        {"a bad UTF-8 byte on a line of its own", "\xEF\xBB\xBF[S]\n\xE2\x82\nDSF_OpenPasswordXL=x\n", true},
        {"a bad UTF-8 byte in the value", "\xEF\xBB\xBF[S]\nDSF_OpenPasswordXL=\xC0\n", true},
        {"an overlong line end in UTF-8", "\xEF\xBB\xBF[S]\nDSF_OpenPasswordXL=\xC0\x8A", true},
        {"Windows-1252 codes in the value", "[S]\r\nDescription=Caf\xE9\r\nTF_OpenPasswordXL=\x80\x81\r\n", true},
        // The lone byte at the end is no character: the value is empty.
        {"UTF-16 of an odd length", QByteArray("\xFF\xFE[\0S\0]\0\n\0", 10) + QByteArray("X\0L\0s\0O\0p\0e\0n\0P\0w\0d\0=\0x", 23), false},
        {"an empty file", "", false},
        {"the older edition's", ReadBytes(Fixtures + "older.tovk"), true},
        {"the first edition's", ReadBytes(Fixtures + "first.tov"), true},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString Path = dir.file("Judged.tovx");
        WriteBytes(Path, f.bytes);
        EXPECT_EQ(LoadFindsPassword(Path), f.holds);
        EXPECT_EQ(DFFormat::HoldsOpenPassword(f.bytes), f.holds);
    }
}

// The scan and a load agree on files made at random of the pieces that
// matter: keys in any case, blanks, line ends, section brackets, comments,
// characters that fold to a key's letters and bytes that are no UTF-8.
TEST_F(DFFormatTest, AScanOfRandomFilesFindsWhatALoadFinds)
{
    // Repeating an entry raises its chance: 5 of the 15 are empty, so many keys stay at the start
    // of their line and can be found. The rest are blanks and characters that must or must not be
    // trimmed there.
    const QString Before[] = {"", "", "", "", "", " ", "\t", ";", "[", "x", "\u017F", "\u00A0", "\uFEFF",
                              QString(QChar(0)), "\u00E9"};
    const QString Keys[] = {"DSF_OpenPasswordXL", "tf_openPASSWORDxl", "XLsOpenPwd", "XLsOpenPw",
                            "DSF_OpenPa\u017F\u017FwordXL", "[S]", "[S]", "[", "", "Description"};
    const QString After[] = {"=", "=", "=", " ", "==", "x", "\t", "\u20AC", "]", "\u03A9", "DSF_OpenPasswordXL"};
    const QString Ends[] = {"\n", "\r\n", "\r", "\n", "\r\n", ""};
    // The seed is constant, and the standard fixes the numbers this generator gives, so every run
    // tries the same files. Remainders are used instead of the library's distributions, whose
    // results may differ between implementations.
    std::mt19937_64 Rng(2108);
    // The pieces are taken by reference, which keeps them an array, so std::size gives the number
    // of entries.
    const auto Pick = [&Rng](const auto& Pieces) { return Pieces[Rng() % std::size(Pieces)]; };
    const QString Path = dir.file("Random.tovx");
    int Holding = 0;
    for (int n = 0; n < 3000; ++n) {
        // Half of them in a section from their first line.
        QString Text = Rng() % 2 ? QStringLiteral("[S]\r\n") : QString();
        // Makes one to six lines, each with at most one piece before its key and up to three after
        // it. A line may get an empty end, which runs it together with the next one.
        for (int Line = int(Rng() % 6); Line >= 0; --Line) {
            for (int k = int(Rng() % 2); k > 0; --k)
                Text += Pick(Before);
            Text += Pick(Keys);
            for (int k = int(Rng() % 4); k > 0; --k)
                Text += Pick(After);
            Text += Pick(Ends);
        }
        const auto E = Encodings(Text);
        QByteArray Bytes = E[Rng() % E.size()].second;
        // About a third of the UTF-8 files get one stray byte. The place is 3 plus 0 to size - 3,
        // so it can be anywhere from just after the byte-order mark to the very end, but never
        // inside the mark, which would change how the file is decoded.
        if (Bytes.startsWith("\xEF\xBB\xBF") && Rng() % 3 == 0)
            Bytes.insert(3 + qsizetype(Rng() % (Bytes.size() - 2)), "\xC3\xE2\x82\xC0"[Rng() % 4]);
        WriteBytes(Path, Bytes);
        const bool Loaded = LoadFindsPassword(Path);
        Holding += Loaded;
        // Stops at the first disagreement and prints the file as hex digits, from which it can be
        // rebuilt exactly; its control and stray bytes would not survive as text.
        ASSERT_EQ(DFFormat::HoldsOpenPassword(Bytes), Loaded) << Bytes.toHex().constData();
    }
    // Both answers came up often enough for the agreement to mean something.
    EXPECT_GT(Holding, 100);
    EXPECT_LT(Holding, 2700);
}

// Follows an older file through question, detection and conversion. The first definition has most
// fields set, to show where each older key ends up; the second shows the defaults, such as the
// worksheet name "Task_Table1" and an empty filter.
TEST_F(DFFormatTest, OlderEditionFixtureOpens)
{
    const QString Path = OwnCopy("older.tovk");
    Prompts p;
    ASSERT_TRUE(Open(Path));
    EXPECT_EQ(p.ids, QStringList{"UDF010"});
    EXPECT_EQ(p.lines[0][0], "The following Data File was created by Kelo TOV Osterly.");
    EXPECT_EQ(df.getFormat(), TDFFormat::TOVK);
    EXPECT_EQ(df.FileVersion(), "5.1.0.0");
    EXPECT_EQ(df.PB_Count(), 30);
    ASSERT_EQ(tds.Count(), 2);

    const TklTD& A = *tds.getItems(1);
    EXPECT_EQ(A.getDescription(), "Weekly progress");
    EXPECT_EQ(A.PD()->getProjectTitle(), "Harbour Extension");
    EXPECT_EQ(A.PD()->getProjectNumber(), "HX-204");
    EXPECT_EQ(A.PD()->getProjectClient(), "Port Authority");
    const TklSCF& F = *A.SCF();
    EXPECT_EQ(F.getDSF_DrivePathFilenameExtn(), "/projects/harbour/schedule.xls");
    EXPECT_EQ(F.getDSF_OpenPassword(), "harbour1");
    EXPECT_EQ(F.DSF_TaskWS(), "Tasks");
    EXPECT_EQ(F.DSF_THR(), 2);
    EXPECT_EQ(F.getTF_DrivePathFilenameExtn(), F.DefaultTF());
    EXPECT_EQ(F.getTF_OpenPassword(), "");
    EXPECT_EQ(F.TF_ProjectSummaryWS(), "Project Overview");
    EXPECT_EQ(F.TF_TaskSummaryWS(), "Task Summary");
    EXPECT_EQ(F.TF_BaselineSummaryWS(), "Baseline");
    EXPECT_EQ(F.TF_TargetSummaryWS(), "Target");
    EXPECT_EQ(F.TF_ChartDataWS(), "Chart");
    EXPECT_EQ(F.getOF_DrivePathFilenameExtn(), "/projects/harbour/progress.xls");
    const TklSCO& O = *A.SCO();
    EXPECT_TRUE(O.GenerateBL());
    EXPECT_FALSE(O.GenerateEarlyBL());
    EXPECT_TRUE(O.GenerateACT());
    EXPECT_FALSE(O.GenerateTGT());
    EXPECT_FALSE(O.GeneratePSC());
    EXPECT_EQ(O.CutOffDate(), 45000);
    EXPECT_TRUE(O.GraphMH());
    EXPECT_EQ(O.MHQty(), QtyExpendedToDate);
    EXPECT_EQ(O.MHPPPD(), 8);
    EXPECT_TRUE(O.GraphCost());
    EXPECT_EQ(O.CostQty(), QtyTaskTotal);
    // The nine map sections fill rows 3, 4, 9, 10, 11, 12, 17, 18, 19.
    const struct {
        // Rows are numbered from 1, as getItems takes them. Besides the nine filled rows the table
        // has some of their neighbours, 1, 2, 5 and 13, which must stay empty: a section put one
        // row off would fill one of them.
        int row;
        const char* letters;
        const char* desc;
        bool required;
    } map[] = {{1, "", "", false},           {2, "", "", false},
               {3, "C", "Baseline Start", true}, {4, "D", "Baseline Finish", true},
               {5, "", "", false},           {9, "E", "Baseline Hours", true},
               {10, "F", "Baseline Cost", false}, {11, "G", "Start", true},
               {12, "H", "Finish", true},    {13, "", "", false},
               {17, "I", "Hours", true},     {18, "J", "Cost", false},
               {19, "K", "Complete", true}};
    for (const auto& m : map) {
        SCOPED_TRACE(m.row);
        EXPECT_EQ(A.DSM()->getItems(m.row)->getTaskFld(), m.letters);
        EXPECT_EQ(A.DSM()->getItems(m.row)->getTaskFldDesc(), m.desc);
        EXPECT_EQ(A.DSM()->getItems(m.row)->TaskFldRequired(), m.required);
    }
    ASSERT_EQ(A.DSF()->Count(), 2);
    EXPECT_TRUE(A.DSF()->Enabled());
    EXPECT_EQ(A.DSF()->getItems(1)->getTaskFld(), "B");
    EXPECT_EQ(A.DSF()->getItems(1)->FilterOperator(), FilterOp::Contains);
    EXPECT_EQ(A.DSF()->getItems(1)->TaskFldValue(), "Pier");
    EXPECT_FALSE(A.DSF()->getItems(2)->AndFlag());
    EXPECT_EQ(A.DSF()->getItems(2)->FilterOperator(), FilterOp::IsGreaterThan);

    const TklTD& B = *tds.getItems(2);
    EXPECT_EQ(B.getDescription(), "Monthly summary");
    EXPECT_EQ(B.SCO()->CutOffDate(), 45100);
    EXPECT_EQ(B.SCF()->DSF_TaskWS(), "Task_Table1");
    EXPECT_EQ(B.DSF()->Count(), 0);
    // An older format is saved only under a new name.
    EXPECT_TRUE(df.SaveAsRequired(false));
}

// The first edition stores its values differently, and this test pins the conversions: dates
// become day numbers, words become switches and operators become the present ones. What has no
// counterpart there, such as the project title, comes out as the default.
TEST_F(DFFormatTest, FirstEditionFixtureOpens)
{
    const QString Path = OwnCopy("first.tov");
    Prompts p;
    ASSERT_TRUE(Open(Path));
    EXPECT_EQ(p.ids, QStringList{"UDF014"});
    EXPECT_EQ(df.getFormat(), TDFFormat::TOV);
    EXPECT_EQ(df.FileVersion(), "2.0.3.0");
    ASSERT_EQ(tds.Count(), 2);
    // 13 per definition plus the five rows read of six present.
    EXPECT_EQ(df.PB_Count(), 31);

    const TklTD& A = *tds.getItems(1);
    EXPECT_EQ(A.getDescription(), "Site works");
    EXPECT_EQ(A.PD()->getProjectTitle(), "");
    const TklSCF& F = *A.SCF();
    EXPECT_EQ(F.getDSF_DrivePathFilenameExtn(), "/old/site.xls");
    EXPECT_EQ(F.getDSF_OpenPassword(), "site pw");
    EXPECT_EQ(F.DSF_TaskWS(), "Sheet1");
    EXPECT_EQ(F.DSF_THR(), 1);
    EXPECT_EQ(F.getOF_DrivePathFilenameExtn(), "/old/site-out.xls");
    EXPECT_EQ(F.getTF_DrivePathFilenameExtn(), F.DefaultTF());
    EXPECT_EQ(F.TF_ChartDataWS(), "Chart Data");
    const TklSCO& O = *A.SCO();
    EXPECT_TRUE(O.GenerateBL());
    EXPECT_TRUE(O.GenerateACT());
    EXPECT_TRUE(O.GenerateTGT());
    // Day numbers count from 30 December 1899, so 15 March 2009 is day 39887. The expected value
    // is worked out from the two dates to keep the date itself readable.
    EXPECT_EQ(O.CutOffDate(), QDate(1899, 12, 30).daysTo(QDate(2009, 3, 15)));
    EXPECT_TRUE(O.GraphMH());
    EXPECT_EQ(O.MHQty(), QtyExpendedToDate);
    EXPECT_FALSE(O.GraphCost()); // "yes" is not the word TRUE
    EXPECT_EQ(O.CostQty(), QtyTaskTotal);
    EXPECT_EQ(O.MHPPPD(), 8);
    EXPECT_EQ(A.DSM()->getItems(3)->getTaskFld(), "E");
    EXPECT_TRUE(A.DSM()->getItems(3)->TaskFldRequired());
    EXPECT_EQ(A.DSM()->getItems(4)->getTaskFld(), "");
    EXPECT_EQ(A.DSM()->getItems(9)->getTaskFldDesc(), "BL Hours");
    EXPECT_FALSE(A.DSM()->getItems(9)->TaskFldRequired());
    EXPECT_EQ(A.DSM()->getItems(19)->getTaskFld(), "M");
    EXPECT_EQ(A.DSM()->getItems(1)->getTaskFld(), "");

    // Six row sections give five rows; the sixth is listed.
    ASSERT_EQ(A.DSF()->Count(), 5);
    EXPECT_TRUE(A.DSF()->Enabled());
    // The order matters, since rows are filled in sequence. The table counts from 0 and the filter
    // rows from 1, hence the n - 1 in the loop.
    const struct {
        bool andFlag;
        const char* letters;
        std::uint8_t op;
        const char* value;
    } rows[] = {{true, "A", FilterOp::Equals, "North"},
                {false, "B", FilterOp::IsLessThanOrEqualTo, "40"},
                {true, "C", FilterOp::IsNotBlank, ""},
                {true, "D", FilterOp::IsGreaterThan, "5"},
                {true, "E", FilterOp::Equals, "2"}};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const TklDSFx& X = *A.DSF()->getItems(n);
        EXPECT_EQ(X.AndFlag(), rows[n - 1].andFlag);
        EXPECT_EQ(X.getTaskFld(), rows[n - 1].letters);
        EXPECT_EQ(X.FilterOperator(), rows[n - 1].op);
        EXPECT_EQ(X.TaskFldValue(), rows[n - 1].value);
    }
    EXPECT_TRUE(df.LoadCut());
    // The dropped row is the last entry of the list, as the load lists it after whatever it found
    // in the definitions before.
    EXPECT_EQ(dv.getDFVErrFld(dv.DFVErrCount()), "ID [6] Filter Row");

    const TklTD& B = *tds.getItems(2);
    EXPECT_EQ(B.getDescription(), "Civil works");
    EXPECT_TRUE(B.SCO()->GenerateBL());
    EXPECT_FALSE(B.SCO()->GenerateACT());
    EXPECT_EQ(B.SCO()->CutOffDate(), FixedTodayDay);
    EXPECT_EQ(B.SCF()->DSF_TaskWS(), "Task_Table1");
}

// A data file means the same on every machine. Each locale runs in a
// process of its own, started under it as the program would be: a ","
// locale (de_DE.UTF-8, generated for the test) and a "." locale. Both write
// the same bytes, and both read a number written with "." and with the ","
// that earlier builds wrote under a "," locale.
TEST_F(DFFormatTest, NumbersMeanTheSameUnderEveryLocale)
{
    // The test plays two parts. Without this variable it prepares the files and starts itself once
    // per locale; with it, it does the work of one such process in the folder named by the
    // variable. The child must return before the part below, or it would start further processes
    // of its own.
    const QString Run = qEnvironmentVariable("KL_LOCALE_RUN");
    if (!Run.isEmpty()) {
        // The process under one locale: it saves a file and reads the two forms.
        LoadFormatSettingsFromSystem();
        // The separator in use is reported first, so the parent can tell that the locale really
        // took effect. Without it, two runs under the same "." locale would agree and prove
        // nothing.
        QStringList Out{QString(UserFormatSettings().DecimalSeparator)};
        tds.Clear();
        for (int i = 1; i <= 3; ++i)
            Fill(*tds.getItems(tds.Add()), i, false);
        df.SetOpen(Run + "/Saved.tovx");
        ASSERT_TRUE(df.SaveFile(false));
        for (const char* Name : {"Point.tovx", "Comma.tovx"}) {
            Prompts p;
            // Both input files lie in the parent folder of Run, shared by the two processes, while
            // each writes its results into its own folder.
            ASSERT_TRUE(Open(QFileInfo(Run).path() + "/" + Name));
            EXPECT_TRUE(p.ids.isEmpty());
            // The word is added when the load marked the definitions as changed. The parent
            // expects none, so a number written with "," must be taken as it stands and not as
            // something that needs saving.
            Out << QString::number(tds.getItems(1)->SCO()->MHPPPD()) + (df.Modified() ? " modified" : "");
        }
        WriteBytes(Run + "/Read.txt", Out.join('|').toUtf8());
        return;
    }

    kltest::TempDir Locales;
    // Returns an empty text on success and otherwise the reason, which is printed when the test
    // stops here. The locale is generated so that the test does not depend on which ones the
    // machine has installed.
    const QString NoLocale = kltest::GenerateLocale(Locales.path(), "de_DE");
    ASSERT_TRUE(NoLocale.isEmpty()) << NoLocale.toStdString();
    // Makes a file that differs only in how the number is written. The description and the
    // switches are set so that the definition is otherwise filled in.
    const auto Planned = [](const QString& Number) {
        const QString S = "[Kelo TOV Vyn\\TD_1";
        return Header("TD_Count=1") + S + "]\nDescription=Plan\n" + S + "\\SCO]\nGenerateACT=1\nGraphMH=1\nMHPPPD="
               + Number + "\n";
    };
    WriteBytes(dir.file("Point.tovx"), Ansi(Planned("7.5")));
    WriteBytes(dir.file("Comma.tovx"), Ansi(Planned("7,5")));
    const struct {
        const char* name;
        const char* locale;
        const char* read;
    } runs[] = {{"comma", "de_DE.UTF-8", ",|7.5|7.5"}, {"point", "C.UTF-8", ".|7.5|7.5"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.locale);
        const QString Out = dir.file(r.name);
        ASSERT_TRUE(QDir().mkpath(Out));
        QProcessEnvironment Env = kltest::TestProgramEnvironment();
        // Settings taken over from the caller could change the outcome, so they are removed and
        // LC_ALL, which outranks the other locale variables, decides alone. LOCPATH is given back
        // only to the German run, which needs the generated locale.
        for (const char* Var : {"LANG", "LANGUAGE", "LC_NUMERIC", "LOCPATH"})
            Env.remove(Var);
        Env.insert("LC_ALL", r.locale);
        if (QByteArray(r.locale).startsWith("de_DE"))
            Env.insert("LOCPATH", Locales.path());
        Env.insert("KL_LOCALE_RUN", Out);
        QProcess P;
        P.setProcessEnvironment(Env);
        P.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test program with a filter for this one test, so the locale is set up
        // at program start as it is in real use, not switched halfway.
        P.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=DFFormatTest.NumbersMeanTheSameUnderEveryLocale"});
        ASSERT_TRUE(P.waitForFinished(300000));
        const QByteArray Log = P.readAll();
        EXPECT_EQ(P.exitCode(), 0) << Log.toStdString();
        // A locale that could not be set might only cause a warning while the run goes on under
        // another one. The output channels are merged above so that such a warning is found here.
        EXPECT_FALSE(Log.contains("Cannot set locale")) << Log.toStdString();
        EXPECT_EQ(ReadBytes(Out + "/Read.txt").toStdString(), r.read);
    }
    const QByteArray Comma = ReadBytes(dir.file("comma/Saved.tovx"));
    // Fill gives 7.5 to definitions 1 and 3 and 12 to definition 2, so the file saved under the
    // "," locale must have both forms, with a point and without a thousands or decimal addition.
    EXPECT_TRUE(Comma.contains("\r\nMHPPPD=7.5\r\n"));
    EXPECT_TRUE(Comma.contains("\r\nMHPPPD=12\r\n"));
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not both files in
    // full.
    EXPECT_TRUE(Comma == ReadBytes(dir.file("point/Saved.tovx"))) << "the two locales wrote different bytes";
}

TEST_F(DFFormatTest, FailedReadKeepsTheOpenDefinitions)
{
    tds.Add();
    tds.getItems(1)->setDescription("Kept");
    const QString Path = dir.file("Folder.tovx");
    // A folder with the name of a data file can be found but not read as one. This makes the read
    // fail for every user, where a file without read permission would still open for root.
    ASSERT_TRUE(QDir().mkpath(Path));
    Prompts p;
    EXPECT_FALSE(Open(Path));
    EXPECT_EQ(p.ids, QStringList{"UDF003"});
    EXPECT_EQ(p.lines[0][0], "The following Data File could not be opened.");
    // The load must have failed before it cleared the list: the definition added above is still
    // there with its text.
    ASSERT_EQ(tds.Count(), 1);
    EXPECT_EQ(tds.getItems(1)->getDescription(), "Kept");
}

TEST_F(DFFormatTest, LineBreaksInTextsNeverChangeTheFileStructure)
{
    // A text may hold line breaks (a worksheet cell chosen as a filter value,
    // a pasted description); written as they stand they would start lines of
    // their own, and a planted section would be read into another definition.
    const QString Plant = "\n[Kelo TOV Vyn\\TD_2\\SCF]\nOF_DrivePathFilenameExtnXL=/elsewhere/out.xlsx\nX=";
    // One text from each kind of place a definition stores text in, each with its own way to set
    // and read it, so that a writer that cleaned only some of them would be noticed.
    const struct {
        const char* name;
        std::function<void(TklTD&, const QString&)> set;
        std::function<QString(const TklTD&)> get;
    } fields[] = {
        {"description", [](TklTD& T, const QString& V) { T.setDescription(V); },
         [](const TklTD& T) { return T.getDescription(); }},
        {"project title", [](TklTD& T, const QString& V) { T.PD()->setProjectTitle(V); },
         [](const TklTD& T) { return T.PD()->getProjectTitle(); }},
        {"source password", [](TklTD& T, const QString& V) { T.SCF()->setDSF_OpenPassword(V); },
         [](const TklTD& T) { return T.SCF()->getDSF_OpenPassword(); }},
        {"map description", [](TklTD& T, const QString& V) { T.DSM()->getItems(1)->setTaskFldDesc(V); },
         [](const TklTD& T) { return T.DSM()->getItems(1)->getTaskFldDesc(); }},
        {"filter value", [](TklTD& T, const QString& V) { T.DSF()->getItems(1)->setTaskFldValue(V); },
         [](const TklTD& T) { return T.DSF()->getItems(1)->TaskFldValue(); }},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        tds.Clear();
        for (int i = 1; i <= 2; ++i) {
            TklTD& TD = *tds.getItems(tds.Add());
            TD.setDescription("Plan " + QString::number(i));
            TD.SCO()->setGenerateACT(true);
            // Gives each definition a filter row, because the "filter value" case sets and reads
            // row 1. The second definition must exist as well, since the planted section names it.
            TD.DSF()->Add();
        }
        // Only the first definition gets the text. Its CR LF must become one blank and not two,
        // and each single "\n" one blank, which gives the one-line value expected below.
        f.set(*tds.getItems(1), "North\r\nSouth" + Plant + "end");
        const QString Path = dir.file("Breaks.tovx");
        df.SetOpen(Path);
        ASSERT_TRUE(df.SaveFile(false));

        Prompts p;
        ASSERT_TRUE(Open(Path));
        ASSERT_EQ(tds.Count(), 2);
        EXPECT_EQ(f.get(*tds.getItems(1)), QStringLiteral("North South [Kelo TOV Vyn\\TD_2\\SCF] "
                                                          "OF_DrivePathFilenameExtnXL=/elsewhere/out.xlsx X=end"));
        // The output path of the second definition is still the default, so the planted section
        // was stored as plain text of the first and never read as a section.
        EXPECT_EQ(tds.getItems(2)->SCF()->getOF_DrivePathFilenameExtn(), tds.getItems(2)->SCF()->DefaultOF());
    }
}
