/*
 * Parses the command line before Qt has an application object. The parser is told of Qt's own
 * options too, so that they pass as known; then errors, help and version are dealt with in that
 * order, each ending the process. Only a command line with none of these returns to the caller,
 * with argv untouched for Qt to read.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {

// What QGuiApplication, QApplication and the X11 platform read from the
// command line themselves.
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "display", "geometry", "title", "name", "icon",
    "qmljsdebugger"};
// These take no value: listed among the options above, each would swallow the argument after it.
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "testability", "sync", "nograb", "dograb"};

void Print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

// Prints what was asked for and ends, with status 0 only if all of it was
// written: a full disk or a closed stdout is an error, as for GNU tools.
[[noreturn]] void PrintAndExit(const QString& name, const QString& text) {
    Print(stdout, text);
    // stdout may be buffered, so a failed write may show only at the flush; errno is saved before
    // other calls can change it.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        Print(stderr, name + ": write error: " + QString::fromLocal8Bit(std::strerror(error)) + "\n");
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace

bool ProcessCommandLine(int argc, char** argv, const std::string& program, const std::string& version) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString name = QString::fromStdString(program);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws a number from 1 to 6: press Start, then Stop."));
    // Qt's options are written with one dash: without this mode -style would be read as the short
    // options s, t, y, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(versionOption);
    // Registered with a value name, an option takes the next argument with it: in -platform
    // offscreen the second word is then no positional argument.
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

    // parse only reports failure, where process would print and exit by itself, so the message and
    // status 2 are given here.
    if (!parser.parse(arguments)) {
        Print(stderr, name + ": " + parser.errorText() + "\nTry '" + name + " --help' for more information.\n");
        std::exit(2);
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr, name + ": unexpected argument '" + parser.positionalArguments().first() + "'\nTry '" + name +
                          " --help' for more information.\n");
        std::exit(2);
    }
    // Help is tested first, so --help --version prints the help alone.
    if (parser.isSet(help)) {
        PrintAndExit(name, QStringLiteral("Usage: %1 [OPTION]...\n%2\n\n"
                                     "  -h, --help     show this help and exit\n"
                                     "      --version  show the version and exit\n\n"
                                     "Qt's own options, such as -platform, -style and -display, are passed to Qt.\n")
                                     .arg(name, parser.applicationDescription()));
    }
    if (parser.isSet(versionOption)) {
        PrintAndExit(name, name + " " + QString::fromStdString(version) + "\n");
    }
    // Both -style fusion and -style=fusion count.
    return parser.isSet(QStringLiteral("style"));
}
