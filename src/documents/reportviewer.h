#pragma once

#include <QString>

// Stand-in until the document layer's viewer lands.
class IDocumentViewer
{
public:
    virtual ~IDocumentViewer() = default;
    virtual bool open(const QString &path, QString *error) = 0;
};
