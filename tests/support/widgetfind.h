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
