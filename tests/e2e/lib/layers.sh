# The layer order of the sources, shared by the include check
# (include_direction.sh) and the link check (link_layers.sh): folder under
# src/ -> layer, lowest first. A folder may use what its own layer and the
# layers below it own, never what a layer above owns. Every folder under src/
# must be placed here, so a new folder fails both checks until it is given its
# layer. The PDF kit stands apart: it uses only itself, and any folder from
# the document model up may use it.
declare -A rank=(
	[base]=0
	[xml]=1
	[db]=2 [xmldb]=2
	[sdk]=3
	[settings]=4
	[styles]=5 [text]=5 [items]=5 [tables]=5 [document]=5
	[facades]=6
	[script]=7
	[services]=8 [server]=8 [placeholders]=8 [tablemodule]=8 [layoutrules]=8
	[products]=8 [notes]=8 [messages]=8 [import]=8 [html]=8
	[batch]=9
	[driver]=10
)
kit=pdfkit
kit_from=5  # the lowest layer that may use the kit
