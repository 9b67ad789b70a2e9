#pragma once
// The program's icon, drawn once from its artwork for every window.
#include <QIcon>
#include <QImage>

namespace tk {

// The icon's picture, 32 pixels square, drawn on the first call; any thread may ask for it once the
// application is made (a painter needs the application's default font).
const QImage& imageIcone();

// The icon for a window (from the GUI thread).
QIcon icone();

} // namespace tk
