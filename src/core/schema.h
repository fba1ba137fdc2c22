#pragma once

#include <QString>
#include <QStringList>

// The installation's databases, all made from the SQL under data/.
namespace Schema {

enum class Kind {
    Main,     // DB/MVNDB.mdb
    Exchange, // DB/Templete.mdb, the blank exchange database
    Register, // DB/Register.mdb, the blank panel member register
    Report,   // rprint.mdb, the custom reports' catalogue
};

// Creates a new database file of `kind` at `path` (which must not exist yet).
[[nodiscard]] bool create(const QString &path, Kind kind, QString *error);

// The program's settings file in the program folder.
inline const QString SettingsFileName = QStringLiteral("mavren.ini");

// Lays out a program folder under `root`: DB/ with the three databases, rprint.mdb, Photo/,
// DelPhoto/, Templete/ and Templete/ZDY_REPORT/, and the settings file. Existing databases and
// settings are kept.
[[nodiscard]] bool layOutProgramFolder(const QString &root, QString *error);

// Column positions of the tables addressed by position.
inline constexpr int MavrenColumnCount = 48;
inline constexpr int CandidateColumnCount = 53;
inline constexpr int BackUpColumnCount = 50;

// mavren's columns in table order; selectedmvn drops mvn_zyyj (position 23) and appends its
// placement columns; BackUp appends DelDate and one spare column.
const QStringList &mavrenColumns();
const QStringList &candidateColumns();
const QStringList &backUpColumns();

namespace mavren {
inline constexpr int MVN_IDCARD = 0;
inline constexpr int MVN_NAME = 1;
inline constexpr int GRD_TIME = 11;
inline constexpr int MVN_BIRTH = 18;
inline constexpr int mvn_zyyj = 23;
inline constexpr int CODE_01_ID = 24; // CODE_n_ID at 23 + n
inline constexpr int CODE_10_ID = 33;
inline constexpr int PSJG_AWARD = 43;
inline constexpr int PSJG_BASIC = 44;
inline constexpr int PSJG_TECH = 45;
inline constexpr int KXYS = 46;
inline constexpr int GCYS = 47;
inline constexpr int codeColumn(int n) { return 23 + n; }
} // namespace mavren

namespace backup {
inline constexpr int DelDate = 48;
}

} // namespace Schema
