#include "services/exportservice.h"

#include <cstring>
#include <fstream>

#include "base/corestate.h"
#include "base/safewrite.h"
#include "db/define.h"

// Type and creator codes are a Mac file system's: a file here has none.
export_service::export_service(const cfile& theFile, UInt64, UInt64, const cstring& theExtenter)
	: file(theFile), fExtenter(theExtenter)
{
}

export_service::~export_service()
{
	if (fWriter && !fComplete)
		fail(ECANCELED, "the value ended early");
	close();
}

bool export_service::instantiate_file(int32) { return true; }

void export_failed(const cfile& file, int err, const char* what, int& error, std::unique_ptr<safe_writer>& writer)
{
	if (error == 0)
		wlog("# Writing '%s' failed (%s: %s); the earlier file is kept.\n", file.fullpath().c_str(), what,
			std::strerror(err));
	error = error ? error : err;
	if (writer)
		writer->abort();
	writer.reset();
}

void export_service::fail(int err, const char* what) { export_failed(file, err, what, fError, fWriter); }

void export_service::close()
{
	if (!fWriter)
		return;
	if (!fComplete) {
		fWriter->abort();
		fWriter.reset();
		return;
	}
	if (const int r = fWriter->commit())
		fail(r, "commit");
	fWriter.reset();
}

SInt32 export_service::handler(void* in_data, void* id)
{
	auto* exporter = static_cast<define_exporter*>(in_data);
	if (!exporter)
		return 0;
	switch (exporter->callback_type) {
	case define_callback_first: {
		close();
		fError = 0;
		fComplete = false;
		const int32* ID = static_cast<const int32*>(id);
		if (!instantiate_file(ID ? *ID : 0))
			break;
		const std::string path = file.fullpath().c_str();
		cfile::make_path(file.path('/'));
		fWriter = std::make_unique<safe_writer>();
		if (const int r = fWriter->open(path)) {
			fail(r, "open");
			break;
		}
		// The old content first: the value is appended to it.
		std::ifstream old(path, std::ios::binary);
		char buf[32768];
		while (old && fWriter) {
			old.read(buf, sizeof(buf));
			if (old.gcount() > 0)
				if (const int r = fWriter->write(buf, static_cast<size_t>(old.gcount())))
					fail(r, "copy");
		}
		break;
	}
	case define_callback_data:
		if (fWriter && exporter->data_size)
			if (const int r = fWriter->write(exporter->data, exporter->data_size))
				fail(r, "write");
		break;
	case define_callback_last:
		fComplete = true;
		close();
		break;
	}
	return 1;
}
