# The layer order of the sources, shared by the include check
# (include_direction.sh) and the link check (link_layers.sh): folder under
# src/ -> layer, lowest first. The operations on documents (src/edit) stand
# between the facades and the script folder: the script rows and the service
# layers call them, and they call nothing of either. A folder may use what its own layer and the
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
	[edit]=7
	[script]=8
	[services]=9
	[messages]=10
	[server]=11
	[html]=12
	[import]=13
	[layoutrules]=14
	[placeholders]=15
	[tablemodule]=16
	[products]=17
	[notes]=18
	[batch]=19
	[driver]=20
)
kit=pdfkit
kit_from=5  # the lowest layer that may use the kit

# The service folders, lowest first, each a layer of its own: the core
# services, then the folders that use them. The lower ones get what they need
# of the higher ones handed down at start-up (driver/startup.cpp), so no two
# of them call each other. link_layers.sh plants an upward call between each
# neighbouring pair and must see every one.
service_band=(services messages server html import layoutrules placeholders tablemodule products notes)

# The order inside src/script, lowest first, checked the same way on the
# includes between its folders and on the symbols of their objects: the
# interpreter with the script host class; the runtime (values, lists,
# strings, files, the hooks the layers above hand down, the frame query);
# the rows over the document model (whose operations stand in src/edit),
# whose folders call each other; the modules that only use that model; on
# top the host, which makes the script hosts, joins every module's table of
# built-ins into its own and runs scripts (execscript).
declare -A script_rank=(
	[interpreter]=0
	[runtime]=1
	[document]=2 [frame]=2 [item]=2 [text]=2 [table]=2 [color]=2 [xmlstruct]=2
	[grid]=3 [hyperlink]=3 [image]=3 [message]=3
	[host]=4
)
