#pragma once

#include <QCursor>
#include <QGuiApplication>

// The wait cursor over the window while a long step runs, for the guard's lifetime.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // The usual cursor again while the user is asked something in the middle of the step.
    class Pause
    {
    public:
        explicit Pause(const WaitCursor &) { QGuiApplication::restoreOverrideCursor(); }
        ~Pause() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;
    };
};
