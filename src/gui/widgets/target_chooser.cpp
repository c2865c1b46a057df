/*
 * Lets the user pick a build, either from a searchable list of targets or as an app and board
 * pair, and hands it to a callback. The constructor builds the widgets from choices_ and connects
 * them. Typing runs filter(), which hides rows and keeps the OK button in step. Double clicks,
 * buttons and Enter lead to choose_current_target() or choose_app_and_board(), and both end in
 * choose(), which closes the dialog before calling back. List rows and combo entries keep the
 * order of the vectors in choices_, so a position in a widget is also an index there.
 */
#include "gui/widgets/target_chooser.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

#include "gui/widgets/event_hook.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/theme.h"

namespace velmora {
namespace {

constexpr int dialog_width = 720;
constexpr int dialog_height = 520;

QPushButton* make_button(const QString& text, const char* name, ButtonRole role) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    set_button_role(button, role);
    // Enter is the dialog's own: it chooses what has the focus, never a default button.
    button->setAutoDefault(false);
    return button;
}

// Adds the folders in their given order, so that currentIndex() can index the same vector. Qt
// makes the first entry current; with no folders the index stays -1.
QComboBox* make_choice_box(const std::vector<std::string>& folders, const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    for (const std::string& folder : folders) box->addItem(to_qstring(folder));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumContentsLength(20);
    return box;
}

}  // namespace

// `choices` and `on_choose` are moved from before the body runs, so the body must read the
// members. `on_choose` must hold a callable, since choose() calls it without a check.
TargetChooser::TargetChooser(QWidget* owner, BuildChoices choices, std::function<void(const ChosenTarget&)> on_choose)
    : QDialog(owner), choices_(std::move(choices)), on_choose_(std::move(on_choose)) {
    setObjectName("target_chooser");
    // Qt deletes the dialog once it closes, so it must be created with new, and a plain pointer to
    // it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("按目标标记"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* hint =
        new QLabel(QStringLiteral("选择一个目标：其构建包含的 syscfg.yml 将标记为必须，其余文件的必须标记将被清除。"));
    hint->setObjectName("target_hint");
    hint->setWordWrap(true);
    layout->addWidget(hint);

    search_ = new QLineEdit;
    search_->setObjectName("target_search");
    search_->setPlaceholderText(QStringLiteral("搜索目标、应用或板级支持包（↓ 进入列表，Enter 选择）"));
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);

    targets_ = new QTreeWidget;
    targets_->setObjectName("target_list");
    targets_->setColumnCount(3);
    targets_->setHeaderLabels({QStringLiteral("目标"), QStringLiteral("应用"), QStringLiteral("板级支持包")});
    targets_->setRootIsDecorated(false);
    targets_->setUniformRowHeights(true);
    targets_->setSelectionMode(QAbstractItemView::SingleSelection);
    // One row per listing, in the same order. choose_current_target() relies on this to get from a
    // row back to its listing, so sorting the list or adding other rows would pick wrong targets.
    for (const TargetListing& target : choices_.targets)
        targets_->addTopLevelItem(
            new QTreeWidgetItem({to_qstring(target.name), to_qstring(target.app), to_qstring(target.board)}));
    targets_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    targets_->header()->setStretchLastSection(true);
    // Gives Enter a target to choose before anything has been typed or clicked.
    if (targets_->topLevelItemCount() > 0) targets_->setCurrentItem(targets_->topLevelItem(0));
    layout->addWidget(targets_, 1);

    auto* direct = new QGroupBox(QStringLiteral("或直接选择应用和板级支持包"));
    direct->setObjectName("app_board_group");
    auto* direct_row = new QHBoxLayout(direct);
    app_box_ = make_choice_box(choices_.apps, "app_box");
    board_box_ = make_choice_box(choices_.boards, "board_box");
    app_board_button_ = make_button(QStringLiteral("按此组合标记"), "app_board_button", ButtonRole::primary);
    // With either box empty there is no pair to choose; choose_app_and_board() checks again
    // because Enter in a box does not go through this button.
    app_board_button_->setEnabled(app_box_->count() > 0 && board_box_->count() > 0);
    direct_row->addWidget(new QLabel(QStringLiteral("应用:")));
    direct_row->addWidget(app_box_, 1);
    direct_row->addWidget(new QLabel(QStringLiteral("板级支持包:")));
    direct_row->addWidget(board_box_, 1);
    direct_row->addWidget(app_board_button_);
    layout->addWidget(direct);

    auto* buttons = new QHBoxLayout;
    ok_button_ = make_button(QStringLiteral("确定"), "target_ok_button", ButtonRole::success);
    auto* cancel = make_button(QStringLiteral("取消"), "target_cancel_button", ButtonRole::secondary);
    buttons->addStretch(1);
    buttons->addWidget(ok_button_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    ok_button_->setEnabled(targets_->topLevelItemCount() > 0);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& pattern) { filter(pattern); });
    connect(targets_, &QTreeWidget::itemDoubleClicked, this, [this] { choose_current_target(); });
    connect(ok_button_, &QPushButton::clicked, this, [this] { choose_current_target(); });
    connect(app_board_button_, &QPushButton::clicked, this, [this] { choose_app_and_board(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Down leaves the search box for the list, on the row that is current there.
    filter_event(search_, QEvent::KeyPress, [this](QEvent* event) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down) return false;
        targets_->setFocus();
        QTreeWidgetItem* current = targets_->currentItem();
        // A visible current row is kept, so going back to the list does not lose the user's place;
        // otherwise the first visible row becomes current.
        if (!current || current->isHidden()) {
            for (int i = 0; i < targets_->topLevelItemCount(); ++i)
                if (!targets_->topLevelItem(i)->isHidden()) {
                    targets_->setCurrentItem(targets_->topLevelItem(i));
                    break;
                }
        }
        return true;
    });

    resize(dialog_width, dialog_height);
    // Typing filters at once, without a click into the search box first.
    search_->setFocus();
}

// Trims the pattern and looks for it in each column, ignoring case: " BLE " finds a row whose app
// is "apps/bleprph". An empty or blank pattern shows every row. Rows are hidden, not removed, so
// their indexes still match choices_.targets.
void TargetChooser::filter(const QString& pattern) {
    const QString wanted = pattern.trimmed();
    QTreeWidgetItem* first_shown = nullptr;
    for (int i = 0; i < targets_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = targets_->topLevelItem(i);
        bool shown = wanted.isEmpty();
        // Stops at the first column that matches; for an empty pattern it does not run at all.
        for (int column = 0; column < targets_->columnCount() && !shown; ++column)
            shown = row->text(column).contains(wanted, Qt::CaseInsensitive);
        row->setHidden(!shown);
        if (shown && !first_shown) first_shown = row;
    }
    // The current row is always one the user sees, so Enter never chooses a hidden target.
    QTreeWidgetItem* current = targets_->currentItem();
    // Has to follow the loop, as isHidden() must reflect the new pattern. A current row that still
    // matches stays current even if others now stand above it.
    if (!current || current->isHidden()) targets_->setCurrentItem(first_shown);
    if (!first_shown) targets_->clearSelection();
    // Disabled while nothing matches, and enabled again by the next pattern that does.
    ok_button_->setEnabled(first_shown != nullptr);
}

// Receives the keys that the focused child leaves unhandled. Enter is kept from QDialog, which
// would look for a default button to press.
void TargetChooser::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);  // Escape closes it
        return;
    }
    // Enter answers for the part of the dialog that has the focus.
    QWidget* focused = focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focused)) {
        // click() does nothing on a disabled button and otherwise acts like the mouse, so Enter on
        // 取消 closes the dialog without a choice.
        button->click();
    } else if (focused == app_box_ || focused == board_box_) {
        choose_app_and_board();
    } else {
        // Covers the search box and the list, so a search can be finished with Enter without
        // leaving the text field.
        choose_current_target();
    }
}

void TargetChooser::choose_current_target() {
    QTreeWidgetItem* current = targets_->currentItem();
    // Enter and double clicks do not depend on the OK button being enabled, so a missing or hidden
    // row is turned away here.
    if (!current || current->isHidden()) return;
    const int index = targets_->indexOfTopLevelItem(current);
    if (index < 0 || static_cast<std::size_t>(index) >= choices_.targets.size()) return;
    const TargetListing& target = choices_.targets[static_cast<std::size_t>(index)];
    choose({.target = target.name, .app = target.app, .board = target.board});
}

void TargetChooser::choose_app_and_board() {
    const int app = app_box_->currentIndex();
    const int board = board_box_->currentIndex();
    // An empty combo box reports -1, which would become a huge index in the casts below.
    if (app < 0 || board < 0) return;
    // The empty target tells the receiver that an app and a board were picked directly.
    choose({.target = {},
            .app = choices_.apps[static_cast<std::size_t>(app)],
            .board = choices_.boards[static_cast<std::size_t>(board)]});
}

void TargetChooser::choose(const ChosenTarget& choice) {
    // Closed first: what the choice starts may open a dialog of its own.
    const auto on_choose = on_choose_;
    accept();
    // Calls the local copy because the dialog, and on_choose_ with it, may be deleted once
    // accept() has closed it. No member may be used from here on; `choice` belongs to the caller
    // and holds its own strings.
    on_choose(choice);
}

}  // namespace velmora
