#!/usr/bin/env python3
# Seeds for the layout-template fuzzer: writes each dialog template of a .res
# file (windres -O res app.rc) as its own file. Usage: RES OUTDIR PREFIX
import struct, sys, os
data = open(sys.argv[1], 'rb').read()
out = sys.argv[2]; prefix = sys.argv[3]
pos = 0
def name_or_id(p):
    if struct.unpack_from('<H', data, p)[0] == 0xFFFF:
        return struct.unpack_from('<H', data, p + 2)[0], p + 4
    s = p
    while struct.unpack_from('<H', data, p)[0] != 0: p += 2
    return data[s:p].decode('utf-16le'), p + 2
n = 0
while pos + 8 <= len(data):
    size, hsize = struct.unpack_from('<II', data, pos)
    typ, p = name_or_id(pos + 8)
    nm, p = name_or_id(p)
    body = data[pos + hsize: pos + hsize + size]
    if typ == 5 and size:
        open(os.path.join(out, f'{prefix}_{nm}'), 'wb').write(body); n += 1
    pos = (pos + hsize + size + 3) & ~3
print(n, 'dialog templates')
