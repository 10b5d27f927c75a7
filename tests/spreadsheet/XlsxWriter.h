/*
 * Builds a one-sheet workbook in memory as named XML parts and packs them into an uncompressed
 * zip. A caller joins the strings of the cell functions, wraps them with Row, gathers the rows in
 * a Book, sets its other fields and calls Save, which sends Files() through Zip to disk. The cell
 * functions know nothing of the Book: a style number must be a position in its xfs, and a shared
 * text index a position in its sharedTexts. Texts and formulas pass through Escape, but cell
 * references, cached errors and finished rows go in as they are.
 */
#pragma once
// Writes small .xlsx workbooks the way other tools write them (inline or
// shared texts, a style record per cell if asked, cached formula results, a
// request to recalculate on load), for tests and the benchmark. Header only.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace xlsxgen {

// The CRC-32 that zip headers carry, worked out a byte at a time from a table filled on the first
// call. Empty data gives 0, as the start value and the final xor cancel out.
inline uint32_t Crc32(const QByteArray& data)
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Eight steps, one per bit, lowest bit first; the polynomial is therefore in its
            // bit-reversed form and the shifts go right. For i = 128, seven shifts bring c to 1
            // and the eighth leaves 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    // The low byte of the running value, mixed with the data byte, picks the entry; the other
    // three bytes move down.
    for (char ch : data)
        crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// A zip archive of stored (uncompressed) members.
inline QByteArray Zip(const std::vector<std::pair<QByteArray, QByteArray>>& files)
{
    // A zip lists its members in a directory behind all of them, so one pass fills both buffers
    // and they are joined at the end.
    QByteArray out, dir;
    // Zip numbers are stored low byte first: 0x04034b50 comes out as 50 4B 03 04, which starts
    // with the letters PK.
    auto u16 = [](QByteArray& b, uint32_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](QByteArray& b, uint32_t v) { u16(b, v & 0xFFFF); u16(b, v >> 16); };
    for (const auto& [name, data] : files) {
        // Taken before the member's header is added, because the directory must point at the
        // header's first byte and not at the data.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = Crc32(data);
        const uint32_t size = static_cast<uint32_t>(data.size());
        // Signature, version 2.0, no flags, method 0 (stored), time 0 and the date 0x21, which is
        // 1 January 1980 (month 1 shifted by 5, plus day 1). The fixed date keeps the output the
        // same for the same input.
        u32(out, 0x04034b50); u16(out, 20); u16(out, 0); u16(out, 0); u16(out, 0); u16(out, 0x21);
        // Packed and unpacked size are equal because nothing is compressed. The closing 0 is the
        // length of the extra field, so the data follows the name at once.
        u32(out, crc); u32(out, size); u32(out, size); u16(out, static_cast<uint32_t>(name.size())); u16(out, 0);
        out += name;
        out += data;
        // Repeats the fields of the member's own header, with one more version in front (that of
        // the writer). The two must agree, as readers may compare them.
        u32(dir, 0x02014b50); u16(dir, 20); u16(dir, 20); u16(dir, 0); u16(dir, 0); u16(dir, 0); u16(dir, 0x21);
        u32(dir, crc); u32(dir, size); u32(dir, size); u16(dir, static_cast<uint32_t>(name.size()));
        // No extra field, no comment, disk 0, no attributes; then the place of the member's
        // header.
        u16(dir, 0); u16(dir, 0); u16(dir, 0); u16(dir, 0); u32(dir, 0); u32(dir, offset);
        dir += name;
    }
    const uint32_t dirOffset = static_cast<uint32_t>(out.size());
    out += dir;
    // The end record, by which readers find the directory. The number of members stands twice, for
    // this disk and for the whole archive, and the last 0 says that no comment follows. With no
    // files the archive is this 22-byte record alone.
    u32(out, 0x06054b50); u16(out, 0); u16(out, 0);
    u16(out, static_cast<uint32_t>(files.size())); u16(out, static_cast<uint32_t>(files.size()));
    u32(out, static_cast<uint32_t>(dir.size())); u32(out, dirOffset); u16(out, 0);
    return out;
}

// A text as XML character data, as spreadsheet programs write it: a CR as a
// character reference (XML reads a bare one as a line feed), and a control
// character XML cannot hold as "_xHHHH_".
inline QByteArray Escape(const QString& s)
{
    QString out;
    // The HTML escaping comes first; done later, it would turn the ampersand of the CR reference
    // added below into "&amp;amp;". It also covers double quotes, so the result fits in the
    // attributes written here too.
    for (const QChar ch : s.toHtmlEscaped()) {
        // Tab and line feed pass unchanged, as XML allows them. Others below 0x20 become four hex
        // digits: 0x01 gives "_x0001_".
        if (ch == QLatin1Char('\r'))
            out += QLatin1String("&#13;");
        else if (ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n'))
            out += QStringLiteral("_x%1_").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out.toUtf8();
}

// Cells of a row, in the sheet's XML form.
inline QByteArray NumberCell(const QByteArray& ref, double v, int style = 0)
{
    // 17 significant digits bring back exactly the same double when read: 0.1 is written as
    // 0.10000000000000001.
    return "<c r=\"" + ref + "\" s=\"" + QByteArray::number(style) + "\"><v>" + QByteArray::number(v, 'g', 17) + "</v></c>";
}
// Carries its text within the cell, so it needs no entry in the shared texts.
inline QByteArray TextCell(const QByteArray& ref, const QString& t, int style = 0)
{
    return "<c r=\"" + ref + "\" s=\"" + QByteArray::number(style) + "\" t=\"inlineStr\"><is><t>" + Escape(t) +
           "</t></is></c>";
}
inline QByteArray EmptyCell(const QByteArray& ref, int style)
{
    return "<c r=\"" + ref + "\" s=\"" + QByteArray::number(style) + "\"/>";
}
// A formula with the result the writer cached for it.
inline QByteArray FormulaCell(const QByteArray& ref, const QString& formula, double cached, int style = 0)
{
    // The formula is escaped because it may hold comparison or joining signs, such as A1&B1. In
    // this format it stands without a leading equals sign.
    return "<c r=\"" + ref + "\" s=\"" + QByteArray::number(style) + "\"><f>" + Escape(formula) + "</f><v>" +
           QByteArray::number(cached, 'g', 17) + "</v></c>";
}
// A formula whose result the writer cached as an error (its text, as "#N/A").
inline QByteArray ErrorFormulaCell(const QByteArray& ref, const QString& formula, const QByteArray& cached, int style = 0)
{
    // The type "e" makes readers take the value as an error and not as a number. The cached text
    // is not escaped, so it must already be valid XML.
    return "<c r=\"" + ref + "\" s=\"" + QByteArray::number(style) + "\" t=\"e\"><f>" + Escape(formula) + "</f><v>" +
           cached + "</v></c>";
}
// The text at index (from 0) of the workbook's shared texts.
inline QByteArray SharedTextCell(const QByteArray& ref, int index, int style = 0)
{
    // The type "s" turns the value into a position in the shared texts: index 0 shows the first
    // one, not the number 0.
    return "<c r=\"" + ref + "\" s=\"" + QByteArray::number(style) + "\" t=\"s\"><v>" + QByteArray::number(index) +
           "</v></c>";
}
// Rows count from 1, and the references in the cells must name the same row: r = 3 goes with A3,
// B3 and so on.
inline QByteArray Row(int r, const QByteArray& cells)
{
    return "<row r=\"" + QByteArray::number(r) + "\">" + cells + "</row>";
}

// A workbook of one worksheet. numFmts: extra number formats (ids from 164);
// xfs: the numFmtId of each cell style record, record 0 first.
struct Book {
    QString sheetName = QStringLiteral("Tasks");
    // The format at position i gets the id 164 + i; lower ids belong to the built-in formats. A
    // format takes effect only through an entry in xfs.
    QStringList numFmts;
    // A cell's style number is a position in this list. The single 0 (General) serves the default
    // style 0 of the cell functions, so the list must keep at least one entry.
    std::vector<int> xfs{0};
    // The joined results of Row, in rising order of row number.
    QByteArray rows;
    bool fullCalcOnLoad = false;
    // The program the workbook says wrote it (docProps/app.xml); none when
    // empty. The office trusts the cached results of some programs only.
    QString application;
    // The texts that cells share (xl/sharedStrings.xml); none when empty.
    QStringList sharedTexts;

    // The workbook's parts, by name.
    std::vector<std::pair<QByteArray, QByteArray>> Files() const
    {
        QByteArray styles = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        // The element is left out when there are no extra formats. The parts of the style sheet
        // must keep the order used here, which the schema fixes.
        if (!numFmts.isEmpty()) {
            styles += "<numFmts count=\"" + QByteArray::number(numFmts.size()) + "\">";
            for (int i = 0; i < numFmts.size(); ++i)
                styles += "<numFmt numFmtId=\"" + QByteArray::number(164 + i) + "\" formatCode=\"" + Escape(numFmts[i]) +
                          "\"/>";
            styles += "</numFmts>";
        }
        // The style records below refer to font, fill and border 0, so one of each must exist.
        // Spreadsheet programs reserve the first two fills for "none" and "gray125", hence both.
        styles += "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                  "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                  "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                  "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                  "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
        styles += "<cellXfs count=\"" + QByteArray::number(static_cast<qsizetype>(xfs.size())) + "\">";
        // Written in list order, as the position is the style number: with xfs {0, 14, 164}, a
        // cell of style 2 gets the first of numFmts.
        for (int id : xfs)
            styles += "<xf numFmtId=\"" + QByteArray::number(id) +
                      "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
        styles += "</cellXfs></styleSheet>";
        const QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                 "<sheetData>" + rows + "</sheetData></worksheet>";
        // The sheet's rId1 is looked up in the workbook's relationships below, so the two ids must
        // stay equal.
        const QByteArray workbook =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets><sheet name=\"" + Escape(sheetName) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
            (fullCalcOnLoad ? QByteArray("<calcPr fullCalcOnLoad=\"1\"/>") : QByteArray("<calcPr/>")) + "</workbook>";
        // A part's type comes from its override, or else from its extension. The overrides of the
        // two optional parts hang on the same tests that add those parts at the end; change them
        // together.
        const QByteArray types =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>" +
            (sharedTexts.isEmpty() ? QByteArray()
                                   : QByteArray("<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                                                "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>")) +
            (application.isEmpty() ? QByteArray()
                                   : QByteArray("<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
                                                "vnd.openxmlformats-officedocument.extended-properties+xml\"/>")) +
            "</Types>";
        // Where a reader starts: this leads from the package to the workbook. Targets are relative
        // to the package's root.
        const QByteArray rels =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/>" +
            (application.isEmpty() ? QByteArray()
                                   : QByteArray("<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                                                "officeDocument/2006/relationships/extended-properties\" "
                                                "Target=\"docProps/app.xml\"/>")) +
            "</Relationships>";
        // Targets here are relative to xl/, the workbook's folder. Ids count per relationships
        // part, so rId2 may also stand in the package's own list.
        const QByteArray wbRels =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/>" +
            (sharedTexts.isEmpty() ? QByteArray()
                                   : QByteArray("<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                                                "officeDocument/2006/relationships/sharedStrings\" "
                                                "Target=\"sharedStrings.xml\"/>")) +
            "</Relationships>";
        // Zip keeps this order. The names must match the overrides and relationship targets above,
        // or readers will not find the parts.
        std::vector<std::pair<QByteArray, QByteArray>> parts = {
            {"[Content_Types].xml", types},     {"_rels/.rels", rels},
            {"xl/workbook.xml", workbook},      {"xl/_rels/workbook.xml.rels", wbRels},
            {"xl/worksheets/sheet1.xml", sheet}, {"xl/styles.xml", styles}};
        if (!sharedTexts.isEmpty()) {
            QByteArray shared = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                                QByteArray::number(sharedTexts.size()) + "\" uniqueCount=\"" +
                                QByteArray::number(sharedTexts.size()) + "\">";
            // Duplicates are kept, since dropping one would shift the index of every later text.
            // The space attribute keeps blanks at the ends of a text.
            for (const QString& t : sharedTexts)
                shared += "<si><t xml:space=\"preserve\">" + Escape(t) + "</t></si>";
            parts.push_back({"xl/sharedStrings.xml", shared + "</sst>"});
        }
        if (!application.isEmpty())
            parts.push_back({"docProps/app.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "extended-properties\"><Application>" + Escape(application) + "</Application></Properties>"});
        return parts;
    }

    // Replaces any file already at the path. Gives false when it cannot be opened for writing, as
    // when its folder does not exist.
    bool Save(const QString& path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(Zip(Files()));
        // Pushes out what QFile still holds in its buffer before reporting; the file is closed
        // when f goes out of scope.
        return f.flush();
    }
};

} // namespace xlsxgen
