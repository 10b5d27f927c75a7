// The cost of the displayed texts a Preview reads where the office would lay
// their text out: task lists whose names are short in two scripts, long with
// line breaks, or long in many scripts, with one or four filter rows on the
// names (each filter row reads its column as shown again); one task in 50 is
// named by a number, so that the names are read through an export of the
// worksheet through which the texts are read. Fitting the height of each row
// of that worksheet would lay out every name with font fallback.
//
// For each: the median time of a whole Preview (the office started, the
// workbook opened and read, the filter computed, the office quit), beside
// LibreOffice alone (the floor: a warm profile over UNO, nothing of ours in
// between) started, opening the workbook, exporting as shown a worksheet of
// the same cells, the task IDs and names, once for each read of them, and
// quitting; and the time of those exports alone.
//
//   bench_shown_layout [-r rounds]     (3 rounds)
#include "bench/klBenchProject.h"
#include "app/F_Progress.h"
#include "model/klDSF.h"
#include "tests/spreadsheet/XlsxWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A task list in a worksheet Tasks of the 19 columns of a project's task
// list, whose task names are name(i) for the task i (from 1), but for every
// 50th task, named by its number.
QByteArray TaskList(int tasks, const std::function<QString(int)>& name)
{
    xlsxgen::Book book;
    book.xfs = {0, 14}; // general, a date
    auto ref = [](int col, int row) { return QByteArray(1, char('A' + col)) + QByteArray::number(row); };
    QByteArray cells;
    for (int c = 0; c < klbench::TaskCols; ++c)
        cells += xlsxgen::TextCell(ref(c, 1), QStringLiteral("Field %1").arg(c + 1));
    book.rows = xlsxgen::Row(1, cells);
    for (int i = 1; i <= tasks; ++i) {
        const int r = i + 1;
        const double start = 41645 + (i * 37) % 300; // from 06-Jan-2014
        cells = xlsxgen::TextCell(ref(0, r), QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0'))) +
                (i % 50 ? xlsxgen::TextCell(ref(1, r), name(i)) : xlsxgen::NumberCell(ref(1, r), i));
        for (int c = 2; c < 8; ++c)
            cells += xlsxgen::NumberCell(ref(c, r), start + (c % 2 ? 20 : 0), 1);
        cells += xlsxgen::NumberCell(ref(8, r), 80) + xlsxgen::NumberCell(ref(9, r), 800);
        for (int c = 10; c < 16; ++c)
            cells += xlsxgen::NumberCell(ref(c, r), start + (c % 2 ? 25 : 5), 1);
        cells += xlsxgen::NumberCell(ref(16, r), 88) + xlsxgen::NumberCell(ref(17, r), 880) +
                 xlsxgen::NumberCell(ref(18, r), 0);
        book.rows += xlsxgen::Row(r, cells);
    }
    return xlsxgen::Zip(book.Files());
}

// A text of `length` characters made of `words` in turn, each task's own,
// with a line break every `line` characters (none when 0).
QString Text(const QStringList& words, int task, int length, int line)
{
    QString t;
    for (int k = task; t.size() < length; ++k) {
        t += words[k % words.size()] + QLatin1Char(' ');
        if (line > 0 && t.size() / line > t.count(QLatin1Char('\n')))
            t += QLatin1Char('\n');
    }
    return QString::number(task) + QLatin1Char(' ') + t.left(length);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    int rounds = 3;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "-r" && i + 1 < argc)
            rounds = std::max(1, atoi(argv[++i]));
    QTemporaryDir work;
    const QString tmpl = klbench::StartReportServices(work);
    if (tmpl.isEmpty())
        return 1;
    const QString profile = work.path() + QStringLiteral("/floor-profile");
    objTDs->setActiveTD(objTDs->Add());
    TklTD* td = objTDs->getItems(1);
    const klbench::FailedRunCloser closer;

    const QStringList twoScripts = {QString::fromUtf8("Строительство"), QString::fromUtf8("моста"),
                                    QString::fromUtf8("橋の建設"), QString::fromUtf8("工事計画"),
                                    QString::fromUtf8("Проект"), QString::fromUtf8("基礎")};
    const QStringList lines = {QStringLiteral("Pour the foundations of the north pier"), QString::fromUtf8("и проверьте"),
                               QString::fromUtf8("арматуру до схватывания бетона;"), QString::fromUtf8("遅延は現場事務所へ報告。")};
    const QStringList scripts = {QString::fromUtf8("Мост"),    QString::fromUtf8("橋の建設"), QString::fromUtf8("جسر النهر"),
                                 QString::fromUtf8("Brücke"),  QString::fromUtf8("ὁδός"),     QString::fromUtf8("सेतु निर्माण"),
                                 QString::fromUtf8("גשר"),     QString::fromUtf8("สะพาน"),    QString::fromUtf8("다리 공사"),
                                 QString::fromUtf8("ক্ষেত্র"), QString::fromUtf8("Köprü"),    QString::fromUtf8("პროექტი")};
    const struct {
        const char* what;
        int tasks;
        int filters;
        std::function<QString(int)> name;
    } cases[] = {
        {"3,000 tasks, 40-character CJK and Cyrillic names, 1 filter row", 3000, 1,
         [&](int i) { return Text(twoScripts, i, 40, 0); }},
        {"300 tasks, ~2,500-character texts with line breaks, 1 filter row", 300, 1,
         [&](int i) { return Text(lines, i, 2500, 80); }},
        {"300 tasks, ~2,500-character texts in mixed scripts, 1 filter row", 300, 1,
         [&](int i) { return Text(scripts, i, 2500, 0); }},
        {"the same, 4 filter rows", 300, 4, [&](int i) { return Text(scripts, i, 2500, 0); }},
    };

    int status = 0;
    try {
        const QString version = klbench::WarmProfile(profile, true);
        std::printf("Previews whose names the office would lay out; floor: LibreOffice %s alone exporting as shown a "
                    "worksheet of the task IDs and names once for each read of them; %d rounds; load average %s\n",
                    qPrintable(version), rounds, qPrintable(klbench::LoadAverage()));
        std::printf("%-68s %9s %9s %7s %10s\n", "Preview of", "ours s", "floor s", "ratio", "exports s");
        for (const auto& c : cases) {
            const QString path = work.path() + QStringLiteral("/tasks.xlsx");
            {
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(TaskList(c.tasks, c.name)) <= 0)
                    return 1;
            }
            klbench::Define(*td, path, QStringLiteral("Tasks"), tmpl, work.path() + QStringLiteral("/output.xlsx"),
                            41883);
            TklDSF& dsf = *td->DSF();
            while (dsf.Count() > 0)
                dsf.Delete(1);
            dsf.setEnabled(true);
            for (int k = 0; k < c.filters; ++k) {
                TklDSFx& x = *dsf.getItems(dsf.Add());
                x.setAndFlag(true);
                x.setTaskFld(QStringLiteral("B"));
                x.setFilterOperator(FilterOp::IsNotBlank);
            }
            // The Preview reads the IDs and the names as shown once each, and
            // the names once more for each filter row.
            const int reads = 2 + c.filters;
            std::vector<double> ours, floor, exports;
            for (int r = 0; r < rounds; ++r) {
                bool ok = false;
                ours.push_back(klbench::Seconds([&] { ok = objProcess->PreviewTD(1); }));
                if (!ok) {
                    std::fprintf(stderr, "%s: the Preview failed\n", c.what);
                    return 1;
                }
                floor.push_back(klbench::Seconds([&] {
                    klbench::FloorOffice office(profile);
                    auto book = office.Open(path, false);
                    auto columns = klbench::uno::Reference<klbench::css::table::XColumnRowRange>(
                                       klbench::FloorOffice::Sheet(book, QStringLiteral("Tasks")),
                                       klbench::uno::UNO_QUERY_THROW)
                                       ->getColumns();
                    columns->removeByIndex(2, klbench::TaskCols - 2);
                    const QString csv = work.path() + QStringLiteral("/floor-shown");
                    exports.push_back(klbench::Seconds([&] {
                        for (int k = 0; k < reads; ++k) {
                            klbench::FloorOffice::Save(book, csv + QStringLiteral("/shown.csv"),
                                                       QStringLiteral("Text - txt - csv (StarCalc)"),
                                                       QStringLiteral("44,34,76,1,,0,false,true,true,false,false,1"));
                            const QStringList files = QDir(csv).entryList(QDir::Files);
                            QFile f(csv + QLatin1Char('/') + files.value(0));
                            if (files.size() != 1 || !f.open(QIODevice::ReadOnly) || f.readAll().isEmpty())
                                throw std::runtime_error("The floor's text export could not be read.");
                            f.remove();
                        }
                    }));
                    klbench::FloorOffice::Close(book);
                    office.Quit();
                }));
            }
            const double o = klbench::Median(ours), f = klbench::Median(floor);
            std::printf("%-68s %9.2f %9.2f %6.1fx %10.2f\n", c.what, o, f, o / f, klbench::Median(exports));
            std::fflush(stdout);
        }
    } catch (const Exception& e) {
        klbench::ReportFailure(e);
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the floor failed: %s\n", e.what());
        status = 1;
    }
    Progress()->hide();
    klbench::FreeEngineServices();
    return status;
}
