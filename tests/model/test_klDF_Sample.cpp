// The sample data file the build makes: its workbook paths follow the
// sample's folder and the program's, its output goes to the user's default
// output folder, never into the program's folder, however it is opened.
#include "app/klAD.h"
#include "app/klUP.h"
#include "model/klSCF.h"
#include "tests/model/test_klDF_Support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using namespace kldftest;

class SampleTest : public DFFixture<TklDFUI> {
protected:
    void SetUp() override
    {
        DFFixture::SetUp();
        // The user's default output folder.
        up.setDefaultOFFolderDDLItemIndex(3);
        up.setDefaultOFFolderOther(dir.file("Documents"));
        OFFolder = up.getDefaultOFFolder();
        ASSERT_EQ(OFFolder, dir.file("Documents/"));
        ASSERT_TRUE(QDir().mkpath(dir.file("program/Samples")));
        ad.SampleDF_DPFE = CopyOfSample(dir.file("program/Samples"));
    }
    // The built sample with its task workbook, copied into Folder; answers the data file's path.
    static QString CopyOfSample(const QString& Folder)
    {
        for (const char* f : {"Sample.tovx", "Sample_Tasks.xlsx"})
            EXPECT_TRUE(QFile::copy(QStringLiteral(KL_BUILD_DIR "/Samples/") + QLatin1String(f),
                                    Folder + QLatin1Char('/') + QLatin1String(f)))
                << f;
        return Folder + QStringLiteral("/Sample.tovx");
    }
    static QString Output(int TD) { return objTDs->getItems(TD)->SCF()->getOF_DrivePathFilenameExtn(); }
    TklAD ad;
    kltest::ScopedGlobal<TklAD*> adSwap{objAD, &ad};
    TklUP up;
    kltest::ScopedGlobal<TklUP*> upSwap{objUP, &up};
    QString OFFolder;
};

TEST_F(SampleTest, TheBuiltSampleNamesItsOutputWorkbooksWithoutAFolder)
{
    const QString text = QString::fromLatin1(ReadBytes(QStringLiteral(KL_BUILD_DIR "/Samples/Sample.tovx")));
    const QRegularExpression line(QStringLiteral("^OF_DrivePathFilenameExtnXL=(.*)$"),
                                  QRegularExpression::MultilineOption);
    int outputs = 0;
    for (auto it = line.globalMatch(text); it.hasNext(); ++outputs) {
        const QString value = it.next().captured(1).trimmed();
        EXPECT_FALSE(value.contains(QLatin1Char('/'))) << value.toStdString();
        EXPECT_TRUE(value.endsWith(QLatin1String(".xlsx"))) << value.toStdString();
    }
    EXPECT_EQ(outputs, 2);
}

TEST_F(SampleTest, TheInstalledSampleFollowsItsFolderWhicheverWayItIsOpened)
{
    const QString sample = ad.getSampleDF_DPFE();
    const QString samples = dir.file("program/Samples/");
    struct TRoute {
        const char* Name;
        std::function<bool()> Open;
    };
    const TRoute routes[] = {
        {"Open Sample Data File", [&] { return df.OpenSample(); }},
        {"a dropped file", [&] { return df.OpenDropFiles(sample); }},
        {"a recent file", [&] { return df.OpenMRU(sample); }},
    };
    for (const TRoute& r : routes) {
        SCOPED_TRACE(r.Name);
        Prompts p;
        ASSERT_TRUE(r.Open());
        EXPECT_EQ(dv.DFVErrCount(), 0) << "nothing to repair";
        EXPECT_FALSE(df.Modified());
        ASSERT_EQ(tds.Count(), 2);
        for (int i = 1; i <= tds.Count(); ++i) {
            const TklSCF* scf = tds.getItems(i)->SCF();
            EXPECT_EQ(scf->getDSF_DrivePathFilenameExtn().toStdString(), (samples + "Sample_Tasks.xlsx").toStdString());
            EXPECT_EQ(scf->getTF_DrivePathFilenameExtn(),
                      ad.getExeDrivePath() + "Templates/" + QFileInfo(scf->getTF_DrivePathFilenameExtn()).fileName());
            EXPECT_EQ(scf->getOF_DrivePath().toStdString(), OFFolder.toStdString());
        }
        EXPECT_EQ(Output(1).toStdString(), (OFFolder + "Sample_Every_Series.xlsx").toStdString());
        EXPECT_EQ(Output(2).toStdString(), (OFFolder + "Sample_Civil_Area.xlsx").toStdString());
        ASSERT_TRUE(df.Close(true));
    }
}

TEST_F(SampleTest, ACopyOfTheSampleElsewhereWritesIntoTheUsersOutputFolder)
{
    ASSERT_TRUE(QDir().mkpath(dir.file("elsewhere")));
    const QString copy = CopyOfSample(dir.file("elsewhere"));
    Prompts p;
    ASSERT_TRUE(df.OpenDropFiles(copy));
    EXPECT_EQ(Output(1).toStdString(), (OFFolder + "Sample_Every_Series.xlsx").toStdString());
    EXPECT_EQ(Output(2).toStdString(), (OFFolder + "Sample_Civil_Area.xlsx").toStdString());
    // The move into the default folder is reported, once per definition.
    EXPECT_EQ(dv.DFVErrCount(), 2);
}

} // namespace
