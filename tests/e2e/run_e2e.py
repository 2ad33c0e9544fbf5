#!/usr/bin/python3
"""Runs the real-window tests: the built binary in a private X server (Xvfb)
with a private D-Bus session bus and the accessibility bus, driven through the
accessibility tree and xdotool.

    tests/e2e/run_e2e.py [build-dir [test-script...]]

Every `*_test.py` beside this script (or the scripts named) runs in turn in
that one environment.

Every process started here, and everything those start in turn, ends when
this script ends, however it ends. The script makes itself the reaper of its
descendants (an orphaned grandchild comes back to it, not to init), and its
`finally` ends the whole tree by process id. The X server, the session bus and
the test runners are also told to die with the script if it is killed
outright. The X server takes a display only when its lock file and socket
are free, so several checkouts can run these tests at the same time."""
import ctypes
import glob
import os
import random
import select
import signal
import subprocess
import sys
import time

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
LIBC = ctypes.CDLL(None, use_errno=True)

HERE = os.path.dirname(os.path.abspath(__file__))
RUN_TIMEOUT = float(os.environ.get("TABULO_E2E_TIMEOUT", "900"))


def die_with_parent():
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def parent_of(pid):
    """(parent pid, state) of a process, or None when it is gone."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            stat = f.read().decode("ascii", "replace")
    except OSError:
        return None
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[1]), fields[0]


def descendants(root):
    """Living processes below `root` (zombies are only reaped, not killed)."""
    children = {}
    states = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        info = parent_of(int(entry))
        if info is not None:
            children.setdefault(info[0], []).append(int(entry))
            states[int(entry)] = info[1]
    found = []
    stack = [root]
    while stack:
        for child in children.get(stack.pop(), []):
            stack.append(child)
            if states.get(child) != "Z":
                found.append(child)
    return found


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_every_descendant():
    me = os.getpid()
    for sig, grace in ((signal.SIGTERM, 5.0), (signal.SIGKILL, 5.0)):
        for pid in descendants(me):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            reap()
            if not descendants(me):
                return
            time.sleep(0.05)
    reap()
    left = descendants(me)
    if left:
        print("run_e2e: processes still running: %s" % left, file=sys.stderr)


class EndedAtStart(RuntimeError):
    pass


def read_line(fd, timeout, what, log_path):
    """The first line a child writes to the pipe `fd`; fails when the child
    ends or stays silent."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise RuntimeError("%s did not start within %.0f s (see %s)" % (what, timeout, log_path))
        chunk = os.read(fd, 256)
        if not chunk:
            raise EndedAtStart("%s ended at start (see %s)" % (what, log_path))
        data += chunk
    os.close(fd)
    return data.decode().strip()


def start_reporting(argv, what, env, log_path):
    """Starts a server that writes its address to the pipe whose descriptor
    replaces "{fd}" in `argv`; returns the address."""
    r, w = os.pipe()
    log = open(log_path, "ab")
    argv = [arg.replace("{fd}", str(w)) for arg in argv]
    subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                     stdout=log, stderr=log, pass_fds=(w,), preexec_fn=die_with_parent)
    os.close(w)
    log.close()
    return read_line(r, 30, what, log_path)


def start_x_server(env, log_path):
    """An X server on a display of its own; returns the display number.
    Xvfb refuses a display whose lock file or socket is taken, so the choice
    is race-free. The number is drawn from a wide range rather than being
    the lowest free one, so that a server started where this machine's lock
    files are not seen (another mount or PID namespace) hardly ever meets
    ours on the same socket."""
    draw = random.SystemRandom()
    for _ in range(20):
        number = draw.randrange(1000, 30000)
        try:
            return start_reporting(["Xvfb", ":%d" % number, "-displayfd", "{fd}", "-screen", "0",
                                    "1280x800x24", "-nolisten", "tcp"], "Xvfb", env, log_path)
        except EndedAtStart:
            continue
    raise RuntimeError("no free display for Xvfb (see %s)" % log_path)


def wait_for_accessibility_bus(address):
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib

    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    deadline = time.monotonic() + 30
    while True:
        try:
            reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                  None, GLib.VariantType("(s)"),
                                  Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
            if reply.unpack()[0]:
                break
        except GLib.Error:
            pass
        if time.monotonic() > deadline:
            raise RuntimeError("the accessibility bus did not start within 30 s")
        time.sleep(0.1)
    bus.close_sync(None)


def run(build, tests):
    out = os.environ.get("TABULO_E2E_OUT") or os.path.join(build, "e2e")
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ)
    env["TABULO_BUILD"] = build
    env["TABULO_E2E_OUT"] = out

    display = start_x_server(env, os.path.join(out, "xvfb.log"))
    env["DISPLAY"] = ":" + display
    env["DBUS_SESSION_BUS_ADDRESS"] = start_reporting(
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
        "the D-Bus session bus", env, os.path.join(out, "dbus.log"))
    with open(os.path.join(out, "atspi.log"), "ab") as log:
        subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                         stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    wait_for_accessibility_bus(env["DBUS_SESSION_BUS_ADDRESS"])
    print("run_e2e: display :%s, output in %s" % (display, out), flush=True)

    failed = []
    for test in tests or sorted(glob.glob(os.path.join(HERE, "*_test.py"))):
        runner = subprocess.Popen([sys.executable, test], env=env, preexec_fn=die_with_parent)
        try:
            code = runner.wait(RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            print("run_e2e: %s still running after %.0f s" % (test, RUN_TIMEOUT), file=sys.stderr)
            code = None
        if code != 0:
            failed.append(os.path.basename(test))
    if failed:
        print("run_e2e: FAILED: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../../build"))
    LIBC.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)

    def stop(signum, _frame):
        raise SystemExit(128 + signum)

    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(sig, stop)
    try:
        return run(build, [os.path.abspath(t) for t in sys.argv[2:]])
    finally:
        end_every_descendant()


if __name__ == "__main__":
    sys.exit(main())
