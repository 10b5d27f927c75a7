// What the user sees is what the data file keeps: values the file cannot
// keep are refused or trimmed at entry, and the load repairs leave values
// that the next open reads back unchanged, so a repaired file saved and
// reopened opens clean.
#include "app/INI_Utils.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "tests/model/test_klDF_Support.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

using namespace kldftest;

class DFRepairTest : public DFFixture<TklDFUI> {
protected:
    // Writes Text as a UTF-8 data file with its header and opens it.
    bool OpenText(const QString& Name, const QString& Body)
    {
        const QString Path = dir.file(Name);
        QString T = "[Kelo TOV Vyn]\nApplication=Kelo TOV Vyn: Tovmaker\nVersion=" + QStringLiteral(KL_VERSION)
                    + "\nTD_Count=1\n" + Body;
        T.replace("\n", "\r\n");
        QStringEncoder Enc(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
        WriteBytes(Path, QByteArray(Enc.encode(T)));
        return df.Open(Path, false);
    }
    // Saves the definitions under Name and opens that file again.
    bool SaveAndReopen(const QString& Name)
    {
        const QString Path = dir.file(Name);
        df.SetOpen(Path);
        if (!df.SaveFile(false))
            return false;
        return df.Open(Path, false);
    }

    Prompts prompts;
};

// Every text value of a definition that the data file stores, by name.
std::vector<std::pair<QString, QString>> Texts(const TklTD& TD)
{
    const TklSCF& F = *TD.SCF();
    const TklDSFx& X = *TD.DSF()->getItems(1);
    return {{"description", TD.getDescription()},
            {"title", TD.PD()->getProjectTitle()},
            {"data source", F.getDSF_DrivePathFilenameExtn()},
            {"password", F.getDSF_OpenPassword()},
            {"task worksheet", F.DSF_TaskWS()},
            {"template", F.getTF_DrivePathFilenameExtn()},
            {"template password", F.getTF_OpenPassword()},
            {"chart worksheet", F.TF_ChartDataWS()},
            {"output", F.getOF_DrivePathFilenameExtn()},
            {"filter value", X.TaskFldValue()}};
}

} // namespace

TEST_F(DFRepairTest, BlanksAtTheEndsAreRefusedOrTrimmedAtEntryAndSurviveASave)
{
    tds.setActiveTD(tds.Add());
    TklTD& TD = *tds.getItems(1);
    TD.setDescription("Plan");
    TklSCF& F = *TD.SCF();
    F.setDSF_DrivePathFilenameExtn("/d/tasks.xlsx");
    F.setTF_DrivePathFilenameExtn("/t/template.xlsx");
    F.setOF_DrivePathFilenameExtn("/o/out.xlsx");
    TklDSFx& X = *TD.DSF()->getItems(TD.DSF()->Add());
    X.setTaskFld("C");

    // Passwords and filter values are kept exactly as entered, so blanks at
    // their ends are refused; worksheet names are trimmed.
    EXPECT_FALSE(F.setDSF_OpenPassword("pass word"));
    EXPECT_TRUE(F.setDSF_OpenPassword("pass word "));
    EXPECT_TRUE(F.setTF_OpenPassword(" secret"));
    F.setDSF_TaskWS(" Tasks ");
    F.setTF_ChartDataWS("Chart Data ");
    EXPECT_FALSE(X.setTaskFldValue("Active  now"));
    EXPECT_TRUE(X.setTaskFldValue("Active "));

    const auto Before = Texts(TD);
    EXPECT_EQ(F.getDSF_OpenPassword(), "pass word");
    EXPECT_EQ(F.getTF_OpenPassword(), "");
    EXPECT_EQ(F.DSF_TaskWS(), "Tasks");
    EXPECT_EQ(F.TF_ChartDataWS(), "Chart Data");
    EXPECT_EQ(X.TaskFldValue(), "Active  now");

    ASSERT_TRUE(SaveAndReopen("Blanks.tovx"));
    ASSERT_EQ(tds.Count(), 1);
    EXPECT_EQ(dv.DFVErrCount(), 0);
    EXPECT_EQ(Texts(*tds.getItems(1)), Before);
}

TEST_F(DFRepairTest, RepairedFileSavedAndReopenedOpensClean)
{
    // A 4,000-character output path without a folder is cut, given the
    // default folder and an extension; a data source path cut inside its
    // folder gets an extension; cut texts would end in a blank or in half a
    // surrogate pair.
    const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString Body = "[Kelo TOV Vyn\\TD_1]\nDescription=Plan\n"
                         "[Kelo TOV Vyn\\TD_1\\PD]\nProjectTitle="
                         + QString(254, 'a') + Emoji + QString(10, 'b')
                         + "\n[Kelo TOV Vyn\\TD_1\\SCF]\nDSF_DrivePathFilenameExtnXL=/d/" + QString(4000, 'y')
                         + "/tasks.xlsx\nDSF_OpenPasswordXL=" + QString(254, 'p') + " " + QString(45, 'q')
                         + "\nDSF_TaskWS=" + QString(30, 'w') + " zz\nTF_DrivePathFilenameExtnXL=/t/template.xlsx"
                         + "\nTF_ChartDataWS=Chart" + QString(26, ' ') + "Data and more"
                         + "\nOF_DrivePathFilenameExtnXL=" + QString(4000, 'x')
                         + "\n[Kelo TOV Vyn\\TD_1\\DSF]\nDSFxCount=1\n[Kelo TOV Vyn\\TD_1\\DSF\\DSFx_1]\nTaskFldXL=C"
                         + "\nTaskFldValueXL=" + QString(32766, 'v') + " tail\n";
    ASSERT_TRUE(OpenText("Repair.tovx", Body));
    ASSERT_EQ(tds.Count(), 1);
    EXPECT_GE(dv.DFVErrCount(), 7);
    EXPECT_TRUE(df.Modified());

    const TklTD& TD = *tds.getItems(1);
    const TklSCF& F = *TD.SCF();
    EXPECT_LE(F.getOF_DrivePathFilenameExtn().size(), 260);
    EXPECT_TRUE(F.getOF_DrivePathFilenameExtn().endsWith(".xlsx"));
    EXPECT_TRUE(F.getOF_DrivePathFilenameExtn().contains('/'));
    EXPECT_LE(F.getDSF_DrivePathFilenameExtn().size(), 260);
    // The data source path gets the default extension, whichever it is here.
    EXPECT_FALSE(QFileInfo(F.getDSF_DrivePathFilenameExtn()).suffix().isEmpty());
    EXPECT_EQ(F.getDSF_OpenPassword(), QString(254, 'p'));
    EXPECT_EQ(F.DSF_TaskWS(), QString(30, 'w'));
    EXPECT_EQ(F.TF_ChartDataWS(), "Chart");
    EXPECT_EQ(TD.PD()->getProjectTitle(), QString(254, 'a'));
    EXPECT_EQ(TD.DSF()->getItems(1)->TaskFldValue(), QString(32766, 'v'));
    const auto Repaired = Texts(TD);

    ASSERT_TRUE(SaveAndReopen("Repaired.tovx"));
    ASSERT_EQ(tds.Count(), 1);
    for (int i = 1; i <= dv.DFVErrCount(); ++i)
        ADD_FAILURE() << dv.getDFVErrFld(i).toStdString() << ": " << dv.getDFVErrDetails(i).toStdString();
    EXPECT_FALSE(df.Modified());
    EXPECT_EQ(Texts(*tds.getItems(1)), Repaired);
}

TEST_F(DFRepairTest, LoneSurrogatesAreListedAsUnreadableAndReplaced)
{
    // A UTF-16 file with half a surrogate pair in three fields, and a whole
    // pair that stays as it is.
    const QChar High(0xD83D), Low(0xDE00);
    const QString Pair = QString(High) + Low;
    QString T = "[Kelo TOV Vyn]\nApplication=Kelo TOV Vyn: Tovmaker\nVersion=" + QStringLiteral(KL_VERSION)
                + "\nTD_Count=1\n[Kelo TOV Vyn\\TD_1]\nDescription=Plan " + High + " A " + Pair
                + "\n[Kelo TOV Vyn\\TD_1\\SCF]\nDSF_OpenPasswordXL=pw" + Low
                + "\n[Kelo TOV Vyn\\TD_1\\DSF]\nDSFxCount=1\n[Kelo TOV Vyn\\TD_1\\DSF\\DSFx_1]\nTaskFldXL=C"
                + "\nTaskFldValueXL=" + Low + High + "x\n";
    T.replace("\n", "\r\n");
    QByteArray Bytes("\xFF\xFE");
    for (const QChar c : T)
        Bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const QString Path = dir.file("Surrogates.tovx");
    WriteBytes(Path, Bytes);

    ASSERT_TRUE(df.Open(Path, false));
    ASSERT_EQ(tds.Count(), 1);
    const struct {
        const char* field;
        const char* details;
    } expected[] = {
        {"TOV Definition Description",
         "The TOV Definition Description contains the following illegal characters: U+D83D"},
        {"Data Source File Open Password",
         "The Data Source File Open Password contains the following illegal characters: U+DE00"},
        {"ID [1] Task Field Value",
         "The ID [1] Task Field Value contains the following illegal characters: U+DE00, U+D83D"},
    };
    ASSERT_EQ(dv.DFVErrCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(dv.getDFVErrFld(i), expected[i - 1].field);
        EXPECT_EQ(dv.getDFVErrDetails(i), expected[i - 1].details);
    }
    EXPECT_TRUE(df.Modified());
    const TklTD& TD = *tds.getItems(1);
    EXPECT_EQ(TD.getDescription(), "Plan ? A " + Pair);
    EXPECT_EQ(TD.SCF()->getDSF_OpenPassword(), "pw?");
    EXPECT_EQ(TD.DSF()->getItems(1)->TaskFldValue(), "??x");
    const auto Repaired = Texts(TD);

    ASSERT_TRUE(SaveAndReopen("Surrogates.tovx"));
    EXPECT_EQ(dv.DFVErrCount(), 0);
    EXPECT_FALSE(df.Modified());
    EXPECT_EQ(Texts(*tds.getItems(1)), Repaired);
}
