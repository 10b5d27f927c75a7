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
            if (m_held >= kMaxXmlToken) {
                m_tooLong = true;
                return token;
            }
            give(std::min(kPiece, m_text.size() - m_fed));
            continue;
        }
        m_held = 0;
        if (token == QXmlStreamReader::StartElement)
            ++m_depth;
        else if (token == QXmlStreamReader::EndElement && --m_depth == 0 && m_fed < m_text.size()) {
            // The root element has ended: a reader that runs out of text
            // here takes the document to end.
            if (m_text.size() - m_fed > kMaxXmlToken)
                m_tooLong = true;
            else
                give(m_text.size() - m_fed);
        }
        return token;
    }
}

void XmlInPieces::give(qsizetype n)
{
    m_xml.addData(m_text.mid(m_fed, n));
    m_fed += n;
    m_held += n;
    m_pending += m_held;
}

} // namespace xllo::sizecount
