/*
 * Turns a loop's position into a progress value and shows it rounded on a bar, directly or held
 * back by a clock and a one-shot timer.
 */
#include "progress.h"

#include <QProgressBar>
#include <cmath>

double progressAfter(int i, int n, int maximum)
{
    if (n <= 0)
        return 0;
    // Computed in double: item 1 of 3 with maximum 100 gives 33.33, not 33.
    const double q = double(maximum) * i / n;
    return q >= 100 ? 100 : q;
}

void ProgressBarSink::setProgress(double value)
{
    m_value = value;
    if (!m_bar)
        return;
    const int shown = int(std::lround(value));
    if (shown != m_bar->value())
        m_bar->setValue(shown);
}

int ProgressBarSink::maximum() const
{
    return m_bar ? m_bar->maximum() : 100;
}

PacedProgressBarSink::PacedProgressBarSink(QProgressBar *bar, int intervalMs) : m_bar(bar), m_interval(intervalMs)
{
    m_late.setSingleShot(true);
    // Reads m_value when the timer fires, so the latest value is shown, not the one that started
    // the wait.
    QObject::connect(&m_late, &QTimer::timeout, [this] { show(int(std::lround(m_value))); });
}

void PacedProgressBarSink::setProgress(double value)
{
    m_value = value;
    if (!m_bar)
        return;
    const int shown = int(std::lround(value));
    // The clock is asked once per shown step, not once per row of a long loop.
    if (shown == m_bar->value() || shown == m_lastAsked)
        return;
    m_lastAsked = shown;
    const bool end = shown == 0 || shown >= m_bar->maximum();
    if (!end && m_shownAt.isValid() && m_shownAt.elapsed() < m_interval) {
        // With 40 ms set and 15 elapsed, it waits 25; a running timer is not restarted, or steady
        // calls would keep postponing it.
        if (!m_late.isActive())
            m_late.start(int(qMax<qint64>(0, m_interval - m_shownAt.elapsed())));
        return;
    }
    show(shown);
}

void PacedProgressBarSink::show(int shown)
{
    // Drops a pending late update, which this one supersedes.
    m_late.stop();
    if (shown != m_bar->value())
        m_bar->setValue(shown);
    m_shownAt.start();
}

int PacedProgressBarSink::maximum() const
{
    return m_bar ? m_bar->maximum() : 100;
}
