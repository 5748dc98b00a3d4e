#!/usr/bin/env bash
# Placed images through the program: a document of PAGES pages (100) with 10
# image frames a page, drawing 10 different pictures (JPEG photos of
# 1200 x 900 pixels and PNGs with alpha) in turn, is rendered by
# `vomra_pdf -i <document> -o <pdf>`; prints the time, the peak resident
# memory, the file size and the number of image objects in the file (each
# picture must be embedded once, however often it is placed).
#
#   bench/image_document.sh <folder of vomra_pdf> [pages]
set -euo pipefail
bin=$1
pages=${2:-100}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT && echo "work folder: $W"
mkdir -p "$W/img" "$W/cache"
for i in 0 1 2 3 4 5 6 7; do
	convert -size 1200x900 "plasma:fractal" -seed $i -quality 85 "$W/img/photo$i.jpg"
done
for i in 0 1; do
	convert -size 600x600 "radial-gradient:red-none" "PNG32:$W/img/alpha$i.png"
done
python3 - "$W/doc.vezi" "$W/img" "$pages" <<'PY'
import sys
path, img, pages = sys.argv[1], sys.argv[2], int(sys.argv[3])
pics = [f"{img}/photo{i}.jpg" for i in range(8)] + [f"{img}/alpha{i}.png" for i in range(2)]
out = ['<?xml version="1.0" encoding="UTF-8"?>',
       '<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="images.vezi">',
       ' <settings last_used_uid="9" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" color_priority="" default_pagewidth="595" default_pageheight="842" facing_pages="false" first_page_type="right"/>',
       ' <layers><layer name="Layer 1" uid="2" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>',
       ' <pages>']
uid = 10
for p in range(pages):
    out.append(f'  <page uid="{uid}" num="{p}" width="595" height="842" pagetemplate="0" section_index="0"/>')
    uid += 1
out.append(' </pages>')
out.append(' <elements>')
for p in range(pages):
    for k in range(10):
        x, y = 40 + (k % 2) * 270, 40 + (k // 2) * 155
        pic = pics[(p + k) % len(pics)]
        out.append(f'  <element id="{uid}" textmodel="0" chainParentID="0" seq="0"><parents idgroup="0" pageID="{p}" textmodel="0"/>'
                   f'<properties><bbox x="{x}" y="{y}" w="240" h="140" type="GraphicFrame" layer="2" shape="Rectangle" origin="lt"/></properties>'
                   f'<imagecontent><path>{pic}</path><pos blue_x="0" blue_y="0" blue_w="240" blue_h="140"/></imagecontent></element>')
        uid += 1
out.append(' </elements>')
out.append('</vkt:elementlist>')
open(path, 'w').write('\n'.join(out) + '\n')
PY
echo "pictures: $(du -ch "$W"/img/* | tail -1 | cut -f1) in 10 files"
/usr/bin/time -v "$bin/vomra_pdf" -i "$W/doc.vezi" -o "$W/out.pdf" -x "$W/cache" >"$W/log" 2>"$W/time" || {
	cat "$W/log" "$W/time"
	exit 1
}
grep -E "Elapsed|Maximum resident" "$W/time"
echo "file: $(du -h "$W/out.pdf" | cut -f1), pages: $(pdfinfo "$W/out.pdf" | awk '/^Pages/{print $2}')," \
	"image objects: $(pdfimages -list "$W/out.pdf" | awk 'NR>2{print $11}' | sort -u | wc -l)", "placements: $(pdfimages -list "$W/out.pdf" | awk 'NR>2 && $3=="image"' | wc -l)"
