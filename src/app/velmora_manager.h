#pragma once

#include <string_view>

#include "app/ui_seam.h"
#include "state/app_state.h"

class QDialog;
class QEvent;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QSplitter;
class QString;
class QTreeWidget;
class QWidget;

namespace velmora {

struct ListSpec;

// The one controller: it builds the main window's widgets, owns the application
// state and carries every command and event handler. Its member functions live
// in the folder of their subsystem; a command reads state, calls the core,
// updates widgets and state, and reports through the UI seam.
class VelmoraManager {
public:
    // Runs the whole start-up sequence on `root`; `ui` shows every box and chooser.
    VelmoraManager(QMainWindow* root, UiSeam& ui);
    ~VelmoraManager();
    VelmoraManager(const VelmoraManager&) = delete;
    VelmoraManager& operator=(const VelmoraManager&) = delete;

    // --- application shell ---
    void create_ui();
    void maximize_window();
    void toggle_left_panel();
    void load_config();
    void save_config();
    void apply_column_widths();
    void save_column_widths();
    void on_file_tree_column_resize(QEvent* event);
    void on_config_tree_column_resize(QEvent* event);

    // --- file list ---
    void show_file_menu(QMouseEvent* event);

    // Replaces the status bar's one text.
    void set_status(const QString& text);

    // The application state; its fields are read and written by the commands.
    AppState state;

    QMainWindow* root;
    UiSeam& ui;

    // Widgets that commands read or change.
    QSplitter* main_container = nullptr;
    QFrame* left_frame = nullptr;
    QFrame* right_frame = nullptr;
    QLabel* dir_label = nullptr;
    QTreeWidget* file_tree = nullptr;
    QMenu* file_menu = nullptr;
    QPushButton* toggle_button = nullptr;
    QLabel* current_file_label = nullptr;
    QTreeWidget* config_tree = nullptr;
    QLabel* status_bar = nullptr;

    // The busy dialog of the current (or last) scan.
    QDialog* scan_loading_dialog = nullptr;
    QLabel* scan_status_label = nullptr;
    QProgressBar* scan_progress = nullptr;

    // Buttons whose commands are connected by their subsystems.
    QPushButton* choose_directory_button = nullptr;
    QPushButton* scan_files_button = nullptr;
    QPushButton* select_all_button = nullptr;
    QPushButton* invert_selection_button = nullptr;
    QPushButton* clear_selection_button = nullptr;
    QPushButton* mark_required_button = nullptr;
    QPushButton* mark_optional_button = nullptr;
    QPushButton* clear_mark_button = nullptr;
    QPushButton* generate_header_button = nullptr;
    QPushButton* save_config_button = nullptr;
    QPushButton* load_header_button = nullptr;
    QPushButton* mark_config_required_button = nullptr;
    QPushButton* mark_config_optional_button = nullptr;
    QPushButton* edit_selected_button = nullptr;
    QPushButton* save_header_button = nullptr;

private:
    void create_left_pane();
    void create_right_pane();
    void create_status_bar();
    QTreeWidget* create_list_view(const ListSpec& list, std::string_view building_diagnostic);
    void record_column_widths_of(QTreeWidget* tree, const ListSpec& list, std::string_view diagnostic);
};

// Writes one diagnostic line to standard output and flushes it.
void print_diagnostic(std::string_view line);

}  // namespace velmora
