/*
 * Reads the application manifest from the program's resources and tells whether it asks for
 * version 6 of the common controls. A resource that cannot be opened gives an empty array, in
 * which no request is found.
 */
#include "application_manifest.h"

#include <QFile>
#include <QXmlStreamReader>

QByteArray ReadApplicationManifest() {
    QFile file(":/manifest/application.manifest");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool RequestsCommonControls6(const QByteArray& manifest) {
    QXmlStreamReader xml(manifest);
    bool inDependency = false;
    bool requested = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"dependentAssembly") inDependency = true;
        if (xml.isEndElement() && xml.name() == u"dependentAssembly") inDependency = false;
        if (inDependency && xml.isStartElement() && xml.name() == u"assemblyIdentity") {
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QStringLiteral("type")) == u"win32" && a.value(QStringLiteral("name")) == u"Microsoft.Windows.Common-Controls" &&
                a.value(QStringLiteral("version")).startsWith(u"6.") &&
                a.value(QStringLiteral("publicKeyToken")).compare(u"6595b64144ccf1df", Qt::CaseInsensitive) == 0)
                requested = true;
        }
    }
    // A manifest that does not parse is no request at all.
    return requested && !xml.hasError();
}
