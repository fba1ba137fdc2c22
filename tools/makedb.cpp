// Lays out a program folder (DB/ with its databases, Photo/, DelPhoto/, Templete/) from the
// installation's SQL.
#include "core/schema.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: makedb PROGRAM_FOLDER\n";
        return 2;
    }
    QString error;
    if (!Schema::layOutProgramFolder(args.at(1), &error)) {
        QTextStream(stderr) << "makedb: " << error << '\n';
        return 1;
    }
    return 0;
}
