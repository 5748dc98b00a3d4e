// Opening files named from outside: a regular file (also through a link) is
// opened, anything else (FIFO, device, folder, socket, missing file) is
// refused with its error before it is opened, so a FIFO never blocks; and
// the environment entries a tool is started with.

#include "base/regularfile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/cfile_net.h"
#include "base_test_util.h"

TEST(RegularFile, RefusesWhatIsNoRegularFile)
{
	temp_folder dir("regularfile");
	ASSERT_FALSE(dir.path().empty());
	const std::string d = dir.path();
	put(d + "/plain.txt", "text");
	ASSERT_EQ(::symlink((d + "/plain.txt").c_str(), (d + "/link.txt").c_str()), 0);
	ASSERT_EQ(::symlink((d + "/nothing").c_str(), (d + "/dangling").c_str()), 0);
	ASSERT_EQ(::mkfifo((d + "/pipe").c_str(), 0600), 0);
	ASSERT_EQ(::symlink((d + "/pipe").c_str(), (d + "/pipelink").c_str()), 0);
	ASSERT_EQ(::mkdir((d + "/folder").c_str(), 0700), 0);
	const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un addr{};
	addr.sun_family = AF_UNIX;
	const std::string sockPath = d + "/sock";
	ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
	std::strcpy(addr.sun_path, sockPath.c_str());
	ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

	const struct {
		std::string path;
		int error;
		const char* reason;
	} rows[] = {
		{d + "/plain.txt", 0, nullptr},
		{d + "/link.txt", 0, nullptr},
		{d + "/pipe", EINVAL, "it is not a regular file"},
		{d + "/pipelink", EINVAL, "it is not a regular file"},
		{"/dev/zero", EINVAL, "it is not a regular file"},
		{d + "/folder", EISDIR, "it is a folder"},
		{d + "/sock", EINVAL, "it is not a regular file"},
		{d + "/nothing", ENOENT, nullptr},
		{d + "/dangling", ENOENT, nullptr},
		{"", ENOENT, nullptr},
	};
	for (const auto& r : rows) {
		EXPECT_EQ(regular_file::check(r.path), r.error) << r.path;
		errno = 0;
		const int fd = regular_file::open_read(r.path);
		if (r.error == 0) {
			ASSERT_GE(fd, 0) << r.path;
			char buf[8] = {};
			// Reads block again as usual once the file is open.
			EXPECT_EQ(::read(fd, buf, sizeof buf), 4) << r.path;
			EXPECT_EQ(std::string(buf), "text");
			::close(fd);
			std::FILE* f = regular_file::fopen_read(r.path);
			ASSERT_NE(f, nullptr);
			std::fclose(f);
		} else {
			EXPECT_EQ(fd, -1) << r.path;
			EXPECT_EQ(errno, r.error) << r.path;
			EXPECT_EQ(regular_file::fopen_read(r.path), nullptr) << r.path;
		}
		if (r.reason) {
			EXPECT_EQ(regular_file::reason(r.error), r.reason) << r.path;
		}
	}
	::close(sock);
}

// The checked read: the whole of a regular file within the bound; a larger
// one, a FIFO (without blocking), a device or a folder refused, nothing read.
TEST(RegularFile, ChecksBeforeReadingWhole)
{
	temp_folder dir("regularfile_read");
	ASSERT_FALSE(dir.path().empty());
	const std::string d = dir.path();
	put(d + "/ten.txt", "0123456789");
	put(d + "/empty.txt", "");
	ASSERT_EQ(::symlink("/dev/zero", (d + "/zero").c_str()), 0);
	ASSERT_EQ(::mkfifo((d + "/pipe").c_str(), 0600), 0);
	const struct {
		std::string path;
		int64_t most;
		int error;
		const char* text;
	} rows[] = {
		{d + "/ten.txt", 10, 0, "0123456789"},
		{d + "/ten.txt", 0, 0, "0123456789"},  // the run's limit
		{d + "/ten.txt", 9, EFBIG, ""},
		{d + "/empty.txt", 1, 0, ""},
		{d + "/zero", 100, EINVAL, ""},
		{d + "/pipe", 100, EINVAL, ""},
		{d, 100, EISDIR, ""},
		{d + "/nothing", 100, ENOENT, ""},
	};
	for (const auto& r : rows) {
		std::string out = "old";
		EXPECT_EQ(regular_file::read_all(r.path, out, r.most), r.error) << r.path << " " << r.most;
		EXPECT_EQ(out, r.text) << r.path << " " << r.most;
		size_t size = 99;
		const int fd = regular_file::open_sized(r.path, r.most > 0 ? r.most : 1000, size);
		EXPECT_EQ(fd >= 0, r.error == 0) << r.path;
		if (fd >= 0) {
			EXPECT_EQ(size, std::string(r.text).size());
			// What the descriptor holds, read into room of that size.
			std::string bytes(size, '\0');
			size_t got = 99;
			EXPECT_EQ(regular_file::read_sized(fd, bytes.data(), size, got), 0) << r.path;
			EXPECT_EQ(got, size) << r.path;
			EXPECT_EQ(bytes, r.text) << r.path;
		}
	}
	// A refusal names the limit the read was bound by.
	EXPECT_EQ(regular_file::reason(EFBIG),
		"it is larger than " + std::to_string(limit_of(run_limit::xml_bytes)) + " bytes (VOMRA_LIMIT_XML_BYTES)");
	EXPECT_EQ(regular_file::reason(EFBIG, run_limit::image_bytes),
		"it is larger than " + std::to_string(limit_of(run_limit::image_bytes)) + " bytes (VOMRA_LIMIT_IMAGE_BYTES)");
}

TEST(ToolRun, EnvironmentEntriesReplaceTheProcesssOwn)
{
	::setenv("REGULARFILE_TEST_A", "outer", 1);
	::setenv("REGULARFILE_TEST_B", "kept", 1);
	std::string out;
	tool_run run;
	run.argv = {"sh", "-c", "echo \"$REGULARFILE_TEST_A|$REGULARFILE_TEST_B|$REGULARFILE_TEST_C\"; env | grep -c '^REGULARFILE_TEST_A='"};
	run.env = {"REGULARFILE_TEST_A=inner", "REGULARFILE_TEST_C=new"};
	run.output = &out;
	EXPECT_EQ(run_tool(run), 0);
	EXPECT_EQ(out, "inner|kept|new\n1\n");
	::unsetenv("REGULARFILE_TEST_A");
	::unsetenv("REGULARFILE_TEST_B");
}
