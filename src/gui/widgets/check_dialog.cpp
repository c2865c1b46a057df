#include "gui/widgets/check_dialog.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/widgets/qt_text.h"
#include "gui/widgets/result_list.h"

namespace velmora {
namespace {

enum CheckColumn { kind_column = 0, file_column, setting_column, detail_column };
// A problem's file (its exact path bytes) and setting, unseen.
constexpr int file_role = Qt::UserRole;
constexpr int setting_role = Qt::UserRole + 1;

}  // namespace

QString problem_kind_text(std::string_view kind) {
    if (kind == problem_kind::misspelt_key) return QStringLiteral("疑似拼错的键");
    if (kind == problem_kind::duplicate_name) return QStringLiteral("名称重复定义");
    if (kind == problem_kind::value_outside) return QStringLiteral("修改值不在允许范围");
    if (kind == problem_kind::unknown_restriction) return QStringLiteral("限制引用了未定义的配置项");
    if (kind == problem_kind::unreadable) return QStringLiteral("文件无法读取");
    return to_qstring(kind);
}

QString problem_detail_text(const DefinitionProblem& problem) {
    const QString detail = to_qstring(problem.detail), suggestion = to_qstring(problem.suggestion);
    if (problem.kind == problem_kind::misspelt_key) return QStringLiteral("“%1” 应为 “%2”？").arg(detail, suggestion);
    if (problem.kind == problem_kind::duplicate_name) return QStringLiteral("也定义于: ") + suggestion;
    if (problem.kind == problem_kind::value_outside) return QStringLiteral("值 %1，允许: %2").arg(detail, suggestion);
    if (problem.kind == problem_kind::unknown_restriction) return QStringLiteral("未定义: ") + detail;
    return detail;
}

CheckDialog::CheckDialog(QWidget* owner, const std::vector<DefinitionProblem>& problems, Activate on_activate)
    : QDialog(owner) {
    setObjectName("check_dialog");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("检查"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 480);

    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(problems.empty() ? QStringLiteral("没有发现问题")
                                                : QStringLiteral("发现 %1 个问题（双击跳转到文件和配置项）").arg(problems.size()));
    summary->setObjectName("check_summary");
    layout->addWidget(summary);
    problems_ = make_result_list({QStringLiteral("问题"), QStringLiteral("文件"), QStringLiteral("配置项"),
                                  QStringLiteral("详情")},
                                 "check_problems", QStringLiteral("检查结果"));
    problems_->setColumnWidth(kind_column, 190);
    problems_->setColumnWidth(file_column, 260);
    problems_->setColumnWidth(setting_column, 200);
    layout->addWidget(problems_, 1);

    QList<QTreeWidgetItem*> rows;
    for (const auto& problem : problems) {
        auto* row = new QTreeWidgetItem;
        row->setText(kind_column, problem_kind_text(problem.kind));
        row->setText(file_column, to_qstring(problem.rel_path));
        row->setText(setting_column, to_qstring(problem.setting));
        row->setText(detail_column, problem_detail_text(problem));
        row->setToolTip(detail_column, row->text(detail_column));
        row->setData(kind_column, file_role, QByteArray::fromStdString(problem.rel_path));
        row->setData(kind_column, setting_role, QByteArray::fromStdString(problem.setting));
        rows << row;
    }
    problems_->addTopLevelItems(rows);
    connect(problems_, &QTreeWidget::itemActivated, this, [on_activate = std::move(on_activate)](QTreeWidgetItem* row) {
        on_activate(row->data(kind_column, file_role).toByteArray().toStdString(),
                    row->data(kind_column, setting_role).toByteArray().toStdString());
    });
}

}  // namespace velmora
