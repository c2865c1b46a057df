#pragma once

#include <functional>

class QMainWindow;

namespace velmora {

class VelmoraManager;

// Runs the program: the themed main window, the controller on it and the event
// loop until the window is closed. `started`, when given, runs once the
// start-up sequence is done (test programs drive the window from there).
// Returns the exit status; the caller ends the process with it at once.
int run_application(int argc, char** argv,
                    const std::function<void(VelmoraManager&, QMainWindow&)>& started = {});

}  // namespace velmora
