// create_ui: every widget of the main window, in the order they are built.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/version.h"
#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/event_hook.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/list_columns.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/ui_texts.h"
#include "gui/widgets/wrapping_pair.h"
#include "model/build_model.h"

namespace velmora {
namespace {

// A row of a pane: a frame whose content has 5 pixels of spacing left and
// right and the given spacing above and below.
QFrame* add_row(QVBoxLayout* pane, const char* name, int above, int below, int stretch = 0) {
    auto* row = new QFrame;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(5, above, 5, below);
    layout->setSpacing(4);  // 2 pixels on each side of every control
    pane->addWidget(row, stretch);
    return row;
}

QHBoxLayout* row_layout(QFrame* row) { return static_cast<QHBoxLayout*>(row->layout()); }

QLabel* make_label(const QString& text, const char* name = nullptr) {
    auto* label = new QLabel(text);
    if (name) label->setObjectName(name);
    return label;
}

QPushButton* make_button(const QString& text, const char* name, ButtonRole role, bool outline = false) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    set_button_role(button, role, outline);
    return button;
}

// A row of buttons: a caption at the left edge, then the buttons from the left.
void fill_button_row(QFrame* row, const QString& caption, std::initializer_list<QPushButton*> buttons) {
    auto* label = make_label(caption);
    label->setContentsMargins(5, 0, 5, 0);
    row_layout(row)->addWidget(label);
    for (auto* button : buttons) row_layout(row)->addWidget(button);
    row_layout(row)->addStretch(1);
}

// A tip line: Arial 9 pt in a named colour, aligned left.
QFrame* add_tip_row(QVBoxLayout* pane, const char* name, const QString& text, TextColour colour) {
    auto* tip = make_label(text);
    tip->setFont(arial_font(9));
    // A narrow window cuts the tip rather than grow past the screen; the
    // tooltip keeps the whole text.
    tip->setMinimumWidth(1);
    tip->setToolTip(text);
    set_text_colour(tip, colour);
    QFrame* row = add_row(pane, name, 0, 5);
    row_layout(row)->addWidget(tip, 1);
    return row;
}

// Rows stacked without gaps, with the given spacing above the first and below the last.
QVBoxLayout* stacked_rows(QWidget* parent, int above = 0, int below = 0) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, above, 0, below);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

void VelmoraManager::create_ui() {
    auto* central = new QWidget;
    central->setObjectName("central");
    auto* window_layout = stacked_rows(central);
    root->setCentralWidget(central);

    main_container = new QSplitter(Qt::Horizontal);
    main_container->setObjectName("main_container");
    main_container->setChildrenCollapsible(false);
    auto* container_margin = new QVBoxLayout;
    container_margin->setContentsMargins(5, 5, 5, 0);
    container_margin->addWidget(main_container);
    window_layout->addLayout(container_margin, 1);

    left_frame = new QFrame;
    left_frame->setObjectName("left_frame");
    main_container->addWidget(left_frame);
    main_container->setStretchFactor(0, 1);
    create_left_pane();

    auto* right_frame = new QFrame;
    right_frame->setObjectName("right_frame");
    main_container->addWidget(right_frame);
    main_container->setStretchFactor(1, 2);
    create_right_pane(right_frame);
    connect_views();

    create_status_bar();
    window_layout->addWidget(status_bar->parentWidget());

    // Draw the window once at its natural size; it is maximised at the end of
    // the start-up sequence.
    root->show();
    central->layout()->activate();
    QApplication::processEvents();
}

void VelmoraManager::create_left_pane() {
    auto* pane = stacked_rows(left_frame);

    auto* top = add_row(pane, "left_top_frame", 5, 5);
    auto* title = make_label(QStringLiteral("SysCfg.yml 文件列表"));
    title->setFont(arial_font(12, true));
    row_layout(top)->addWidget(title);
    row_layout(top)->addStretch(1);
    auto* choose_directory_button =
        make_button(QStringLiteral("选择目录"), "choose_directory_button", ButtonRole::info);
    auto* scan_files_button = make_button(QStringLiteral("扫描文件"), "scan_files_button", ButtonRole::primary);
    row_layout(top)->addWidget(choose_directory_button);
    row_layout(top)->addWidget(scan_files_button);
    QObject::connect(choose_directory_button, &QPushButton::clicked, [this] { choose_directory(); });
    QObject::connect(scan_files_button, &QPushButton::clicked, [this] { scan_files(); });

    auto* directory_row = add_row(pane, "dir_frame", 0, 2);
    auto* directory_caption = make_label(QStringLiteral("扫描目录:"));
    directory_caption->setFont(arial_font(9));
    dir_label = make_label(to_qstring(native_path_text(state.scan_directory)), "dir_label");
    dir_label->setFont(arial_font(9));
    dir_label->setContentsMargins(5, 0, 5, 0);
    set_text_colour(dir_label, TextColour::blue);
    row_layout(directory_row)->addWidget(directory_caption);
    row_layout(directory_row)->addWidget(dir_label, 1);
    build_target_label = make_label({}, "build_target_label");
    build_target_label->setFont(arial_font(9));
    set_text_colour(build_target_label, TextColour::green);
    // A long target's name is cut rather than widen the window; the tooltip names it whole.
    build_target_label->setMinimumWidth(1);
    build_target_label->setVisible(false);
    row_layout(directory_row)->addWidget(build_target_label);

    QFrame* left_tip_row = add_tip_row(pane, "left_tip_frame",
                                       QStringLiteral("💡 提示：按住 Ctrl 可多选，按住 Shift 可范围选择"), TextColour::green);
    // The list shows the statuses the commands keep in the application state.
    file_list = new FileListView(state.file_status);
    file_list->path_filter_box()->setMaximumWidth(220);
    row_layout(left_tip_row)->addWidget(file_list->path_filter_box());
    row_layout(left_tip_row)->addWidget(file_list->mark_filter_box());

    auto* list_row = add_row(pane, "list_frame", 5, 5, 1);
    prepare_list_headings(file_list, file_list->header(), file_tree_list, diagnostic::building_file_tree);
    row_layout(list_row)->addWidget(file_list);

    auto* buttons = new QFrame;
    buttons->setObjectName("button_frame");
    auto* button_rows = stacked_rows(buttons, 5, 5);
    pane->addWidget(buttons);

    auto* select_row = add_row(button_rows, "select_frame", 0, 2);
    auto* select_all_button = make_button(QStringLiteral("全选"), "select_all_button", ButtonRole::plain);
    auto* invert_selection_button = make_button(QStringLiteral("反选"), "invert_selection_button", ButtonRole::plain);
    auto* clear_selection_button = make_button(QStringLiteral("清除选择"), "clear_selection_button", ButtonRole::plain);
    fill_button_row(select_row, QStringLiteral("选择:"), {select_all_button, invert_selection_button, clear_selection_button});
    QObject::connect(select_all_button, &QPushButton::clicked, [this] { select_all_files(); });
    QObject::connect(invert_selection_button, &QPushButton::clicked, [this] { invert_selection(); });
    QObject::connect(clear_selection_button, &QPushButton::clicked, [this] { clear_selection(); });

    auto* mark_row = add_row(button_rows, "mark_frame", 0, 0);
    auto* mark_required_button = make_button(ui_text::mark_required, "mark_required_button", ButtonRole::success);
    auto* mark_optional_button = make_button(ui_text::mark_optional, "mark_optional_button", ButtonRole::warning);
    auto* clear_mark_button = make_button(ui_text::clear_mark, "clear_mark_button", ButtonRole::secondary);
    fill_button_row(mark_row, QStringLiteral("标记:"), {mark_required_button, mark_optional_button, clear_mark_button});
    // Right under the marking buttons: a row of its own keeps the pane as
    // narrow as a small screen needs.
    auto* mark_target_row = add_row(button_rows, "mark_target_frame", 2, 0);
    auto* mark_target_button =
        make_button(QStringLiteral("按目标标记…"), "mark_target_button", ButtonRole::primary, true);
    mark_target_button->setToolTip(
        QStringLiteral("选择一个目标（或应用和板级支持包），将其构建包含的 syscfg.yml 标记为必须"));
    fill_button_row(mark_target_row, QStringLiteral("构建:"), {mark_target_button});
    QObject::connect(mark_target_button, &QPushButton::clicked, [this] { mark_by_target(); });
    for (const auto& [button, status] : {std::pair{mark_required_button, FileStatus::required},
                                         std::pair{mark_optional_button, FileStatus::optional},
                                         std::pair{clear_mark_button, FileStatus::unset}})
        QObject::connect(button, &QPushButton::clicked, [this, status = status] { set_file_status(status); });
}

void VelmoraManager::create_right_pane(QFrame* right_frame) {
    auto* pane = stacked_rows(right_frame);

    auto* top = add_row(pane, "right_top_frame", 5, 5);
    toggle_button = make_button(ui_text::collapse_left, "toggle_button", ButtonRole::secondary, true);
    QObject::connect(toggle_button, &QPushButton::clicked, [this] { toggle_left_panel(); });
    auto* title = make_label(QStringLiteral("配置编辑器"));
    title->setFont(arial_font(12, true));
    auto* generate_header_button =
        make_button(QStringLiteral("生成 syscfg.h"), "generate_header_button", ButtonRole::primary);
    auto* save_config_button = make_button(QStringLiteral("保存配置"), "save_config_button", ButtonRole::success);
    QObject::connect(generate_header_button, &QPushButton::clicked, [this] { generate_header(); });
    QObject::connect(save_config_button, &QPushButton::clicked, [this] { save_config(); });
    auto* save_shortcut = new QShortcut(QKeySequence::Save, root);
    QObject::connect(save_shortcut, &QShortcut::activated, [save_config_button] { save_config_button->click(); });
    save_config_button->setToolTip(QStringLiteral("保存标记和修改值到 velmora_manager_config.json (Ctrl+S)"));
    auto* load_header_button = make_button(QStringLiteral("加载 syscfg.h"), "load_header_button", ButtonRole::info, true);
    QObject::connect(load_header_button, &QPushButton::clicked, [this] { load_header_file(); });
    // The title with the buttons that work on the table, and the buttons
    // that write headers: side by side, or the second group below the first
    // where the row is too narrow for both, so the title stays whole.
    auto* title_group = new QWidget;
    title_group->setObjectName("editor_title_group");
    auto* title_layout = new QHBoxLayout(title_group);
    title_layout->setContentsMargins(0, 0, 0, 0);
    title_layout->setSpacing(4);
    auto* header_group = new QWidget;
    header_group->setObjectName("header_buttons_group");
    auto* header_layout = new QHBoxLayout(header_group);
    header_layout->setContentsMargins(0, 0, 0, 0);
    header_layout->setSpacing(4);
    header_layout->addStretch(1);
    title_layout->addWidget(toggle_button);
    title_layout->addSpacing(6);  // 10 pixels right of the toggle button in all
    title_layout->addWidget(title);
    title_layout->addSpacing(12);
    auto* find_button = make_button(QStringLiteral("查找配置项"), "find_button", ButtonRole::info, true);
    find_button->setToolTip(QStringLiteral("在扫描到的所有文件中按名称或描述查找配置项 (Ctrl+F)"));
    QObject::connect(find_button, &QPushButton::clicked, [this] { find_setting(); });
    auto* find_shortcut = new QShortcut(QKeySequence::Find, root);
    QObject::connect(find_shortcut, &QShortcut::activated, [this] { find_setting(); });
    title_layout->addWidget(find_button);
    auto* check_button = make_button(QStringLiteral("检查"), "check_button", ButtonRole::warning, true);
    check_button->setToolTip(QStringLiteral("检查扫描目录中的定义和已保存的修改值：拼错的键、重复的名称、超出范围的值"));
    QObject::connect(check_button, &QPushButton::clicked, [this] { check_tree(); });
    title_layout->addWidget(check_button);
    title_layout->addStretch(1);
    header_form_box = new QComboBox;
    header_form_box->setObjectName("header_form_box");
    for (const auto& row : header_form_table) header_form_box->addItem(to_qstring(row.label), to_qstring(row.name));
    header_form_box->setToolTip(
        QStringLiteral("生成 syscfg.h 和保存到 syscfg.h 的写法\n"
                       "经典格式：整数、浮点数和布尔值写在括号内，其他值写成带引号的字符串\n"
                       "固件格式：与固件自己的构建相同，值原样写在括号内，空值写成 #undef，"
                       "有 choices 的配置项为每个选项另写一个 (1)/(0) 宏"));
    QObject::connect(header_form_box, &QComboBox::currentIndexChanged, [this] {
        state.header_form =
            header_form_named(to_utf8(header_form_box->currentData().toString())).value_or(HeaderForm::classic);
        refresh_unsaved_marker();
    });
    whole_build_box = new QCheckBox(QStringLiteral("生成整个构建"));
    whole_build_box->setObjectName("whole_build_box");
    whole_build_box->setToolTip(
        QStringLiteral("选中时，生成 syscfg.h 写入标记为必须的文件定义的每一个配置项，\n"
                       "值为构建给它的值：来自定义的默认值、各包 syscfg.vals 中设置的值和你填写的修改值\n"
                       "（修改值只在“是否配置”为是时生效）。\n"
                       "不选时，只写入“是否配置”为是的配置项"));
    QObject::connect(whole_build_box, &QCheckBox::toggled, [this](bool whole_build) {
        state.whole_build = whole_build;
        refresh_unsaved_marker();
    });
    // The two choices of how headers are written stand one above the other,
    // so that the row keeps fitting a 1024 pixel window.
    auto* header_choices = new QWidget;
    header_choices->setObjectName("header_choices");
    auto* choices_layout = new QVBoxLayout(header_choices);
    choices_layout->setContentsMargins(0, 0, 0, 0);
    choices_layout->setSpacing(2);
    choices_layout->addWidget(header_form_box);
    choices_layout->addWidget(whole_build_box);
    header_layout->addWidget(header_choices);
    header_layout->addWidget(generate_header_button);
    header_layout->addWidget(save_config_button);
    header_layout->addWidget(load_header_button);
    row_layout(top)->addWidget(new WrappingPair(title_group, header_group), 1);
    row_layout(top)->setContentsMargins(5, 5, 5, 5);

    auto* info_row = add_row(pane, "info_frame", 5, 5);
    auto* info_box = new QGroupBox(QStringLiteral("当前文件信息"));
    info_box->setObjectName("info_box");
    auto* info_layout = new QHBoxLayout(info_box);
    info_layout->setContentsMargins(5, 5, 5, 5);
    current_file_label = make_label(ui_text::no_file_selected, "current_file_label");
    set_text_colour(current_file_label, TextColour::grey);
    info_layout->addWidget(current_file_label, 1);
    row_layout(info_row)->addWidget(info_box);

    QFrame* tip_row =
        add_tip_row(pane, "tip_frame", QStringLiteral("💡 操作提示：双击「是否配置」列标记是否需要配置；双击「修改值」列编辑配置值"),
                    TextColour::blue);
    config_table = new ConfigTableView;
    row_layout(tip_row)->addWidget(config_table->filter_box());

    auto* table_row = add_row(pane, "config_frame", 5, 5, 1);
    prepare_list_headings(config_table, config_table->horizontalHeader(), config_tree_list,
                          diagnostic::building_config_tree);
    row_layout(table_row)->addWidget(config_table);

    auto* actions = add_row(pane, "config_button_frame", 5, 5);
    auto* mark_config_required_button =
        make_button(QStringLiteral("标记为配置"), "mark_config_required_button", ButtonRole::success);
    auto* mark_config_optional_button =
        make_button(QStringLiteral("标记为不配置"), "mark_config_optional_button", ButtonRole::secondary);
    auto* edit_selected_button = make_button(QStringLiteral("编辑选中项"), "edit_selected_button", ButtonRole::info);
    auto* save_header_button =
        make_button(QStringLiteral("保存到 syscfg.h"), "save_header_button", ButtonRole::success, true);
    QObject::connect(mark_config_required_button, &QPushButton::clicked, [this] { mark_config_required(); });
    QObject::connect(mark_config_optional_button, &QPushButton::clicked, [this] { mark_config_optional(); });
    QObject::connect(edit_selected_button, &QPushButton::clicked, [this] { edit_selected_config(); });
    QObject::connect(save_header_button, &QPushButton::clicked, [this] { save_header_file(); });
    fill_button_row(actions, QStringLiteral("快捷操作:"), {mark_config_required_button, mark_config_optional_button,
                                                          edit_selected_button, save_header_button});
    // Tab goes from the file list straight to the table, the two places a
    // user works in; the buttons follow after.
    QWidget::setTabOrder(file_list, config_table);
}

void VelmoraManager::connect_views() {
    QObject::connect(file_list, &QTreeWidget::itemSelectionChanged, post_target, [this] { queue_file_select(); });
    // In header mode a click on a file shows it and leaves header mode, also
    // when that file was selected already and the selection does not change.
    QObject::connect(file_list, &QTreeWidget::itemClicked, post_target, [this] {
        if (state.is_header_mode) queue_file_select();
    });
    QObject::connect(file_list, &FileListView::status_chosen, post_target,
                     [this](FileStatus status) { set_file_status(status); });
    QObject::connect(config_table, &ConfigTableView::mark_toggle_requested, post_target,
                     [this](std::size_t row) { edit_config_cell(row, required_column); });
    QObject::connect(config_table, &ConfigTableView::value_edit_requested, post_target,
                     [this](std::size_t row) { edit_config_cell(row, override_column); });

    // Marks and values in memory: the title says they are unsaved, and the
    // build they describe is computed again.
    for (const auto changed : {&ChangeNotifier::file_statuses_changed, &ChangeNotifier::setting_choices_changed})
        QObject::connect(changes, changed, post_target, [this] {
            refresh_unsaved_marker();
            remodel_build();
        });
    QObject::connect(changes, &ChangeNotifier::file_statuses_changed, file_list, &FileListView::refresh_statuses);
    QObject::connect(changes, &ChangeNotifier::build_changed, config_table, [this] {
        config_table->set_build(build ? std::shared_ptr<const BuildModel>(build, &build->model) : nullptr);
    });
}

void VelmoraManager::queue_file_select() {
    // The notification is queued: it runs after the click or command that
    // changed the selection has finished. Changes made by one command reach
    // it once, so a file is not read and reported twice.
    if (selection_notification_pending) return;
    selection_notification_pending = true;
    QMetaObject::invokeMethod(
        post_target,
        [this] {
            selection_notification_pending = false;
            on_file_select();
        },
        Qt::QueuedConnection);
}

void VelmoraManager::prepare_list_headings(QAbstractItemView* view, QHeaderView* headings, const ListSpec& list,
                                           std::string_view building_diagnostic) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Headings stay where they are: commands find columns by position. The
    // last column takes whatever width the others leave.
    headings->setSectionsMovable(false);
    headings->setStretchLastSection(true);

    print_diagnostic(std::string(building_diagnostic) + format_default_widths(list));
    for (int i = 0; i < static_cast<int>(list.columns.size()); ++i)
        headings->resizeSection(i, list.columns[static_cast<std::size_t>(i)].default_width);

    // A menu on the headings hides and shows columns.
    headings->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(headings, &QWidget::customContextMenuRequested, post_target,
                     [this, &list](const QPoint& at) { show_column_menu(list, at); });

    // A left-button release on the rows, the empty area or the headings (the
    // end of a column resize included) records the widths; the scroll bar is
    // a widget of its own and does not.
    const bool is_file_tree = list.member == file_tree_list.member;
    for (QWidget* area : {view->viewport(), headings->viewport()}) {
        on_event(area, QEvent::MouseButtonRelease, [this, is_file_tree](QEvent* event) {
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return;
            if (is_file_tree)
                on_file_tree_column_resize(event);
            else
                on_config_tree_column_resize(event);
        });
    }
}

void VelmoraManager::create_status_bar() {
    auto* status_frame = new QFrame;
    status_frame->setObjectName("status_frame");
    auto* layout = new QHBoxLayout(status_frame);
    layout->setContentsMargins(0, 2, 0, 0);
    status_bar = make_label(QStringLiteral("就绪 | Velmora Manager ") + to_qstring(version), "status_bar");
    status_bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(status_bar, 1);
}

}  // namespace velmora
