# The three stores of the frame-info end-to-end scripts, sourced after
# common.sh, servers.sh, soap_pool.sh and sqlite_odbc.sh and after setup.
#
# frameinfo_folder FIXTURE: the document $D/fi.vezi (a copy of FIXTURE) and
# the XML data folder $X with its frame-info file $FI; the main log is $L.
# The caller defines script BODY, which writes $W/t.c.
# xmlrun BODY [DOC]: the script against the XML folder (DOC: $D/fi.vezi).
# frameinfo_table: the SQLite database $W/test.db with the table
# vomra_frameinfo (the key id and the 62 columns) and the connections file
# $W/sql.xml with its entry q; q SQL runs SQL on it with sqlite3.
# sqlrun BODY [DOC]: the script logged in to the database.
# srvrun BODY [DOC]: the script logged in to the fake server that start
# began ($W/conn.xml, entry s), with a fresh cache folder $W/cache kept.
# inlog TEXT / notinlog TEXT: whether the main log holds TEXT.
frameinfo_folder() {
	D="$W/doc"
	X="$W/X"
	L="$W/log.txt"
	FI="$X/frameinfo.xml"
	mkdir -p "$D" "$X"
	: >"$X/panelstatements.xml"
	cp "$1" "$D/fi.vezi"
}
xmlrun() {
	script "$1"
	rm -f "$L"
	vomra --l_type xml --l_service "$X" -i "${2:-$D/fi.vezi}" -e "$W/t.c" -o "$W/o.pdf" -v "$L"
}
frameinfo_table() {
	local cols="placeholderId integer, frameUID integer, vomraGroupId integer, templateId integer, frameLabel text,
	publicationPlannerDocumentId text, documentName text, documentPath text, page integer, layer text, scriptTags text,
	recordId integer, recordId2 integer, recordId3 integer, recordStringId text, objectEntityClass text,
	objectEntityId text, objectGroupId text, objectId text, parentObjectEntityClass text, parentObjectEntityId text,
	parentObjectGroupId text, parentObjectId text, builtByRecordId integer, builtByRecordId2 integer,
	builtByRecordId3 integer, builtByRecordStringId text, builtByObjectEntityClass text, builtByObjectEntityId text,
	builtByObjectGroupId text, builtByObjectId text, builtByParentObjectEntityClass text,
	builtByParentObjectEntityId text, builtByParentObjectGroupId text, builtByParentObjectId text,
	placeHolderInfo1 text, placeHolderInfo2 text, assortment text, country text, language text, well text,
	xPositionAbsolute real, yPositionAbsolute real, xPositionRelative real, yPositionRelative real, width real,
	height real, frameRotation real, frameSkew real, frameType text, objectStyle text, imageXOffset real,
	imageYOffset real, imageXScale real, imageYScale real, imageRotation real, imageSkew real, createdOn timestamp,
	updatedOn timestamp, createdBy text, updatedBy text, frameInfoId text"
	sqlite_odbc "create table panelstatements(id integer, statement text);
create table vomra_frameinfo(id integer primary key autoincrement, $cols);"
	printf '<?xml version="1.0"?><connections><connection><name>q</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' >"$W/sql.xml"
}
q() { sqlite3 "$W/test.db" "$1"; }
sqlrun() {
	script "$1"
	rm -f "$L"
	vomra -c "$W/sql.xml" -l q -i "${2:-$D/fi.vezi}" -e "$W/t.c" -o "$W/o.pdf" -v "$L"
}
srvrun() {
	script "$1"
	rm -f "$L"
	: >"$LOG"
	rm -rf "$W/cache"
	vomra -c "$W/conn.xml" -l s -V X -i "${2:-$D/fi.vezi}" -e "$W/t.c" -o "$W/o.pdf" -v "$L"
}
inlog() { grep -qF -- "$1" "$L"; }
notinlog() { ! grep -qF -- "$1" "$L"; }
