#pragma once
// Test helper: the rows of a tab-separated text, each split at its tabs.
// Empty lines and lines starting with # are left out; each row keeps the
// number of its line.

#include <istream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testutil {

struct tsv_row {
	int line = 0;
	std::vector<std::string> cells;
};

inline std::vector<tsv_row> tsv_rows(std::istream& in)
{
	std::vector<tsv_row> rows;
	int at = 0;
	for (std::string line; std::getline(in, line);) {
		++at;
		if (line.empty() || line[0] == '#')
			continue;
		tsv_row row;
		row.line = at;
		std::stringstream s(line);
		for (std::string cell; std::getline(s, cell, '\t');)
			row.cells.push_back(cell);
		rows.push_back(std::move(row));
	}
	return rows;
}

}  // namespace testutil
