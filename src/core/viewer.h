#pragma once

#include <QString>

// Shows a document to the user, as the word processor left a document open for them: here the
// desktop's default application for the file. Windows reach it through IMainWindow::viewer();
// tests hand in a recording one.
class IViewer
{
public:
    virtual ~IViewer() = default;
    // False, with `error` set, when no application could be started for the file.
    virtual bool open(const QString &path, QString *error) = 0;
};

// The desktop's default application, through QDesktopServices.
class DesktopViewer : public IViewer
{
public:
    bool open(const QString &path, QString *error) override;
};
