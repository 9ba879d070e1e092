/*
 * Reads what the executable carries as Qt resources and examines the manifest for its common
 * controls version. A manifest that cannot be opened comes back as an empty array, a form
 * description as nullopt.
 */
#include "executable_resources.h"

#include <QFile>
#include <QXmlStreamReader>
#include <string>

#include "form_loader.h"
#include "published.h"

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
        // Only an identity inside a dependentAssembly counts, since a manifest names its own
        // application with the same element.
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

std::optional<std::string> FormResourceText(const TPublished& published) {
    const std::string_view file = published.formFile;
    // A string_view promises no terminating zero, so its length is passed along.
    QFile resource(":/forms/" + QString::fromUtf8(file.data(), qsizetype(file.size())));
    if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = resource.readAll();
    return std::string(text.constData(), std::size_t(text.size()));
}
