#!/usr/bin/env python3
"""Fault injection: every file of base/ removed, truncated to half, or replaced by
random bytes, one at a time (files of all tracks or all vehicles that share a name
are faulted together). For each case the real game runs under its own X server and
is played as a player would: the main menu, once up and settled, "   Practice", a
race until its clock has run, a close request. What the game did (its message boxes,
the menus, the race, the files it played as silence, the exit code), read from its
telemetry and the X server, must be what the game's rules say it does with that
file: each row names both.

The save cases put the settings and career files in hostile shapes (a FIFO, a
directory, a short file, values the game never writes, planted temporary links, a
second game on the same folder, a read-only or full folder) and check afterwards
that no career was lost.

Usage: faults.py BUILD_DIR [--quick] [--jobs N] [--only SUBSTRING] [--modes removed,half,random]
Prints a line per case as it ends (stderr), then the table (file, fault, expected,
seen); exits 1 when any row is not as expected, crashed or hung."""
import argparse
import collections
import fnmatch
import glob
import os
import random
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor, as_completed

MODES = ("removed", "half", "random")
# cases of the quick subset run by ctest: one of each kind of reader
QUICK = [
    ("textures/tex01.tga", "random"),
    ("textures/tex17.bmp", "removed"),
    ("shaders/TreesPS.glsl", "removed"),
    ("effects/dust.eff", "half"),
    ("maps/*/map.ms3d", "random"),
    ("maps/*/map.ms3d", "removed"),  # a race without ground is refused
    ("maps/*/points/level.ai", "half"),
    ("cars/*/car.ms3d", "half"),
    ("sound/en1.wav", "random"),
    ("music/menu.maf", "random"),
]


# ---- the settings and career files in hostile shapes ------------------------------------

def career_bytes(best=2, tracks=11, money=5600):
    """A career well under way: eleven tracks open, money and points earned."""
    ints = [0] * 177
    for i in range(9):  # the four of a new career and those 750 points unlock
        ints[i] = 1
    for t in range(24):
        ints[127 + 2 * t] = best if t < 10 else 0
    ints[174], ints[175], ints[176] = tracks, 750, money
    return struct.pack("<177i", *ints)


SEED = career_bytes()


def ints_of(path):
    with open(path, "rb") as f:
        data = f.read()
    return list(struct.unpack("<%di" % (len(data) // 4), data[: len(data) // 4 * 4]))


def regular(path):
    return os.path.isfile(path) and not os.path.islink(path)


def career_kept(run_base, work=None):
    """None when base/career.inf still holds the seeded career, else what is wrong."""
    path = os.path.join(run_base, "career.inf")
    if not regular(path) or os.path.getsize(path) != 708:
        return "LOST CAREER (career.inf is no career file)"
    ints = ints_of(path)
    if ints[174] != 11 or ints[176] != 5600:
        return "LOST CAREER (%d tracks open, money %d)" % (ints[174], ints[176])
    return None


def put(path, data):
    with open(path, "wb") as f:
        f.write(data)


def prepare_fifo(name):
    def prepare(run_base, work):
        path = os.path.join(run_base, name)
        if os.path.lexists(path):
            os.remove(path)
        os.mkfifo(path)

    def verify(run_base, work):
        path = os.path.join(run_base, name)
        if not regular(path) or os.path.getsize(path) != {"menu.inf": 24, "career.inf": 708}[name]:
            return "%s not replaced by a whole regular file" % name
        return None if name == "career.inf" else career_kept(run_base)
    return prepare, verify


def prepare_directory(name):
    def prepare(run_base, work):
        path = os.path.join(run_base, name)
        if os.path.exists(path):
            os.remove(path)
        os.mkdir(path)

    def verify(run_base, work):
        if not os.path.isdir(os.path.join(run_base, name)):
            return "the directory %s is gone" % name
        return None if name == "career.inf" else career_kept(run_base)
    return prepare, verify


def kept_aside(name, data, what):
    """A verify: the damaged file's bytes are kept as NAME.damaged (and the career, when
    it was not the damaged file, is as it was)."""
    def verify(run_base, work):
        aside = os.path.join(run_base, name + ".damaged")
        if not regular(aside) or open(aside, "rb").read() != data:
            return ("LOST CAREER (%s)" if name == "career.inf" else "%s") % ("%s %s was not kept aside" % (what, name))
        return None if name == "career.inf" else career_kept(run_base)
    return verify


def prepare_short(name):
    whole = {"menu.inf": open_settings(), "career.inf": SEED}[name]

    def prepare(run_base, work):
        put(os.path.join(run_base, name), whole[:-1])
    return prepare, kept_aside(name, whole[:-1], "the short")


def open_settings(color=32, depth=24):
    return struct.pack("<6i", 1, color, depth, 1, 1, 0)


def prepare_settings_values(run_base, work):
    put(os.path.join(run_base, "menu.inf"), open_settings(99, 99))


def verify_settings_values(run_base, work):
    ints = ints_of(os.path.join(run_base, "menu.inf"))
    if ints[1:3] != [32, 24]:
        return "menu.inf still holds colour %d, depth %d" % (ints[1], ints[2])
    return career_kept(run_base)


def prepare_career_values(run_base, work):
    put(os.path.join(run_base, "career.inf"), career_bytes(best=99))


def prepare_links(run_base, work):
    put(os.path.join(work, "victim"), b"victim")
    for name in ("menu.inf", "career.inf"):
        os.symlink(os.path.join(work, "victim"), os.path.join(run_base, name + ".tmp"))


def verify_links(run_base, work):
    if open(os.path.join(work, "victim"), "rb").read() != b"victim":
        return "a save wrote through the planted link"
    return career_kept(run_base)


def mount(*args):
    return subprocess.run(["mount", *args], capture_output=True, text=True).returncode == 0


def read_only(folder):
    if not (mount("--bind", folder, folder) and mount("-o", "remount,bind,ro", folder)):
        raise RuntimeError("mount refused")


def prepare_read_only(run_base, work):
    """Both places a save could go read-only: base/ (the game then saves in the home
    folder) and the home save folder, which holds the player's career."""
    home = os.path.join(work, "home", "thunderhaul")
    os.makedirs(home)
    for name in ("menu.inf", "career.inf"):
        shutil.copy(os.path.join(run_base, name), home)
    read_only(run_base)
    read_only(home)


def prepare_full(run_base, work):
    """base/ on a tiny file system holding the game's files (as links) and no room left."""
    saves = {e: open(os.path.join(run_base, e), "rb").read() for e in ("menu.inf", "career.inf")}
    shutil.rmtree(run_base)
    os.mkdir(run_base)
    if not mount("-t", "tmpfs", "-o", "size=64k", "th_full", run_base):
        raise RuntimeError("mount refused")
    for name in os.listdir(BUILD_BASE):
        if name in ("menu.inf", "career.inf") or name.endswith(".tmp") or ".damaged" in name:
            continue
        os.symlink(os.path.join(BUILD_BASE, name), os.path.join(run_base, name))
    for name, data in saves.items():
        put(os.path.join(run_base, name), data)
    with open(os.path.join(run_base, "filler"), "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"x" * 4096)
        except OSError:
            pass


def verify_unchanged(run_base, work):
    for folder in (run_base, os.path.join(work, "home", "thunderhaul")):
        path = os.path.join(folder, "career.inf")
        if os.path.exists(path) and open(path, "rb").read() != SEED:
            return "LOST CAREER (%s changed)" % os.path.relpath(path, work)
    return None


BUILD_BASE = None  # the build's base/, set by main

# ---- what the game must do -----------------------------------------------------------------
# An outcome is what the game did in order: each message box by its title (answered with
# Return), "menus" (a menu up and settled), "race" (a practice race whose clock ran
# RACE_SECONDS of game time), "second game: ..." (a second game on the same folder, its
# boxes and its exit), then the exit code of the close request; after a ";" the files
# the game played as silence. A refused race: the box, then the menus go on.
PLAYS = "menus, race, exit 0"
STOPS = '"ERROR", exit 1'  # the start-up refused with a box
RACE_MUSIC = "{race music}"  # silent when the race draws this piece (of four)
REFUSED = 'menus, "ERROR", menus, exit 0'

# The game's rules for a damaged content file, the first entry that matches wins:
# (file pattern, faults, outcome).
CONTENT_RULES = [
    # a renderer without its shaders cannot start; one that does not compile says so first
    ("shaders/*", ("removed",), STOPS),
    ("shaders/*", ("half", "random"), '"Error linking shaders...", ' + STOPS),
    ("effects/dust.eff", MODES, '"ERROR" x2, exit 1'),  # the file named, then "Initialization Failed."
    ("maps/*/points/level.ai", MODES, REFUSED),  # no route for the opponents: no race
    ("maps/*/map.ms3d", MODES, REFUSED),  # a race without ground is refused
    ("sound/*", MODES, PLAYS + "; silent: {file}"),  # an empty sample (a cut file too)
    ("music/menu.maf", ("removed", "random"), PLAYS + "; silent: {file}"),
    ("music/*", ("removed", "random"), PLAYS + RACE_MUSIC),
    ("*", MODES, PLAYS),  # a texture, model or garage file: the item stays empty
]


def content_expected(key, mode):
    for pattern, modes, outcome in CONTENT_RULES:
        if mode in modes and fnmatch.fnmatch(key, pattern):
            return outcome.replace("{file}", key)
    raise KeyError(key)



SaveCase = collections.namedtuple("SaveCase", "prepare verify root second expected signal env",
                                  defaults=(None, {}))
# (file, fault) -> what is done before the start, what must hold of the files after the
# exit, whether it needs root, whether a second game starts on the same folder, the outcome
SAVE_CASES = {
    ("menu.inf", "FIFO"): SaveCase(*prepare_fifo("menu.inf"), False, False, PLAYS),
    ("career.inf", "FIFO"): SaveCase(*prepare_fifo("career.inf"), False, False, PLAYS),
    # the file cannot be written: the exit says so
    ("menu.inf", "directory"): SaveCase(*prepare_directory("menu.inf"), False, False,
                                        'menus, race, "Save", exit 0'),
    ("career.inf", "directory"): SaveCase(*prepare_directory("career.inf"), False, False,
                                          'menus, race, "Save", exit 0'),
    ("menu.inf", "short"): SaveCase(*prepare_short("menu.inf"), False, False, PLAYS),
    ("career.inf", "short"): SaveCase(*prepare_short("career.inf"), False, False, '"Career", ' + PLAYS),
    ("menu.inf", "colour, depth 99"): SaveCase(prepare_settings_values, verify_settings_values, False, False,
                                               PLAYS),
    # a career no play could produce is damaged, as a short file is: kept aside as
    # career.inf.damaged, the player told, a new career
    ("career.inf", "best places 99"): SaveCase(prepare_career_values,
                                               kept_aside("career.inf", career_bytes(best=99), "the impossible"),
                                               False, False, '"Career", ' + PLAYS),
    ("*.inf.tmp", "symlink"): SaveCase(prepare_links, verify_links, False, False, PLAYS),
    ("base/", "two games"): SaveCase(None, career_kept, False, True,
                                     'menus, second game: "ERROR", exit 1, ' + PLAYS),
    # one box for each file that could not be saved
    ("base/", "read-only"): SaveCase(prepare_read_only, verify_unchanged, True, False,
                                     'menus, race, "Save" x3, exit 0'),
    ("base/", "full"): SaveCase(prepare_full, verify_unchanged, True, False, 'menus, race, "Save" x3, exit 0'),
}


# Signals sent once the main menu is up, and a machine without a sound device: the game
# saves and exits 0 on SIGUSR1, SIGUSR2 and SIGALRM, as on SIGTERM, plays on through
# SIGPIPE, and names the sound device in a box before its exit 255.


def prepare_mark(run_base, work):
    put(os.path.join(work, "before the start"), b"")


def verify_saved(saves):
    """When saves: the settings written after the start; the career kept."""
    def verify(run_base, work):
        path = os.path.join(run_base, "menu.inf")
        if saves and os.path.getmtime(path) <= os.path.getmtime(os.path.join(work, "before the start")):
            return "menu.inf was not saved"
        return career_kept(run_base)
    return verify


OTHER_CASES = {
    ("signal", name): SaveCase(prepare_mark, verify_saved(True), False, False, "menus, exit 0", number)
    for name, number in (("SIGUSR1", signal.SIGUSR1), ("SIGUSR2", signal.SIGUSR2), ("SIGALRM", signal.SIGALRM))
}
OTHER_CASES[("signal", "SIGTERM")] = SaveCase(prepare_mark, verify_saved(True), False, False, "menus, exit 0",
                                              signal.SIGTERM)
OTHER_CASES[("signal", "SIGPIPE")] = SaveCase(None, career_kept, False, False,
                                              PLAYS, signal.SIGPIPE)
OTHER_CASES[("sound device", "none")] = SaveCase(
    None, None, False, False, '"Sound", exit 255',
    env={"ALSOFT_DRIVERS": "nosuchdriver"})
SAVE_CASES.update(OTHER_CASES)


def group_name(rel):
    rel = re.sub(r"^maps/\d+/", "maps/*/", rel)
    return re.sub(r"^cars/\d+/", "cars/*/", rel)


def all_cases(base):
    groups = {}
    for path in sorted(glob.glob(os.path.join(base, "**", "*"), recursive=True)):
        if os.path.isdir(path):
            continue
        rel = os.path.relpath(path, base)
        if rel in ("menu.inf", "career.inf") or rel.endswith(".tmp"):
            continue
        groups.setdefault(group_name(rel), []).append(rel)
    return groups


def make_run_dir(base, work, victims, mode, seed):
    """A copy of base/ made of symlinks, with the victims faulted as real files."""
    run_base = os.path.join(work, "base")
    for root, dirs, files in os.walk(base):
        rel_root = os.path.relpath(root, base)
        os.makedirs(os.path.join(run_base, rel_root), exist_ok=True)
        for name in files:
            rel = os.path.normpath(os.path.join(rel_root, name))
            if rel in ("menu.inf", "career.inf") or rel.endswith(".tmp"):
                continue
            src, dst = os.path.join(root, name), os.path.join(run_base, rel)
            if rel not in victims:
                os.symlink(src, dst)
                continue
            data = open(src, "rb").read()
            if mode == "removed":
                continue
            if mode == "half":
                data = data[: len(data) // 2]
            else:
                rng = random.Random(seed + len(data))
                data = bytes(rng.getrandbits(8) for _ in range(len(data)))
            open(dst, "wb").write(data)
    with open(os.path.join(run_base, "menu.inf"), "wb") as f:
        f.write((1).to_bytes(4, "little", signed=True) + (32).to_bytes(4, "little") +
                (24).to_bytes(4, "little") + (1).to_bytes(4, "little") * 2 + bytes(4))


def xdo(env, *args):
    try:
        return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=10)
    except subprocess.TimeoutExpired:  # a window that never takes the focus
        return subprocess.CompletedProcess(args, 1, "", "")


def message_boxes(env):
    """(frame, window, title) of every message box the window manager has framed. A box
    is a named window of no class (the game's own window has one); it is known by its
    frame, since each box opens its own connection to the X server and so may get the
    window id of the box before it, while the window manager's ids are never reused.
    xdotool's own name search misses titles stored as UTF-8, as SDL's boxes store them."""
    try:
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True,
                             timeout=10).stdout
    except subprocess.TimeoutExpired:
        return []
    boxes, parents = [], []  # parents: (indent, id) of the lines above
    for line in out.splitlines():
        m = re.match(r'(\s*)(0x[0-9a-f]+) (?:"([^"]*)"|\(has no name\)):\s*\(([^)]*)\)', line)
        if not m:
            continue
        indent, wid, title, klass = len(m.group(1)), m.group(2), m.group(3), m.group(4)
        while parents and parents[-1][0] >= indent:
            parents.pop()
        if title and not klass.strip() and title != "JWM" and parents:
            boxes.append((parents[-1][1], wid, title))
        parents.append((indent, wid))
    return boxes


def wait_until(what, seconds, ready, step=0.1):
    """Polls ready() until it is true; a wall-clock bound only for what would be a hang."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if ready():
            return True
        time.sleep(step)
    raise Stuck(what)


class Stuck(Exception):
    pass


# main menu buttons in the 800 x 600 window, and the carousel item of "   Practice"
RIGHT = (540, 520)
SELECT = (400, 525)
PRACTICE_ITEM = 1
# game seconds of running race clock (after the countdown) before a race counts as run
RACE_SECONDS = 3.0
# the sixteen samples in the game's load order, as its telemetry numbers them
SAMPLES = ("en1", "en2", "en3", "en4", "cr0", "cr1", "cr2", "cr3", "st", "point", "en_pass", "gear",
           "thunder", "rain", "menu1", "menu2")


def telemetry(path):
    try:
        line = open(path).read()
    except OSError:
        return {}
    return {k: float(v) for k, v in re.findall(r"(\w+)=(-?[\d.]+)", line)}


class Watch:
    """What one game did, in the order it happened: message boxes (by title), the menus
    up and settled, a race whose clock ran, a second game's stop, the exit. Boxes are
    answered with Return as they come."""

    def __init__(self, env, telemetry_path):
        self.env = env
        self.path = telemetry_path
        self.events = []
        self.answered = {}  # frame of each box -> when it was answered
        self.box_frame = -1  # the last frame written before a box: later frames are after it
        self.frame = -1
        self.state = {}
        self.silent = set()  # files the game played as silence
        self.second = None  # a second game on the same folder, while it runs
        self.after_box = False
        self.closing = False  # after the close request the window goes anyway

    def note(self, event):
        if event in ("menus", "race") and self.events and self.events[-1] == event:
            return
        self.events.append(event)

    def game_window(self):
        ids = xdo(self.env, "search", "--name", "^Thunderhaul$").stdout.split()
        return ids[0] if ids else None

    def poll(self):
        s = telemetry(self.path)
        frame = s.get("frame", -1)
        boxes = message_boxes(self.env)
        for frame_id, wid, title in boxes:
            if frame_id not in self.answered:
                self.box_frame = max(frame, self.frame)
                if self.second is not None:
                    # the first game runs on beside a second game's box
                    self.second[1].append('"%s"' % title)
                else:
                    self.events.append('"%s"' % title)
            elif time.time() - self.answered[frame_id] < 3:
                continue  # answered: closing
            self.answered[frame_id] = time.time()
            # toolkits ignore keys sent to a window directly: focus it and type, but
            # only into the box: a Return the game gets picks a menu item
            xdo(self.env, "windowactivate", "--sync", wid)
            if xdo(self.env, "getactivewindow").stdout.strip() == str(int(wid, 16)):
                xdo(self.env, "key", "Return")
        if boxes:
            self.after_box = True
            return
        if self.after_box:
            # the game draws (and its clocks run) only while its window is active
            wid = self.game_window()
            if wid and not self.closing:
                xdo(self.env, "windowactivate", wid)
            self.after_box = False
        if frame <= self.box_frame or frame <= self.frame:
            return
        self.frame, self.state = frame, s
        if s.get("state") != 0 and s.get("startup") == 0 and s.get("settled") == 1:
            self.note("menus")
            if s.get("menuMusic") == 0:
                self.silent.add("music/menu.maf")
        if s.get("state") == 0 and s.get("countdown") == 0 and s.get("clock", 0) >= RACE_SECONDS:
            self.note("race")
            if s.get("raceMusic") == 0:
                self.silent.add("music/%d.maf" % s.get("racePiece", 0))
        if "menus" in self.events or "race" in self.events:
            bits = int(s.get("silentSamples", 0))
            self.silent.update("sound/%s.wav" % name for i, name in enumerate(SAMPLES) if bits >> i & 1)

    def in_main_menu(self):
        s = self.state
        return (self.events[-1:] == ["menus"] and s.get("state") == 1 and abs(s.get("carousel", 0)) < 1.0)

    def seen(self, code, note=""):
        text = ", ".join(compress(self.events + ["exit %d" % code])) + note
        if self.silent:
            text += "; silent: " + ", ".join(sorted(self.silent))
        return text


def compress(events):
    """Runs of one box as '"Save" x3'."""
    out = []
    for event in events:
        if out and event.startswith('"') and out[-1][0] == event:
            out[-1][1] += 1
        else:
            out.append([event, 1])
    return [e if n == 1 else "%s x%d" % (e, n) for e, n in out]


LIVE = set()  # every X server, window manager and game a case has running


def spawn(command, **kwargs):
    process = subprocess.Popen(command, **kwargs)
    LIVE.add(process)
    return process


def stop_all(signum, frame):
    """A run stopped from outside takes its servers and games with it."""
    for process in list(LIVE):
        if process.poll() is not None:
            continue  # ended and reaped: its number may be another's now
        try:
            if process.args[0].endswith("thunderhaul"):
                os.killpg(process.pid, signal.SIGKILL)  # the game's own session
            else:
                process.kill()
        except OSError:
            pass
    os._exit(128 + signum)


def start_x():
    """An X server on a display number no other server holds (it picks the number
    itself), and its number once it has one."""
    read, write = os.pipe()
    xvfb = spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    try:
        deadline = time.time() + 30
        while not number.endswith(b"\n") and time.time() < deadline:
            if select.select([read], [], [], 1)[0]:
                chunk = os.read(read, 16)
                if not chunk:
                    break
                number += chunk
    finally:
        os.close(read)
    return xvfb, number.strip().decode()


def wait_for_x(env, xvfb):
    """Until the X server answers."""
    def answers(*command):
        if xvfb.poll() is not None:
            raise Stuck("the X server (it ended with %d)" % xvfb.returncode)
        try:
            r = subprocess.run(list(command), env=env, capture_output=True, text=True, timeout=10)
        except subprocess.TimeoutExpired:
            return None
        return r.stdout if r.returncode == 0 else None
    wait_until("the X server", 30, lambda: answers("xdpyinfo") is not None)
    return answers


def click(env, watch, point):
    # a box answered last leaves the focus nowhere; the game acts only while it has it
    wid = watch.game_window()
    if wid:
        xdo(env, "windowactivate", "--sync", wid)
    xdo(env, "mousemove", str(point[0]), str(point[1]))
    time.sleep(0.15)  # the game takes the pointer's place before the click
    xdo(env, "click", "1")


def drive(env, watch, game, command, work, save):
    """A player's path: the main menu up and settled, "   Practice", a race whose clock
    runs (or the refusal's box and the menus again), a close request. Returns the exit
    code."""
    def step(seconds, what, ready):
        def check():
            if game.poll() is not None:
                raise Ended()
            watch.poll()
            if watch.second is not None:
                second, events = watch.second
                if second.poll() is not None:
                    events.append("exit %d" % second.returncode)
                    watch.note("second game: " + ", ".join(compress(events)))
                    watch.second = None
                    LIVE.discard(second)
            return ready()
        wait_until(what, seconds, check, 0.2)

    try:
        step(120, "the main menu", watch.in_main_menu)
        if save and save.second:
            # a second game on the same folder while the first shows its menus
            second = spawn(command, cwd=work, env=dict(env, THUNDERHAUL_TELEMETRY=""),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            watch.second = (second, [])
            try:
                step(60, "the second game to stop", lambda: watch.second is None)
            except Stuck:
                os.killpg(second.pid, signal.SIGKILL)
                second.wait()
                LIVE.discard(second)
                raise Stuck("the second game to stop (it runs on)")
            step(60, "the main menu", watch.in_main_menu)
        if save and save.signal:
            sent = watch.frame
            game.send_signal(save.signal)
            # a game that ends on it goes before the next click; one that plays on
            # draws its frames
            step(30, "the game after the signal", lambda: watch.frame > sent + 10)
        for _ in range(3):
            if watch.state.get("menuItem") == PRACTICE_ITEM:
                break
            item = watch.state.get("menuItem")
            click(env, watch, RIGHT)
            try:
                step(20, "the carousel to move", lambda: watch.state.get("menuItem") != item and watch.in_main_menu())
            except Stuck:
                continue  # the click went unseen
        if watch.state.get("menuItem") != PRACTICE_ITEM:
            raise Stuck("the carousel to reach the practice race")
        box_frame = watch.box_frame

        def left_menu():
            return watch.state.get("state") != 1 or watch.box_frame != box_frame
        for _ in range(3):
            clicked = watch.frame
            click(env, watch, SELECT)
            # the race, or the refusal's box; a click the game never saw leaves the main
            # menu drawing on (the race loads within the frame of the click)
            step(120, "the race to load",
                 lambda: left_menu() or watch.frame > clicked + 30 and watch.in_main_menu())
            if left_menu():
                break
        step(120, "the race clock", lambda: "race" in watch.events
             or watch.box_frame != box_frame and watch.in_main_menu())
        # a close request, as the window manager sends it; once more if the game neither
        # ended nor showed a box
        box_frame = watch.box_frame
        watch.closing = True
        for attempt in range(2):
            wid = watch.game_window()
            if wid:
                xdo(env, "windowactivate", "--sync", wid)
            xdo(env, "key", "--clearmodifiers", "alt+F4")
            try:
                step(30 if attempt else 10, "the exit", lambda: False)
            except Stuck:
                if attempt:
                    raise Stuck("the exit after a close request")
                if watch.box_frame != box_frame:
                    # it is ending, telling what it could not save
                    step(30, "the exit after its boxes", lambda: False)
    except Ended:
        pass
    # boxes the game showed as it ended
    watch.poll()
    return game.returncode


class Ended(Exception):
    pass


def run_case(build, base, key, victims, mode, index, save=None):
    """save: the SAVE_CASES entry of a save case, None for content. Returns (key, mode,
    expected, seen, problem)."""
    expected = save.expected if save else content_expected(key, mode)
    if save and save.root and os.geteuid() != 0:
        return (key, mode, expected, "skipped (the mount needs root)", None)
    work = tempfile.mkdtemp(prefix="th_fault.")
    run_base = os.path.join(work, "base")
    xvfb, number = start_x()
    # the game takes its data from the run folder, not from beside its executable, and
    # a save that goes to the home folder stays in the run folder too
    env = dict(os.environ, DISPLAY=":" + number, ALSOFT_DRIVERS="null", THUNDERHAUL_DATA_DIR=work,
               XDG_DATA_HOME=os.path.join(work, "home"),
               THUNDERHAUL_TELEMETRY=os.path.join(work, "telemetry.txt"))
    wm = game = None
    try:
        if not number:
            raise Stuck("the X server (no display number)")
        answers = wait_for_x(env, xvfb)
        wm_log = os.path.join(work, "wm.log")
        for attempt in range(3):
            with open(wm_log, "w") as log:
                wm = spawn(["jwm"], env=env, stdout=log, stderr=log)

            def wm_up():
                return wm.poll() is not None or "window id" in (
                    answers("xprop", "-root", "_NET_SUPPORTING_WM_CHECK") or "")
            wait_until("the window manager", 30, wm_up)
            if wm.poll() is None:
                break
        else:
            raise Stuck("the window manager (it ended: %s)" % open(wm_log).read().strip()[-200:])
        make_run_dir(base, work, set(victims), mode, index)
        if save:
            put(os.path.join(run_base, "career.inf"), SEED)
            if save.prepare:
                try:
                    save.prepare(run_base, work)
                except RuntimeError as error:
                    return (key, mode, expected, "skipped (%s)" % error, None)
        command = [os.path.join(build, "thunderhaul")]
        game = spawn(command, cwd=work, env=dict(env, **(save.env if save else {})), stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL, start_new_session=True)
        watch = Watch(env, env["THUNDERHAUL_TELEMETRY"])
        try:
            code = drive(env, watch, game, command, work, save)
        except Stuck as stuck:
            return (key, mode, expected, ", ".join(compress(watch.events)) + ", HANG waiting for " + str(stuck),
                    "HANG")
        if code < 0:
            seen = ", ".join(compress(watch.events + ["killed by %s" % signal.Signals(-code).name]))
            return (key, mode, expected, seen, None if seen == expected else "CRASH")
        seen = watch.seen(code)
        if expected.endswith(RACE_MUSIC):
            # the race draws one of the four pieces: silent only when it drew the damaged one
            piece = "music/%d.maf" % watch.state.get("racePiece", 0)
            drew = " (the race drew %s)" % piece
            expected = PLAYS + drew + ("; silent: " + key if piece == key else "")
            seen = watch.seen(code, drew)
        problem = save.verify(run_base, work) if save and save.verify else None
        if problem:
            return (key, mode, expected, seen, "FAULT: " + problem)
        return (key, mode, expected, seen, None if seen == expected else "FAULT: not as expected")
    except Stuck as stuck:
        return (key, mode, expected, "the test could not start: no answer from " + str(stuck), "SETUP")
    finally:
        if game and game.poll() is None:
            os.killpg(game.pid, signal.SIGKILL)
            game.wait()
        if save and save.root:
            # every mount the case made, deepest first
            with open("/proc/mounts") as f:
                points = [line.split()[1] for line in f if line.split()[1].startswith(work + "/")]
            for point in sorted(points, key=len, reverse=True):
                subprocess.run(["umount", "-l", point], capture_output=True)
        for process in (wm, xvfb):
            if process:
                process.terminate()
                process.wait()
        LIVE.difference_update({game, wm, xvfb})
        shutil.rmtree(work, ignore_errors=True)


def folder_of(key):
    return key.rsplit("/", 1)[0] + "/" if "/" in key.rstrip("/") else ""


def table(rows, groups):
    """The rows as a Markdown table; cases alike are one row: the faults of one file
    with one outcome, then the files of one folder with the same faults and outcome
    (a folder whose every file is alike is named as the folder)."""
    by_file = {}
    for key, mode, expected, seen, problem in rows:
        by_file.setdefault((key, expected, seen, problem), []).append(mode)
    merged = {}
    for (key, expected, seen, problem), modes in by_file.items():
        merged.setdefault((folder_of(key), ", ".join(modes), expected, seen, problem), []).append(key)
    lines = ["| file | fault | expected | seen | result |", "|---|---|---|---|---|"]
    for (folder, modes, expected, seen, problem), keys in merged.items():
        in_folder = [k for k in groups if folder_of(k) == folder]
        if folder and len(keys) > 3 and sorted(keys) == sorted(in_folder):
            files = "every file of `%s` (%d)" % (folder, len(keys))
        else:
            files = ", ".join("`%s`" % k for k in keys)
        lines.append("| %s | %s | %s | %s | %s |" % (files, modes, expected, seen, problem or "ok"))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--jobs", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)))
    parser.add_argument("--only", default="")
    parser.add_argument("--modes", default=",".join(MODES), help="comma-separated: removed,half,random")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    base = os.path.join(build, "base")
    global BUILD_BASE
    BUILD_BASE = base
    groups = all_cases(base)
    if args.quick:
        cases = [(k, m) for k, m in QUICK if k in groups]
    else:
        modes = [m for m in args.modes.split(",") if m in MODES]
        cases = [(k, m) for k in groups for m in modes if args.only in k]
    # the save cases run in the quick subset as in the whole table
    cases += [case for case in SAVE_CASES if args.only in case[0]]
    rows = {}
    signal.signal(signal.SIGTERM, stop_all)
    signal.signal(signal.SIGINT, stop_all)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_case, build, base, k, groups.get(k, []), m, i, SAVE_CASES.get((k, m))): i
                   for i, (k, m) in enumerate(cases)}
        # a line per case as it ends, so that a long run shows how it goes
        for f in as_completed(futures):
            rows[futures[f]] = row = f.result()
            print("%-5s %-24s %-16s %s" % ("ok" if row[4] is None else "FAIL", row[0], row[1], row[3]),
                  file=sys.stderr, flush=True)
    ordered = [rows[i] for i in sorted(rows)]
    print(table(ordered, list(groups) + [k for k, _ in SAVE_CASES]))
    bad = sum(1 for row in ordered if row[4])
    print("\n%d passed, %d failed" % (len(ordered) - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
