#pragma once
// The product logo, drawn by the program itself: a trim wheel with a "V".
#include <QPixmap>

namespace veltrim::windows {

QPixmap VeltrimLogo(int size);

}  // namespace veltrim::windows
