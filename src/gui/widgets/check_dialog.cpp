/*
 * Lists problems in a sortable table and passes the activated one on to a callback. The
 * constructor does nearly all the work: it counts the problems for the title and the filter, then
 * copies each into a row, with the text to read in the columns and the raw values in hidden data
 * roles. Sorting, filtering and activating afterwards work from the rows alone, so the list of
 * problems need not outlive the constructor. The free functions supply the wording, for this
 * window and for other callers.
 */
#include "gui/widgets/check_dialog.h"

#include <algorithm>
#include <tuple>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/widgets/qt_text.h"
#include "gui/widgets/result_list.h"
#include "gui/widgets/wrapping_text_delegate.h"

namespace velmora {
namespace {

// The order must match the headings passed to make_result_list. The hidden roles below all sit on
// severity_column, whichever column is shown, sorted or clicked.
enum CheckColumn { severity_column = 0, kind_column, file_column, setting_column, detail_column };
// A problem's file (its exact path bytes), setting and kind, unseen.
constexpr int file_role = Qt::UserRole;
constexpr int setting_role = Qt::UserRole + 1;
constexpr int kind_role = Qt::UserRole + 2;
// Where a row sorts in its column besides its text: errors before warnings,
// and the check's own order among equals.
constexpr int rank_role = Qt::UserRole + 3;
constexpr int order_role = Qt::UserRole + 4;

// A row that compares by the hidden ranks where a column has them and by its text elsewhere.
class ProblemRow final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        // A row outside a tree has no sort column to ask for and compares by severity.
        const int column = treeWidget() ? treeWidget()->sortColumn() : severity_column;
        // The key is rank, then lower-case text, then original order. In the severity column an
        // error that came fifth gives (0, "", 4) and a warning that came first (1, "", 0), so the
        // error sorts first. The other columns carry no rank: their first part is 0 for every row,
        // and the text decides without regard to case. The order number keeps rows with equal
        // texts in a fixed sequence.
        const auto key = [column](const QTreeWidgetItem& row) {
            const QVariant rank = row.data(column, rank_role);
            return std::make_tuple(rank.isValid() ? rank.toInt() : 0,
                                   rank.isValid() ? QString() : row.text(column).toLower(),
                                   row.data(severity_column, order_role).toInt());
        };
        return key(*this) < key(other);
    }
};

}  // namespace

QString problem_kind_text(ProblemKind kind) { return to_qstring(problem_kind_row(kind).chinese_name); }

QString severity_text(Severity severity) {
    return to_qstring(severity_row(severity).chinese);
}

// Whatever is not an error counts as a warning: five problems with two errors give 2 and 5 - 2 =
// 3.
QString problem_count_text(const std::vector<DefinitionProblem>& problems) {
    if (problems.empty()) return QStringLiteral("没有发现问题");
    const auto errors = std::count_if(problems.begin(), problems.end(), [](const DefinitionProblem& problem) {
        return problem.severity == Severity::error;
    });
    return QStringLiteral("%1 个错误，%2 个警告").arg(errors).arg(static_cast<qsizetype>(problems.size()) - errors);
}

QString problem_detail_text(const DefinitionProblem& problem) { return to_qstring(problem_detail_chinese(problem)); }

// `on_activate` must hold a callable, since activating a row calls it without a test.
CheckDialog::CheckDialog(QWidget* owner, const std::vector<DefinitionProblem>& problems, Activate on_activate)
    : QDialog(owner) {
    setObjectName("check_dialog");
    // Closing the window deletes it, so it has to be created with new, and a pointer kept
    // elsewhere dangles after the close unless it is a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("检查 — ") + problem_count_text(problems));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 480);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* summary =
        new QLabel(problems.empty() ? problem_count_text(problems)
                                    : problem_count_text(problems) + QStringLiteral("（双击跳转到文件和配置项）"));
    summary->setObjectName("check_summary");
    top->addWidget(summary, 1);
    kind_filter_ = new QComboBox;
    kind_filter_->setObjectName("check_kind_filter");
    kind_filter_->setAccessibleName(QStringLiteral("按问题类型筛选"));
    // The invalid QVariant marks the entry that lets every row through; show_kind tests for it.
    kind_filter_->addItem(QStringLiteral("全部问题 (%1)").arg(problems.size()), QVariant());
    // Going through the table and not the problems gives the entries a fixed order, and kinds that
    // did not occur get none.
    for (const auto& row : problem_kind_table) {
        const auto count = std::count_if(problems.begin(), problems.end(),
                                         [&](const DefinitionProblem& problem) { return problem.kind == row.kind; });
        if (count > 0)
            kind_filter_->addItem(QStringLiteral("%1 (%2)").arg(problem_kind_text(row.kind)).arg(count),
                                  static_cast<int>(row.kind));
    }
    top->addWidget(kind_filter_);
    layout->addLayout(top);

    problems_ = make_result_list({QStringLiteral("级别"), QStringLiteral("问题"), QStringLiteral("文件"),
                                  QStringLiteral("配置项"), QStringLiteral("详情")},
                                 "check_problems", QStringLiteral("检查结果"));
    problems_->setColumnWidth(severity_column, 56);
    problems_->setColumnWidth(kind_column, 190);
    problems_->setColumnWidth(file_column, 260);
    problems_->setColumnWidth(setting_column, 200);
    // Details are read whole: they wrap, and their rows grow to hold them.
    problems_->setUniformRowHeights(false);
    problems_->setItemDelegateForColumn(detail_column, new WrappingTextDelegate(problems_->header(), problems_));
    layout->addWidget(problems_, 1);

    // The rows are collected first and added in one go while sorting is still off, so the tree
    // sorts them as a whole and not at each insertion.
    QList<QTreeWidgetItem*> rows;
    int order = 0;
    for (const auto& problem : problems) {
        auto* row = new ProblemRow;
        row->setText(severity_column, severity_text(problem.severity));
        row->setData(severity_column, rank_role, problem.severity == Severity::error ? 0 : 1);
        row->setData(severity_column, order_role, order++);
        if (problem.severity == Severity::error) row->setForeground(severity_column, QColor("#b91c1c"));
        row->setText(kind_column, problem_kind_text(problem.kind));
        row->setText(file_column, to_qstring(problem.rel_path));
        row->setToolTip(file_column, row->text(file_column));  // a long path is shortened in its middle
        row->setText(setting_column, to_qstring(problem.setting));
        row->setText(detail_column, problem_detail_text(problem));
        row->setToolTip(detail_column, row->text(detail_column));
        // The path and setting are kept as bytes beside their displayed texts, so the callback
        // gets back exactly what the check reported even where the bytes do not convert cleanly to
        // text.
        row->setData(severity_column, file_role, QByteArray::fromStdString(problem.rel_path));
        row->setData(severity_column, setting_role, QByteArray::fromStdString(problem.setting));
        row->setData(severity_column, kind_role, static_cast<int>(problem.kind));
        rows << row;
    }
    problems_->addTopLevelItems(rows);
    problems_->setSortingEnabled(true);
    problems_->sortByColumn(severity_column, Qt::AscendingOrder);

    // Connected only now because the first addItem already changes the current index, and
    // show_kind would then use problems_ before it is set.
    connect(kind_filter_, &QComboBox::currentIndexChanged, this, [this](int index) { show_kind(index); });
    // The callback moves into the handler and lives as long as the connection. Everything it needs
    // is read from the activated row, so neither sorting nor filtering can make it point at
    // another problem.
    connect(problems_, &QTreeWidget::itemActivated, this, [on_activate = std::move(on_activate)](QTreeWidgetItem* row) {
        on_activate(row->data(severity_column, file_role).toByteArray().toStdString(),
                    row->data(severity_column, setting_role).toByteArray().toStdString(),
                    static_cast<ProblemKind>(row->data(severity_column, kind_role).toInt()));
    });
}

// Rows are hidden, not removed, so they keep their data and their place in the sorting. An index
// of -1, meaning no entry, has no item data either and shows everything.
void CheckDialog::show_kind(int filter_index) {
    const QVariant kind = kind_filter_->itemData(filter_index);  // invalid for every kind
    for (int index = 0; index < problems_->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = problems_->topLevelItem(index);
        row->setHidden(kind.isValid() && row->data(severity_column, kind_role).toInt() != kind.toInt());
    }
}

}  // namespace velmora
