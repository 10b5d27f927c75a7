// The program installed in a folder that its user cannot write: the sample
// opens from there and processes into the user's own folder. This test runs
// from tests/support/run-readonly-program.sh, which puts the test program in
// the place of the program in a read-only copy of the program folder and
// runs it as a user without root rights, from a folder whose name holds a
// blank, and sets KL_READONLY_PROGRAM_RUN; run otherwise, the
// test stands aside.
#include "tests/ui/test_F_Main_Support.h"

#include "app/F_StdDlg.h"
#include "app/klAD.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/XLAuto_LO.h"
#include "ui/F_Summary.h"

#include <QAction>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>

#include <map>

namespace {

class ReadOnlyProgramFolder : public kluitest::ShownMainTest {
protected:
    // Every file under Folder with its size and time of change.
    static std::map<QString, std::pair<qint64, QDateTime>> Files(const QString& Folder)
    {
        std::map<QString, std::pair<qint64, QDateTime>> files;
        QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            files[fi.filePath()] = {fi.size(), fi.lastModified()};
        }
        return files;
    }
};

TEST_F(ReadOnlyProgramFolder, TheSampleOpensAndProcessesIntoTheUsersFolder)
{
    if (qEnvironmentVariableIsEmpty("KL_READONLY_PROGRAM_RUN"))
        GTEST_SKIP() << "run by run-readonly-program.sh only, in a read-only copy of the program folder";
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    ASSERT_FALSE(QFileInfo(program).isWritable()) << "run by run-readonly-program.sh, as a user who cannot write "
                                                  << program.toStdString();
    ASSERT_EQ(objAD->getSampleDF_DPFE(), program + "Samples/Sample.tovx");
    const auto before = Files(program);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');

    kltest::ModalRecorder rec;
    QStringList asked, warned;
    rec.answer = [&](QDialog* D) {
        if (auto* dlg = qobject_cast<TUF_StdDlg*>(D)) {
            asked << dlg->MsgID();
            if (dlg->BBtn_M->isHidden())
                warned << dlg->MsgID() + ": " + dlg->MsgLines.join(QLatin1Char(' '));
            return int(dlg->BBtn_M->isHidden() ? mrClose : mrYes);
        }
        return int(D == UF_Summary ? mrClose : mrCancel);
    };
    m->MI_File_OpenSDF->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(objDF->getDPFE(), program + "Samples/Sample.tovx");
    EXPECT_TRUE(asked.contains("UDF002")) << "the sample is opened read-only";
    const TklSCF* scf = objTDs->getItems(objTDs->ActiveTD())->SCF();
    EXPECT_EQ(scf->getDSF_DrivePathFilenameExtn(), program + "Samples/Sample_Tasks.xlsx");
    EXPECT_TRUE(scf->getTF_DrivePathFilenameExtn().startsWith(program + "Templates/"));
    const QString output = scf->getOF_DrivePathFilenameExtn();
    EXPECT_EQ(output, documents + "Sample_Every_Series.xlsx");

    asked.clear();
    m->BBtn_Process->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(warned.isEmpty()) << warned.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(asked.contains("MF025")) << "the Process question";
    EXPECT_TRUE(QFileInfo(output).isFile()) << output.toStdString();
    EXPECT_GT(QFileInfo(output).size(), 0);

    // Its offices run with the libraries beside it that mark the memory the
    // system refuses them and keep their pipes to the user (linked, as the
    // program folder's path holds a blank).
    XLApplicationPtr app = CreateXLApplication_LO();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(XLOfficeProcessId(app.get())));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains(QFile::encodeName(program + "libkl_office_memory.so")));
    EXPECT_TRUE(mapped.contains(QFile::encodeName(program + "libkl_office_pipes.so")));
    app->Quit();
    EXPECT_EQ(Files(program), before) << "nothing in the program's folder changed";
}

} // namespace
