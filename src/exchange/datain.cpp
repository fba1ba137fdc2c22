#include "datain.h"

#include "codeexchange.h"
#include "columnkinds.h"
#include "outcome.h"
#include "sidedatabase.h"

#include "core/appstate.h"
#include "core/clipid.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/errortext.h"
#include "core/mainhost.h"
#include "core/preparedstatements.h"
#include "core/photomoves.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/schema.h"
#include "core/waitcursor.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace exchange {

namespace {

namespace pos = Schema::mavren;

constexpr int AWARD_INFO = 17;
constexpr int CODE_03_ID = pos::codeColumn(3);
// The import reads positions up to CODE_03_ID from every row, also from one of the older format.
constexpr int ReadColumns = CODE_03_ID + 1;
constexpr int CurrentFormat = 4;

const QString SelectionError = QStringLiteral("数据库选择错误！");

// The older format's competent-authority codes in the codes of table CODE_03. Only a whole number
// is renumbered: a fraction stays as it came, for the column's check to refuse.
QVariant renumberedAuthority(const QVariant &value)
{
    const auto code = wholeNumber(value);
    if (!code)
        return value;
    if (*code == 6)
        return 5;
    if (*code >= 7 && *code <= 69)
        return *code - 1;
    if (*code == 70)
        return 74;
    return value;
}

bool holdsNonBlankText(const QVariant &value)
{
    if (value.isNull())
        return false;
    const QString text = value.toString();
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != QLatin1Char(' '); });
}

// The folder `name` inside `dir`, in whatever letter case it has there.
QString childFolder(const QString &dir, const QString &name)
{
    const QDir parent(dir);
    if (!QFileInfo(parent.filePath(name)).isDir()) {
        const QStringList entries = parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return parent.filePath(entry);
        }
    }
    return parent.filePath(name);
}

// One import commits every record on its own. In write-ahead mode a commit appends to the log
// without syncing the database file, so that ten thousand of them cost little more than one; a
// killed import still leaves whole records, which SQLite recovers from the log on the next open.
// The program keeps its databases in rollback-journal mode (one self-contained file), so the main
// database returns to it when the import ends, also when an import cut short left it in
// write-ahead mode: that mark is kept in the file, and taking it for the database's own mode would
// keep the log beside it for good.
class QuickCommits
{
    static constexpr int CheckpointPages = 1000;

public:
    explicit QuickCommits(const QSqlDatabase &db) : m_db(db)
    {
        m_synchronous = pragma(QStringLiteral("synchronous"));
        if (pragma(QStringLiteral("journal_mode = wal")).toLower() == QLatin1String("wal")) {
            (void)pragma(QStringLiteral("synchronous = normal"));
            // The log is folded back into the database whenever it passes this many pages (about
            // 4 MB), so that it stays that small however many records come.
            (void)pragma(QStringLiteral("wal_autocheckpoint = %1").arg(CheckpointPages));
        }
    }
    ~QuickCommits()
    {
        (void)pragma(QStringLiteral("journal_mode = delete"));
        // Only a value the database gave goes back.
        bool ok = false;
        const int level = m_synchronous.toInt(&ok);
        if (ok && level >= 0 && level <= 3)
            (void)pragma(QStringLiteral("synchronous = %1").arg(level));
    }
    QuickCommits(const QuickCommits &) = delete;
    QuickCommits &operator=(const QuickCommits &) = delete;

private:
    QString pragma(const QString &text) const
    {
        return db::scalar(m_db, Statement(QStringLiteral("pragma ") + text)).value_or(QVariant()).toString();
    }

    QSqlDatabase m_db;
    QString m_synchronous;
};

// Writes the records of one import into the main database, each in its own transaction, and
// copies each record's photo once it is committed; the photo is listed beside the database before
// the commit, with a digest of the record as written, so that a kill between the two leaves the
// copy to the next start, and one before the commit leaves an old record with its own photo.
class RecordImport
{
public:
    RecordImport(const QStringList &FieldNames, const QString &exchangePhotos)
        : m_count(QStringLiteral("select count(*) from mavren where ") + quoteName(FieldNames.at(0))
                  + QStringLiteral(" = ?")),
          m_row(QStringLiteral("select * from mavren where ") + quoteName(FieldNames.at(0)) + QStringLiteral(" = ?")),
          m_writes(recordWrite(FieldNames, FieldNames.size())), m_statements(db::MainConnection()),
          m_sourcePhotos(exchangePhotos), m_photos(PhotoStore::Folder::Photo),
          m_pending(db::MainConnection(), PhotoMoves::Kind::Import, exchangePhotos)
    {
    }
    ~RecordImport() { m_pending.remove(); }

    // Whether the main database holds `id`; nothing when that cannot be read.
    std::optional<bool> exists(const QString &id, QString *error)
    {
        QSqlQuery *query = m_statements.run(Statement(m_count, {id}), error);
        if (!query)
            return std::nullopt;
        if (!query->next()) {
            if (error)
                *error = describeError(query->lastError());
            return std::nullopt;
        }
        const bool found = query->value(0).toInt() > 0;
        // A statement left on its row keeps its read open, and no checkpoint could then fold the
        // log back: it would grow by every record of the import.
        query->finish();
        return found;
    }

    // The record whole, or nothing of it: `values` are those of positions 1 on, as storedValues()
    // gives them. Its photo is listed before the commit.
    bool write(const QString &id, QVariantList values, bool isNew, QString *error)
    {
        values.append(id);
        Transaction tx(db::MainConnection(), error);
        const bool done = tx.isActive() && (!isNew || m_statements.run(Statement(m_writes.insert, {id}), error))
                          && m_statements.run(Statement(m_writes.update, values), error) && notePhoto(id, error)
                          && tx.commit(error);
        if (!done)
            m_pending.clearEntries();
        return done;
    }

    // The photo of `id` beside the exchange database, over the program's photo of that ID. Only an
    // ID that is one plain file name names a photo, and only a regular file (no link) is one.
    bool copyPhoto(const QString &id, QString *error)
    {
        if (!m_sourcePhotos.hasPhoto(id))
            return true;
        const QString target = *m_photos.photoPath(id);
        if (!PhotoStore::copyReplace(*m_sourcePhotos.photoPath(id), target, error))
            return false;
        m_photos.added(target);
        m_pending.clearEntries();
        return true;
    }

private:
    // Lists the photo of `id` with the digest of its record as this transaction leaves it.
    bool notePhoto(const QString &id, QString *error)
    {
        if (!m_sourcePhotos.hasPhoto(id))
            return true;
        QSqlQuery *query = m_statements.run(Statement(m_row, {id}), error);
        if (!query)
            return false;
        if (!query->next()) {
            if (error)
                *error = describeError(query->lastError());
            return false;
        }
        QVariantList row;
        const int columns = query->record().count();
        for (int k = 0; k < columns; ++k)
            row.append(query->value(k));
        query->finish();
        return m_pending.append({id, QVariant(), PhotoMoves::recordDigest(row)}, error);
    }

    QString m_count;
    QString m_row;
    RecordWrite m_writes;
    PreparedStatements m_statements;
    const PhotoStore::FolderListing m_sourcePhotos;
    PhotoStore::FolderListing m_photos;
    PhotoMoves::Journal m_pending;
};

} // namespace

std::optional<QString> chooseImportFile(IPrompter &prompter)
{
    static QString lastChosen;
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Open;
    spec.title = QStringLiteral("请选择被导入数据库文件");
    spec.filter = QStringLiteral("数据库文件(*.mdb)");
    spec.folderKey = QStringLiteral("DataIn");
    for (;;) {
        spec.fileName = lastChosen;
        const auto chosen = prompter.fileName(spec);
        if (!chosen)
            return std::nullopt;
        lastChosen = *chosen;
        if (!QFileInfo(*chosen).isFile())
            prompter.inform(SelectionError);
        else if (!chosen->endsWith(QLatin1String("mdb")))
            prompter.inform(QStringLiteral("数据库文件名选择错误！"));
        else
            return chosen;
    }
}

bool isOldFormat(const QVariantList &row)
{
    if (row.size() <= pos::CODE_10_ID)
        return true;
    const QVariant &value = row.at(pos::CODE_10_ID);
    return !value.isNull() && wholeNumber(value) != CurrentFormat;
}

QVariantList importedValues(const QVariantList &row, int columns)
{
    QVariantList values;
    values.reserve(columns);
    for (int k = 1; k < columns; ++k)
        values.append(k < row.size() ? row.at(k) : QVariant());
    const auto at = [&values](int k) -> QVariant & { return values[k - 1]; };
    if (isOldFormat(row)) {
        at(CODE_03_ID) = renumberedAuthority(row.at(CODE_03_ID));
        if (holdsNonBlankText(row.at(AWARD_INFO)))
            at(pos::mvn_zyyj) = row.at(pos::mvn_zyyj).toString() + QStringLiteral("\r\n") + row.at(AWARD_INFO).toString();
    }
    if (pos::CODE_10_ID < columns)
        at(pos::CODE_10_ID) = CurrentFormat;
    return values;
}

std::optional<QVariantList> storedValues(const QVariantList &row, const QStringList &FieldNames, QString *why)
{
    QVariantList values = importedValues(row, int(FieldNames.size()));
    for (int k = 1; k <= values.size(); ++k) {
        const auto value = storedValue(k, FieldNames.at(k), values.at(k - 1), why);
        if (!value)
            return std::nullopt;
        values[k - 1] = *value;
    }
    return values;
}

std::optional<ExchangeRows> readExchange(const QSqlDatabase &exchange, QString *problem)
{
    if (!hasTable(exchange, QStringLiteral("mavren"))) {
        *problem = SelectionError;
        return std::nullopt;
    }
    ExchangeRows content;
    {
        QSqlQuery query(exchange);
        QString error;
        if (!db::select(query, Statement("select * from mavren order by rowid"), &error)) {
            *problem = SelectionError + QStringLiteral("\n所选数据库的专家表无法读取：") + error;
            return std::nullopt;
        }
        const int columns = query.record().count();
        if (columns < ReadColumns) {
            *problem = SelectionError
                       + QStringLiteral("\n所选数据库的专家表只有 %1 列，不是专家交换数据库。").arg(columns);
            return std::nullopt;
        }
        while (query.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int k = 0; k < columns; ++k)
                row.append(query.value(k));
            content.oldFormat = content.oldFormat || isOldFormat(row);
            content.rows.append(std::move(row));
        }
        if (query.lastError().isValid()) {
            *problem = SelectionError + QStringLiteral("\n所选数据库的专家表无法读取：") + describeError(query.lastError());
            return std::nullopt;
        }
    }
    // The code tables are read only when no record of the older format suppresses their merge.
    if (!content.oldFormat) {
        for (const QString &table : exchangedCodeTables()) {
            QString error;
            const auto names = hasTable(exchange, table) ? dbRecord::GetFieldsName(table, exchange, &error)
                                                         : std::nullopt;
            if (!names || names->size() < 2) {
                *problem = SelectionError + QStringLiteral("\n所选数据库中没有可读的代码表 %1。").arg(table);
                return std::nullopt;
            }
        }
    }
    return content;
}

void Data_In(IMainWindow &main)
{
    IPrompter &prompter = main.prompter();
    const auto path = chooseImportFile(prompter);
    if (!path) {
        state::DialogCancelCode = state::CancelCode;
        return;
    }

    QString problem;
    // Reading the file and writing the records take their time; the user is asked only between.
    std::optional<WaitCursor> wait(std::in_place);
    db::ScopedConnection source(*path, db::OpenMode::ReadOnly, &problem);
    if (!source.isOpen()) {
        wait.reset();
        prompter.inform(SelectionError + QStringLiteral("\n所选文件不是可以打开的数据库：") + problem);
        return;
    }
    const auto content = readExchange(source.db(), &problem);
    if (!content) {
        wait.reset();
        prompter.inform(problem);
        return;
    }
    const auto FieldNames = dbRecord::GetFieldsName(QStringLiteral("mavren"), db::MainConnection(), &problem);
    if (!FieldNames) {
        wait.reset();
        prompter.inform(problem, Icon::Critical);
        return;
    }

    QStringList problems;
    {
        const QuickCommits quick(db::MainConnection());
        RecordImport records(*FieldNames, childFolder(QFileInfo(*path).absolutePath(), QStringLiteral("Photo")));
        IProgressSink &bar = main.PgrBar();
        const int count = int(content->rows.size());
        bool overwriteAll = false;
        for (int i = 0; i < count; ++i) {
            const QVariantList &row = content->rows.at(i);
            QString id = row.value(0).toString();
            ClipIdAtBadChar(id);
            QString error;
            std::optional<bool> exists;
            std::optional<QVariantList> values;
            // A row that its columns cannot hold is left out whole, before anything is asked.
            if (id.isEmpty())
                problems.append(QStringLiteral("第 %1 行：没有身份证号").arg(i + 1));
            else if (const QString refusal = idRefusal(row.value(0), id); !refusal.isEmpty())
                problems.append(QStringLiteral("第 %1 行：未导入，").arg(i + 1) + refusal);
            else if (!(values = storedValues(row, *FieldNames, &error)))
                problems.append(id + QStringLiteral("：未导入，") + error);
            else if (!(exists = records.exists(id, &error)))
                problems.append(id + QStringLiteral("：") + error);
            bool take = exists.has_value();
            if (take && *exists && !overwriteAll) {
                const WaitCursor::Pause asking(*wait);
                const Answer answer = prompter.message(
                    QStringLiteral("原库中已存在身份证号为") + id
                        + QStringLiteral("的专家信息，点击‘YES’单项覆盖，点击‘NO’全部覆盖，点击‘CANCEL’继续执行导入，单项不覆盖"),
                    MessageTitle, Icon::None, Buttons::YesNoCancel);
                overwriteAll = answer == Answer::No;
                take = answer == Answer::Yes || answer == Answer::No;
            }
            if (take) {
                if (!records.write(id, *values, !*exists, &error))
                    problems.append(id + QStringLiteral("：") + error);
                else if (!records.copyPhoto(id, &error))
                    problems.append(id + QStringLiteral("：照片未能复制：") + error);
            }
            // One row ahead: the bar reaches its end with the last row but one.
            bar.setProgress(progressAfter(i + 2, count, bar.maximum()));
        }
        if (count > 0)
            bar.setProgress(0);
    }

    wait.reset();
    QString error;
    if (ImportCodeTables(content->oldFormat ? 1 : 0, source.db(), prompter, &error) == CodeMerge::Failed)
        problems.append(QStringLiteral("代码表未能导入（主数据库的代码表没有改变）：") + error);
    if (problems.isEmpty())
        prompter.message(QStringLiteral("数据导入成功！"), MessageTitle, Icon::None, Buttons::Ok);
    else
        prompter.inform(problemReport(QStringLiteral("数据导入未能全部完成："), problems), Icon::Exclamation);
}

} // namespace exchange
