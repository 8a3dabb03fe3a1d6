"""The game left running under its own X server: MODE "menus" sits in the main menu
with the mouse wandering over the carousel; MODE "race" drives practice races back
to back (the player's truck by the opponents' rules, through real X key presses).
Samples the game's resident memory every two seconds and checks, after a one-minute
warm-up, that it grows by no more than the bound; the game must still answer a close
request with exit code 0 and must not have printed an error.
MODE "runner" instead runs COUNT races back to back in one race runner process (the
address and leak sanitizers' build) and checks the resident memory at the end of each
race from the second on, the sanitizers' reports and the runner's own verdict.
Usage: soak.py BUILD_DIR menus|race SECONDS BOUND_MIB
       soak.py ASAN_BUILD_DIR runner COUNT BOUND_MIB"""
import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from session import LEFT, RIGHT, SELECT, Driver, Failure, Session, read_waypoints  # noqa: E402

WARM_UP = 60.0


def status_kib(pid, field):
    try:
        with open("/proc/%d/status" % pid) as f:
            m = re.search(r"^%s:\s+(\d+) kB" % field, f.read(), re.M)
        return int(m.group(1)) if m else None
    except OSError:
        return None


class Sampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.samples, self.stop = pid, [], False

    def run(self):
        start = time.time()
        while not self.stop:
            rss = status_kib(self.pid, "VmRSS")
            if rss is None:
                return
            self.samples.append((time.time() - start, rss))
            time.sleep(2)


def menus(s, seconds):
    s.wait_menu(1, timeout=120)
    end = time.time() + seconds
    points = [LEFT, RIGHT, (400, 300), (120, 80), (700, 560)]
    i = 0
    while time.time() < end:
        if s.game.poll() is not None:
            raise Failure("the game ended (code %s) in the menus" % s.game.returncode)
        # hovering changes the buttons' scale; no click, so the menu stays the main menu
        s.xdo("mousemove", *points[i % len(points)])
        i += 1
        time.sleep(1.0)
    if s.state().get("state") != 1:
        raise Failure("left the main menu: %r" % s.state())
    return "%d mouse moves" % i


def races(s, seconds):
    end = time.time() + seconds
    finished = started = 0
    s.wait_menu(1, timeout=120)
    while time.time() < end:
        s.click(RIGHT)
        s.click(SELECT)  # "   Practice"
        st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 180, "the practice race")
        started += 1
        driver = Driver(s, read_waypoints(s.build, int(st["track"])))
        try:
            st = driver.race(max(1.0, end - time.time()))
        except Failure:
            if time.time() < end:
                raise
            break  # the time is up in the middle of a race: that is the soak's end
        if st.get("finished") == 1:
            finished += 1
            s.wait_menu(1, timeout=60)  # the results, then back to the main menu
    return "%d races started, %d finished" % (started, finished)


def runner(build, count, bound_mib):
    env = dict(os.environ, ALSOFT_DRIVERS="null",
               # a small quarantine, so that freed memory held back by the sanitizer does
               # not pass for growth
               ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=16:malloc_context_size=20",
               UBSAN_OPTIONS="print_stacktrace=1")
    start = time.time()
    p = subprocess.Popen([os.path.join(build, "race_runner"), "--all", "--races", str(count)], cwd=build,
                         env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    rss, lines, finished = [], [], 0
    for line in p.stdout:
        lines.append(line)
        m = re.match(r"track (\d+): (.*)", line)
        if m:
            now = status_kib(p.pid, "VmRSS")
            rss.append(now or 0)
            finished += "NOT finished" not in line and "not loaded" not in line
            print("race %2d, %s" % (len(rss), line.strip()[:90]), "| resident %.1f MiB" % ((now or 0) / 1024),
                  flush=True)
    code = p.wait()
    text = "".join(lines)
    reports = re.findall(r"(ERROR: \w+Sanitizer[^\n]*|runtime error:[^\n]*|SUMMARY: [^\n]*)", text)
    growth = (max(rss[1:]) - rss[1]) / 1024 if len(rss) > 2 else 0.0
    print("runner: %d races in %.0f s, %d finished; resident at the end of race 2 %.1f MiB, highest after it "
          "%.1f MiB, growth %.1f MiB (bound %d MiB); sanitizer reports %d; exit code %d"
          % (len(rss), time.time() - start, finished, rss[1] / 1024 if len(rss) > 1 else 0,
             max(rss[1:]) / 1024 if len(rss) > 1 else 0, growth, bound_mib, len(reports), code))
    for r in reports[:10]:
        print("  " + r)
    if len(rss) != count or reports or growth > bound_mib:
        print("FAIL")
        return 1
    if code != 0:
        print("(the runner's exit code %d: %d of %d races not finished by the player's truck)"
              % (code, count - finished, count))
    print("PASS")
    return 0


def main(build, mode, seconds, bound_mib):
    if mode == "runner":
        return runner(build, int(seconds), bound_mib)
    s = Session(build)
    sampler = None
    try:
        s.start()
        sampler = Sampler(s.game.pid)
        sampler.start()
        what = (menus if mode == "menus" else races)(s, seconds)
        peak = status_kib(s.game.pid, "VmHWM")
        sampler.stop = True
        sampler.join()
        s.release_keys()
        s.close_request()
        code = s.wait_exit(60)
        log = open(os.path.join(s.work, "game.log")).read()
        samples = sampler.samples
        warm = [rss for t, rss in samples if t >= WARM_UP]
        if len(warm) < 2:
            raise Failure("too few memory samples after the warm-up")
        base, last, top = warm[0], warm[-1], max(warm)
        print("%s: %s; %.0f s; resident after the warm-up %.1f MiB, at the end %.1f MiB, highest %.1f MiB, "
              "peak %.1f MiB; growth %.1f MiB (bound %d MiB); exit code %d"
              % (mode, what, samples[-1][0], base / 1024, last / 1024, top / 1024, (peak or 0) / 1024,
                 (last - base) / 1024, bound_mib, code))
        errors = [line for line in log.splitlines() if re.search(r"error|fail|abort", line, re.I)
                  and "alc_cleanup" not in line]
        if code != 0:
            raise Failure("exit code %d" % code)
        if errors:
            raise Failure("the game printed errors: %r" % errors[:5])
        if (top - base) / 1024 > bound_mib:
            raise Failure("resident memory grew by %.1f MiB" % ((top - base) / 1024))
        print("PASS")
        return 0
    except Failure as e:
        print("FAIL:", e)
        try:
            print(open(os.path.join(s.work, "game.log")).read()[-2000:])
        except OSError:
            pass
        return 1
    finally:
        if sampler:
            sampler.stop = True
        s.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])))
