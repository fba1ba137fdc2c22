/*
 * Measures the closed box against each entry and then the opened list against its widest one, and
 * returns a text for each that is too narrow.
 */
#include "combofit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

QStringList comboCuts(QComboBox *combo, const QString &name)
{
    QStringList cut;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // initFrom() fills in only the general widget state, so this flag has to be set by hand.
    option.editable = combo->isEditable();
    // The room the style leaves for the choice, as it measures it before eliding.
    const int room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 2;
    for (int i = 0; i < combo->count(); ++i) {
        const int width = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
        if (width > room)
            cut.append(QStringLiteral("%1: %2 (%3 > %4)").arg(name, combo->itemText(i)).arg(width).arg(room));
    }
    // An empty combo has no list worth opening.
    if (combo->count() == 0)
        return cut;
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *view = combo->view();
    // Runs the event loop while it waits, since the list may appear some time after the click.
    if (!QTest::qWaitFor([view] { return view->isVisible(); })) {
        cut.append(name + QStringLiteral(": the list did not open"));
        return cut;
    }
    const int widest = view->sizeHintForColumn(0);
    if (view->viewport()->width() < widest)
        cut.append(QStringLiteral("%1: list (%2 > %3)").arg(name).arg(widest).arg(view->viewport()->width()));
    combo->hidePopup();
    return cut;
}
