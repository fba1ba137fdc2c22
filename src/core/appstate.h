#pragma once

#include "statement.h"

#include <QString>

// Modes and choices that pass between windows, program-wide as the windows expect them.
namespace state {

// The main list's condition: empty for all records, or " where " and conditions whose values
// stand as placeholders.
inline Statement ListFilter;

// "ADD", "EDIT" or "COPYADD": how the record form was opened.
inline QString EditState;

// 1 once a save was confirmed in the open record form.
inline int RecordSaved = 0;

// 32755 while a cancelled query window or import dialog closes, otherwise 0.
inline constexpr int CancelCode = 32755;
inline int DialogCancelCode = 0;

} // namespace state
