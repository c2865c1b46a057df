#include "gui/widgets/find_dialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/widgets/event_hook.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/result_list.h"

namespace velmora {
namespace {

enum FindColumn { name_column = 0, file_column, default_column, note_column };
// A hit's file (its exact path bytes) and setting name, unseen.
constexpr int file_role = Qt::UserRole;
constexpr int name_role = Qt::UserRole + 1;
constexpr std::size_t shown_hits = 1000;

}  // namespace

FindDialog::FindDialog(QWidget* owner, Search search, Activate on_activate)
    : QDialog(owner), search_(std::move(search)), on_activate_(std::move(on_activate)) {
    setObjectName("find_dialog");
    setWindowTitle(QStringLiteral("查找配置项"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    pattern_ = new QLineEdit;
    pattern_->setObjectName("find_pattern");
    pattern_->setPlaceholderText(QStringLiteral("配置名或其一部分（也查描述）"));
    pattern_->setAccessibleName(QStringLiteral("查找内容"));
    pattern_->setClearButtonEnabled(true);
    layout->addWidget(pattern_);

    results_ = make_result_list({QStringLiteral("配置名称"), QStringLiteral("文件"), QStringLiteral("默认值"),
                                 QStringLiteral("说明")},
                                "find_results", QStringLiteral("查找结果"));
    results_->setColumnWidth(name_column, 220);
    results_->setColumnWidth(file_column, 260);
    results_->setColumnWidth(default_column, 90);
    layout->addWidget(results_, 1);

    summary_ = new QLabel;
    summary_->setObjectName("find_summary");
    layout->addWidget(summary_);

    connect(pattern_, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Enter in the entry or on a hit goes to the first or the current hit.
    const auto activate = [this](QTreeWidgetItem* row) {
        on_activate_(row->data(name_column, file_role).toByteArray().toStdString(),
                     row->data(name_column, name_role).toByteArray().toStdString());
    };
    connect(pattern_, &QLineEdit::returnPressed, this, [this, activate] {
        if (results_->topLevelItemCount() > 0) activate(results_->topLevelItem(0));
    });
    filter_event(pattern_, QEvent::KeyPress, [this](QEvent* event) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down || results_->topLevelItemCount() == 0) return false;
        results_->setFocus();
        results_->setCurrentItem(results_->topLevelItem(0));
        return true;
    });
    connect(results_, &QTreeWidget::itemActivated, this, activate);
    refresh();
}

void FindDialog::refresh() {
    results_->clear();
    const QString pattern = pattern_->text();
    if (pattern.isEmpty()) {
        summary_->setText(QStringLiteral("输入配置名的全部或一部分"));
        return;
    }
    const auto hits = search_(to_utf8(pattern));
    QList<QTreeWidgetItem*> rows;
    for (std::size_t index = 0; index < hits.size() && index < shown_hits; ++index) {
        const SettingHit& hit = hits[index];
        auto* row = new QTreeWidgetItem;
        row->setText(name_column, to_qstring(hit.name));
        row->setText(file_column, to_qstring(hit.rel_path));
        row->setText(default_column, to_qstring(hit.default_text));
        QString note = hit.matched_description ? QStringLiteral("描述中含有") : QString();
        if (hit.defined_in > 1)
            note = QStringLiteral("⚠ 冲突：%1 个文件定义了此名称").arg(hit.defined_in) + (note.isEmpty() ? "" : "；" + note);
        row->setText(note_column, note);
        if (hit.defined_in > 1) row->setForeground(note_column, QColor("#b45309"));
        row->setToolTip(name_column, to_qstring(hit.description));
        row->setToolTip(file_column, to_qstring(hit.rel_path));
        row->setData(name_column, file_role, QByteArray::fromStdString(hit.rel_path));
        row->setData(name_column, name_role, QByteArray::fromStdString(hit.name));
        rows << row;
    }
    results_->addTopLevelItems(rows);
    summary_->setText(hits.size() > shown_hits ? QStringLiteral("找到 %1 项，显示前 %2 项").arg(hits.size()).arg(shown_hits)
                                               : QStringLiteral("找到 %1 项").arg(hits.size()));
}

}  // namespace velmora
