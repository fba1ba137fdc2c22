/*
 * Converts lengths between twips and pixels, each axis by its own DPI, asking the primary screen
 * anew on every call.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

// With no primary screen, 96 DPI is assumed: 15 twips a pixel.
double dpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

namespace twips {

// At 96 DPI, 100 twips are 6.67 pixels, rounded to 7, so converting back gives 105.
int toPixelsX(int twips) { return int(std::lround(twips * dpiX() / 1440.0)); }
int toPixelsY(int twips) { return int(std::lround(twips * dpiY() / 1440.0)); }
int fromPixelsX(int pixels) { return int(std::lround(pixels * 1440.0 / dpiX())); }
int fromPixelsY(int pixels) { return int(std::lround(pixels * 1440.0 / dpiY())); }

int screenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, 1024 pixels at 96 DPI give 15360 twips.
    return fromPixelsX(screen ? screen->geometry().width() : 1024);
}

int screenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return fromPixelsY(screen ? screen->geometry().height() : 768);
}

} // namespace twips
