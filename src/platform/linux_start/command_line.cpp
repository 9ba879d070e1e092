/*
 * Checks the whole command line before Qt sees it, so that a word neither the program nor Qt knows
 * ends the run with a message. ProcessCommandLine parses a copy of argv, with Qt's own options
 * declared but hidden from the help, and answers the help and version options by printing and
 * exiting. After that it turns a geometry value into a RequestedPosition and takes the option out
 * of the real argv, so it has to run before the Qt application object reads argc and argv.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <string_view>


namespace {

// What QGuiApplication, QApplication and the X11 platform read from the
// command line themselves.
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "display", "geometry", "title", "name", "icon",
    "qmljsdebugger"};
// These take no value, so a word after one of them is a stray argument and is refused.
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "testability", "sync", "nograb", "dograb"};

void Print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

// Prints what was asked for and ends, with status 0 only if all of it was
// written: a full disk or a closed stdout is an error, as for GNU tools.
[[noreturn]] void PrintAndExit(const QString& name, const QString& text) {
    Print(stdout, text);
    // stdio may hold the text back until the flush, so a full disk may show only here; ferror
    // catches a write that failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // Copied at once, since the calls that build the message may change errno.
        const int error = errno;
        Print(stderr, name + ": write error: " + QString::fromLocal8Bit(std::strerror(error)) + "\n");
        std::exit(1);
    }
    std::exit(0);
}

// X's geometry, "[=][WxH][{+-}X{+-}Y]": the offsets, if it has them. The
// size is not taken: the window's is fixed.
std::optional<RequestedPosition> ParseGeometry(const QString& text, bool* valid) {
    // For "170x284-10+20" the groups are "-", "10", "+" and "20". Five digits at most keep toInt
    // from overflowing.
    static const QRegularExpression form(QStringLiteral("^=?(?:\\d+[xX]\\d+)?(?:([+-])(\\d{1,5})([+-])(\\d{1,5}))?$"));
    // Every part of the pattern is optional, so it also matches an empty text and a lone "=",
    // which the next test has to refuse.
    const QRegularExpressionMatch match = form.match(text);
    *valid = match.hasMatch() && !text.isEmpty() && text != "=";
    // A size alone, as in "170x284", is valid but gives no position.
    if (!*valid || match.captured(1).isEmpty()) return std::nullopt;
    // The sign is kept apart from the number because "-0" is not "+0": it puts the frame flush
    // with the right or bottom edge.
    return RequestedPosition{match.captured(2).toInt(), match.captured(4).toInt(), match.captured(1) == "-",
                             match.captured(3) == "-"};
}

// Takes -geometry and -qwindowgeometry, in any of the forms the parser
// reads, off the command line: the program places its window itself, since
// Qt's placement leaves the frame at the screen's corner once the window
// manager frames it.
void RemoveGeometry(int& argc, char** argv) {
    // argv[0] stays. kept never runs ahead of i, so the words can be moved down in place.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--") {
            while (i < argc) argv[kept++] = argv[i++];
            break;
        }
        // A value, an empty one included, as in "-style ''".
        if (!argument.starts_with('-')) {
            argv[kept++] = argv[i];
            continue;
        }
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const bool joined = name.find('=') != std::string_view::npos;
        name = name.substr(0, name.find('='));
        if (name == "geometry" || name == "qwindowgeometry") {
            // "-geometry +5+5" is two words and both go; "-geometry=+5+5" is one.
            if (!joined) ++i;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    // argv keeps its closing null pointer, now at the shorter end.
    argv[argc] = nullptr;
}

}  // namespace

QtChoices ProcessCommandLine(int& argc, char** argv, const std::string& program, const std::string& version) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString name = QString::fromStdString(program);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws a number from 1 to 6: press Start, then Stop."));
    // Without this the parser would read "-style" as the single letters s, t, y, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(versionOption);
    // The value name given here is what makes the parser expect a value for the option.
    for (const char* qtOption : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(qtOption), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* qtFlag : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(qtFlag));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // parse only reports an error, where process would print and exit with a status of its own.
    if (!parser.parse(arguments)) {
        Print(stderr, name + ": " + parser.errorText() + "\nTry '" + name + " --help' for more information.\n");
        std::exit(2);
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr, name + ": unexpected argument '" + parser.positionalArguments().first() + "'\nTry '" + name +
                          " --help' for more information.\n");
        std::exit(2);
    }
    // Errors have been dealt with by now, so an unknown option beats --help, and --help beats
    // --version.
    if (parser.isSet(help)) {
        PrintAndExit(name, QStringLiteral("Usage: %1 [OPTION]...\n%2\n\n"
                                     "  -h, --help            show this help and exit\n"
                                     "      --version         show the version and exit\n"
                                     "  -geometry {+-}X{+-}Y  put the window X and Y pixels from the screen's\n"
                                     "                        left or right and top or bottom edge\n\n"
                                     "Qt's own options, such as -platform, -style and -display, are passed to Qt.\n\n"
                                     "In the window, Tab moves between Start and Stop, Space or Enter presses the\n"
                                     "focused one, and F1 shows the program's name and version, as [About] does.\n")
                                     .arg(name, parser.applicationDescription()));
    }
    if (parser.isSet(versionOption)) {
        PrintAndExit(name, name + " " + QString::fromStdString(version) + "\n");
    }
    std::optional<RequestedPosition> requested;
    // Where both options carry offsets, -qwindowgeometry wins, whatever their order on the command
    // line; a size alone leaves the other's offsets in place.
    for (const char* geometry : {"geometry", "qwindowgeometry"}) {
        // An option not given has an empty value, which ParseGeometry would call invalid.
        if (!parser.isSet(QString::fromLatin1(geometry))) continue;
        const QString value = parser.value(QString::fromLatin1(geometry));
        bool valid = false;
        std::optional<RequestedPosition> position = ParseGeometry(value, &valid);
        if (!valid) {
            Print(stderr, name + ": invalid geometry '" + value + "': it takes the form [=][WxH][{+-}X{+-}Y]\n");
            std::exit(2);
        }
        if (position) requested = position;
    }
    RemoveGeometry(argc, argv);
    return {parser.isSet(QStringLiteral("style")), parser.isSet(QStringLiteral("platformtheme")),
            parser.value(QStringLiteral("platform")).toStdString(), parser.value(QStringLiteral("display")).toStdString(),
            requested};
}
