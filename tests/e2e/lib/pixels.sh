# Pixel probes for the end-to-end tests. Needs common.sh's setup (W).
#
# rgb PDF X Y: the colour "R G B" at (X, Y) points (y down) of page 1 of PDF
# rendered at 72 dpi.
rgb() {
	pdftoppm -r 72 -f 1 -l 1 "$1" "$W/px"
	python3 - "$W/px-1.ppm" "$2" "$3" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
p = d.split(maxsplit=4)
w, h = int(p[1]), int(p[2])
px = p[4][-(w * h * 3):]
i = (int(sys.argv[3]) * w + int(sys.argv[2])) * 3
print(px[i], px[i + 1], px[i + 2])
PY
}
