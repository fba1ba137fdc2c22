#include "singlelineedit.h"

#include <QValidator>

namespace {

// Sees every change of the box's text after it is made (QLineEdit runs its validator on typing,
// pasting, dropping, input-method commits and setText alike) and cuts what arrived to its first
// line. The box's cursor then stands at the end of what arrived, and the text before the change
// held no break: what arrived is the part between the common beginning and the cursor.
class FirstLineOnly : public QValidator
{
public:
    explicit FirstLineOnly(QLineEdit *box) : QValidator(box)
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        qsizetype lastBreak = -1;
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (SingleLineEdit::isLineBreak(input.at(i))) {
                lastBreak = i;
                break;
            }
        }
        if (lastBreak < 0)
            return Acceptable;
        const qsizetype end = std::max<qsizetype>(std::clamp<qsizetype>(pos, 0, input.size()), lastBreak + 1);
        const qsizetype kept = input.size() - end;
        const qsizetype limit = std::clamp<qsizetype>(m_before.size() - kept, 0, end);
        qsizetype start = 0;
        while (start < limit && input.at(start) == m_before.at(start))
            ++start;
        const QString line = SingleLineEdit::firstLine(input.mid(start, end - start));
        input = input.left(start) + line + input.mid(end);
        pos = int(start + line.size());
        return Acceptable;
    }

private:
    QString m_before;
};

} // namespace

SingleLineEdit::SingleLineEdit(QWidget *parent) : QLineEdit(parent) { setValidator(new FirstLineOnly(this)); }

bool SingleLineEdit::isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

QString SingleLineEdit::firstLine(const QString &text)
{
    qsizetype from = 0;
    while (from < text.size() && isLineBreak(text.at(from)))
        ++from;
    qsizetype to = from;
    while (to < text.size() && !isLineBreak(text.at(to)))
        ++to;
    return text.mid(from, to - from);
}
