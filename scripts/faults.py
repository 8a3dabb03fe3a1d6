#!/usr/bin/env python3
"""Fault injection: every file of base/ removed, truncated to half, or replaced by
random bytes, one at a time (files of all tracks or all vehicles that share a name
are faulted together). For each case the real game runs under its own X server: it
must either start, show the menus and a practice race and end normally on a close
request, or stop with a message box; it must never crash or hang.

The save cases put the settings and career files in hostile shapes (a FIFO, a
directory, a short file, values the game never writes, planted temporary links, a
second game on the same folder, a read-only or full folder) and check afterwards
that no career was lost.

Usage: faults.py BUILD_DIR [--quick] [--jobs N] [--only SUBSTRING] [--modes removed,half,random]
Prints one table row per case; exits 1 when any case crashed or hung."""
import argparse
import glob
import os
import queue
import random
import re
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

def career_bytes(best=2, tracks=11, money=4321):
    """A career well under way: eleven tracks open, money and points earned."""
    ints = [0] * 177
    for i in range(8):
        ints[i] = 1
    for t in range(24):
        ints[127 + 2 * t] = best if t < 10 else 0
    ints[174], ints[175], ints[176] = tracks, 60, money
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
    if ints[174] != 11 or ints[176] != 4321:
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


def prepare_short(name):
    whole = {"menu.inf": open_settings(), "career.inf": SEED}[name]

    def prepare(run_base, work):
        put(os.path.join(run_base, name), whole[:-1])

    def verify(run_base, work):
        aside = os.path.join(run_base, name + ".damaged")
        if not regular(aside) or open(aside, "rb").read() != whole[:-1]:
            return ("LOST CAREER (%s)" if name == "career.inf" else "%s") % ("the short %s was not kept aside" % name)
        return None if name == "career.inf" else career_kept(run_base)
    return prepare, verify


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


def verify_career_values(run_base, work):
    ints = ints_of(os.path.join(run_base, "career.inf"))
    places = ints[127:175:2]
    if any(p < 0 or p > 4 for p in places) or ints[174] != 11 or ints[176] != 4321:
        return "LOST CAREER or places out of range: %r" % places
    return None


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

# (file, fault) -> (prepare, verify, needs root, a second game on the same folder, the box
# the player must see)
SAVE_CASES = {
    ("menu.inf", "FIFO"): prepare_fifo("menu.inf") + (False, False, None),
    ("career.inf", "FIFO"): prepare_fifo("career.inf") + (False, False, None),
    ("menu.inf", "directory"): prepare_directory("menu.inf") + (False, False, "Save"),
    ("career.inf", "directory"): prepare_directory("career.inf") + (False, False, "Save"),
    ("menu.inf", "short"): prepare_short("menu.inf") + (False, False, None),
    ("career.inf", "short"): prepare_short("career.inf") + (False, False, "Career"),
    ("menu.inf", "colour, depth 99"): (prepare_settings_values, verify_settings_values, False, False, None),
    ("career.inf", "best places 99"): (prepare_career_values, verify_career_values, False, False, None),
    ("*.inf.tmp", "symlink"): (prepare_links, verify_links, False, False, None),
    ("base/", "two games"): (None, career_kept, False, True, "ERROR"),
    ("base/", "read-only"): (prepare_read_only, verify_unchanged, True, False, "Save"),
    ("base/", "full"): (prepare_full, verify_unchanged, True, False, "Save"),
}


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


def windows(env):
    """(id, title) of every named window; xdotool's own name search misses titles stored
    as UTF-8, as SDL's own X11 message box stores them."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True,
                         timeout=10).stdout
    return re.findall(r'(0x[0-9a-f]+) "([^"]+)"', out)


DISPLAYS = queue.Queue()


def run_case(build, base, key, victims, mode, index, menu_seconds, race_seconds, save=None):
    number = DISPLAYS.get()
    try:
        return run_case_on(build, base, key, victims, mode, index, menu_seconds, race_seconds, number, save)
    finally:
        DISPLAYS.put(number)


def answer_boxes(env):
    """Answers every message box on the display with Return; returns their titles."""
    boxes = [(wid, t) for wid, t in windows(env)
             if t in ("ERROR", "Error", "Display", "Error linking shaders...", "SHUTDOWN ERROR", "Career", "Save")
             or t.startswith("Track")]
    for wid, _ in boxes:
        # toolkits ignore keys sent to a window directly: focus it and type
        xdo(env, "windowactivate", "--sync", wid)
        xdo(env, "key", "Return")
    if boxes:
        time.sleep(0.5)
    return [t for _, t in boxes]


def run_case_on(build, base, key, victims, mode, index, menu_seconds, race_seconds, number, save=None):
    """save: the SAVE_CASES entry of a save case, None for content."""
    if save and save[2] and os.geteuid() != 0:
        return (key, mode, "skipped (the mount needs root)")
    work = tempfile.mkdtemp(prefix="th_fault.")
    run_base = os.path.join(work, "base")
    display = ":%d" % number
    # the game takes its data from the run folder, not from beside its executable, and
    # a save that goes to the home folder stays in the run folder too
    env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null", THUNDERHAUL_DATA_DIR=work,
               XDG_DATA_HOME=os.path.join(work, "home"))
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.8)
    wm = subprocess.Popen(["jwm"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = second = None
    second_code = None
    try:
        make_run_dir(base, work, set(victims), mode, index)
        if save:
            put(os.path.join(run_base, "career.inf"), SEED)
            if save[0]:
                try:
                    save[0](run_base, work)
                except RuntimeError as error:
                    return (key, mode, "skipped (%s)" % error)
        time.sleep(0.3)
        command = [os.path.join(build, "thunderhaul")]
        game = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        start = time.time()
        message = None
        seen = set()  # the titles of every box answered
        raced = False
        while True:
            code = game.poll()
            if code is not None:
                break
            titles = answer_boxes(env)
            seen.update(titles)
            if titles:
                message = titles[0]
            elapsed = time.time() - start
            if save and save[3] and second is None and elapsed > menu_seconds / 2:
                # a second game on the same folder while the first shows its menus
                second = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL, start_new_session=True)
                second_start = time.time()
            if second is not None and second_code is None:
                second_code = second.poll()
                if second_code is None and time.time() - second_start > 20:
                    return (key, mode, "FAULT: the second game runs on")
            if not raced and elapsed > menu_seconds:
                # main menu: right arrow to "Practice", then the select button
                ids = xdo(env, "search", "--name", "^Thunderhaul$").stdout.split()
                if ids:
                    xdo(env, "mousemove", "540", "520", "click", "1")
                    time.sleep(0.6)
                    xdo(env, "mousemove", "400", "525", "click", "1")
                raced = True
            if raced and elapsed > menu_seconds + race_seconds:
                ids = xdo(env, "search", "--name", "^Thunderhaul$").stdout.split()
                if ids:
                    xdo(env, "windowactivate", ids[0])
                xdo(env, "key", "--clearmodifiers", "alt+F4")
                # a save that fails at the exit says so in a box
                closing = time.time()
                while game.poll() is None and time.time() - closing < 15:
                    titles = answer_boxes(env)
                    seen.update(titles)
                    if titles:
                        message = titles[0]
                    time.sleep(0.3)
                code = game.poll()
                if code is None:
                    return (key, mode, "HANG on close")
                break
            if elapsed > menu_seconds + race_seconds + 60:
                return (key, mode, "HANG")
            time.sleep(0.3)
        if code < 0:
            return (key, mode, "CRASH (signal %d)" % -code)
        problem = save[1](run_base, work) if save else None
        if problem:
            return (key, mode, "FAULT: " + problem)
        if save and save[4] and save[4] not in seen:
            return (key, mode, 'FAULT: no "%s" box (exit %d)' % (save[4], code))
        if second is not None:
            if second_code is None or second_code == 0:
                return (key, mode, "FAULT: the second game did not stop (exit %s)" % second_code)
            first = "plays" if code == 0 and raced else "exits %d" % code
            return (key, mode, 'second game stops with "%s" (exit %d); the first %s' % (message, second_code, first))
        if message and code == 0:
            # a refused race: the box, then the menus go on until the close request
            return (key, mode, 'shows "%s", plays on' % message)
        if message:
            return (key, mode, 'stops with "%s" (exit %d)' % (message, code))
        if code == 0 and raced:
            return (key, mode, "plays")
        return (key, mode, "exits %d" % code)
    finally:
        for process in (game, second):
            if process and process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        if save and save[2]:
            # every mount the case made, deepest first
            with open("/proc/mounts") as f:
                points = [line.split()[1] for line in f if line.split()[1].startswith(work + "/")]
            for point in sorted(points, key=len, reverse=True):
                subprocess.run(["umount", "-l", point], capture_output=True)
        wm.terminate()
        xvfb.terminate()
        wm.wait()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--jobs", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)))
    parser.add_argument("--only", default="")
    parser.add_argument("--modes", default=",".join(MODES), help="comma-separated: removed,half,random")
    parser.add_argument("--menu-seconds", type=float, default=13.0)
    parser.add_argument("--race-seconds", type=float, default=6.0)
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
    for n in range(args.jobs):
        DISPLAYS.put(200 + n)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_case, build, base, k, groups.get(k, []), m, i, args.menu_seconds,
                               args.race_seconds, SAVE_CASES.get((k, m)))
                   for i, (k, m) in enumerate(cases)]
        # rows as the cases end, so that a long run shows its table as it goes
        print("%-32s %-16s %s" % ("file", "fault", "result"), flush=True)
        results = []
        for f in as_completed(futures):
            key, mode, result = f.result()
            results.append((key, mode, result))
            print("%-32s %-16s %s" % (key, mode, result), flush=True)
    bad = sum(1 for _, _, result in results if result.startswith(("CRASH", "HANG", "FAULT")))
    print("%d passed, %d failed" % (len(results) - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
