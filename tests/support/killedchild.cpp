/*
 * Runs the test program again as a child that reports its progress steps on stdout, so that the
 * parent can time a kill.
 */
#include "killedchild.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdio>

void RowTeller::setProgress(double value)
{
    m_value = value;
    fprintf(stdout, "row\n");
    // Output to a pipe is buffered; unflushed, the parent would learn of the row too late.
    fflush(stdout);
}

bool startChild(QProcess &child, const QString &testFunction, const QList<std::pair<QString, QString>> &variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {testFunction});
    return child.waitForStarted();
}
