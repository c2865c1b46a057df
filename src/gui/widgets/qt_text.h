#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace velmora {

// The core speaks UTF-8; Qt speaks QString.
inline QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string to_utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace velmora
