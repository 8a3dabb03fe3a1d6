#!/usr/bin/env python3
"""Every file the build, the game and the tests take from the system comes from a
package that scripts/setup.sh installs, or that one of those pulls in through its
Depends (or that every Debian system has: Essential or Priority required, which a
minimal debootstrap system holds). Each file is resolved to its package with
dpkg -S; a package outside that set is named with the files that need it, and the
check fails. Run by .ci/run after the build and the tests:

    scripts/check_packages.py BUILD_DIR

The files: the fonts the content generator draws with (the faces and folders of
content/common/draw.cpp) and any font a script names; the programs the scripts and
the tests run; the headers the build compiled against (the compiler's dependency
files) and the libraries it linked (link lines and ldd of every program built);
and what the game itself has mapped once its main menu shows (its Mesa driver,
the libraries SDL and OpenAL Soft open at run time)."""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The programs the scripts, the tests and the build run, by the name they call.
TOOLS = [
    # build and packaging
    "cmake", "ctest", "cpack", "c++", "cc", "make", "pkg-config", "git", "file", "gzip", "dpkg-deb",
    "dpkg-shlibdeps", "clang", "clang++", "clang-format", "python3", "apt-get", "dpkg", "zcat",
    # the tests' display, input and measurements
    "Xvfb", "xauth", "jwm", "xdotool", "xwininfo", "convert", "import", "identify", "montage", "sox", "soxi",
    "desktop-file-validate", "appstreamcli", "setsid", "timeout",
    # the benchmarks' script
    "taskset", "valgrind",
]


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def setup_list():
    out = run(["bash", os.path.join(ROOT, "scripts", "setup.sh")], env=dict(os.environ, SETUP_PRINT_PACKAGES="1"))
    if out.returncode != 0:
        sys.exit("check_packages: scripts/setup.sh gave no list: " + out.stderr.strip())
    return [p for p in out.stdout.split() if p]


def font_files():
    """(what, path) of each face the generator loads, from the first folder that
    holds it, as the generator looks; and every font path named in a script."""
    source = open(os.path.join(ROOT, "content", "common", "draw.cpp")).read()
    faces = re.findall(r'"([\w-]+\.ttf)"', source)
    dirs = re.findall(r'"(/usr/share/fonts/[^"]*/)"', source)
    found = []
    for face in faces:
        for d in dirs:
            if os.path.exists(d + face):
                found.append(("the generator's face " + face, d + face))
                break
        else:
            found.append(("the generator's face " + face, None))
    for folder in ("scripts", "tests"):
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in names:
                path = os.path.join(base, name)
                try:
                    text = open(path, errors="replace").read()
                except OSError:
                    continue
                for font in set(re.findall(r"/usr/share/fonts/[\w/.-]+\.(?:ttf|otf|pcf\.gz)", text)):
                    found.append(("a font named in " + os.path.relpath(path, ROOT), font))
    return found


SYSTEM_PATH = ["/usr/sbin", "/usr/bin", "/sbin", "/bin"]


def find_program(tool, folders):
    for d in folders:
        candidate = os.path.join(d, tool)
        if d and os.access(candidate, os.X_OK) and not os.path.isdir(candidate):
            return candidate
    return None


def tool_files():
    """Each program as the environment's PATH finds it, and as the system's own
    folders hold it (a machine may put its own copy first, in /usr/local or a home;
    a fresh one has only the system's)."""
    found = []
    for tool in TOOLS:
        first = find_program(tool, os.environ.get("PATH", "").split(":"))
        system = find_program(tool, SYSTEM_PATH)
        if first and first != system:
            found.append(("the program " + tool + " (first in PATH)", first))
        found.append(("the program " + tool, system))
    return found


def build_files(build):
    headers, libraries, programs = set(), set(), []
    for base, _, names in os.walk(build):
        for name in names:
            path = os.path.join(base, name)
            if name.endswith(".o.d"):
                text = open(path, errors="replace").read().replace("\\\n", " ")
                for word in text.split():
                    if word.startswith("/usr/") or word.startswith("/lib"):
                        headers.add(os.path.normpath(word))
            elif name == "link.txt":
                for word in open(path).read().split():
                    if word.startswith("/usr/") and re.search(r"\.(so|a)(\.[\d.]+)?$", word):
                        libraries.add(word)
                    elif word.startswith("-l") and len(word) > 2:
                        lib = run(["c++", "-print-file-name=lib%s.so" % word[2:]]).stdout.strip()
                        if not os.path.isabs(lib):
                            lib = run(["c++", "-print-file-name=lib%s.a" % word[2:]]).stdout.strip()
                        libraries.add(lib if os.path.isabs(lib) else word)
            elif os.access(path, os.X_OK) and "CMakeFiles" not in path:
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        programs.append(path)
    for program in programs:
        for line in run(["ldd", program]).stdout.splitlines():
            m = re.search(r"=> (/\S+)", line) or re.match(r"\s*(/\S+)", line)
            if m:
                libraries.add(m.group(1))
    return ([("a header the build includes", h) for h in sorted(headers)] +
            [("a library the build links", lib if os.path.isabs(lib) else None) for lib in sorted(libraries)])


def game_files(build):
    """What the running game has mapped once its main menu shows."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
    import session
    s = session.Session(build)
    try:
        s.start()
        s.wait(lambda st: st.get("startup") == 0, 120, "the main menu")
        maps = open("/proc/%d/maps" % s.game.pid).read()
    finally:
        s.close()
    files = set()
    for line in maps.splitlines():
        parts = line.split(None, 5)
        if len(parts) == 6 and parts[5].startswith("/") and not parts[5].startswith(build):
            path = parts[5].replace(" (deleted)", "")
            if not path.startswith(("/tmp/", "/dev/", "/memfd:", "/SYSV")):
                files.add(path)
    return [("a file the game maps", f) for f in sorted(files)]


def owners(paths):
    """path -> package, trying the path as given, its real path and its other
    spelling on a merged /usr (a file may be registered as /lib/... or /usr/lib/...)."""
    def spellings(p):
        out = [p, os.path.realpath(p)]
        for q in list(out):
            if q.startswith("/usr/") and q.split("/")[2] in ("lib", "lib64", "bin", "sbin"):
                out.append(q[4:])
            elif q.split("/")[1] in ("lib", "lib64", "bin", "sbin"):
                out.append("/usr" + q)
        return list(dict.fromkeys(out))
    candidates = sorted({q for p in paths for q in spellings(p)})
    found = {}
    for i in range(0, len(candidates), 200):
        out = run(["dpkg", "-S"] + candidates[i:i + 200]).stdout
        for line in out.splitlines():
            pkgs, _, path = line.rpartition(": ")
            if path in candidates and pkgs and not pkgs.startswith("diversion"):
                found.setdefault(path, pkgs.split(",")[0].strip().split(":")[0])
    result = {}
    for p in paths:
        for q in spellings(p):
            if q in found:
                result[p] = found[q]
                break
    return result


def allowed(listed):
    """The listed packages, all that their Depends and Pre-Depends pull in as this
    system has them installed (each alternative or provider that is installed), and
    every Essential or Priority required package."""
    fmt = "${Package}\t${Status}\t${Essential}\t${Priority}\t${Provides}\t${Depends}, ${Pre-Depends}\n"
    installed, provides, depends, base = set(), {}, {}, set()
    for line in run(["dpkg-query", "-W", "-f=" + fmt]).stdout.splitlines():
        name, status, essential, priority, prov, deps = (line.split("\t") + [""] * 6)[:6]
        if not status.endswith(" installed"):
            continue
        installed.add(name)
        if essential == "yes" or priority == "required":
            base.add(name)
        for v in prov.split(","):
            v = v.strip().split(" ")[0].split(":")[0]
            if v:
                provides.setdefault(v, set()).add(name)
        depends[name] = [[a.strip().split(" ")[0].split(":")[0] for a in group.split("|") if a.strip()]
                         for group in deps.split(",") if group.strip()]
    reached, todo = set(), [p for p in listed if p in installed]
    while todo:
        p = todo.pop()
        if p in reached:
            continue
        reached.add(p)
        for group in depends.get(p, []):
            for alt in group:
                for q in ({alt} & installed) | provides.get(alt, set()):
                    if q not in reached:
                        todo.append(q)
    return reached, base, [p for p in listed if p not in installed]


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: scripts/check_packages.py BUILD_DIR")
    build = os.path.abspath(sys.argv[1])
    listed = setup_list()
    reached, base, not_installed = allowed(listed)
    files = font_files() + tool_files() + build_files(build) + game_files(build)
    owner = owners([p for _, p in files if p])
    failed = False
    for p in not_installed:
        print("check_packages: %s is in scripts/setup.sh's list but not installed" % p)
        failed = True
    needs = {}
    unowned = []
    for what, path in files:
        if path is None:
            print("check_packages: %s is not on this system" % what)
            failed = True
        elif path not in owner:
            unowned.append((what, path))
        elif owner[path] not in reached and owner[path] not in base:
            needs.setdefault(owner[path], []).append((what, path))
    for pkg, users in sorted(needs.items()):
        failed = True
        print("check_packages: %s comes from %s, which scripts/setup.sh neither lists nor pulls in:" %
              (users[0][0], pkg))
        for what, path in users[:5]:
            print("    %s (%s)" % (path, what))
        if len(users) > 5:
            print("    ... and %d more" % (len(users) - 5))
    for what, path in unowned:
        # a file no package holds (made at install time, such as a cache): said, not failed
        print("check_packages: note: %s (%s) belongs to no package" % (path, what))
    packages = {owner[p] for _, p in files if p in owner}
    print("check_packages: %d files from %d packages, %s" %
          (len(files), len(packages), "FAILED" if failed else "every one installed by scripts/setup.sh"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
