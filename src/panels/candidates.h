#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class IMainWindow;

// Adding specialists of the main list to the candidate table selectedmvn.
namespace panels {

enum class AddResult { Added, AlreadyCandidate, Unreadable };

// Copies the specialist `id` from mavren into selectedmvn by position, in one statement.
// `fieldNames` are selectedmvn's columns in table order. A specialist whose row cannot be read
// is not added. Nothing (with `error`) when a statement fails.
std::optional<AddResult> addCandidate(const QString &id, const QStringList &fieldNames, QString *error);

// The main window's "添加拟选专家": adds every selected row of lsvMain, at most up to the limit.
void AddSelectedToCandidates(IMainWindow &main);

} // namespace panels
