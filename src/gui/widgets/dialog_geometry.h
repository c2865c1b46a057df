#pragma once

#include <cmath>

#include <QPoint>

namespace velmora {

// The top-left corner that centres a dialog of the given size on a screen of
// the given size: the halves are computed exactly and only the result is
// truncated, so a screen 801 pixels wide places a 400-pixel dialog at 200.
inline QPoint centred_origin(int screen_width, int screen_height, int width, int height) {
    return QPoint(static_cast<int>(std::trunc(screen_width / 2.0 - width / 2.0)),
                  static_cast<int>(std::trunc(screen_height / 2.0 - height / 2.0)));
}

}  // namespace velmora
