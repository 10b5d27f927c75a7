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
        const char16_t u = c.unicode();
        if (u == u'<') {
            m_equals = 0;
            m_quote = 0;
            m_after = 0;
            continue;
        }
        if (m_after < 8) {
            m_head[m_after++] = u;
            const QStringView head(m_head, m_after);
            if ((m_after == 7 && head.compare(u"!ENTITY", Qt::CaseInsensitive) == 0) ||
                (m_after == 8 && head.compare(u"!ATTLIST", Qt::CaseInsensitive) == 0))
                return false;
        }
        if (m_quote != 0) {
            if (u == m_quote)
                m_quote = 0;
        } else if (u == u'"' || u == u'\'') {
            m_quote = u;
        } else if (u == u'=' && ++m_equals > kMaxAttributes) {
            return false;
        }
    }
    return true;
}

} // namespace xllo::sizecount
