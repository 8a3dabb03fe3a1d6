#!/usr/bin/env python3
"""Top view of every generated course in one picture.

Reads base/maps/N/map.ms3d (collision mesh, coloured by surface class) and
base/maps/N/points/level.ai (waypoints, checkpoints larger, waypoint 0 white)
and writes a grid of 20 panels as a PNG. Standard library only.

usage: scripts/track_map.py [build dir] [output png]
"""
import os
import struct
import sys
import zlib

PANEL = 360
COLS, ROWS = 5, 4
CLASS_COLOURS = {0: (176, 128, 80), 1: (70, 120, 50), 2: (45, 60, 35)}


def read_ms3d(path):
    data = open(path, "rb").read()
    if data[:10] != b"MS3D000000":
        raise ValueError(path + ": not MS3D")
    at = 14
    (nv,) = struct.unpack_from("<H", data, at)
    at += 2
    verts = []
    for _ in range(nv):
        x, y, z = struct.unpack_from("<3f", data, at + 1)
        verts.append((x, y, z))
        at += 15
    (nt,) = struct.unpack_from("<H", data, at)
    at += 2
    tris = []
    for _ in range(nt):
        tris.append(struct.unpack_from("<3H", data, at + 2))
        at += 70
    (ng,) = struct.unpack_from("<H", data, at)
    at += 2
    groups = []
    for _ in range(ng):
        at += 33
        (n,) = struct.unpack_from("<H", data, at)
        at += 2
        idx = struct.unpack_from("<%dH" % n, data, at)
        at += 2 * n
        (mat,) = struct.unpack_from("<b", data, at)
        at += 1
        groups.append((idx, mat))
    (nm,) = struct.unpack_from("<H", data, at)
    at += 2
    trans = []
    for _ in range(nm):
        (t,) = struct.unpack_from("<f", data, at + 32 + 64 + 4)
        trans.append(t)
        at += 361
    cls = [0] * nt
    for idx, mat in groups:
        t = trans[mat] if mat >= 0 else 0.0
        c = 0 if t < 0.333 else (1 if t < 0.666 else 2)
        for i in idx:
            cls[i] = c
    return verts, tris, cls


def read_waypoints(path):
    data = open(path, "rb").read()
    (last,) = struct.unpack_from("<i", data, 0)
    return [struct.unpack_from("<3fi", data, 4 + 16 * i) for i in range(last + 1)]


def fill_triangle(img, w, h, pts, colour):
    (x0, y0), (x1, y1), (x2, y2) = pts
    minx, maxx = max(int(min(x0, x1, x2)), 0), min(int(max(x0, x1, x2)) + 1, w - 1)
    miny, maxy = max(int(min(y0, y1, y2)), 0), min(int(max(y0, y1, y2)) + 1, h - 1)
    d = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
    if abs(d) < 1e-9:
        return
    for y in range(miny, maxy + 1):
        py = y + 0.5
        row = y * w
        for x in range(minx, maxx + 1):
            px = x + 0.5
            u = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / d
            v = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / d
            if u >= 0 and v >= 0 and u + v <= 1:
                img[row + x] = colour


def dot(img, w, h, cx, cy, r, colour):
    for y in range(int(cy - r), int(cy + r) + 1):
        for x in range(int(cx - r), int(cx + r) + 1):
            if 0 <= x < w and 0 <= y < h and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                img[y * w + x] = colour


DIGITS = {  # 3 x 5 pixel digits
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111",
}


def label(img, w, x, y, text, scale=4):
    for n, ch in enumerate(text):
        bits = DIGITS[ch]
        for i, b in enumerate(bits):
            if b == "1":
                for dy in range(scale):
                    for dx in range(scale):
                        img[(y + (i // 3) * scale + dy) * w + x + n * 4 * scale + (i % 3) * scale + dx] = (255, 255, 255)


def panel(build, track):
    d = os.path.join(build, "base", "maps", str(track))
    verts, tris, cls = read_ms3d(os.path.join(d, "map.ms3d"))
    wps = read_waypoints(os.path.join(d, "points", "level.ai"))
    xs = [v[0] for v in verts]
    zs = [v[2] for v in verts]
    span = max(max(xs) - min(xs), max(zs) - min(zs))
    k = (PANEL - 20) / span
    ox = (PANEL - (max(xs) - min(xs)) * k) / 2 - min(xs) * k
    oz = (PANEL - (max(zs) - min(zs)) * k) / 2 - min(zs) * k
    img = [(12, 14, 20)] * (PANEL * PANEL)
    proj = [(v[0] * k + ox, v[2] * k + oz) for v in verts]
    for order in (2, 1, 0):
        for t, c in zip(tris, cls):
            if c == order:
                fill_triangle(img, PANEL, PANEL, [proj[i] for i in t], CLASS_COLOURS[c])
    for i, (x, y, z, flag) in enumerate(wps):
        px, py = x * k + ox, z * k + oz
        if i == 0:
            dot(img, PANEL, PANEL, px, py, 4, (255, 255, 255))
        elif flag == 1:
            dot(img, PANEL, PANEL, px, py, 2.5, (40, 220, 60))
        else:
            dot(img, PANEL, PANEL, px, py, 1, (255, 140, 0))
    # direction of travel: a short line of dots from waypoint 0 towards 3
    for i in range(1, 4):
        x, y, z, _ = wps[i]
        dot(img, PANEL, PANEL, x * k + ox, z * k + oz, 2, (255, 255, 255))
    label(img, PANEL, 6, 6, str(track))
    return img


def write_png(path, w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixels[y * w + x])
    def chunk(tag, body):
        c = struct.pack(">I", len(body)) + tag + body
        return c + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "release")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs", "tracks.png")
    W, H = PANEL * COLS, PANEL * ROWS
    sheet = [(0, 0, 0)] * (W * H)
    for track in range(1, 21):
        img = panel(build, track)
        c, r = (track - 1) % COLS, (track - 1) // COLS
        for y in range(PANEL):
            row = (r * PANEL + y) * W + c * PANEL
            sheet[row:row + PANEL] = img[y * PANEL:(y + 1) * PANEL]
        for y in range(PANEL):  # panel borders
            sheet[(r * PANEL + y) * W + c * PANEL] = (60, 60, 60)
        for x in range(PANEL):
            sheet[(r * PANEL) * W + c * PANEL + x] = (60, 60, 60)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    write_png(out, W, H, sheet)
    print("wrote", out)


if __name__ == "__main__":
    main()
