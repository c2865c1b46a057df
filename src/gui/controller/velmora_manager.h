#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controller/background_job.h"
#include "gui/controller/pending_jump.h"
#include "gui/widgets/ui_seam.h"
#include "header/header_text.h"
#include "state/app_state.h"
#include "state/settings_update.h"

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QEvent;
class QFrame;
class QHeaderView;
class QLabel;
class QMainWindow;
class QObject;
class QPoint;
class QPushButton;
class QSplitter;
class QString;

namespace velmora {

class BusyDialog;
struct BuildChoices;
struct ChosenBuild;
struct ChosenTarget;
class ChangeNotifier;
class CheckDialog;
class FindDialog;
class ConfigTableView;
struct ConfigRow;
class FileListView;
class ListFitter;
class ValueEditDialog;
struct DefinitionProblem;
class PostBox;
class FileListRows;
struct ListSpec;
class SettingIndex;
struct TargetBuildFiles;
class TargetChooser;
class ColumnWidthSaver;
struct SettingHit;

// The one controller: it builds the main window, owns the application state
// and carries every command and the launcher of background jobs. Its member
// functions live in the files of this folder, one subject each; a command
// reads state, calls the core, tells the views (the file list, the table)
// what to show and reports through the UI seam. A change of the marks, the
// values or the build is announced once through its ChangeNotifier, which the
// views and the finder follow. Its widgets and state are its own: tests find
// widgets by their object names and read state through the accessors below.
class VelmoraManager {
public:
    // Runs the whole start-up sequence on `root`; `ui` shows every box and chooser.
    VelmoraManager(QMainWindow* root, UiSeam& ui);
    ~VelmoraManager();
    VelmoraManager(const VelmoraManager&) = delete;
    VelmoraManager& operator=(const VelmoraManager&) = delete;

    // What the program keeps for this run, as the commands left it.
    const AppState& app_state() const { return state; }
    // The background job that runs now, if one does.
    std::optional<BackgroundJob> running_job() const { return running_job_; }
    QMainWindow* main_window() const { return root; }
    // Where the calls that workers post are delivered, for tests and
    // benchmarks that watch them arrive.
    QObject* posted_calls_target() const { return post_target; }
    // The model of the build the marks and values in memory describe, saved
    // or not; null before the first is computed.
    std::shared_ptr<const ChosenBuild> build_model() const { return build; }
    // Whether a model of newer choices is still being computed.
    bool build_model_pending() const { return build_computing; }

    // --- application shell ---
    void toggle_left_panel();
    void save_config();
    // The window is asked to close: true to close it. With unsaved edits of a
    // loaded header, or unsaved marks or values, the user chooses to save
    // first, not to, or to keep the window.
    bool confirm_close();

    // --- scan and file list ---
    void choose_directory();
    void scan_files();
    void set_file_status(FileStatus status);
    // "按目标标记…": lists the targets, apps and boards below the scan
    // directory on a worker, then opens the chooser; the chosen build's
    // syscfg.yml files become the files marked 必须.
    void mark_by_target();
    void select_all_files();
    void invert_selection();
    void clear_selection();
    // "查找配置项" (Ctrl+F): opens the finder over the last scan's settings.
    void find_setting();
    // Selects the file in the list and then the setting in the table,
    // clearing the filters that hide them and saying so; false when the file
    // is not listed, which a message explains. `arrived` runs once they are shown.
    bool jump_to_setting(const std::string& rel_path, const std::string& name,
                         std::function<void(bool row_found)> arrived = {});
    // Goes to a hit of the finder: to its row, or for a setting of a
    // conditional block, which has no row, to its file, saying so.
    void go_to_hit(const SettingHit& hit);

    // --- configuration editor ---
    void load_yml_config(const std::string& rel_path);
    void mark_config_required();
    void mark_config_optional();
    void edit_selected_config();
    // "检查": lists the problems of the scan directory's definitions and of
    // the values stored for them, each linked to its file and row. The tree
    // is read on a worker behind the busy dialog.
    void check_tree();

    // --- header output and header mode ---
    void generate_header();
    void load_header_file();
    void save_header_file();

private:
    // --- start-up and layout ---
    void create_ui();
    void create_left_pane();
    void create_right_pane(QFrame* right_frame);
    void create_status_bar();
    // Connects the views' and the notifier's signals to the commands.
    void connect_views();
    // What both lists share: the headings' column menu, the default widths,
    // and the mouse releases that record widths.
    void prepare_list_headings(QAbstractItemView* view, QHeaderView* headings, const ListSpec& list,
                               std::string_view building_diagnostic);
    void maximize_window();
    void load_config();
    // The settings file's document, or nothing when there is no file; notes
    // the version read with the width saver.
    Result<std::optional<Json>> read_config_document();
    // Takes the file's members into the state, as far as they go; a member
    // that cannot be taken is reported. True when all were taken.
    bool take_config_document(const Json& document);
    // "重新加载" after a save found the file changed on disk: the file's
    // marks and values replace the window's.
    void reload_config();
    // Writes the whole state into the settings file, unless (without
    // `whatever_the_file_holds`) someone else wrote the file since this window
    // read or wrote it: then nothing is written.
    Result<SettingsWrite> write_config(bool whatever_the_file_holds);

    // --- column widths ---
    void apply_column_widths();
    // Hands the widths to the saver's thread unless the file holds them already.
    void save_column_widths();
    // Prints what became of a width save, on the event loop.
    void report_width_save(const Status& saved, const Json& widths);
    void on_file_tree_column_resize(QEvent* event);
    void on_config_tree_column_resize(QEvent* event);
    void record_column_widths_of(const ListSpec& list, std::string_view diagnostic);
    // The headings of the list whose columns `list` describes.
    QHeaderView* list_headings(const ListSpec& list) const;
    ListFitter* list_fitter(const ListSpec& list) const;

    // --- the build's model ---
    // Computes the model again, on a worker, because the marks, the values,
    // the scan directory or the files read changed; the views follow when it
    // arrives.
    void remodel_build();
    // Shows in build_target_label the target the marks were made by, if any.
    void show_build_target();
    void start_build_model();
    // A worker's model of the choices counted `choices`; dropped when newer
    // choices came meanwhile.
    void take_build_model(std::uint64_t choices, std::shared_ptr<const ChosenBuild> built);
    // The model of the choices as they are now when the worker's is current
    // (the one every view reads); nothing while a newer one is computed.
    std::shared_ptr<const ChosenBuild> current_build() const;
    // The same, or else the build of the choices modelled here, now: what a
    // command that writes needs. Nothing when memory runs out.
    std::shared_ptr<const ChosenBuild> current_or_new_build() const;

    // --- background jobs (scan, header load, check, a big file's load) ---
    // Starts `work` on a worker behind the job's busy dialog, with
    // `started_status` in the status bar, unless a job runs already; then the
    // running job's notice is shown. The worker's result is shown once the
    // dialog is closed; its failure (a failed result, an exception, or a
    // thread that cannot start) is reported in the job's own words.
    void start_background_job(BackgroundJob job, const QString& started_status, std::function<JobResult()> work);
    // Shows the notice of the job that runs, if one does, and tells whether it did.
    bool refuse_while_busy();
    void end_background_job(BackgroundJob job, const JobResult& result);
    // Replaces the busy dialog's status text while the dialog is open.
    void set_busy_status(const QString& text);
    void close_busy_dialog();

    // --- scan and file list ---
    // The scan worker's body: it gets copies of what it reads and reaches the
    // window only through `post_box`.
    static JobResult scan_thread(const std::filesystem::path& scan_directory, const Json& file_status,
                                 const std::shared_ptr<PostBox>& post_box, VelmoraManager* manager);
    // Shows a scan's records, whose rows the worker has built.
    // `outside`: found files that are links leading out of the scan
    // directory, named in the status bar; they were not read.
    void _display_file_list(FileListRows& rows, std::size_t total_scanned, std::size_t outside = 0);
    // The menu of a list's headings: a check box per column, to hide or show it.
    void show_column_menu(const ListSpec& list, const QPoint& at);
    void queue_file_select();
    void on_file_select();
    // Goes to a listed file, then on to `jump`'s row; false when the file is not listed.
    bool go_to_file(const std::string& rel_path, PendingJump jump);
    // Ends a jump once the file being read, if any, is shown: selects its
    // row and says which filters were cleared on the way.
    void finish_jump(PendingJump jump);
    // Why a file is not in the list, as it reads now: left out by the scan, or changed since.
    QString unlisted_reason(const std::string& rel_path) const;

    // --- marking a build by its target ---
    void _display_build_choices(const BuildChoices& choices);
    // Computes the chosen build's packages on a worker, then marks its files.
    void compute_target_marks(const ChosenTarget& choice);
    // Marks the build's files 必须 and clears 必须 from the others, asking
    // first when marks would be cleared; the records are left as they are.
    void _apply_target_marks(const TargetBuildFiles& files);

    // --- configuration editor ---
    // What the table asks for a row: toggling its mark (the 是否配置
    // column) or editing its value (the 修改值 column).
    void edit_config_cell(std::size_t source_row, int column);
    void mark_selected_configs(bool required);
    // The answer to marking or editing the values a file sets for settings
    // of other packages: it says so in the status bar.
    void refuse_set_value_rows();
    // Shows `rows` in the table, keeping the filter: a syscfg.yml's with the
    // values the build gives them, a header's without.
    void show_config_rows(std::vector<ConfigRow> rows);
    void edit_value_dialog(std::size_t source_row);
    // False when the user chose to correct a value the definition does not allow.
    bool save_value(ValueEditDialog& dialog);
    // The check's worker body; like the scan's, it reaches the window only
    // through the result it hands back. It judges `build` when it is given,
    // else the build of the choices, modelled there.
    static JobResult check_thread(const std::filesystem::path& scan_directory, const Json& file_status,
                                  const Json& configurations, const std::optional<BuildTarget>& build_target,
                                  std::shared_ptr<const ChosenBuild> build, VelmoraManager* manager);
    void _display_check_problems(const std::vector<DefinitionProblem>& problems);
    // Whether the scan directory is there to be read; says so when it is not.
    bool scan_directory_present();
    // Goes to a problem's file and setting, or says why its file is not listed.
    void go_to_problem(const std::string& rel_path, const std::string& setting);
    // Moves 检查's window off the row a jump from it arrived at.
    void move_check_dialog_aside(bool row_found);

    // --- header output and header mode ---
    // The header loading worker's body; like the scan's, it reaches the
    // window only through `post_box`.
    static JobResult load_thread(const QString& chosen_path, const std::filesystem::path& scan_directory,
                                 const std::shared_ptr<PostBox>& post_box, VelmoraManager* manager);
    void _display_header_configs(const QString& chosen_path, std::vector<ConfigRow> rows);
    // The form chosen for headers.
    HeaderForm chosen_header_form() const;
    // The folder of the header last written or loaded in this run, else `otherwise`.
    QString header_folder_or(const QString& otherwise) const;
    void note_header_folder(const QString& header_path);
    // Asks where to write `text`, starting in `directory`; true when it was written.
    bool write_header(const std::string& text, const QString& directory, const QString& saved_message,
                      const QString& saved_status, const QString& status_note = {});

    // Replaces the status bar's one text.
    void set_status(const QString& text);
    // Marks the window title while marks, values or a loaded header's edits
    // are unsaved; it follows the notifier's changes of marks and values.
    void refresh_unsaved_marker();
    // Asks, when a loaded header has unsaved edits, whether to save them to
    // syscfg.h first, not to, or to stay; true when the caller may go on.
    bool settle_header_edits();

    // The application state; its fields are read and written by the commands.
    AppState state;
    // The one job that runs on a worker now, if any.
    std::optional<BackgroundJob> running_job_;

    QMainWindow* root;
    UiSeam& ui;

    // Announces what commands changed; the views follow it.
    ChangeNotifier* changes = nullptr;

    // Widgets that commands read or change; the buttons are connected to
    // their commands in create_ui and kept by the window alone.
    QSplitter* main_container = nullptr;
    QFrame* left_frame = nullptr;
    QLabel* dir_label = nullptr;
    QLabel* build_target_label = nullptr;  // which target the marks are, while they are one
    FileListView* file_list = nullptr;  // "file_tree"
    QPushButton* toggle_button = nullptr;
    QLabel* current_file_label = nullptr;
    ConfigTableView* config_table = nullptr;  // "config_tree"
    QLabel* status_bar = nullptr;

    // The busy dialog of the running job, while it is open.
    BusyDialog* busy_dialog = nullptr;

    // The form both header commands write: classic or firmware.
    QComboBox* header_form_box = nullptr;
    // Whether 生成 syscfg.h writes every setting of the build with its effective value.
    QCheckBox* whole_build_box = nullptr;

    // The build's model (see build_model()), how many times the choices it
    // depends on have changed, and whether a worker is computing one.
    std::shared_ptr<const ChosenBuild> build;
    std::uint64_t build_choices = 0;
    bool build_computing = false;

    // Every setting of the last scan, for finding one by name; empty before a scan.
    std::shared_ptr<const SettingIndex> setting_index;
    FindDialog* find_dialog = nullptr;
    CheckDialog* check_dialog = nullptr;      // deletes itself when closed
    TargetChooser* target_chooser = nullptr;  // deletes itself when closed

    // Workers post to the event loop through this box; it closes with the controller.
    QObject* post_target = nullptr;
    std::shared_ptr<PostBox> post_box;
    bool selection_notification_pending = false;
    // The jump to finish once the file being read on a worker is shown.
    std::optional<PendingJump> jump_to_finish;

    // Writes column widths into the settings file off the event loop; save_config
    // takes the file from it first. `widths_in_file` is what the file holds once
    // the saves asked so far are done, nothing when that is not known.
    std::unique_ptr<ColumnWidthSaver> width_saver;
    std::optional<Json> widths_in_file;
};

// Lets go of a model of the build on a thread of its own: freeing the model of
// thousands of files takes longer than the event loop may pause.
void free_build_model(std::shared_ptr<const ChosenBuild> model);

// Writes one diagnostic line to standard output and flushes it.
void print_diagnostic(std::string_view line);

}  // namespace velmora
