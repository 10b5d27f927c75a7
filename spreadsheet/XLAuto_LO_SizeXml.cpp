#include "spreadsheet/XLAuto_LO_SizeXml.h"

#include <algorithm>

namespace xllo::sizecount {

QXmlStreamReader::TokenType XmlInPieces::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (m_pending > 0) {
            m_tick.worked(m_pending);
            m_pending = 0;
        }
        if (token == QXmlStreamReader::Invalid && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
            m_fed < m_text.size()) {
            if (m_held >= kMaxXmlToken || !give(std::min(kPiece, m_text.size() - m_fed)))
                return refuse();
            continue;
        }
        m_held = 0;
        switch (token) {
        case QXmlStreamReader::StartDocument: {
            // The reader has read the XML declaration (or found none), and
            // decodes the text from its start as the declaration says, or
            // else as its first bytes tell; nothing after the declaration
            // has been read yet.
            const QStringView declared = m_xml.documentEncoding();
            if (!declared.isEmpty())
                m_decoder = QStringDecoder(declared.toString().toUtf8().constData());
            else
                m_decoder = QStringDecoder(
                    QStringDecoder::encodingForData(QByteArrayView(m_text).sliced(m_from, m_fed - m_from), u'<')
                        .value_or(QStringDecoder::Utf8));
            if (!m_decoder.isValid() || !lookThrough(m_from, m_fed))
                return refuse();
            break;
        }
        case QXmlStreamReader::StartElement: {
            if (++m_depth > kMaxDepth)
                return refuse();
            if (m_xml.namespaceProcessing()) {
                const qsizetype declared = m_xml.namespaceDeclarations().size();
                if (declared > 0) {
                    m_declaring.emplace_back(m_depth, declared);
                    m_inScope += declared;
                    if (m_inScope > kMaxAttributes)
                        return refuse();
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!m_declaring.empty() && m_declaring.back().first == m_depth) {
                m_inScope -= m_declaring.back().second;
                m_declaring.pop_back();
            }
            if (--m_depth == 0 && m_fed < m_text.size()) {
                // The root element has ended: a reader that runs out of text
                // here takes the document to end.
                if (m_text.size() - m_fed > kMaxXmlToken || !give(m_text.size() - m_fed))
                    return refuse();
            }
            break;
        default:
            break;
        }
        // However much a token cost, the poll may run after it.
        m_tick();
        return token;
    }
}

QXmlStreamReader::TokenType XmlInPieces::refuse()
{
    m_unreadable = true;
    return QXmlStreamReader::Invalid;
}

bool XmlInPieces::give(qsizetype n)
{
    // Before the reader has read the XML declaration, what it is given is
    // looked through once it has.
    if (m_decoder.isValid() && !lookThrough(m_fed, m_fed + n))
        return false;
    m_xml.addData(m_text.mid(m_fed, n));
    m_fed += n;
    m_held += n;
    m_pending += m_held;
    return true;
}

bool XmlInPieces::lookThrough(qsizetype from, qsizetype to)
{
    const QString text = m_decoder.decode(QByteArrayView(m_text).sliced(from, to - from));
    m_tick.worked(to - from);
    for (const QChar c : text) {
        if (!step(c.unicode()))
            return false;
    }
    return true;
}

// One more character of the text; false where the text is one that cannot
// be read.
bool XmlInPieces::step(char16_t u)
{
    switch (m_place) {
    case Place::Content:
    case Place::Subset:
        if (u == u'<') {
            m_place = Place::Markup;
            m_after = 0;
        } else if (u == u']' && m_place == Place::Subset) {
            m_place = Place::SubsetEnd;
        }
        return true;
    case Place::SubsetEnd:
        if (u == u'>') {
            m_inSubset = false;
            m_place = Place::Content;
        }
        return true;
    case Place::Markup:
        return markup(u);
    case Place::Tag:
    case Place::DocType:
    case Place::Declaration:
        // The reader takes no '<' in a tag or declaration but in the quoted
        // names of a document type or notation.
        if (m_quote != 0) {
            if (u == m_quote)
                m_quote = 0;
            else if (u == u'<' && m_place == Place::Tag)
                return false;
        } else if (u == u'<') {
            return false;
        } else if (u == u'"' || u == u'\'') {
            m_quote = u;
        } else if (u == u'=' && m_place == Place::Tag) {
            return ++m_equals <= kMaxAttributes;
        } else if (u == u'[' && m_place == Place::DocType) {
            m_inSubset = true;
            m_place = Place::Subset;
        } else if (u == u'>') {
            leave();
        }
        return true;
    case Place::Comment:
    case Place::CData:
    case Place::Instruction: {
        // Each ends at its first "-->", "]]>" or "?>", whatever is before.
        const char16_t mark = m_place == Place::Comment ? u'-' : m_place == Place::CData ? u']' : u'?';
        if (u == u'>' && m_run >= (m_place == Place::Instruction ? 1 : 2))
            leave();
        else
            m_run = u == mark ? m_run + 1 : 0;
        return true;
    }
    }
    return false;
}

// A character after a '<': what follows it is a processing instruction
// ('<?'), a tag, or, after '<!', a comment, a CDATA section, the document
// type or, in the internal subset, a declaration. Entities and attribute
// lists are declared nowhere, in whatever case; in the content, the reader
// takes nothing else after '<!'.
bool XmlInPieces::markup(char16_t u)
{
    if (m_after == 0 && u == u'?') {
        m_place = Place::Instruction;
        m_run = 0;
        return true;
    }
    m_quote = 0;
    if (m_after == 0 && u != u'!') {
        if (m_inSubset)
            return false;
        m_place = Place::Tag;
        m_equals = 0;
        return step(u);
    }
    m_head[m_after++] = u;
    const QStringView head(m_head, m_after);
    struct Kind {
        QStringView name;
        Qt::CaseSensitivity cs;
        Place place; // Markup: a declaration no text the count reads may hold
        bool inContent, inSubset;
    };
    static constexpr Kind kinds[] = {
        {u"!--", Qt::CaseSensitive, Place::Comment, true, true},
        {u"![CDATA[", Qt::CaseSensitive, Place::CData, true, false},
        {u"!DOCTYPE", Qt::CaseSensitive, Place::DocType, true, false},
        {u"!ENTITY", Qt::CaseInsensitive, Place::Markup, true, true},
        {u"!ATTLIST", Qt::CaseInsensitive, Place::Markup, true, true},
    };
    bool known = false;
    for (const Kind& kind : kinds) {
        if (!(m_inSubset ? kind.inSubset : kind.inContent) || !kind.name.startsWith(head, kind.cs))
            continue;
        if (head.size() < kind.name.size()) {
            known = true;
            continue;
        }
        if (kind.place == Place::Markup)
            return false;
        m_place = kind.place;
        m_run = 0;
        return true;
    }
    if (known)
        return true;
    if (!m_inSubset)
        return false;
    m_place = Place::Declaration;
    return step(u);
}

} // namespace xllo::sizecount
