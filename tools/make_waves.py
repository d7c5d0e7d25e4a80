#!/usr/bin/env python3
"""Expands tools/waves.txt into the wave scripts data/xml/MonsterRound_<n>.xml.

    tools/make_waves.py            write every script
    tools/make_waves.py --check    only compare: exit 1 when a script differs from the text

The format of waves.txt is described at its top. The output depends on nothing but the
text, so the committed scripts can always be rebuilt byte for byte.
"""
import os
import re
import sys

ROWS = 1500            # steps of a stage's summon timeline
WAVE = 100             # steps per wave
POINTS = 6             # spawn points (children m1..m6)
WAVE_BREAK = 1000      # timeline entries of 1000 or more end their wave
MONSTER_TYPES = set(range(1, 16))

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
SOURCE = os.path.join(HERE, 'waves.txt')
OUT_DIR = os.path.join(REPO, 'data', 'xml')

GROUP = re.compile(r'^(\d+)x(\d+)@(\d+(?:,\d+)*)/(\d+)(?:\+(\d+))?$')


class WaveError(Exception):
    pass


def parse(text):
    """Returns [(stage, file, points, waves)], waves = [(groups, break_step)]."""
    stages = []
    current = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        where = f'waves.txt:{lineno}'
        words = line.split()
        if words[0] == 'stage':
            if len(words) != 4 or words[2] != 'file' or not words[1].isdigit() or not words[3].isdigit():
                raise WaveError(f'{where}: expected "stage <index> file <n>"')
            stage, file = int(words[1]), int(words[3])
            if file != stage + 1:
                raise WaveError(f'{where}: stage {stage} is script {stage + 1}, not {file}')
            if any(s[0] == stage for s in stages):
                raise WaveError(f'{where}: stage {stage} given twice')
            current = (stage, file, None, [])
            stages.append(current)
            continue
        if current is None:
            raise WaveError(f'{where}: "{words[0]}" before the first stage line')
        if words[0] == 'points':
            pts = []
            for w in words[1:]:
                if not w.isdigit() or not 1 <= int(w) <= POINTS:
                    raise WaveError(f'{where}: spawn point "{w}" is not 1..{POINTS}')
                pts.append(int(w))
            if not pts:
                raise WaveError(f'{where}: no spawn points')
            stages[-1] = current = (current[0], current[1], set(pts), current[3])
            continue
        if words[0] == 'wave':
            if current[2] is None:
                raise WaveError(f'{where}: wave before the stage\'s points line')
            current[3].append(parse_wave(line[len('wave'):], current[2], where))
            continue
        raise WaveError(f'{where}: unknown line "{words[0]}"')
    for stage, _, points, waves in stages:
        if points is None or not waves:
            raise WaveError(f'stage {stage}: needs a points line and at least one wave')
        if len(waves) > ROWS // WAVE:
            raise WaveError(f'stage {stage}: {len(waves)} waves, at most {ROWS // WAVE} fit')
    return stages


def parse_wave(body, points, where):
    if ';' not in body:
        raise WaveError(f'{where}: a wave ends with "; break <step>"')
    groups_text, break_text = body.rsplit(';', 1)
    bw = break_text.split()
    if len(bw) != 2 or bw[0] != 'break' or not bw[1].isdigit():
        raise WaveError(f'{where}: expected "break <step>" after ";"')
    brk = int(bw[1])
    # Step 99 would hand over to the wave after next: the timeline has already moved on to
    # the next wave's first step when the break is read.
    if not 1 <= brk <= WAVE - 2:
        raise WaveError(f'{where}: break step {brk} is not 1..{WAVE - 2}')
    groups = []
    for token in groups_text.split():
        m = GROUP.match(token)
        if not m:
            raise WaveError(f'{where}: group "{token}" is not <type>x<count>@<points>/<every>[+<start>]')
        mtype, count, pts, every, start = m.groups()
        mtype, count, every, start = int(mtype), int(count), int(every), int(start or 0)
        pts = [int(p) for p in pts.split(',')]
        if mtype not in MONSTER_TYPES:
            raise WaveError(f'{where}: "{token}": monster type {mtype} is not defined')
        if count < 1 or every < 1:
            raise WaveError(f'{where}: "{token}": count and interval must be at least 1')
        for p in pts:
            if p not in points:
                raise WaveError(f'{where}: "{token}": spawn point {p} is not among the stage\'s points')
        groups.append((token, mtype, count, pts, every, start))
    if not groups:
        raise WaveError(f'{where}: a wave needs at least one group')
    return groups, brk, where


def expand(stage):
    """The timeline of one stage: ROWS rows of POINTS entries."""
    number, _, _, waves = stage
    rows = [[0] * POINTS for _ in range(ROWS)]
    for w, (groups, brk, where) in enumerate(waves):
        base = w * WAVE
        for token, mtype, count, pts, every, start in groups:
            for i in range(count):
                for p in pts:
                    step = start + i * every
                    while step < brk and rows[base + step][p - 1]:
                        step += 1
                    if step >= brk:
                        raise WaveError(f'{where}: "{token}" does not fit before the break at step {brk}')
                    rows[base + step][p - 1] = mtype
        rows[base + brk][0] = WAVE_BREAK
    return rows


def render(rows):
    out = ['<?xml version="1.0" encoding="utf-8"?>\n', '<TextSet>\n']
    for r in rows:
        cells = ''.join(f'<m{p + 1}>{v}</m{p + 1}>' for p, v in enumerate(r))
        out.append(f'  <text>{cells}</text>\n')
    out.append('</TextSet>\n')
    return ''.join(out).encode('utf-8')


def main(argv):
    check = '--check' in argv[1:]
    try:
        with open(SOURCE, encoding='utf-8') as f:
            stages = parse(f.read())
        scripts = {s[1]: render(expand(s)) for s in stages}
    except WaveError as e:
        print(f'make_waves: {e}', file=sys.stderr)
        return 2
    stale = []
    for file, data in sorted(scripts.items()):
        path = os.path.join(OUT_DIR, f'MonsterRound_{file}.xml')
        if check:
            try:
                with open(path, 'rb') as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
        else:
            with open(path, 'wb') as f:
                f.write(data)
    for path in stale:
        print(f'make_waves: {os.path.relpath(path, REPO)} differs from tools/waves.txt', file=sys.stderr)
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
