#pragma once
// The memory a window is painted into, made and mapped ahead of its first paint: the first touch of
// each page of it is what its first paint would otherwise wait for (a page fault a page, some 2,000 of
// them for a window of 1920x1080 pixels, and dearer still in a virtual machine).
#include <QtGlobal>
#include <span>

class QWidget;

namespace tk {

// The memory the top-level window will be painted into at its present size, made now as its first
// paint would make it: empty when it has no native window yet, or is painted elsewhere than into an
// image of this process.
std::span<const uchar> memoireDePeinture(QWidget* fenetre);

// Maps every page of the block at once, as if written, its contents left as they are: safe while
// another thread reads and writes it. False where the system cannot (then each page is mapped as
// it is first touched).
bool engagerPages(std::span<const uchar> bloc);

} // namespace tk
