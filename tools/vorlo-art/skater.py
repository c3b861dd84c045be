#!/usr/bin/env python3
"""Draws the skater's poses as SVG files: one file per pose, all in the Original palette.

The figure is a small 2-D rig (hips, torso, head, two-bone arms and legs solved by inverse kinematics,
a skateboard with its own transform). Each pose below sets the rig's joints; the script writes
assets/art/skater/pose_NN.svg. The build recolours every pose into the twelve skater variants by
replacing the Original palette's colours (assets/art/skater/palettes.cmake), so every colour of a
palette slot must appear here exactly as listed in ORIGINAL and nowhere else.

Canvas: 256 x 256 px, 80 px per world unit (3.2 x 3.2 units), pivot at the centre. The figure faces
left (-x). On the ramp the wheels touch the bottom edge (y = 250 of 256, 1.525 units below the pivot).

Run:  python3 tools/vorlo-art/skater.py   (rewrites assets/art/skater/*.svg)
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'art', 'skater'))

# Original palette: slot -> colour. The variants' palettes list the same slots in the same order.
ORIGINAL = [
    ('helmet', '#1fb5a8'), ('helmet_shade', '#15877e'),
    ('shirt', '#f7f4ea'), ('shirt_shade', '#d9d4c3'),
    ('accent', '#ef6f3c'),
    ('pants', '#3d5a98'), ('pants_shade', '#2c4172'),
    ('shoes', '#e94f37'),
    ('deck', '#d9a066'), ('deck_graphic', '#f07b3f'),
    ('wheels', '#fff1c1'),
]
P = dict(ORIGINAL)
OUTLINE = '#22223b'
SKIN = '#f5c29a'
SKIN_SHADE = '#e3a982'
HAIR = '#5b3a29'
METAL = '#aab4c3'
GRIP = '#3b3b4f'
SOLE = '#f3f1ee'
CHEEK = '#f29e8e'
OW = 6  # outline width added around stroked limbs (3 px each side)

SIZE = 256
BOARD_Y = 236          # board centre when the wheels touch the bottom line (y = 250)
THIGH, SHIN = 47, 47
UPPER, FORE = 34, 31


def ang_dir(a):
    """Direction of an angle in degrees: 0 points down, 90 forward (-x), 180 up, -90 backward (+x)."""
    r = math.radians(a)
    return (-math.sin(r), math.cos(r))


def add(p, q, s=1.0):
    return (p[0] + q[0] * s, p[1] + q[1] * s)


def rot(p, deg, c=(0, 0)):
    r = math.radians(deg)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * math.cos(r) - y * math.sin(r), c[1] + x * math.sin(r) + y * math.cos(r))


def ik(root, target, l1, l2, bend):
    """Two-bone joint position; bend = +1 bends the joint toward -x of the root->target line's left."""
    dx, dy = target[0] - root[0], target[1] - root[1]
    d = math.hypot(dx, dy)
    d = max(1e-3, min(d, l1 + l2 - 0.01))
    a = (l1 * l1 - l2 * l2 + d * d) / (2 * d)
    h = math.sqrt(max(0.0, l1 * l1 - a * a))
    ux, uy = dx / d, dy / d
    mid = (root[0] + ux * a, root[1] + uy * a)
    # perpendicular (rotate u by +90 in screen space gives (-uy, ux))
    return (mid[0] - uy * h * bend, mid[1] + ux * h * bend)


def f(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')


def pts(ps):
    return ' '.join('%s,%s' % (f(x), f(y)) for x, y in ps)


class Svg:
    def __init__(self):
        self.parts = []

    def add(self, s):
        self.parts.append(s)

    def poly_stroke(self, ps, colour, width, extra=''):
        self.add('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                 'stroke-linejoin="round"%s/>' % (pts(ps), colour, f(width), extra))

    def circle(self, c, r, fill, outline=True, extra=''):
        st = ' stroke="%s" stroke-width="4"' % OUTLINE if outline else ''
        self.add('<circle cx="%s" cy="%s" r="%s" fill="%s"%s%s/>' % (f(c[0]), f(c[1]), f(r), fill, st, extra))


# ---------------------------------------------------------------- board
def board_shapes(mode):
    """Board drawing in local coordinates, centre (0, 0); flat side view spans y -14 (deck top) .. 14 (wheels)."""
    o = []
    if mode == 'under':
        o.append('<rect x="-40" y="-21" width="8" height="42" rx="3" fill="%s" stroke="%s" stroke-width="3"/>' % (METAL, OUTLINE))
        o.append('<rect x="32" y="-21" width="8" height="42" rx="3" fill="%s" stroke="%s" stroke-width="3"/>' % (METAL, OUTLINE))
        for x in (-36, 36):
            for y in (-20, 20):
                o.append('<rect x="%d" y="%d" width="14" height="10" rx="4" fill="%s" stroke="%s" stroke-width="3"/>'
                         % (x - 7, y - 5, P['wheels'], OUTLINE))
        o.append('<rect x="-68" y="-13" width="136" height="26" rx="13" fill="%s"/>' % P['deck'])
        o.append('<path d="M -30 -13 L -6 -13 L -26 13 L -50 13 Z M 6 -13 L 30 -13 L 10 13 L -14 13 Z" fill="%s"/>' % P['deck_graphic'])
        o.append('<circle cx="44" cy="0" r="6" fill="%s"/>' % P['deck_graphic'])
        o.append('<rect x="-68" y="-13" width="136" height="26" rx="13" fill="none" stroke="%s" stroke-width="4"/>' % OUTLINE)
        return o
    # side view, wheels down
    deck = ('M -52 -14 L 52 -14 Q 60 -14 66 -22 L 70 -19 Q 63 -8 52 -8 L -52 -8 Q -63 -8 -70 -19 '
            'L -66 -22 Q -60 -14 -52 -14 Z')
    for x in (-40, 40):
        o.append('<path d="M %d -8 L %d -8 L %d -1 L %d -1 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
                 % (x - 9, x + 9, x + 5, x - 5, METAL, OUTLINE))
        o.append('<circle cx="%d" cy="5" r="9" fill="%s" stroke="%s" stroke-width="4"/>' % (x, P['wheels'], OUTLINE))
        o.append('<circle cx="%d" cy="5" r="3" fill="%s"/>' % (x, METAL))
    o.append('<path d="%s" fill="%s"/>' % (deck, P['deck']))
    o.append('<path d="M -44 -12 L 44 -12 L 44 -10 L -44 -10 Z" fill="%s"/>' % P['deck_graphic'])
    o.append('<path d="M -52 -14 L 52 -14 Q 60 -14 66 -22" fill="none" stroke="%s" stroke-width="2.5"/>' % GRIP)
    o.append('<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (deck, OUTLINE))
    return o


def board_point(board, local):
    x, y, r = board['x'], board['y'], board.get('rot', 0)
    p = rot(local, r)
    return (x + p[0], y + p[1])


def draw_board(svg, board):
    mode = board.get('mode', 'side')
    r = board.get('rot', 0)
    if mode == 'upside':
        r += 180
        mode = 'side'
    svg.add('<g transform="translate(%s %s) rotate(%s)">' % (f(board['x']), f(board['y']), f(r)))
    for s in board_shapes(mode):
        svg.add(s)
    svg.add('</g>')


# ---------------------------------------------------------------- body parts
def draw_leg(svg, hip, ankle, bend, shade, shoe_rot=0):
    knee = ik(hip, ankle, THIGH, SHIN, bend)
    pants = P['pants_shade'] if shade else P['pants']
    svg.poly_stroke([hip, knee, ankle], OUTLINE, 20 + OW)
    svg.poly_stroke([hip, knee, ankle], pants, 20)
    svg.circle(knee, 7.5, P['accent'])
    # shoe, over the end of the trouser leg
    svg.add('<g transform="translate(%s %s) rotate(%s)">' % (f(ankle[0]), f(ankle[1]), f(shoe_rot)))
    svg.add('<path d="M -17 8 L -17 2 Q -17 -6 -8 -6 L 6 -6 Q 16 -6 16 3 L 16 8 Q 16 11 13 11 L -14 11 Q -17 11 -17 8 Z" '
            'fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (P['shoes'], OUTLINE))
    svg.add('<rect x="-15" y="6" width="29" height="3" rx="1.5" fill="%s"/>' % SOLE)
    svg.add('</g>')
    return knee


def draw_arm(svg, shoulder, a_upper=None, a_fore=None, target=None, bend=1, shade=False, hand='fist'):
    if target is not None:
        elbow = ik(shoulder, target, UPPER, FORE, bend)
        wrist = target
        d = math.hypot(wrist[0] - elbow[0], wrist[1] - elbow[1])
        if d > FORE + 0.5:
            wrist = add(elbow, ((wrist[0] - elbow[0]) / d, (wrist[1] - elbow[1]) / d), FORE)
    else:
        elbow = add(shoulder, ang_dir(a_upper), UPPER)
        wrist = add(elbow, ang_dir(a_fore), FORE)
    sleeve = P['shirt_shade'] if shade else P['shirt']
    skin = SKIN_SHADE if shade else SKIN
    svg.poly_stroke([shoulder, elbow, wrist], OUTLINE, 15 + OW)
    svg.circle(wrist, 8.5, skin)
    svg.poly_stroke([add(shoulder, (elbow[0] - shoulder[0], elbow[1] - shoulder[1]), 0.45), elbow, wrist], skin, 15)
    svg.poly_stroke([shoulder, add(shoulder, (elbow[0] - shoulder[0], elbow[1] - shoulder[1]), 0.55)], sleeve, 19)
    svg.add('<circle cx="%s" cy="%s" r="7" fill="%s"/>' % (f(wrist[0]), f(wrist[1]), skin))
    if hand == 'point':
        tip = add(wrist, ang_dir(a_fore if a_fore is not None else 180), 12)
        svg.poly_stroke([wrist, tip], OUTLINE, 5 + 4)
        svg.poly_stroke([wrist, tip], skin, 5)
    return elbow, wrist


def draw_torso(svg, hip, lean):
    g = '<g transform="translate(%s %s) rotate(%s)">' % (f(hip[0]), f(hip[1]), f(-lean))
    svg.add(g)
    body = 'M -19 4 L 19 4 L 22 -52 Q 22 -58 16 -58 L -16 -58 Q -22 -58 -22 -52 Z'
    svg.add('<path d="%s" fill="%s"/>' % (body, P['shirt']))
    svg.add('<path d="M 9 4 L 19 4 L 22 -52 Q 22 -58 16 -58 L 12 -58 Z" fill="%s"/>' % P['shirt_shade'])
    svg.add('<path d="M -21 -30 L 21 -30 L 21.6 -40 L -21.6 -40 Z" fill="%s"/>' % P['accent'])
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (body, OUTLINE))
    # belt / hips
    svg.add('<rect x="-21" y="-4" width="42" height="16" rx="6" fill="%s" stroke="%s" stroke-width="4"/>' % (P['pants'], OUTLINE))
    svg.add('</g>')


def torso_point(hip, lean, local):
    return add(hip, rot(local, -lean))


def draw_head(svg, c, tilt, face):
    svg.add('<g transform="translate(%s %s) rotate(%s)">' % (f(c[0]), f(c[1]), f(-tilt)))
    # hair at the back, ear
    svg.add('<path d="M 6 -10 Q 30 -8 26 14 Q 18 8 8 8 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (HAIR, OUTLINE))
    svg.add('<circle cx="0" cy="2" r="26" fill="%s" stroke="%s" stroke-width="4"/>' % (SKIN, OUTLINE))
    svg.add('<ellipse cx="13" cy="6" rx="5" ry="7" fill="%s" stroke="%s" stroke-width="3"/>' % (SKIN_SHADE, OUTLINE))
    # face
    if face == 'dizzy':
        for ex in (-18, -4):
            svg.add('<path d="M %d -3 l 7 7 M %d 4 l 7 -7" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (ex - 3, ex - 3, OUTLINE))
    elif face == 'wink':
        svg.add('<ellipse cx="-17" cy="0" rx="3.2" ry="4.4" fill="%s"/>' % OUTLINE)
        svg.add('<path d="M -7 1 q 4 -4 8 0" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % OUTLINE)
    else:
        for ex in (-17, -3):
            svg.add('<ellipse cx="%d" cy="0" rx="3.2" ry="4.4" fill="%s"/>' % (ex, OUTLINE))
            svg.add('<circle cx="%s" cy="-1.6" r="1.2" fill="#ffffff"/>' % f(ex + 1))
    svg.add('<circle cx="-22" cy="9" r="4" fill="%s" opacity="0.7"/>' % CHEEK)
    if face in ('yell', 'shock'):
        svg.add('<ellipse cx="-12" cy="14" rx="5" ry="%s" fill="%s"/>' % ('6' if face == 'shock' else '4.5', OUTLINE))
        svg.add('<ellipse cx="-12" cy="16" rx="3" ry="2" fill="%s"/>' % CHEEK)
    elif face == 'focus':
        svg.add('<path d="M -18 13 L -7 12" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % OUTLINE)
    elif face == 'dizzy':
        svg.add('<path d="M -19 14 q 3 -3 6 0 q 3 3 6 0" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % OUTLINE)
    else:
        svg.add('<path d="M -19 11 Q -12 18 -5 11" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % OUTLINE)
    # helmet: dome, stripe, rim and a short visor to the front
    dome = 'M -30 -2 A 30 30 0 0 1 30 -2 Z'
    svg.add('<path d="%s" fill="%s" transform="translate(0 -4)"/>' % (dome, P['helmet']))
    svg.add('<path d="M 4 -33 A 30 30 0 0 1 29 -8 L 20 -8 A 21 21 0 0 0 3 -26 Z" fill="%s"/>' % P['helmet_shade'])
    svg.add('<path d="M -6 -34 A 30 30 0 0 1 6 -34 L 5 -6 L -5 -6 Z" fill="%s"/>' % P['accent'])
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round" transform="translate(0 -4)"/>' % (dome, OUTLINE))
    svg.add('<path d="M -31 -9 Q -46 -9 -47 -3 L -29 -3 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (P['helmet_shade'], OUTLINE))
    svg.add('<rect x="-32" y="-9" width="63" height="8" rx="4" fill="%s" stroke="%s" stroke-width="4"/>' % (P['helmet_shade'], OUTLINE))
    svg.add('</g>')


def draw_stars(svg, c):
    for i, (dx, dy, s) in enumerate(((-30, -8, 1.0), (0, -22, 0.8), (28, -6, 0.9))):
        x, y = c[0] + dx, c[1] + dy
        r1, r2 = 9 * s, 4 * s
        ps = []
        for k in range(10):
            r = r1 if k % 2 == 0 else r2
            a = math.radians(-90 + k * 36)
            ps.append((x + r * math.cos(a), y + r * math.sin(a)))
        svg.add('<polygon points="%s" fill="#ffd23f" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (pts(ps), OUTLINE))


# ---------------------------------------------------------------- figure
def figure(pose):
    svg = Svg()
    hip = pose['hip']
    lean = pose.get('lean', 0)
    board = dict(x=128, y=BOARD_Y, rot=0, mode='side')
    board.update(pose.get('board', {}))
    on_board = pose.get('on_board', True)
    if on_board:
        fa = board_point(board, (-34, -22))
        ba = board_point(board, (34, -22))
    fa = pose.get('front_ankle', fa if on_board else None)
    ba = pose.get('back_ankle', ba if on_board else None)
    neck = torso_point(hip, lean, (0, -58))
    head_c = add(torso_point(hip, lean, (0, -60)), ang_dir(180 + lean * 0.6 + pose.get('head_tilt', 0)), 26)
    fs = torso_point(hip, lean, (-15, -50))
    bs = torso_point(hip, lean, (15, -50))
    fh = torso_point(hip, lean, (-10, 4))
    bh = torso_point(hip, lean, (10, 4))
    fa_arm = pose['front_arm']
    ba_arm = pose['back_arm']

    def arm(shoulder, rig_arm, shade, bend):
        if "target" in rig_arm:
            return draw_arm(svg, shoulder, target=rig_arm["target"], bend=rig_arm.get("bend", bend), shade=shade,
                            hand=rig_arm.get("hand", "fist"))
        return draw_arm(svg, shoulder, rig_arm["a"][0], rig_arm["a"][1], shade=shade, hand=rig_arm.get("hand", "fist"))

    if pose.get('board_behind', True) and board.get('show', True):
        draw_board(svg, board)
    arm(bs, ba_arm, True, -1)
    draw_leg(svg, bh, ba, pose.get('back_bend', -1), True, pose.get('back_shoe', 0))
    draw_leg(svg, fh, fa, pose.get('front_bend', 1), False, pose.get('front_shoe', 0))
    svg.poly_stroke([neck, add(neck, ang_dir(180 + lean), 10)], OUTLINE, 13 + OW)
    svg.poly_stroke([neck, add(neck, ang_dir(180 + lean), 10)], SKIN_SHADE, 13)
    draw_torso(svg, hip, lean)
    draw_head(svg, head_c, lean * 0.6 + pose.get('head_tilt', 0), pose.get('face', 'smile'))
    if not pose.get('board_behind', True) and board.get('show', True):
        draw_board(svg, board)
    arm(fs, fa_arm, False, 1)
    if pose.get('stars'):
        draw_stars(svg, (head_c[0], head_c[1] - 34))
    return svg


def relaxed(hip_y, swing=0, tilt=0):
    return dict(hip=(128, hip_y), lean=4, head_tilt=tilt,
                front_arm=dict(a=(28 + swing, 52 + swing)), back_arm=dict(a=(-26 + swing, -44 + swing)))


# Pose table: index -> (name, meaning, rig). Index 0 is never chosen by a waypoint (0 keeps the sprite);
# it holds the plain standing picture so that a lookup of 0 still finds a sprite.
POSES = [
    ('stand', 'standing on the board (neutral; never used by waypoints)', relaxed(126)),
    ('idle_1', 'idle flip-book frame 1', relaxed(126, 0, 0)),
    ('idle_2', 'idle flip-book frame 2', relaxed(129, 4, 3)),
    ('idle_3', 'idle flip-book frame 3', relaxed(132, 8, 5)),
    ('idle_4', 'idle flip-book frame 4', relaxed(129, 4, 3)),
    ('roll_crouch', 'rolling, deep crouch at the bottom of the ramp',
     dict(hip=(130, 160), lean=24, head_tilt=-14, face='focus',
          front_arm=dict(a=(62, 96)), back_arm=dict(a=(30, 70)))),
    ('roll_mid', 'rolling, half crouch on the transition',
     dict(hip=(129, 145), lean=14, head_tilt=-8, face='focus',
          front_arm=dict(a=(58, 84)), back_arm=dict(a=(-48, -24)))),
    ('roll_lean', 'rolling, leaning forward up the wall',
     dict(hip=(126, 140), lean=30, head_tilt=-16,
          front_arm=dict(a=(20, 46)), back_arm=dict(a=(-70, -95)))),
    ('roll_tall', 'rolling, standing tall at the lip before the launch',
     dict(hip=(128, 123), lean=2, face='yell',
          front_arm=dict(a=(120, 150)), back_arm=dict(a=(-120, -150)))),
    ('rise', 'in the air, rising (animSpriteIndexUp)',
     dict(hip=(128, 120), lean=0, face='yell', head_tilt=6,
          front_arm=dict(a=(135, 150)), back_arm=dict(a=(-135, -150)))),
    ('fall', 'in the air, falling, knees bent for the landing (animSpriteIndexDown)',
     dict(hip=(128, 148), lean=10, head_tilt=-18, face='focus',
          front_arm=dict(a=(105, 135)), back_arm=dict(a=(-105, -135)))),
    ('hold_1', 'grab trick frame 1: crouch, reaching for the board',
     dict(hip=(128, 150), lean=30, head_tilt=-20, face='focus',
          front_arm=dict(target=(104, 206), bend=-1), back_arm=dict(a=(-100, -130)))),
    ('hold_2', 'grab trick frame 2: board lifted, hand on the nose',
     dict(hip=(128, 136), lean=22, head_tilt=-10, board=dict(y=216, rot=-10),
          front_arm=dict(target=(82, 196), bend=-1), back_arm=dict(a=(-130, -160)))),
    ('hold_3', 'grab trick frame 3: full grab, knees up, arm stretched',
     dict(hip=(130, 118), lean=16, head_tilt=4, face='yell', board=dict(y=192, rot=-18),
          front_arm=dict(target=(86, 166), bend=-1), back_arm=dict(a=(-150, -178)), board_behind=False)),
    ('flip_1', 'flip trick frame 1: kicking the board',
     dict(hip=(128, 128), lean=6, face='focus', board=dict(y=232, rot=-14),
          back_ankle=(170, 196), back_shoe=-20,
          front_arm=dict(a=(100, 130)), back_arm=dict(a=(-110, -140)))),
    ('flip_2', 'flip trick frame 2: board turning, its underside showing',
     dict(hip=(128, 124), lean=4, face='yell', board=dict(y=226, rot=0, mode='under'), on_board=False,
          front_ankle=(100, 188), back_ankle=(158, 190),
          front_arm=dict(a=(110, 140)), back_arm=dict(a=(-110, -140)))),
    ('flip_3', 'flip trick frame 3: board upside down under the tucked feet',
     dict(hip=(128, 124), lean=4, face='yell', board=dict(y=214, rot=8, mode='upside'), on_board=False,
          front_ankle=(100, 190), back_ankle=(158, 188),
          front_arm=dict(a=(120, 150)), back_arm=dict(a=(-120, -150)))),
    ('end_cheer', 'end picture: both fists up',
     dict(hip=(128, 124), lean=0, face='yell',
          front_arm=dict(a=(140, 162)), back_arm=dict(a=(-140, -162)))),
    ('end_board', 'end picture: holding the board, waving',
     dict(hip=(118, 150), lean=-2, on_board=False, front_ankle=(98, 238), back_ankle=(140, 238),
          board=dict(x=196, y=168, rot=90, mode='under'), board_behind=False,
          front_arm=dict(a=(125, 165)), back_arm=dict(target=(190, 168), bend=1))),
    ('end_point', 'end picture: pointing up, hand on the hip',
     dict(hip=(128, 125), lean=-3, face='wink', head_tilt=6,
          front_arm=dict(a=(170, 180), hand='point'), back_arm=dict(target=(152, 130), bend=-1))),
    ('crash_tumble', 'crash: thrown forward off the board',
     dict(hip=(140, 150), lean=58, head_tilt=-10, face='shock', on_board=False,
          front_ankle=(150, 214), back_ankle=(188, 190), front_shoe=-30, back_shoe=-50,
          board=dict(x=170, y=232, rot=28),
          front_arm=dict(a=(150, 120)), back_arm=dict(a=(170, 150)))),
    ('crash_sit', 'crash: sitting dazed on the ramp',
     dict(hip=(150, 226), lean=-24, head_tilt=12, face='dizzy', stars=True, on_board=False,
          front_ankle=(76, 240), back_ankle=(98, 243), front_bend=1, back_bend=1, front_shoe=-8, back_shoe=-4,
          board=dict(x=214, y=236, rot=-10, mode='upside'), board_behind=True,
          front_arm=dict(a=(100, 55)), back_arm=dict(a=(-35, -20)))),
    ('push', 'pushing off with the back foot (entering the ramp)',
     dict(hip=(124, 132), lean=12, board=dict(x=116), back_ankle=(190, 236),
          front_arm=dict(a=(40, 70)), back_arm=dict(a=(-40, -60)))),
]


def write_all(out_dir=OUT):
    os.makedirs(out_dir, exist_ok=True)
    for i, (name, meaning, rig) in enumerate(POSES):
        svg = figure(rig)
        # The rig is drawn large; scaling it about the wheels' contact point keeps the wheels on the bottom
        # line and leaves room above the head for raised arms (standing height about 2.7 units).
        # A light rim around the whole figure keeps dark skaters readable on the night maps.
        halo = ('  <defs><filter id="rim" x="-10%" y="-10%" width="120%" height="120%">'
                '<feMorphology in="SourceAlpha" operator="dilate" radius="3.5" result="grown"/>'
                '<feFlood flood-color="#ffffff" flood-opacity="0.9"/><feComposite in2="grown" operator="in"/>'
                '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter></defs>\n')
        body = halo + '  <g filter="url(#rim)">\n  <g transform="translate(128 250) scale(0.9) translate(-128 -250)">\n%s\n  </g>\n  </g>' % '\n'.join(
            '    ' + s for s in svg.parts)
        text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!-- Skater pose %02d "%s": %s. Generated by tools/vorlo-art/skater.py; edit the rig there. -->\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" data-ppu="80" data-pivot="0.5,0.5">\n%s\n</svg>\n'
                % (i, name, meaning, SIZE, SIZE, SIZE, SIZE, body))
        with open(os.path.join(out_dir, 'pose_%02d.svg' % i), 'w') as fh:
            fh.write(text)
    with open(os.path.join(out_dir, 'poses.txt'), 'w') as fh:
        fh.write('# index name meaning (generated by tools/vorlo-art/skater.py)\n')
        for i, (name, meaning, _) in enumerate(POSES):
            fh.write('%02d %s %s\n' % (i, name, meaning))


if __name__ == '__main__':
    write_all(sys.argv[1] if len(sys.argv) > 1 else OUT)
