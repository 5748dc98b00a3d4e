#include "base/clogfile.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/idtype.h"

int clogfile::state = 0;

namespace {

// Depth of the private_lines scopes of this thread.
thread_local int tlPrivateDepth = 0;

std::recursive_mutex stLocked;

// The shared formatting buffer: only grown, never freed before the process
// ends. Guarded by the log lock.
char* vsprint_buf = nullptr;
size_t vsprint_siz = 0;

// The limit of the one retry after the C library reported a formatting
// failure for the measuring pass.
constexpr size_t kRetryLimit = 0x100000;

const char* const kBufferError = "# ERROR while creating log message buffer!\n";
const char* const kStars = "//***************************************************************************";

// Formats into the shared buffer and writes the result to f. Holds the log lock
// from the measurement until the text is written. Returns false when the
// buffer could not be had (the caller reports it once the lock is released).
bool format_and_write(FILE* f, const char* format, va_list ap)
{
	std::lock_guard<std::recursive_mutex> lock(stLocked);
	va_list measure;
	va_copy(measure, ap);
	int n = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);

	if (n == 0)
		return true;
	if (n > 0) {
		size_t need = static_cast<size_t>(n) + 1;
		char* buf = vbuffer_adjust(need);
		if (!buf)
			return false;
		va_list again;
		va_copy(again, ap);
		std::vsnprintf(buf, need, format, again);
		va_end(again);
		clogfile::write(f, buf);
		return true;
	}

	// The C library's result does not depend on the room it is given, so a
	// second attempt with an explicit limit is the last: growing the limit
	// further would only allocate for an answer that cannot change.
	char* buf = vbuffer_adjust(kRetryLimit);
	if (!buf)
		return false;
	va_list again;
	va_copy(again, ap);
	int m = std::vsnprintf(buf, kRetryLimit, format, again);
	va_end(again);
	if (m > 0 && static_cast<size_t>(m) + 1 <= kRetryLimit)
		clogfile::write(f, buf);
	return true;
}

void vwrite(const cstring& path, const char* format, va_list ap)
{
	if (format && !*format)
		return;
	FILE* f = clogfile::open(path);
	if (!f)
		return;
	bool ok = true;
	if (!format)
		clogfile::write(f, "NULL");
	else
		ok = format_and_write(f, format, ap);
	std::fclose(f);
	if (!ok)
		clogfile::writeb(kBufferError);
}

void write_text(const cstring& path, const cstring& m)
{
	if (m.empty())
		return;
	FILE* f = clogfile::open(path);
	if (!f)
		return;
	clogfile::write(f, m.c_str());
	std::fclose(f);
}

void write_textb(const cstring& path, const char* m)
{
	if (m && !*m)
		return;
	FILE* f = clogfile::open(path);
	if (!f)
		return;
	clogfile::write(f, m ? m : "NULL");
	std::fclose(f);
}

void write_id(const cstring& path, const idtype& id)
{
	FILE* f = clogfile::open(path);
	if (!f)
		return;
	cstring s(id.s1);
	s.replace_all("'", "''");
	char head[96];
	std::snprintf(head, sizeof(head), "[%ld, %ld, %ld, '", id.l1, id.l2, id.l3);
	{
		// One id is one text: its three pieces stay together.
		std::lock_guard<std::recursive_mutex> lock(stLocked);
		clogfile::write(f, head);
		clogfile::write(f, s.c_str());
		clogfile::write(f, "']");
	}
	std::fclose(f);
}

void write_banner(const cstring& path, const cstring& mess)
{
	FILE* f = clogfile::open(path);
	if (!f)
		return;
	cstring date = datetime::now().write(longDateLongTime);
	cstring login = csystem::getlogin();
	cstring stars = cstring(kStars) + "\r\n";
	cstring messLine = cstring("// ") + mess + "\r\n";
	cstring loginLine = cstring("// ") + login + "\r\n";
	cstring dateLine = cstring("// ") + date + "\r\n";
	{
		std::lock_guard<std::recursive_mutex> lock(stLocked);
		clogfile::write(f, "\r\n");
		clogfile::write(f, stars.c_str());
		clogfile::write(f, "//\r\n");
		clogfile::write(f, messLine.c_str());
		clogfile::write(f, loginLine.c_str());
		clogfile::write(f, dateLine.c_str());
		clogfile::write(f, "//\r\n");
		clogfile::write(f, stars.c_str());
		clogfile::write(f, "\r\n");
	}
	std::fclose(f);
}

// The main log is written only while the log state is above 0 (see open):
// the main-log writers return before building anything else.
inline bool main_log_off()
{
	return get_logstate() <= 0;
}

} // namespace

char* vbuffer_adjust(size_t need)
{
	if (vsprint_siz < need) {
		delete[] vsprint_buf;
		vsprint_siz = 0;
		vsprint_buf = new (std::nothrow) char[need + 255];
		if (vsprint_buf)
			vsprint_siz = need + 255;
	}
	return vsprint_buf;
}

size_t vbuffer_size()
{
	std::lock_guard<std::recursive_mutex> lock(stLocked);
	return vsprint_siz;
}

void acquireLock()
{
	stLocked.lock();
}

void releaseLock()
{
	stLocked.unlock();
}

FILE* clogfile::open(const cstring& path)
{
	if (path.empty() && get_logstate() <= 0)
		return nullptr;
	cstring target = path.empty() ? get_stdlog() : path;
	if (target.empty())
		return nullptr;
	if (target.size() >= 2 && target.compare(0, 2, "--") == 0)
		return nullptr;
	cfile file(target);
	return std::fopen(file.fullpath().c_str(), "ab+");
}

clogfile::private_lines::private_lines()
{
	++tlPrivateDepth;
}

clogfile::private_lines::~private_lines()
{
	--tlPrivateDepth;
}

bool clogfile::in_private()
{
	return tlPrivateDepth > 0;
}

void clogfile::write(FILE* refnum, const char* m)
{
	if (tlPrivateDepth > 0)
		return;
	std::lock_guard<std::recursive_mutex> lock(stLocked);
	if (!m || !*m)
		return;
	info_alert(m);
	if (refnum) {
		std::fwrite(m, 1, std::strlen(m), refnum);
		// Flushed under the lock: the bytes reach the file before any other
		// writer's, however long the text.
		std::fflush(refnum);
	}
}

void clogfile::write(const char* format, ...)
{
	if (main_log_off())
		return;
	va_list ap;
	va_start(ap, format);
	vwrite(cstring(), format, ap);
	va_end(ap);
}

void clogfile::write__(const char* format, ...)
{
	if (main_log_off())
		return;
	va_list ap;
	va_start(ap, format);
	vwrite(cstring(), format, ap);
	va_end(ap);
}

void clogfile::write(const cstring& m)
{
	if (main_log_off())
		return;
	write_text(cstring(), m);
}

void clogfile::writeb(const char* m)
{
	if (main_log_off())
		return;
	write_textb(cstring(), m);
}

void clogfile::write(const idtype& id)
{
	if (main_log_off())
		return;
	write_id(cstring(), id);
}

void clogfile::pwrite(const cstring& path, const char* format, ...)
{
	va_list ap;
	va_start(ap, format);
	vwrite(path, format, ap);
	va_end(ap);
}

void clogfile::pwrite(const cstring& path, const cstring& m)
{
	write_text(path, m);
}

void clogfile::pwriteb(const cstring& path, const char* m)
{
	write_textb(path, m);
}

void clogfile::pwrite(const cstring& path, const idtype& id)
{
	write_id(path, id);
}

void clogfile::init(const cstring& mess)
{
	if (main_log_off())
		return;
	write_banner(cstring(), mess);
}

void clogfile::pinit(const cstring& path, const cstring& mess)
{
	write_banner(path, mess);
}

void clogfile::set_state(int s, bool)
{
	if (s != get_logstate())
		state = s;
}

int clogfile::get_state()
{
	return state;
}
