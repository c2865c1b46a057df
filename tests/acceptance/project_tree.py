"""Generated project trees of realistic shape for the acceptance suite."""

import os
import random

# Package folders as a firmware project lays them out.
PACKAGES = [
    "apps/blinky", "apps/bleprph", "apps/btshell", "boot/bootutil", "hw/bsp/nrf52dk",
    "hw/bsp/nucleo-f401re", "hw/mcu/nordic/nrf52xxx", "hw/drivers/uart/uart_hal", "hw/hal",
    "kernel/os", "mgmt/imgmgr", "mgmt/smp", "net/nimble/controller", "net/nimble/host",
    "net/nimble/host/services/gap", "net/nimble/transport", "sys/console/full", "sys/log/full",
    "sys/log/modlog", "sys/shell", "sys/stats/full", "sys/sysinit", "crypto/tinycrypt",
    "encoding/base64", "fs/fcb", "fs/nffs", "util/mem", "time/datetime",
]

WORDS = ("buffer pool size of the number entries enables support for maximum interval in milliseconds "
         "when set logging level stack task priority connection controller host device transport "
         "console shell statistics image manager flash area timer").split()

# One setting with a description long enough that the table cannot show it.
LONG_DESCRIPTION_SETTING = "BLE_LL_CONN_INIT_SLOTS"
LONG_DESCRIPTION = " ".join(
    ["Number of slots reserved at the start of each connection event for the initiating device;"]
    + ["the controller uses these slots to schedule the first packet exchange after a connection",
       "request and keeps them free of other scheduled items. A larger value makes the first",
       "exchange more robust on a busy radio at the cost of throughput for other connections.",
       "Values are counted in units of 625 microseconds, and the value must not exceed the",
       "connection interval that the host requests. Leave it at its default unless a sniffer",
       "trace shows that connection establishment fails on a congested channel map, in which",
       "case raise it step by step and watch the failure rate; each step costs a little",
       "throughput for every other connection that shares the scheduler with this one. See the",
       "controller's scheduling notes for the interplay with advertising and scanning windows."])


# Defaults as real trees write them, besides numbers and C strings: null and
# empty, a quoted number, identifiers with choices (a list, or one
# comma-separated text), a C expression and a reference to another setting.
REAL_SHAPES = [
    ("UNSET", ["        value:"]),
    ("EMPTY", ["        value: ''"]),
    ("QUOTED_NUMBER", ["        value: '0'", "        range: 0..4"]),
    ("CLOCK", ["        value: HFXO", "        choices:", "            - LFXO", "            - HFXO"]),
    ("MODE", ["        value: default", "        choices: enable,disable,default"]),
    ("EXPRESSION", ["        value: 'MYNEWT_VAL_SPI_0_MASTER || MYNEWT_VAL_SPI_0_SLAVE'"]),
    ("REFERENCE", ["        value: MYNEWT_VAL(OTHER_RATE)"]),
]


def setting_name(package, index):
    stem = package.split("/")[-1].replace("-", "_").upper()
    return f"{stem}_OPTION_{index}"


def write_tree(root, packages=PACKAGES, seed=1):
    """Writes one syscfg.yml per package (most with settings, a few without) and
    returns {relative path: [(name, default text)]} of those that define settings."""
    rng = random.Random(seed)
    defined = {}
    for number, package in enumerate(packages):
        folder = os.path.join(root, package)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "syscfg.yml")
        if number % 9 == 8:  # values only, no definitions: listed for the value it sets
            with open(path, "w") as out:
                out.write("syscfg.vals:\n    LOG_LEVEL: 1\n")
            continue
        settings = []
        lines = ["# Package settings.", "syscfg.defs:"]
        if package == "net/nimble/controller":
            settings.append((LONG_DESCRIPTION_SETTING, "4"))
            lines += [f"    {LONG_DESCRIPTION_SETTING}:", f"        description: >",
                      f"            {LONG_DESCRIPTION}", "        value: 4"]
        for index in range(1, rng.randint(3, 14)):
            name = setting_name(package, index)
            kind = rng.choice(["int", "bool", "hex", "str"])
            default = {"int": str(rng.randint(0, 512)), "bool": rng.choice(["0", "1"]),
                       "hex": hex(rng.randint(16, 4096)), "str": '"' + rng.choice(WORDS) + '"'}[kind]
            description = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 30))).capitalize() + "."
            settings.append((name, default))
            lines += [f"    {name}:", f"        description: '{description}'", f"        value: {default}"]
        if package == "net/nimble/controller" or number % 4 == 1:
            stem = setting_name(package, 0).rsplit("_OPTION_", 1)[0]
            for shape, value_lines in REAL_SHAPES:
                name = f"{stem}_{shape}"
                settings.append((name, value_lines[0].split("value:", 1)[1].strip()))
                lines += [f"    {name}:", f"        description: 'A setting shaped like {shape.lower()}.'"] + value_lines
        with open(path, "w") as out:
            out.write("\n".join(lines) + "\n")
        defined[os.path.join(*package.split("/"), "syscfg.yml")] = settings
    return defined


def write_big_tree(root, files=30000, settings_per_file=20):
    """A tree whose scan takes seconds: `files` syscfg.yml of `settings_per_file` settings."""
    body = "syscfg.defs:\n" + "".join(
        f"    SETTING_{i}:\n        description: 'Setting number {i} of this package.'\n        value: {i}\n"
        for i in range(settings_per_file))
    for number in range(files):
        folder = os.path.join(root, f"group{number % 100}", f"package{number}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "syscfg.yml"), "w") as out:
            out.write(body)


# A build shaped like a real target, as tests/support/real_build.h writes it:
# the board sets its MCU's pins, the MCU package the kernel's tick rate, the
# app the library options, the target the app's log level.
REAL_BUILD = {
    "kernel/os": ("", "syscfg.defs:\n"
                  "    OS_TICKS_PER_SEC:\n        description: 'Ticks of the OS clock per second.'\n        value: 1000\n"
                  "    OS_MAIN_STACK_SIZE:\n        description: 'Words of the main task stack.'\n        value: 1024\n"
                  "syscfg.vals.'MCU_TARGET == \"nRF52840\"':\n    OS_MAIN_STACK_SIZE: 1536\n"),
    "hw/mcu/nordic/nrf52xxx": ("", "syscfg.defs:\n"
                               "    MCU_TARGET:\n        description: 'The chip.'\n        value: nRF52832\n"
                               "        choices:\n            - nRF52832\n            - nRF52840\n"
                               "    MCU_UART0_PIN_TX:\n        description: 'TX pin of UART 0.'\n        value: -1\n"
                               "syscfg.vals:\n    OS_TICKS_PER_SEC: 128\n"),
    "hw/bsp/nordic_pca10056": ("bsp", "syscfg.vals:\n    MCU_TARGET: nRF52840\n    MCU_UART0_PIN_TX: 6\n"),
    "sys/log": ("", "syscfg.defs:\n"
                "    LOG_LEVEL:\n        description: 'Lowest level logged: 0 debug, 1 info, 2 warning, 3 error.'\n"
                "        value: 0\n        range: 0..4\n"
                "    LOG_CONSOLE:\n        description: 'Log to the console.'\n        value: 1\n"
                "    LOG_FCB:\n        description: 'Log to a flash circular buffer.'\n        value: 0\n"),
    "apps/blinky": ("app", "syscfg.defs:\n\nsyscfg.vals:\n    LOG_LEVEL: 1\n    LOG_CONSOLE: 0\n"),
    "targets/blinky_nrf52840": ("target", "syscfg.vals:\n    LOG_LEVEL: 2\n"),
}


def write_real_build(root):
    """Writes the packages of REAL_BUILD with their pkg.yml files and returns
    the relative paths of their syscfg.yml files."""
    paths = []
    for package, (kind, syscfg) in REAL_BUILD.items():
        folder = os.path.join(root, package)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "pkg.yml"), "w") as out:
            out.write(f"pkg.name: {package}\n" + (f"pkg.type: {kind}\n" if kind else ""))
        with open(os.path.join(folder, "syscfg.yml"), "w") as out:
            out.write(syscfg)
        paths.append(package + "/syscfg.yml")
    return paths
