#pragma once
// provisional: the hyperlink code replaces this
// The hyperlink lists of a story (links, links collected from tagged text,
// destination definitions). The destructor only empties the list; the story
// clears with deletion.

#include "base/clist.h"
#include "text/chyperlink.h"

class chyperlinks : public typedlist<chyperlink> {
};
