"""The files a server pool reads from the publishing server as it logs in
(the files of its schema probes, the action catalogue of the table module,
the message catalogue, the XML index and data-file list): requests of the
fake's log that the checks of a script's own requests leave out."""

LOGIN_FILES = ("panelstatements.xml", "pageitems.xml", "grids.xml", "framerules.xml", "placeholder.xml",
               "previewstatements.xml", "setting.xml", "snippets.xml", "datafiles.xml", "actions.xml",
               "xindex.xml")


def login_read(request):
    """True for a download of one of the files a pool reads as it logs in."""
    if request.get("op") != "getBinaryFile":
        return False
    name = request.get("fields", {}).get("fileId", "")
    return name in LOGIN_FILES or (name.startswith("message_") and name.endswith(".xml"))


def without_login_reads(requests):
    return [x for x in requests if not login_read(x)]
