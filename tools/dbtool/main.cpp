#include "DbTool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    // A command without DIR acts on the folder the bell uses: the program's own, as the bell beside it.
    const QString defaultFolder = QCoreApplication::applicationDirPath();
    DbTool tool(out, err, in, defaultFolder);
    return tool.run(QCoreApplication::arguments().mid(1));
}
