#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "common/printable_text.h"

namespace velmora {

// The core speaks UTF-8; Qt speaks QString.
inline QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string to_utf8(const QString& text) { return text.toUtf8().toStdString(); }

// A path or name from outside as a message shows it, on one line (printable_text).
inline QString printable_qstring(std::string_view text) { return to_qstring(printable_text(text)); }
inline QString printable_qstring(const QString& text) { return printable_qstring(to_utf8(text)); }

}  // namespace velmora
