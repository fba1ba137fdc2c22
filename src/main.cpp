/*
 * Runs either the password command on the console or the windowed program, and returns the exit
 * code. In the windowed case the prompter and the instance guard exist before StartUp, which gets
 * both and a factory for the main window.
 */
#include "codes/codepassword.h"
#include "core/mdlmain.h"
#include "core/prompter.h"
#include "core/singleinstance.h"
#include "core/windowplacement.h"
#include "mainwindow/frmain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Changing the code-maintenance password is a terminal command: no window opens.
    if (argc == 2 && std::strcmp(argv[1], "--set-code-password") == 0) {
        QCoreApplication app(argc, argv);
        return codepassword::setPasswordCommand(stdin, stderr);
    }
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
        // The prompter exists before the window, so it gets its parent only here.
        auto *main = new frmain(prompter);
        prompter.setParent(main);
        return main;
    });
    // Without a window there is nothing to run, and the event loop is never entered.
    if (!window)
        return 0;
    const int code = app.exec();
    // Deleted by hand while the application, the prompter it refers to and the instance guard
    // still exist.
    delete window;
    return code;
}
