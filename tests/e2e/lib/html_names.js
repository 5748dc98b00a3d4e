<script>
// Appended to a copy of an exported HTML file, after the page's own
// scripts have run: writes what the browser made of the page into
// <pre id='names'>, one line each, for html_names.sh to read back from the
// dumped DOM.
//   el TAG ATTRIBUTES        every element (and the root's attributes, so
//                            that a script that ran shows), comma-separated
//   rule N SELECTORS PROPS   each rule of style sheet N: how many selectors
//                            and which properties it sets
//   font CLASS FAMILY SIZE   the computed family and size of each paragraph
//                            and span of a story
(function () {
	var out = [];
	var all = document.getElementsByTagName ("*");
	for (var i = 0; i < all.length; i++) {
		var names = [];
		for (var a = 0; a < all[i].attributes.length; a++)
			names.push (all[i].attributes[a].name);
		out.push ("el " + all[i].tagName.toLowerCase () + " " + names.sort ().join (","));
	}
	for (var s = 0; s < document.styleSheets.length; s++) {
		var rules = document.styleSheets[s].cssRules;
		for (var r = 0; r < rules.length; r++) {
			var props = [];
			for (var p = 0; rules[r].style && p < rules[r].style.length; p++)
				props.push (rules[r].style[p]);
			out.push ("rule " + s + " " + (rules[r].selectorText || "").split (",").length + " " + props.join (","));
		}
	}
	var texts = document.querySelectorAll ("div[id] > p, div[id] > p > span");
	for (var t = 0; t < texts.length; t++) {
		var cs = getComputedStyle (texts[t]);
		out.push ("font " + texts[t].tagName.toLowerCase () + " " + cs.fontFamily + " " + cs.fontSize);
	}
	var pre = document.createElement ("pre");
	pre.id = "names";
	pre.textContent = out.join ("\n");
	document.body.appendChild (pre);
}) ();
</script>
