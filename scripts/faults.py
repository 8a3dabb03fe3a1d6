#!/usr/bin/env python3
"""Fault injection: every file of base/ removed, truncated to half, or replaced by
random bytes, one at a time (files of all tracks or all vehicles that share a name
are faulted together). For each case the real game runs under its own X server: it
must either start, show the menus and a practice race and end normally on a close
request, or stop with a message box; it must never crash or hang.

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


def run_case(build, base, key, victims, mode, index, menu_seconds, race_seconds):
    number = DISPLAYS.get()
    try:
        return run_case_on(build, base, key, victims, mode, index, menu_seconds, race_seconds, number)
    finally:
        DISPLAYS.put(number)


def run_case_on(build, base, key, victims, mode, index, menu_seconds, race_seconds, number):
    work = tempfile.mkdtemp(prefix="th_fault.")
    display = ":%d" % number
    env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null")
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.8)
    wm = subprocess.Popen(["jwm"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = None
    try:
        make_run_dir(base, work, set(victims), mode, index)
        time.sleep(0.3)
        game = subprocess.Popen([os.path.join(build, "thunderhaul")], cwd=work, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        start = time.time()
        message = None
        raced = False
        while True:
            code = game.poll()
            if code is not None:
                break
            boxes = [(wid, t) for wid, t in windows(env)
                     if t in ("ERROR", "Error", "Display", "Error linking shaders...", "SHUTDOWN ERROR")
                     or t.startswith("Track")]
            if boxes:
                message = boxes[0][1]
                for wid, _ in boxes:
                    # toolkits ignore keys sent to a window directly: focus it and type
                    xdo(env, "windowactivate", "--sync", wid)
                    xdo(env, "key", "Return")
                time.sleep(0.5)
            elapsed = time.time() - start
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
                try:
                    code = game.wait(timeout=15)
                except subprocess.TimeoutExpired:
                    return (key, mode, "HANG on close")
                break
            if elapsed > menu_seconds + race_seconds + 60:
                return (key, mode, "HANG")
            time.sleep(0.3)
        if code < 0:
            return (key, mode, "CRASH (signal %d)" % -code)
        if message and code == 0:
            # a refused race: the box, then the menus go on until the close request
            return (key, mode, 'shows "%s", plays on' % message)
        if message:
            return (key, mode, 'stops with "%s" (exit %d)' % (message, code))
        if code == 0 and raced:
            return (key, mode, "plays")
        return (key, mode, "exits %d" % code)
    finally:
        if game and game.poll() is None:
            os.killpg(game.pid, signal.SIGKILL)
            game.wait()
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
    groups = all_cases(base)
    if args.quick:
        cases = [(k, m) for k, m in QUICK if k in groups]
    else:
        modes = [m for m in args.modes.split(",") if m in MODES]
        cases = [(k, m) for k in groups for m in modes if args.only in k]
    for n in range(args.jobs):
        DISPLAYS.put(200 + n)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_case, build, base, k, groups[k], m, i, args.menu_seconds, args.race_seconds)
                   for i, (k, m) in enumerate(cases)]
        # rows as the cases end, so that a long run shows its table as it goes
        print("%-32s %-8s %s" % ("file", "fault", "result"), flush=True)
        results = []
        for f in as_completed(futures):
            key, mode, result = f.result()
            results.append((key, mode, result))
            print("%-32s %-8s %s" % (key, mode, result), flush=True)
    bad = sum(1 for _, _, result in results if result.startswith(("CRASH", "HANG")))
    print("%d passed, %d failed" % (len(results) - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
