#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/platform.h"
#include "gui/controller/application.h"

int main(int argc, char** argv) {
    velmora::prepare_allocator();
    velmora::ignore_file_size_signal();
    const int status = velmora::run_application(argc, argv);
    // A worker thread may still be running: end the process without waiting
    // for it and without running destructors it could race with.
    std::cout.flush();
    std::fflush(stdout);
    std::_Exit(status);
}
