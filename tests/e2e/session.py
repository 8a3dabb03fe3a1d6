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
            if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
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

    def wait(self, predicate, timeout, what):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.game.poll() is not None:
                raise Failure("the game ended (code %s) while waiting for %s" % (self.game.returncode, what))
            s = self.state()
            if s and predicate(s):
                return s
            time.sleep(0.1)
        raise Failure("timed out waiting for " + what + ": " + repr(self.state()))

    def wait_menu(self, state, timeout=30):
        # a select click counts once the screen has faded in whole (settled=1);
        # on a loaded machine the first fade after the loading screen takes seconds
        s = self.wait(lambda s: s.get("state") == state and s.get("startup") == 0 and s.get("settled", 1) == 1,
                      timeout, "menu %d" % state)
        time.sleep(0.5)  # and the carousel has glided to its item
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

    def tap(self, name, hold=0.3):
        # the game reads its keys between messages, once a frame: a press and release
        # that both arrive within one frame go unseen, so hold the key a few frames
        self.key(name, True)
        time.sleep(hold)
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
    brake again and hold it. pedals() gives the (up, down) keys to hold, None at the end."""

    STOP = 0.3      # seconds on the brake at least, until the truck stands
    RELEASE = 0.3   # both pedals up: several frames even at 20 frames a second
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
    (the race runner's --player-cornering 1.3 --player-lane 3 wins track 1 so)."""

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
        now = time.time()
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
        self.s.key("Left", want_steer > st["steer"] + 0.04)
        self.s.key("Right", want_steer < st["steer"] - 0.04)
        if pedals:
            self.s.key("Up", pedals[0])
            self.s.key("Down", pedals[1])
        elif speed < limit:
            self.s.key("Down", False)
            self.s.key("Up", True)
        else:
            self.s.key("Up", False)
            self.s.key("Down", speed > limit + 1.5)

    def race(self, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            st = self.s.state()
            if st.get("finished") == 1 or st.get("state") != 0:
                self.s.release_keys()
                return st
            if "fx" in st:
                self.step(st)
            time.sleep(0.03)
        self.s.release_keys()
        raise Failure("the race did not finish in time: " + repr(self.s.state()))


def magick_number(out):
    """The number an ImageMagick -format '%[fx:...]' info: call printed: its last
    line (ImageMagick 7.1 prints a stray "list" line before it after -fx); 0 when
    it printed none."""
    lines = out.split()
    return float(lines[-1]) if lines else 0.0
