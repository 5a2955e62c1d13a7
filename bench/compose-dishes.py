#!/usr/bin/env python3
# The arguments of a `sebestoy-cli compose` of the large root as the benchmarks compose a day:
# three variants of N dishes, twelve-line recipes of the two bases in turn. One word a line, for
#   mapfile -t words < FILE; sebestoy-cli compose ROOT --date 01.01.2031 --real 1 --replace "${words[@]}"
# Usage: bench/compose-dishes.py ROOT N FILE
import sqlite3
import sys

root, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
db = sqlite3.connect(root + '/DB/bl_base.sqlite')
offset = db.execute('SELECT CodeOffset FROM Install').fetchone()[0]


def encode(text):
    return ''.join('%04d' % (b + offset) for b in text.encode('cp1251'))


def decode(text):
    return bytes(int(text[i:i + 4]) - offset for i in range(0, len(text) - 3, 4)).decode('cp1251')


pools = []
for name, table in db.execute('SELECT BD_Name, BD_Table FROM Base_ID ORDER BY rowid').fetchall():
    rows = db.execute('SELECT l1, COUNT(*) FROM "%s" WHERE instr(l15, ?) = 1 GROUP BY l1' % table.replace('"', '""'),
                      (encode('pro'),)).fetchall()
    pools.append((name, sorted(decode(r[0]) for r in rows if r[1] == 12)))
words = []
for v, variant in enumerate(['Основное меню', 'Диетическое меню', 'Банкетное меню']):
    words += ['--variant', variant]
    for j in range(1, count + 1):
        base, recipes = pools[(j + v) % len(pools)]
        words += ['--dish', base + '/' + recipes[(j * 37 + v * 11) % len(recipes)]]
with open(out, 'w', encoding='utf-8') as f:
    f.write('\n'.join(words) + '\n')
