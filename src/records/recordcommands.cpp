#include "recordcommands.h"

#include "clsmavreninfo.h"
#include "frmmavreninfo.h"

#include "core/appstate.h"
#include "core/clslistview.h"
#include "core/dbrecord.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/prompter.h"

namespace records {

frmMavrenInfo *openRecordForm(IMainWindow &main, const QString &mode)
{
    QString id;
    if (mode != QLatin1String("ADD")) {
        ListControl &lsv = main.lsvMain();
        if (!clsListview::CheckSelected(lsv, main.prompter()))
            return nullptr;
        bool gone = false;
        const auto stored = selectedIdNumber(lsv, main.prompter(), &gone);
        if (!stored)
            return nullptr;
        id = *stored;
        // A row whose record has gone must not open the form on whatever was read before.
        QString error;
        std::optional<int> count = 0;
        if (!gone)
            count = dbRecord::GetRSCount(
                Statement(QStringLiteral("select MVN_IDCARD from mavren where MVN_IDCARD = ?"), {id}), &error);
        if (!count) {
            clsMavrenInfo::reportDatabaseError(main.prompter(), error);
            return nullptr;
        }
        if (*count == 0) {
            main.prompter().inform(QStringLiteral("数据库中没有身份证号为") + id
                                   + QStringLiteral("的专家记录，无法打开。"));
            return nullptr;
        }
    }
    clsMavrenInfo opener(main);
    state::EditState = mode;
    opener.GetComboContent();
    if (!opener.ShowFrmMavren(state::EditState, id))
        return nullptr;
    return opener.form();
}

std::optional<QString> selectedIdNumber(const ListControl &lsv, IPrompter &prompter, bool *gone)
{
    *gone = false;
    QString error;
    QStringList goneIds;
    const auto ids = lsv.selectedIdNumbers(&error, &goneIds);
    if (!ids) {
        prompter.inform(error, Icon::Critical);
        return std::nullopt;
    }
    if (!ids->isEmpty())
        return ids->first();
    // Told as the list showed the number it was filled with, trimmed.
    if (!goneIds.isEmpty()) {
        *gone = true;
        return goneIds.first().trimmed();
    }
    const QList<int> rows = lsv.selectedRows();
    *gone = !rows.isEmpty();
    return rows.isEmpty() ? QString() : lsv.itemText(rows.first(), 2);
}

} // namespace records
