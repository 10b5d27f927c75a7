#pragma once
// XML that the count reads (an OpenDocument package's manifest, the
// description of an agile encryption), given to the reader a piece at a
// time so that its work between two points stays bounded. Included only by
// XLAuto_LO_Size*.cpp.
#include "spreadsheet/XLAuto_LO_SizeSource.h"

#include <QXmlStreamReader>

namespace xllo::sizecount {

// The reader goes through a piece once it has it, and through a token
// again from its start each time a piece ends inside it; given a whole
// text, it goes through it all at once, and a long token costs it more
// than its length. So a token of more than kMaxXmlToken bytes is not read:
// the text is then taken as one that cannot be read. What follows the root
// element is given whole, as the reader judges it only once it has it all;
// more than kMaxXmlToken bytes of it is taken so too. No writer of a
// workbook makes either.
class XmlInPieces {
public:
    static constexpr qsizetype kPiece = 64 << 10;
    static constexpr qsizetype kMaxXmlToken = 256 << 10;

    // The XML in `text` from `from` on.
    XmlInPieces(const QByteArray& text, qsizetype from, Ticker& tick) : m_text(text), m_fed(from), m_tick(tick) {}
    XmlInPieces(const XmlInPieces&) = delete;
    XmlInPieces& operator=(const XmlInPieces&) = delete;

    QXmlStreamReader& reader() { return m_xml; }
    // The next token, as QXmlStreamReader::readNext() gives it.
    QXmlStreamReader::TokenType next();
    bool atEnd() const { return m_tooLong || m_xml.atEnd(); }
    // Whether the text cannot be read to its end.
    bool failed() const { return m_tooLong || m_xml.hasError(); }

private:
    void give(qsizetype n);

    QXmlStreamReader m_xml;
    const QByteArray m_text;
    qsizetype m_fed;
    Ticker& m_tick;
    qsizetype m_held = 0;    // bytes given since the piece in which the last token ended
    qint64 m_pending = 0;    // work given the reader, told once it has done it
    int m_depth = 0;         // of the elements open
    bool m_tooLong = false;
};

} // namespace xllo::sizecount
