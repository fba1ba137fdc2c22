#pragma once

#include "core/viewer.h"

#include <QStringList>

// Records the documents it was asked to show instead of starting an application; `fails` makes
// every opening fail.
class RecordingViewer : public IViewer
{
public:
    bool open(const QString &path, QString *error) override
    {
        opened.append(path);
        if (fails && error)
            *error = QStringLiteral("no application for %1").arg(path);
        return !fails;
    }

    QStringList opened;
    bool fails = false;
};
