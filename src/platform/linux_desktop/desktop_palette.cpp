/*
 * Builds a QPalette for the desktop's look, either from fixed Adwaita colours or from a KDE colour
 * file. Both public functions fill a PaletteColours and hand it to PaletteOf, which spreads those
 * colours over Qt's roles and its active, inactive and disabled groups. The KDE path first parses
 * the whole file into a flat map, then looks up each colour in it, so a missing or malformed entry
 * costs only that one colour. No state is kept between calls.
 */
#include "desktop_palette.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <string>
#include <optional>

#include "start_files.h"

namespace {

// A kdeglobals file's "[Group]" and "Key=Value" lines, as "Group/Key".
// The file is read as the start reads its files (start_files.h): a FIFO or
// a device there leaves the scheme unread, never the program waiting.
using KdeSettings = QHash<QString, QString>;
constexpr std::size_t kMostKdeGlobals = 1 << 20;

KdeSettings ReadKdeSettings(const QString& path) {
    KdeSettings settings;
    const std::optional<std::string> text = ReadStartFile(QFile::encodeName(path).toStdString(), kMostKdeGlobals);
    // An empty map makes every later lookup miss, so KdePalette then works from its fallback
    // colours alone.
    if (!text) return settings;
    QString group;
    for (const QString& raw : QString::fromUtf8(text->data(), qsizetype(text->size())).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Only the outer brackets go: "[Colors:Window][Inactive]" becomes the group
            // "Colors:Window][Inactive", so its keys cannot overwrite those of "Colors:Window".
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The split is at the first '=', so a value may contain more of them; a line with none, or
        // with nothing before it, is dropped. A repeated key keeps its last value.
        if (equals > 0) settings.insert(group + u'/' + line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return settings;
}

// "239,240,241" (or with an alpha after them).
std::optional<QColor> KdeColour(const KdeSettings& file, const QString& group, const char* key) {
    const QStringList parts = file.value(group + u'/' + QLatin1String(key)).split(u',');
    // A missing key gives an empty string and so fewer than three parts, as does a colour written
    // without commas.
    if (parts.size() < 3) return std::nullopt;
    // Alpha starts opaque, so "239,240,241" gives 239, 240, 241, 255. Parts after the fourth are
    // ignored.
    int channels[4] = {0, 0, 0, 255};
    for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 4); ++i) {
        bool ok = false;
        channels[i] = parts[i].trimmed().toInt(&ok);
        // One bad channel rejects the whole colour: "239,240,256" yields nothing rather than a
        // clamped value.
        if (!ok || channels[i] < 0 || channels[i] > 255) return std::nullopt;
    }
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

// A default QColor is invalid and PaletteOf copies every field unchecked, so whoever fills this
// must set them all.
struct PaletteColours {
    QColor window, windowText, button, buttonText, base, alternateBase, text, disabled, highlight, highlightedText,
        toolTipBase, toolTipText, link;
};

// Light, mid and dark shades from the button's colour, as Qt makes them.
QPalette PaletteOf(const PaletteColours& colours) {
    // This constructor fills every role, including the shades; the loop then replaces those with a
    // known colour, so it has to come first.
    QPalette palette(colours.button, colours.window);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        palette.setColor(group, QPalette::WindowText, off ? colours.disabled : colours.windowText);
        palette.setColor(group, QPalette::ButtonText, off ? colours.disabled : colours.buttonText);
        palette.setColor(group, QPalette::Text, off ? colours.disabled : colours.text);
        palette.setColor(group, QPalette::Base, colours.base);
        palette.setColor(group, QPalette::AlternateBase, colours.alternateBase);
        palette.setColor(group, QPalette::Highlight, colours.highlight);
        palette.setColor(group, QPalette::HighlightedText, colours.highlightedText);
        palette.setColor(group, QPalette::ToolTipBase, colours.toolTipBase);
        palette.setColor(group, QPalette::ToolTipText, colours.toolTipText);
        palette.setColor(group, QPalette::Link, colours.link);
        // Placeholder text is dimmed in all three groups, not only the disabled one.
        palette.setColor(group, QPalette::PlaceholderText, colours.disabled);
    }
    return palette;
}

}  // namespace

QPalette AdwaitaPalette(bool dark, Adwaita adwaita) {
    PaletteColours colours;
    if (adwaita == Adwaita::gnome48) {
        colours.window = dark ? QColor(0x22, 0x22, 0x26) : QColor(0xfa, 0xfa, 0xfb);
        // 80 % of a bluish black on the window
        colours.windowText = dark ? QColor(0xff, 0xff, 0xff) : QColor(0x32, 0x32, 0x37);
        colours.button = dark ? QColor(0x38, 0x38, 0x3c) : QColor(0xe6, 0xe6, 0xe7);  // 10 % of the text
        colours.base = dark ? QColor(0x1d, 0x1d, 0x20) : QColor(0xff, 0xff, 0xff);
        // For the dark red channel, halfway between window 34 and text 255 is 144.5, rounded to
        // 145 (0x91).
        colours.disabled = dark ? QColor(0x91, 0x91, 0x93) : QColor(0x96, 0x96, 0x99);  // half the text
    } else {
        colours.window = dark ? QColor(0x24, 0x24, 0x24) : QColor(0xfa, 0xfa, 0xfa);
        colours.windowText = dark ? QColor(0xff, 0xff, 0xff) : QColor(0x32, 0x32, 0x32);  // 80 % black on the window
        colours.button = dark ? QColor(0x3a, 0x3a, 0x3a) : QColor(0xe1, 0xe1, 0xe1);      // 10 % of the text
        colours.base = dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xff, 0xff, 0xff);
        colours.disabled = dark ? QColor(0x92, 0x92, 0x92) : QColor(0x96, 0x96, 0x96);  // half the text
    }
    // These copies need windowText, base and window already chosen by the branches above.
    colours.buttonText = colours.text = colours.toolTipText = colours.windowText;
    colours.toolTipBase = colours.base;
    colours.alternateBase = colours.window;
    colours.highlight = QColor(0x35, 0x84, 0xe4);
    colours.highlightedText = Qt::white;
    colours.link = dark ? QColor(0x78, 0xae, 0xed) : QColor(0x1c, 0x71, 0xd8);
    return PaletteOf(colours);
}

QPalette KdePalette(const QString& kdeglobals, const QPalette& fallback) {
    const KdeSettings file = ReadKdeSettings(kdeglobals);
    const auto colour = [&](const char* group, const char* key, const QColor& otherwise) {
        // The fallback applies to each key separately, so a partial scheme mixes its own colours
        // with the fallback's.
        return KdeColour(file, QLatin1String(group), key).value_or(otherwise);
    };
    PaletteColours colours;
    colours.window = colour("Colors:Window", "BackgroundNormal", fallback.color(QPalette::Window));
    colours.windowText = colour("Colors:Window", "ForegroundNormal", fallback.color(QPalette::WindowText));
    colours.button = colour("Colors:Button", "BackgroundNormal", fallback.color(QPalette::Button));
    colours.buttonText = colour("Colors:Button", "ForegroundNormal", fallback.color(QPalette::ButtonText));
    colours.base = colour("Colors:View", "BackgroundNormal", fallback.color(QPalette::Base));
    // Falls back to the base just read, not to the fallback palette's alternate, so rows stay in
    // tone with the scheme. Base must therefore be set first; the tooltip colours below rely on
    // base and text in the same way.
    colours.alternateBase = colour("Colors:View", "BackgroundAlternate", colours.base);
    colours.text = colour("Colors:View", "ForegroundNormal", fallback.color(QPalette::Text));
    // The fallback comes from the Disabled group, since the plain lookup would return the current
    // group's full-strength text.
    colours.disabled =
        colour("Colors:Window", "ForegroundInactive", fallback.color(QPalette::Disabled, QPalette::WindowText));
    colours.highlight = colour("Colors:Selection", "BackgroundNormal", fallback.color(QPalette::Highlight));
    colours.highlightedText = colour("Colors:Selection", "ForegroundNormal", fallback.color(QPalette::HighlightedText));
    colours.toolTipBase = colour("Colors:Tooltip", "BackgroundNormal", colours.base);
    colours.toolTipText = colour("Colors:Tooltip", "ForegroundNormal", colours.text);
    colours.link = colour("Colors:View", "ForegroundLink", fallback.color(QPalette::Link));
    return PaletteOf(colours);
}
