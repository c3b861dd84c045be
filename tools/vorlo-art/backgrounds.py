#!/usr/bin/env python3
"""Draws the eleven ride backgrounds as SVG files (assets/art/bg/map_NN.svg).

Each source is one tall picture of the world behind the ramp: x from -32 to 32 world units, altitude from
-16 to 624 (10 SVG units per world unit, the top edge is altitude 624). The ground line is altitude 0, where
the ramp stands. Near the ground each map has its own scenery; above it clouds, birds, a balloon, a plane,
then the darkening sky with stars, a satellite and a planet mark the climb to the last finish line at 560 m.
All placement is seeded, so the output is the same on every run.

Run:  python3 tools/vorlo-art/backgrounds.py
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'art', 'bg'))
TOP, BOTTOM, HALF_W = 624.0, -16.0, 32.0
OUTLINE = '#22223b'


def X(wx):
    return (wx + HALF_W) * 10


def Y(alt):
    return (TOP - alt) * 10


def n(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')


def mix(a, b, t):
    a = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return '#%02x%02x%02x' % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Pic:
    def __init__(self):
        self.defs = []
        self.body = []

    def add(self, s):
        self.body.append(s)

    def rect(self, x0, a0, x1, a1, fill, extra=''):
        self.add('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"%s/>'
                 % (n(X(x0)), n(Y(a1)), n((x1 - x0) * 10), n((a1 - a0) * 10), fill, extra))

    def circle(self, x, a, r, fill, extra=''):
        self.add('<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (n(X(x)), n(Y(a)), n(r * 10), fill, extra))

    def poly(self, points, fill, extra=''):
        self.add('<polygon points="%s" fill="%s"%s/>' % (' '.join('%s,%s' % (n(X(x)), n(Y(a))) for x, a in points), fill, extra))

    def path(self, d, fill, extra=''):
        self.add('<path d="%s" fill="%s"%s/>' % (d, fill, extra))


# ---------------------------------------------------------------- shapes (world coordinates)
def cloud(p, x, a, w, colour, opacity=1.0):
    h = w * 0.32
    op = '' if opacity >= 1 else ' opacity="%s"' % n(opacity)
    p.add('<g fill="%s"%s>' % (colour, op))
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (n(X(x - w / 2)), n(Y(a + h * 0.55)), n(w * 10), n(h * 5.5), n(h * 2.7)))
    for dx, r in ((-0.28, 0.22), (-0.05, 0.3), (0.22, 0.24)):
        p.add('<circle cx="%s" cy="%s" r="%s"/>' % (n(X(x + dx * w)), n(Y(a + h * 0.5 + r * w * 0.35)), n(r * w * 10)))
    p.add('</g>')


def star(p, x, a, r, colour):
    pts = []
    for k in range(8):
        rr = r if k % 2 == 0 else r * 0.35
        ang = math.radians(k * 45)
        pts.append((x + rr * math.cos(ang), a + rr * math.sin(ang)))
    p.poly(pts, colour)


def bird(p, x, a, s, colour):
    p.add('<path d="M %s %s q %s %s %s %s q %s %s %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
          % (n(X(x - s)), n(Y(a)), n(s * 5), n(-s * 6), n(s * 10), 0, n(s * 5), n(-s * 6), n(s * 10), 0, colour, n(s * 2.2)))


def balloon(p, x, a, body, stripe):
    p.add('<g stroke="%s" stroke-width="3">' % OUTLINE)
    p.add('<path d="M %s %s L %s %s M %s %s L %s %s" fill="none"/>' % (n(X(x - 1.4)), n(Y(a - 2.2)), n(X(x - 0.6)), n(Y(a - 4.4)),
                                                                      n(X(x + 1.4)), n(Y(a - 2.2)), n(X(x + 0.6)), n(Y(a - 4.4))))
    p.add('<path d="M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" fill="%s"/>' % (
        n(X(x)), n(Y(a - 2.6)), n(X(x - 4.2)), n(Y(a + 0.6)), n(X(x - 3.2)), n(Y(a + 4.6)), n(X(x)), n(Y(a + 4.6)),
        n(X(x + 3.2)), n(Y(a + 4.6)), n(X(x + 4.2)), n(Y(a + 0.6)), n(X(x)), n(Y(a - 2.6)), body))
    p.add('<path d="M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" fill="%s"/>' % (
        n(X(x)), n(Y(a - 2.6)), n(X(x - 1.4)), n(Y(a + 0.6)), n(X(x - 1.1)), n(Y(a + 4.6)), n(X(x)), n(Y(a + 4.6)),
        n(X(x + 1.1)), n(Y(a + 4.6)), n(X(x + 1.4)), n(Y(a + 0.6)), n(X(x)), n(Y(a - 2.6)), stripe))
    p.add('<rect x="%s" y="%s" width="16" height="12" rx="2" fill="#a0522d"/>' % (n(X(x - 0.8)), n(Y(a - 4.2))))
    p.add('</g>')


def plane(p, x, a, colour, facing=1):
    s = facing
    p.add('<g transform="translate(%s %s) scale(%s 1)" stroke="%s" stroke-width="3" stroke-linejoin="round">' % (n(X(x)), n(Y(a)), s, OUTLINE))
    p.add('<path d="M -40 0 Q -40 -8 -28 -8 L 30 -8 Q 44 -6 46 0 Q 44 6 30 6 L -28 6 Q -40 6 -40 0 Z" fill="%s"/>' % colour)
    p.add('<path d="M -30 -8 L -40 -22 L -30 -22 L -18 -8 Z" fill="%s"/>' % colour)
    p.add('<path d="M -6 0 L -18 20 L -6 20 L 12 0 Z" fill="%s"/>' % mix(colour, '#000000', 0.2))
    for i in range(5):
        p.add('<circle cx="%d" cy="-1" r="2.6" fill="#bde0fe" stroke="none"/>' % (-16 + i * 9))
    p.add('</g>')


def satellite(p, x, a):
    p.add('<g transform="translate(%s %s) rotate(-20)" stroke="%s" stroke-width="3">' % (n(X(x)), n(Y(a)), OUTLINE))
    p.add('<rect x="-40" y="-9" width="26" height="18" fill="#3a86ff"/><rect x="14" y="-9" width="26" height="18" fill="#3a86ff"/>')
    p.add('<path d="M -14 0 L 14 0" /><rect x="-9" y="-12" width="18" height="24" rx="3" fill="#e9ecef"/>')
    p.add('<path d="M 0 -12 L 0 -22" /><circle cx="0" cy="-24" r="3" fill="#ffd23f"/>')
    p.add('</g>')


def planet(p, x, a, r, body, ring):
    cx, cy = n(X(x)), n(Y(a))
    if ring:
        # back half of the ring, the planet, then the front half
        p.add('<path d="M %s %s A %s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="%s" transform="rotate(-15 %s %s)"/>'
              % (n(X(x) - r * 17), cy, n(r * 17), n(r * 4), n(X(x) + r * 17), cy, mix(ring, '#000000', 0.25), n(r * 1.6), cx, cy))
    p.circle(x, a, r, body, ' stroke="%s" stroke-width="4"' % OUTLINE)
    p.circle(x - r * 0.3, a + r * 0.25, r * 0.22, mix(body, '#000000', 0.15))
    p.circle(x + r * 0.35, a - r * 0.3, r * 0.14, mix(body, '#000000', 0.15))
    if ring:
        p.add('<path d="M %s %s A %s %s 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="%s" transform="rotate(-15 %s %s)"/>'
              % (n(X(x) - r * 17), cy, n(r * 17), n(r * 4), n(X(x) + r * 17), cy, ring, n(r * 1.6), cx, cy))


def blimp(p, x, a, body, fin):
    p.add('<g transform="translate(%s %s)" stroke="%s" stroke-width="3" stroke-linejoin="round">' % (n(X(x)), n(Y(a)), OUTLINE))
    p.add('<path d="M 40 -10 L 58 -22 L 60 -2 Z M 40 10 L 58 22 L 60 2 Z" fill="%s"/>' % fin)
    p.add('<ellipse cx="0" cy="0" rx="52" ry="18" fill="%s"/>' % body)
    p.add('<path d="M -52 0 L 52 0" stroke="%s" stroke-width="5" opacity="0.6"/>' % fin)
    p.add('<rect x="-12" y="16" width="24" height="9" rx="3" fill="%s"/>' % fin)
    p.add('</g>')


def rocket(p, x, a):
    p.add('<g transform="translate(%s %s) rotate(24)" stroke="%s" stroke-width="3" stroke-linejoin="round">' % (n(X(x)), n(Y(a)), OUTLINE))
    p.add('<path d="M -6 26 L 0 44 L 6 26 Z" fill="#ffb703" stroke="none"/><path d="M -3 26 L 0 36 L 3 26 Z" fill="#fff3b0" stroke="none"/>')
    p.add('<path d="M -9 24 L -9 -10 Q 0 -34 9 -10 L 9 24 Z" fill="#f1faee"/>')
    p.add('<path d="M -9 10 L -18 26 L -9 24 Z M 9 10 L 18 26 L 9 24 Z" fill="#e63946"/>')
    p.add('<circle cx="0" cy="-4" r="4.5" fill="#4cc9f0"/>')
    p.add('</g>')


def ufo(p, x, a):
    p.add('<g transform="translate(%s %s)" stroke="%s" stroke-width="3">' % (n(X(x)), n(Y(a)), OUTLINE))
    p.add('<path d="M -14 -4 Q -14 -20 0 -20 Q 14 -20 14 -4 Z" fill="#a8dadc" opacity="0.95"/>')
    p.add('<ellipse cx="0" cy="0" rx="30" ry="9" fill="#8d99ae"/>')
    for dx in (-18, -6, 6, 18):
        p.add('<circle cx="%d" cy="1" r="2.5" fill="#ffd23f" stroke="none"/>' % dx)
    p.add('</g>')


def comet(p, x, a):
    p.add('<path d="M %s %s L %s %s L %s %s Z" fill="#ffffff" opacity="0.5"/>' % (
        n(X(x)), n(Y(a) - 5), n(X(x + 9)), n(Y(a + 4)), n(X(x)), n(Y(a) + 5)))
    p.circle(x, a, 0.8, '#fff6c9', ' stroke="%s" stroke-width="3"' % OUTLINE)


def tree_round(p, x, base, h, leaf, trunk='#8d5a3b'):
    p.rect(x - h * 0.06, base, x + h * 0.06, base + h * 0.5, trunk)
    p.circle(x, base + h * 0.62, h * 0.32, leaf)
    p.circle(x - h * 0.2, base + h * 0.5, h * 0.22, leaf)
    p.circle(x + h * 0.2, base + h * 0.52, h * 0.24, leaf)
    p.circle(x - h * 0.08, base + h * 0.72, h * 0.14, mix(leaf, '#ffffff', 0.18))


def pine(p, x, base, h, leaf, snow=None):
    p.rect(x - h * 0.05, base, x + h * 0.05, base + h * 0.2, '#6b4226')
    for i in range(3):
        b = base + h * (0.15 + i * 0.25)
        w = h * (0.36 - i * 0.08)
        p.poly([(x - w, b), (x + w, b), (x, b + h * 0.4)], leaf)
        if snow:
            p.poly([(x - w * 0.35, b + h * 0.26), (x + w * 0.35, b + h * 0.26), (x, b + h * 0.4)], snow)


def palm(p, x, base, h, leaf):
    p.add('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="#a47148" stroke-width="%s" stroke-linecap="round"/>'
          % (n(X(x)), n(Y(base)), n(X(x + h * 0.25)), n(Y(base + h * 0.5)), n(X(x + h * 0.1)), n(Y(base + h)), n(h * 1.1)))
    tx, ta = x + h * 0.1, base + h
    for ang in (10, 50, 95, 140, 175):
        r = math.radians(ang)
        ex, ea = tx + math.cos(r) * h * 0.5, ta + math.sin(r) * h * 0.12 - h * 0.18
        p.add('<path d="M %s %s Q %s %s %s %s Q %s %s %s %s Z" fill="%s"/>'
              % (n(X(tx)), n(Y(ta)), n(X((tx + ex) / 2)), n(Y(ta + h * 0.22)), n(X(ex)), n(Y(ea)),
                 n(X((tx + ex) / 2)), n(Y(ta + h * 0.05)), n(X(tx)), n(Y(ta)), leaf))


def hills(p, base, amp, count, colour, rng, phase=0.0):
    """Rolling hills; returns the height function so that things can stand on them."""
    def height(x):
        return base + amp * (0.5 + 0.5 * math.sin(x / (2 * HALF_W) * math.pi * count + phase)) \
            + amp * 0.12 * math.sin(x * 0.45 + phase * 3)
    d = 'M %s %s' % (n(X(-HALF_W)), n(Y(BOTTOM)))
    steps = 96
    for i in range(steps + 1):
        x = -HALF_W + 2 * HALF_W * i / steps
        d += ' L %s %s' % (n(X(x)), n(Y(height(x))))
    d += ' L %s %s Z' % (n(X(HALF_W)), n(Y(BOTTOM)))
    p.path(d, colour, ' stroke="%s" stroke-width="2" stroke-linejoin="round"' % colour)
    return height


def mountains(p, base, peaks, colour, snow=None):
    for (x, h, w) in peaks:
        p.poly([(x - w, base), (x, base + h), (x + w, base)], colour)
        if snow:
            p.poly([(x - w * 0.3, base + h * 0.7), (x - w * 0.12, base + h * 0.62), (x, base + h * 0.72),
                    (x + w * 0.14, base + h * 0.6), (x + w * 0.3, base + h * 0.7), (x, base + h)], snow)


def buildings(p, rng, base, colour, window, count, hmin, hmax, lit=0.5, spread=(-32, 32)):
    x = spread[0]
    while x < spread[1]:
        w = rng.uniform(4, 8)
        h = rng.uniform(hmin, hmax)
        p.rect(x, base, x + w, base + h, colour)
        if rng.random() < 0.35:
            p.rect(x + w * 0.4, base + h, x + w * 0.48, base + h + 2.5, colour)
        cols = max(1, int(w / 1.6))
        rows = int(h / 2.2)
        for r in range(rows):
            for c in range(cols):
                if rng.random() < lit:
                    wx = x + 0.6 + c * (w - 1.2) / cols
                    wa = base + 1.2 + r * 2.2
                    p.rect(wx, wa, wx + 0.8, wa + 1.1, window)
        x += w + rng.uniform(0.2, 1.2)


def house(p, x, base, w, wall, roof):
    p.rect(x - w / 2, base, x + w / 2, base + w * 0.6, wall)
    p.poly([(x - w * 0.6, base + w * 0.6), (x + w * 0.6, base + w * 0.6), (x, base + w * 1.0)], roof)
    p.rect(x - w * 0.12, base, x + w * 0.12, base + w * 0.32, mix(roof, '#000000', 0.2))
    p.rect(x - w * 0.38, base + w * 0.3, x - w * 0.2, base + w * 0.46, '#fff3b0')
    p.rect(x + w * 0.2, base + w * 0.3, x + w * 0.38, base + w * 0.46, '#fff3b0')


def sky(p, stops, name):
    p.defs.append('<linearGradient id="sky_%s" x1="0" y1="0" x2="0" y2="1">%s</linearGradient>' % (
        name, ''.join('<stop offset="%s" stop-color="%s"/>' % (n((TOP - a) / (TOP - BOTTOM)), c) for a, c in sorted(stops, reverse=True))))
    p.add('<rect x="0" y="0" width="640" height="6400" fill="url(#sky_%s)"/>' % name)


def common_climb(p, rng, theme):
    """Clouds, birds, balloon, plane, stars, satellite and planet, in the theme's colours."""
    star_from = theme.get('stars_from', 380)
    for i in range(int((TOP - star_from) * 0.9)):
        a = rng.uniform(star_from, TOP)
        fade = min(1.0, (a - star_from) / 60.0)
        r = rng.uniform(0.08, 0.22)
        p.circle(rng.uniform(-31.5, 31.5), a, r, '#ffffff', ' opacity="%s"' % n(0.35 + 0.6 * fade * rng.random()))
    for i in range(10):
        a = rng.uniform(star_from + 30, TOP - 4)
        star(p, rng.uniform(-30, 30), a, rng.uniform(0.5, 0.9), '#fff6c9')
    cl = theme['cloud']
    a = theme.get('cloud_from', 34)
    while a < theme.get('cloud_to', 360):
        w = rng.uniform(6, 13)
        op = 0.95 if a < 250 else max(0.35, 0.95 - (a - 250) / 180)
        cloud(p, rng.uniform(-28, 28), a, w, cl, op)
        a += rng.uniform(9, 17)
    for k in range(3):
        ba = rng.uniform(55, 95) + k * 3
        bx = rng.uniform(-20, 14)
        for j in range(4):
            bird(p, bx + j * 1.6 + rng.uniform(-0.4, 0.4), ba + rng.uniform(-1, 1), rng.uniform(0.45, 0.7), theme.get('bird', '#3d405b'))
    balloon(p, -14, 135, theme.get('balloon', '#ef476f'), '#ffd166')
    balloon(p, 17, 195, theme.get('balloon2', '#06d6a0'), '#ffffff')
    plane(p, 9, 275, theme.get('plane', '#f8f9fa'), -1)
    blimp(p, -12, 335, theme.get('blimp', '#ffd166'), theme.get('blimp_fin', '#ef476f'))
    ufo(p, 16, 400)
    rocket(p, -18, 445)
    satellite(p, -16, 500)
    comet(p, 10, 540)
    planet(p, 15, 585, 6, theme.get('planet', '#f4a261'), theme.get('ring', '#e9c46a'))


# ---------------------------------------------------------------- the eleven maps
def scenery_park(p, rng):
    far = hills(p, 6, 8, 2.2, '#a7d98c', rng, 0.4)
    for x in (-27, -19, 20, 28):
        tree_round(p, x, far(x) - 1.5, rng.uniform(6, 8), '#6cbf5a')
    hills(p, 0, 5, 3.1, '#7cc96b', rng, 1.7)
    for x in (-24, -13, 13, 24):
        house(p, x, 1.6, rng.uniform(4.5, 5.5), '#fdf0d5', rng.choice(['#e76f51', '#f4a261', '#457b9d']))
    for x in (-30, -18, -9, 9, 18, 30):
        tree_round(p, x + rng.uniform(-1, 1), 0, rng.uniform(6, 8), '#4caf50')
    p.circle(-18, 62, 5, '#fff3b0', ' opacity="0.9"')


def scenery_city(p, rng):
    buildings(p, rng, 0, '#9db4c0', '#dbe9ee', 0, 14, 34, 0.35)
    buildings(p, rng, 0, '#5c6b73', '#ffe8a3', 0, 8, 22, 0.45)
    p.rect(-32, 0, 32, 1.2, '#495057')


def scenery_beach(p, rng):
    p.circle(10, 9, 8, '#ffd166')
    p.rect(-32, 0, 32, 7, '#48cae4')
    for i in range(9):
        a = 1 + i * 0.7
        p.rect(-32, a, 32, a + 0.12, '#90e0ef', ' opacity="0.8"')
    p.path('M 0 %s Q 160 %s 320 %s T 640 %s L 640 6400 L 0 6400 Z' % (n(Y(2.6)), n(Y(3.6)), n(Y(2.4)), n(Y(2.8))), '#f6d28b')
    for x in (-27, -20, 19, 27):
        palm(p, x, 1.5, rng.uniform(10, 13), '#2a9d8f')
    for x in (-11, 12):
        p.add('<path d="M %s %s L %s %s" stroke="#6c584c" stroke-width="4"/>' % (n(X(x)), n(Y(1.6)), n(X(x)), n(Y(6))))
        p.path('M %s %s Q %s %s %s %s Z' % (n(X(x - 3)), n(Y(6)), n(X(x)), n(Y(8.6)), n(X(x + 3)), n(Y(6))), '#ef476f')


def scenery_canyon(p, rng):
    for (x, w, h, c) in ((-24, 9, 26, '#e09f7d'), (22, 11, 30, '#e09f7d'), (4, 7, 18, '#e8b193')):
        p.poly([(x - w, 0), (x - w * 0.8, h), (x + w * 0.8, h), (x + w, 0)], c)
        p.rect(x - w * 0.8, h - 1.5, x + w * 0.8, h, '#f0c4a8')
    for (x, w, h) in ((-29, 6, 14), (-12, 5, 10), (14, 6, 12), (29, 5, 16)):
        p.poly([(x - w, 0), (x - w * 0.7, h), (x + w * 0.7, h), (x + w, 0)], '#c8553d')
        p.rect(x - w * 0.7, h * 0.55, x + w * 0.7, h * 0.62, '#a23e2e')
    for x in (-20, -8, 9, 21):
        h = rng.uniform(3, 4.5)
        p.rect(x - 0.5, 0, x + 0.5, h, '#2d6a4f')
        p.rect(x - 1.6, h * 0.45, x - 0.5, h * 0.55, '#2d6a4f')
        p.rect(x - 1.6, h * 0.45, x - 1.1, h * 0.8, '#2d6a4f')
        p.rect(x + 0.5, h * 0.6, x + 1.5, h * 0.7, '#2d6a4f')
        p.rect(x + 1.0, h * 0.6, x + 1.5, h * 0.9, '#2d6a4f')


def scenery_snow(p, rng):
    mountains(p, 0, ((-20, 34, 16), (8, 42, 18), (28, 30, 13)), '#8fb3d9', '#ffffff')
    mountains(p, 0, ((-30, 18, 10), (-6, 22, 12), (20, 16, 10)), '#6d8fbf', '#eef6fb')
    hills(p, 0, 3, 2.5, '#e4f0f9', rng, 0.8)
    for x in (-29, -25, -17, 16, 23, 30):
        pine(p, x, 0.5, rng.uniform(6, 9), '#2f6f5e', '#ffffff')


def scenery_autumn(p, rng):
    far = hills(p, 4, 6, 2.0, '#e9c46a', rng, 2.0)
    for i in range(7):
        x = -29 + i * 9.5 + rng.uniform(-1, 1)
        tree_round(p, x, far(x) - 1.5, rng.uniform(6, 8), rng.choice(['#f6bd60', '#f28482', '#e9c46a']))
    for i in range(12):
        x = -31 + i * 5.6 + rng.uniform(-1, 1)
        tree_round(p, x, 0, rng.uniform(7, 10), rng.choice(['#f4a261', '#e76f51', '#e9c46a', '#d62828']))
    for i in range(40):
        a = rng.uniform(2, 30)
        p.add('<ellipse cx="%s" cy="%s" rx="5" ry="2.6" fill="%s" transform="rotate(%d %s %s)"/>' % (
            n(X(rng.uniform(-31, 31))), n(Y(a)), rng.choice(['#f4a261', '#e76f51', '#e9c46a']), rng.randint(0, 180),
            n(X(0)), n(Y(a))))


def scenery_neon(p, rng):
    p.circle(16, 48, 5, '#fff1c1')
    p.circle(18, 49.5, 4.4, '#2b1a5c')
    buildings(p, rng, 0, '#3c2a6e', '#b388eb', 0, 16, 36, 0.3)
    buildings(p, rng, 0, '#241a4a', '#ff5ecf', 0, 8, 24, 0.35)
    for (x, a, c) in ((-22, 14, '#00f5d4'), (12, 18, '#ff5ecf'), (25, 10, '#fee440')):
        p.rect(x - 3, a, x + 3, a + 1.4, c, ' rx="6"')


def scenery_volcano(p, rng):
    p.poly([(-30, 0), (-6, 30), (2, 30), (26, 0)], '#6d4c41')
    p.poly([(-6, 30), (-3, 24), (-1, 27), (2, 30)], '#ff7b00')
    for i, (dx, a, r) in enumerate(((-2, 34, 3), (1, 38, 3.6), (-1, 43, 4.2), (2, 49, 4.8))):
        p.circle(dx, a, r, '#9e9e9e', ' opacity="0.6"')
    for i in range(14):
        x = -31 + i * 4.8
        h = rng.uniform(5, 9)
        p.path('M %s %s Q %s %s %s %s Q %s %s %s %s Z' % (n(X(x)), n(Y(0)), n(X(x - 3)), n(Y(h)), n(X(x + 1)), n(Y(h + 1)),
                                                          n(X(x + 2)), n(Y(h * 0.5)), n(X(x + 3)), n(Y(0))), rng.choice(['#2d6a4f', '#40916c', '#1b4332']))
    for x in (-26, 25):
        palm(p, x, 0, 12, '#52b788')


def scenery_blossom(p, rng):
    mountains(p, 0, ((4, 30, 20),), '#c8b6ff', '#ffffff')
    for x in (-22, 21):
        b = 0
        p.rect(x - 3, b, x + 3, b + 5, '#fff1e6')
        for lvl in range(3):
            a = b + 5 + lvl * 3.6
            p.poly([(x - 5 + lvl, a), (x + 5 - lvl, a), (x + 3.5 - lvl, a + 1.6), (x - 3.5 + lvl, a + 1.6)], '#9d4edd')
            p.rect(x - 2.6 + lvl * 0.6, a + 1.6, x + 2.6 - lvl * 0.6, a + 3.6, '#fff1e6')
    for x in (-29, -14, -8, 10, 16, 29):
        tree_round(p, x, 0, rng.uniform(6, 8.5), rng.choice(['#ffafcc', '#ffc8dd', '#ff8fab']), '#6d4c41')
    for i in range(50):
        a = rng.uniform(1, 40)
        p.add('<ellipse cx="%s" cy="%s" rx="3" ry="1.8" fill="#ffafcc" opacity="0.9" transform="rotate(%d %s %s)"/>' % (
            n(X(rng.uniform(-31, 31))), n(Y(a)), rng.randint(0, 180), n(X(0)), n(Y(a))))


def aurora_sky(p, rng):
    """Aurora curtains: soft bands along slow waves, brightest at their lower edge, with faint rays."""
    for k, (c, base, height) in enumerate((('#52f2a3', 40, 40), ('#4cc9f0', 100, 50), ('#b388eb', 170, 60),
                                           ('#52f2a3', 250, 60), ('#4cc9f0', 330, 50))):
        gid = 'aur%d' % k
        p.defs.append('<linearGradient id="%s" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="%s" stop-opacity="0.7"/>'
                      '<stop offset="0.35" stop-color="%s" stop-opacity="0.3"/><stop offset="1" stop-color="%s" stop-opacity="0"/>'
                      '</linearGradient>' % (gid, c, c, c))
        ph = rng.uniform(0, 6.28)
        low = [(x * 0.5, base + 5 * math.sin(x * 0.5 * 0.08 + ph) + 2.5 * math.sin(x * 0.5 * 0.19 + ph * 2)) for x in range(-64, 65)]
        d = 'M %s %s' % (n(X(low[0][0])), n(Y(low[0][1])))
        for x, a in low[1:]:
            d += ' L %s %s' % (n(X(x)), n(Y(a)))
        for x, a in reversed(low):
            d += ' L %s %s' % (n(X(x)), n(Y(a + height)))
        p.add('<path d="%s Z" fill="url(#%s)"/>' % (d, gid))
        for x, a in low[::3]:
            if rng.random() < 0.5:
                p.rect(x - 0.15, a, x + 0.15, a + height * rng.uniform(0.4, 0.8), c, ' opacity="0.18"')


def scenery_aurora(p, rng):
    mountains(p, 0, ((-18, 22, 14), (14, 26, 16)), '#2c3e66', '#dfe9f5')
    hills(p, 0, 3, 2.0, '#dfe9f5', rng, 0.2)
    for x in (-28, -23, 23, 28):
        pine(p, x, 0.5, rng.uniform(6, 8), '#1b4332', '#ffffff')
    p.path('M %s %s A 30 30 0 0 1 %s %s Z' % (n(X(-12)), n(Y(0.8)), n(X(-6)), n(Y(0.8))), '#ffffff', ' stroke="#9db4c0" stroke-width="3"')


def scenery_moon(p, rng):
    planet(p, -15, 70, 7, '#4895ef', None)
    p.circle(-17, 72, 2.2, '#52b788')
    p.circle(-12, 67, 1.6, '#52b788')
    hills(p, 0, 5, 2.6, '#6c6f7f', rng, 1.1)
    hills(p, 0, 2.5, 3.5, '#9a9aa8', rng, 0.3)
    for (x, a, r) in ((-26, 1.2, 1.6), (-8, 0.8, 1.1), (8, 1.4, 1.4), (27, 1, 1.8)):
        p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#7d7f8e"/>' % (n(X(x)), n(Y(a)), n(r * 10), n(r * 4)))
    for x in (-20, 20):
        p.path('M %s %s A 45 45 0 0 1 %s %s Z' % (n(X(x - 4.5)), n(Y(0.5)), n(X(x + 4.5)), n(Y(0.5))), '#cde7f0',
               ' stroke="%s" stroke-width="4" opacity="0.95"' % OUTLINE)
    p.add('<g transform="translate(%s %s)" stroke="%s" stroke-width="4" stroke-linejoin="round">' % (n(X(28)), n(Y(0.5)), OUTLINE))
    p.add('<path d="M -10 0 L -10 -70 Q 0 -100 10 -70 L 10 0 Z" fill="#f1faee"/><path d="M -10 0 L -20 12 L -10 -20 Z M 10 0 L 20 12 L 10 -20 Z" fill="#e63946"/>')
    p.add('<circle cx="0" cy="-50" r="5" fill="#4cc9f0"/></g>')


MAPS = [
    ('Sunny Park', scenery_park, dict(sky=[(-16, '#d9f3ff'), (40, '#aee2fb'), (160, '#6ec3f0'), (330, '#3b82d0'), (470, '#243b8a'), (624, '#121a45')],
                                      ground='#6ab04c', cloud='#ffffff')),
    ('Downtown', scenery_city, dict(sky=[(-16, '#ffe8cc'), (40, '#c9e4f5'), (180, '#86c5ea'), (340, '#4b7fc4'), (480, '#25336e'), (624, '#0f1538')],
                                    ground='#5c636a', cloud='#f8f9fa', plane='#e63946')),
    ('Palm Beach', scenery_beach, dict(sky=[(-16, '#ffe5b4'), (30, '#ffc8a2'), (120, '#ff9fb2'), (260, '#b088d8'), (420, '#4a3a8c'), (624, '#161640')],
                                       ground='#f6d28b', cloud='#fff5f0', stars_from=340, bird='#5e548e')),
    ('Red Canyon', scenery_canyon, dict(sky=[(-16, '#fff1d6'), (40, '#ffd39b'), (150, '#f7a072'), (300, '#c8553d'), (450, '#5a2a4a'), (624, '#1d1030')],
                                        ground='#d98c5f', cloud='#fff3e6', stars_from=360, balloon='#3a86ff')),
    ('Snow Peaks', scenery_snow, dict(sky=[(-16, '#f0faff'), (50, '#c6e6fb'), (170, '#8ccaf3'), (330, '#4e8fd6'), (470, '#28407f'), (624, '#111c40')],
                                      ground='#eef6fb', cloud='#ffffff', plane='#ffd23f')),
    ('Autumn Woods', scenery_autumn, dict(sky=[(-16, '#fff4dc'), (40, '#ffe0b0'), (150, '#ffc58b'), (300, '#e58c8a'), (450, '#6a4c93'), (624, '#1e1540')],
                                          ground='#b5651d', cloud='#fff8ee', balloon='#2a9d8f')),
    ('Neon Night', scenery_neon, dict(sky=[(-16, '#5b2a86'), (60, '#3b1f6e'), (200, '#241451'), (400, '#120b33'), (624, '#05031a')],
                                      ground='#2d2a4a', cloud='#7b5ea7', stars_from=20, bird='#b388eb', balloon='#ff5ecf', plane='#00f5d4')),
    ('Jungle Volcano', scenery_volcano, dict(sky=[(-16, '#e6f9d7'), (40, '#bde8b0'), (150, '#7fd1c7'), (300, '#3a8fb7'), (460, '#23406e'), (624, '#0e1a36')],
                                             ground='#3f7d3a', cloud='#f1fff0', balloon='#ff7b00')),
    ('Blossom Town', scenery_blossom, dict(sky=[(-16, '#fff0f5'), (40, '#ffd6e5'), (160, '#f7b8d8'), (300, '#b8a9f5'), (450, '#5a4ba8'), (624, '#1b1746')],
                                           ground='#e8a0bf', cloud='#ffffff', balloon='#9d4edd')),
    ('Northern Lights', scenery_aurora, dict(sky=[(-16, '#1e3d6b'), (80, '#142c55'), (250, '#0c1c3d'), (450, '#060f26'), (624, '#020612')],
                                             ground='#dfe9f5', cloud='#3c5a8a', stars_from=10, bird='#a8dadc', plane='#ffd23f', pre=aurora_sky)),
    ('Moon Base', scenery_moon, dict(sky=[(-16, '#2b2d4a'), (80, '#1d1e38'), (300, '#11122a'), (624, '#04040f')],
                                     ground='#9a9aa8', cloud='#3a3c5c', stars_from=4, cloud_from=120, cloud_to=240,
                                     planet='#e76f51', ring='#f4a261', bird='#6c6f7f')),
]

# Bottom-strip tint per map (index = map - 1), the ground colour below the ramp.
BOTTOM_COLOURS = [m[2]['ground'] for m in MAPS]


def write_all():
    os.makedirs(OUT, exist_ok=True)
    for i, (title, scenery, theme) in enumerate(MAPS):
        rng = random.Random(1000 + i)
        p = Pic()
        sky(p, theme['sky'], 'm%02d' % (i + 1))
        if 'pre' in theme:
            theme['pre'](p, rng)
        common_climb(p, rng, theme)
        scenery(p, rng)
        p.rect(-HALF_W, BOTTOM, HALF_W, 0, theme['ground'])
        p.rect(-HALF_W, -0.4, HALF_W, 0, mix(theme['ground'], '#000000', 0.18))
        text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!-- Background of map %d "%s". Generated by tools/vorlo-art/backgrounds.py. World x -32..32, '
                'altitude -16..624 (10 units per metre); ground at altitude 0. Bottom strip colour %s. -->\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="640" height="6400" viewBox="0 0 640 6400">\n'
                '<defs>%s</defs>\n%s\n</svg>\n' % (i + 1, title, theme['ground'], ''.join(p.defs), '\n'.join(p.body)))
        with open(os.path.join(OUT, 'map_%02d.svg' % (i + 1)), 'w') as fh:
            fh.write(text)
    with open(os.path.join(OUT, 'bottom_colours.txt'), 'w') as fh:
        fh.write('# map bottom-strip colour (generated by tools/vorlo-art/backgrounds.py)\n')
        for i, c in enumerate(BOTTOM_COLOURS):
            fh.write('%d %s %s\n' % (i + 1, c, MAPS[i][0]))


if __name__ == '__main__':
    write_all()
