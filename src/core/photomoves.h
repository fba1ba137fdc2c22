#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class Transaction;

// The photo moves that follow a commit: the records move in one transaction, their photos after
// it. A kill between the two would leave a record without its photo, so the moves are first
// listed in a small file beside the database, and the next start finishes a list it finds there,
// each move checked against where its record now is (a list whose commit never came moves
// nothing).
namespace PhotoMoves {

enum class Kind {
    Delete,  // Photo -> DelPhoto, for records gone from mavren into the bin
    Restore, // DelPhoto -> Photo (a copy: the entry stays in the bin), for restored records
    Purge,   // DelPhoto removed, for IDs left without an entry in the bin
    Import,  // <source folder> -> Photo (a copy), for imported records
};

// One record whose photo moves: its ID, and for a restore the deletion time of its entry (a Null
// one stays Null). For an import, the digest of the record as its commit writes it (recordDigest()):
// an overwrite whose commit never came leaves the old record, which it does not match.
struct Entry
{
    QString id;
    QVariant delDate;
    QByteArray digest = {};
};

// A digest of one stored row as the driver reads it (types and values of every column).
QByteArray recordDigest(const QVariantList &row);

// The list beside the database file of `db`.
QString listPath(const QSqlDatabase &db);

// The list of one command. Written before the commit, removed once the moves are done; a list
// left behind by a failed commit moves nothing at the next start either.
class Journal
{
public:
    Journal(const QSqlDatabase &db, Kind kind, const QString &sourceFolder = QString());
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Writes the whole list, synced, in place of any other: before the commit it covers.
    [[nodiscard]] bool write(const QList<Entry> &entries, QString *error);
    // Adds one entry to the list, written through to the system but not synced: for the import,
    // whose own commits are not synced either. A kill keeps it.
    [[nodiscard]] bool append(const Entry &entry, QString *error);
    // After the move of the last entry appended: the list keeps no entry (the import's list so
    // holds the record in flight only).
    void clearEntries();
    // Once the moves are done (or the commit failed): the list this journal wrote goes.
    void remove();

private:
    QString m_base;
    QString m_path;
    Kind m_kind;
    QString m_source;
    int m_fd = -1;
    qint64 m_headerSize = 0;
    bool m_written = false;
};

// Carries out the moves of `kind` for `entries` after their commit, without asking the database:
// a file that is not there is not moved. Then syncs what it wrote. Each failure is one line of
// `problems`, the first 20 of them, then one line with their number.
void perform(Kind kind, const QList<Entry> &entries, const QString &sourceFolder, QStringList *problems);

// The photo moves of a command, around its commit: `moves` (when there are any) listed beside the
// database of `db`, `tx` committed, then perform(). False, with `error`, when the list or the
// commit failed: nothing moved and no list stays. A failed move adds to `problems` and leaves the
// list for the next start.
[[nodiscard]] bool commitAndPerform(const QSqlDatabase &db, Transaction &tx, Kind kind, const QList<Entry> &moves,
                                    QStringList *problems, QString *error);

// At start-up: a list left beside the database on `db` is finished and removed. Each move is
// done only when its record stands where the committed command put it. False, with `problems`,
// when a move failed; the list then stays for the next start.
bool finishPending(const QSqlDatabase &db, QStringList *problems);

} // namespace PhotoMoves
