#pragma once

#include "core/schema.h"

#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A program folder in a temporary directory with freshly made installation databases, and
// MainConnection open on its DB/MVNDB.mdb. ProgramFolder points at it while it lives.
class Fixture
{
public:
    explicit Fixture(bool openMain = true);
    ~Fixture();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QSqlDatabase db() const;

    // Runs SQL on the main database; fails the test with the driver's text on error.
    bool exec(const QString &sql, const QVariantList &values = {}) const;
    // Inserts a specialist with the given columns (by name); other columns keep their defaults.
    bool addSpecialist(const QString &id, const QVariantMap &columns = {}) const;
    // A scalar read for checks.
    QVariant value(const QString &sql, const QVariantList &values = {}) const;
    // Writes a small PNG at `relative`.
    bool writePicture(const QString &relative, const QColor &colour = Qt::red) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    bool m_opened = false;
    QString m_error;
};
