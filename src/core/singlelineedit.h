#pragma once

#include <QLineEdit>
#include <QString>

// A one-line text box that never holds a line break, as the original platform's single-line
// boxes: text that arrives with breaks (a paste, a drop, an input method, the program's own
// setText) keeps its first line. Breaks that lead the arriving text are dropped first, so that a
// copied cell that begins with a line end is not lost. Qt's QLineEdit would keep CR and LF in its
// text and only draw them as blanks.
class SingleLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SingleLineEdit(QWidget *parent = nullptr);

    // CR, LF and the other characters that end a line.
    static bool isLineBreak(QChar c);
    // The first line of `text` once its leading line breaks are gone.
    static QString firstLine(const QString &text);
};
