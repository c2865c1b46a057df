#pragma once

class QApplication;

namespace velmora {

// Loads Qt's own Simplified Chinese texts, so the standard choosers and the
// buttons of message boxes speak the interface's language whatever the
// machine's locale. Without them installed the texts stay English.
void install_qt_translations(QApplication& application);

}  // namespace velmora
