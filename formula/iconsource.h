#pragma once

#include <functional>

#include <QImage>

// Pictures of the formula language's DRAWICON function and of the signal marks, numbered from
// 0 (24 pictures of 16 x 16). The program installs the store host's pictures as the provider at
// start-up; the formula engine does not depend on it.
using IconSource = std::function<QImage(int index)>;

// Installs `source` (an empty function removes it) and returns the previous one.
IconSource SetIconSource(IconSource source);

// Picture `index`; a null image when no provider is installed or it has no such picture.
QImage IconImage(int index);

// Side of one picture in pixels.
inline constexpr int IconSize = 16;
