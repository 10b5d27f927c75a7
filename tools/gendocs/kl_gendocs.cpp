// Turns a user document written in a small text markup into a flat
// OpenDocument spreadsheet laid out as printed pages (one wide column of
// wrapped text), which the office then exports to PDF.
//
// Markup, one block per line:
//   "# T"  the document's title      "## T" a section      "### T" a subsection
//   "- T"  a bullet                  "1. T" a numbered step
//   "| a | b |" a table row (the first row of a table is its head; a row of
//              dashes after it is skipped); printed as "a: b" with a in bold
//   "> T"  a note                    anything else: a paragraph (lines that
//   follow without a blank line join it). "**x**" inside a line is bold.
//
// Usage: kl-gendocs <source> <output.fods>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QString Escape(QString Text)
{
    Text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    Text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    Text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    Text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return Text;
}

// Inline text with its bold parts as spans.
QString Inline(const QString& Text)
{
    const QStringList parts = Text.split(QStringLiteral("**"));
    QString out;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        if (i % 2)
            out += QStringLiteral("<text:span text:style-name=\"TB\">%1</text:span>").arg(Escape(parts[i]));
        else
            out += Escape(parts[i]);
    }
    return out;
}

QString Row(const QString& Style, const QString& Content)
{
    return QStringLiteral("<table:table-row table:style-name=\"ro\"><table:table-cell table:style-name=\"%1\" "
                          "office:value-type=\"string\"><text:p>%2</text:p></table:table-cell></table:table-row>\n")
        .arg(Style, Content);
}

QString Spacer()
{
    return QStringLiteral("<table:table-row table:style-name=\"rs\"><table:table-cell/></table:table-row>\n");
}

const char* const Head = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:meta><dc:title>%TITLE%</dc:title></office:meta>
<office:font-face-decls>
 <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
</office:font-face-decls>
<office:styles>
 <style:default-style style:family="table-cell">
  <style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="top"/>
  <style:text-properties style:font-name="DejaVu Sans" fo:font-size="10pt" fo:language="en" fo:country="GB"/>
 </style:default-style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="co" style:family="table-column"><style:table-column-properties style:column-width="17cm"/></style:style>
 <style:style style:name="ro" style:family="table-row"><style:table-row-properties style:use-optimal-row-height="true"/></style:style>
 <style:style style:name="rs" style:family="table-row"><style:table-row-properties style:row-height="0.2cm" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="ta" style:family="table" style:master-page-name="Doc"><style:table-properties table:display="true"/></style:style>
 <style:style style:name="P" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" fo:padding-top="0.12cm" fo:padding-bottom="0.08cm"/><style:paragraph-properties fo:text-align="start"/></style:style>
 <style:style style:name="H1" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" fo:padding-bottom="0.2cm" fo:border-bottom="0.06pt solid #1f4e79"/><style:text-properties fo:font-size="20pt" fo:font-weight="bold" fo:color="#1f4e79"/></style:style>
 <style:style style:name="H2" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" fo:padding-top="0.3cm" fo:padding-bottom="0.05cm"/><style:text-properties fo:font-size="14pt" fo:font-weight="bold" fo:color="#1f4e79"/></style:style>
 <style:style style:name="H3" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" fo:padding-top="0.15cm"/><style:text-properties fo:font-size="11pt" fo:font-weight="bold" fo:color="#2e5c8a"/></style:style>
 <style:style style:name="LI" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" style:text-align-source="fix" fo:padding-top="0.05cm" fo:padding-bottom="0.05cm"/><style:paragraph-properties fo:text-align="start" fo:margin-left="0.6cm"/></style:style>
 <style:style style:name="TR" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" fo:padding="0.06cm" fo:border-bottom="0.06pt solid #b0b0b0" style:text-align-source="fix"/><style:paragraph-properties fo:text-align="start" fo:margin-left="0.3cm"/></style:style>
 <style:style style:name="TH" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" fo:padding="0.06cm" fo:background-color="#dce6f1" fo:border-bottom="0.06pt solid #1f4e79" style:text-align-source="fix"/><style:paragraph-properties fo:text-align="start" fo:margin-left="0.3cm"/><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="NT" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" fo:padding="0.12cm" fo:background-color="#f2f2f2" fo:border-left="1.5pt solid #1f4e79"/><style:text-properties fo:font-style="italic"/></style:style>
 <style:style style:name="TB" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:page-layout style:name="pl">
  <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait"
   fo:margin-top="1.8cm" fo:margin-bottom="1.5cm" fo:margin-left="2cm" fo:margin-right="2cm"
   style:print="objects charts drawings" style:scale-to="100%"/>
  <style:header-style/>
  <style:footer-style><style:header-footer-properties fo:min-height="0.6cm" fo:margin-top="0.3cm"/></style:footer-style>
 </style:page-layout>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Doc" style:page-layout-name="pl">
  <style:header style:display="false"/>
  <style:footer><style:region-center><text:p>%TITLE% · <text:page-number>1</text:page-number></text:p></style:region-center></style:footer>
 </style:master-page>
</office:master-styles>
<office:body><office:spreadsheet>
<table:table table:name="Document" table:style-name="ta">
<table:table-column table:style-name="co"/>
)";

const char* const Tail = R"(</table:table>
</office:spreadsheet></office:body></office:document>
)";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kl-gendocs <source> <output.fods>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "kl-gendocs: cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));

    QString title;
    QString body;
    QString paragraph;
    bool inTable = false;
    const auto flush = [&] {
        if (!paragraph.isEmpty())
            body += Row(QStringLiteral("P"), Inline(paragraph));
        paragraph.clear();
    };
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\.\\s+(.*)$"));
    bool inList = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const bool listLine = line.startsWith(QLatin1String("- ")) || numbered.match(line).hasMatch();
        const bool tableLine = line.startsWith(QLatin1Char('|'));
        // A list or table ends with a little room before what follows.
        if (((inTable && !tableLine) || (inList && !listLine)) && !line.isEmpty())
            body += Spacer();
        if (!line.isEmpty()) {
            inTable = inTable && tableLine;
            inList = listLine;
        }
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (line.startsWith(QLatin1String("# "))) {
            flush();
            title = line.mid(2).trimmed();
            body += Row(QStringLiteral("H1"), Inline(title)) + Spacer();
        } else if (line.startsWith(QLatin1String("## "))) {
            flush();
            body += Row(QStringLiteral("H2"), Inline(line.mid(3).trimmed()));
        } else if (line.startsWith(QLatin1String("### "))) {
            flush();
            body += Row(QStringLiteral("H3"), Inline(line.mid(4).trimmed()));
        } else if (line.startsWith(QLatin1String("- "))) {
            flush();
            body += Row(QStringLiteral("LI"), QStringLiteral("• ") + Inline(line.mid(2).trimmed()));
        } else if (const auto m = numbered.match(line); m.hasMatch()) {
            flush();
            body += Row(QStringLiteral("LI"), m.captured(1) + QStringLiteral(". ") + Inline(m.captured(2)));
        } else if (line.startsWith(QLatin1String("> "))) {
            flush();
            body += Row(QStringLiteral("NT"), Inline(line.mid(2).trimmed()));
        } else if (line.startsWith(QLatin1Char('|'))) {
            flush();
            QStringList cells = line.mid(1).split(QLatin1Char('|'));
            if (!cells.isEmpty() && cells.last().trimmed().isEmpty())
                cells.removeLast();
            for (QString& c : cells)
                c = c.trimmed();
            if (!cells.isEmpty() && cells.first().startsWith(QLatin1String("---")))
                continue;
            const bool head = !inTable;
            inTable = true;
            QString text = QStringLiteral("<text:span text:style-name=\"TB\">%1</text:span>").arg(Inline(cells.value(0)));
            if (cells.size() > 1)
                text += (head ? QStringLiteral(" · ") : QStringLiteral(": ")) + Inline(cells.mid(1).join(QStringLiteral(" · ")));
            body += Row(head ? QStringLiteral("TH") : QStringLiteral("TR"), text);
        } else {
            if (!paragraph.isEmpty())
                paragraph += QLatin1Char(' ');
            paragraph += line;
        }
    }
    flush();
    if (title.isEmpty()) {
        std::fprintf(stderr, "kl-gendocs: %s has no title line\n", argv[1]);
        return 1;
    }

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "kl-gendocs: cannot write %s\n", argv[2]);
        return 1;
    }
    QString doc = QString::fromUtf8(Head);
    doc.replace(QStringLiteral("%TITLE%"), Escape(title));
    doc += body;
    doc += QString::fromUtf8(Tail);
    const QByteArray bytes = doc.toUtf8();
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        std::fprintf(stderr, "kl-gendocs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
