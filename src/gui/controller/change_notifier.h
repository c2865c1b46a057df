#pragma once

#include <QObject>

namespace velmora {

// What changed in the application's state, announced once by the command
// that changed it; the views and dialogs that show it follow these signals,
// so that no command has to know who shows what.
class ChangeNotifier final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The statuses of files: the file list shows them, the build depends on them.
    void file_statuses_changed();
    // A setting's mark or value, in memory: the build depends on them.
    void setting_choices_changed();
    // The build's model was replaced: the table's effective values and the
    // finder's notes follow it.
    void build_changed();
    // A scan replaced the index of every setting the finder searches.
    void setting_index_changed();
};

}  // namespace velmora
