// The list of temporary files a signal handler removes: listed files go,
// files taken off the list stay, a full list refuses further paths.

#include "base/tempfiles.h"

#include "base/safewrite.h"

#include "base_test_util.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Tempfiles, UnlinkAllRemovesListedFilesOnly)
{
	temp_folder dir("tempfiles");
	const std::string listed = dir.path() + "/.a.tmp", taken = dir.path() + "/.b.tmp";
	put(listed, "x");
	put(taken, "y");
	int a = tempfiles::add(listed);
	int b = tempfiles::add(taken);
	ASSERT_GE(a, 0);
	ASSERT_GE(b, 0);
	EXPECT_NE(a, b);
	tempfiles::remove(b);
	tempfiles::unlink_all();
	EXPECT_FALSE(there(listed));
	EXPECT_TRUE(there(taken));
	tempfiles::remove(a);
	// Missing files and removed slots are no fault.
	tempfiles::unlink_all();
	tempfiles::remove(-1);
}

TEST(Tempfiles, FullListAndLongPathsRefused)
{
	std::vector<int> slots;
	for (int i = 0; i < 1000; ++i) {
		int s = tempfiles::add("/nonexistent/" + std::to_string(i));
		if (s < 0)
			break;
		slots.push_back(s);
	}
	EXPECT_LT(slots.size(), 1000u);
	EXPECT_EQ(tempfiles::add("/nonexistent/more"), -1);
	for (int s : slots)
		tempfiles::remove(s);
	EXPECT_EQ(tempfiles::add(std::string(5000, 'a')), -1);
	int s = tempfiles::add("/nonexistent/again");
	EXPECT_GE(s, 0);
	tempfiles::remove(s);
}

// A file being replaced through the safe-write helper is listed while its
// temporary file exists, and no longer once it is renamed into place.
TEST(Tempfiles, SafeWriterListsItsTemporaryFile)
{
	temp_folder dir("tempfiles");
	const std::string target = dir.path() + "/out.txt";
	put(target, "old");
	{
		safe_writer w;
		ASSERT_EQ(w.open(target), 0);
		ASSERT_EQ(w.write("new"), 0);
		tempfiles::unlink_all();  // as a signal handler would
		EXPECT_NE(w.commit(), 0);
	}
	EXPECT_EQ(slurp(target), "old");
	safe_writer w;
	ASSERT_EQ(w.open(target), 0);
	ASSERT_EQ(w.write("new"), 0);
	ASSERT_EQ(w.commit(), 0);
	tempfiles::unlink_all();
	EXPECT_EQ(slurp(target), "new");
}
