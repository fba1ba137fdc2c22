#pragma once

#include <QString>

// The panel member register: the placed candidates with their places, in a copy of the blank
// register database DB/Register.mdb at a path the user names.
namespace panels {

// The remark of a place: chairman, vice-chairman, the first six groups; empty otherwise.
QString registerRemark(int realPsjg);

// Writes the register to `path`. The file is built beside it and replaces it only when every
// step succeeded; otherwise `path` is left as it was.
[[nodiscard]] bool writeRegister(const QString &path, QString *error);

} // namespace panels
