#pragma once
// The form a table's kept rows are packed from (ctablemodel::keep_rows_text):
// the text cut into pieces, each written as the count of its first bytes
// that the piece before it starts with and the bytes that follow. The cells
// of a table mostly repeat the tags of the cell before them, so cut at the
// cells' starts the form holds little more than the cells' own text, and
// deflating it takes a fraction of the work the whole text would.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rowsform {

// The form of text cut at cuts (offsets into text, ascending; those that do
// not follow the one before or lie outside text cut nothing). Any cuts give a
// form that reads back to text; cuts where similar pieces start give a short
// one.
std::string make(std::string_view text, const std::vector<uint32_t>& cuts);

// The text the form form of a text of size bytes reads back to; false (out
// emptied) when form is not such a form.
bool read(std::string_view form, size_t size, std::string& out);

}  // namespace rowsform
