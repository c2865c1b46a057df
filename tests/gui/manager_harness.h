#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/list_fitter.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/translations.h"
#include "controller_widgets.h"
#include "scripted_ui.h"

namespace velmora::testing {

// A working directory of its own for one test: the settings file lives there.
class WorkingDirectory {
public:
    WorkingDirectory() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~WorkingDirectory() {
        QDir::setCurrent(previous_);
        // Trees deeper than the longest path the system accepts need rm,
        // which walks them level by level.
        if (!dir_.remove()) (void)!std::system(("rm -rf '" + path().string() + "'").c_str());
    }
    std::filesystem::path path() const { return std::filesystem::path(dir_.path().toStdString()); }
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }

    void write(const std::string& name, const std::string& bytes) const {
        const auto target = path() / name;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Captures what is printed to standard output while it lives.
class CapturedOutput {
public:
    CapturedOutput() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(previous_); }
    QStringList lines() const { return QString::fromStdString(buffer_.str()).split('\n', Qt::SkipEmptyParts); }
    void clear() { buffer_.str({}); }

private:
    std::stringstream buffer_;
    std::streambuf* previous_;
};

// The real controller on a real main window, with the UI seam scripted and
// standard output captured. Call start() once the working directory holds
// whatever the test wants the program to find there.
class ManagerHarness {
public:
    WorkingDirectory work;
    ScriptedUi ui;
    CapturedOutput output;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<VelmoraManager> manager;
    // The lists fit their columns and rows into the room they get; the
    // offscreen screen (800x600) is narrower than the widths most tests
    // check, so only tests of the fitting have it on.
    bool fit_lists = false;

    VelmoraManager& start() {
        ListFitter::set_fitting_for_tests(fit_lists);
        apply_theme(*qApp);  // as main() does: the theme gives the lists their row height
        if (!qApp->findChild<QTranslator*>()) install_qt_translations(*qApp);
        window = std::make_unique<QMainWindow>();
        manager = std::make_unique<VelmoraManager>(window.get(), ui);
        return *manager;
    }
    ~ManagerHarness() {
        manager.reset();
        window.reset();
    }
};

}  // namespace velmora::testing
