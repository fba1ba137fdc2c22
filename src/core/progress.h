#pragma once

#include <QElapsedTimer>
#include <QTimer>

class QProgressBar;

// Takes the exact progress value of a long loop (0 to maximum); what shows it may round.
class IProgressSink
{
public:
    virtual ~IProgressSink() = default;
    virtual void setProgress(double value) = 0;
    virtual double progress() const = 0;
    virtual int maximum() const { return 100; }
};

// The value after item i of n: maximum × i ÷ n, but 100 once that reaches 100.
double progressAfter(int i, int n, int maximum);

// Shows the progress on a bar, repainting only when the shown (rounded) value changes.
class ProgressBarSink : public IProgressSink
{
public:
    explicit ProgressBarSink(QProgressBar *bar) : m_bar(bar) {}
    void setProgress(double value) override;
    double progress() const override { return m_value; }
    int maximum() const override;

private:
    QProgressBar *m_bar;
    double m_value = 0;
};

// Like ProgressBarSink, but a long loop repaints the bar at most every `intervalMs` (0 and the
// maximum always show at once): each repaint is synchronous, and a hundred of them cost more than
// filling ten thousand list rows.
class PacedProgressBarSink : public IProgressSink
{
public:
    explicit PacedProgressBarSink(QProgressBar *bar, int intervalMs = 40);
    void setProgress(double value) override;
    double progress() const override { return m_value; }
    int maximum() const override;

private:
    void show(int shown);

    QProgressBar *m_bar;
    int m_interval;
    double m_value = 0;
    int m_lastAsked = -1;
    QElapsedTimer m_shownAt;
    // A value held back is shown as soon as the event loop runs again (a question the loop asks,
    // or its end), so that the bar never waits at an old value.
    QTimer m_late;
};

// A sink that only remembers: for windows without a bar and for tests.
class ProgressValue : public IProgressSink
{
public:
    void setProgress(double value) override { m_value = value; }
    double progress() const override { return m_value; }

private:
    double m_value = 0;
};
