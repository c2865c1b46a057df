// The two list views on their own: the table's filter and the selection it
// keeps, the rows its signals name, and the file list's statuses, which it
// reads from the map it is given.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <initializer_list>
#include <string>
#include <vector>

#include "gui/widgets/config_table_view.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/list_columns.h"
#include "gui/widgets/list_fitter.h"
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

// The headings as the window sets them up: the defaults, the last column
// taking what the others leave.
void give_default_widths(QHeaderView* headings, const ListSpec& list) {
    headings->setStretchLastSection(true);
    for (int column = 0; column < static_cast<int>(list.columns.size()); ++column)
        headings->resizeSection(column, list.columns[static_cast<std::size_t>(column)].default_width);
}

// Every heading lies inside the visible area, whole, and nothing scrolls
// sideways; otherwise what is wrong.
QString headings_outside(const QAbstractItemView& view, const QHeaderView& headings) {
    QString wrong;
    if (view.horizontalScrollBar()->maximum() != 0) wrong += QStringLiteral("scrolls sideways; ");
    for (int column = 0; column < headings.count(); ++column) {
        const int right = headings.sectionViewportPosition(column) + headings.sectionSize(column);
        if (right > view.viewport()->width() || headings.sectionSize(column) < headings.sectionSizeHint(column))
            wrong += QStringLiteral("column %1: %2 wide (its heading needs %3), ends at %4 of %5; ")
                         .arg(column)
                         .arg(headings.sectionSize(column))
                         .arg(headings.sectionSizeHint(column))
                         .arg(right)
                         .arg(view.viewport()->width());
    }
    return wrong;
}

std::vector<FileInfo> files_at(std::initializer_list<const char*> paths) {
    std::vector<FileInfo> files;
    for (const char* path : paths) files.push_back({"syscfg.yml", path, FileStatus::unset, 1, 0});
    return files;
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
        FileListRows rows({{"syscfg.yml", "a/syscfg.yml", FileStatus::optional, 1, 0},
                           {"syscfg.yml", "b/syscfg.yml", FileStatus::unset, 1, 0},
                           {"syscfg.yml", "c/syscfg.yml", FileStatus::unset, 1, 0}});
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
        list.path_filter_box()->setText("B/");
        QCOMPARE(list.reveal("b/syscfg.yml"), QStringList());
        QCOMPARE(list.reveal("c/syscfg.yml"), (QStringList{"文件标记筛选「仅必须」", "路径筛选「B/」"}));
        QCOMPARE(list.path_filter_box()->text(), QString());
        QCOMPARE(shown_paths(list).size(), 3);
        QVERIFY(list.select_file("c/syscfg.yml"));
        QCOMPARE(list.selected_paths(), std::vector<std::string>{"c/syscfg.yml"});
        QVERIFY(!list.select_file("d/syscfg.yml"));
        QCOMPARE(list.selected_paths(), std::vector<std::string>{"c/syscfg.yml"});
    }

    void the_table_fits_its_columns_and_rows_into_a_small_view() {
        ConfigTableView table;
        QHeaderView* headings = table.horizontalHeader();
        give_default_widths(headings, config_tree_list);
        std::vector<ConfigRow> rows;
        for (int i = 0; i < 20; ++i) rows.emplace_back().name = "SETTING_" + std::to_string(i);
        table.show_rows(std::move(rows));
        table.resize(1800, 1000);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Room enough: the defaults stay, rows are 45 pixels high.
        QTRY_COMPARE(headings_outside(table, *headings), QString());
        QCOMPARE(headings->sectionSize(description_column), 350);
        QCOMPARE(headings->sectionSize(name_column), 200);
        QCOMPARE(table.rowHeight(0), 45);

        // A small screen: the description gives way, eight rows show.
        table.resize(600, 330);
        QTRY_COMPARE(headings_outside(table, *headings), QString());
        QVERIFY(headings->sectionSize(description_column) < 350);
        QTRY_VERIFY(table.rowViewportPosition(7) + table.rowHeight(7) <= table.viewport()->height());

        // A stored width wider than the view is taken as the most that fits.
        headings->resizeSection(override_column, 1114);
        table.fitter()->fit_columns();
        QCOMPARE(headings_outside(table, *headings), QString());
        QVERIFY(headings->sectionSize(override_column) < 600);

        // Wide again: the widths come back as they were wanted.
        headings->resizeSection(override_column, 100);
        table.resize(1800, 1000);
        QTRY_COMPARE(headings->sectionSize(description_column), 350);
        QTRY_COMPARE(table.rowHeight(0), 45);
    }

    void the_file_list_fits_its_columns_and_rows_into_a_small_view() {
        Json statuses = Json::object();
        FileListView list(statuses);
        give_default_widths(list.header(), file_tree_list);
        std::vector<FileInfo> files;
        for (int i = 0; i < 12; ++i)
            files.push_back({"syscfg.yml", "pkg/" + std::to_string(i) + "/syscfg.yml", FileStatus::unset, 1, 0});
        FileListRows rows(files);
        list.show_rows(rows);
        list.resize(330, 320);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTRY_COMPARE(headings_outside(list, *list.header()), QString());
        QTRY_VERIFY(list.visualItemRect(list.topLevelItem(7)).bottom() < list.viewport()->height());
    }

    void the_file_list_finds_a_file_by_its_path() {
        Json statuses = Json::object();
        statuses["sys/console/full/history_log/syscfg.yml"] = "必须";
        FileListView list(statuses);
        FileListRows rows(files_at({"sys/console/full/history_log/syscfg.yml", "sys/console/full/syscfg.yml",
                                    "sys/log/full/syscfg.yml", "kernel/os/syscfg.yml"}));
        list.show_rows(rows);
        list.resize(700, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // Type-ahead from the 文件名 column, where every row reads syscfg.yml:
        // the folder typed whole wins over the longer path that begins with it.
        list.setCurrentItem(list.topLevelItem(3), file_name_column);
        QTest::keyClicks(&list, "Sys/Console/Full/");
        QCOMPARE(list.selected_paths(), std::vector<std::string>{"sys/console/full/syscfg.yml"});
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(&list, "sys/log");
        QCOMPARE(list.selected_paths(), std::vector<std::string>{"sys/log/full/syscfg.yml"});

        // The path filter: any part, any case, together with the mark filter; Escape clears it.
        list.path_filter_box()->setText("FULL");
        QCOMPARE(shown_paths(list), (QStringList{"sys/console/full/history_log/syscfg.yml",
                                                 "sys/console/full/syscfg.yml", "sys/log/full/syscfg.yml"}));
        list.mark_filter_box()->setCurrentIndex(list.mark_filter_box()->findText("仅必须"));
        QCOMPARE(shown_paths(list), QStringList{"sys/console/full/history_log/syscfg.yml"});
        QTest::keyClick(list.path_filter_box(), Qt::Key_Escape);
        QCOMPARE(list.path_filter_box()->text(), QString());
        QCOMPARE(shown_paths(list), QStringList{"sys/console/full/history_log/syscfg.yml"});
        list.mark_filter_box()->setCurrentIndex(0);
        QCOMPARE(shown_paths(list).size(), 4);
    }
};

}  // namespace velmora

QTEST_MAIN(velmora::ListViewTests)
#include "list_view_tests.moc"
