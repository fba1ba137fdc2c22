#include "windowplacement.h"

#include "twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

namespace placement {

namespace {

// An event filter on one window, which owns it under the filter's name: one of a kind a window.
class WindowFilter : public QObject
{
protected:
    WindowFilter(QWidget *window, const QString &name) : QObject(window), m_window(window) { setObjectName(name); }

    QWidget *m_window;
};

// Installs a `Filter` on `window` unless it has one.
template<typename Filter>
void filterOnce(QWidget *window)
{
    if (!window->findChild<QObject *>(Filter::Name, Qt::FindDirectChildrenOnly))
        window->installEventFilter(new Filter(window));
}

// Sees the Enter keys that the window's focused widget left unused: a push or tool button
// outside a dialog ignores Enter, so it reaches the window, where this presses the button.
class EnterPressesButton : public WindowFilter
{
public:
    static inline const QString Name = QStringLiteral("enterPressesButtons");

    explicit EnterPressesButton(QWidget *window) : WindowFilter(window, Name) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat()
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(m_window->focusWidget());
        if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))
            || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }
};

// Puts an owned window on top of the others and activates it as it is shown. A window manager
// does so for a new window; without one, X maps a window where it stands, under a window raised
// since it was made (the panel editor is made hidden while candidates are added, and the main
// window raised after), and leaves the keys where they were.
class ShownOnTop : public WindowFilter
{
public:
    static inline const QString Name = QStringLiteral("shownOnTop");

    explicit ShownOnTop(QWidget *window) : WindowFilter(window, Name) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            m_window->raise();
            m_window->activateWindow();
        }
        return false;
    }
};

// Fusion shows a non-editable combo's list as a menu over the box, as tall as its entries
// need; here it drops down under the box as a scrolled list, as wide as its widest entry.
class ProgramStyle : public QProxyStyle
{
public:
    static constexpr int ComboRows = 20;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // Qt cuts the choice off at the box's edge ("台盟盟" for "台盟盟员"), which reads as another
    // word: a choice that does not fit ends in an ellipsis.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (element != CE_ComboBoxLabel || !box || box->editable) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionComboBox shortened = *box;
        int room = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget).width() - 2;
        if (!box->currentIcon.isNull())
            room -= box->iconSize.width() + 4;
        shortened.currentText = box->fontMetrics.elidedText(box->currentText, Qt::ElideRight, room);
        QProxyStyle::drawControl(element, &shortened, painter, widget);
    }

    using QProxyStyle::polish;
    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // Only a combo that kept Qt's default of ten rows; a window may have chosen its own.
            if (combo->maxVisibleItems() == 10)
                combo->setMaxVisibleItems(ComboRows);
            combo->installEventFilter(this);
        }
    }

    using QProxyStyle::unpolish;
    void unpolish(QWidget *widget) override
    {
        if (qobject_cast<QComboBox *>(widget))
            widget->removeEventFilter(this);
        QProxyStyle::unpolish(widget);
    }

protected:
    // A click or a key may open the list: it is made as wide as its entries first (the list
    // follows its view's minimum width).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            auto *combo = static_cast<QComboBox *>(watched);
            QAbstractItemView *view = combo->view();
            int width = view->sizeHintForColumn(0) + 2 * view->style()->pixelMetric(PM_DefaultFrameWidth);
            if (combo->count() > combo->maxVisibleItems())
                width += view->style()->pixelMetric(PM_ScrollBarExtent);
            view->setMinimumWidth(width);
        }
        return false;
    }
};

// Sees the window's moves, sizes and state changes that the window system reports, and brings a
// title bar that left the screen's top back onto it.
class TitleBarOnScreen : public WindowFilter
{
public:
    static inline const QString Name = QStringLiteral("titleBarOnScreen");

    explicit TitleBarOnScreen(QWidget *window) : WindowFilter(window, Name) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool moved = (type == QEvent::Move || type == QEvent::Resize) && event->spontaneous();
        if (watched == m_window && (type == QEvent::WindowStateChange || moved))
            // Once the window system has told the frame's new place and size.
            QTimer::singleShot(0, this, [this] { fit(); });
        return false;
    }

private:
    void fit()
    {
        if (!m_window->isVisible()
            || (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        const QScreen *screen = m_window->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QRect frame = m_window->frameGeometry();
        if (frame.top() >= area.top() && frame.height() <= area.height())
            return;
        const QRect client = m_window->geometry();
        const QSize frameExtra = frame.size() - client.size();
        QSize size = client.size().boundedTo(area.size() - frameExtra);
        size = size.expandedTo(m_window->minimumSize());
        if (size != client.size())
            m_window->resize(size);
        const int left =
            qBound(area.left(), frame.left(), qMax(area.left(), area.right() + 1 - size.width() - frameExtra.width()));
        m_window->move(left, area.top()); // move() places the frame
    }
};

bool takesInput(const QWidget *window)
{
    return window && window->isVisible() && window->isEnabled() && window->windowType() != Qt::Popup
        && window->windowType() != Qt::ToolTip;
}

// Keeps the windows that were active, the latest first, for workingWindow, and the keys with the
// window the user works in: an activated window that is disabled hands its activation on to it,
// as a click on a disabled owner does on the original platform; and when a window hides, or is
// enabled again, while none is active, it is activated, as a window manager would (without one,
// X leaves the keys with no window).
class ActivationWatcher : public QObject
{
public:
    static inline QPointer<ActivationWatcher> instance;

    explicit ActivationWatcher(QObject *parent) : QObject(parent) { instance = this; }

    QWidget *latestTakingInput() const
    {
        for (const QPointer<QWidget> &window : m_history)
            if (takesInput(window))
                return window;
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::WindowActivate && type != QEvent::Hide && type != QEvent::EnabledChange)
            || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return false;
        if (type == QEvent::WindowActivate) {
            if (takesInput(window)) {
                m_history.removeAll(window);
                m_history.prepend(window);
                while (m_history.size() > HistorySize)
                    m_history.removeLast();
            } else if (!window->isEnabled()) {
                activateLater(window);
            }
        } else if (type == QEvent::Hide ? !event->spontaneous() : window->isEnabled()) {
            QTimer::singleShot(0, this, [this] {
                if (!takesInput(QApplication::activeWindow()))
                    activateLater(nullptr);
            });
        }
        return false;
    }

private:
    // The modal window, or else the one last active, once the events at hand are handled: a box
    // that comes up as another closes is the one to get the keys.
    void activateLater(QWidget *instead)
    {
        QTimer::singleShot(0, this, [this, instead = QPointer<QWidget>(instead)] {
            QWidget *modal = QApplication::activeModalWidget();
            QWidget *target = takesInput(modal) ? modal : latestTakingInput();
            if (target && target != instead)
                target->activateWindow();
        });
    }

    static constexpr qsizetype HistorySize = 8;
    QList<QPointer<QWidget>> m_history;
};

} // namespace

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips::toPixelsX(left), twips::toPixelsY(top), twips::toPixelsX(width),
                        twips::toPixelsY(height));
}

void fixedTopLevel(QWidget *window, int width, int height, QWidget *owner)
{
    window->setWindowFlags((owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    window->setFixedSize(twips::toPixelsX(width), twips::toPixelsY(height));
    centreOnScreen(window);
    ownBy(window, owner);
    enterPressesButtons(window);
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QPoint centred = area.center() - QPoint(window->width() / 2, window->height() / 2);
    window->move(qMax(centred.x(), area.left()), qMax(centred.y(), area.top()));
}

void ownBy(QWidget *window, QWidget *owner)
{
    if (!owner)
        return;
    if (window->windowType() != Qt::Dialog)
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Both native windows must exist for the hint; Qt keeps a transient parent set this way.
    window->winId();
    owner->window()->winId();
    window->windowHandle()->setTransientParent(owner->window()->windowHandle());
    filterOnce<ShownOnTop>(window);
    enterPressesButtons(window);
}

void keepTitleBarOnScreen(QWidget *window)
{
    filterOnce<TitleBarOnScreen>(window);
}

void enterPressesButtons(QWidget *window)
{
    if (!qobject_cast<QDialog *>(window))
        filterOnce<EnterPressesButton>(window);
}

void setUpApplication()
{
    QApplication::setStyle(new ProgramStyle);
    if (!ActivationWatcher::instance)
        qApp->installEventFilter(new ActivationWatcher(qApp));
}

QWidget *workingWindow()
{
    QWidget *active = QApplication::activeWindow();
    if (takesInput(active))
        return active;
    return ActivationWatcher::instance ? ActivationWatcher::instance->latestTakingInput() : nullptr;
}

QFont songTi(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace placement
