#include "CommandLine.h"

#include "ProgramFolders.h"
#include "Text.h"
#include "Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("CommandLine", text);
}

// Qt's own words in the help, which Qt's translations do not bring for every language the bell speaks.
[[maybe_unused]] constexpr const char* kQtHelpWords[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
};

// The bell's two options and what its help says it is, in the user's language once it is loaded.
struct BellOptions {
    BellOptions() {
        // Qt's own options are single-dash words ("-reverse", "-stylesheet"): never read as letters.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(QCoreApplication::translate(
            "CommandLine", "The school bell: rings the timetable (jadual.ab) of its data folder, the folder\n"
                           "it is in or the user's data folder, and shows each session as it begins.\n"
                           "Only one bell runs per data folder; starting it again brings the running one\n"
                           "to the front."));
        parser.addOption(help);
        parser.addOption(version);
    }

    QCommandLineParser parser;
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CommandLine", "Shows this help and ends.")};
    const QCommandLineOption version{
        QStringList{QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("CommandLine", "Shows the version and ends.")};
};

// The argument as it was typed that the parser found to be the unknown option of that name.
QString typedOption(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--")) {
            break;
        }
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        qsizetype dashes = 0;
        while (dashes < typed.size() && typed.at(dashes) == QLatin1Char('-')) {
            ++dashes;
        }
        if (dashes > 0 && typed.mid(dashes) == name) {
            return typed;
        }
    }
    return name;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> CommandLine::answer(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    BellOptions options;
    // Qt's options are still among these words, unknown to this parser: only the two answers count here.
    options.parser.parse(arguments);
    if (options.parser.isSet(options.version)) {
        print(stdout, QStringLiteral("vesmora " VESMORA_VERSION "\n"));
        return 0;
    }
    if (options.parser.isSet(options.help)) {
        // The help's usage line names the program as it was started, which only an application knows.
        const QCoreApplication named(argc, argv);
        const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        const Translations translations(QLocale::system(),
                                        Translations::foldersOf(folder, ProgramFolders::of(folder).shared()));
        const BellOptions translated;
        print(stdout, translated.parser.helpText() +
                          tr("\nQt's own options (-platform, -display, -style, ...) are taken too.\n"));
        return 0;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::refuseOthers(const QStringList& arguments) {
    BellOptions options;
    QString refused;
    if (!options.parser.parse(arguments)) {
        const QStringList unknown = options.parser.unknownOptionNames();
        refused = unknown.isEmpty() ? options.parser.errorText()
                                    : tr("unknown option %1").arg(typedOption(arguments, unknown.first()));
    } else if (!options.parser.positionalArguments().isEmpty()) {
        refused = tr("unexpected argument '%1'").arg(options.parser.positionalArguments().first());
    }
    if (refused.isEmpty()) {
        return std::nullopt;
    }
    print(stderr,
          QStringLiteral("vesmora: ") + oneLine(refused) + tr("; see vesmora --help") + QLatin1Char('\n'));
    return 2;
}
