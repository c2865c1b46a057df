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

namespace velmora {
namespace {

enum CheckColumn { severity_column = 0, kind_column, file_column, setting_column, detail_column };
// A problem's file (its exact path bytes), setting and kind, unseen.
constexpr int file_role = Qt::UserRole;
constexpr int setting_role = Qt::UserRole + 1;
constexpr int kind_role = Qt::UserRole + 2;
// Where a row sorts in its column besides its text: errors before warnings,
// and the check's own order among equals.
constexpr int rank_role = Qt::UserRole + 3;
constexpr int order_role = Qt::UserRole + 4;

class ProblemRow final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : severity_column;
        const auto key = [column](const QTreeWidgetItem& row) {
            const QVariant rank = row.data(column, rank_role);
            return std::make_tuple(rank.isValid() ? rank.toInt() : 0,
                                   rank.isValid() ? QString() : row.text(column).toLower(),
                                   row.data(severity_column, order_role).toInt());
        };
        return key(*this) < key(other);
    }
};

// What the reader says a value is, as the window says it.
QString held_text(const std::string& phrase) {
    static const std::pair<const char*, const char*> phrases[] = {
        {"nothing", "空值"},        {"a boolean", "布尔值"},   {"an integer", "整数"}, {"a float", "小数"},
        {"a text", "文本"},         {"a sequence", "列表"},    {"a set", "集合"},     {"a date", "日期"},
        {"a date and time", "时间"}, {"binary data", "二进制数据"}};
    for (const auto& [english, chinese] : phrases)
        if (phrase == english) return QString::fromUtf8(chinese);
    return to_qstring(phrase);
}

}  // namespace

QString problem_kind_text(std::string_view kind) {
    using namespace problem_kind;
    static const std::pair<std::string_view, const char*> names[] = {
        {unreadable, "文件无法读取"},
        {misspelt_key, "疑似拼错的键"},
        {duplicate_key, "键写了两次"},
        {not_a_definition, "条目不是定义"},
        {unparsable_restriction, "限制无法解析"},
        {unknown_restriction, "限制引用了未定义的配置项"},
        {default_outside, "默认值不在允许范围"},
        {duplicate_name, "名称重复定义"},
        {value_outside, "修改值不在允许范围"},
        {empty_not_null, "必填值为空"},
        {stale_override, "过时的修改值"},
        {restriction_false, "限制不成立"},
        {ambiguous_value, "同一优先级的值冲突"},
        {priority_violation, "覆盖了更高优先级包的配置项"},
        {undefined_override, "设置了构建中未定义的配置项"},
        {unsettled_build, "构建的条件无法稳定"},
        {unreadable_package, "pkg.yml 无法读取"},
    };
    for (const auto& [name, text] : names)
        if (kind == name) return QString::fromUtf8(text);
    return to_qstring(kind);
}

QString severity_text(Severity severity) {
    return severity == Severity::error ? QStringLiteral("错误") : QStringLiteral("警告");
}

QString problem_count_text(const std::vector<DefinitionProblem>& problems) {
    if (problems.empty()) return QStringLiteral("没有发现问题");
    const auto errors = std::count_if(problems.begin(), problems.end(),
                                      [](const DefinitionProblem& problem) { return problem.severity == Severity::error; });
    return QStringLiteral("%1 个错误，%2 个警告").arg(errors).arg(static_cast<qsizetype>(problems.size()) - errors);
}

QString problem_detail_text(const DefinitionProblem& problem) {
    using namespace problem_kind;
    const QString detail = to_qstring(problem.detail), suggestion = to_qstring(problem.suggestion);
    const std::string_view kind = problem.kind;
    if (kind == unreadable) return QStringLiteral("无法读取: ") + detail;
    if (kind == misspelt_key) return QStringLiteral("“%1” 应为 “%2”？").arg(detail, suggestion);
    if (kind == duplicate_key)
        return QStringLiteral("第 %1 行再次写了 %2，后写的值覆盖了先写的").arg(problem.line).arg(detail);
    if (kind == not_a_definition) return QStringLiteral("值是%1而不是映射，没有定义配置项").arg(held_text(problem.detail));
    if (kind == unparsable_restriction) return QStringLiteral("无法解析的限制: ") + detail;
    if (kind == unknown_restriction) return QStringLiteral("目录树中没有定义: ") + detail;
    if (kind == default_outside) return QStringLiteral("默认值 %1，允许: %2").arg(detail, suggestion);
    if (kind == duplicate_name) return QStringLiteral("也定义于必须文件: ") + suggestion;
    if (kind == value_outside) return QStringLiteral("值 %1，允许: %2").arg(detail, suggestion);
    if (kind == empty_not_null) return QStringLiteral("值为空，但限制要求非空 ($notnull)");
    if (kind == stale_override)
        return detail.isEmpty() ? QStringLiteral("文件已不再定义此配置项，生成时忽略此标记")
                                : QStringLiteral("文件已不再定义此配置项，生成时忽略修改值 %1").arg(detail);
    if (kind == restriction_false) return QStringLiteral("按构建生效的值，限制不成立: ") + detail;
    if (kind == ambiguous_value)
        return QStringLiteral("此包设为 %1，同一优先级的 %2，且没有更高优先级的值决定").arg(detail, suggestion);
    if (kind == priority_violation) return QStringLiteral("设为 %1，但此配置项由优先级更高的 %2 定义").arg(detail, suggestion);
    if (kind == undefined_override) return QStringLiteral("设为 %1，但构建中没有文件定义此配置项，此值被忽略").arg(detail);
    if (kind == unsettled_build) return QStringLiteral("计算 %1 轮后，条件和值仍在变化").arg(detail);
    if (kind == unreadable_package) return QStringLiteral("旁边的 pkg.yml 无法读取，按 lib 优先级计算: ") + detail;
    return detail;
}

CheckDialog::CheckDialog(QWidget* owner, const std::vector<DefinitionProblem>& problems, Activate on_activate)
    : QDialog(owner) {
    setObjectName("check_dialog");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("检查 — ") + problem_count_text(problems));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 480);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* summary = new QLabel(problems.empty() ? problem_count_text(problems)
                                                : problem_count_text(problems) + QStringLiteral("（双击跳转到文件和配置项）"));
    summary->setObjectName("check_summary");
    top->addWidget(summary, 1);
    kind_filter_ = new QComboBox;
    kind_filter_->setObjectName("check_kind_filter");
    kind_filter_->setAccessibleName(QStringLiteral("按问题类型筛选"));
    kind_filter_->addItem(QStringLiteral("全部问题 (%1)").arg(problems.size()), QString());
    for (const std::string_view kind : problem_kinds()) {
        const auto count = std::count_if(problems.begin(), problems.end(),
                                         [&](const DefinitionProblem& problem) { return problem.kind == kind; });
        if (count > 0)
            kind_filter_->addItem(QStringLiteral("%1 (%2)").arg(problem_kind_text(kind)).arg(count), to_qstring(kind));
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
    layout->addWidget(problems_, 1);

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
        row->setText(setting_column, to_qstring(problem.setting));
        row->setText(detail_column, problem_detail_text(problem));
        row->setToolTip(detail_column, row->text(detail_column));
        row->setData(severity_column, file_role, QByteArray::fromStdString(problem.rel_path));
        row->setData(severity_column, setting_role, QByteArray::fromStdString(problem.setting));
        row->setData(severity_column, kind_role, to_qstring(problem.kind));
        rows << row;
    }
    problems_->addTopLevelItems(rows);
    problems_->setSortingEnabled(true);
    problems_->sortByColumn(severity_column, Qt::AscendingOrder);

    connect(kind_filter_, &QComboBox::currentIndexChanged, this, [this](int index) { show_kind(index); });
    connect(problems_, &QTreeWidget::itemActivated, this, [on_activate = std::move(on_activate)](QTreeWidgetItem* row) {
        on_activate(row->data(severity_column, file_role).toByteArray().toStdString(),
                    row->data(severity_column, setting_role).toByteArray().toStdString(),
                    to_utf8(row->data(severity_column, kind_role).toString()));
    });
}

void CheckDialog::show_kind(int filter_index) {
    const QString kind = kind_filter_->itemData(filter_index).toString();
    for (int index = 0; index < problems_->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = problems_->topLevelItem(index);
        row->setHidden(!kind.isEmpty() && row->data(severity_column, kind_role).toString() != kind);
    }
}

}  // namespace velmora
