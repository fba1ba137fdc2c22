#include "idchange.h"

#include "fieldrules.h"
#include "recordcommands.h"

#include "core/appstate.h"
#include "core/clipid.h"
#include "core/clslistview.h"
#include "core/convert.h"
#include "core/database.h"
#include "core/listcontrol.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/prompter.h"

namespace {

constexpr int IdLength = 18;

// Moves the photo of `oldId` to `newId` once the key has changed. A number that differs only in
// letter case names the same file (names under the program folder ignore case), so that photo
// stays where it is. Failures are not reported: the record is already changed.
void renamePhoto(const QString &oldId, const QString &newId)
{
    const auto from = PhotoStore::photoPath(PhotoStore::Folder::Photo, oldId);
    const auto to = PhotoStore::photoPath(PhotoStore::Folder::Photo, newId);
    if (!from || !to || !PhotoStore::hasPhoto(PhotoStore::Folder::Photo, oldId))
        return;
    if (oldId.compare(newId, Qt::CaseInsensitive) == 0)
        return;
    QString ignored;
    (void)PhotoStore::moveReplace(*from, *to, &ignored);
}

// The record went since the list was filled: nothing changed, and the user must know.
void goneMessage(IPrompter &prompter, const QString &oldId)
{
    prompter.message(QStringLiteral("数据库中没有身份证号为（") + oldId + QStringLiteral("）的专家，身份证号没有修改！"),
                     MessageTitle, Icon::Exclamation, Buttons::Ok);
}

} // namespace

void changeIdNumber(IMainWindow &main, IPrompter &prompter)
{
    ListControl &lsv = main.lsvMain();
    if (!clsListview::CheckSelected(lsv, prompter))
        return;
    bool gone = false;
    const auto stored = records::selectedIdNumber(lsv, prompter, &gone);
    if (!stored)
        return;
    const QString oldId = *stored;
    if (gone) {
        goneMessage(prompter, oldId);
        return;
    }

    const QString prompt = QStringLiteral("请按标准格式（18位）输入新的专家身份证号！") + QString(48, QLatin1Char(' '))
                           + QStringLiteral("拟改变的专家身份证号是：") + oldId;
    const auto answer = prompter.input(prompt, QStringLiteral("修改专家身份证号提示"), oldId);
    if (!answer || answer->isEmpty())
        return;
    // Only the new number is clipped: the update addresses the stored old one as it is, since a
    // clipped old number could be another record's key. A tab or line end pasted with the number
    // is no part of it, and the clipping would cut the number at a leading one.
    QString newId = fieldrules::withoutPastedEnds(*answer).toUpper();
    ClipIdAtBadChar(newId);

    if (characterCount(newId) != IdLength) {
        prompter.message(QStringLiteral("对不起，专家身份证号（") + newId + QStringLiteral("）不是 18 位，不予存盘！"),
                         MessageTitle, Icon::None, Buttons::Ok);
        return;
    }

    const QSqlDatabase db = db::MainConnection();
    QString error;
    // Another record under the new number (keys ignore case, so the record itself never counts).
    const auto others = db::scalar(
        db, Statement(QStringLiteral("select count(*) from mavren where MVN_IDCARD=? and not MVN_IDCARD=?"),
                      {newId, oldId}),
        &error);
    if (!others) {
        prompter.inform(error, Icon::Critical);
        return;
    }
    int changed = 0;
    if (others->toInt() > 0
        || !db::exec(db, Statement(QStringLiteral("update mavren set MVN_IDCARD=? where MVN_IDCARD=?"), {newId, oldId}),
                     &error, &changed)) {
        if (others->toInt() > 0 || error.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive))
            prompter.message(QStringLiteral("对不起，数据库中已有专家身份证号为（") + newId
                                 + QStringLiteral("）的专家，不予存盘！"),
                             MessageTitle, Icon::None, Buttons::Ok);
        else
            prompter.inform(error, Icon::Critical);
        return;
    }
    if (changed == 0) {
        goneMessage(prompter, oldId);
        return;
    }
    renamePhoto(oldId, newId);

    state::ListFilter = Statement();
    main.refreshList(state::ListFilter);
}
