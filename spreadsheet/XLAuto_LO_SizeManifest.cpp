#include "spreadsheet/XLAuto_LO_SizeManifest.h"

#include <QXmlStreamReader>

namespace xllo::sizecount {

bool ListsEncryptedMembers(const QByteArray& manifest, Ticker& tick)
{
    if (manifest.contains("encryption-data"))
        return true;
    QXmlStreamReader xml(manifest);
    xml.setNamespaceProcessing(false);
    for (qint64 n = 0; !xml.atEnd(); ++n) {
        if (n % 1024 == 0)
            tick();
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("encryption-data"))
                return true;
            break;
        case QXmlStreamReader::DTD:
            if (!xml.entityDeclarations().isEmpty())
                return true;
            break;
        case QXmlStreamReader::EntityReference:
            return true;
        default:
            break;
        }
    }
    return xml.hasError();
}

} // namespace xllo::sizecount
