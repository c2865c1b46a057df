#!/usr/bin/python3
"""Acceptance suite: the real velmora-manager in a real X session, driven from
outside its process through the accessibility bus and the X server.

    acceptance.py --binary PATH --out DIR --mode wm|bare

Each mode runs in a process of its own (the accessibility library binds to
one session bus). Exits 1 on the first failed check, with a screenshot of the
moment in DIR."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import project_tree
from x_session import XSession

TITLE = "Velmora Configuration Manager v1.0.1"
SCREEN_WIDTH, SCREEN_HEIGHT = 1920, 1080
CONTROLLER_FILE = "net/nimble/controller/syscfg.yml"
# A small project with two targets, their apps and boards, and the packages they need.
FIXTURE_PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "project")


class Check:
    def __init__(self, out_dir):
        self.out_dir = out_dir

    def that(self, condition, what):
        if not condition:
            raise AssertionError(what)
        print(f"ok   {what}", flush=True)


def start_program(d, binary, work_dir, env_extra=None):
    env = dict(os.environ, LANG="C", LC_ALL="C")  # Qt's own texts must be Chinese whatever the locale
    env.update(env_extra or {})
    process = subprocess.Popen([binary], cwd=work_dir, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    app = d.App(process)
    app.window(TITLE)
    return process, app


def window_geometry(d, title_start=None):
    """Position and size of the main window (or of the one whose title begins
    with `title_start`) on the screen, as the X server has them."""
    if title_start is None:
        window_id = d.wait_for(lambda: d.run("xdotool", "search", "--name", "^" + TITLE + "$", check=False).split(),
                               "the main window on the X server")[0]
    else:  # the window manager's list has the titles in UTF-8
        window_id = d.wait_for(lambda: next((line.split(None, 3)[0] for line in d.run("wmctrl", "-l").splitlines()
                                             if len(line.split(None, 3)) == 4
                                             and line.split(None, 3)[3].startswith(title_start)), None),
                               f"the window '{title_start}…' on the X server")
    info = d.run("xwininfo", "-id", window_id)
    fields = {}
    for line in info.splitlines():
        line = line.strip()
        for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(name + ":"):
                fields[name] = int(line.split(":")[1])
    return (fields["Absolute upper-left X"], fields["Absolute upper-left Y"], fields["Width"], fields["Height"])


def covers_screen(d, with_window_manager):
    def settled():
        x, y, width, height = window_geometry(d)
        if with_window_manager:  # maximised: the full width, the height less the title bar
            return width == SCREEN_WIDTH and height >= SCREEN_HEIGHT - 60 and (x, y, width, height)
        return (x, y, width, height) == (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT) and (x, y, width, height)
    return d.wait_for(settled, "the main window to cover the screen", timeout=10)


# The settings table's columns: 配置名称, 描述, 默认值, 是否配置, 修改值, 生效值.
EFFECTIVE_COLUMN = 5


def trees(d, app):
    """The file list (a tree of four columns) and the settings table (six)."""
    main = app.window(TITLE)
    found = {}
    for node in d.walk(main):
        if d.safe(node.getRoleName) in ("tree", "table"):
            found[d.safe(lambda: node.queryTable().nColumns)] = node
    return found[4], found[EFFECTIVE_COLUMN + 1]


def click_cell(d, tree, row, column, double=False):
    x, y = d.centre(tree.queryTable().getAccessibleAt(row, column))
    d.click(x, y, double=double)


def wait_cell(d, tree, row, column, text):
    d.wait_for(lambda: d.cell_text(tree, row, column) == text, f"cell ({row}, {column}) to read '{text}'")


def press_box_button(d, app, title, prefix):
    box = app.window(title)
    button = app.find("push button", within=box, predicate=lambda name: name.startswith(prefix))
    button.queryAction().doAction(0)
    app.window_gone(title)


def message_text(d, app, title):
    box = app.window(title)
    labels = [d.safe(lambda: node.name, "") for node in d.walk(box) if d.safe(node.getRoleName) == "label"]
    return "\n".join(labels)


def type_into_chooser(d, app, chooser, path):
    """Types `path` into a file chooser's name field, as a user would, and confirms."""
    field = app.find("text", within=chooser)
    field.queryComponent().grabFocus()
    d.wait_for(lambda: field.getState().contains(d.pyatspi.STATE_FOCUSED), "the chooser's name field to take focus")
    d.key("ctrl+a")
    d.type_text(path)
    d.wait_for(lambda: d.safe(lambda: field.queryText().getText(0, -1)) == path, "the typed path")
    d.key("Return")


def newest_dialog(d, app, exclude=(TITLE,)):
    def find():
        for window in app.windows():
            if window is not None and d.safe(window.getRoleName) == "dialog" and app.showing(window) \
                    and d.safe(lambda: window.name) not in exclude:
                return window
        return None
    return d.wait_for(find, "a chooser")


def scenario_with_window_manager(d, check, binary, out_dir):
    work = tempfile.mkdtemp(prefix="velmora-acceptance-")
    project = os.path.join(work, "project")
    defined = project_tree.write_tree(project)
    process, app = start_program(d, binary, work)
    check.that(covers_screen(d, True), "the window opens maximised")

    # Choose the directory and scan it.
    app.press("选择目录")
    chooser = app.window("选择要扫描的目录")
    field = app.find("text", within=chooser)
    field.queryEditableText().setTextContents(project)
    app.press("选择(C)", within=chooser)
    press_box_button(d, app, "确认", "是")
    status = app.find("label", predicate=lambda text: text.startswith("找到 "))
    values_only = len(project_tree.PACKAGES) - len(defined)
    check.that(status.name == f"找到 {len(defined)} 个有效的 syscfg.yml 文件（共扫描 {len(project_tree.PACKAGES)} 个文件），"
                              f"另有 {values_only} 个文件只设置值",
               "choosing a directory and confirming scans it")
    d.screenshot(os.path.join(out_dir, "main-window.png"))

    file_tree, config_tree = trees(d, app)
    file_row = d.find_row(file_tree, 1, CONTROLLER_FILE)
    click_cell(d, file_tree, file_row, 0)
    app.find("label", "文件: " + CONTROLLER_FILE)
    settings = defined[os.path.join(*CONTROLLER_FILE.split("/"))]
    d.wait_for(lambda: d.row_count(config_tree) == len(settings), "the file's settings in the table")
    check.that(d.cell_text(config_tree, 0, 0) == project_tree.LONG_DESCRIPTION_SETTING, "selecting a file shows its settings")
    lists_fit(d, check, app, "1920×1080", 1)

    # Toggle with a double click and with Space.
    click_cell(d, config_tree, 1, 3, double=True)
    wait_cell(d, config_tree, 1, 3, "是")
    check.that(True, "a double click toggles 是否配置")
    click_cell(d, config_tree, 2, 0)
    d.key("space")
    wait_cell(d, config_tree, 2, 3, "是")
    check.that(d.cell_text(config_tree, 1, 3) == "是", "Space toggles 是否配置 of the current row")
    d.screenshot(os.path.join(out_dir, "file-table.png"))

    # Select every row with the keyboard and mark them all for the header.
    d.key("ctrl+a")
    app.press("标记为配置")
    d.wait_for(lambda: all(d.cell_text(config_tree, row, 3) == "是" for row in range(len(settings))),
               "every row marked")

    # Edit a value: Enter opens the dialog, clicks on the main window do nothing meanwhile, Enter saves.
    click_cell(d, config_tree, 0, 0)
    d.key("Return")
    dialog_title = "编辑配置: " + project_tree.LONG_DESCRIPTION_SETTING
    dialog = app.window(dialog_title)
    d.wait_for(lambda: dialog.getState().contains(d.pyatspi.STATE_ACTIVE), "the value dialog to be active")
    d.screenshot(os.path.join(out_dir, "value-dialog.png"))
    toggle = app.find("push button", "◀ 收起左侧")
    d.click(*d.centre(toggle))
    d.wait_for(lambda: dialog.getState().contains(d.pyatspi.STATE_ACTIVE), "the value dialog to stay active")
    check.that(app.find("push button", "◀ 收起左侧", timeout=1) is not None,
               "while the value dialog is open a click on the main window does nothing")
    d.type_text("8")
    d.key("Return")
    app.window_gone(dialog_title)
    wait_cell(d, config_tree, 0, 4, "8")
    check.that(True, "Enter in the value dialog saves the typed value")

    # Mark the file required from the keyboard alone: Shift+Tab back to the
    # file list, Shift+F10 for its menu, its first entry; then Ctrl+S saves.
    d.key("shift+Tab")
    d.key("shift+F10")
    time.sleep(0.5)  # the menu is a popup of its own, which the accessibility tree does not list
    d.key("Down")
    d.key("Return")
    wait_cell(d, file_tree, file_row, 2, "必须")
    check.that(True, "Shift+F10 opens the file list's menu from the keyboard")
    d.screenshot(os.path.join(out_dir, "file-marked.png"))
    d.key("ctrl+s")
    check.that("配置已保存" in message_text(d, app, "成功"), "Ctrl+S saves as 保存配置 does")
    press_box_button(d, app, "成功", "确定")
    app.find("label", "配置已保存")
    with open(os.path.join(work, "velmora_manager_config.json"), encoding="utf-8") as settings_file:
        saved = json.load(settings_file)
    records = saved["configurations"][CONTROLLER_FILE]
    check.that(saved["file_status"] == {CONTROLLER_FILE: "必须"}
               and records[project_tree.LONG_DESCRIPTION_SETTING]["value"] == "8"
               and records[settings[1][0]]["required"] is True and records[settings[2][0]]["required"] is True,
               "the settings file holds the mark, the toggles and the value")

    # A value typed for a setting then marked 否 is not written: generation
    # says so in one question before the chooser.
    left_out = settings[1][0]
    click_cell(d, config_tree, 1, 0)
    d.key("Return")
    app.window("编辑配置: " + left_out)
    d.type_text("5")
    d.key("Return")
    app.window_gone("编辑配置: " + left_out)
    click_cell(d, config_tree, 1, 3, double=True)
    wait_cell(d, config_tree, 1, 3, "否")

    # Generate the header through the save chooser and compile it.
    header = os.path.join(work, "include", "syscfg.h")
    os.makedirs(os.path.dirname(header))
    app.press("生成 syscfg.h")
    question = message_text(d, app, "确认")
    d.screenshot(os.path.join(out_dir, "left-out-question.png"))
    check.that(f"{left_out} ({CONTROLLER_FILE}): 填写了修改值 5，但“是否配置”为否" in question,
               "generation names the typed value it leaves out before the chooser")
    press_box_button(d, app, "确认", "继续")
    type_into_chooser(d, app, newest_dialog(d, app), header)
    check.that(("文件已保存到: " + header) in message_text(d, app, "成功"), "the header is written where it was typed")
    press_box_button(d, app, "成功", "确定")
    with open(header, encoding="utf-8") as text:
        content = text.read()
    written = [name for name, _ in settings if name != left_out]
    check.that(all(f"#define MYNEWT_VAL_{name} " in content for name in written)
               and f"#define MYNEWT_VAL_{left_out} " not in content
               and f"#define MYNEWT_VAL_{project_tree.LONG_DESCRIPTION_SETTING} (8)" in content,
               "the header holds the marked settings with the typed value")
    source = os.path.join(work, "use.c")
    with open(source, "w") as use:
        use.write('#include "syscfg.h"\nint main(void) { return 0; }\n')
    compiled = subprocess.run(["cc", "-fsyntax-only", "-Wall", "-Werror", "-I", os.path.dirname(header), source],
                              capture_output=True, text=True)
    check.that(compiled.returncode == 0, "the generated header compiles: " + compiled.stderr.strip())

    # Load it back: header mode with the descriptions of the tree below the working directory.
    app.press("加载 syscfg.h")
    type_into_chooser(d, app, app.window("选择 syscfg.h 文件"), header)
    loaded = message_text(d, app, "成功")
    check.that(f"已加载 {len(written)} 个配置项" in loaded, "loading the header reports its settings")
    d.wait_for(lambda: d.row_count(config_tree) == len(written), "the header's rows behind the success box")
    d.screenshot(os.path.join(out_dir, "header-loaded-box.png"))
    press_box_button(d, app, "成功", "确定")
    app.find("label", "已加载 .h 文件: syscfg.h")
    described = {d.cell_text(config_tree, row, 0): d.cell_text(config_tree, row, 1) for row in range(len(written))}
    check.that(all(text and text != "未找到描述" for text in described.values()), "header mode shows the descriptions")
    d.screenshot(os.path.join(out_dir, "header-mode.png"))

    # Edit a value of the header: closing asks first, and 取消 keeps the edit.
    edited = d.cell_text(config_tree, 0, 0)
    click_cell(d, config_tree, 0, 4, double=True)
    app.window("编辑配置: " + edited)
    d.key("ctrl+a")
    d.type_text("9")
    d.key("Return")
    app.window_gone("编辑配置: " + edited)
    wait_cell(d, config_tree, 0, 4, "9")
    app.window(TITLE + " *")
    d.run("wmctrl", "-c", TITLE)
    check.that("未保存的修改" in message_text(d, app, "确认"), "closing with an edited header asks first")
    press_box_button(d, app, "确认", "取消")
    check.that(process.poll() is None and d.cell_text(config_tree, 0, 4) == "9", "取消 keeps the header's edit")

    # Show the left pane again and click the file that is still selected: it
    # asks about the edit again, and without saving header mode ends.
    app.press("▶ 展开左侧")
    app.find("push button", "◀ 收起左侧")  # the pane is back in its place
    click_cell(d, file_tree, file_row, 0)
    press_box_button(d, app, "确认", "不保存")
    app.find("label", "文件: " + CONTROLLER_FILE)
    check.that(True, "a click on the selected file leaves header mode")

    filter_and_find(d, check, app, config_tree, out_dir, len(settings))
    check_window(d, check, app, out_dir, project)

    # Unsaved marks: the close request asks first; cancel keeps the window, not saving ends it.
    app.press("标记为可选")
    app.window(TITLE + " *")
    d.run("wmctrl", "-c", TITLE)
    question = app.window("确认")
    check.that("尚未保存" in message_text(d, app, "确认"), "closing with unsaved marks asks first")
    press_box_button(d, app, "确认", "取消")
    check.that(process.poll() is None and app.window(TITLE + " *") is not None, "cancel keeps the window open")
    d.run("wmctrl", "-c", TITLE)
    press_box_button(d, app, "确认", "不保存")
    check.that(process.wait(10) == 0, "not saving ends the program with status 0")
    with open(os.path.join(work, "velmora_manager_config.json"), encoding="utf-8") as settings_file:
        check.that(json.load(settings_file)["file_status"] == {CONTROLLER_FILE: "必须"}, "and the settings file is unchanged")

    close_during_scan(d, check, binary, out_dir)
    check_goes_to_problem(d, check, binary, out_dir)
    small_window(d, check, binary, out_dir)
    scaled_screen(d, check, binary, out_dir)
    effective_values(d, check, binary, out_dir)
    mark_by_target(d, check, binary, out_dir)


def filter_and_find(d, check, app, config_tree, out_dir, row_total):
    """The table's filter and the finder of settings in the whole tree."""
    field = app.find("text", "筛选配置项")
    field.queryComponent().grabFocus()
    d.wait_for(lambda: field.getState().contains(d.pyatspi.STATE_FOCUSED), "the filter to take focus")
    d.type_text("option_1")
    d.wait_for(lambda: d.row_count(config_tree) == 5, "the filtered rows")  # OPTION_1 and OPTION_10 to _13
    check.that(all(d.cell_text(config_tree, row, 0).startswith("CONTROLLER_OPTION_1") for row in range(5)),
               "typing in the filter shows the matching rows only")
    d.screenshot(os.path.join(out_dir, "filter.png"))
    d.key("Escape")
    d.wait_for(lambda: d.row_count(config_tree) == row_total, "every row again")
    check.that(True, "Escape clears the filter")

    d.key("ctrl+f")
    finder = app.window("查找配置项")
    pattern = app.find("text", "查找内容", within=finder)
    d.wait_for(lambda: pattern.getState().contains(d.pyatspi.STATE_FOCUSED), "the finder's entry to take focus")
    d.type_text("uart_hal_option_2")
    results = app.find("tree", "查找结果", within=finder)
    d.wait_for(lambda: d.row_count(results) == 1, "the finder's hit")
    d.screenshot(os.path.join(out_dir, "finder.png"))
    d.key("Return")
    app.find("label", "文件: hw/drivers/uart/uart_hal/syscfg.yml")
    check.that(True, "Ctrl+F finds a setting in the whole tree and Enter goes to it")
    d.run("wmctrl", "-c", "查找配置项")
    app.window_gone("查找配置项")


SENSOR_FILE = "apps/sensor/syscfg.yml"


def is_check_window(name):
    return (name or "").startswith("检查 — ")


def write_sensor_slips(project):
    """A package with the slips real trees hold, which 检查 finds."""
    os.makedirs(os.path.join(project, "apps", "sensor"), exist_ok=True)
    with open(os.path.join(project, *SENSOR_FILE.split("/")), "w") as slips:
        slips.write("syscfg.defs:\n"
                    "    SENSOR_RATE:\n        descrition: 'Samples per second.'\n        value: 9\n"
                    "        range: 0..4\n"
                    "    SENSOR_BUS:\n        value: 1\n        restrictions: '!SENSOR_LEGACY_BUS'\n"
                    "    SENSOR_COUNT: 1\n")


def check_window(d, check, app, out_dir, project):
    """检查 reads the tree behind the busy dialog and lists what it found."""
    write_sensor_slips(project)  # a package written since the scan
    app.press("检查")
    app.window(is_check_window)
    summary = app.find("label", predicate=lambda text: text.startswith("0 个错误，4 个警告"))
    check.that(summary is not None,
               f"检查 opens its window with a summary ({summary.name})")
    d.screenshot(os.path.join(out_dir, "check.png"))
    d.run("wmctrl", "-c", "检查 — ")
    app.window_gone(is_check_window)


SMALL_WINDOW_BUTTONS = ["选择目录", "扫描文件", "全选", "反选", "清除选择", "标记为必须", "标记为可选", "清除标记",
                        "按目标标记…",
                        "◀ 收起左侧", "查找配置项", "检查", "生成 syscfg.h", "保存配置", "加载 syscfg.h",
                        "标记为配置", "标记为不配置", "编辑选中项", "保存到 syscfg.h"]


def check_goes_to_problem(d, check, binary, out_dir):
    """A double click on a problem in 检查 shows its file and row although the
    file list's mark filter and the table's filter hid them, clearing both and
    saying so, and the window, moved over the table, moves off the row."""
    work = tempfile.mkdtemp(prefix="velmora-check-")
    project = os.path.join(work, "project")
    project_tree.write_tree(project)
    write_sensor_slips(project)
    with open(os.path.join(work, "velmora_manager_config.json"), "w", encoding="utf-8") as settings:
        json.dump({"scan_directory": project, "file_status": {CONTROLLER_FILE: "必须"}}, settings)
    process, app = start_program(d, binary, work)
    covers_screen(d, True)
    app.press("扫描文件")
    app.find("label", predicate=lambda text: text.startswith("找到 "))
    file_tree, config_tree = trees(d, app)
    # A combo box is named by the choice it shows.
    marks = app.find("combo box", predicate=lambda name: name in ("按标记显示文件", "全部文件"))
    d.click(*d.centre(marks))
    time.sleep(0.5)  # the choices are a popup of their own
    d.key("Down", "Down", "Return")  # 全部文件 -> 必须和可选 -> 仅必须
    d.wait_for(lambda: d.row_count(file_tree) == 1, "the list narrowed to the file marked 必须")
    field = app.find("text", "筛选配置项")
    field.queryComponent().grabFocus()
    d.wait_for(lambda: field.getState().contains(d.pyatspi.STATE_FOCUSED), "the table's filter to take focus")
    d.type_text("zzz")

    app.press("检查")
    window = app.window(is_check_window)
    problems = app.find("tree", "检查结果", within=window)
    d.wait_for(lambda: d.find_row(problems, 3, "SENSOR_RATE") is not None, "SENSOR_RATE's problem")
    # Over the top of the table, where the file's first row will be.
    table_x, table_y, table_width, _ = d.extents(config_tree)
    d.run("wmctrl", "-r", "检查 — ", "-e", f"0,{table_x + 40},{table_y},-1,-1")
    d.wait_for(lambda: abs(window_geometry(d, "检查 — ")[1] - table_y) < 60, "the check window over the table")
    click_cell(d, problems, d.find_row(problems, 3, "SENSOR_RATE"), 1, double=True)

    status = app.find("label", predicate=lambda text: text.startswith("已清除隐藏它的筛选："))
    check.that("文件标记筛选「仅必须」" in status.name and "配置项筛选「zzz」" in status.name,
               f"a jump to a hidden file clears the filters that hid it and says so ({status.name})")
    app.find("label", "文件: " + SENSOR_FILE)
    d.wait_for(lambda: d.find_row(config_tree, 0, "SENSOR_RATE") is not None, "the problem's row in the table")
    _, row_y, _, row_height = d.extents(config_tree.queryTable().getAccessibleAt(
        d.find_row(config_tree, 0, "SENSOR_RATE"), 0))
    def clear_of_row():
        x, y, width, height = window_geometry(d, "检查 — ")
        return (y >= row_y + row_height or y + height <= row_y
                or x >= table_x + table_width or x + width <= table_x)
    d.wait_for(clear_of_row, "the check window to leave the row in sight", timeout=5)
    check.that(d.row_count(file_tree) > 1, "the file list shows every file again")
    time.sleep(0.5)  # drawn whole before the picture is taken
    d.screenshot(os.path.join(out_dir, "check-jump.png"))
    process.terminate()
    process.wait(10)


def small_window(d, check, binary, out_dir):
    """At 1024×640 every button is on screen, and both lists show every
    heading and eight rows, also with a stored width wider than the table."""
    work = tempfile.mkdtemp(prefix="velmora-small-")
    project = os.path.join(work, "project")
    project_tree.write_tree(project)
    with open(os.path.join(work, "velmora_manager_config.json"), "w", encoding="utf-8") as settings:
        json.dump({"scan_directory": project, "column_widths": {"config_tree_修改值": 1114}}, settings,
                  ensure_ascii=False)
    process, app = start_program(d, binary, work)
    covers_screen(d, True)
    d.run("wmctrl", "-r", TITLE, "-b", "remove,maximized_vert,maximized_horz")
    d.run("wmctrl", "-r", TITLE, "-e", "0,0,0,1024,640")
    d.wait_for(lambda: window_geometry(d)[2] == 1024 and abs(window_geometry(d)[3] - 640) <= 40,
               "the window at 1024×640")
    app.press("扫描文件")
    app.find("label", predicate=lambda text: text.startswith("找到 "))
    x, y, width, height = window_geometry(d)
    outside = [name for name in SMALL_WINDOW_BUTTONS
               if not (lambda at: x <= at[0] < x + width and y <= at[1] < y + height)(
                   d.centre(app.find("push button", name)))]
    check.that(not outside, f"at 1024×640 every button is on screen (outside: {outside})")
    show_file_by_path(d, check, app, "1024×640")
    lists_fit(d, check, app, "1024×640", 1)
    d.screenshot(os.path.join(out_dir, "small-window.png"))
    process.terminate()
    process.wait(10)


def scaled_screen(d, check, binary, out_dir):
    """At 1920×1080 with every size doubled (QT_SCALE_FACTOR=2) both lists
    show every heading and eight rows, and the title stays whole."""
    work = tempfile.mkdtemp(prefix="velmora-scaled-")
    project = os.path.join(work, "project")
    project_tree.write_tree(project)
    with open(os.path.join(work, "velmora_manager_config.json"), "w", encoding="utf-8") as settings:
        json.dump({"scan_directory": project}, settings)
    process, app = start_program(d, binary, work, {"QT_SCALE_FACTOR": "2"})
    covers_screen(d, True)
    app.press("扫描文件")
    app.find("label", predicate=lambda text: text.startswith("找到 "))
    # The accessibility bus gives places in the program's own pixels here,
    # so no click: the table is checked with its headings alone.
    lists_fit(d, check, app, "1920×1080 at scale 2", 2, table_rows=False)
    d.screenshot(os.path.join(out_dir, "scaled-window.png"))
    process.terminate()
    process.wait(10)


def show_file_by_path(d, check, app, where):
    """Eight file rows show; typing part of a path in the path filter leaves
    its file alone in the list, and a click shows it in the table."""
    file_tree, config_tree = trees(d, app)
    shown = rows_in_view(d, file_tree)
    check.that(shown >= 8, f"{where}: the file list shows {shown} rows")
    field = app.find("text", "按路径筛选文件")
    field.queryComponent().grabFocus()
    d.wait_for(lambda: field.getState().contains(d.pyatspi.STATE_FOCUSED), "the path filter to take focus")
    d.type_text("NIMBLE/CONTR")
    d.wait_for(lambda: d.row_count(file_tree) == 1, "the file list narrowed to one file")
    click_cell(d, file_tree, 0, 0)
    app.find("label", "文件: " + CONTROLLER_FILE)
    d.wait_for(lambda: d.row_count(config_tree) > 8, "the file's settings in the table")
    field.queryComponent().grabFocus()
    d.wait_for(lambda: field.getState().contains(d.pyatspi.STATE_FOCUSED), "the path filter to take focus again")
    d.key("Escape")
    d.wait_for(lambda: d.row_count(file_tree) > 8, "every file again")
    check.that(True, f"{where}: the path filter finds a file by part of its path, in any case; Escape clears it")


def column_headings(d, tree):
    """The headings of a list view as (text, extents)."""
    found = []
    for index in range(d.safe(lambda: tree.childCount, 0)):
        child = d.safe(lambda: tree.getChildAtIndex(index))
        if child is None or "header" not in (d.safe(child.getRoleName) or ""):
            continue
        found.append((d.safe(lambda: child.name, ""), d.extents(child)))
        if len(found) == tree.queryTable().nColumns:
            break
    return found


def rows_in_view(d, tree):
    x, y, width, height = d.extents(tree)
    count = 0
    for row in range(d.row_count(tree)):
        cx, cy, cw, ch = d.extents(tree.queryTable().getAccessibleAt(row, 0))
        if ch > 0 and cy >= y and cy + ch <= y + height:
            count += 1
    return count


def lists_fit(d, check, app, where, scale, table_rows=True):
    """Every heading of both lists inside its list (no scrolling sideways),
    eight rows of each in view, and the editor's title whole."""
    for name, tree in zip(("file list", "table"), trees(d, app)):
        x, y, width, height = d.extents(tree)
        headings = column_headings(d, tree)
        outside = [text for text, (hx, _, hw, _) in headings if hw <= 0 or hx < x or hx + hw > x + width]
        check.that(len(headings) == tree.queryTable().nColumns and not outside,
                   f"{where}: every heading of the {name} lies inside it "
                   f"({[text for text, _ in headings]}; outside: {outside})")
        if name == "file list" or table_rows:
            shown = rows_in_view(d, tree)
            check.that(shown >= 8, f"{where}: the {name} shows {shown} rows")
    title_width = d.extents(app.find("label", "配置编辑器"))[2]
    # The accessibility bus gives sizes in the program's own pixels, whatever the scale.
    check.that(title_width >= 70, f"{where}: the title 配置编辑器 is whole ({title_width} pixels wide)")


def effective_values(d, check, binary, out_dir):
    """A target's packages marked 必须: 生效值 shows the value the build uses,
    and its tooltip where it comes from."""
    work = tempfile.mkdtemp(prefix="velmora-build-")
    project = os.path.join(work, "project")
    paths = project_tree.write_real_build(project)
    with open(os.path.join(work, "velmora_manager_config.json"), "w", encoding="utf-8") as settings:
        json.dump({"file_status": {path: "必须" for path in paths}, "scan_directory": project}, settings,
                  ensure_ascii=False)
    process, app = start_program(d, binary, work)
    covers_screen(d, True)
    app.press("扫描文件")
    app.find("label", predicate=lambda text: text.startswith("找到 "))
    file_tree, config_tree = trees(d, app)
    click_cell(d, file_tree, d.find_row(file_tree, 1, "sys/log/syscfg.yml"), 0)
    app.find("label", "文件: sys/log/syscfg.yml")
    d.wait_for(lambda: d.row_count(config_tree) == 3, "the log package's settings")
    level = d.find_row(config_tree, 0, "LOG_LEVEL")
    d.wait_for(lambda: "2" in d.cell_text(config_tree, level, EFFECTIVE_COLUMN), "LOG_LEVEL's effective value")
    effective = d.cell_text(config_tree, level, EFFECTIVE_COLUMN)
    check.that(effective != "2" and effective.strip().lstrip("↑").strip().startswith("2"),
               f"生效值 shows the target's value, marked as set by another package ({effective})")
    x, y = d.centre(config_tree.queryTable().getAccessibleAt(level, EFFECTIVE_COLUMN))
    d.run("xdotool", "mousemove", str(x), str(y))
    time.sleep(2)  # the tooltip shows after the pointer rests
    d.screenshot(os.path.join(out_dir, "effective-values.png"))
    process.terminate()
    process.wait(10)


def mark_by_target(d, check, binary, out_dir):
    """按目标标记… lists the project's targets in a chooser; searching and
    Enter choose one, whose build's syscfg.yml files become the files marked 必须."""
    work = tempfile.mkdtemp(prefix="velmora-target-")
    project = os.path.join(work, "project")
    shutil.copytree(FIXTURE_PROJECT, project)
    with open(os.path.join(work, "velmora_manager_config.json"), "w", encoding="utf-8") as settings:
        json.dump({"scan_directory": project}, settings)
    process, app = start_program(d, binary, work)
    covers_screen(d, True)
    app.press("扫描文件")
    app.find("label", predicate=lambda text: text.startswith("找到 "))
    app.press("按目标标记…")
    chooser = app.window("按目标标记")
    search = app.find("text", within=chooser)
    d.wait_for(lambda: search.getState().contains(d.pyatspi.STATE_FOCUSED), "the chooser's search box to take focus")
    check.that(app.find("push button", "按此组合标记", within=chooser) is not None,
               "按目标标记… opens the chooser with the search box focused")
    time.sleep(0.5)  # drawn whole before the picture is taken
    d.screenshot(os.path.join(out_dir, "target-chooser.png"))
    d.type_text("blinky")
    d.key("Down")
    d.key("Return")
    app.window_gone("按目标标记")
    status = app.find("label", predicate=lambda text: text.startswith("已按目标 "), timeout=20)
    check.that(status.name.startswith("已按目标 targets/blinky-dev 标记 10 个文件为必须")
               and "@missing/pkg" in status.name,
               f"searching, Down and Enter mark the target's build ({status.name})")
    check.that(app.window(TITLE + " *") is not None, "the title says the marks are unsaved")
    check.that(app.find("label", "目标构建: targets/blinky-dev") is not None,
               "beside the scan directory, the window says which target's build the marks are")
    time.sleep(0.5)
    d.screenshot(os.path.join(out_dir, "target-marked.png"))
    process.terminate()
    process.wait(10)


def close_during_scan(d, check, binary, out_dir):
    work = tempfile.mkdtemp(prefix="velmora-big-")
    big = os.path.join(work, "tree")
    project_tree.write_big_tree(big)
    with open(os.path.join(work, "velmora_manager_config.json"), "w", encoding="utf-8") as settings:
        json.dump({"scan_directory": big}, settings)
    process, app = start_program(d, binary, work)
    app.press("扫描文件")
    app.window("扫描中")
    time.sleep(0.5)  # the bar has moved on from where it starts
    d.screenshot(os.path.join(out_dir, "busy.png"))
    requested = time.monotonic()
    d.run("wmctrl", "-c", TITLE)
    try:
        status = process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        raise AssertionError("the program did not end on the close request during a scan")
    elapsed = time.monotonic() - requested
    check.that(status == 0 and elapsed < 1.0,
               f"closing the window during a scan ends the program with status 0 at once ({elapsed:.2f} s)")


def scenario_without_window_manager(d, check, binary, out_dir):
    work = tempfile.mkdtemp(prefix="velmora-bare-")
    process, app = start_program(d, binary, work)
    check.that(covers_screen(d, False), "without a window manager the window covers the screen at 0, 0")
    d.screenshot(os.path.join(out_dir, "no-window-manager.png"))
    process.terminate()
    process.wait(10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--mode", choices=("wm", "bare"), required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    check = Check(args.out)
    with XSession(window_manager=args.mode == "wm"):
        import driver  # binds to the session's accessibility bus, so only once the session runs
        try:
            if args.mode == "wm":
                scenario_with_window_manager(driver, check, os.path.abspath(args.binary), args.out)
            else:
                scenario_without_window_manager(driver, check, os.path.abspath(args.binary), args.out)
        except Exception:
            traceback.print_exc()
            failure = os.path.join(args.out, f"failure-{args.mode}.png")
            driver.screenshot(failure)
            print(f"FAILED; the screen at that moment: {failure}", file=sys.stderr)
            return 1
    print(f"acceptance ({args.mode}): all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
