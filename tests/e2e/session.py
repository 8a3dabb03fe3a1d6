"""One run of the real game under its own X server, driven with real X input
(xdotool) and watched through its telemetry file. Used by the end-to-end tests."""
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time

# menu buttons in 800 x 600 window pixels
LEFT = (250, 520)
RIGHT = (540, 520)
SELECT = (400, 525)


class Failure(Exception):
    pass


def display_free(n):
    """Whether display n is free: no server's lock or socket, or only those of a server
    that died without removing them (the lost-display test kills its server; a crashed
    run leaves them too), which are then removed."""
    lock, socket = "/tmp/.X%d-lock" % n, "/tmp/.X11-unix/X%d" % n
    if os.path.exists(lock):
        try:
            with open(lock) as f:
                os.kill(int(f.read().strip()), 0)
            return False  # its server runs
        except ProcessLookupError:
            for path in (lock, socket):
                try:
                    os.unlink(path)
                except OSError:
                    pass
        except (OSError, ValueError):
            return False  # unreadable, or not ours to judge
    return not os.path.exists(socket)


class Session:
    def __init__(self, build, size="800x600", settings=(1, 32, 24, 1, 1, 0), career=None):
        self.build = os.path.abspath(build)
        # menu points are given in the game's 800 x 600 menu space, which the game
        # draws centred at the screen's full height (full width if narrower than 4:3)
        self.size = size
        width, height = (int(v) for v in size.split("x"))
        self.scale = min(width / 800.0, height / 600.0)
        self.origin = ((width - 800 * self.scale) / 2, (height - 600 * self.scale) / 2)
        self.work = tempfile.mkdtemp(prefix="th_e2e.")
        self.run_dir = os.path.join(self.work, "run")
        self.telemetry_path = os.path.join(self.work, "telemetry.txt")
        base = os.path.join(self.run_dir, "base")
        os.makedirs(base)
        for name in os.listdir(os.path.join(self.build, "base")):
            if name in ("menu.inf", "career.inf") or name.endswith(".tmp"):
                continue
            os.symlink(os.path.join(self.build, "base", name), os.path.join(base, name))
        with open(os.path.join(base, "menu.inf"), "wb") as f:
            f.write(struct.pack("<6i", *settings))
        if career is not None:
            with open(os.path.join(base, "career.inf"), "wb") as f:
                f.write(struct.pack("<177i", *career))
        bindir = os.path.join(self.work, "bin")
        os.makedirs(bindir)
        self.opened_path = os.path.join(self.work, "opened.txt")
        with open(os.path.join(bindir, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\necho "$@" >> "%s"\n' % self.opened_path)
        os.chmod(os.path.join(bindir, "xdg-open"), 0o755)
        self.env = dict(os.environ, ALSOFT_DRIVERS="null", PATH=bindir + ":" + os.environ["PATH"],
                        THUNDERHAUL_TELEMETRY=self.telemetry_path, THUNDERHAUL_DATA_DIR=self.run_dir,
                        THUNDERHAUL_STATS_ADDRESS="http://stats.example.test")
        self.xvfb = self.wm = self.game = None
        self._start_display(size)
        self.held = set()

    def _start_display(self, size):
        for n in range(100, 200):
            if not display_free(n):
                continue
            self.xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", size + "x24", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists("/tmp/.X11-unix/X%d" % n):
                    break
                time.sleep(0.1)
            if self.xvfb.poll() is None:
                self.env["DISPLAY"] = ":%d" % n
                break
        else:
            raise Failure("no X server")
        self.wm = subprocess.Popen(["jwm"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def start(self):
        self.log = open(os.path.join(self.work, "game.log"), "w")
        self.game = subprocess.Popen([os.path.join(self.build, "thunderhaul")], cwd=self.run_dir, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)

    def xdo(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                              timeout=10).stdout

    def window(self):
        ids = self.xdo("search", "--name", "^Thunderhaul$").split()
        return ids[0] if ids else None

    def state(self):
        try:
            line = open(self.telemetry_path).read()
        except OSError:
            return {}
        return {k: float(v) for k, v in re.findall(r"(\w+)=(-?[\d.]+)", line)}

    # wall-clock seconds without a new frame: the game has hung (or, before its
    # first frame, has not come up)
    HANG = 60.0

    def wait(self, predicate, timeout, what):
        """Waits until predicate(state) holds and returns the state. timeout counts
        seconds of the game's own clock (the telemetry's time), which a slow machine
        runs slower than the wall clock; a game that draws no frame for HANG seconds
        of wall clock has hung."""
        start = None
        frame, frame_seen = None, time.time()
        while True:
            if self.game.poll() is not None:
                raise Failure("the game ended (code %s) while waiting for %s" % (self.game.returncode, what))
            s = self.state()
            if s and predicate(s):
                return s
            now = time.time()
            if s.get("frame") != frame:
                frame, frame_seen = s.get("frame"), now
            if "time" in s:
                start = s["time"] if start is None else start
                if s["time"] - start > timeout:
                    raise Failure("timed out waiting for " + what + ": " + repr(s))
            if now - frame_seen > max(self.HANG, timeout if frame is None else 0):
                raise Failure("no frame for %.0f s while waiting for %s: %r" % (now - frame_seen, what, s))
            time.sleep(0.05)

    def pause(self, seconds):
        """Lets the game run for the given seconds of its own clock."""
        start = self.state().get("time", 0.0)
        self.wait(lambda s: s.get("time", 0.0) - start >= seconds, seconds + 1, "%.1f s of the game" % seconds)

    def frames(self, count):
        """Lets the game draw the given number of frames."""
        start = self.state().get("frame", 0)
        self.wait(lambda s: s.get("frame", 0) - start >= count, 60, "%d frames" % count)

    def wait_menu(self, state, timeout=30):
        # a select click counts once the screen has faded in whole (settled=1);
        # on a loaded machine the first fade after the loading screen takes seconds
        s = self.wait(lambda s: s.get("state") == state and s.get("startup") == 0 and s.get("settled", 1) == 1,
                      timeout, "menu %d" % state)
        self.pause(0.5)  # and the carousel has glided to its item
        return s

    def click(self, point, settle=0.5):
        self.xdo("mousemove", round(self.origin[0] + point[0] * self.scale),
                 round(self.origin[1] + point[1] * self.scale))
        time.sleep(0.15)
        self.xdo("click", "1")
        time.sleep(settle)

    def key(self, name, down):
        if down and name not in self.held:
            self.xdo("keydown", name)
            self.held.add(name)
        elif not down and name in self.held:
            self.xdo("keyup", name)
            self.held.discard(name)

    def release_keys(self):
        for name in list(self.held):
            self.key(name, False)

    def keys(self, wanted):
        """Presses and releases keys as wanted ({name: held}) in one xdotool call: on
        a busy machine each call costs a process start, and a driver that changes
        three keys a frame would act a frame late."""
        args = []
        for name, down in wanted.items():
            if down and name not in self.held:
                args += ["keydown", name]
                self.held.add(name)
            elif not down and name in self.held:
                args += ["keyup", name]
                self.held.discard(name)
        if args:
            self.xdo(*args)

    def tap(self, name, hold=0.3):
        # the game reads its keys between messages, once a frame: a press and release
        # that both arrive within one frame go unseen, so hold the key a few frames
        self.key(name, True)
        time.sleep(hold)
        self.frames(3)
        self.key(name, False)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True, timeout=20)
        return path

    def close_request(self):
        wid = self.window()
        if wid:
            self.xdo("windowactivate", "--sync", wid)
        self.xdo("key", "--clearmodifiers", "alt+F4")

    def wait_exit(self, timeout=30):
        try:
            return self.game.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end")

    def file_ints(self, name):
        with open(os.path.join(self.run_dir, "base", name), "rb") as f:
            data = f.read()
        return list(struct.unpack("<%di" % (len(data) // 4), data))

    def close(self):
        if self.game and self.game.poll() is None:
            os.killpg(self.game.pid, signal.SIGKILL)
            self.game.wait()
        for p in (self.wm, self.xvfb):
            if p:
                p.terminate()
                p.wait()
        keep = os.environ.get("TH_E2E_KEEP")
        if keep:
            shutil.copytree(self.work, os.path.join(keep, os.path.basename(self.work)), symlinks=True)
        shutil.rmtree(self.work, ignore_errors=True)


def run(build, scenario, before=None, **session):
    """Plays scenario(session) in a fresh game and its own display (Session's keyword
    arguments pass through; before(session), if given, runs before the game starts);
    prints PASS, or FAIL with the end of the game's log. Returns the exit status for
    the script."""
    s = Session(build, **session)
    try:
        if before:
            before(s)
        s.start()
        scenario(s)
        print("PASS")
        return 0
    except Failure as e:
        print("FAIL:", e)
        print(open(os.path.join(s.work, "game.log")).read()[-2000:])
        return 1
    finally:
        s.close()


def run_checks(*checks):
    """Runs each check() in turn; prints PASS, or FAIL with the first failure. Returns
    the exit status for the script."""
    try:
        for check in checks:
            check()
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    print("PASS")
    return 0

def read_waypoints(build, track):
    with open(os.path.join(build, "base", "maps", str(track), "points", "level.ai"), "rb") as f:
        data = f.read()
    last = struct.unpack_from("<i", data, 0)[0]
    return [struct.unpack_from("<fffi", data, 4 + 16 * i) for i in range(last + 1)]


def heading(x, z):
    length = math.hypot(x, z)
    if length < 1e-3:
        return None
    return -math.atan2(z, x)  # +z is to the truck's right, so a right turn is negative


def yaw_difference(ux, uz, vx, vz):
    a, b = heading(ux, uz), heading(vx, vz)
    if a is None or b is None:
        return 0.0
    d = b - a
    while d > math.pi:
        d -= 2 * math.pi
    while d < -math.pi:
        d += 2 * math.pi
    return d


class Reverse:
    """Backing out as a player does under the game's rule: brake to a stop, let go of
    both pedals for a few frames (a stop after braking arms reverse), then press the
    brake again and hold it. pedals() gives the (up, down) keys to hold, None at the end.
    Times are seconds of the race's clock."""

    STOP = 0.3      # seconds on the brake at least, until the truck stands
    RELEASE = 0.3   # both pedals up: several frames even at 15 frames a second
    BACK = 1.5      # backing out

    def __init__(self, now):
        self.phase, self.since = "stop", now

    def pedals(self, now, speed):
        held = now - self.since
        if self.phase == "stop":
            if held < self.STOP or (speed >= 1.0 and held < 3.0):
                return False, True
            self.phase, self.since, held = "release", now, 0.0
        if self.phase == "release":
            if held < self.RELEASE:
                return False, False
            self.phase, self.since, held = "back", now, 0.0
        if held < self.BACK:
            return False, True
        return None


class Driver:
    """Drives the player's truck by the opponents' rules, turned into arrow keys, a
    little bolder: it takes the bends 1.3 times faster and keeps 3 units left of the
    racing line, so that it passes the opponents instead of queueing behind them
    (the race runner's --player-cornering 1.3 --player-lane 3 wins track 1 so).

    It runs on the race's own clock (the telemetry's clock, seconds of simulation
    since the start), once for every frame the game draws: a slow machine draws
    fewer frames, and the driver acts on each of them as a player would."""

    CORNERING = 1.3
    LANE = 3.0

    def __init__(self, session, waypoints):
        self.s = session
        self.wp = waypoints
        self.target = 0
        self.slow_since = None
        self.reverse = None  # a Reverse while backing out of a wall

    def step(self, st):
        px, pz = st["x"], st["z"]
        speed = math.sqrt(st["vx"] ** 2 + st["vy"] ** 2 + st["vz"] ** 2)
        n = len(self.wp)
        tx, ty, tz, _ = self.wp[self.target]
        if math.dist((px, st["y"], pz), (tx, ty, tz)) < 15:
            self.target = (self.target + 1) % n
            tx, ty, tz, _ = self.wp[self.target]
        ahead = self.wp[(self.target + int(0.35 * speed + 1)) % n]
        nx, _, nz, _ = self.wp[(self.target + 1) % n]
        along = math.hypot(nx - tx, nz - tz) or 1.0
        ax, az = (nx - tx) / along + 0.0, (nz - tz) / along
        aim_x, aim_z = tx + az * self.LANE, tz - ax * self.LANE  # to the left of the line
        alpha = yaw_difference(st["fx"], st["fz"], aim_x - px, aim_z - pz)
        beta = yaw_difference(st["fx"], st["fz"], ahead[0] - px, ahead[2] - pz)
        limit = 30.0
        if abs(beta) > 0.2:
            limit = max(3.0, 15 - 12 * min(1.0, abs(beta) - 0.2))
        limit *= self.CORNERING
        now = st.get("clock", 0.0)
        if self.reverse is None and st.get("countdown") == 0 and speed < 1.5:
            if self.slow_since is None:
                self.slow_since = now
            elif now - self.slow_since > 2.0:
                self.reverse = Reverse(now)  # stuck: back out
                self.slow_since = None
        else:
            self.slow_since = None
        pedals = self.reverse.pedals(now, speed) if self.reverse else None
        if pedals is None:
            self.reverse = None
        want_steer = max(-0.7, min(0.7, 1.2 * alpha))
        if pedals:
            want_steer = -want_steer
        keys = {"Left": want_steer > st["steer"] + 0.04, "Right": want_steer < st["steer"] - 0.04}
        if pedals:
            keys["Up"], keys["Down"] = pedals
        elif speed < limit:
            keys["Up"], keys["Down"] = True, False
        else:
            keys["Up"], keys["Down"] = False, speed > limit + 1.5
        self.s.keys(keys)

    def race(self, timeout, done=None):
        """Drives until done(state) holds (by default: the finish, or the race left)
        and returns that state. timeout is in seconds of the race's clock; a game that
        draws no frame, or whose race stands still, for Session.HANG seconds of wall
        clock has hung."""
        if done is None:
            def done(st):
                return st.get("finished") == 1 or st.get("state") != 0
        frame, clock = None, None
        frame_seen = clock_seen = time.time()
        while True:
            st = self.s.state()
            if st and done(st):
                self.s.release_keys()
                return st
            now = time.time()
            if self.s.game.poll() is not None:
                raise Failure("the game ended (code %s) during the race" % self.s.game.returncode)
            if st.get("frame") != frame:
                frame, frame_seen = st.get("frame"), now
                if st.get("countdown") != 0 or st.get("clock") != clock:
                    clock, clock_seen = st.get("clock"), now
                if "fx" in st:
                    self.step(st)
            if st.get("clock", 0.0) > timeout:
                self.s.release_keys()
                raise Failure("the race did not finish in %.0f s of its clock: %r" % (timeout, st))
            if now - frame_seen > self.s.HANG:
                raise Failure("the game drew no frame for %.0f s: %r" % (self.s.HANG, st))
            if now - clock_seen > self.s.HANG:
                raise Failure("the race stood still for %.0f s: %r" % (self.s.HANG, st))
            time.sleep(0.02)  # well under a frame of the race


# ---- helpers of the settings, signal, display and box runs -------------------------

def saved_file(session, name):
    """A file of the run's base/ as bytes, None while there is none."""
    try:
        with open(os.path.join(session.run_dir, "base", name), "rb") as f:
            return f.read()
    except OSError:
        return None


def saved_prefs(session):
    """prefs.txt as a dict of its key = value lines ({} while there is none)."""
    data = saved_file(session, "prefs.txt") or b""
    lines = data.decode(errors="replace").splitlines()
    pairs = (line.split("=", 1) for line in lines if "=" in line and not line.startswith("#"))
    return {k.strip(): v.strip() for k, v in pairs}


def saved_settings(session):
    """The six values of menu.inf, None while it is missing or short."""
    data = saved_file(session, "menu.inf")
    if not data or len(data) < 24:
        return None
    return list(struct.unpack("<6i", data[:24]))


def wait_until(session, predicate, timeout, what):
    """Waits for predicate() (files, windows) while the game runs on; what a player
    would call a hang fails."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        if session.game.poll() is not None:
            raise Failure("the game ended (code %s) while waiting for %s" % (session.game.returncode, what))
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


def message_boxes(session):
    """(window id, title) of every top-level window but the game's own, as
    xwininfo lists them: the message boxes."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=session.env, capture_output=True, text=True,
                         timeout=10).stdout
    return [(wid, title) for wid, title in re.findall(r'(0x[0-9a-f]+) "([^"]*)"', out)
            if title not in ("Thunderhaul", "JWM", "")]


def answer_box(session, wid, key="Return"):
    session.xdo("windowactivate", "--sync", wid)
    session.xdo("key", "--window", wid, key)


def window_state(session, wid):
    """The window manager's view of a window: (mapped and viewable, minimised)."""
    info = subprocess.run(["xwininfo", "-id", wid], env=session.env, capture_output=True, text=True,
                          timeout=10).stdout
    prop = subprocess.run(["xprop", "-id", wid, "_NET_WM_STATE", "WM_STATE"], env=session.env,
                          capture_output=True, text=True, timeout=10).stdout
    return "IsViewable" in info, "_NET_WM_STATE_HIDDEN" in prop or "Iconic" in prop


def magick_number(out):
    """The number an ImageMagick -format '%[fx:...]' info: call printed: its last
    line (ImageMagick 7.1 prints a stray "list" line before it after -fx); 0 when
    it printed none."""
    lines = out.split()
    return float(lines[-1]) if lines else 0.0
