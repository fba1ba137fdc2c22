/*
 * Runs one statement and walks its rows, either straight through SQLite's C interface or through a
 * QSqlQuery. The constructor settles which: a usable native handle in m_db means direct reads, a
 * null one means the driver. exec prepares and binds, next moves to each row, and the column
 * readers then work on the current row. A false from next means the end or a failure, which
 * m_failed tells apart.
 */
#include "sqlitecursor.h"

#include "database.h"
#include "errortext.h"

#include <QSqlDriver>
#include <QSqlError>
#include <dlfcn.h>
#include <sqlite3.h>

namespace {

// Consulted when a cursor is constructed; a cursor that exists already keeps the way of reading it
// began with.
bool directReads = true;

// Whether the driver's code calls the SQLite library that this program calls. A driver built
// with a copy of SQLite of its own hands out handles that this program's copy must never get.
bool driverCallsOurSqlite(const QSqlDriver *driver)
{
    // The answer is kept for the driver class last asked about, recognised by its meta-object, so
    // the library lookup is not repeated for each cursor.
    static const QMetaObject *checked = nullptr;
    static bool same = false;
    const QMetaObject *kind = driver->metaObject();
    if (kind == checked)
        return same;
    // Noted before the lookup, so that the early returns below leave a remembered "no" as well.
    checked = kind;
    same = false;
    Dl_info where{};
    if (!dladdr(kind, &where) || !where.dli_fname)
        return false;
    // RTLD_NOLOAD only yields a handle to a library that is already loaded and loads nothing new.
    // It still counts as a reference, which dlclose gives back.
    void *library = dlopen(where.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    // The function the driver's library (or the first of its dependencies) links to.
    void *theirs = dlsym(library, "sqlite3_prepare16_v2");
    dlclose(library);
    same = theirs && theirs == reinterpret_cast<void *>(&sqlite3_prepare16_v2);
    return same;
}

sqlite3 *usableHandle(const QSqlDatabase &db)
{
    if (!directReads || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type name is compared before the cast below, since another driver's handle would hold a
    // different type.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0 || !driverCallsOurSqlite(db.driver()))
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// As the driver counts a value Null: an empty variant, or a null text or byte array.
bool isNullValue(const QVariant &value)
{
    // In Qt 6 a variant holding a null QString is not itself null, hence the look inside the value
    // below. An empty but non-null text is not Null and is bound as an empty text.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt *statement, int position, const QString &text)
{
    // The length is in bytes, so "ab" passes 4. SQLITE_TRANSIENT makes SQLite copy the text, which
    // may be a temporary of the caller.
    return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(QChar)),
                               SQLITE_TRANSIENT);
}

} // namespace

SqliteCursor::SqliteCursor(const QSqlDatabase &db) : m_connection(db), m_db(usableHandle(db))
{
}

SqliteCursor::~SqliteCursor()
{
    // Finalizing a null pointer does nothing, which covers cursors that read through the driver or
    // were never run.
    sqlite3_finalize(m_statement);
}

bool SqliteCursor::readsDirectly(const QSqlDatabase &db)
{
    return usableHandle(db) != nullptr;
}

void SqliteCursor::setDirectReads(bool on)
{
    directReads = on;
}

QString SqliteCursor::errorText() const
{
    if (!m_db)
        return m_query ? describeError(m_query->lastError()) : describeError(m_connection.lastError());
    // SQLite keeps the message of the latest call on the connection, not of this statement, so it
    // has to be read before anything else uses the connection.
    return describeSqliteError(sqlite3_extended_errcode(m_db),
                               QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(m_db))));
}

bool SqliteCursor::exec(const Statement &statement, QString *error)
{
    auto fail = [&] {
        m_failed = true;
        if (error)
            *error = errorText();
        return false;
    };
    // A cursor can be run again: the earlier statement is released and its pointer cleared, so
    // that it is not finalized twice.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_failed = false;
    if (!m_db) {
        m_query.emplace(m_connection);
        m_failed = !db::select(*m_query, statement, error);
        return !m_failed;
    }
    if (sqlite3_prepare16_v2(m_db, statement.text.utf16(), int(statement.text.size() * sizeof(QChar)),
                             &m_statement, nullptr)
        != SQLITE_OK)
        return fail();
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant &value = statement.values.at(i);
        // SQLite counts parameters from 1, while the result columns read later count from 0.
        const int position = i + 1;
        int result = SQLITE_OK;
        if (isNullValue(value)) {
            result = sqlite3_bind_null(m_statement, position);
        } else {
            switch (value.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                result = sqlite3_bind_blob(m_statement, position, bytes.constData(), int(bytes.size()),
                                           SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                result = sqlite3_bind_int(m_statement, position, value.toInt());
                break;
            case QMetaType::Double:
                result = sqlite3_bind_double(m_statement, position, value.toDouble());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                // An unsigned value may exceed int: 4000000000 is above 2147483647, so it is bound
                // with 64 bits.
                result = sqlite3_bind_int64(m_statement, position, value.toLongLong());
                break;
            default:
                // Every type not listed above is bound as its text.
                result = bindText(m_statement, position, value.toString());
                break;
            }
        }
        if (result != SQLITE_OK)
            return fail();
    }
    // On the direct path no row has been read yet; the first step happens in next(), so an error
    // while running shows there and not here.
    return true;
}

bool SqliteCursor::next()
{
    if (m_query && !m_failed) {
        if (m_query->next())
            return true;
        m_failed = m_query->lastError().isValid();
        return false;
    }
    // Reached on the driver path only after a failure, where no statement exists, so this returns
    // false for both ways of reading.
    if (!m_statement || m_failed)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // Anything but a row or the regular end is a failure, a busy database for example. Callers
    // stop at the first false, because a further step after the end can start the statement over.
    m_failed = result != SQLITE_DONE;
    return false;
}

qint64 SqliteCursor::int64(int column) const
{
    if (m_query)
        return m_query->value(column).toLongLong();
    return sqlite3_column_int64(m_statement, column);
}

int SqliteCursor::storedType(int column) const
{
    // Needs a direct cursor standing on a row, as there is no statement on the driver path. Ask
    // for the type before storedBytes, whose conversion can leave the reported type undefined.
    return sqlite3_column_type(m_statement, column);
}

QByteArrayView SqliteCursor::storedBytes(int column) const
{
    // The pointer first: it may convert the value, which changes its length. A blob's bytes
    // come as they are from either call.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}

QVariant SqliteCursor::value(int column) const
{
    if (m_query)
        return m_query->value(column);
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_NULL:
        // Null comes back as a null text variant: isNull() holds and toString() gives a null
        // string.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    default:
        // The size is in bytes and is halved to count characters: 6 bytes make 3 QChars. Text and
        // blobs are copied here, so unlike the view from storedBytes they outlive the next step.
        return QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, column)),
                       sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
    }
}
