"""A real X session for the acceptance suite: an X server at full HD, a
session bus with the accessibility bus on it, and optionally a window manager."""

import os
import shutil
import signal
import subprocess
import tempfile
import time


class XSession:
    def __init__(self, window_manager=True, size="1920x1080x24"):
        self.window_manager = window_manager
        self.size = size
        self.processes = []
        self.env = dict(os.environ)

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="velmora-x-")
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(server)
        os.close(write_end)
        with os.fdopen(read_end) as display_number:
            number = display_number.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env.update({"DISPLAY": f":{number}", "XDG_RUNTIME_DIR": self.runtime_dir,
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "NO_AT_BRIDGE": "0"})
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)

        bus = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, check=True,
                             capture_output=True, text=True).stdout
        for line in bus.splitlines():
            if "=" in line and line.startswith("DBUS_"):
                name, value = line.rstrip(";").split("=", 1)
                self.env[name] = value.strip("'")
        self.bus_pid = int(self.env["DBUS_SESSION_BUS_PID"])
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        if self.window_manager:
            self._start(["openbox", "--sm-disable"])
            self._wait_for_window_manager()
        os.environ.update(self.env)  # the driver's own accessibility and X calls use this session
        return self

    def _start(self, command):
        self.processes.append(subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))

    def _wait_for_window_manager(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            result = subprocess.run(["wmctrl", "-m"], env=self.env, capture_output=True, text=True)
            if result.returncode == 0 and "Name:" in result.stdout:
                return
            time.sleep(0.1)
        raise RuntimeError("the window manager did not start")

    def __exit__(self, *_):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except (AttributeError, ProcessLookupError):
            pass
        shutil.rmtree(self.runtime_dir, ignore_errors=True)
