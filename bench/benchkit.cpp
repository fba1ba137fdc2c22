/*
 * Reruns the calling benchmark once per size and compares the figures its children print, and
 * fills a database with repeatable synthetic specialists. The growth report depends on stdout
 * carrying the "name rows value" lines, so messages and child diagnostics go to stderr instead.
 * The generator first reads which codes exist, then inserts its rows in one transaction. Its
 * values come partly from the row index and partly from one seeded random sequence, so the order
 * of the draws is part of the data.
 */
#include "benchkit.h"

#include "core/codemeanings.h"
#include "core/database.h"
#include "core/dbrecord.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <map>

namespace benchkit {

Answer SilentPrompter::message(const QString &text, const QString &, Icon, Buttons)
{
    QTextStream(stderr) << "message: " << text << Qt::endl;
    return Answer::Ok;
}

Answer YesPrompter::message(const QString &text, const QString &, Icon, Buttons buttons)
{
    // Questions return before the append, so told holds the remaining messages; the delete step of
    // binbench counts on finding exactly one there.
    if (buttons == Buttons::YesNo)
        return Answer::Yes;
    told.append(text);
    return Answer::Ok;
}

QString ratio(double a, double b)
{
    // A run too short to measure has b = 0; 30 over 0 then gives "30.00" instead of a division by
    // zero.
    return QString::number(a / std::max(1.0, b), 'f', 2);
}

std::optional<QString> runSelf(const QStringList &arguments)
{
    QProcess child;
    // Child errors go straight to this process's stderr, which leaves the captured stdout free of
    // text that printGrowth would have to tell apart from figures.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // -1 waits without a time limit, as large sizes can run past the default 30 seconds. A child
    // that could not start also ends here, because the wait then returns false.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // The flush puts the child's lines out before the caller writes to stdout through a stream of
    // its own.
    QTextStream(stdout) << output << Qt::flush;
    return output;
}

bool printGrowth(const QList<int> &sizes, double floor, const QStringList &extra, const QStringList &names)
{
    std::map<QString, QList<double>> figures;
    for (const int size : sizes) {
        // With --rows the child measures that single size and returns, so it does not come back
        // into printGrowth.
        const auto output = runSelf(QStringList{"--rows", QString::number(size)} + extra);
        if (!output)
            return false;
        for (const QString &line : output->split('\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(' ');
            // "delete 10000 42" is kept as 42 under "delete". Ratio lines have the same three
            // fields and are compared as well unless names leaves them out.
            if (parts.size() == 3 && parts.at(1) != "0" && (names.isEmpty() || names.contains(parts.at(0))))
                figures[parts.at(0)].append(parts.at(2).toDouble());
        }
    }
    QTextStream out(stdout);
    for (const auto &[name, values] : figures) {
        // A figure needs a value from both runs, stored in the order of sizes. With 40 and then
        // 500 the line shows 12.5; the map prints the names sorted, not in the order measured.
        if (values.size() == 2)
            out << "growth_" << name << ' ' << QString::number(values.at(1) / std::max(floor, values.at(0)), 'f', 1)
                << " (rows x" << sizes.at(1) / sizes.at(0) << ")" << Qt::endl;
    }
    return true;
}

namespace {

// The generator draws an index bounded by the list's length, so adding or removing an entry here
// or in the lists below changes the generated rows.
const QStringList Surnames = QStringLiteral(
    "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 于 蒋 "
    "蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 尹 薛 闫 段 "
    "雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 覃 武 戴 莫 孔 向 汤 欧阳 司马 诸葛")
                                 .split(' ');
// Characters are picked by index as single QChars, so each must fit one UTF-16 unit.
const QString GivenChars = QStringLiteral(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华建国志强文博宇浩然子轩欣怡梓涵思远晨曦雨泽"
    "海峰振华立新永红春梅晓东卫东建平国庆跃进向阳学军丹凤慧琳嘉怡俊杰鹏飞瑞祥天佑家豪宏伟德胜");
const QStringList Companies = QStringLiteral(
    "中国科学院物理研究所 清华大学 北京航空航天大学 哈尔滨工业大学 西北工业大学 南京理工大学 国防科技大学 "
    "中国核动力研究设计院 中国航天科技集团第一研究院 中国船舶集团第七〇二研究所 中国电子科技集团第十四研究所 "
    "北京理工大学 上海交通大学 浙江大学 西安电子科技大学 中国兵器工业第二〇二研究所 中国航空工业第一飞机设计研究院 "
    "中国工程物理研究院 电子科技大学 华中科技大学 中国计量科学研究院 中国标准化研究院")
                                  .split(' ');
const QStringList Positions = QStringLiteral("所长 副所长 院长 副院长 总工程师 副总工程师 主任 副主任 室主任 组长 教研室主任 无")
                                  .split(' ');
const QStringList Majors = QStringLiteral("核物理 飞行器设计 材料科学 电子工程 计算机科学 力学 自动控制 化学工程 机械制造 "
                                          "光学工程 通信工程 计量测试 系统工程")
                               .split(' ');
const QStringList Regions = QStringLiteral("110101 110108 310104 320102 330106 340104 370102 410105 420106 430103 "
                                           "440305 500103 510107 610113 210102 230103")
                                .split(' ');

// Weighted sum modulo 11, as the last character of a resident ID number requires; remainder 2
// gives X. The first generated row sums to 74, and 74 % 11 = 8 selects '4'. The argument must hold
// 17 digits.
QChar checkDigit(const QString &first17)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char digits[] = "10X98765432";
    int sum = 0;
    for (int k = 0; k < 17; ++k)
        sum += first17.at(k).digitValue() * weights[k];
    return QLatin1Char(digits[sum % 11]);
}

// The size of each flat code table and, per parent code, the group numbers of tables 12, 14, 16.
struct CodeRanges
{
    std::map<int, int> flatSize;
    std::map<int, std::map<int, std::vector<int>>> groups;
};

std::optional<CodeRanges> readRanges(const QSqlDatabase &db, QString *error)
{
    CodeRanges ranges;
    for (int n = 1; n <= CodeDictionary::TableCount; ++n) {
        const QString table = CodeDictionary::tableName(n);
        if (CodeDictionary::isGroupTable(n)) {
            // Groups are later picked by their position in the list, so the sort keeps that pick
            // the same from run to run.
            const auto rows = dbRecord::GetRows(Statement("select code_name from " + table + " order by code_name"),
                                                error, db);
            if (!rows)
                return std::nullopt;
            for (const QVariantList &row : *rows) {
                // The code joins parent and group: 1203 is stored as group 3 under parent 12.
                const int code = row.value(0).toInt();
                ranges.groups[n][code / 100].push_back(code % 100);
            }
        } else {
            const auto count = db::scalar(db, Statement("select count(*) from " + table), error);
            if (!count)
                return std::nullopt;
            // The count serves as the highest code, so the generated codes are valid as long as a
            // flat table numbers its codes from 1 without gaps.
            ranges.flatSize[n] = count->toInt();
        }
    }
    return ranges;
}

} // namespace

bool writeSpecialists(const QSqlDatabase &db, int rows, QString *error)
{
    const auto ranges = readRanges(db, error);
    if (!ranges)
        return false;
    QStringList columns{"MVN_IDCARD", "MVN_NAME",  "MVN_COMPANY", "MVN_ADDRESS", "CPY_PHONE",  "MBL_PHONE",
                        "EMAIL",      "UNIVERSITY", "GRD_TIME",   "MVN_POSITION", "MVN_BIRTH", "MVN_MAJOR",
                        "PSJG_AWARD", "PSJG_BASIC", "PSJG_TECH",  "KXYS",        "GCYS"};
    for (int n = 1; n <= CodeDictionary::TableCount; ++n)
        columns.append(QStringLiteral("CODE_%1_ID").arg(n, 2, 10, QLatin1Char('0')));
    columns << "MVN_MAJOR1" << "MVN_MAJOR2" << "MVN_FAXNUM";
    QStringList quoted, marks;
    // One placeholder per column keeps both lists equally long; the values are bound by position,
    // so they must follow the order of columns.
    for (const QString &column : columns) {
        quoted.append(quoteName(column));
        marks.append(QStringLiteral("?"));
    }
    const QString insert = "insert into mavren (" + quoted.join(',') + ") values (" + marks.join(',') + ")";

    Transaction tx(db, error);
    if (!tx.isActive())
        return false;
    QSqlQuery query(db);
    if (!query.prepare(insert)) {
        *error = query.lastError().text();
        return false;
    }
    // The fixed seed makes the rows repeatable. The lambdas below share this generator by
    // reference, so each call moves the sequence on for all later ones.
    QRandomGenerator random(20240301);
    auto pick = [&](const QStringList &list) { return list.at(int(random.bounded(list.size()))); };
    auto code = [&](int n) { return int(random.bounded(ranges->flatSize.at(n))) + 1; };
    auto group = [&](int table, int parent) {
        const auto found = ranges->groups.at(table).find(parent);
        // A parent without groups gives 0, the same value a row stores when it lacks that
        // category.
        if (found == ranges->groups.at(table).end() || found->second.empty())
            return 0;
        return found->second.at(random.bounded(int(found->second.size())));
    };
    const QDate epoch(1940, 1, 1);
    // The 64-bit product below matters from about 5.4 million rows on, where i * 397 no longer
    // fits an int. Births run from 1940 into April 1989.
    for (int i = 0; i < rows; ++i) {
        // (date, sequence) is distinct for every i below 18 million: 397 is prime to 18000.
        const QDate birth = epoch.addDays((qint64(i) * 397) % 18000);
        // Rows 18000 apart share both date and region, as the 16 regions divide 18000 evenly. Rows
        // 1 and 18001 both start with 110108 and 19410201, and the sequence 000 or 001 keeps them
        // apart.
        const QString first17 = Regions.at(i % Regions.size()) + birth.toString("yyyyMMdd")
                                + QStringLiteral("%1").arg((i / 18000) % 1000, 3, 10, QLatin1Char('0'));
        QString name = pick(Surnames);
        const int given = random.bounded(100) < 70 ? 2 : 1;
        for (int k = 0; k < given; ++k)
            name += GivenChars.at(int(random.bounded(GivenChars.size())));

        const bool award = random.bounded(100) < 60, basic = random.bounded(100) < 40, tech = random.bounded(100) < 30;
        // A category that is off makes no draw, and its 0 agrees with the flag stored in the same
        // row.
        const int p11 = award ? code(11) : 0, p13 = basic ? code(13) : 0, p15 = tech ? code(15) : 0;
        // Braces evaluate their elements from left to right, which fixes the order of the draws. A
        // new draw in between would change the values after it, in this row and in the following
        // ones.
        const QVariantList values{
            first17 + checkDigit(first17), name, pick(Companies), QStringLiteral("北京市海淀区学院路%1号").arg(i % 300 + 1),
            QStringLiteral("010-6%1").arg(random.bounded(10000000), 7, 10, QLatin1Char('0')),
            QStringLiteral("13%1").arg(random.bounded(1000000000), 9, 10, QLatin1Char('0')),
            QStringLiteral("expert%1@example.cn").arg(i), pick(Companies),
            birth.year() + 22 + int(random.bounded(4)), pick(Positions), birth.year(), pick(Majors),
            award ? 1 : 0, basic ? 1 : 0, tech ? 1 : 0, random.bounded(100) < 2 ? 1 : 0, random.bounded(100) < 2 ? 1 : 0,
            // CODE_01 .. CODE_19
            code(1), random.bounded(100) < 90 ? 1 : code(2), code(3), code(4), code(5), code(6), code(7), code(8), code(9),
            4, p11, award ? group(12, p11) : 0, p13, basic ? group(14, p13) : 0, p15, tech ? group(16, p15) : 0, code(17),
            birth.month(), int(random.bounded(12)) + 1,
            // Taken from i, so that the random draws above stay those of earlier runs.
            Majors.at(i % Majors.size()), i % 3 ? Majors.at((i / 3) % Majors.size()) : QString(),
            QStringLiteral("010-8%1").arg(i % 10000000, 7, 10, QLatin1Char('0'))};
        for (int k = 0; k < values.size(); ++k)
            query.bindValue(k, values.at(k));
        // A failed row returns before the commit at the end, so the rows ahead of it are not
        // committed either.
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
    }
    return tx.commit(error);
}

} // namespace benchkit
