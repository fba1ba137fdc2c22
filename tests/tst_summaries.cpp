// The summary of the listed specialists and the review-panel summary: their rows, their refusals,
// their documents and their commands.
#include "support/fixture.h"

#include "core/codemeanings.h"
#include "core/mdlmain.h"
#include "documents/summaryrows.h"
#include "mainwindow/searchlogic.h"

#include <QTest>

namespace {

using Rows = std::vector<QStringList>;

QStringList column(const Rows &rows, int k)
{
    QStringList texts;
    for (const QStringList &row : rows)
        texts.append(row.value(k));
    return texts;
}

} // namespace

class tst_summaries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

    bool candidate(const QString &id, const QString &name, int place, const QString &caption = {},
                   const QString &unit = QStringLiteral("第一评审委员会")) const
    {
        return f->exec(QStringLiteral("insert into selectedmvn (MVN_IDCARD, MVN_NAME, RealPSJG, rpsjgname, zywyh) "
                                      "values (?, ?, ?, ?, ?)"),
                       {id, name, place, caption, place ? QVariant(unit) : QVariant()});
    }

private slots:
    void initTestCase()
    {
        Mdlmain::InitOperatorCaptions();
        Mdlmain::InitSqlOperators();
        Mdlmain::InitCompareOperators();
    }
    void init()
    {
        f = std::make_unique<Fixture>();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        QString error;
        QVERIFY2(CodeMeanings().load(f->db(), &error), qPrintable(error));
    }
    void cleanup() { f.reset(); }

    // Names in pinyin order whatever the stored order, numbered from 1; one name keeps stored order.
    void recommendedRowsInPinyinOrder()
    {
        const QStringList names{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                                QStringLiteral("安然"), QStringLiteral("李四")};
        for (int k = 0; k < names.size(); ++k)
            QVERIFY(f->addSpecialist(QStringLiteral("ID%1").arg(k),
                                     {{"MVN_NAME", names.at(k)}, {"MVN_COMPANY", QStringLiteral("单位%1").arg(k)}}));
        QString error;
        const auto rows = documents::recommendedRows({}, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(column(*rows, 0), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(column(*rows, 1), QStringList({QStringLiteral("安然"), QStringLiteral("李四"), QStringLiteral("李四"),
                                               QStringLiteral("王五"), QStringLiteral("张三")}));
        QCOMPARE(column(*rows, 4), QStringList({QStringLiteral("单位3"), QStringLiteral("单位1"), QStringLiteral("单位4"),
                                               QStringLiteral("单位2"), QStringLiteral("单位0")}));
    }

    // The query window's condition with its bound value narrows the rows, selected or not.
    void recommendedRowsOfTheQuery()
    {
        QVERIFY(f->addSpecialist("A", {{"MVN_NAME", "A"}, {"MVN_COMPANY", QStringLiteral("物理研究所")}}));
        QVERIFY(f->addSpecialist("B", {{"MVN_NAME", "B"}, {"MVN_COMPANY", QStringLiteral("清华大学")}}));
        QVERIFY(f->addSpecialist("C", {{"MVN_NAME", "C"}, {"MVN_COMPANY", QStringLiteral("化学研究所")}}));
        // A value that would break a pasted statement.
        QVERIFY(f->addSpecialist("D", {{"MVN_NAME", "D"}, {"MVN_COMPANY", QStringLiteral("所' or '1'='1")}}));
        search::Conditions conditions;
        search::Input input;
        input.field = {QStringLiteral("工作单位"), QStringLiteral("MVN_COMPANY")};
        input.op = search::Like;
        input.typed = QStringLiteral("研究所");
        QString error;
        QCOMPARE(conditions.add(input, &error), search::Conditions::AddResult::Added);
        const Statement filter = conditions.filter();
        QVERIFY(!filter.values.isEmpty());
        QVERIFY(!filter.text.contains(QStringLiteral("研究所")));

        const auto rows = documents::recommendedRows(filter, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(column(*rows, 1), QStringList({"A", "C"}));
        QCOMPARE(column(*rows, 0), QStringList({"1", "2"}));
    }

    void recommendedCells_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QStringList>("cells"); // cells 2 to 10

        const QVariantMap full{{"MVN_NAME", QStringLiteral("王五")}, {"CODE_01_ID", 2}, {"MVN_BIRTH", 1960},
                               {"CODE_18_ID", 7}, {"MVN_COMPANY", QStringLiteral(" 清华大学 ")}, {"CODE_07_ID", 5},
                               {"MVN_MAJOR1", QStringLiteral("核物理")}, {"MVN_MAJOR2", QStringLiteral("力学 ")},
                               {"MBL_PHONE", "13900000000"}, {"CPY_PHONE", "010-1"}, {"MVN_FAXNUM", "010-2"}};
        QTest::newRow("every cell, texts untrimmed")
            << full
            << QStringList{QStringLiteral("王五"), QStringLiteral("女"), "1960-7", QStringLiteral(" 清华大学 "),
                           QStringLiteral("教授"), QStringLiteral("1、核物理\r\n2、力学 "), "13900000000", "010-1", "010-2"};

        QVariantMap blanks = full;
        blanks["MVN_MAJOR2"] = QStringLiteral("   ");
        blanks["MVN_BIRTH"] = 0;
        blanks["CODE_18_ID"] = 0;
        blanks["CODE_01_ID"] = 0;
        blanks["CODE_07_ID"] = 99;
        QTest::newRow("second specialty of blanks, 0-0, codes 0 and beyond")
            << blanks
            << QStringList{QStringLiteral("王五"), QString(), "0-0", QStringLiteral(" 清华大学 "), QString(),
                           QStringLiteral("1、核物理"), "13900000000", "010-1", "010-2"};

        QVariantMap nulls{{"MVN_NAME", QStringLiteral("李四")}, {"MVN_BIRTH", QVariant()}, {"CODE_18_ID", 3},
                          {"CODE_01_ID", QVariant()}, {"MVN_MAJOR2", QStringLiteral("材料")},
                          {"MVN_COMPANY", QStringLiteral("浙江大学")}};
        QTest::newRow("no birth year, no sex, no first specialty")
            << nulls
            << QStringList{QStringLiteral("李四"), QString(), QString(), QStringLiteral("浙江大学"), QString(),
                           QStringLiteral("1、\r\n2、材料"), QString(), QString(), QString()};

        QVariantMap noMonth{{"MVN_NAME", "X"}, {"MVN_BIRTH", 1970}, {"CODE_18_ID", QVariant()}};
        QTest::newRow("no month")
            << noMonth
            << QStringList{"X", QString(), QString(), QString(), QString(), QStringLiteral("1、"), QString(), QString(),
                           QString()};
    }
    void recommendedCells()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QStringList, cells);
        QVERIFY(f->addSpecialist("ID1", record));
        QString error;
        const auto rows = documents::recommendedRows({}, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(rows->size(), size_t(1));
        QCOMPARE(rows->front(), QStringList{"1"} + cells);
    }

    void panelRefusal_data()
    {
        QTest::addColumn<QList<int>>("places");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("nobody placed") << QList<int>{0, 0} << false;
        QTest::newRow("empty table") << QList<int>{} << false;
        QTest::newRow("chairman only") << QList<int>{40, 1, 2} << false;
        QTest::newRow("vice-chairman only") << QList<int>{41, 3} << false;
        QTest::newRow("groups only") << QList<int>{1, 2, 3} << false;
        QTest::newRow("both, no group") << QList<int>{40, 41} << true;
        QTest::newRow("both and groups") << QList<int>{41, 40, 7, 0} << true;
    }
    void panelRefusal()
    {
        QFETCH(QList<int>, places);
        QFETCH(bool, allowed);
        for (int k = 0; k < places.size(); ++k)
            QVERIFY(candidate(QStringLiteral("C%1").arg(k), QStringLiteral("N%1").arg(k), places.at(k)));
        QString error;
        const auto answer = documents::panelSummaryAllowed(&error);
        QVERIFY2(answer, qPrintable(error));
        QCOMPARE(*answer, allowed);
    }

    // Chairmen above vice-chairmen, the newest of one role first; groups 2 and 5 in ascending order,
    // each with its caption; nobody unplaced; the title from the first chairman or vice-chairman.
    void panelSummaryRows()
    {
        QVERIFY(candidate("G5", QStringLiteral("五组甲"), 5, QStringLiteral("第五组")));
        QVERIFY(candidate("A", "A", 40, QStringLiteral("评委会主任"), QStringLiteral("国防科技工业评审委员会")));
        QVERIFY(candidate("V", "V", 41, QStringLiteral("评委会副主任")));
        QVERIFY(candidate("B", "B", 40, QStringLiteral("评委会主任")));
        QVERIFY(candidate("G2a", QStringLiteral("二组甲"), 2, QStringLiteral("第二组")));
        QVERIFY(candidate("U", QStringLiteral("未安排"), 0));
        QVERIFY(candidate("G2b", QStringLiteral("二组乙"), 2, QStringLiteral("第二组")));

        QString error;
        const auto summary = documents::readPanelSummary(&error);
        QVERIFY2(summary, qPrintable(error));
        QCOMPARE(summary->title, QStringLiteral("国防科技工业评审委员会"));
        QCOMPARE(column(summary->chairs, 1), QStringList({"B", "A", "V"}));
        QCOMPARE(column(summary->chairs, 0), QStringList({"1", "2", "3"}));
        QCOMPARE(column(summary->chairs, 10), QStringList({QStringLiteral("评委会主任"), QStringLiteral("评委会主任"),
                                                           QStringLiteral("评委会副主任")}));
        QCOMPARE(summary->groups.size(), size_t(2));
        QCOMPARE(summary->placements(), 4);
        QCOMPARE(summary->groups[0].number, 2);
        QCOMPARE(summary->groups[0].caption, QStringLiteral("第二组"));
        QCOMPARE(column(summary->groups[0].rows, 1), QStringList({QStringLiteral("二组乙"), QStringLiteral("二组甲")}));
        QCOMPARE(column(summary->groups[0].rows, 0), QStringList({"1", "2"}));
        QCOMPARE(summary->groups[0].rows[0].size(), 10);
        QCOMPARE(summary->groups[1].number, 5);
        QCOMPARE(summary->groups[1].caption, QStringLiteral("第五组"));
        QCOMPARE(column(summary->groups[1].rows, 1), QStringList({QStringLiteral("五组甲")}));
    }

    // The panel's cells decode through the code tables as they stand; birth 0 without a month is "0-".
    void panelCells()
    {
        QVERIFY(f->exec(QStringLiteral(
            "insert into selectedmvn (MVN_IDCARD, MVN_NAME, RealPSJG, rpsjgname, MVN_COMPANY, CODE_01_ID, CODE_07_ID, "
            "MVN_BIRTH, CODE_18_ID, MVN_MAJOR1, MVN_MAJOR2, MBL_PHONE, CPY_PHONE, MVN_FAXNUM) values "
            "('A', '甲', 40, '评委会主任', '清华大学', 1, 10, 1958, 11, '飞行器设计', '  ', 'm', 'o', 'x'), "
            "('V', '乙', 41, '评委会副主任', null, 9, 0, 0, 0, null, '光学', null, null, null)")));
        QString error;
        const auto summary = documents::readPanelSummary(&error);
        QVERIFY2(summary, qPrintable(error));
        QCOMPARE(summary->chairs.size(), size_t(2));
        QCOMPARE(summary->chairs[0],
                 QStringList({"1", QStringLiteral("甲"), QStringLiteral("男"), "1958-11", QStringLiteral("清华大学"),
                              QStringLiteral("高级工程师"), QStringLiteral("1、飞行器设计"), "m", "o", "x",
                              QStringLiteral("评委会主任")}));
        QCOMPARE(summary->chairs[1],
                 QStringList({"2", QStringLiteral("乙"), QString(), "0-", QString(), QString(),
                              QStringLiteral("1、\r\n2、光学"), QString(), QString(), QString(),
                              QStringLiteral("评委会副主任")}));
    }
};

QTEST_MAIN(tst_summaries)
#include "tst_summaries.moc"
