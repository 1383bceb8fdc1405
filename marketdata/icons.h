#pragma once

#include <QImage>
#include <QList>

// Number and size of the pictures of the store host form's image list.
constexpr int kIconCount = 24;
constexpr int kIconSize = 16;

// The 24 pictures of 16 x 16 pixels (ARGB, transparent background) that DRAWICON and the signal
// marks draw: 0 a red arrow up, 1 a green arrow down, 6 a red letter B, 7 a green letter S; the
// others are small symbols (faces, hands, balls, a bag, flags, stars and the like).
QList<QImage> MakeIconImages();
