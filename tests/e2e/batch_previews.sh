#!/usr/bin/env bash
# Preview calls on the example brochure (A5, facing pages: page 1 alone,
# pages 2 and 3 one spread): a page as PNG, a spread as JPEG, a page of a
# spread in spread mode, the clipping call's same image, the document scope
# without image and a target below a regular file.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/call_files.sh"
setup

cp "$src/examples/brochure.vezi" "$W/in.vezi"
run_calls() { # call file, then further options
	local c=$1
	shift
	vomra -i "$W/in.vezi" -j "$c" -o "$W/o.pdf" -v "$W/main.txt" "$@"
}
line() { grep -qxF -- "$1" "$W/log"; }
res() { grep -qE "^vomraapi::$1, arguments: [0-9]+, result: $2\$" "$W/log"; }
# The pixel size "W H" of a PNG or JPEG file.
dims() {
	python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
if d[:8] == b'\x89PNG\r\n\x1a\n':
    print(*struct.unpack('>II', d[16:24]))
elif d[:2] == b'\xff\xd8':
    i = 2
    while i < len(d):
        m, n = d[i + 1], struct.unpack('>H', d[i + 2:i + 4])[0]
        if m in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack('>HH', d[i + 5:i + 9])
            print(w, h)
            break
        i += 2 + n
PY
}
near() { # file, width, height (one pixel either way)
	local s
	s=$(dims "$1") || return 1
	set -- $s "$2" "$3"
	[ $(($1 - $3)) -ge -1 ] && [ $(($1 - $3)) -le 1 ] && [ $(($2 - $4)) -ge -1 ] && [ $(($2 - $4)) -le 1 ]
}
preview() { # scope, parent, tmpFile, options
	echo "<call method=\"getPreview\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><resolution>72</resolution><tmpFile>$3</tmpFile><options>$4</options></call>"
}
clipping() { # scope, parent, tmpFile, options
	echo "<call method=\"getPreviewOfClipping\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><resolution>72</resolution><x>0</x><y>0</y><width>-5</width><height>9</height><tmpFile>$3</tmpFile><options>$4</options></call>"
}

echo text >"$W/f.txt"
calls "$W/c1.xml" "$(preview PAGE 0 "$W/p.png" format:png)" "$(preview SPREAD 1 "$W/s.jpg" '')" \
	"$(clipping PAGE 0 "$W/c.png" format:png)" "$(preview DOCUMENT 0 "$W/d.png" format:png)" \
	"$(preview PAGE 0 "$W/f.txt/p.png" format:png)"
run_calls "$W/c1.xml"
checks "page" 'res getPreview 0;near $W/p.png 421 595'
checks "spread" 'test "$(head -c 2 $W/s.jpg | od -An -tx1 | tr -d " ")" = ffd8;near $W/s.jpg 842 595'
checks "clipping" 'res getPreviewOfClipping 0;cmp -s $W/p.png $W/c.png'
checks "document" 'res getPreview -1;test ! -e $W/d.png'
check "below a file" test ! -e "$W/f.txt/p.png"
check "below a file: failed" sh -c "grep -F 'vomraapi::getPreview, arguments: ' '$W/log' | tail -1 | grep -qv 'result: 0\$'"
check "no partial files" sh -c "! ls -a '$W' | grep -q '\.part'"

# Spread mode: the right page of the spread, clipped out of it.
calls "$W/c2.xml" "$(preview PAGE 2 "$W/r.png" format:png)"
run_calls "$W/c2.xml" --spreadwise
checks "spreadwise" 'res getPreview 0;near $W/r.png 421 595'

finish
