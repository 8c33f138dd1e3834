#!/usr/bin/env python3
"""Draws the game's flags, sleeve skins and UI icons.

    tools/content/make_pictures.py [resources-dir]

Standard library only. Shapes are signed distance functions in pixel
units; coverage comes straight from the distance, which gives clean one
pixel antialiasing without supersampling. Output is deterministic.
"""
import math
import os
import struct
import sys
import zlib

# ----------------------------------------------------------------------------
# Shapes


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


class Shape:
    """A signed distance (negative inside) plus the box it can touch."""

    def __init__(self, f, box):
        self.f = f
        self.box = box

    def __or__(self, o):
        a, b = self.f, o.f
        return Shape(lambda x, y: min(a(x, y), b(x, y)), _union(self.box, o.box))

    def __and__(self, o):
        a, b = self.f, o.f
        return Shape(lambda x, y: max(a(x, y), b(x, y)), _inter(self.box, o.box))

    def __sub__(self, o):
        a, b = self.f, o.f
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.box)

    def grow(self, r):
        a = self.f
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: a(x, y) - r, (x0 - r, y0 - r, x1 + r, y1 + r))

    def shell(self, w):
        a = self.f
        h = w / 2
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: abs(a(x, y)) - h, (x0 - h, y0 - h, x1 + h, y1 + h))

    def move(self, dx, dy):
        a = self.f
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: a(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))

    def rotate(self, deg, cx, cy):
        a = self.f
        c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
        x0, y0, x1, y1 = self.box
        r = math.hypot(max(abs(x0 - cx), abs(x1 - cx)), max(abs(y0 - cy), abs(y1 - cy)))

        def f(x, y):
            dx, dy = x - cx, y - cy
            return a(cx + c * dx + s * dy, cy - s * dx + c * dy)
        return Shape(f, (cx - r, cy - r, cx + r, cy + r))


def _union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def _inter(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    def f(x, y):
        px, py = (x - cx) / rx, (y - cy) / ry
        k0 = math.hypot(px, py)
        if k0 == 0:
            return -min(rx, ry)
        k1 = math.hypot(px / rx, py / ry)
        return k0 * (k0 - 1) / k1
    return Shape(f, (cx - rx, cy - ry, cx + rx, cy + ry))


def box(cx, cy, hw, hh, r=0.0):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return Shape(f, (cx - hw, cy - hh, cx + hw, cy + hh))


def rect(x0, y0, x1, y1, r=0.0):
    return box((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, r)


def capsule(ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    ee = ex * ex + ey * ey or 1e-9

    def f(x, y):
        wx, wy = x - ax, y - ay
        t = clamp((wx * ex + wy * ey) / ee)
        return math.hypot(wx - ex * t, wy - ey * t) - r
    return Shape(f, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def bar(ax, ay, ux, uy, u0, u1, hw, r=0.0):
    """Rounded box lying along the unit axis (ux, uy) from A, spanning
    u0..u1 along it and +-hw across."""
    cu, hu = (u0 + u1) / 2, (u1 - u0) / 2

    def f(x, y):
        dx, dy = x - ax, y - ay
        qx = abs(dx * ux + dy * uy - cu) - hu + r
        qy = abs(-dx * uy + dy * ux) - hw + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    xs, ys = [], []
    for u in (u0, u1):
        for v in (-hw, hw):
            xs.append(ax + u * ux - v * uy)
            ys.append(ay + u * uy + v * ux)
    return Shape(f, (min(xs), min(ys), max(xs), max(ys)))


def polyline(pts, r):
    s = capsule(*pts[0], *pts[1], r)
    for a, b in zip(pts[1:], pts[2:]):
        s = s | capsule(*a, *b, r)
    return s


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            vix, viy = pts[i]
            ex, ey = pts[j][0] - vix, pts[j][1] - viy
            wx, wy = x - vix, y - viy
            t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1, c2, c3 = y >= viy, y < pts[j][1], ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(f, (min(xs), min(ys), max(xs), max(ys)))


def star_points(cx, cy, R, r, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        rr = R if i % 2 == 0 else r
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(cx, cy, R, r, n=5, round_=0.0):
    # Shrink then grow by the same amount to round the points.
    k = round_
    return polygon(star_points(cx, cy, R - k * 1.6, r - k * 0.6, n)).grow(k) if k else \
        polygon(star_points(cx, cy, R, r, n))


def halfplane(nx, ny, c):
    """Inside where nx*x + ny*y < c."""
    ln = math.hypot(nx, ny)
    nx, ny, c = nx / ln, ny / ln, c / ln
    return Shape(lambda x, y: nx * x + ny * y - c, (-1e5, -1e5, 1e5, 1e5))


# ----------------------------------------------------------------------------
# Painting


def rgb(h, a=1.0):
    h = h.lstrip('#')
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def shade(c, k):
    return (c[0] * k, c[1] * k, c[2] * k, c[3])


def vgrad(y0, c0, y1, c1):
    def p(x, y):
        return mix(c0, c1, clamp((y - y0) / (y1 - y0)))
    return p


def radial(cx, cy, r, c0, c1):
    def p(x, y):
        return mix(c0, c1, clamp(math.hypot(x - cx, y - cy) / r))
    return p


def hash2(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def vnoise(x, y, seed=0):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = hash2(ix, iy, seed), hash2(ix + 1, iy, seed)
    c, d = hash2(ix, iy + 1, seed), hash2(ix + 1, iy + 1, seed)
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)  # premultiplied RGBA

    def fill(self, shape, paint, soft=1.0, opacity=1.0):
        x0, y0, x1, y1 = shape.box
        pad = soft + 1
        x0 = max(0, int(math.floor(x0 - pad)))
        y0 = max(0, int(math.floor(y0 - pad)))
        x1 = min(self.w, int(math.ceil(x1 + pad)))
        y1 = min(self.h, int(math.ceil(y1 + pad)))
        f, px, w = shape.f, self.px, self.w
        fixed = not callable(paint)
        if fixed:
            r, g, b, a = paint
        for y in range(y0, y1):
            py = y + 0.5
            for x in range(x0, x1):
                cov = 0.5 - f(x + 0.5, py) / soft
                if cov <= 0:
                    continue
                if not fixed:
                    r, g, b, a = paint(x + 0.5, py)
                sa = a * opacity * (cov if cov < 1 else 1.0)
                i = (y * w + x) * 4
                k = 1 - sa
                px[i] = r * sa + px[i] * k
                px[i + 1] = g * sa + px[i + 1] * k
                px[i + 2] = b * sa + px[i + 2] * k
                px[i + 3] = sa + px[i + 3] * k

    def outlined(self, shape, paint, line, width):
        self.fill(shape.grow(width), line)
        self.fill(shape, paint)

    def shadow(self, shape, dx=0, dy=4, blur=5, alpha=0.35):
        self.fill(shape.move(dx, dy), (0, 0, 0, 1), soft=blur, opacity=alpha)

    def rgba8(self):
        """Straight-alpha bytes; clear pixels borrow colour from their
        neighbours so filtering never pulls in a black fringe."""
        w, h, px = self.w, self.h, self.px
        out = bytearray(w * h * 4)
        col = [None] * (w * h)
        for i in range(w * h):
            a = px[i * 4 + 3]
            if a > 1e-6:
                col[i] = (px[i * 4] / a, px[i * 4 + 1] / a, px[i * 4 + 2] / a)
        for _ in range(2):
            grown = list(col)
            for y in range(h):
                for x in range(w):
                    if col[y * w + x] is not None:
                        continue
                    acc, n = [0.0, 0.0, 0.0], 0
                    for dy in (-1, 0, 1):
                        yy = y + dy
                        if 0 <= yy < h:
                            for dx in (-1, 0, 1):
                                xx = x + dx
                                if 0 <= xx < w:
                                    c = col[yy * w + xx]
                                    if c is not None:
                                        acc[0] += c[0]
                                        acc[1] += c[1]
                                        acc[2] += c[2]
                                        n += 1
                    if n:
                        grown[y * w + x] = (acc[0] / n, acc[1] / n, acc[2] / n)
            col = grown
        for i in range(w * h):
            c = col[i]
            if c is None:
                continue
            out[i * 4] = int(clamp(c[0]) * 255 + 0.5)
            out[i * 4 + 1] = int(clamp(c[1]) * 255 + 0.5)
            out[i * 4 + 2] = int(clamp(c[2]) * 255 + 0.5)
            out[i * 4 + 3] = int(clamp(px[i * 4 + 3]) * 255 + 0.5)
        return out


# ----------------------------------------------------------------------------
# PNG


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def _filter_rows(data, w, h):
    stride = w * 4
    prev = bytes(stride)
    out = bytearray()
    for y in range(h):
        row = data[y * stride:(y + 1) * stride]
        best = None
        for ft in range(5):
            f = bytearray(stride)
            for i in range(stride):
                a = row[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                pred = (0, a, b, (a + b) >> 1, _paeth(a, b, c) if ft == 4 else 0)[ft]
                f[i] = (row[i] - pred) & 0xFF
            score = sum(v if v < 128 else 256 - v for v in f)
            if best is None or score < best[0]:
                best = (score, ft, f)
        out.append(best[1])
        out += best[2]
        prev = row
    return bytes(out)


def write_png(path, canvas):
    w, h = canvas.w, canvas.h
    raw = _filter_rows(canvas.rgba8(), w, h)

    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + \
            struct.pack('>I', zlib.crc32(tag + body) & 0xFFFFFFFF)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + \
        chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as fh:
        fh.write(png)


# ----------------------------------------------------------------------------
# Flags (128 x 96, rounded corners)

FW, FH = 128, 96


def flag_canvas(paint):
    c = Canvas(FW, FH)
    c.fill(rect(1, 1, FW - 1, FH - 1, 8), paint)
    return c


def stripes(colors, vertical, weights=None):
    weights = weights or [1] * len(colors)
    total = sum(weights)
    edges, acc = [], 0
    for wgt in weights:
        acc += wgt
        edges.append(acc / total)

    def p(x, y):
        t = x / FW if vertical else y / FH
        for e, col in zip(edges, colors):
            if t < e:
                return col
        return colors[-1]
    return p


def flag_en():
    blue, red, white = rgb('#012169'), rgb('#C8102E'), rgb('#FFFFFF')

    def p(x, y):
        u, v = x - FW / 2, y - FH / 2
        # Diagonals measured perpendicular to each corner-to-corner line.
        k = FH / FW
        d1 = abs(v - k * u) / math.hypot(1, k)
        d2 = abs(v + k * u) / math.hypot(1, k)
        diag = min(d1, d2)
        if abs(u) < 8 or abs(v) < 8:
            return red
        if abs(u) < 15 or abs(v) < 15:
            return white
        if diag < 4:
            return red
        if diag < 10:
            return white
        return blue
    return flag_canvas(p)


def flag_pt():
    green, red = rgb('#046A38'), rgb('#DA291C')
    c = flag_canvas(stripes([green, red], True, [2, 3]))
    cx, cy = FW * 0.4, FH / 2
    yellow = rgb('#FFE900')
    c.fill(circle(cx, cy, 22).shell(5), yellow)
    c.fill(ellipse(cx, cy, 22, 8).shell(3), yellow)
    c.fill(capsule(cx - 21, cy, cx + 21, cy, 1.5), yellow)
    shield = rect(cx - 10, cy - 12, cx + 10, cy + 2) | circle(cx, cy + 2, 10)
    c.outlined(shield, rgb('#FFFFFF'), red, 2.5)
    for ox, oy in ((0, -5), (-5, 1), (5, 1), (0, 7), (0, 1)):
        c.fill(box(cx + ox, cy + oy, 1.8, 2.4, 0.8), rgb('#002D72'))
    return c


def nordic(bg, fg, inner=None):
    """A Scandinavian cross set toward the hoist; `inner` is a narrower cross inside `fg`."""
    cx, cy = FW * 0.375, FH / 2

    def p(x, y):
        d = min(abs(x - cx), abs(y - cy))
        if inner is not None and d < 5:
            return inner
        if d < (9 if inner is not None else 8):
            return fg
        return bg
    return flag_canvas(p)


def flag_za():
    """South Africa's (for Afrikaans): a green Y edged in white, a black hoist triangle edged in gold."""
    red, blue, green = rgb('#E03C31'), rgb('#001489'), rgb('#007749')
    white, gold, black = rgb('#FFFFFF'), rgb('#FFB81C'), rgb('#000000')
    jx = FW * 0.42  # where the arms meet

    def seg(x, y, ax, ay, bx, by):
        ux, uy = bx - ax, by - ay
        t = clamp(((x - ax) * ux + (y - ay) * uy) / (ux * ux + uy * uy))
        return math.hypot(x - ax - t * ux, y - ay - t * uy)

    def p(x, y):
        d = min(seg(x, y, 0, 0, jx, FH / 2), seg(x, y, 0, FH, jx, FH / 2), seg(x, y, jx, FH / 2, FW, FH / 2))
        if d < 10:
            return green
        tri = (FW * 0.3 - x) - abs(y - FH / 2) * 0.62  # > 0 inside the hoist triangle
        if tri > 6:
            return black
        if tri > 0:
            return gold
        if d < 16:
            return white
        return red if y < FH / 2 else blue
    return flag_canvas(p)


def flag_cz():
    white, red, blue = rgb('#FFFFFF'), rgb('#D7141A'), rgb('#11457E')

    def p(x, y):
        if x < FW / 2 - abs(y - FH / 2) * (FW / FH):
            return blue
        return white if y < FH / 2 else red
    return flag_canvas(p)


def flag_gr():
    blue, white = rgb('#0D5EAF'), rgb('#FFFFFF')
    stripe = FH / 9

    def p(x, y):
        if x < stripe * 5 and y < stripe * 5:
            return white if abs(x - stripe * 2.5) < stripe / 2 or abs(y - stripe * 2.5) < stripe / 2 else blue
        return blue if int(y // stripe) % 2 == 0 else white
    return flag_canvas(p)


def flag_shield(colors, shield, charge):
    """A horizontal tricolour with a small shield toward the hoist (Slovakia, Slovenia)."""
    c = flag_canvas(stripes(colors, False))
    sx, sy = 38, 44
    outline = rect(sx - 12, sy - 14, sx + 12, sy + 2) | circle(sx, sy + 2, 12)
    c.outlined(outline, shield, rgb('#FFFFFF'), 2.5)
    c.fill(charge(sx, sy), rgb('#FFFFFF'))
    return c


def flag_tr():
    red, white = rgb('#E30A17'), rgb('#FFFFFF')
    c = flag_canvas(lambda x, y: red)
    c.fill(circle(46, 48, 24) - circle(52, 48, 19), white)
    c.fill(star(78, 48, 11, 4.5), white)
    return c


def flags():
    white = rgb('#FFFFFF')
    out = {
        'EN': flag_en(),
        'FR': flag_canvas(stripes([rgb('#0055A4'), white, rgb('#EF4135')], True)),
        'ES': None,
        'DE': flag_canvas(stripes([rgb('#000000'), rgb('#DD0000'), rgb('#FFCE00')], False)),
        'IT': flag_canvas(stripes([rgb('#009246'), white, rgb('#CE2B37')], True)),
        'PT': flag_pt(),
        'RU': flag_canvas(stripes([white, rgb('#0039A6'), rgb('#D52B1E')], False)),
    }
    es = flag_canvas(stripes([rgb('#AA151B'), rgb('#F1BF00'), rgb('#AA151B')], False, [1, 2, 1]))
    # A small crowned shield stands in for the arms.
    sx, sy = 40, 48
    es.outlined(rect(sx - 9, sy - 8, sx + 9, sy + 4) | circle(sx, sy + 4, 9), rgb('#C8102E'),
                rgb('#8C6A1A'), 1.5)
    es.fill(box(sx, sy - 13, 9, 3, 1.5), rgb('#C8102E'))
    es.fill(box(sx, sy - 13, 9, 3, 1.5).shell(1.5), rgb('#8C6A1A'))
    for ox in (-14, 14):
        es.fill(box(sx + ox, sy + 1, 2.5, 11, 1), rgb('#D8D8D8'))
    out['ES'] = es
    red = rgb('#C8102E')
    out.update({
        'AF': flag_za(),
        'BG': flag_canvas(stripes([white, rgb('#00966E'), rgb('#D62612')], False)),
        'CS': flag_cz(),
        'DA': nordic(red, white),
        'NL': flag_canvas(stripes([rgb('#AE1C28'), white, rgb('#21468B')], False)),
        'ET': flag_canvas(stripes([rgb('#0072CE'), rgb('#000000'), white], False)),
        'FI': nordic(white, rgb('#002F6C')),
        'EL': flag_gr(),
        'HU': flag_canvas(stripes([rgb('#CE2939'), white, rgb('#477050')], False)),
        'IS': nordic(rgb('#02529C'), white, rgb('#DC1E35')),
        'IN': flag_canvas(stripes([rgb('#FF0000'), white], False)),
        'LV': flag_canvas(stripes([rgb('#9E3039'), white, rgb('#9E3039')], False, [2, 1, 2])),
        'LT': flag_canvas(stripes([rgb('#FDB913'), rgb('#006A44'), rgb('#C1272D')], False)),
        'NO': nordic(rgb('#BA0C2F'), white, rgb('#00205B')),
        'PL': flag_canvas(stripes([white, rgb('#DC143C')], False)),
        'RO': flag_canvas(stripes([rgb('#002B7F'), rgb('#FCD116'), rgb('#CE1126')], True)),
        # One standard shared by several states: the plain South Slavic tricolour stands for it.
        'SH': flag_canvas(stripes([rgb('#0C4076'), white, rgb('#C6363C')], False)),
        'SK': flag_shield([white, rgb('#0B4EA2'), rgb('#EE1C25')], rgb('#EE1C25'),
                          lambda x, y: box(x, y - 3, 2, 11) | box(x, y - 8, 7, 1.6) | box(x, y - 2, 9, 1.8)),
        'SL': flag_shield([white, rgb('#005DA4'), rgb('#ED1C24')], rgb('#005DA4'),
                          lambda x, y: polygon([(x - 9, y + 6), (x - 3, y - 6), (x, y - 1), (x + 3, y - 6),
                                                (x + 9, y + 6)])),
        'SV': nordic(rgb('#006AA7'), rgb('#FECC02')),
        'TR': flag_tr(),
        'VI': None,
    })
    vi = flag_canvas(lambda x, y: rgb('#DA251D'))
    vi.fill(star(FW / 2, FH / 2, 28, 11), rgb('#FFFF00'))
    out['VI'] = vi
    return out


# ----------------------------------------------------------------------------
# The outline colour of every drawing. The kid portraits are rendered from the kid models by
# render_portraits (the engine's own renderer), not drawn here.

INK = rgb('#3B2A25')


# ----------------------------------------------------------------------------
# Seeker sleeves (256 x 256)

SLEEVE_A = (18, 250)
SLEEVE_B = (150, 118)
HAND_SKIN = rgb('#F3C9A5')


def sleeve(pattern):
    """The seeker's arm in each skin: 0 Classic, 1 Ninja, 2 Robot, 3 Dino (as the 3D skins)."""
    c = Canvas(256, 256)
    ax, ay = SLEEVE_A
    bx, by = SLEEVE_B
    L = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / L, (by - ay) / L
    R = 46

    def along(x, y):
        return (x - ax) * ux + (y - ay) * uy, -(x - ax) * uy + (y - ay) * ux

    def at(u, v):
        return ax + ux * u - uy * v, ay + uy * u + ux * v

    def cyl(col, v):
        t = v / R
        return shade(col, 1.08 - 0.32 * t * t + 0.08 * (-t))

    hx, hy = bx + ux * 46, by + uy * 46
    if pattern == 2:
        # A box hand with two claws.
        hand = bar(bx, by, ux, uy, 8, 78, 40, 8)
        claws = None
        for off in (-22, 22):
            cx0, cy0 = hx - uy * off, hy + ux * off
            cl = bar(cx0, cy0, ux, uy, 26, 62, 10, 4)
            claws = cl if claws is None else claws | cl
        c.outlined(claws, rgb('#4A505A'), INK, 4)
        c.outlined(hand, lambda x, y: cyl(rgb('#7C8694'), along(x, y)[1] - 0), INK, 4)
        c.fill(circle(hx, hy, 12), rgb('#39B6FF'), soft=2)
        c.fill(circle(hx, hy, 22), rgb('#39B6FF'), soft=12, opacity=0.45)
    else:
        skin = {0: HAND_SKIN, 1: rgb('#2A2A32'), 3: rgb('#4DA83F')}[pattern]
        hand = circle(hx, hy, 36)
        tips = []
        for k, off in enumerate((-24, -8, 8, 24)):
            fx = hx + ux * 34 - uy * off
            fy = hy + uy * 34 + ux * off
            ln = 26 - abs(off) * 0.3
            hand = hand | capsule(fx, fy, fx + ux * ln, fy + uy * ln, 10)
            tips.append((fx + ux * ln, fy + uy * ln))
        tx, ty = hx - uy * 30, hy + ux * 30
        hand = hand | capsule(hx, hy, tx + ux * 16, ty + uy * 16, 11)
        c.outlined(hand, radial(hx - 10, hy - 10, 70, shade(skin, 1.05), shade(skin, 0.85)), INK, 4)
        if pattern == 1:
            # The cloth wrapped round the palm.
            for k in (-14, 4):
                wrap = bar(hx + ux * k, hy + uy * k, -uy, ux, -34, 34, 5, 3) & hand.grow(-3)
                c.fill(wrap, rgb('#5A5A66'))
        if pattern == 3:
            for k, (fx, fy) in enumerate(tips[1:]):
                claw = polygon([(fx - uy * 8, fy + ux * 8), (fx + uy * 8, fy - ux * 8), (fx + ux * 22, fy + uy * 22)])
                c.outlined(claw, rgb('#FBF8EE'), INK, 3)

    arm = bar(ax, ay, ux, uy, -80, L, R, 16)
    if pattern == 0:
        base = rgb('#3C7DDB')

        def p(x, y):
            u, v = along(x, y)
            return cyl(base, v)
    elif pattern == 1:
        black = rgb('#1C1C24')

        def p(x, y):
            u, v = along(x, y)
            return cyl(shade(black, 1.0 + 0.12 * math.sin(u / 7 + v / 5)), v)
    elif pattern == 2:
        steel = rgb('#A4ADB8')
        arm = bar(ax, ay, ux, uy, -80, L, R, 4)

        def p(x, y):
            u, v = along(x, y)
            seam = abs((u % 44) - 22) > 20
            return shade(steel, (0.72 if seam else 1.0) * (1.1 - 0.25 * abs(v) / R))
    else:
        green, scale = rgb('#3F9A36'), rgb('#2E7A28')

        def p(x, y):
            u, v = along(x, y)
            row = math.floor(v / 18)
            uu = u + (9 if row % 2 else 0)
            d = math.hypot((uu % 18) - 9, (v % 18) - 9) - 6
            return cyl(mix(scale, green, clamp(0.5 + d * 0.5)), v)
    if pattern == 3:
        # Spikes along the back of the arm.
        for k in range(4):
            u0 = 10 + k * 38
            b0, b1, tip = at(u0, -R + 4), at(u0 + 26, -R + 4), at(u0 + 13, -R - 26)
            c.outlined(polygon([b0, b1, tip]), rgb('#F28C1E'), INK, 4)
    c.outlined(arm, p, INK, 4)
    if pattern == 2:
        for k in range(3):
            rx, ry = at(22 + k * 44, -R + 12)
            c.fill(circle(rx, ry, 5), rgb('#5C6470'))
        stripe = bar(ax, ay, ux, uy, -80, L - 26, 7, 3).move(-uy * 26, ux * 26)
        c.fill(stripe, rgb('#F2C01E'))

    cuff = bar(ax, ay, ux, uy, L - 26, L + 6, R + 4, 10 if pattern != 2 else 4)
    cuff_col = {0: rgb('#F3F6FA'), 1: rgb('#D62A2A'), 2: rgb('#F2C01E'), 3: rgb('#C9DC73')}[pattern]
    c.outlined(cuff, lambda x, y: cyl(cuff_col, along(x, y)[1]), INK, 4)
    if pattern == 1:
        tie0 = at(L - 10, R + 2)
        for ang in (28, 52):
            a = math.radians(ang)
            ex, ey = tie0[0] - ux * math.cos(a) * 60 + uy * math.sin(a) * 10, tie0[1] - uy * math.cos(a) * 60 - ux * math.sin(a) * 10
            c.outlined(capsule(tie0[0], tie0[1], ex, ey, 7), rgb('#D62A2A'), INK, 3)
    return c


# ----------------------------------------------------------------------------
# UI pictures

WHITE = (1, 1, 1, 1)


def icon_white(shape, size=128, shadow=True):
    c = Canvas(size, size)
    if shadow:
        c.shadow(shape, 0, 4, 6, 0.35)
    c.fill(shape, WHITE)
    return c


def check_shape(cx, cy, s, r):
    pts = [(cx - 0.42 * s, cy + 0.02 * s), (cx - 0.12 * s, cy + 0.32 * s), (cx + 0.44 * s, cy - 0.3 * s)]
    return polyline(pts, r)


def ui_check():
    c = Canvas(128, 128)
    s = check_shape(64, 64, 98, 11)
    c.shadow(s, 0, 4, 6, 0.3)
    c.outlined(s, vgrad(20, rgb('#7EE06A'), 110, rgb('#2E9E3A')), rgb('#1D5E24'), 4)
    return c


def ui_stamp():
    c = Canvas(256, 256)
    red = rgb('#D62828', 0.92)
    c.fill(circle(128, 128, 112).shell(14), red)
    c.fill(circle(128, 128, 90).shell(4), red)
    c.fill(check_shape(128, 132, 130, 13), red)
    for x in (27, 229):
        c.fill(star(x, 128, 8, 3.2), red)
    # Worn ink: knock small holes out of the print.
    px = c.px
    for y in range(256):
        for x in range(256):
            i = (y * 256 + x) * 4
            if px[i + 3] > 0 and vnoise(x / 5.0, y / 5.0, 7) > 0.82:
                k = 0.55
                for j in range(4):
                    px[i + j] *= k
    return c


def ui_lock():
    c = Canvas(128, 128)
    steel = vgrad(10, rgb('#D9DEE4'), 70, rgb('#8C96A3'))
    shackle = (circle(64, 50, 30).shell(12) & halfplane(0, 1, 52)) | \
        rect(28, 48, 40, 72) | rect(88, 48, 100, 72)
    c.outlined(shackle, steel, INK, 3.5)
    body = rect(18, 60, 110, 120, 14)
    c.shadow(body, 0, 3, 5, 0.3)
    c.outlined(body, vgrad(60, rgb('#FFD45C'), 120, rgb('#D99A1E')), INK, 3.5)
    c.fill(rect(26, 66, 102, 74, 4), (1, 1, 1, 1), opacity=0.35)
    c.fill(circle(64, 86, 9) | polygon([(58, 88), (70, 88), (73, 108), (55, 108)]), INK)
    return c


def ui_star(empty):
    c = Canvas(128, 128)
    s = star(64, 68, 58, 25, 5, 6)
    if empty:
        c.fill(s, rgb('#000000', 0.25))
        c.fill(s.shell(7), rgb('#B9BEC6'))
        return c
    c.shadow(s, 0, 4, 5, 0.3)
    c.outlined(s, radial(54, 50, 70, rgb('#FFF09A'), rgb('#F2A516')), rgb('#9A5B05'), 4)
    c.fill(ellipse(50, 46, 14, 7).rotate(-30, 50, 46), WHITE, soft=3, opacity=0.6)
    return c


def ui_button():
    c = Canvas(256, 128)
    c.fill(rect(2, 2, 254, 126, 40), WHITE)
    return c


def ui_circle():
    c = Canvas(128, 128)
    c.fill(circle(64, 64, 62.5), WHITE)
    return c


def wood(x, y, base):
    g = vnoise(x / 60.0, y / 6.0, 3) * 0.8 + vnoise(x / 20.0, y / 3.0, 5) * 0.2
    ring = 0.5 + 0.5 * math.sin(y * 0.35 + g * 9)
    return shade(base, 0.82 + 0.22 * ring)


def slate_canvas(w, h, frame, radius):
    c = Canvas(w, h)
    outer = rect(2, 2, w - 2, h - 2, radius)
    c.shadow(outer, 0, max(2, w // 100), max(3, w // 60), 0.35)
    brown = rgb('#9B6235')

    def wood_p(x, y):
        # Grain runs along each side of the frame.
        along_x = min(y, h - y) < min(x, w - x)
        return wood(x, y, brown) if along_x else wood(y, x, brown)
    c.outlined(outer, wood_p, rgb('#4A2A14'), max(2, w / 128))
    inner = rect(frame, frame, w - frame, h - frame, radius * 0.4)
    c.fill(inner.grow(max(2, w / 128)), rgb('#3A220F'))

    def board(x, y):
        n = vnoise(x / 90.0, y / 90.0, 11)
        base = rgb('#2F5A3C')
        return mix(shade(base, 0.9), rgb('#55806A'), n * 0.35)
    c.fill(inner, board)
    # Faint wiped-chalk haze.
    for i, (sx, sy, rx, ry) in enumerate(((0.35, 0.3, 0.28, 0.07), (0.62, 0.62, 0.3, 0.06),
                                          (0.4, 0.82, 0.22, 0.05))):
        c.fill(ellipse(w * sx, h * sy, w * rx, h * ry).rotate(-8 + i * 7, w * sx, h * sy), WHITE,
               soft=w / 12, opacity=0.06)
    return c


def ui_slate():
    return slate_canvas(512, 768, 40, 36)


def ui_slate_icon():
    c = slate_canvas(128, 128, 14, 14)
    chalk = rgb('#F2F2EA', 0.9)
    c.fill(polyline([(30, 46), (44, 36), (58, 48), (72, 38), (86, 48), (98, 40)], 2.5), chalk)
    c.fill(capsule(30, 66, 80, 66, 2.5), chalk)
    c.fill(capsule(30, 84, 92, 84, 2.5), chalk)
    c.fill(check_shape(88, 96, 28, 3), chalk)
    return c


def ui_back():
    s = polyline([(74, 28), (38, 64), (74, 100)], 11) | capsule(40, 64, 96, 64, 11)
    return icon_white(s)


def ui_gear():
    R0, h, n = 40, 12, 8

    def f(x, y):
        dx, dy = x - 64, y - 64
        a = math.atan2(dy, dx)
        t = clamp((math.cos(n * a) + 0.15) * 2.2)
        return (math.hypot(dx, dy) - (R0 + h * t)) * 0.8
    s = Shape(f, (64 - R0 - h, 64 - R0 - h, 64 + R0 + h, 64 + R0 + h)) - circle(64, 64, 16)
    return icon_white(s)


def ui_shop():
    pts = [(38, 22), (52, 22), (58, 30), (70, 30), (76, 22), (90, 22), (116, 44), (102, 62),
           (92, 54), (92, 108), (36, 108), (36, 54), (26, 62), (12, 44)]
    s = polygon(pts).grow(2) - (circle(64, 22, 11))
    return icon_white(s)


def ui_levels():
    s = None
    for j in range(3):
        for i in range(3):
            b = box(28 + i * 36, 28 + j * 36, 14, 14, 5)
            s = b if s is None else s | b
    return icon_white(s)


def ui_play():
    s = polygon([(46, 34), (98, 64), (46, 94)]).grow(8)
    return icon_white(s)


def ui_skip():
    s = polygon([(22, 38), (58, 64), (22, 90)]).grow(6) | polygon([(62, 38), (98, 64), (62, 90)]).grow(6)
    s = s | box(110, 64, 6, 30, 4)
    return icon_white(s)


def ui_bonus():
    c = Canvas(128, 128)
    red = vgrad(50, rgb('#FF5A6E'), 118, rgb('#C2203A'))
    gold = rgb('#FFD23F')
    body = rect(22, 56, 106, 116, 8)
    lid = rect(14, 40, 114, 60, 6)
    loops = ellipse(48, 30, 18, 11).rotate(25, 48, 30) | ellipse(80, 30, 18, 11).rotate(-25, 80, 30)
    c.shadow(body | lid, 0, 4, 5, 0.3)
    c.outlined(loops, gold, INK, 3.5)
    c.fill(ellipse(48, 30, 8, 4).rotate(25, 48, 30) | ellipse(80, 30, 8, 4).rotate(-25, 80, 30),
           shade(gold, 0.7))
    c.outlined(body, red, INK, 3.5)
    c.outlined(lid, red, INK, 3.5)
    c.fill(rect(56, 40, 72, 116), gold)
    c.fill(rect(56, 40, 72, 116).shell(2.5), INK)
    c.outlined(circle(64, 38, 9), gold, INK, 3)
    c.fill(rect(20, 44, 108, 50, 3), WHITE, opacity=0.3)
    return c


def ui_xray():
    c = Canvas(128, 128)
    frame = rgb('#2B2D42')
    for cx in (38, 90):
        c.fill(circle(cx, 70, 26), vgrad(44, rgb('#9BF6FF'), 96, rgb('#2BB3C0')))
        c.fill(ellipse(cx - 8, 60, 9, 5).rotate(-30, cx - 8, 60), WHITE, soft=2, opacity=0.8)
        c.fill(circle(cx, 70, 26).shell(8), frame)
    c.fill(capsule(58, 62, 70, 62, 4), frame)
    c.fill(capsule(12, 64, 4, 52, 4) | capsule(116, 64, 124, 52, 4), frame)
    ray = rgb('#7CFC9A')
    for x0, y0, x1, y1 in ((38, 34, 38, 18), (22, 38, 12, 26), (54, 38, 64, 26), (90, 34, 90, 18),
                           (74, 38, 64, 26), (106, 38, 116, 26)):
        c.fill(capsule(x0, y0, x1, y1, 3), ray)
    return c


def ui_compass():
    c = Canvas(128, 128)
    rim = circle(64, 64, 56)
    c.shadow(rim, 0, 4, 5, 0.3)
    c.outlined(rim, radial(50, 44, 90, rgb('#FFE08A'), rgb('#C8891A')), INK, 3.5)
    face = circle(64, 64, 44)
    c.fill(face, radial(58, 56, 60, rgb('#FFFFFF'), rgb('#DCE3EA')))
    c.fill(face.shell(2.5), INK)
    for k in range(8):
        a = math.radians(k * 45)
        r0 = 36 if k % 2 == 0 else 39
        c.fill(capsule(64 + r0 * math.cos(a), 64 + r0 * math.sin(a),
                       64 + 42 * math.cos(a), 64 + 42 * math.sin(a), 1.6), INK)
    north = polygon([(64, 22), (74, 64), (54, 64)]).rotate(35, 64, 64)
    south = polygon([(64, 106), (74, 64), (54, 64)]).rotate(35, 64, 64)
    c.fill(south.grow(1.5), INK)
    c.fill(north.grow(1.5), INK)
    c.fill(south, rgb('#3D5A80'))
    c.fill(north, rgb('#E63946'))
    c.outlined(circle(64, 64, 6), rgb('#FFD23F'), INK, 2)
    return c


def ui_dog():
    c = Canvas(128, 128)
    fur = rgb('#C98B4F')
    dark = rgb('#7A4B26')
    ears = ellipse(26, 58, 16, 30).rotate(22, 26, 58) | ellipse(102, 58, 16, 30).rotate(-22, 102, 58)
    head = ellipse(64, 66, 44, 42)
    c.shadow(head | ears, 0, 4, 5, 0.3)
    c.outlined(head, radial(56, 52, 64, shade(fur, 1.1), shade(fur, 0.88)), INK, 3.5)
    c.outlined(ears, dark, INK, 3.5)
    c.fill(ellipse(80, 50, 12, 10), rgb('#F2E1C8'))
    muzzle = ellipse(64, 88, 26, 19)
    c.outlined(muzzle, rgb('#F6E8D3'), INK, 3)
    tongue = ellipse(64, 106, 9, 11) & halfplane(0, -1, -96)
    c.outlined(tongue, rgb('#FF7A8A'), INK, 2.5)
    c.fill(capsule(64, 82, 64, 94, 1.8), INK)
    c.fill(polyline([(50, 96), (57, 100), (64, 94), (71, 100), (78, 96)], 1.8), INK)
    c.fill(ellipse(64, 78, 10, 7), INK)
    c.fill(ellipse(61, 76, 3.5, 2), WHITE, opacity=0.8)
    for ex in (46, 82):
        c.fill(ellipse(ex, 60, 7, 8), INK)
        c.fill(circle(ex - 2, 57, 2.5), WHITE)
    return c


def ui_stick():
    c = Canvas(128, 128)
    bark = rgb('#8B5A2B')
    branch = capsule(64, 118, 62, 66, 7) | capsule(62, 68, 28, 18, 6) | capsule(62, 68, 98, 16, 6)
    branch = branch | capsule(40, 36, 30, 42, 3)
    c.shadow(branch, 0, 3, 4, 0.3)
    c.outlined(branch, lambda x, y: wood(x * 3, y * 0.6, bark), INK, 3)
    c.outlined(ellipse(104, 50, 10, 5).rotate(-35, 104, 50) | capsule(95, 56, 84, 60, 1.5),
               rgb('#6CC24A'), INK, 2.5)
    for sx, sy, sr in ((18, 10, 8), (110, 6, 7), (64, 30, 6)):
        c.fill(star(sx + 4, sy + 6, sr, sr * 0.35, 4), rgb('#FFE066'))
    return c


def ui_video():
    c = Canvas(128, 128)
    badge = rect(6, 20, 122, 108, 22)
    c.shadow(badge, 0, 4, 5, 0.3)
    c.outlined(badge, vgrad(20, rgb('#B983FF'), 108, rgb('#6A3FD1')), INK, 3)
    cam = rect(22, 44, 86, 88, 9) | polygon([(84, 66), (108, 48), (108, 84)]).grow(2)
    c.fill(cam, WHITE)
    c.fill(polygon([(46, 54), (66, 66), (46, 78)]).grow(2), rgb('#6A3FD1'))
    return c


def ui_footprint():
    front = ellipse(62, 42, 27, 34) | capsule(60, 52, 66, 84, 15)
    front = front - halfplane(0, -1, -80)
    heel = ellipse(66, 100, 20, 19) - halfplane(0, 1, 88)
    # Tread grooves make it read as a sole, not a blob.
    grooves = None
    for gy in (26, 40, 54, 68):
        g = capsule(30, gy, 98, gy - 6, 2.5)
        grooves = g if grooves is None else grooves | g
    print_ = (front - grooves) | (heel - capsule(40, 102, 92, 98, 2.5))
    return icon_white(print_.rotate(-12, 64, 64), shadow=False)


def ui_puff():
    c = Canvas(128, 128)
    blobs = ((64, 70, 30), (40, 76, 22), (88, 76, 22), (52, 50, 22), (78, 48, 24), (64, 88, 22))
    cloud = None
    for x, y, r in blobs:
        b = circle(x, y, r)
        cloud = b if cloud is None else cloud | b
    c.fill(cloud.grow(-4), (0.82, 0.84, 0.88, 1), soft=14, opacity=0.9)
    c.fill(cloud.move(-3, -4).grow(-10), WHITE, soft=14, opacity=0.9)
    return c


# ----------------------------------------------------------------------------


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'resources')
    sprites = os.path.join(res, 'Sprites')
    jobs = []
    for code, canvas in flags().items():
        jobs.append(('I18n/%s.png' % code, canvas))
    for i in range(4):
        jobs.append(('Skins/Skin%d.png' % i, lambda i=i: sleeve(i)))
    ui = {
        'check': ui_check, 'stamp': ui_stamp, 'lock': ui_lock,
        'star': lambda: ui_star(False), 'star_empty': lambda: ui_star(True),
        'button': ui_button, 'circle': ui_circle, 'slate': ui_slate, 'back': ui_back,
        'gear': ui_gear, 'shop': ui_shop, 'levels': ui_levels, 'play': ui_play, 'skip': ui_skip,
        'slateIcon': ui_slate_icon, 'bonus': ui_bonus, 'xray': ui_xray, 'compass': ui_compass,
        'dog': ui_dog, 'stick': ui_stick, 'video': ui_video, 'footprint': ui_footprint,
        'puff': ui_puff,
    }
    only = set(os.environ.get('ONLY', '').split(',')) - {''}
    for name, make in ui.items():
        jobs.append(('UI/%s.png' % name, make))
    for rel, job in jobs:
        if only and os.path.splitext(os.path.basename(rel))[0] not in only:
            continue
        canvas = job if isinstance(job, Canvas) else job()
        write_png(os.path.join(sprites, rel), canvas)
        print(rel)


if __name__ == '__main__':
    main()
