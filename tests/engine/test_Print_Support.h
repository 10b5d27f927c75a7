#pragma once
// Outputs printed as a user prints them: the tools a test runs (pdftotext,
// LibreOffice's own conversion to PDF) and the words of each printed page
// where they stand.
//
// KL_KEEP_REPORTS=<folder> keeps the output workbooks and their PDF files
// there, for a person to look at.
#include "tests/engine/test_Sample_Support.h"

#include <QProcess>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>
#include <optional>
#include <unistd.h>

namespace klengtest {

// What a program printed and how it ended.
struct TRun {
    int Code = -1;
    QByteArray Out;
};

// Runs Program in a process group of its own, ended whatever happens, within
// Seconds.
inline TRun RunTool(const QString& Program, const QStringList& Args, int Seconds,
                    const QProcessEnvironment& Env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(Env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // What it makes is this user's alone, as an office of the program's is:
    // the office's pipes among it, which another test watches for.
    p.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::umask(::umask(077) | 077);
    });
    p.start(Program, Args);
    TRun r;
    if (!p.waitForStarted(-1))
        return r;
    const qint64 group = p.processId();
    const bool done = p.waitForFinished(Seconds * 1000);
    ::kill(-pid_t(group), SIGKILL);
    if (!done)
        p.waitForFinished(5000);
    r.Out = p.readAll();
    r.Code = done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

inline bool HaveTool(const QString& Program)
{
    return RunTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v ") + Program}, 300).Code == 0;
}

// One word of a printed page: its text and its box, in points from the
// page's top left corner.
struct TWord {
    QString Text;
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    double Height() const { return Y1 - Y0; }
};
inline double Middle(const TWord& W) { return (W.Y0 + W.Y1) / 2; }
struct TPage {
    double Height = 0;
    std::vector<TWord> Words; // in reading order
    // The footer's line: the lowest "Page" followed by a number, and the
    // words beside it.
    const TWord* PageWord() const
    {
        const TWord* page = nullptr;
        for (size_t i = 0; i + 1 < Words.size(); ++i)
            if (Words[i].Text == QLatin1String("Page") && !Words[i + 1].Text.isEmpty() &&
                Words[i + 1].Text.front().isDigit() && (!page || Words[i].Y0 > page->Y0))
                page = &Words[i];
        return page;
    }
    bool InFooter(const TWord& W, const TWord* Page) const { return Page && std::abs(Middle(W) - Middle(*Page)) < 3; }
    QString Footer() const
    {
        QStringList t;
        const TWord* page = PageWord();
        for (const TWord& w : Words)
            if (InFooter(w, page))
                t << w.Text;
        return t.join(QLatin1Char(' '));
    }
    // The words above the footer.
    std::vector<TWord> Body() const
    {
        std::vector<TWord> b;
        const TWord* page = PageWord();
        for (const TWord& w : Words)
            if (!InFooter(w, page))
                b.push_back(w);
        return b;
    }
    // Where Text's words first stand one after the other, as one word
    // boxing them all; the leftmost such place when there are several.
    std::optional<TWord> Find(const QString& Text) const
    {
        const QStringList words = Text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::optional<TWord> found;
        for (size_t i = 0; i + size_t(words.size()) <= Words.size(); ++i) {
            TWord box = Words[i];
            bool match = true;
            for (qsizetype k = 0; k < words.size() && match; ++k) {
                const TWord& w = Words[i + size_t(k)];
                match = w.Text == words[k];
                box.X1 = w.X1;
                box.Y0 = std::min(box.Y0, w.Y0);
                box.Y1 = std::max(box.Y1, w.Y1);
            }
            if (match && (!found || box.X0 < found->X0)) {
                box.Text = Text;
                found = box;
            }
        }
        return found;
    }
};

// The words of every page of the PDF file Pdf, as pdftotext places them.
inline std::vector<TPage> PdfPages(const QString& Pdf)
{
    std::vector<TPage> pages;
    QXmlStreamReader x(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf, QStringLiteral("-")}, 300).Out);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const QXmlStreamAttributes a = x.attributes();
        if (x.name() == QLatin1String("page")) {
            pages.emplace_back();
            pages.back().Height = a.value(QLatin1String("height")).toDouble();
        } else if (x.name() == QLatin1String("word") && !pages.empty()) {
            TWord w;
            w.X0 = a.value(QLatin1String("xMin")).toDouble();
            w.Y0 = a.value(QLatin1String("yMin")).toDouble();
            w.X1 = a.value(QLatin1String("xMax")).toDouble();
            w.Y1 = a.value(QLatin1String("yMax")).toDouble();
            w.Text = x.readElementText();
            pages.back().Words.push_back(w);
        }
    }
    return pages;
}

// Runs of the sample printed to PDF.
class PrintTest : public SampleRunTest {
protected:
    // Exports Path to a PDF file beside it through LibreOffice with a
    // private profile, as a user would, every page or those of Pages ("1-16");
    // answers the PDF's path.
    QString ExportPdf(const QString& Path, const QString& Pages = {})
    {
        const QString profile = QUrl::fromLocalFile(dir.file(QStringLiteral("pdf-profile"))).toString();
        const QString range = QStringLiteral("{\"PageRange\":{\"type\":\"string\",\"value\":\"%1\"}}").arg(Pages);
        const QString filter = Pages.isEmpty() ? QStringLiteral("pdf") : QStringLiteral("pdf:calc_pdf_Export:") + range;
        const TRun r = RunTool(QStringLiteral("soffice"),
                               {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--convert-to"),
                                filter, QStringLiteral("--outdir"), QFileInfo(Path).path(), Path},
                               300);
        EXPECT_EQ(r.Code, 0) << r.Out.toStdString();
        // Named after the whole file name, so the PDF files of an ".xls" and
        // an ".xlsx" output stay apart.
        const QString made = QFileInfo(Path).path() + QLatin1Char('/') + QFileInfo(Path).completeBaseName() + ".pdf";
        const QString pdf = Path + QStringLiteral(".pdf");
        QFile::remove(pdf);
        QFile::rename(made, pdf);
        return pdf;
    }
    // Keeps the output and its PDF in KL_KEEP_REPORTS when that is set.
    void Keep(const QStringList& Files)
    {
        const QString keep = qEnvironmentVariable("KL_KEEP_REPORTS");
        if (keep.isEmpty())
            return;
        QDir().mkpath(keep);
        for (const QString& f : Files) {
            const QString to = keep + QLatin1Char('/') + QFileInfo(f).fileName();
            QFile::remove(to);
            QFile::copy(f, to);
        }
    }
};

} // namespace klengtest
