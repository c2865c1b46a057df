#!/usr/bin/env python3
"""Start-up time of the real velmora-manager: from starting the process until
its main window is mapped and viewable in an X server (Xvfb, no window
manager), with no settings file and with one that holds 20,000 file statuses.

    python3 bench/startup_time.py build/src/gui/velmora-manager [RUNS]

Each start is polled with xdotool every few milliseconds, so a figure is at
most that much late."""

import json
import os
import subprocess
import sys
import tempfile
import time

WINDOW_TITLE = "Velmora Configuration Manager"


def start_x_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as number:
        return server, ":" + number.readline().strip()


def window_viewable(env, title):
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=env,
                           capture_output=True, text=True)
    return shown.returncode == 0 and shown.stdout.strip() != ""


def time_start(program, working_directory, env, title):
    started = time.monotonic()
    process = subprocess.Popen([program], cwd=working_directory, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not window_viewable(env, title):
            if process.poll() is not None:
                raise RuntimeError("the program ended before showing its window")
            if time.monotonic() - started > 30:
                raise RuntimeError("no window after 30 s")
        return time.monotonic() - started
    finally:
        process.kill()
        process.wait()


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server, display = start_x_server()
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    try:
        with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as full:
            statuses = {f"pkg{i // 50}\\module{i}\\syscfg.yml": "必须" if i % 3 else "可选" for i in range(20000)}
            with open(os.path.join(full, "velmora_manager_config.json"), "w", encoding="utf-8") as settings:
                json.dump({"file_status": statuses, "configurations": {}}, settings, ensure_ascii=False, indent=4)
            for name, directory in (("no settings file", empty), ("20,000 statuses", full)):
                times = sorted(time_start(program, directory, env, WINDOW_TITLE) for _ in range(runs))
                print(f"{name}: median {times[len(times) // 2] * 1000:.0f} ms, "
                      f"best {times[0] * 1000:.0f} ms, worst {times[-1] * 1000:.0f} ms over {runs} starts")
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
