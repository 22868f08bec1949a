/*
 * Connects the standard streams to DbTool and returns its result as the process's exit code.
 */
#include "DbTool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    DbTool tool(out, err, in);
    return tool.run(QCoreApplication::arguments().mid(1));
}
