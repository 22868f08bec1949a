#include "DbTool.h"
#include "ProgramFolders.h"
#include "Translations.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    // A command without DIR acts on the folder the bell beside it uses: its own when portable, the user's
    // or the machine's data folder when installed.
    const ProgramFolders program =
        ProgramFolders::of(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    restrictNewFiles(program.isMachineWide());
    const Translations translations(
        QLocale::system(),
        Translations::foldersOf(QCoreApplication::applicationDirPath() + QLatin1Char('/'), program.shared()));
    DbTool tool(out, err, in, program);
    return tool.run(QCoreApplication::arguments().mid(1));
}
