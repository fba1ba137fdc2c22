#pragma once

// Window geometry is given in twips (1/1440 inch); these convert at the screen's logical DPI.
namespace twips {

int toPixelsX(int twips);
int toPixelsY(int twips);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);
int screenWidth();  // the primary screen's size in twips
int screenHeight();

} // namespace twips
