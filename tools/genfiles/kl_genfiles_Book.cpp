// The generated workbooks as OpenDocument spreadsheet packages: the cells,
// styles, column widths and print setup in content.xml and styles.xml, each
// chart as an object of its own, all stored in a zip archive. The charts are
// objects of their own (not inline as in a flat file) so that the office
// reads their cell ranges after every worksheet exists: a chart on the first
// worksheet draws from the last one.
#include "tools/genfiles/kl_genfiles_Book.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <cstdint>
#include <set>

namespace {

// The styles handed out by StyleOf, in order of first use. A cell keeps its style as an index into
// this list and CellStyles names the style "ce" plus that index, so entries may be added but not
// removed or moved. The list is shared by the workbooks of a run: a package carries the styles
// known when it is written, so worksheets must be built before OdsPackage is called.
std::vector<TStyle> g_styles;

// The colour has red in its lowest byte, the reverse of the "#rrggbb" written here: 0x663300
// becomes "#003366". Negative values stand for "no colour" and must be held back by the caller, as
// CellStyles does.
QString Rgb(int Bgr)
{
    const int r = Bgr & 0xFF, g = (Bgr >> 8) & 0xFF, b = (Bgr >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3").arg(r, 2, 16, QLatin1Char('0')).arg(g, 2, 16, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0'));
}

// Escapes &, <, > and the double quote but not the apostrophe, so the result fits element text and
// attribute values in double quotes.
QString Esc(const QString& S) { return S.toHtmlEscaped(); }

// Pasted into the start tag of the root element of the content and styles of the workbook and of
// each chart. A prefix used in any of them has to be declared here, or the XML cannot be parsed.
const char* const Namespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:loext=\"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0\" "
    "office:version=\"1.2\"";

// The face is declared under the family's own name, so that Styles can refer to it by BookFont
// directly. Both content.xml and styles.xml carry the declaration.
QString FontFaces()
{
    // The inner quotes keep a family name with spaces in one piece.
    return QStringLiteral("<office:font-face-decls><style:font-face style:name=\"%1\" svg:font-family=\"&apos;%1&apos;\" "
                          "style:font-family-generic=\"swiss\"/></office:font-face-decls>\n")
        .arg(QLatin1String(BookFont));
}

// The font of the texts of a chart (its titles, legend, axis labels and
// data labels), named in each of its styles: a chart text that names none
// takes the office's default font, which depends on the fonts installed, and
// the saved workbooks would then differ from machine to machine.
QString ChartFont()
{
    // Yields attributes only, to be placed inside a style:text-properties element.
    return QStringLiteral("fo:font-family=\"%1\" style:font-family-generic=\"swiss\"").arg(QLatin1String(BookFont));
}

// The number formats of the cells. Dates and month names in English
// whatever the office's language.
const char* const NumberStyles =
    "<number:date-style style:name=\"Ndate\" number:language=\"en\" number:country=\"US\">"
    "<number:day number:style=\"long\"/><number:text>-</number:text><number:month number:textual=\"true\"/>"
    "<number:text>-</number:text><number:year number:style=\"long\"/></number:date-style>\n"
    "<number:number-style style:name=\"Nfloat\"><number:number number:decimal-places=\"2\" "
    "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>\n"
    "<number:number-style style:name=\"Nint\"><number:number number:decimal-places=\"0\" "
    "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>\n"
    "<number:percentage-style style:name=\"Npct\"><number:number number:decimal-places=\"2\" "
    "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>\n";

// Writes the whole of g_styles, whether or not the worksheets at hand use each entry. The name
// must stay "ce" plus the index, since WriteRows builds the same name from the cell's Style.
QString CellStyles()
{
    QString x;
    QTextStream o(&x);
    for (size_t i = 0; i < g_styles.size(); ++i) {
        const TStyle& st = g_styles[i];
        o << "<style:style style:name=\"ce" << i << "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
        // NumFmt is the name of a number style without its leading "N": "date" refers to "Ndate".
        // It has to be one of those in NumberStyles: date, float, int or pct.
        if (!st.NumFmt.isEmpty())
            o << " style:data-style-name=\"N" << st.NumFmt << "\"";
        o << "><style:table-cell-properties fo:border=\"0.5pt solid #808080\"";
        // 0 is a real colour (black), so the test for "none" is on the sign.
        if (st.Fill >= 0)
            o << " fo:background-color=\"" << Rgb(st.Fill) << "\"";
        // Wrap also centres the text vertically and wins over both WrapText and Top. WrapText
        // wraps only, and may be combined with Top.
        if (st.Wrap)
            o << " fo:wrap-option=\"wrap\" style:vertical-align=\"middle\"";
        else if (st.WrapText)
            o << " fo:wrap-option=\"wrap\"";
        if (st.Top && !st.Wrap)
            o << " style:vertical-align=\"top\"";
        // Align 0 is left, 1 is centre and any other value is right, as 2 is for the money columns
        // of the sample tasks.
        o << "/><style:paragraph-properties fo:text-align=\""
          << (st.Align == 0 ? "start" : st.Align == 1 ? "center" : "end") << "\"/><style:text-properties";
        if (st.Bold)
            o << " fo:font-weight=\"bold\"";
        if (st.Font >= 0)
            o << " fo:color=\"" << Rgb(st.Font) << "\"";
        o << "/></style:style>\n";
    }
    return x;
}

// The cells of the worksheet, row by row; TitleRows become the rows that
// every printed page repeats.
void WriteRows(QTextStream& o, TSheet& S)
{
    // Cells covered by a merged block.
    for (auto& [pos, cell] : std::map<std::pair<int, int>, TCell>(S.Cells))
        if (cell.SpanCols > 1 || cell.SpanRows > 1)
            for (int r = pos.first; r < pos.first + cell.SpanRows; ++r)
                for (int c = pos.second; c < pos.second + cell.SpanCols; ++c)
                    if (r != pos.first || c != pos.second)
                        S.At(r, c).Covered = true;
    // Rows and cells carry no address in the format: their place follows from their order. So each
    // row up to MaxRow and each column up to MaxCol is written, empty or not; leaving one out
    // would shift the rest. TitleRows must lie within 1 to MaxRow, or be outside it at both ends,
    // for the header element opened here to be closed again.
    for (int r = 1; r <= S.MaxRow; ++r) {
        if (r == S.TitleRows.first)
            o << "<table:table-header-rows>";
        o << "<table:table-row>";
        for (int c = 1; c <= S.MaxCol; ++c) {
            const auto it = S.Cells.find({r, c});
            // A position without an entry gets no style, and so none of the borders that
            // CellStyles gives.
            if (it == S.Cells.end()) {
                o << "<table:table-cell/>";
                continue;
            }
            const TCell& cell = it->second;
            // A covered cell still takes up its column, but whatever text or number it holds is
            // not written. The block's first cell is not marked and carries the content and the
            // spans.
            if (cell.Covered) {
                o << "<table:covered-table-cell/>";
                continue;
            }
            o << "<table:table-cell";
            // A negative Style leaves the cell with the default style.
            if (cell.Style >= 0)
                o << " table:style-name=\"ce" << cell.Style << "\"";
            if (cell.SpanCols > 1)
                o << " table:number-columns-spanned=\"" << cell.SpanCols << "\"";
            if (cell.SpanRows > 1)
                o << " table:number-rows-spanned=\"" << cell.SpanRows << "\"";
            // Dates are tested first because a date cell may have IsNumber set as well, as those
            // of the sample tasks do. The serial number counts days from 30-Dec-1899, so 41883
            // becomes 2014-09-01; a fraction of a day is cut off. Other numbers are written with
            // 17 significant digits, enough to read back the same double.
            if (cell.IsDate)
                o << " office:value-type=\"date\" office:date-value=\""
                  << QDate(1899, 12, 30).addDays(qint64(cell.Number)).toString(Qt::ISODate) << "\"/>";
            else if (cell.IsNumber)
                o << " office:value-type=\"float\" office:value=\"" << QString::number(cell.Number, 'g', 17) << "\"/>";
            else if (!cell.Text.isEmpty()) {
                // Each line of the text becomes a paragraph of its own: "a\r\nb" gives two. Only
                // the pair "\r\n" separates lines.
                o << " office:value-type=\"string\">";
                for (const QString& line : cell.Text.split(QStringLiteral("\r\n")))
                    o << "<text:p>" << Esc(line) << "</text:p>";
                o << "</table:table-cell>";
            } else
                o << "/>";
        }
        o << "</table:table-row>";
        if (r == S.TitleRows.second)
            o << "</table:table-header-rows>";
        o << "\n";
    }
}

// The columns of S that have a style of their own.
std::set<int> ColumnsStyled(const TSheet& S)
{
    // Used both to write the column styles and to refer to them, so that a table column names a
    // style just when that style exists. The set is sorted, which lets Content take its last
    // element as the rightmost styled column.
    std::set<int> cols = S.BreakCols;
    for (const auto& [col, cm] : S.Widths)
        cols.insert(col);
    return cols;
}

// Builds content.xml: first the styles, then the worksheets that refer to them by name. The names
// are made of the worksheet's index in Sheets, which is why the loops go by reference and subtract
// Sheets.data(): a copy of the element would give a meaningless index. Sheets is not const because
// WriteRows marks the covered cells in it. Objects is raised by one for each chart.
QString Content(std::vector<TSheet>& Sheets, int& Objects)
{
    QString x;
    QTextStream o(&x);
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content " << Namespaces << ">\n"
      << FontFaces() << "<office:automatic-styles>\n"
      << NumberStyles
      ;
    // A page style of its own for each report worksheet, so that each counts
    // its pages from 1.
    for (const TSheet& s : Sheets)
        if (s.Report)
            o << "<style:style style:name=\"ta" << &s - Sheets.data() << "\" style:family=\"table\" "
              << "style:master-page-name=\"Report" << &s - Sheets.data() << "\"><style:table-properties "
              << "table:display=\"true\" style:first-page-number=\"1\"/></style:style>\n";
    // A style of its own for each column of a set width, or that begins a
    // printed page.
    for (const TSheet& s : Sheets)
        for (int col : ColumnsStyled(s)) {
            // The name joins worksheet index and column number: column 2 of the first worksheet is
            // "co0_2", in the sample tasks with a width of 7.000cm.
            o << QStringLiteral("<style:style style:name=\"co%1_%2\" style:family=\"table-column\">"
                                "<style:table-column-properties")
                     .arg(&s - Sheets.data())
                     .arg(col);
            // A column that only begins a page has no entry in Widths and keeps the default width.
            if (const auto w = s.Widths.find(col); w != s.Widths.end())
                o << QStringLiteral(" style:column-width=\"%1cm\"").arg(w->second, 0, 'f', 3);
            if (s.BreakCols.count(col))
                o << " fo:break-before=\"page\"";
            o << "/></style:style>\n";
        }
    o << CellStyles() << "</office:automatic-styles>\n<office:body><office:spreadsheet>\n";
    for (TSheet& s : Sheets) {
        // The same index as in the "ta" and "co" names above and in the "Report" names of Styles,
        // so both functions must be given the same worksheets in the same order.
        const int si = int(&s - Sheets.data());
        o << "<table:table table:name=\"" << Esc(s.Name) << "\"";
        if (s.Report)
            o << " table:style-name=\"ta" << si << "\"";
        o << ">\n";
        // The format wants the shapes ahead of the columns and rows of the table.
        if (!s.Charts.empty()) {
            o << "<table:shapes>";
            for (const TChart& c : s.Charts) {
                // The number runs on across the worksheets and is not restarted on each. It names
                // the folder the chart is stored in, "Object 1" for the first, so OdsPackage must
                // go through worksheets and charts in this same order, or frames would show each
                // other's charts.
                const int object = ++Objects;
                o << QStringLiteral("<draw:frame draw:z-index=\"%1\" draw:name=\"%2\" svg:width=\"%3cm\" "
                                    "svg:height=\"%4cm\" svg:x=\"%5cm\" svg:y=\"%6cm\"><draw:object "
                                    "xlink:href=\"./Object %7\" xlink:type=\"simple\" xlink:show=\"embed\" "
                                    "xlink:actuate=\"onLoad\"/></draw:frame>")
                         .arg(object)
                         .arg(Esc(c.Title))
                         .arg(c.Width)
                         .arg(c.Height)
                         .arg(c.X, 0, 'f', 3)
                         .arg(c.Y, 0, 'f', 3)
                         .arg(object);
            }
            o << "</table:shapes>\n";
        }
        // The columns of the cells, and those right of them that have a
        // width or begin a page (beside the charts).
        const std::set<int> styled = ColumnsStyled(s);
        // With cells up to column 8 and a width set on column 12, twelve columns are written. The
        // test for an empty set is needed because it has no last element to read.
        const int cols = std::max(s.MaxCol, styled.empty() ? 0 : *styled.rbegin());
        for (int c = 1; c <= cols; ++c) {
            // The first TitleCols columns repeat on the printed pages. With TitleCols at 0 neither
            // this test nor the closing one below is met. A value above cols would leave the
            // element open.
            if (c == 1 && s.TitleCols > 0)
                o << "<table:table-header-columns>";
            if (styled.count(c))
                o << QStringLiteral("<table:table-column table:style-name=\"co%1_%2\"/>").arg(si).arg(c);
            else
                o << "<table:table-column/>";
            if (c == s.TitleCols)
                o << "</table:table-header-columns>";
        }
        o << "\n";
        // The rows must follow the columns in the table element.
        WriteRows(o, s);
        o << "</table:table>\n";
    }
    o << "</office:spreadsheet></office:body></office:document-content>\n";
    return x;
}

// The default cell style and the report pages: A4 landscape, one page wide
// (and one page tall for a report that does not grow) or at the report's
// scale with its pages in its order, the worksheet's name on the left of the
// footer and its page number, counted from 1 on each worksheet, on the right.
QString Styles(const std::vector<TSheet>& Sheets)
{
    // Builds styles.xml. Worksheets that are not reports get neither a page layout nor a master
    // page here, just as Content gives them no table style.
    QString x;
    QTextStream o(&x);
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles " << Namespaces << ">\n"
      << FontFaces() << "<office:styles><style:default-style style:family=\"table-cell\"><style:text-properties "
      << "style:font-name=\"" << BookFont << "\" fo:font-size=\"" << BookFontPt << "pt\"/></style:default-style>"
      << "<style:style style:name=\"Default\" style:family=\"table-cell\"/></office:styles>\n"
      << "<office:automatic-styles>";
    // Names a page layout by its settings, so that worksheets with equal settings share one: a
    // scale of 80 with PagesDown gives "pmScale80Down". A scale above 0 takes precedence over
    // OnePage. A further setting that differs between worksheets must go into the name too, or one
    // worksheet's layout would overwrite another's in the map below.
    auto layout = [](const TSheet& S) {
        return S.Scale > 0 ? QStringLiteral("pmScale%1%2").arg(S.Scale).arg(QLatin1String(S.PagesDown ? "Down" : ""))
                           : QString::fromLatin1(S.OnePage ? "pmOnePage" : "pmReport");
    };
    std::map<QString, QString> layouts; // name -> its scale and page order
    // Without a scale the pages are fitted to one page across; a scale-to-Y of 0 leaves the number
    // of pages down open.
    for (const TSheet& s : Sheets)
        if (s.Report)
            layouts[layout(s)] = s.Scale > 0 ? QStringLiteral("style:scale-to=\"%1%\" style:print-page-order=\"%2\"")
                                                   .arg(s.Scale)
                                                   .arg(QLatin1String(s.PagesDown ? "ttb" : "ltr"))
                                             : QStringLiteral("style:scale-to-X=\"1\" style:scale-to-Y=\"%1\" "
                                                              "style:print-page-order=\"ttb\"").arg(s.OnePage ? 1 : 0);
    for (const auto& [name, scale] : layouts)
        o << "<style:page-layout style:name=\"" << name << "\"><style:page-layout-properties "
          << "fo:page-width=\"29.7cm\" fo:page-height=\"21cm\" style:print-orientation=\"landscape\" "
          << "fo:margin-top=\"1cm\" fo:margin-bottom=\"0.8cm\" fo:margin-left=\"1cm\" fo:margin-right=\"1cm\" "
          << scale << " style:print=\"objects charts drawings\"/><style:footer-style><style:header-footer-properties "
          << "fo:min-height=\"0.5cm\" fo:margin-top=\"0.2cm\"/></style:footer-style></style:page-layout>";
    // The footer's text is in the workbook's own font. A footer text that
    // names no font takes the office's default font, which depends on the
    // fonts the machine has; where that is not the workbook's font, the
    // ".xls" and ".xlsx" footers name it in front of each part.
    o << "<style:style style:name=\"Footer\" style:family=\"paragraph\"><style:text-properties style:font-name=\""
      << BookFont << "\" fo:font-size=\"" << BookFontPt << "pt\"/></style:style>";
    o << "</office:automatic-styles>\n<office:master-styles>";
    // One master page for each report, even where the layout is shared, because the "ta" style of
    // Content refers to it by worksheet index. The worksheet's name and the page number are
    // fields, which the office fills in.
    for (const TSheet& s : Sheets)
        if (s.Report)
            o << "<style:master-page style:name=\"Report" << &s - Sheets.data() << "\" style:page-layout-name=\""
              << layout(s) << "\">"
          << "<style:header style:display=\"false\"/><style:footer><style:region-left>"
          << "<text:p text:style-name=\"Footer\"><text:sheet-name>?</text:sheet-name></text:p></style:region-left>"
          << "<style:region-right><text:p text:style-name=\"Footer\">Page "
          << "<text:page-number>1</text:page-number></text:p>"
          << "</style:region-right></style:footer></style:master-page>";
    o << "</office:master-styles>\n</office:document-styles>\n";
    return x;
}

// ---------------------------------------------------------------------------
// The zip archive (stored entries)
// ---------------------------------------------------------------------------

uint32_t Crc32(const QByteArray& Data)
{
    // Built once, on the first call: entry i is the checksum step for the byte value i, so the
    // loop over the data needs one lookup for each byte and not eight shifts.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // One step for each bit, lowest bit first; the constant is the CRC-32 polynomial with
            // its bits in that same reversed order, as the zip format uses it.
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts with all bits set and is inverted at the end, as zip readers expect.
    // Empty data gives 0.
    uint32_t c = 0xFFFFFFFFu;
    for (const char b : Data)
        c = table[(c ^ uint8_t(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends the low 16 bits of V, lowest byte first, which is the byte order of zip fields whatever
// the machine's own.
void Put16(QByteArray& B, uint32_t V)
{
    B.append(char(V & 0xFF));
    B.append(char((V >> 8) & 0xFF));
}

void Put32(QByteArray& B, uint32_t V)
{
    // Low half first, so 0x04034b50 comes out as the bytes 50 4B 03 04.
    Put16(B, V & 0xFFFF);
    Put16(B, V >> 16);
}

// The entries, in order, stored without compression (the package's
// "mimetype" must come first and stay uncompressed).
QByteArray Zip(const std::vector<std::pair<QString, QByteArray>>& Entries)
{
    // Each entry's header and data go to out at once, while its directory record is gathered in
    // central and appended after the last entry. Sizes and offsets have 32 bits and the number of
    // entries 16, so the archive has to stay below 4 GB and 65536 entries.
    QByteArray out, central;
    // A fixed time stamp in the packed form of zip, years since 1980, month and day: 34 << 9 | 1
    // << 5 | 1 is 0x4421, 1-Jan-2014. With it the same entries give the same bytes at each run.
    const uint32_t time = 0, date = (2014 - 1980) << 9 | 1 << 5 | 1;
    for (const auto& [name, data] : Entries) {
        // The header's name length counts bytes, not characters, so the name is encoded before it
        // is measured.
        const QByteArray n = name.toUtf8();
        // The offset is taken before anything of this entry is appended, because the directory
        // record must point at the entry's own header.
        const uint32_t crc = Crc32(data), offset = uint32_t(out.size());
        // The local header and the directory record share most of their fields, in the same order.
        // The record adds the version of the writer in front and the comment length, disk number,
        // attributes and offset before the name.
        auto header = [&](QByteArray& B, bool Central) {
            Put32(B, Central ? 0x02014b50 : 0x04034b50);
            if (Central)
                Put16(B, 20);
            // Version 2.0 needed to read, no flags, method 0 (stored), then time and date.
            for (uint32_t v : {20u, 0u, 0u, time, date})
                Put16(B, v);
            Put32(B, crc);
            // Compressed and uncompressed size, equal because the data is stored as it is.
            Put32(B, uint32_t(data.size()));
            Put32(B, uint32_t(data.size()));
            Put16(B, uint32_t(n.size()));
            // No extra field, so that in the first entry the media type directly follows the name
            // "mimetype", where readers look for it.
            Put16(B, 0);
            if (Central) {
                for (int k = 0; k < 3; ++k)
                    Put16(B, 0);
                Put32(B, 0);
                Put32(B, offset);
            }
            B.append(n);
        };
        header(out, false);
        out.append(data);
        header(central, true);
    }
    // The end record needs the position where the directory begins, so it is taken before the
    // directory is appended.
    const uint32_t at = uint32_t(out.size());
    out.append(central);
    // The end record: two disk numbers, the entry count for this disk and in total, the
    // directory's size and position, and an empty comment. Readers find the directory through it,
    // so it comes last.
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(Entries.size()));
    Put16(out, uint32_t(Entries.size()));
    Put32(out, uint32_t(central.size()));
    Put32(out, at);
    Put16(out, 0);
    return out;
}

} // namespace

// Returns the index to put into a cell's Style. Equal styles get the same index, so calling this
// again for the same look adds nothing to the workbook.
int StyleOf(const TStyle& S)
{
    // Two styles count as equal when neither sorts before the other, so a field that the
    // comparison of TStyle left out would not tell two styles apart.
    for (size_t i = 0; i < g_styles.size(); ++i)
        if (!(g_styles[i] < S) && !(S < g_styles[i]))
            return int(i);
    g_styles.push_back(S);
    return int(g_styles.size() - 1);
}

// Column letters have no digit for zero, hence the c - 1 in both steps: 26 gives "Z", 27 "AA", and
// 28 gives "B" and then "A" in front, "AB". For 0 or less the result is empty.
QString ColName(int Col)
{
    QString s;
    for (int c = Col; c > 0; c = (c - 1) / 26)
        s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

// Returns the width of the widest line of Text at the workbook's font size, 0 for an empty text.
// It measures with Qt's fonts, so the application object must exist before the call, and a font
// that is not installed is measured as the one Qt takes in its place.
double TextWidthCm(const QString& Text, bool Bold)
{
    QFont f(QString::fromLatin1(BookFont));
    // Measuring at 1000 pixels keeps rounding small and the result independent of the screen's
    // resolution.
    f.setPixelSize(1000);
    f.setBold(Bold);
    const QFontMetricsF m(f);
    double widest = 0;
    for (const QString& line : Text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, m.horizontalAdvance(line));
    // From thousandths of the font size to points and on to centimetres: an advance of 5000 at 10
    // pt is 50 pt, or about 1.76 cm.
    return widest / 1000 * BookFontPt * 2.54 / 72;
}

// ChartSheet, FirstRow and LastRow matter only to worksheets with charts: they name the cells the
// chart lines are drawn from. The covered marks that Content sets stay in Sheets after the call.
QByteArray OdsPackage(std::vector<TSheet>& Sheets, const QString& ChartSheet, int FirstRow, int LastRow)
{
    int objects = 0;
    const QString content = Content(Sheets, objects);
    std::vector<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet")}};
    // Lists the package's files other than "mimetype" and the manifest itself. A file added to the
    // entries needs a line here as well.
    QString manifest = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>");
    entries.emplace_back(QStringLiteral("content.xml"), content.toUtf8());
    entries.emplace_back(QStringLiteral("styles.xml"), Styles(Sheets).toUtf8());
    // Counts the charts in the order in which Content numbered their frames, so "Object 1/" holds
    // the chart of the first frame.
    int k = 0;
    for (const TSheet& s : Sheets)
        for (const TChart& c : s.Charts) {
            const QString dir = QStringLiteral("Object %1/").arg(++k);
            const auto [body, styles] = ChartObject(c, ChartSheet, FirstRow, LastRow);
            entries.emplace_back(dir + QStringLiteral("content.xml"), body.toUtf8());
            entries.emplace_back(dir + QStringLiteral("styles.xml"), styles.toUtf8());
            // The folder gets an entry of its own, since its media type is what marks the object
            // as a chart.
            manifest += QStringLiteral("<manifest:file-entry manifest:full-path=\"%1\" "
                                       "manifest:media-type=\"application/vnd.oasis.opendocument.chart\"/>"
                                       "<manifest:file-entry manifest:full-path=\"%1content.xml\" "
                                       "manifest:media-type=\"text/xml\"/><manifest:file-entry "
                                       "manifest:full-path=\"%1styles.xml\" manifest:media-type=\"text/xml\"/>")
                            .arg(dir);
        }
    manifest += QStringLiteral("</manifest:manifest>\n");
    // Can be added only now, after the loop has appended the chart objects to its text.
    entries.emplace_back(QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8());
    return Zip(entries);
}

// ---------------------------------------------------------------------------
// Charts
// ---------------------------------------------------------------------------

std::pair<QString, QString> ChartObject(const TChart& C, const QString& ChartSheet, int FirstRow, int LastRow)
{
    // The quotes allow a worksheet name with a space in an address. The name has to equal that of
    // the worksheet in Content, or the chart finds no cells.
    const QString sheet = QStringLiteral("'%1'").arg(ChartSheet);
    // Both ends carry the worksheet's name: range(10, 4, 10, 5) gives 'Chart Data'.J4:'Chart
    // Data'.J5 for a worksheet named Chart Data.
    auto range = [&](int Col1, int Row1, int Col2, int Row2) {
        return QStringLiteral("%1.%2%3:%1.%4%5").arg(sheet, ColName(Col1)).arg(Row1).arg(ColName(Col2)).arg(Row2);
    };
    auto cell = [&](int Col, int Row) { return QStringLiteral("%1.%2%3").arg(sheet, ColName(Col)).arg(Row); };
    // Two texts are filled side by side: the styles of the lines and the series that name them by
    // the same index i.
    QString styles, series;
    QTextStream s(&styles), l(&series);
    // The dates in column 1 are the x values shared by the lines. The caption of a line is read
    // from the row above FirstRow, so FirstRow must be at least 2.
    const QString dates = range(1, FirstRow, 1, LastRow);
    for (size_t i = 0; i < C.Lines.size(); ++i) {
        const TChartLine& line = C.Lines[i];
        // An empty Dash is a solid line; otherwise it must be a name defined in the styles
        // returned below, "Dash" or "Dot".
        s << "<style:style style:name=\"line" << i << "\" style:family=\"chart\"><style:graphic-properties "
          << "svg:stroke-color=\"" << line.Color << "\" svg:stroke-width=\"" << line.WidthCm << "cm\" "
          << (line.Dash.isEmpty() ? QStringLiteral("draw:stroke=\"solid\"")
                                  : QStringLiteral("draw:stroke=\"dash\" draw:stroke-dash=\"%1\"").arg(line.Dash))
          << "/><style:chart-properties chart:symbol-type=\"none\"/><style:text-properties " << ChartFont()
          << "/></style:style>\n";
        l << "<chart:series chart:style-name=\"line" << i << "\" chart:class=\"chart:scatter\" "
          << "chart:values-cell-range-address=\"" << range(line.Col, FirstRow, line.Col, LastRow) << "\" "
          << "chart:label-cell-address=\"" << cell(line.Col, FirstRow - 1) << "\"><chart:domain "
          << "table:cell-range-address=\"" << dates << "\"/></chart:series>\n";
    }
    // The cut-off marker: two points at the cut-off date, 0 and 1 on a
    // hidden second value axis that runs from 0 to 1, so the line spans the
    // whole height.
    l << "<chart:series chart:style-name=\"marker\" chart:class=\"chart:scatter\" "
         "chart:attached-axis=\"secondary-y\" chart:values-cell-range-address=\""
      << range(10, 4, 10, 5) << "\" chart:label-cell-address=\"" << cell(9, 3) << "\"><chart:domain "
      << "table:cell-range-address=\"" << range(9, 4, 9, 5) << "\"/></chart:series>\n";
    // Anything but "pct" is shown as a whole number. The names match those of the cells' number
    // styles, but the chart defines its own below, with percentages without decimals and a short
    // year.
    const QString valueFormat = C.ValueFormat == QLatin1String("pct") ? QStringLiteral("Npct") : QStringLiteral("Nint");
    // The arguments fill %1 to %9 in rising order: namespaces, value format and line styles, then
    // width and height, then title, value title, series and font. The texts of the last call are
    // put in together, so a percent sign in a title is not taken for a place to fill. A new
    // placeholder has to keep to this order.
    const QString content =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>\n"
            "<office:automatic-styles>\n"
            "<number:date-style style:name=\"Ndate\" number:language=\"en\" number:country=\"US\">"
            "<number:day number:style=\"long\"/><number:text>-</number:text><number:month number:textual=\"true\"/>"
            "<number:text>-</number:text><number:year/></number:date-style>\n"
            "<number:number-style style:name=\"Nint\"><number:number number:decimal-places=\"0\" "
            "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>\n"
            "<number:percentage-style style:name=\"Npct\"><number:number number:decimal-places=\"0\" "
            "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>\n"
            "<style:style style:name=\"area\" style:family=\"chart\"><style:graphic-properties draw:fill=\"solid\" "
            "draw:fill-color=\"#FFFFFF\" draw:stroke=\"solid\" svg:stroke-color=\"#B3B3B3\"/></style:style>\n"
            "<style:style style:name=\"title\" style:family=\"chart\"><style:text-properties %9 fo:font-size=\"10pt\" "
            "fo:font-weight=\"bold\"/></style:style>\n"
            "<style:style style:name=\"legend\" style:family=\"chart\"><style:graphic-properties draw:stroke=\"none\"/>"
            "<style:text-properties %9 fo:font-size=\"7pt\"/></style:style>\n"
            "<style:style style:name=\"wall\" style:family=\"chart\"><style:graphic-properties draw:fill=\"none\" "
            "draw:stroke=\"solid\" svg:stroke-color=\"#B3B3B3\"/></style:style>\n"
            "<style:style style:name=\"dateAxis\" style:family=\"chart\" style:data-style-name=\"Ndate\">"
            "<style:chart-properties chart:display-label=\"true\" chart:link-data-style-to-source=\"false\" "
            "chart:tick-marks-major-outer=\"true\" chart:text-overlap=\"false\" chart:label-arrangement=\"side-by-side\"/>"
            "<style:graphic-properties svg:stroke-color=\"#000000\"/><style:text-properties %9 fo:font-size=\"7pt\"/>"
            "</style:style>\n"
            "<style:style style:name=\"valueAxis\" style:family=\"chart\" style:data-style-name=\"%2\">"
            "<style:chart-properties chart:display-label=\"true\" chart:link-data-style-to-source=\"false\" "
            "chart:tick-marks-major-outer=\"true\"/><style:graphic-properties svg:stroke-color=\"#000000\"/>"
            "<style:text-properties %9 fo:font-size=\"7pt\"/></style:style>\n"
            "<style:style style:name=\"markerAxis\" style:family=\"chart\"><style:chart-properties "
            "chart:display-label=\"false\" chart:minimum=\"0\" chart:maximum=\"1\" chart:tick-marks-major-outer=\"false\" "
            "chart:tick-marks-major-inner=\"false\"/><style:graphic-properties draw:stroke=\"none\"/>"
            "<style:text-properties %9/></style:style>\n"
            "<style:style style:name=\"axisTitle\" style:family=\"chart\"><style:text-properties %9 fo:font-size=\"8pt\"/>"
            "</style:style>\n"
            "<style:style style:name=\"grid\" style:family=\"chart\"><style:graphic-properties "
            "svg:stroke-color=\"#DDDDDD\"/></style:style>\n"
            "<style:style style:name=\"marker\" style:family=\"chart\"><style:graphic-properties "
            "svg:stroke-color=\"#000000\" svg:stroke-width=\"0.03cm\" draw:stroke=\"dash\" draw:stroke-dash=\"Dot\"/>"
            "<style:chart-properties chart:symbol-type=\"none\"/><style:text-properties %9/></style:style>\n%3"
            "</office:automatic-styles>\n<office:body><office:chart>"
            "<chart:chart svg:width=\"%4cm\" svg:height=\"%5cm\" chart:class=\"chart:scatter\" chart:style-name=\"area\">"
            "<chart:title chart:style-name=\"title\"><text:p>%6</text:p></chart:title>"
            "<chart:legend chart:legend-position=\"bottom\" chart:style-name=\"legend\"/>"
            "<chart:plot-area chart:data-source-has-labels=\"none\"><chart:wall chart:style-name=\"wall\"/>"
            "<chart:axis chart:dimension=\"x\" chart:name=\"primary-x\" chart:style-name=\"dateAxis\">"
            "<chart:title chart:style-name=\"axisTitle\"><text:p>Date</text:p></chart:title></chart:axis>"
            "<chart:axis chart:dimension=\"y\" chart:name=\"primary-y\" chart:style-name=\"valueAxis\">"
            "<chart:title chart:style-name=\"axisTitle\"><text:p>%7</text:p></chart:title>"
            "<chart:grid chart:class=\"major\" chart:style-name=\"grid\"/></chart:axis>"
            "<chart:axis chart:dimension=\"y\" chart:name=\"secondary-y\" chart:style-name=\"markerAxis\"/>\n%8"
            "</chart:plot-area></chart:chart></office:chart></office:body></office:document-content>\n")
            .arg(QLatin1String(Namespaces), valueFormat, styles)
            .arg(C.Width)
            .arg(C.Height)
            .arg(Esc(C.Title), Esc(C.ValueTitle), series, ChartFont());
    // The dash patterns go into the object's styles.xml, where the line styles and the marker find
    // them by name.
    const QString dashes = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles %1><office:styles>"
        "<draw:stroke-dash draw:name=\"Dash\" draw:style=\"rect\" draw:dots1=\"1\" draw:dots1-length=\"0.25cm\" "
        "draw:distance=\"0.12cm\"/><draw:stroke-dash draw:name=\"Dot\" draw:style=\"round\" draw:dots1=\"1\" "
        "draw:dots1-length=\"0.02cm\" draw:distance=\"0.1cm\"/></office:styles></office:document-styles>\n")
                               .arg(QLatin1String(Namespaces));
    // Content first, styles second: OdsPackage takes them apart by position, and as both are
    // strings the compiler would not notice a swap.
    return {content, dashes};
}
