/*
 * Copies the specialists selected in the main list from mavren into selectedmvn.
 * AddSelectedToCandidates reads the column names once, fetches the stored ID numbers of the
 * selected rows and passes them one by one to addCandidate, counting the candidates before each.
 * The copy goes by column position, with a shift of one after the long text that selectedmvn
 * lacks. When the run stops early, the rows not yet passed stay selected.
 */
#include "candidates.h"

#include "frmzjgroup.h"
#include "panelstate.h"
#include "panelwork.h"

#include "core/database.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/shortlist.h"
#include "core/schema.h"

namespace panels {

namespace {

// selectedmvn drops mavren's long text at 23: from there on a column sits one place earlier.
constexpr int LastText = 22;
// These positions are selectedmvn's: 23 here is read from 24 in mavren.
constexpr int FirstCode = 23;
constexpr int LastCode = 41;
constexpr int LastMark = 46; // the three organization marks, KXYS and GCYS
constexpr int Tabl = 49;
// The highest position written, so fieldNames must hold at least 51 names.
constexpr int Code = 50;

bool isYear(int position)
{
    return position == Schema::mavren::GRD_TIME || position == Schema::mavren::MVN_BIRTH;
}

// Number columns are bound as numbers: an empty text would stay text in an INTEGER column.
std::optional<qlonglong> number(const QVariant &value)
{
    // A whole number is tried first, then a decimal, which is rounded: 12.6 gives 13. Empty or
    // other text gives nothing, and the caller chooses what that means.
    bool ok = false;
    const qlonglong n = value.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<qlonglong>(qRound64(d)) : std::nullopt;
}

} // namespace

std::optional<AddResult> addCandidate(const QString &id, const QStringList &fieldNames, QString *error)
{
    if (fieldNames.size() <= Code) {
        if (error)
            *error = QStringLiteral("selectedmvn has too few columns");
        return std::nullopt;
    }
    // Looking first makes a repeated specialist an ordinary result rather than a failed insert.
    const auto existing = db::scalar(
        db::MainConnection(),
        Statement(QStringLiteral("select count(*) as numb1 from selectedmvn where mvn_idcard=?"), {id}), error);
    if (!existing)
        return std::nullopt;
    if (existing->toInt() > 0)
        return AddResult::AlreadyCandidate;

    QVariantList row;
    // The size test covers the row.at calls below, the highest of which reads position 47.
    // Unreadable is still a value, so the caller goes on with the next row instead of stopping.
    if (!dbRecord::GetRSContent(Statement(QStringLiteral("select * from mavren where mvn_idcard=?"), {id}), 0, row) ||
        row.size() < Schema::MavrenColumnCount)
        return AddResult::Unreadable;

    QStringList columns{quoteName(fieldNames.at(Schema::mavren::MVN_IDCARD))};
    QVariantList values{id};
    // Name and value are appended together, which keeps each question mark of the insert matched
    // to its column.
    auto put = [&](int position, const QVariant &value) {
        columns.append(quoteName(fieldNames.at(position)));
        values.append(value);
    };
    // Empty texts are left out of the insert, so those columns take their default; an unreadable
    // year is written as 0.
    for (int p = Schema::mavren::MVN_NAME; p <= LastText; ++p) {
        const QVariant &value = row.at(p);
        if (isYear(p))
            put(p, number(value).value_or(0));
        else if (!value.toString().isEmpty())
            put(p, value.toString());
    }
    // A code of 0 or an unreadable one is left out in the same way.
    for (int p = FirstCode; p <= LastCode; ++p) {
        const auto code = number(row.at(p + 1));
        if (code && *code != 0)
            put(p, *code);
    }
    // Marks, unlike codes, are written even when 0: position 42 takes row 43, or 0 if that holds
    // no number.
    for (int p = LastCode + 1; p <= LastMark; ++p)
        put(p, number(row.at(p + 1)).value_or(0));
    put(Tabl, QStringLiteral("CODE_12"));
    put(Code, 100);

    QStringList marks;
    for (int k = 0; k < columns.size(); ++k)
        marks.append(QStringLiteral("?"));
    const Statement insert(QStringLiteral("insert into selectedmvn (") + columns.join(QLatin1Char(',')) +
                               QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                           values);
    if (!db::exec(db::MainConnection(), insert, error))
        return std::nullopt;
    return AddResult::Added;
}

// The listed specialists whose records are gone, after the completion message; a few by their
// IDs, the rest counted.
QString goneReport(const ListControl &list, const std::vector<ListControl::StoredRow> &gone)
{
    if (gone.empty())
        return QString();
    QStringList ids;
    for (const ListControl::StoredRow &row : gone)
        ids.append(list.goneIdNumber(row));
    return QStringLiteral("\n以下专家已不在数据库中，没有添加：\n")
           + shortList(ids, QStringLiteral("\n"), QStringLiteral("……共 %1 个"), 10);
}

void AddSelectedToCandidates(IMainWindow &main)
{
    const MainEnabler enabler(main);
    IPrompter &prompter = main.prompter();
    ListControl &list = main.lsvMain();
    IProgressSink &bar = main.PgrBar();
    panelstate::SelectedUnit.clear();

    QString error;
    // Without the names nothing can be copied: `failed` then skips both the selection and the
    // loop, and the error is told at the end.
    const auto fieldNames = dbRecord::GetFieldsName(QStringLiteral("selectedmvn"), db::MainConnection(), &error);
    bool anySelected = false;
    bool limitReached = false;
    bool failed = !fieldNames;
    const int rows = list.itemCount();
    // The stored ID numbers: the list shows them trimmed.
    std::vector<ListControl::StoredRow> selected;
    // Rows whose records another program removed since the list was filled: told by their IDs.
    std::vector<ListControl::StoredRow> gone;
    if (!failed) {
        auto stored = list.selectedStoredValues({2}, &error, &gone);
        failed = !stored;
        if (stored)
            selected = std::move(*stored);
    }
    // `next` moves along with the row counter, so `selected` must be in ascending row order; an
    // entry out of order would be passed over.
    auto next = selected.cbegin();
    int passed = 0; // rows the loop has gone past, each left unselected
    for (int row = 0; row < rows && !failed; ++row) {
        if (next != selected.cend() && next->row == row) {
            const QString id = (next++)->values.constFirst().toString();
            anySelected = true;
            // Counted afresh each time, because addCandidate may succeed without adding a row, for
            // instance for an existing candidate.
            const auto count = candidateCount(&error);
            if (!count) {
                failed = true;
                break;
            }
            if (*count >= CandidateLimit) {
                // Done before the message so that the list already shows what remains: a stop at
                // row 7 clears rows 0 to 6 and leaves row 7 and those after it selected.
                list.setRowsSelected(0, row, false);
                prompter.message(QStringLiteral("对不起，目前拟选专家已有500个,请去“编辑拟选专家”中先删除再添加！"),
                                 MessageTitle, Icon::Exclamation, Buttons::Ok);
                limitReached = true;
                break;
            }
            // False for a failed statement; AlreadyCandidate and Unreadable count as passed.
            if (!addCandidate(id, *fieldNames, &error)) {
                failed = true;
                break;
            }
            bar.setProgress(progressAfter(row + 1, rows, bar.maximum()));
        }
        passed = row + 1;
    }
    // One change of the selection, not one per row of the list.
    list.setRowsSelected(0, passed, false);

    // Rows whose records are gone were selected as well. Counting them leads to the completion
    // message with their IDs instead of the one about an empty selection.
    anySelected = anySelected || !gone.empty();
    // Also done after a failure or at the limit, since earlier rows may already have been added.
    if (anySelected)
        frmZJGroup::load(main).clearRoles();
    // At most one message is given here; the limit was already told inside the loop.
    if (failed)
        prompter.message(error, MessageTitle, Icon::Critical, Buttons::Ok);
    else if (!anySelected)
        prompter.message(QStringLiteral("对不起，没有选择要添加的专家！"), MessageTitle, Icon::None, Buttons::Ok);
    else if (!limitReached)
        prompter.message(QStringLiteral("你所选择的专家添加完毕！") + goneReport(list, gone), MessageTitle, Icon::None,
                         Buttons::Ok);
    main.setMainEnabled(true);
    bar.setProgress(0);
    main.showMain();
}

} // namespace panels
