#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QStringList>

namespace velmora {

// A jump to a file and its row (from the finder or 检查) on its way: it
// arrives once the file is shown, which may be after a worker read it.
struct PendingJump {
    std::string setting;          // the row to select; empty for the file alone
    QString arrival_note;         // said on arrival, before the filters cleared
    QStringList cleared_filters;  // those that hid the file or the row, as the user reads them
    // Runs on arrival, told whether the setting's row was found.
    std::function<void(bool row_found)> arrived;
};

}  // namespace velmora
