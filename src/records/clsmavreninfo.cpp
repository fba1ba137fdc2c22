/*
 * Carries a record from the database into the form's controls, and from the form's content back
 * into the database. Loading fills the combos first, then walks the stored row by column position:
 * texts, then codes, then marks. Saving is static and works from a RecordContent alone: it asks
 * before overwriting, checks the texts, builds one list of columns and values, writes the row in a
 * transaction and turns to the photo after the commit. Both directions rely on the same column
 * order, so the form's control numbers, the Schema positions and the table must agree.
 */
#include "clsmavreninfo.h"

#include "fieldrules.h"
#include "frmmavreninfo.h"

#include "core/appstate.h"
#include "core/codemeanings.h"
#include "core/database.h"
#include "core/dbrecord.h"
#include "core/mainhost.h"
#include "core/programfolder.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QSignalBlocker>
#include <cmath>

namespace {

// The combos whose entries depend on the parent combo just before them (10, 12, 14); they hold
// codes of the form 100 × parent + n.
bool isGroupCombo(int k) { return k == 11 || k == 13 || k == 15; }

int comboIndexOf(const frmMavrenInfo &form, const QComboBox *combo)
{
    for (int k = 0; k < frmMavrenInfo::ComboCount; ++k) {
        if (form.Cmb(k) == combo)
            return k;
    }
    // No group combo has the number -1, so a combo that isn't on the form is treated as an
    // ordinary one.
    return -1;
}

// A stored code read as the whole number below it; an empty column is 0.
qint64 storedCode(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    // Rounds down, so 2.7 reads as 2 and -0.5 as -1. The clamp keeps the result within 32 bits,
    // because ShowFrmMavren narrows it to int; NaN and infinity have to be gone before it.
    return qint64(std::clamp(std::floor(number), -2147483648.0, 2147483647.0));
}

bool isOne(const QVariant &value)
{
    bool ok = false;
    // The conversion stands left of && because it is what sets ok; a text such as "1.0" counts as
    // one too.
    return value.toDouble(&ok) == 1.0 && ok;
}

// A stored year 0 means none: shown as an empty box, so that the record saves again unchanged.
QString shownText(int position, const QVariant &value)
{
    const QString text = value.toString();
    if ((position == Schema::mavren::GRD_TIME || position == Schema::mavren::MVN_BIRTH) && !text.isEmpty()) {
        bool ok = false;
        if (text.toDouble(&ok) == 0.0 && ok)
            return QString();
    }
    return text;
}

Statement existing(const QString &id)
{
    return Statement(QStringLiteral("select MVN_IDCARD from mavren where MVN_IDCARD = ?"), {id});
}

} // namespace

void clsMavrenInfo::reportDatabaseError(IPrompter &prompter, const QString &error)
{
    prompter.inform(QStringLiteral("数据库操作失败：") + error, Icon::Exclamation);
}

clsMavrenInfo::clsMavrenInfo(IMainWindow &main) : m_main(main) {}

clsMavrenInfo::~clsMavrenInfo()
{
    // The QPointer is null once the form has been deleted elsewhere, for example by a failed load,
    // so nothing is deleted twice.
    if (m_form && !m_shown)
        delete m_form.data();
}

void clsMavrenInfo::GetComboContent()
{
    state::RecordSaved = 0;
    if (!m_form)
        m_form = new frmMavrenInfo(m_main);
    QString error;
    const auto directory = dbRecord::GetRows(Statement(QStringLiteral("select code_mean From code order by ID")), &error);
    if (!directory)
        return;
    for (int j = 0; j < directory->size() && j < frmMavrenInfo::ComboCount; ++j) {
        // Skipped without shifting the rest: combo j belongs to row j of the code directory.
        if (isGroupCombo(j))
            continue;
        const QString table = directory->at(j).value(0).toString();
        // The stored order matters, since codeChoice turns a stored code into a position in this
        // list: code 1 is the first entry.
        const auto rows = dbRecord::GetRows(
            Statement(QStringLiteral("select code_mean from ") + quoteName(table) + codeTableStoredOrder()), &error);
        QStringList meanings;
        // A code table that can't be read leaves its combo empty, and the others are still filled.
        for (const QVariantList &row : rows.value_or(QList<QVariantList>()))
            meanings.append(row.value(0).toString());
        ComboFormat(m_form->Cmb(j), meanings);
    }
}

void clsMavrenInfo::ComboFormat(QComboBox *Cmb, const QStringList &Content)
{
    // A filled combo would select its first entry by itself and run its cascade.
    const QSignalBlocker blocker(Cmb);
    Cmb->clear();
    Cmb->addItems(Content);
    Cmb->setCurrentIndex(-1);
}

clsMavrenInfo::CodeChoice clsMavrenInfo::codeChoice(qint64 I, int entryCount, bool groupCombo)
{
    // In a group combo 203 becomes 3 and so index 2, while 200 becomes 0, which is no selection.
    // 100 itself isn't reduced.
    const qint64 k = groupCombo && I > 100 ? I % 100 : I;
    const qint64 index = k - 1;
    // Index -1 comes from code 0 and is valid: it clears the selection. With 5 entries, code 5
    // gives index 4, while code 6 and code -1 are mismatches.
    if (index >= entryCount || index < -1)
        return {-1, true};
    return {int(index), false};
}

QString clsMavrenInfo::mismatchMessage(const QString &comboNumber, const QString &name)
{
    static const QHash<QString, QString> tables{
        {"1", "性别代码表"},   {"2", "民族代码表"},     {"3", "主管部门代码表"}, {"4", "文化程度代码表"},
        {"5", "获得学位代码表"}, {"6", "行政职务代码表"}, {"7", "职称代码表"},     {"8", "懂何外语代码表"},
        {"9", "熟练程度代码表"}, {"10", "工作状态代码表"}, {"17", "政治面貌代码表"},
    };
    // Numbers 11 to 16, 18 and 19 have no entry here, so their mismatches produce an empty text
    // and ComobShow shows nothing.
    const auto it = tables.find(comboNumber);
    if (it == tables.end())
        return QString();
    return QStringLiteral("“ ") + name + QStringLiteral("” 专家信息中（") + *it
           + QStringLiteral("）与标准代码不匹配，请进去重新选择或使用代码维护功能维护后再选择！");
}

// The message is built from ComboNumber and m_recordName, so both must be set before the call, as
// ShowFrmMavren does.
void clsMavrenInfo::ComobShow(QComboBox *Cmb, int I)
{
    const int k = m_form ? comboIndexOf(*m_form, Cmb) : -1;
    const CodeChoice choice = codeChoice(I, Cmb->count(), isGroupCombo(k));
    if (choice.mismatch) {
        const QString text = mismatchMessage(ComboNumber, m_recordName);
        if (!text.isEmpty())
            m_main.prompter().message(text, MessageTitle, Icon::Information, Buttons::Ok);
        return;
    }
    // Signals stay on here, unlike in ComboFormat, so a changed selection can run the combo's
    // cascade.
    Cmb->setCurrentIndex(choice.index);
}

QStringList clsMavrenInfo::groupMeanings(int parentCombo, int parentCode)
{
    const QString table = parentCombo == 10   ? QStringLiteral("Code_12")
                          : parentCombo == 12 ? QStringLiteral("Code_14")
                                              : QStringLiteral("Code_16");
    // Both bounds are exclusive: parent code 2 gives the codes 201 to 299.
    const Statement statement(QStringLiteral("select Code_mean from ") + table
                                  + QStringLiteral(" where code_name > ? and code_name< ? order by code_name"),
                              {100 * parentCode, 100 * (parentCode + 1)});
    QStringList meanings;
    // A failed read gives an empty list, the same as a parent without groups.
    for (const QVariantList &row : dbRecord::GetRows(statement, nullptr).value_or(QList<QVariantList>()))
        meanings.append(row.value(0).toString());
    return meanings;
}

bool clsMavrenInfo::ShowFrmMavren(const QString &State, const QString &ID)
{
    if (!m_form)
        GetComboContent();
    frmMavrenInfo &form = *m_form;
    if (State == QLatin1String("ADD")) {
        for (int i = 0; i < frmMavrenInfo::TextCount; ++i)
            form.setText(i, QString());
        // Parents and group combos alike start disabled in a new record, as none of the marks that
        // go with them is set yet.
        for (int k = 10; k <= 15; ++k)
            form.Cmb(k)->setEnabled(false);
        form.txt(0)->setEnabled(true);
        form.showPicture(QImage());
    } else {
        const bool edit = State == QLatin1String("EDIT");
        // The ID is the key the record is saved under, so EDIT locks it; COPYADD needs a new one
        // and leaves the box open.
        form.txt(0)->setEnabled(!edit);
        QString error;
        const auto from = dbRecord::GetFromSql(&error);
        QVariantList row;
        const bool found =
            from && dbRecord::GetRSContent(
                        Statement(QStringLiteral("select *") + *from + QStringLiteral(" where mavren.MVN_IDCARD = ?"),
                                  {ID}),
                        0, row);
        if (!found) {
            m_main.prompter().inform(QStringLiteral("数据库中没有身份证号为") + ID
                                     + QStringLiteral("的专家记录，无法打开。"));
            // Deleting the form also clears m_form, so a later call on this opener would build a
            // fresh one.
            delete m_form.data();
            return false;
        }
        m_recordName = row.value(Schema::mavren::MVN_NAME).toString();
        if (edit)
            form.setStoredKey(row.value(Schema::mavren::MVN_IDCARD).toString());
        IProgressSink &bar = m_main.PgrBar();
        const int last = int(row.size()) - 1;
        for (int j = 0; j <= last; ++j) {
            const QVariant &value = row.at(j);
            if (j < frmMavrenInfo::TextCount) {
                // A copy starts with the columns up to and including the name blank; everything
                // after them is taken over.
                form.setText(j, !edit && j <= Schema::mavren::MVN_NAME ? QString() : shownText(j, value));
            } else if (j <= Schema::mavren::codeColumn(19)) {
                // Table numbers count from 1 and combos from 0: column 34 is table "11" in combo
                // 10.
                ComboNumber = QString::number(j - 23);
                const qint64 code = storedCode(value);
                ComobShow(form.Cmb(j - 24), int(code));
                // Columns 34, 36 and 38 fill the parent combos 10, 12 and 14. Without a parent
                // code there are no groups to choose from, so the combo after it (11, 13 or 15) is
                // disabled.
                if ((j == 34 || j == 36 || j == 38) && code == 0)
                    form.Cmb(j - 23)->setEnabled(false);
            } else if (j <= Schema::mavren::PSJG_TECH) {
                const int k = j - Schema::mavren::PSJG_AWARD;
                form.Cek_PSJG(k)->setChecked(isOne(value));
                // Mark k governs parent combo 2k + 10: an unset mark 1 disables combo 12. The code
                // loaded into it earlier stays selected.
                if (!isOne(value))
                    form.Cmb(2 * k + 10)->setEnabled(false);
            } else if (j <= Schema::mavren::GCYS) {
                form.CekYS(j - Schema::mavren::KXYS)->setChecked(isOne(value));
            }
            // The test avoids dividing by zero for a row of one column. Because j + 1 is set
            // against last, the final step overshoots (48/47 of the maximum when last is 47),
            // which the cap at 100 absorbs.
            if (last > 0)
                bar.setProgress(std::min(100.0, double(bar.maximum()) * (j + 1) / last));
        }
        bar.setProgress(0);
        // A copy doesn't take over the photo, since photos are filed by ID.
        if (edit)
            form.showStoredPhoto(form.storedKey());
        else
            form.showPicture(QImage());
    }
    // From here on the destructor leaves the form alone, so it can outlive this opener.
    m_shown = true;
    form.show();
    return true;
}

bool clsMavrenInfo::SaveMavrenInfo(IPrompter &prompter, const RecordContent &content, const QString &State,
                                   const QString &ID, bool idTyped, const QString &imageName)
{
    const QSqlDatabase db = db::MainConnection();
    const bool add = State == QLatin1String("ADD");
    QString error;

    // An EDIT whose ID wasn't typed saves over its own record, so there is nothing to ask.
    if (add || idTyped) {
        const auto count = dbRecord::GetRSCount(existing(ID), &error, db);
        if (!count) {
            reportDatabaseError(prompter, error);
            return false;
        }
        if (*count > 0
            && prompter.message(QStringLiteral("数据库中存在身份证号为") + ID + QStringLiteral("的专家，是否覆盖？"),
                                MessageTitle, Icon::None, Buttons::YesNo)
                   != Answer::Yes)
            return false;
    }
    // Covers texts 0 to 22. Text 23 may hold an apostrophe; it is bound as a value like the others
    // and never becomes part of the SQL.
    if (!fieldrules::noApostrophe(content.texts.mid(0, 23))) {
        prompter.inform(FailureMessage);
        return false;
    }
    const auto names = dbRecord::GetFieldsName(QStringLiteral("mavren"), db, &error);
    // The positions used below reach up to the last mark column, so a table with fewer columns is
    // refused before at() could run past the end.
    if (!names || names->size() < Schema::MavrenColumnCount) {
        reportDatabaseError(prompter, error);
        return false;
    }

    // The columns to write, in order; a year that is no number refuses the whole save.
    QStringList sets;
    QVariantList values;
    bool blankText = false;
    // Starts at 1 because column 0 is the key, which the insert and the where clause handle.
    for (int i = 1; i < frmMavrenInfo::TextCount; ++i) {
        const QString &text = content.texts.at(i);
        const QString &name = names->at(i);
        const bool year = name == QLatin1String("GRD_TIME") || name == QLatin1String("MVN_BIRTH");
        const bool blank = text.trimmed().isEmpty();
        blankText = blankText || blank;
        QVariant value;
        // ADD skips a text of nothing but spaces, the other modes skip just an empty one; a
        // skipped column isn't in the update at all. A blank year in ADD is written as 0, which
        // shownText shows as an empty box again.
        if (add ? blank : text.isEmpty()) {
            if (!(add && year))
                continue;
            value = 0;
        } else if (year) {
            const auto number = fieldrules::yearValue(text);
            if (!number) {
                prompter.inform(FailureMessage);
                return false;
            }
            value = *number;
        } else {
            value = text;
        }
        sets.append(quoteName(name) + QStringLiteral("=?"));
        values.append(value);
    }
    for (int k = 0; k < frmMavrenInfo::ComboCount; ++k) {
        // Codes and marks are written on every save, 0 included, so clearing a combo or a box
        // reaches the table without recreating the row.
        const QString &name = names->at(Schema::mavren::CODE_01_ID + k);
        sets.append(quoteName(name) + QStringLiteral("=?"));
        // The work status has one value in the current data, whatever its hidden combo shows.
        values.append(name == QLatin1String("CODE_10_ID") ? 4 : content.codes.value(k));
    }
    for (int m = 0; m < 5; ++m) {
        sets.append(quoteName(names->at(Schema::mavren::PSJG_AWARD + m)) + QStringLiteral("=?"));
        values.append(content.marks.value(m));
    }

    {
        const QString key = quoteName(names->at(0));
        Transaction tx(db, &error);
        if (!tx.isActive()) {
            reportDatabaseError(prompter, error);
            return false;
        }
        // Counted again inside the transaction: the row may have come or gone while the question
        // was open, and this count decides between insert and update.
        const auto count = dbRecord::GetRSCount(existing(ID), &error, db);
        if (!count) {
            reportDatabaseError(prompter, error);
            return false;
        }
        // The update can't clear a column it skips, so outside ADD a blank text has the row
        // deleted and inserted anew with its key alone; the skipped columns then start without
        // their old values. ADD over a stored record updates in place instead: its blank texts
        // keep what was stored, apart from the years.
        const bool recreate = !add && (*count == 0 || blankText);
        if (recreate
            && !db::exec(db, Statement(QStringLiteral("delete from mavren where ") + key + QStringLiteral(" = ?"), {ID}),
                         &error)) {
            reportDatabaseError(prompter, error);
            return false;
        }
        if ((recreate || *count == 0)
            && !db::exec(db, Statement(QStringLiteral("insert into mavren (") + key + QStringLiteral(") values (?)"), {ID}),
                         &error)) {
            reportDatabaseError(prompter, error);
            return false;
        }
        // Has to come after all column values: it fills the last placeholder, the one in the where
        // clause.
        values.append(ID);
        // The commit is reached only when the update succeeded, as || stops at the first failure.
        if (!db::exec(db,
                      Statement(QStringLiteral("update mavren set ") + sets.join(QLatin1Char(','))
                                    + QStringLiteral(" where ") + key + QStringLiteral(" = ?"),
                                values),
                      &error)
            || !tx.commit(&error)) {
            // Bound values hold no character the database could refuse: this is the database's
            // own failure (read-only, disk full, ...), told with its reason.
            reportDatabaseError(prompter, error);
            return false;
        }
    }

    // The photo goes after the commit; a failure is told and the record stays saved.
    if (!imageName.isEmpty()) {
        const auto target = PhotoStore::photoPath(PhotoStore::Folder::Photo, ID);
        if (!target) {
            prompter.inform(QStringLiteral("数据已保存，但身份证号“") + ID
                                + QStringLiteral("”不能用作照片文件名，照片没有保存。"),
                            Icon::Exclamation);
            return true;
        }
        const QFileInfo source(imageName);
        // A file that is no picture would replace a good photo with junk; a metafile is kept.
        if (source.isFile() && !PhotoStore::isPicture(imageName)) {
            prompter.inform(QStringLiteral("数据已保存，但所选文件“") + imageName
                                + QStringLiteral("”不是图片，照片没有保存。"),
                            Icon::Exclamation);
            return true;
        }
        // A link or FIFO planted under the photo's name is no photo to keep: it is replaced unasked.
        const bool stored = PhotoStore::hasPhoto(PhotoStore::Folder::Photo, ID);
        // The user may have picked the stored photo itself, perhaps through a link, which the
        // canonical paths resolve. Both files must exist first: a missing file has an empty
        // canonical path, and two empty ones would compare equal.
        const bool itself = stored && source.exists()
                            && source.canonicalFilePath() == QFileInfo(*target).canonicalFilePath();
        bool copy = !itself;
        // Answering no keeps the old photo and still ends in the success message, because the row
        // is already committed.
        if (copy && stored)
            copy = prompter.message(QStringLiteral("文件") + ID + QStringLiteral("已存在，是否覆盖？"), MessageTitle,
                                    Icon::None, Buttons::YesNo)
                   == Answer::Yes;
        if (copy && !PhotoStore::copyReplace(imageName, *target, &error, PhotoStore::Links::Follow)) {
            prompter.inform(QStringLiteral("数据已保存，但照片没有复制成功：") + error, Icon::Exclamation);
            return true;
        }
    }
    prompter.inform(QStringLiteral("数据保存成功！"));
    return true;
}
