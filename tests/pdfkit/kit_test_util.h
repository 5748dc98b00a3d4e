#pragma once
// Helpers of the PDF kit tests: temporary paths and the outside readers
// (poppler-utils, qpdf, ghostscript), started with a fixed argv through
// posix_spawnp, never through a shell.

#include "pdfkit/pdf_api.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace kittest {

// A fresh folder for one test, removed by the destructor.
class tempdir {
public:
	tempdir()
	{
		static int counter = 0;
		fPath = std::filesystem::path(testing::TempDir()) /
				("pdfkit-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
		std::filesystem::remove_all(fPath);
		std::filesystem::create_directories(fPath);
	}
	~tempdir()
	{
		std::error_code ec;
		std::filesystem::remove_all(fPath, ec);
	}
	std::string file(const std::string& name) const { return (fPath / name).string(); }
	const std::filesystem::path& path() const { return fPath; }

private:
	std::filesystem::path fPath;
};

// Runs argv[0] (looked up in PATH) and answers its exit status; stdout and
// stderr together go to output.
inline int run(const std::vector<std::string>& args, std::string& output)
{
	int fds[2];
	if (pipe(fds) != 0)
		return -1;
	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
	posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
	posix_spawn_file_actions_addclose(&fa, fds[0]);
	std::vector<char*> argv;
	for (auto& a : args)
		argv.push_back(const_cast<char*>(a.c_str()));
	argv.push_back(nullptr);
	pid_t pid = 0;
	int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&fa);
	close(fds[1]);
	output.clear();
	if (rc != 0) {
		close(fds[0]);
		return -1;
	}
	char buf[4096];
	ssize_t n;
	while ((n = read(fds[0], buf, sizeof(buf))) > 0)
		output.append(buf, static_cast<size_t>(n));
	close(fds[0]);
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string run_ok(const std::vector<std::string>& args)
{
	std::string out;
	int rc = run(args, out);
	EXPECT_EQ(rc, 0) << args[0] << " failed: " << out;
	return out;
}

// A rendered gray page (pdftoppm -gray at 72 dpi: one pixel per point).
struct graymap {
	int width = 0, height = 0;
	std::vector<unsigned char> pixels;
	int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline graymap render(const std::string& pdf, const std::string& prefix)
{
	kittest::run_ok({ "pdftoppm", "-gray", "-r", "72", "-f", "1", "-l", "1", pdf, prefix });
	graymap g;
	std::ifstream in(prefix + "-1.pgm", std::ios::binary);
	std::string magic;
	int maxval = 0;
	in >> magic >> g.width >> g.height >> maxval;
	in.get();
	EXPECT_EQ(magic, "P5");
	g.pixels.resize(static_cast<size_t>(g.width) * g.height);
	in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
	return g;
}

inline std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// Writes path: an uncompressed PDF of one w x h page on which draw draws.
inline void one_page(const std::string& path, double w, double h, const std::function<void(PDF*)>& draw)
{
	PDF* p = PDF_new();
	PDF_set_option(p, "compress=0");
	PDF_begin_document(p, path.c_str(), 0, "");
	PDF_begin_page_ext(p, w, h, "");
	draw(p);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
}

// A kit object with a topdown document open on one page.
struct kitdoc {
	tempdir dir;
	PDF* p = PDF_new();
	std::string path = dir.file("out.pdf");
	kitdoc()
	{
		PDF_set_option(p, "topdown=true");
		PDF_begin_document(p, path.c_str(), 0, "");
		PDF_begin_page_ext(p, 595, 842, "");
	}
	~kitdoc() { PDF_delete(p); }
	void finish()
	{
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
	}
};

// A flow of the chunks (text, options) after an empty chunk of the base options.
inline int flow_of(PDF* p, const std::string& base, const std::vector<std::pair<std::string, std::string>>& chunks)
{
	int tf = PDF_add_textflow(p, -1, "", 0, base.c_str());
	for (const auto& [text, opts] : chunks)
		tf = PDF_add_textflow(p, tf, text.c_str(), 0, opts.c_str());
	EXPECT_GE(tf, 0) << PDF_get_errmsg(p);
	return tf;
}

}  // namespace kittest
