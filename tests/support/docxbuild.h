#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Small .docx packages for tests, made the way the build makes the templates.
namespace testdocx {

// A w:document part whose body holds `bodyXml` (with the usual prefixes declared).
QByteArray documentXml(const QString &bodyXml);

// Writes a package with `bodyXml` as its body to `path`; `extraParts` adds parts (or replaces
// the default ones) by name.
bool write(const QString &path, const QString &bodyXml, QString *error,
           const QMap<QString, QByteArray> &extraParts = {});

// Packs the installation's template data/templates/<name>/ into <programRoot>/Templete/<name>.docx.
bool installTemplate(const QString &programRoot, const QString &name, QString *error);

// The source folder of template `name`.
QString templateSource(const QString &name);

} // namespace testdocx
