#include "command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

// What QGuiApplication, QApplication and the X11 platform read from the
// command line themselves.
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "display", "geometry", "title", "name", "icon",
    "qmljsdebugger"};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "testability", "sync", "nograb", "dograb"};

void Print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

}  // namespace

void ProcessCommandLine(int argc, char** argv, const std::string& program, const std::string& version) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString name = QString::fromStdString(program);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws a number from 1 to 6: press Start, then Stop."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(versionOption);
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

    if (!parser.parse(arguments)) {
        Print(stderr, name + ": " + parser.errorText() + "\nTry '" + name + " --help' for more information.\n");
        std::exit(2);
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr, name + ": unexpected argument '" + parser.positionalArguments().first() + "'\nTry '" + name +
                          " --help' for more information.\n");
        std::exit(2);
    }
    if (parser.isSet(help)) {
        Print(stdout, QStringLiteral("Usage: %1 [OPTION]...\n%2\n\n"
                                     "  -h, --help     show this help and exit\n"
                                     "      --version  show the version and exit\n\n"
                                     "Qt's own options, such as -platform, -style and -display, are passed to Qt.\n")
                          .arg(name, parser.applicationDescription()));
        std::exit(0);
    }
    if (parser.isSet(versionOption)) {
        Print(stdout, name + " " + QString::fromStdString(version) + "\n");
        std::exit(0);
    }
}
