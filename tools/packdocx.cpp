// Zips an unpacked template folder (data/templates/<Name>/) into <Name>.docx.
#include "documents/docx.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: packdocx FOLDER OUTPUT.docx\n";
        return 2;
    }
    QString error;
    if (!docx::packFolder(args.at(1), args.at(2), &error)) {
        QTextStream(stderr) << "packdocx: " << error << '\n';
        return 1;
    }
    return 0;
}
