#pragma once
// XML that the count reads (an OpenDocument package's manifest, the
// description of an agile encryption), given to the reader a piece at a
// time so that its work between two points stays bounded. Included only by
// XLAuto_LO_Size*.cpp.
#include "spreadsheet/XLAuto_LO_SizeSource.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace xllo::sizecount {

// The reader goes through a piece once it has it, and through a token
// again from its start each time a piece ends inside it; given a whole
// text, it goes through it all at once, and a long token costs it more
// than its length. So a token of more than kMaxXmlToken bytes is not read:
// the text is then taken as one that cannot be read. What follows the root
// element is given whole, as the reader judges it only once it has it all;
// more than kMaxXmlToken bytes of it is taken so too. No writer of a
// workbook makes either.
//
// Within a token, the reader's work can grow faster than the token: it
// looks for each attribute of an element among those before it, and for
// each prefix among all the namespaces in scope; it expands entities, and
// applies the defaults of a document type's attribute lists to every
// element. So each piece is looked through, in the encoding the reader
// reads it in, before the reader has it, and a text is taken as one that
// cannot be read where an element has more than kMaxAttributes attributes
// (counted as the signs '=' in its tag outside the quoted values), where
// its document type declares entities or attribute lists, where more than
// kMaxAttributes namespaces are in scope, or where elements nest more than
// kMaxDepth deep (the reader holds some 170 bytes for each open element).
// The look-through knows where XML has attributes and declarations: in tags
// and in the document type. Comments, CDATA sections, processing
// instructions and character data are gone through to their ends whatever
// they hold (a comment of '=' signs, the word ENTITY after a '<' in a
// comment), as the reader takes them as text. Markup the reader refuses
// where it stands (a '<' inside a tag, a declaration in the content) is
// refused by the look-through before the reader has it.
// The most a writer puts on one element is a few dozen attributes,
// namespaces included; the manifests and encryptions they write nest four
// deep and declare neither entities nor attribute lists. With these
// bounds a token costs the reader some milliseconds at most, and there is
// a point after each one.
class XmlInPieces {
public:
    static constexpr qsizetype kPiece = 64 << 10;
    static constexpr qsizetype kMaxXmlToken = 256 << 10;
    static constexpr int kMaxAttributes = 256;
    static constexpr int kMaxDepth = 256;

    // The XML in `text` from `from` on.
    XmlInPieces(const QByteArray& text, qsizetype from, Ticker& tick)
        : m_text(text), m_from(from), m_fed(from), m_tick(tick)
    {
    }
    XmlInPieces(const XmlInPieces&) = delete;
    XmlInPieces& operator=(const XmlInPieces&) = delete;

    QXmlStreamReader& reader() { return m_xml; }
    // The next token, as QXmlStreamReader::readNext() gives it; Invalid
    // where the text is found to be one that cannot be read.
    QXmlStreamReader::TokenType next();
    bool atEnd() const { return m_unreadable || m_xml.atEnd(); }
    // Whether the text cannot be read to its end.
    bool failed() const { return m_unreadable || m_xml.hasError(); }

private:
    bool give(qsizetype n);
    bool lookThrough(qsizetype from, qsizetype to);
    QXmlStreamReader::TokenType refuse();
    // Where the look-through stands in the text.
    enum class Place : quint8 {
        Content,     // character data, or the prolog between its parts
        Markup,      // after a '<', its kind not yet known
        Tag,         // a start or end tag
        Comment,
        CData,
        Instruction, // a processing instruction (the XML declaration among them)
        DocType,     // the document type before its internal subset
        Subset,      // the internal subset between its declarations
        Declaration, // a declaration in the internal subset
        SubsetEnd,   // after the internal subset's ']'
    };
    bool step(char16_t u);
    bool markup(char16_t u);
    void leave() { m_place = m_inSubset ? Place::Subset : Place::Content; }

    QXmlStreamReader m_xml;
    const QByteArray m_text;
    const qsizetype m_from;
    qsizetype m_fed;
    Ticker& m_tick;
    qsizetype m_held = 0;    // bytes given since the piece in which the last token ended
    qint64 m_pending = 0;    // work given the reader, told once it has done it
    int m_depth = 0;         // of the elements open
    bool m_unreadable = false;
    // The text as the reader decodes it (set once the reader has read the
    // XML declaration, which may name the encoding), and where the
    // look-through stands in it: whether in the internal subset; in a tag,
    // the signs '=' outside quotes and the quote open (in a declaration,
    // the quote); after a '<', the characters that tell its kind;
    // in a comment, CDATA section or instruction, how much of its end has
    // been seen.
    QStringDecoder m_decoder;
    Place m_place = Place::Content;
    bool m_inSubset = false;
    int m_equals = 0;
    char16_t m_quote = 0;
    int m_run = 0;
    int m_after = 0;
    char16_t m_head[8] = {};
    // The open elements that declare namespaces (their depth, how many),
    // and the namespaces in scope.
    std::vector<std::pair<int, qsizetype>> m_declaring;
    qsizetype m_inScope = 0;
};

} // namespace xllo::sizecount
