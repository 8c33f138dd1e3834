#!/usr/bin/env python3
"""Builds the kid models resources/Kids/KidN.json from tools/content/kids.json.

    tools/content/make_kids.py [resources-dir]      write the models
    tools/content/make_kids.py --check [resources-dir]   exit 1 if a model is out of step

The slate portraits are rendered from these models (peekaboo-portraits, built from
render_portraits.cpp), so the kid a player finds is the kid its portrait shows; rerun
it after changing the table. Standard library only; deterministic output.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STYLES = ('spiky', 'pigtails', 'curly', 'long', 'parted', 'bob')
# Trousers are not in the portraits; a few plain colours keep same-shirt silhouettes apart.
TROUSERS = ('#333F73', '#4A4A52', '#6B5A3E', '#2F5E8C', '#5B3A5E', '#3D5C45')


def colour(hexcolour):
    """Material colours are display values, like the portraits' (the renderer does no gamma)."""
    h = hexcolour.lstrip('#')
    return [round(int(h[2 * k:2 * k + 2], 16) / 255, 3) for k in range(3)]


def part(name, mesh, rgb, position=None, scale=None, rotation=None):
    o = {'name': name}
    if position is not None:
        o['position'] = position
    if rotation is not None:
        o['rotation'] = rotation
    if scale is not None:
        o['scale'] = scale
    o['components'] = [{'type': 'MeshRenderer', 'fields': {'mesh': mesh, 'material': {'color': rgb}}}]
    return o


def hair(style, tint):
    cap = part('Hair', 'Sphere', tint, [0, 0.1, -0.03], [0.44, 0.3, 0.44])
    extra = []
    if style == 'spiky':
        for k, (x, tilt) in enumerate(((-0.09, 20), (0.0, 0), (0.09, -20))):
            extra.append(part('Spike%d' % k, 'Box', tint, [x, 0.24, 0.02], [0.06, 0.12, 0.06], [0, 0, tilt]))
    elif style == 'pigtails':
        for side, x in (('L', -0.23), ('R', 0.23)):
            extra.append(part('Pigtail' + side, 'Sphere', tint, [x, 0.02, -0.04], [0.14, 0.16, 0.14]))
    elif style == 'curly':
        cap = part('Hair', 'Sphere', tint, [0, 0.1, -0.03], [0.5, 0.36, 0.5])
        for k, (x, z) in enumerate(((-0.15, 0.08), (0.15, 0.08), (0.0, 0.14))):
            extra.append(part('Curl%d' % k, 'Sphere', tint, [x, 0.17, z], [0.13, 0.12, 0.13]))
    elif style == 'long':
        extra.append(part('Back', 'Capsule', tint, [0, -0.1, -0.12], [0.4, 0.3, 0.16]))
    elif style == 'bob':
        cap = part('Hair', 'Sphere', tint, [0, 0.05, -0.03], [0.48, 0.38, 0.48])
    return [cap] + extra


def glasses(frame):
    out = []
    for side, x in (('L', -0.08), ('R', 0.08)):
        out.append(part('Lens' + side, 'Cylinder', frame, [x, 0.03, 0.2], [0.09, 0.01, 0.09], [90, 0, 0]))
    out.append(part('Bridge', 'Box', frame, [0, 0.04, 0.21], [0.07, 0.015, 0.015]))
    return out


def shadow():
    """A soft dark blob on the floor that goes where the kid goes (the engine's plane is 10 x 10)."""
    return {'name': 'Shadow', 'position': [0, 0.02, 0], 'scale': [0.075, 1, 0.075], 'components': [
        {'type': 'MeshRenderer', 'fields': {'mesh': 'Plane', 'material': {
            'color': [0, 0, 0, 0.55], 'texture': 'Sprites/World/ContactShadow', 'transparent': True, 'unlit': True}}}]}


def model(index, spec):
    if spec['style'] not in STYLES:
        raise SystemExit('kids.json: kid %d: style "%s" is not one of %s' % (index, spec['style'], ', '.join(STYLES)))
    shirt, skin = colour(spec['shirt']), colour(spec['skin'])
    head = [part('Face', 'Sphere', skin, scale=0.42)] + hair(spec['style'], colour(spec['hair']))
    eye = [0.05, 0.05, 0.08]
    head += [part('EyeL', 'Sphere', eye, [-0.08, 0.03, 0.19], 0.05),
             part('EyeR', 'Sphere', eye, [0.08, 0.03, 0.19], 0.05)]
    if spec.get('glasses'):
        head += glasses(colour(spec['glasses']))
    head.append({'name': 'Mouth', 'position': [0, -0.09, 0.19],
                 'children': [part('Lips', 'Box', [0.55, 0.1, 0.12], scale=[0.1, 0.03, 0.03])]})
    arms = [{'name': 'Arm' + side, 'position': [x, 0.75, 0],
             'children': [part('Sleeve', 'Capsule', shirt, [0, -0.2, 0], [0.12, 0.25, 0.12])]}
            for side, x in (('L', -0.3), ('R', 0.3))]
    body = [part('Body', 'Capsule', shirt, [0, 0.5, 0], [0.45, 0.5, 0.32]),
            part('Legs', 'Box', colour(TROUSERS[index % len(TROUSERS)]), [0, 0.2, 0], [0.36, 0.4, 0.28]),
            {'name': 'Head', 'position': [0, 1.05, 0], 'children': head}] + arms
    return {'object': {
        'name': 'Kid%d' % index,
        'layer': 0,
        'components': [
            {'type': 'Kid', 'fields': {'_isMan': not spec['girl'], 'kidSprite': 'Sprites/Kids/Kid%d' % index,
                                       'kidSate': {'skinId': index, 'spotId': 0, 'haveBeenFound': False}}},
            {'type': 'Animator', 'fields': {'controller': 'Animations/Kid'}},
        ],
        'children': [{'name': 'Model', 'children': body, 'components': [
            {'type': 'CapsuleCollider',
             'fields': {'center': [0, 0.65, 0], 'radius': 0.3, 'height': 1.3, 'isTrigger': True}}]},
            shadow()],
    }}


def render(index, spec):
    head = '// Kid model %d: made by tools/content/make_kids.py from kids.json; portrait Sprites/Kids/Kid%d.\n' % (
        index, index)
    return head + json.dumps(model(index, spec), indent=1) + '\n'


def main():
    args = sys.argv[1:]
    check = '--check' in args
    args = [a for a in args if a != '--check']
    res = args[0] if args else os.path.join(HERE, '..', '..', 'resources')
    with open(os.path.join(HERE, 'kids.json')) as f:
        kids = json.load(f)['kids']
    folder = os.path.join(res, 'Kids')
    want = {'Kid%d.json' % i: render(i, k) for i, k in enumerate(kids)}
    stale = []
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.startswith('Kid') and name.endswith('.json') and name not in want:
            stale.append(name)
    if check:
        bad = [n for n, text in want.items() if not os.path.exists(os.path.join(folder, n))
               or open(os.path.join(folder, n)).read() != text] + stale
        if bad:
            print('kid models out of step with tools/content/kids.json: %s (run tools/content/make_kids.py)'
                  % ', '.join(bad))
            return 1
        return 0
    os.makedirs(folder, exist_ok=True)
    for n, text in want.items():
        with open(os.path.join(folder, n), 'w') as f:
            f.write(text)
    for n in stale:
        os.remove(os.path.join(folder, n))
    print('wrote %d kid models to %s' % (len(want), folder))
    return 0


if __name__ == '__main__':
    sys.exit(main())
