#pragma once
// Whole Process runs of the sample project: the sample task workbook and the
// default templates as the build makes them, copied into the test's folder,
// and the sample's definition of every series and report.
#include "tests/engine/test_Engine_Support.h"

namespace klengtest {

class SampleRunTest : public EngineTest {
protected:
    static void TearDownTestSuite() { FreeReportLists(); }

    void SetUp() override
    {
        EngineTest::SetUp();
        m_formats = {Progress()->StepLineFormat(), Progress()->InfoLineFormat()};
        for (const auto& [made, copy] : {std::pair{"/Samples/Sample_Tasks.xlsx", "tasks.xlsx"},
                                          std::pair{"/Templates/Kelo_TOV_Vyn_Template.xlsx", "template.xlsx"},
                                          std::pair{"/Templates/Kelo_TOV_Vyn_Template.xls", "template.xls"}}) {
            const QString from = QStringLiteral(KL_BUILD_DIR) + QLatin1String(made);
            ASSERT_TRUE(QFile::exists(from)) << from.toStdString();
            QFile::remove(dir.file(QLatin1String(copy)));
            ASSERT_TRUE(QFile::copy(from, dir.file(QLatin1String(copy))));
        }
        // The sample's definition of every series and report.
        EverySeriesAndReport();
        td->SCO()->setCutOffDate(SampleCutOff);
        MapEveryRow();
    }
    void TearDown() override
    {
        if (m_book)
            m_book->Close(XLVariant(false));
        m_book.reset();
        // The progress lines of later tests keep the widths they start with.
        Progress()->SetLineFormats(m_formats.first, m_formats.second);
        EngineTest::TearDown();
    }

    // The default template of the extension ("xlsx" or "xls") as the
    // template, and an output of the same format.
    void UseDefaultTemplate(const QString& Ext)
    {
        td->SCF()->setTF_DrivePathFilenameExtn(dir.file(QStringLiteral("template.") + Ext));
        td->SCF()->setOF_DrivePathFilenameExtn(dir.file(QStringLiteral("out/output.") + Ext));
    }

    QString Output() const { return td->SCF()->getOF_DrivePathFilenameExtn(); }

    bool Process(DialogLog& Log)
    {
        Log.Answers.push_back({mrYes, false}); // overwrite an earlier output
        return process->ProcessTD(1);
    }
    void Open(const QString& Path)
    {
        if (m_book)
            m_book->Close(XLVariant(false));
        m_book = WorkbookMaker::Get().Open(Path);
    }
    XLWorksheetPtr Sheet(const QString& Name) { return m_book->Worksheets()->Item(XLVariant(Name)); }
    XLVariant Value(const QString& Sheet, const QString& Cell)
    {
        return this->Sheet(Sheet)->Range(XLVariant(Cell))->Value2();
    }
    // Every value of the worksheet's used range, row by row.
    XLVariant UsedValues(const QString& Sheet) { return this->Sheet(Sheet)->UsedRange()->Value2(); }

    static constexpr double SampleCutOff = 41883; // 01-Sep-2014

    XLWorkbookPtr m_book;
    std::pair<QString, QString> m_formats;
};

} // namespace klengtest
