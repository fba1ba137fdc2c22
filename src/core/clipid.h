#pragma once

#include <QString>

// Makes an ID number usable as a photo file name. An ID that is a plain file name
// (PhotoStore::isPlainFileName) stays as it is, blanks and signs included. Any other is cut just
// before its first character outside "0".."z" among its first n characters, n being its length
// without leading and trailing blanks; with no such character it is cut to n. Characters outside
// ASCII count as outside the range. Never fails; the result may be empty, and may still be no
// plain name (a backslash lies in the range), so photo paths always go through PhotoStore.
void ClipIdAtBadChar(QString &ID);
