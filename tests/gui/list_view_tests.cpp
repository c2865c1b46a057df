// The two list views on their own: the table's filter and the selection it
// keeps, the rows its signals name, and the file list's statuses, which it
// reads from the map it is given.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <initializer_list>
#include <vector>

#include "gui/widgets/config_table_view.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/file_list_view.h"
#include "scan/file_scan.h"

namespace velmora {
namespace {

std::vector<ConfigRow> rows_named(std::initializer_list<const char*> names) {
    std::vector<ConfigRow> rows;
    for (const char* name : names) rows.emplace_back().name = name;
    return rows;
}

QStringList shown_names(const ConfigTableView& table) {
    QStringList names;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        names << table.model()->index(row, name_column).data().toString();
    return names;
}

QStringList selected_names(const ConfigTableView& table) {
    QStringList names;
    for (const std::size_t source : table.selected_source_rows())
        names << QString::fromStdString(table.row(source).name);
    return names;
}

QString current_name(const ConfigTableView& table) {
    return table.model()->index(table.currentIndex().row(), name_column).data().toString();
}

QStringList shown_paths(const FileListView& list) {
    QStringList paths;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (!list.topLevelItem(i)->isHidden()) paths << QString::fromStdString(row_relative_path(list.topLevelItem(i)));
    return paths;
}

QStringList status_texts(const FileListView& list) {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i) texts << list.topLevelItem(i)->text(status_column);
    return texts;
}

}  // namespace

class ListViewTests : public QObject {
    Q_OBJECT

private slots:
    void the_filter_keeps_what_it_still_shows_selected() {
        ConfigTableView table;
        table.show_rows(rows_named({"UART_BAUD", "LOG_LEVEL", "UART_BITS", "LOG_MODULE"}));
        table.selectionModel()->select(
            QItemSelection(table.model()->index(0, 0), table.model()->index(2, config_column_count - 1)),
            QItemSelectionModel::ClearAndSelect);
        table.selectionModel()->setCurrentIndex(table.model()->index(2, name_column), QItemSelectionModel::NoUpdate);

        table.filter_box()->setText("uart");
        QCOMPARE(shown_names(table), (QStringList{"UART_BAUD", "UART_BITS"}));
        QCOMPARE(selected_names(table), (QStringList{"UART_BAUD", "UART_BITS"}));
        QCOMPARE(current_name(table), QString("UART_BITS"));
        // A row the filter hid left the selection and does not come back to it.
        table.filter_box()->clear();
        QCOMPARE(shown_names(table).size(), 4);
        QCOMPARE(selected_names(table), (QStringList{"UART_BAUD", "UART_BITS"}));
        QCOMPARE(current_name(table), QString("UART_BITS"));

        // New rows are filtered by the text there is; a row asked for by name
        // clears a filter that hides it.
        table.filter_box()->setText("log");
        table.show_rows(rows_named({"LOG_A", "OTHER"}));
        QCOMPARE(shown_names(table), QStringList{"LOG_A"});
        QVERIFY(table.select_row_named("OTHER"));
        QCOMPARE(table.filter_text(), QString());
        QCOMPARE(current_name(table), QString("OTHER"));
        QVERIFY(!table.select_row_named("NOWHERE"));

        // Revealing a row clears the filter only when it hides that row, and names it.
        table.filter_box()->setText("log");
        QCOMPARE(table.reveal_row("LOG_A"), QStringList());
        QCOMPARE(table.reveal_row("NOWHERE"), QStringList());
        QCOMPARE(table.filter_text(), QString("log"));
        QCOMPARE(table.reveal_row("OTHER"), QStringList{"配置项筛选「log」"});
        QCOMPARE(shown_names(table), (QStringList{"LOG_A", "OTHER"}));
    }

    void keys_and_double_clicks_name_the_source_row() {
        ConfigTableView table;
        table.resize(1000, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.show_rows(rows_named({"A_ONE", "B_TWO", "A_THREE"}));
        table.filter_box()->setText("a_");  // the second shown row is the third row
        QSignalSpy toggles(&table, &ConfigTableView::mark_toggle_requested);
        QSignalSpy edits(&table, &ConfigTableView::value_edit_requested);

        table.setCurrentIndex(table.model()->index(1, name_column));
        QTest::keyClick(&table, Qt::Key_Space);
        QTest::keyClick(&table, Qt::Key_F2);
        QTest::keyClick(&table, Qt::Key_F2, Qt::ControlModifier);  // not ours
        for (int column : {required_column, override_column, description_column})
            QTest::mouseDClick(table.viewport(), Qt::LeftButton, {},
                               table.visualRect(table.model()->index(1, column)).center());

        QCOMPARE(toggles.size(), 2);
        QCOMPARE(edits.size(), 2);
        for (const auto& signal : toggles + edits) QCOMPARE(signal[0].value<std::size_t>(), std::size_t{2});
    }

    void the_file_list_shows_and_filters_the_statuses_it_is_given() {
        Json statuses = Json::object();
        statuses["b/syscfg.yml"] = "必须";
        statuses["c/syscfg.yml"] = 7;  // a hand-edited settings file: shown as its JSON text
        FileListView list(statuses);
        // The scan's copy of a status is not what the list shows.
        FileListRows rows({{"syscfg.yml", "a/syscfg.yml", "可选", 1, 0},
                           {"syscfg.yml", "b/syscfg.yml", "未设置", 1, 0},
                           {"syscfg.yml", "c/syscfg.yml", "未设置", 1, 0}});
        list.show_rows(rows);
        QCOMPARE(status_texts(list), (QStringList{"未设置", "必须", "7"}));

        list.mark_filter_box()->setCurrentIndex(list.mark_filter_box()->findText("仅必须"));
        QCOMPARE(shown_paths(list), QStringList{"b/syscfg.yml"});
        statuses["a/syscfg.yml"] = "必须";
        list.refresh_statuses();
        QCOMPARE(status_texts(list), (QStringList{"必须", "必须", "7"}));
        QCOMPARE(shown_paths(list), (QStringList{"a/syscfg.yml", "b/syscfg.yml"}));

        // Selected files come in list order and without the rows the filter hides.
        list.topLevelItem(1)->setSelected(true);
        list.topLevelItem(2)->setSelected(true);
        list.topLevelItem(0)->setSelected(true);
        QCOMPARE(list.selected_paths(), (std::vector<std::string>{"a/syscfg.yml", "b/syscfg.yml"}));
        // Revealing a file clears only a filter that hides it, and names it.
        QCOMPARE(list.reveal("a/syscfg.yml"), QStringList());
        QCOMPARE(list.reveal("d/syscfg.yml"), QStringList());  // not listed
        QCOMPARE(list.mark_filter_box()->currentText(), QString("仅必须"));
        QCOMPARE(list.reveal("c/syscfg.yml"), QStringList{"文件标记筛选「仅必须」"});
        QCOMPARE(shown_paths(list).size(), 3);
        QVERIFY(list.select_file("c/syscfg.yml"));
        QCOMPARE(list.selected_paths(), std::vector<std::string>{"c/syscfg.yml"});
        QVERIFY(!list.select_file("d/syscfg.yml"));
        QCOMPARE(list.selected_paths(), std::vector<std::string>{"c/syscfg.yml"});
    }
};

}  // namespace velmora

QTEST_MAIN(velmora::ListViewTests)
#include "list_view_tests.moc"
