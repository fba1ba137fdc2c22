#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The control of `window` with that object name; fails the running test when there is none.
template <typename T>
T *child(QWidget *window, const char *name)
{
    T *widget = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!widget)
        QTest::qFail(name, __FILE__, __LINE__);
    return widget;
}

inline QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int k = 0; k < list->count(); ++k)
        texts.append(list->item(k)->text());
    return texts;
}

inline QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int k = 0; k < combo->count(); ++k)
        texts.append(combo->itemText(k));
    return texts;
}

// The object names of the controls that Tab reaches from `from` on, once round the window, `from`
// first: those that are shown and take Tab focus, enabled or not.
inline QStringList tabChain(QWidget *from)
{
    QStringList names;
    QWidget *widget = from;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(from->window()))
            names.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != from);
    return names;
}
