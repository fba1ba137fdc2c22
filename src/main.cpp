#include "core/mdlmain.h"
#include "core/prompter.h"
#include "core/singleinstance.h"
#include "mainwindow/frmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
