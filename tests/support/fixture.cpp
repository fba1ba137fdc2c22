/*
 * Sets up a program folder in a temporary directory, points ProgramFolder at it and opens the main
 * connection on its database, then undoes this in the destructor. The root and the connection name
 * are shared by the whole process, so two fixtures should not live at once. A failed setup shows
 * only in isValid() and error(), which a test must check before using the rest.
 */
#include "fixture.h"

#include "core/codemeanings.h"
#include "core/database.h"
#include "core/programfolder.h"

#include <QDir>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

Fixture::Fixture(bool openMain)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (!Schema::layOutProgramFolder(m_dir.path(), &m_error))
        return;
    ProgramFolder::setRoot(m_dir.path());
    if (openMain) {
        // Frees the name in case an earlier connection still holds it.
        db::close(QLatin1String(db::MainConnectionName));
        if (!db::open(QLatin1String(db::MainConnectionName), path(QStringLiteral("DB/MVNDB.mdb")),
                      db::OpenMode::ReadWrite, &m_error))
            return;
        m_opened = true;
    }
    m_valid = true;
}

Fixture::~Fixture()
{
    // Runs before the members are destroyed, so the database is closed by the time m_dir removes
    // its folder.
    if (m_opened)
        db::close(QLatin1String(db::MainConnectionName));
    ProgramFolder::setRoot(QString());
}

QSqlDatabase Fixture::db() const { return db::MainConnection(); }

bool Fixture::exec(const QString &sql, const QVariantList &values) const
{
    QString error;
    if (!db::exec(db(), Statement(sql, values), &error)) {
        // qFail() marks the test as failed but does not leave it, so the caller still gets false.
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + error), __FILE__, __LINE__);
        return false;
    }
    return true;
}

bool Fixture::addSpecialist(const QString &id, const QVariantMap &columns) const
{
    QStringList names{QStringLiteral("MVN_IDCARD")};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{id};
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        // Names cannot be bound like values, so they are quoted into the text.
        names.append(quoteName(it.key()));
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    return exec(QStringLiteral("insert into mavren (%1) values (%2)").arg(names.join(','), marks.join(',')), values);
}

QVariant Fixture::value(const QString &sql, const QVariantList &values) const
{
    QString error;
    const auto result = db::scalar(db(), Statement(sql, values), &error);
    if (!error.isEmpty())
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + error), __FILE__, __LINE__);
    return result.value_or(QVariant());
}

bool Fixture::writePicture(const QString &relative, const QColor &colour) const
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    // The format is fixed, so a file named .jpg holds PNG data too.
    return image.save(path(relative), "PNG");
}
