#include "core/mdlmain.h"
#include "core/prompter.h"
#include "core/singleinstance.h"
#include "core/windowplacement.h"
#include "mainwindow/frmain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    placement::setUpApplication();
    // The program speaks Chinese: the standard dialogs' buttons too.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    WidgetPrompter prompter;
    SingleInstance instance;
    QWidget *window = Mdlmain::StartUp(prompter, instance, [&]() -> QWidget * {
        auto *main = new frmain(prompter);
        prompter.setParent(main);
        return main;
    });
    if (!window)
        return 0;
    const int code = app.exec();
    delete window;
    return code;
}
