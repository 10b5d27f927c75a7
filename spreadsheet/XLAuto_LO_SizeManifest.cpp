/*
 * Reads a manifest token by token and stops at the first sign of encryption; in doubt the answer
 * is true.
 */
#include "spreadsheet/XLAuto_LO_SizeManifest.h"
#include "spreadsheet/XLAuto_LO_SizeXml.h"

namespace xllo::sizecount {

bool ListsEncryptedMembers(const QByteArray& manifest, Ticker& tick)
{
    XmlInPieces xml(manifest, 0, tick);
    // With namespace processing off, a prefix that was never declared does not end the reading as
    // an error.
    xml.reader().setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        switch (xml.next()) {
        case QXmlStreamReader::StartElement:
            if (xml.reader().name() == QLatin1String("encryption-data"))
                return true;
            break;
        case QXmlStreamReader::DTD:
            if (!xml.reader().entityDeclarations().isEmpty())
                return true;
            break;
        case QXmlStreamReader::EntityReference:
            return true;
        default:
            break;
        }
    }
    return xml.failed();
}

} // namespace xllo::sizecount
