#!/usr/bin/env python3
"""Draws the seamless floor, wall and ceiling textures of the houses.

    tools/content/make_textures.py [resources-dir]           write Textures/*.png
    tools/content/make_textures.py --check [resources-dir]   exit 1 if a file is out of step

Standard library only; the same code gives the same bytes. Every picture is one metre
square in the house (the house compiler sets textureScale in metres), and tiles with
itself: noise lattices and patterns wrap at the picture's edge.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def scale(c, k):
    return tuple(v * k for v in c)


def hash01(x, y, seed):
    """A well-mixed integer hash of a lattice point, in [0, 1)."""
    h = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFFFF) / float(0x1000000)


def noise(x, y, px, py, seed):
    """Value noise over a lattice of px by py cells that wraps, so it tiles."""
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        return hash01(i % px, j % py, seed)
    a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx
    b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx
    return a + (b - a) * sy


def fbm(u, v, cells, seed, octaves=3, stretch=1):
    """Noise in [0, 1] at (u, v) in picture units 0..1; `stretch` squeezes it along v (grain)."""
    total, amp, norm = 0.0, 1.0, 0.0
    cx, cy = cells, cells * stretch
    for o in range(octaves):
        total += amp * noise(u * cx, v * cy, cx, cy, seed + o * 17)
        norm += amp
        amp *= 0.5
        cx, cy = cx * 2, cy * 2
    return total / norm


# ----------------------------------------------------------------------------
# Textures: each a function of the pixel (x, y) giving linear-ish 0..1 RGB.


def planks(base, seed):
    rows = 6  # boards about 17 cm wide
    h = SIZE / rows

    def px(x, y):
        row = int(y // h)
        # Board ends staggered per row; two boards across a metre.
        off = hash01(row, 0, seed) * SIZE
        xs = (x + off) % SIZE
        board = int(xs // (SIZE / 2))
        tone = 0.85 + 0.3 * hash01(row, board, seed + 1)
        grain = fbm(((x + off) % SIZE) / SIZE, y / SIZE, 2, seed + 2, 3, stretch=12)
        rings = 0.5 + 0.5 * math.sin(grain * 18 + hash01(row, board, seed + 3) * 6)
        c = scale(base, tone * (0.86 + 0.14 * rings))
        yy = y - row * h
        if yy < 1 or xs % (SIZE / 2) < 1:  # the seams between boards
            c = scale(c, 0.55)
        return c
    return px


def parquet(x, y):
    # Basket weave: 32 px squares of four slats, turned a quarter in every other square.
    bx, by = int(x // 32), int(y // 32)
    lx, ly = x % 32, y % 32
    along_x = (bx + by) % 2 == 0
    slat = int((ly if along_x else lx) // 8)
    t = (lx if along_x else ly) / 32
    tone = 0.85 + 0.25 * hash01(bx * 4 + slat, by, 71)
    grain = fbm(x / SIZE, y / SIZE, 8, 72, 2)
    c = scale((0.66, 0.45, 0.26), tone * (0.9 + 0.15 * grain) * (0.96 + 0.04 * math.sin(t * 20)))
    if (ly if along_x else lx) % 8 < 1 or lx < 1 or ly < 1:
        c = scale(c, 0.6)
    return c


def tiles(colour, grout, n, seed):
    step = SIZE / n

    def px(x, y):
        i, j = int(x // step), int(y // step)
        lx, ly = x - i * step, y - j * step
        if lx < 1.5 or ly < 1.5:
            return grout
        tone = 0.96 + 0.06 * hash01(i, j, seed)
        # A little gloss towards each tile's top-left corner.
        gloss = 0.04 * clamp(1 - (lx + ly) / step)
        return tuple(clamp(v * tone + gloss) for v in colour)
    return px


def checker(x, y):
    step = SIZE / 4
    i, j = int(x // step), int(y // step)
    lx, ly = x - i * step, y - j * step
    if lx < 1 or ly < 1:
        return (0.45, 0.45, 0.43)
    c = (0.9, 0.88, 0.82) if (i + j) % 2 == 0 else (0.2, 0.22, 0.25)
    return scale(c, 0.97 + 0.05 * hash01(i, j, 5))


def carpet(base, seed):
    def px(x, y):
        n = fbm(x / SIZE, y / SIZE, 8, seed, 3)
        fibre = hash01(x, y, seed + 9)
        return scale(base, 0.82 + 0.2 * n + 0.1 * fibre)
    return px


def stripes(x, y):
    # Eight pairs of stripes a metre, a thin line between them.
    s = x % 16
    c = (0.86, 0.8, 0.62) if s < 9 else (0.72, 0.82, 0.74)
    if 9 <= s < 10 or s >= 15:
        c = (0.95, 0.93, 0.85)
    return scale(c, 0.97 + 0.04 * fbm(x / SIZE, y / SIZE, 4, 31, 2))


def flowers(x, y):
    c = scale((0.93, 0.86, 0.8), 0.97 + 0.04 * fbm(x / SIZE, y / SIZE, 4, 41, 2))
    # A flower every 32 px, every other row shifted by half; the lattice wraps at the edge.
    step = 32
    for j in range(-1, SIZE // step + 1):
        cy = (j + 0.5) * step
        if abs(y - cy) > 8:
            continue
        shift = step / 2 if j % 2 else 0
        for i in range(-1, SIZE // step + 1):
            cx = (i + 0.5) * step + shift
            for wx in (-SIZE, 0, SIZE):
                dx, dy = x - cx - wx, y - cy
                d = math.hypot(dx, dy)
                if d > 8:
                    continue
                petal = 4.5 + 2.5 * math.cos(5 * math.atan2(dy, dx))
                if d < 2:
                    return (0.95, 0.78, 0.3)
                if d < petal:
                    return (0.86, 0.45, 0.5)
    # A leaf-green sprig between the flowers.
    gx, gy = (x + 16) % step, (y + 8) % step
    if abs(gx - gy) < 1.2 and gx < 10:
        return (0.45, 0.62, 0.4)
    return c


def dots(x, y):
    c = scale((0.75, 0.84, 0.9), 0.97 + 0.04 * fbm(x / SIZE, y / SIZE, 4, 51, 2))
    step = 16
    j = int(y // step)
    sx = (x + (step / 2 if j % 2 else 0)) % step - step / 2
    sy = y % step - step / 2
    d = math.hypot(sx, sy)
    if d < 3:
        return (0.97, 0.97, 0.95)
    if d < 3.8:
        return mix((0.97, 0.97, 0.95), c, (d - 3) / 0.8)
    return c


def plaster(base, seed):
    def px(x, y):
        n = fbm(x / SIZE, y / SIZE, 4, seed, 4)
        return scale(base, 0.95 + 0.06 * n)
    return px


def brick(x, y):
    rows = 16
    h = SIZE / rows
    j = int(y // h)
    off = (SIZE / 8) if j % 2 else 0
    i = int(((x + off) % SIZE) // (SIZE / 4))
    lx = (x + off) % (SIZE / 4)
    ly = y - j * h
    if ly < 1.5 or lx < 1.5:
        return scale((0.78, 0.75, 0.7), 0.95 + 0.08 * hash01(x, y, 61))
    tone = 0.82 + 0.3 * hash01(i, j, 62)
    n = fbm(x / SIZE, y / SIZE, 16, 63, 2)
    return scale((0.62, 0.3, 0.22), tone * (0.88 + 0.2 * n))


TEXTURES = {
    'Wood': planks((0.74, 0.53, 0.32), 11),
    'DarkWood': planks((0.48, 0.3, 0.18), 21),
    'Parquet': parquet,
    'Tiles': tiles((0.9, 0.93, 0.94), (0.66, 0.68, 0.68), 5, 81),
    'Checker': checker,
    'Carpet': carpet((0.36, 0.46, 0.66), 91),
    'RedCarpet': carpet((0.66, 0.3, 0.3), 95),
    'Stripes': stripes,
    'Flowers': flowers,
    'Dots': dots,
    'Plaster': plaster((0.9, 0.86, 0.78), 101),
    'Brick': brick,
    'Ceiling': plaster((0.95, 0.94, 0.92), 111),
}


def render(fn):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # filter: none
        for x in range(SIZE):
            r, g, b = fn(x, y)
            row += bytes((int(clamp(r) * 255 + 0.5), int(clamp(g) * 255 + 0.5), int(clamp(b) * 255 + 0.5)))
        rows.append(bytes(row))
    return b''.join(rows)


def png(raw):
    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xFFFFFFFF)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 2, 0, 0, 0)) + \
        chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def main(args):
    check = '--check' in args
    args = [a for a in args if a != '--check']
    res = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources')
    out_dir = os.path.join(res, 'Textures')
    stale = []
    for name, fn in TEXTURES.items():
        data = png(render(fn))
        path = os.path.join(out_dir, name + '.png')
        if check:
            try:
                with open(path, 'rb') as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            stale.append(path)
            continue
        os.makedirs(out_dir, exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    if stale:
        for p in stale:
            print(p + ': out of step with tools/content/make_textures.py (run it and commit the result)',
                  file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
