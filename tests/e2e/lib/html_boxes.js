<script>
// Appended to a copy of an exported HTML file, after the page's own
// scripts have run: writes what the browser laid out into <pre id='boxes'>,
// one line each, for html_export.sh to read back from the dumped DOM.
//   page N UID TOP BOTTOM    a page's box, in pt from the top of the document
//   box ID LEFT TOP WIDTH HEIGHT CLIENTHEIGHT RLEFT RTOP RBOTTOM
//                            an element with an id: offsetLeft, offsetTop,
//                            offsetWidth, offsetHeight, clientHeight and its
//                            bounding rectangle, in px
//   bg ID COLOUR             the computed background colour of a group
//   p CLASS SIZE             the computed font size (px) of a paragraph
//   cell MODE TURN W H       a paragraph of a table cell: its computed
//                            writing mode, "turned" when it has a transform
//                            (else "none"), its laid-out width and height
//   para WORD OFFSET         a paragraph outside tables: its first word and
//                            how far (px) it stands from the paragraph's
//                            left edge
(function () {
	var out = [];
	var y = window.scrollY, walker = document.createTreeWalker (document.body, NodeFilter.SHOW_COMMENT), n;
	while ((n = walker.nextNode ())) {
		var m = /start page (\d+), UID (\d+)/.exec (n.nodeValue);
		var p = m && document.getElementById (m[2]);
		if (!p) continue;
		var r = p.getBoundingClientRect ();
		out.push (["page", m[1], m[2], ((r.top + y) * 0.75).toFixed (3), ((r.bottom + y) * 0.75).toFixed (3)].join (" "));
	}
	var all = document.querySelectorAll ("[id]");
	for (var i = 0; i < all.length; i++) {
		var e = all[i], b = e.getBoundingClientRect ();
		out.push (["box", e.id, e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight, e.clientHeight,
			b.left.toFixed (3), b.top.toFixed (3), b.bottom.toFixed (3)].join (" "));
		if (e.classList.contains ("product"))
			out.push ("bg " + e.id + " " + getComputedStyle (e).backgroundColor.replace (/ /g, ""));
	}
	var ps = document.querySelectorAll ("p[class]");
	for (var k = 0; k < ps.length; k++)
		out.push ("p " + ps[k].className.replace (/\s+/g, ",") + " " + getComputedStyle (ps[k]).fontSize);
	var cps = document.querySelectorAll ("td p");
	for (var c = 0; c < cps.length; c++) {
		var cs = getComputedStyle (cps[c]), cb = cps[c].getBoundingClientRect ();
		out.push (["cell", cs.writingMode, cs.transform == "none" ? "none" : "turned", cb.width.toFixed (3),
			cb.height.toFixed (3)].join (" "));
	}
	for (var q = 0; q < ps.length; q++) {
		if (ps[q].closest ("td")) continue;
		var tw = document.createTreeWalker (ps[q], NodeFilter.SHOW_TEXT), tn, word;
		while ((tn = tw.nextNode ()) && !(word = /\S+/.exec (tn.nodeValue)));
		if (!tn) continue;
		var range = document.createRange ();
		range.setStart (tn, word.index);
		range.setEnd (tn, word.index + word[0].length);
		out.push (["para", word[0], (range.getBoundingClientRect ().left - ps[q].getBoundingClientRect ().left).toFixed (3)]
			.join (" "));
	}
	var pre = document.createElement ("pre");
	pre.id = "boxes";
	pre.textContent = out.join ("\n");
	document.body.appendChild (pre);
}) ();
</script>
